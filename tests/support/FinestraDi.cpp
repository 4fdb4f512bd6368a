/*
 * Checks which window another is tied to through Qt's transient parent, and names the windows
 * involved when the tie is a different one.
 */
#include "support/FinestraDi.h"

#include <QWidget>
#include <QWindow>

namespace prova {

namespace {

std::string nome(const QWindow *w)
{
    if (!w)
        return "nessuna finestra";
    const QString titolo = w->title();
    return '"' + (titolo.isEmpty() ? w->objectName() : titolo).toStdString() + '"';
}

}  // namespace

::testing::AssertionResult finestraDi(const QWidget &figlia, const QWidget &proprietario)
{
    // A handle is null until the native window exists, so both widgets are expected to have been
    // shown first.
    const QWindow *f = figlia.window()->windowHandle();
    const QWindow *p = proprietario.window()->windowHandle();
    if (!f || !p)
        return ::testing::AssertionFailure() << "finestra non mostrata";
    if (f->transientParent() == p)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << nome(f) << " è legata a " << nome(f->transientParent()) << ", non a "
                                         << nome(p);
}

}  // namespace prova
