#pragma once
// A grid's column as the clerk reads it: the texts of the column under a heading, row by row.
#include <QAbstractItemModel>
#include <QString>
#include <QStringList>
#include <QTableView>

namespace prova {

// The cells of the column headed `titolo`, trimmed, top to bottom (none when no column has it).
inline QStringList colonnaGriglia(const QTableView *g, const QString &titolo)
{
    const QAbstractItemModel *m = g->model();
    int col = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == titolo)
            col = c;
    QStringList s;
    for (int r = 0; col >= 0 && r < m->rowCount(); ++r)
        s << m->index(r, col).data().toString().trimmed();
    return s;
}

}  // namespace prova
