#pragma once
// DelegatoCella: the delegate of a grid's cell editors (the grid engine's, the level matrix's).
// A cell's check may stop to tell the clerk something (a message box, a lookup) from inside the
// handling of the editor's own events: the key that leaves the cell, its commit. Such a box runs
// an event loop of its own while that handling waits, and two things must not happen in it:
//  - the editor losing the keyboard to the box is not the clerk leaving the cell: while a modal
//    window is open over the grid's window the editor is neither committed nor closed by losing
//    the focus, and it has the keyboard again when the box closes;
//  - an editor the view lets go (closed, the rows read again) while one of its own events or its
//    commit is still being handled is hidden at once and destroyed only once that handling has
//    returned: destroyed inside the box's event loop, it would leave the rest of the key's
//    dispatch on a freed widget.
// A grid's delegate derives from it and puts its own event handling in filtroEditor and its
// commit in scriviCella; what else the engine does on an editor's event goes under an InUso.
#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>

class DelegatoCella : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Marks, for its life, that an editor's event or commit is being handled.
    class InUso {
    public:
        explicit InUso(const DelegatoCella &d);
        ~InUso();
        InUso(const InUso &) = delete;
        InUso &operator=(const InUso &) = delete;

    private:
        const DelegatoCella &m_d;
    };

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &indice) const final;
    void destroyEditor(QWidget *editor, const QModelIndex &indice) const override;

protected:
    bool eventFilter(QObject *obj, QEvent *ev) final;
    // The delegate's own handling of an editor's event (by default the standard keys and focus).
    virtual bool filtroEditor(QObject *obj, QEvent *ev) { return QStyledItemDelegate::eventFilter(obj, ev); }
    // The commit of the editor's text into the cell.
    virtual void scriviCella(QWidget *editor, QAbstractItemModel *model, const QModelIndex &indice) const = 0;

private:
    mutable int m_inUso = 0;
    mutable QList<QPointer<QWidget>> m_daDistruggere;
};
