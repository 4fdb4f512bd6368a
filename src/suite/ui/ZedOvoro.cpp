/*
 * Reads and writes a control's text without the caller naming its class, trying one Qt type after
 * another with qobject_cast. A null pointer fails the casts, so reading gives an empty text and
 * writing does nothing. Buttons can be read but not written, and a combo takes text only when it
 * is editable.
 */
#include "suite/ui/ZedOvoro.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ZedOvoroControlli {

QString testo(const QWidget *w)
{
    if (const auto *l = qobject_cast<const QLineEdit *>(w))
        return l->text();
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (const auto *p = qobject_cast<const QPlainTextEdit *>(w))
        return p->toPlainText();
    if (const auto *t = qobject_cast<const QTextEdit *>(w))
        return t->toPlainText();
    if (const auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentText();
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    return QString();
}

void scrivi(QWidget *w, const QString &t)
{
    if (auto *l = qobject_cast<QLineEdit *>(w))
        l->setText(t);
    else if (auto *l = qobject_cast<QLabel *>(w))
        l->setText(t);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        p->setPlainText(t);
    else if (auto *x = qobject_cast<QTextEdit *>(w))
        x->setPlainText(t);
    else if (auto *c = qobject_cast<QComboBox *>(w); c && c->isEditable())
        c->setEditText(t);
}

QVariant valore(const QVariant &v)
{
    // The flag is also set for derived pointers such as QLineEdit *. A null pointer or a QObject
    // that is no widget gives an invalid QVariant, so the pointer itself never passes on as a key
    // value.
    if (v.metaType().flags() & QMetaType::PointerToQObject) {
        if (auto *w = qobject_cast<QWidget *>(qvariant_cast<QObject *>(v)))
            return testo(w);
        return QVariant();
    }
    return v;
}

}  // namespace ZedOvoroControlli
