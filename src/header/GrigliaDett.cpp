/*
 * Shows the invoice lines in a table where one cell at a time can be selected, and reports left
 * double clicks.
 */
#include "header/GrigliaDett.h"

#include <QHeaderView>
#include <QMouseEvent>

GrigliaDett::GrigliaDett(QWidget *parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("dbgDett"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setVisible(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setAlternatingRowColors(true);
}

void GrigliaDett::mouseDoubleClickEvent(QMouseEvent *e)
{
    QTableView::mouseDoubleClickEvent(e);
    // No index is checked, so a receiver must cope with no current row.
    if (e->button() == Qt::LeftButton)
        emit doppioClic();
}
