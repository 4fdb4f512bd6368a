#include "suite/ui/Barra.h"

#include <QAction>
#include <QActionEvent>
#include <QLayout>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

namespace {

// Lays the buttons out left to right in their order and starts a new row where the next one
// would pass the right edge. A hidden button takes no room.
class RigheDiPulsanti : public QLayout {
public:
    explicit RigheDiPulsanti(QWidget *genitore) : QLayout(genitore) {}
    ~RigheDiPulsanti() override
    {
        while (QLayoutItem *v = takeAt(0))
            delete v;
    }

    void inserisci(qsizetype indice, QWidget *w)
    {
        addChildWidget(w);
        m_voci.insert(std::clamp<qsizetype>(indice, 0, m_voci.size()), new QWidgetItem(w));
        invalidate();
    }

    void addItem(QLayoutItem *voce) override { m_voci.append(voce); }
    int count() const override { return static_cast<int>(m_voci.size()); }
    QLayoutItem *itemAt(int i) const override { return m_voci.value(i); }
    QLayoutItem *takeAt(int i) override { return i >= 0 && i < m_voci.size() ? m_voci.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int larghezza) const override { return disponi(QRect(0, 0, larghezza, 0), false); }

    // The preferred size is every button on one row.
    QSize sizeHint() const override
    {
        QSize s(0, 0);
        for (const QLayoutItem *v : m_voci) {
            if (v->isEmpty())
                continue;
            const QSize h = v->sizeHint();
            s.rwidth() += (s.width() > 0 ? spacing() : 0) + h.width();
            s.rheight() = std::max(s.height(), h.height());
        }
        return s.grownBy(contentsMargins());
    }

    // At the least the widest button fits.
    QSize minimumSize() const override
    {
        QSize s(0, 0);
        for (const QLayoutItem *v : m_voci)
            if (!v->isEmpty())
                s = s.expandedTo(v->sizeHint());
        return s.grownBy(contentsMargins());
    }

    void setGeometry(const QRect &r) override
    {
        QLayout::setGeometry(r);
        disponi(r, true);
    }

private:
    // Places the buttons within r (when `applica`) and gives the height they need.
    int disponi(const QRect &r, bool applica) const
    {
        const QRect area = r.marginsRemoved(contentsMargins());
        int x = area.x();
        int y = area.y();
        int altezzaRiga = 0;
        for (QLayoutItem *v : m_voci) {
            if (v->isEmpty())
                continue;
            const QSize h = v->sizeHint();
            if (x > area.x() && x + h.width() > area.x() + area.width()) {
                x = area.x();
                y += altezzaRiga + spacing();
                altezzaRiga = 0;
            }
            if (applica)
                v->setGeometry(QRect(QPoint(x, y), h));
            x += h.width() + spacing();
            altezzaRiga = std::max(altezzaRiga, h.height());
        }
        return y + altezzaRiga - r.y() + contentsMargins().bottom();
    }

    QList<QLayoutItem *> m_voci;
};

}  // namespace

Barra::Barra(QWidget *parent) : QWidget(parent)
{
    auto *righe = new RigheDiPulsanti(this);
    const int margine = style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, this);
    righe->setContentsMargins(margine, margine, margine, margine);
    righe->setSpacing(style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, this));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QWidget *Barra::widgetForAction(QAction *azione) const { return m_bottoni.value(azione, nullptr); }

// A box layout caps a fixed-height widget at its hinted height, so the hint follows the rows the
// present width needs; until the bar has its first width, one row.
QSize Barra::sizeHint() const
{
    QSize s = layout()->totalSizeHint();
    if (m_dispostaUnaVolta)
        s.setHeight(heightForWidth(width()));
    return s;
}

// A new width may need another number of rows: the window then lays itself out again.
void Barra::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    const bool prima = !m_dispostaUnaVolta;
    m_dispostaUnaVolta = true;
    if (prima || evento->oldSize().width() != evento->size().width())
        if (heightForWidth(width()) != height())
            updateGeometry();
}

// Every action added to the bar gets its button, in the action's place, shown while the action
// is visible.
void Barra::actionEvent(QActionEvent *evento)
{
    QAction *a = evento->action();
    switch (evento->type()) {
    case QEvent::ActionAdded: {
        auto *b = new QToolButton(this);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setDefaultAction(a);
        b->setHidden(!a->isVisible());
        m_bottoni.insert(a, b);
        static_cast<RigheDiPulsanti *>(layout())->inserisci(actions().indexOf(a), b);
        break;
    }
    case QEvent::ActionChanged:
        if (QToolButton *b = m_bottoni.value(a, nullptr); b && b->isHidden() == a->isVisible()) {
            b->setHidden(!a->isVisible());
            updateGeometry();
        }
        break;
    case QEvent::ActionRemoved:
        m_pulsanti.removeAll(a);
        delete m_bottoni.take(a);
        break;
    default:
        break;
    }
    QWidget::actionEvent(evento);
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
