#include "suite/ui/SopraAlProprietario.h"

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

}  // namespace

void tieniSopra(QWidget &finestra, const QWidget &proprietario)
{
    const QWidget *p = proprietario.window();
    if (!finestra.isWindow() || p == &finestra || !p->windowHandle())
        return;
    Legame *legame = nullptr;
    for (QObject *c : finestra.children())
        if ((legame = dynamic_cast<Legame *>(c)))
            break;
    if (!legame)
        legame = new Legame(finestra);
    legame->proprietario = p;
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
