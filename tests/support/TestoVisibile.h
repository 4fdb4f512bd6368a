#pragma once
// Whether a grid shows a text whole, as the clerk reads it: a heading in its section less the
// header's label margins, a value in a cell less the cell's text margins (what does not fit is
// painted elided).
#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QString>
#include <QStyle>
#include <QTableView>

namespace prova {

inline bool titoloIntero(const QTableView &g, int colonna)
{
    const QHeaderView *h = g.horizontalHeader();
    const int margine = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    const QString t = g.model()->headerData(colonna, Qt::Horizontal).toString();
    return h->fontMetrics().elidedText(t, Qt::ElideRight, g.columnWidth(colonna) - 2 * margine) == t;
}

inline bool testoIntero(const QTableView &g, int colonna, const QString &testo)
{
    const int margine = g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1;
    return g.fontMetrics().elidedText(testo, Qt::ElideRight, g.columnWidth(colonna) - 2 * margine) == testo;
}

// The column whose heading reads `titolo`, or -1.
inline int colonnaTitolata(const QTableView &g, const QString &titolo)
{
    for (int c = 0; g.model() && c < g.model()->columnCount(); ++c)
        if (g.model()->headerData(c, Qt::Horizontal).toString() == titolo)
            return c;
    return -1;
}

// Every visible column of the grid with a width shows its heading whole; the first that does
// not, or -1.
inline int primoTitoloTagliato(const QTableView &g)
{
    for (int c = 0; g.model() && c < g.model()->columnCount(); ++c)
        if (!g.isColumnHidden(c) && g.columnWidth(c) > 0 && !titoloIntero(g, c))
            return c;
    return -1;
}

}  // namespace prova
