#include "suite/ui/SopraAlProprietario.h"

#include "suite/ui/FinestraBase.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace SopraAlProprietario {

namespace {

// The owner of a window, kept with it: the transient parent is given at each showing, once the
// window has its window-system window and before Qt maps it (Qt reads it when mapping).
class Legame final : public QObject {
public:
    explicit Legame(QWidget &finestra) : QObject(&finestra) { finestra.installEventFilter(this); }
    QPointer<const QWidget> proprietario;

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o == parent()) {
            QWindow *w = static_cast<QWidget *>(o)->windowHandle();
            QWindow *p = proprietario ? proprietario->window()->windowHandle() : nullptr;
            if (w && p && p != w)
                w->setTransientParent(p);
        }
        return false;
    }
};

// The windows kept above `proprietario`'s window, shown or not.
std::vector<QWidget *> tenuteSopra(const QWidget &proprietario)
{
    std::vector<QWidget *> sopra;
    const QWindow *p = proprietario.window()->windowHandle();
    if (!p)
        return sopra;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->windowHandle() && t->windowHandle()->transientParent() == p)
            sopra.push_back(t);
    return sopra;
}

// The window `finestra`'s window is kept above (nullptr when none).
QWidget *proprietarioDi(const QWidget &finestra)
{
    const QWindow *w = finestra.window()->windowHandle();
    const QWindow *p = w ? w->transientParent() : nullptr;
    if (!p)
        return nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->windowHandle() == p)
            return t;
    return nullptr;
}

// A window is never kept above itself, but a chain that loops must not hang the program: a few
// levels are all the program has.
constexpr int kLivelli = 16;

// The window that greys `finestra`: the sub-window it opened through the window protocol, when it
// is on screen (nullptr otherwise).
QWidget *cheLaIngrigia(const QWidget &finestra)
{
    const auto *f = qobject_cast<const FinestraBase *>(&finestra);
    QWidget *figlia = f ? f->sottoFinestraAperta().finestra : nullptr;
    figlia = figlia ? figlia->window() : nullptr;
    return figlia && figlia != &finestra && figlia->isVisible() ? figlia : nullptr;
}

// The path from `finestra`'s window up to the window the clerk works in over it: going up the
// chain while the window is greyed, to the window that greys it, else to the shown window kept
// above it that is not greyed (any shown one when all are). A window kept above an owner that
// does not grey it (an owner's list, beside it) is never the way up from a greyed owner while the
// window that greys it is on screen.
std::vector<QWidget *> versoLaCima(QWidget &finestra)
{
    std::vector<QWidget *> via{finestra.window()};
    for (int livello = 0; livello < kLivelli && !via.back()->isEnabled(); ++livello) {
        QWidget *w = via.back();
        QWidget *su = cheLaIngrigia(*w);
        if (!su) {
            std::vector<QWidget *> sopra = tenuteSopra(*w);
            std::erase_if(sopra, [](QWidget *s) { return !s->isVisible(); });
            if (sopra.empty())
                break;
            const auto abilitata = std::find_if(sopra.begin(), sopra.end(), [](QWidget *s) { return s->isEnabled(); });
            su = abilitata != sopra.end() ? *abilitata : sopra.front();
        }
        if (std::find(via.begin(), via.end(), su) != via.end())
            break;
        via.push_back(su);
    }
    return via;
}

QWidget *inCima(QWidget &finestra) { return versoLaCima(finestra).back(); }

// The owner's side, kept on each owner: its activation while greyed goes on to the top of its
// chain, and before its own close runs its windows on screen close, each as the clerk would close
// it (the first that stays open keeps the owner open). Activation is handed on once it has been
// served, so that the window manager's focus change is not undone by its own tail.
class Custode final : public QObject {
public:
    explicit Custode(QWidget &proprietario) : QObject(&proprietario) { proprietario.installEventFilter(this); }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o != parent())
            return false;
        auto *w = static_cast<QWidget *>(o);
        if (e->type() == QEvent::WindowActivate && !w->isEnabled() && inCima(*w) != w)
            QMetaObject::invokeMethod(
                this,
                [p = QPointer<QWidget>(w)] {
                    if (p && p->isActiveWindow() && !p->isEnabled())
                        riporta(*p);
                },
                Qt::QueuedConnection);
        if (e->type() == QEvent::Close)
            return chiudeLeSue(*w, e);
        return false;
    }

private:
    // A window closed may open another of the owner's as it ends (a detail its invoice's due
    // dates): closed in turn. The program's chains are a few windows long.
    static bool chiudeLeSue(const QWidget &proprietario, QEvent *e)
    {
        for (int giro = 0; giro < kLivelli; ++giro) {
            QPointer<QWidget> f = apertaDi(proprietario);
            if (!f)
                return false;
            if (!f->close() || (f && f->isVisible()))
                break;
        }
        e->ignore();
        return true;
    }

    // A window on screen kept above `proprietario` (nullptr when none is left).
    static QWidget *apertaDi(const QWidget &proprietario)
    {
        for (QWidget *s : tenuteSopra(proprietario))
            if (s->isVisible() && s != &proprietario)
                return s;
        return nullptr;
    }
};

// A click on a greyed owner makes it the active window for a moment, until it hands the
// activation on to the top of its chain: to Qt the control being typed in up there lost the
// keyboard and gets it back. Nothing of that reaches the control: it gets neither the focus-out
// (a grid's cell would be committed and checked, a box's exit check run) nor the focus-in that
// brings the keyboard back (a box's entry would select its text, for the next key to replace).
// Should the keyboard come back to another control of that window, the one it left is told then
// that it lost it. An application filter, kept in front of the windows' own (key preview), which
// see their controls' focus changes before the controls do.
class TastieraTenuta final : public QObject {
public:
    using QObject::QObject;

    // The program's one, in front of every application filter installed so far.
    static void davanti()
    {
        static QPointer<TastieraTenuta> tenuta;
        if (!qApp)
            return;
        if (!tenuta)
            tenuta = new TastieraTenuta(qApp);
        qApp->removeEventFilter(tenuta);
        qApp->installEventFilter(tenuta);
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if ((e->type() != QEvent::FocusOut && e->type() != QEvent::FocusIn) || !o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        const auto *f = static_cast<QFocusEvent *>(e);
        if (e->type() == QEvent::FocusOut) {
            if (f->reason() != Qt::ActiveWindowFocusReason)
                return false;
            QWidget *attiva = QApplication::activeWindow();
            if (!attiva || attiva->isEnabled() || attiva == w->window() || inCima(*attiva) != w->window())
                return false;
            m_lasciato = w;
            return true;
        }
        if (!m_lasciato)
            return false;
        if (w == m_lasciato) {
            m_lasciato = nullptr;
            return true;
        }
        if (w->window() == m_lasciato->window()) {
            QPointer<QWidget> lasciato = m_lasciato;
            m_lasciato = nullptr;
            QFocusEvent fuori(QEvent::FocusOut, f->reason());
            QCoreApplication::sendEvent(lasciato, &fuori);
        }
        return false;
    }

private:
    QPointer<QWidget> m_lasciato;  // the control the greyed owner's activation took the keyboard from
};

template <class T>
T *legameDi(QWidget &w)
{
    for (QObject *c : w.children())
        if (auto *l = dynamic_cast<T *>(c))
            return l;
    return new T(w);
}

}  // namespace

void fuocoPerPrimo() { TastieraTenuta::davanti(); }

QWidget *riporta(QWidget &finestra)
{
    // The chain from the first owner up, through windows hidden too (their windows may be shown).
    QWidget *radice = finestra.window();
    for (int livello = 0; livello < kLivelli; ++livello) {
        QWidget *p = proprietarioDi(*radice);
        if (!p)
            break;
        radice = p;
    }
    std::vector<QWidget *> catena{radice};
    for (size_t i = 0; i < catena.size() && catena.size() < 4 * kLivelli; ++i)
        for (QWidget *s : tenuteSopra(*catena[i]))
            if (std::find(catena.begin(), catena.end(), s) == catena.end())
                catena.push_back(s);
    for (QWidget *w : catena) {
        if (!w->isVisible())
            continue;
        if (w->isMinimized())
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->raise();
    }
    // The way to the window the clerk works in goes over the rest (an owner's list beside it).
    const std::vector<QWidget *> via = versoLaCima(finestra);
    for (QWidget *w : via)
        if (w->isVisible() && w != via.front())
            w->raise();
    QWidget *cima = via.back();
    cima->activateWindow();
    return cima;
}

void tieniSopra(QWidget &finestra, QWidget &proprietario)
{
    QWidget *p = proprietario.window();
    if (!finestra.isWindow() || p == &finestra || !p->windowHandle())
        return;
    legameDi<Legame>(finestra)->proprietario = p;
    legameDi<Custode>(*p);
    TastieraTenuta::davanti();
    if (finestra.windowType() == Qt::Window) {
        Qt::WindowFlags f = (finestra.windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog;
        // A plain window's buttons are Qt's defaults, which a dialog does not get by itself.
        if (!(f & Qt::CustomizeWindowHint))
            f |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint;
        const bool visibile = finestra.isVisible();
        finestra.setWindowFlags(f);  // hides the window
        if (visibile)
            finestra.show();
    }
}

}  // namespace SopraAlProprietario
