#pragma once
// What the shell keeps with the program's state: the objects that own the links (the connection
// manager, the menu link, the help service wrapper) and the little state its parts share (the
// header windows, the closing flags, the launch keys).
//
// It is the shell's part of the installed StatoProgramma (made on first use, gone with it), so a
// test that installs its own state gets a shell of its own too. The facts themselves (connection,
// menu client, company settings …) are in the state: stato().
#include "suite/core/GestDb.h"
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

class OspiteZedOvoro;
class scMenuComandiClie;
class scZuvUtilPrg;

// The suite's 32-bit colours (red in the low byte, then green and blue). Values with the high
// bit set name a system colour: 0x80000005 window background, 0x80000008 window text,
// 0x80000011 grey (disabled) text.
QColor ColoreSuite(uint32_t colore);

struct StatoShell : StatoProgramma::Parte {
    // ---- owners of the links (the state points to what they hold) ----
    std::unique_ptr<GestDb> gestDb;               // the connection manager start-up made
    std::shared_ptr<scMenuComandiClie> menuLink;  // owns the menu client
    std::shared_ptr<scZuvUtilPrg> zuvUtil;        // owns the help service
    OspiteZedOvoro *gfrmOspite = nullptr;         // the help service's host window

    // ---- shell state ----
    bool gbInChiusura = false;
    QString gsMotivoNoChiudi;
    bool avvioInCorso = false;        // start-up is running (it may wait on the menu)
    std::optional<QString> terminaleAvvio;  // the terminal's name, read once while starting
    bool fineInCorso = false;         // the menu's "fine" is closing the windows
    bool programmaTerminato = false;  // the main window has been unloaded
    QString gsKeyPrgPrim, gsKeyPrgSec;
    // The header windows of the three kinds, and their loaded flags (1 while loaded).
    QPointer<QWidget> gfrmFattDir, gfrmFattAcc, gfrmFattDett;
    int giFattDirCaric = 0, giFattAccCaric = 0, giFattDettCaric = 0;
    // The e-invoice data window waiting for the hub's "FEInfo" answer.
    QPointer<QWidget> gfrmAttesaFeInfo;
    bool feInfoSenzaFinestra = false;  // the window that asked closed before the answer came
    // Program-level windows: the hidden main window (frmPrincipale) and the splash.
    QPointer<QWidget> gfrmPrincipale;
    QPointer<QWidget> gfrmConn;
    QPointer<QWidget> gfrmInElab;
};

// The shell's part of the installed state.
StatoShell &shell();

// Destroys the program's windows and releases its links (connection, menu, help service) without
// calling the menu, leaving the installed state as a fresh one would be for them (tests).
void rilasciaShell();
// True while rilasciaShell destroys the windows.
bool azzeramentoInCorso();
