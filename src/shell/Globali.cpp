/*
 * Turns suite colours into Qt colours and holds the one Globali instance, which azzeraGlobali
 * empties in a fixed order: the service links first, then the windows, then the remaining links.
 */
#include "shell/Globali.h"

#include "common/Ambiente.h"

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
    // 0xFFFF80 gives red 128, green 255 and blue 255.
    return QColor(static_cast<int>(colore & 0xFFu), static_cast<int>((colore >> 8) & 0xFFu),
                  static_cast<int>((colore >> 16) & 0xFFu));
}

Globali &G()
{
    static Globali g;
    return g;
}

namespace {
bool g_azzerando = false;
}

bool azzeramentoInCorso() { return g_azzerando; }

void azzeraGlobali()
{
    g_azzerando = true;
    // The common services lose their links to what goes now.
    Comune::Ambiente &amb = Comune::ambiente();
    amb.gestDb = nullptr;
    amb.menu = nullptr;
    amb.zedOvoro = nullptr;
    amb.keyDb.clear();
    amb.preparaChiusura = nullptr;
    amb.msgVisibile = nullptr;
    Globali vecchi;
    // After the swap G() already holds start values, so code run by a window's destruction finds
    // no old link there.
    std::swap(G(), vecchi);
    // A window destroyed along with an earlier one leaves its guarded pointer null, and deleting
    // null does nothing.
    for (QPointer<QWidget> *w : {&vecchi.gfrmFattDir, &vecchi.gfrmFattAcc, &vecchi.gfrmFattDett, &vecchi.gfrmConn,
                                 &vecchi.gfrmInElab, &vecchi.gfrmPrincipale})
        delete w->data();
    vecchi = Globali();  // releases the old links
    g_azzerando = false;
}
