#pragma once
// The header's read-only grid of the invoice lines (dbgDett): no editing, column headers shown,
// the arrow keys move between cells. A double click asks for the lines window (`doppioClic`),
// after the click has made its row current.
#include <QTableView>

class GrigliaDett : public QTableView {
    Q_OBJECT
public:
    explicit GrigliaDett(QWidget *parent = nullptr);

signals:
    void doppioClic();

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override;
};
