#include "suite/ui/Barra.h"

#include <QAction>

Barra::Barra(QWidget *parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

QAction *Barra::aggiungi(const QString &chiave, const QString &suggerimento)
{
    if (QAction *esistente = pulsante(chiave))
        return esistente;
    QAction *a = addAction(chiave);
    a->setObjectName(chiave);
    a->setData(chiave);
    if (!suggerimento.isEmpty())
        a->setToolTip(suggerimento);
    connect(a, &QAction::triggered, this, [this, chiave] { emit comando(chiave); });
    m_pulsanti.append(a);
    return a;
}

void Barra::aggiungiTutti(std::initializer_list<std::pair<const char *, const char *>> pulsanti)
{
    for (const auto &[k, s] : pulsanti)
        aggiungi(QString::fromLatin1(k), QString::fromUtf8(s));
}

QAction *Barra::pulsante(const QString &chiave) const
{
    for (QAction *a : m_pulsanti)
        if (a->data().toString().compare(chiave, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

QStringList Barra::chiavi() const
{
    QStringList out;
    for (QAction *a : m_pulsanti)
        out << a->data().toString();
    return out;
}

// A hidden action reports itself disabled: the button's own enabled state is kept apart.
bool Barra::abilitato(const QString &chiave) const
{
    QAction *a = pulsante(chiave);
    if (!a)
        return false;
    const QVariant v = a->property("abilitato");
    return v.isValid() ? v.toBool() : a->isEnabled();
}

bool Barra::visibile(const QString &chiave) const
{
    QAction *a = pulsante(chiave);
    return a && a->isVisible();
}

bool Barra::attivo(const QString &chiave) const { return abilitato(chiave) && visibile(chiave); }

void Barra::abilita(const QString &chiave, bool si)
{
    if (QAction *a = pulsante(chiave)) {
        a->setProperty("abilitato", si);
        a->setEnabled(si);
    }
}

void Barra::mostra(const QString &chiave, bool si)
{
    if (QAction *a = pulsante(chiave)) {
        if (!a->property("abilitato").isValid())
            a->setProperty("abilitato", a->isEnabled());
        a->setVisible(si);
        if (si)
            a->setEnabled(a->property("abilitato").toBool());
    }
}

int Barra::tastoDaSuggerimento(const QString &suggerimento)
{
    const QString s = suggerimento.trimmed();
    if (!s.startsWith(u'('))
        return 0;
    const qsizetype fine = s.indexOf(u')');
    if (fine < 2)
        return 0;
    // "(E - F10)": the shortcut is the first item; a lone "-" or "+" is itself the shortcut.
    QString voce = s.mid(1, fine - 1).trimmed();
    if (voce.size() > 1) {
        const qsizetype spazio = voce.indexOf(u' ');
        voce = spazio > 0 ? voce.left(spazio) : voce;
    }
    if (voce.size() != 1)
        return 0;
    const QChar c = voce.at(0).toUpper();
    if (c >= u'A' && c <= u'Z')
        return Qt::Key_A + (c.unicode() - u'A');
    if (c >= u'0' && c <= u'9')
        return Qt::Key_0 + (c.unicode() - u'0');
    if (c == u'-')
        return Qt::Key_Minus;
    if (c == u'+')
        return Qt::Key_Plus;
    return 0;
}

QString Barra::tastoPremuto(int tastoQt) const
{
    if (tastoQt == 0)
        return {};
    for (QAction *a : m_pulsanti)
        if (tastoDaSuggerimento(a->toolTip()) == tastoQt)
            return a->data().toString();
    return {};
}
