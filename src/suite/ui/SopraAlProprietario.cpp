#include "suite/ui/SopraAlProprietario.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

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

template <class T>
T *di(const QObject &o)
{
    for (QObject *c : o.children())
        if (auto *t = dynamic_cast<T *>(c))
            return t;
    return nullptr;
}

// A window on screen that belongs to `proprietario` (nullptr when none is left).
QWidget *apertaDi(const QWidget &proprietario)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (const Legame *l = di<Legame>(*w); l && l->proprietario == &proprietario && w->isVisible() && w != &proprietario)
            return w;
    return nullptr;
}

// The owner's side: before the owner's own close runs, its windows on screen close, each as the
// clerk would close it; the first that stays open keeps the owner open.
class Custode final : public QObject {
public:
    explicit Custode(QWidget &proprietario) : QObject(&proprietario) { proprietario.installEventFilter(this); }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Close || o != parent())
            return false;
        const auto &proprietario = *static_cast<QWidget *>(o);
        // A window closed may open another of the owner's as it ends (a detail its invoice's due
        // dates): closed in turn. The program's chains are a few windows long.
        for (int giro = 0; giro < 16; ++giro) {
            QPointer<QWidget> f = apertaDi(proprietario);
            if (!f)
                return false;
            if (!f->close() || (f && f->isVisible()))
                break;
        }
        e->ignore();
        return true;
    }
};

}  // namespace

void tieniSopra(QWidget &finestra, QWidget &proprietario)
{
    QWidget *p = proprietario.window();
    if (!finestra.isWindow() || p == &finestra || !p->windowHandle())
        return;
    Legame *legame = di<Legame>(finestra);
    if (!legame)
        legame = new Legame(finestra);
    legame->proprietario = p;
    if (!di<Custode>(*p))
        new Custode(*p);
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
