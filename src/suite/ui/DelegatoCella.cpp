#include "suite/ui/DelegatoCella.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

DelegatoCella::InUso::InUso(const DelegatoCella &d) : m_d(d) { ++m_d.m_inUso; }

DelegatoCella::InUso::~InUso()
{
    if (--m_d.m_inUso > 0)
        return;
    // Asked here, past the handling, the deletion waits for the event loop the handling came
    // from, not for a box's shown meanwhile.
    const QList<QPointer<QWidget>> editori = std::exchange(m_d.m_daDistruggere, {});
    for (const QPointer<QWidget> &e : editori)
        if (e)
            e->deleteLater();
}

void DelegatoCella::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &indice) const
{
    InUso uso(*this);
    scriviCella(editor, model, indice);
}

void DelegatoCella::destroyEditor(QWidget *editor, const QModelIndex &indice) const
{
    if (m_inUso == 0) {
        QStyledItemDelegate::destroyEditor(editor, indice);
        return;
    }
    editor->hide();
    m_daDistruggere.append(editor);
}

bool DelegatoCella::eventFilter(QObject *obj, QEvent *ev)
{
    InUso uso(*this);
    if (ev->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(ev)->reason() == Qt::ActiveWindowFocusReason) {
        // The keyboard went with the active window to a box or a lookup over the grid's window:
        // the cell stays as it is.
        auto *editor = qobject_cast<QWidget *>(obj);
        const QWidget *modale = QApplication::activeModalWidget();
        if (editor && modale && modale != editor->window())
            return false;
    }
    return filtroEditor(obj, ev);
}
