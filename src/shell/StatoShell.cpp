/*
 * Unpacks the suite's colour numbers into Qt colours and gives access to the shell's part of the
 * state. Teardown clears the state's links first, then destroys the windows, and drops the old
 * owners last.
 */
#include "shell/StatoShell.h"


#include <QApplication>
#include <QPalette>

QColor ColoreSuite(uint32_t colore)
{
    if (colore & 0x80000000u) {
        const QPalette p = QApplication::palette();
        switch (colore & 0xFFu) {
        case 0x08: return p.color(QPalette::Active, QPalette::Text);
        case 0x11: return p.color(QPalette::Disabled, QPalette::Text);
        default: return p.color(QPalette::Active, QPalette::Base);
        }
    }
    // Red sits in the lowest byte: 0x0000FF gives pure red, 0xFF0000 pure blue.
    return QColor(static_cast<int>(colore & 0xFFu), static_cast<int>((colore >> 8) & 0xFFu),
                  static_cast<int>((colore >> 16) & 0xFFu));
}

StatoShell &shell() { return stato().parte<StatoShell>(); }

namespace {
bool g_azzerando = false;
}

bool azzeramentoInCorso() { return g_azzerando; }

void rilasciaShell()
{
    g_azzerando = true;
    StatoProgramma &s = stato();
    // Nothing of the state points to what goes now.
    s.gestDb = nullptr;
    s.menu = nullptr;
    s.menuPerLibreria = false;
    s.zedOvoro = nullptr;
    s.gsKeyDb.clear();
    s.preparaChiusura = nullptr;
    s.msgVisibile = nullptr;
    StatoShell vecchio;
    // After the swap a fresh shell is installed, so window destructors that call shell() don't
    // meet the old pointers.
    std::swap(shell(), vecchio);
    // A window already destroyed reads as null through its QPointer, and deleting null does
    // nothing.
    for (QPointer<QWidget> *w : {&vecchio.gfrmFattDir, &vecchio.gfrmFattAcc, &vecchio.gfrmFattDett, &vecchio.gfrmConn,
                                 &vecchio.gfrmInElab, &vecchio.gfrmPrincipale})
        delete w->data();
    vecchio = StatoShell();  // releases the old links
    g_azzerando = false;
}
