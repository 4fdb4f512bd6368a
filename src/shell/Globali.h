#pragma once
// The program-wide state of the invoicing program: what start-up sets once and every part reads
// (links to the menu, the database and the help service; the command-line switches; the table
// names; the company settings), and the little state the shell shares between its parts (the
// header windows, the closing flag, the launch keys).
//
// One instance, G(). Names are the program's own (gsOpzM, giNumDecQta …) so that every routine
// reads as the program always did. Tests put it back to its start values with azzeraGlobali().
#include "suite/core/GestDb.h"
#include "suite/core/MenuClient.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

class ZedOvoro;
class OspiteZedOvoro;
class scMenuComandiClie;
class scZuvUtilPrg;

// The suite's 32-bit colours (red in the low byte, then green and blue). Values with the high
// bit set name a system colour: 0x80000005 window background, 0x80000008 window text,
// 0x80000011 grey (disabled) text.
QColor ColoreSuite(uint32_t colore);

struct Globali {
    // ---- links ----
    MenuClient *ggMenuClient = nullptr;  // owned by the menu link object below
    std::shared_ptr<scMenuComandiClie> menuLink;
    GestDb *ggGestDb = nullptr;          // owned by gestDb below
    std::unique_ptr<GestDb> gestDb;
    QString gsKeyDb;                     // key of the company connection
    QString ggDbDao;                     // key of the second, direct connection ("" when none)
    ZedOvoro *ggZedOvoro = nullptr;      // owned by the help service wrapper
    std::shared_ptr<scZuvUtilPrg> zuvUtil;
    OspiteZedOvoro *gfrmOspite = nullptr;

    // ---- start-up (switches, files, screen factors) ----
    QString gsOpzM, gsOpzP, gsOpzPResto;
    QString gsFileHelp;                  // switch "H" of the launch parameter
    QString gsFileIni, gsFileIniBase;
    QString gsNomeDbAzie, gsConnectDbAzie;
    QString gsNomeDbMenu, gsDriveDbMenu;
    QString gsDimImmagini = QStringLiteral("p");
    bool gbSuonaMsg = false;
    double gdRisVidGen = 0, gdRisVidBase = 0, gdRisVidSta = 0, gdRisVidMsg = 0, gdRisVidHelp = 0;
    QString gsDirImgEmail;
    QString gsBeepCome;
    bool gbLisSpostaCurs = false, gbLisClickNoSel = false;
    QString gsDataMinima = QStringLiteral("01/01/1900");

    // ---- table names and program parameters ----
    QString gsTabTesta, gsTabDett, gsTabDettApp, gsTabLiv, gsTabLivApp, gsTabSpese, gsTabMatr, gsTabMatrApp,
        gsTabRintr, gsTabRintrApp, gsTabLibriIva, gsTabScad, gsTabTestaFe, gsTabDettFe, gsTabDettFeApp;
    QString gsTipoDoc, gsDescDoc;
    int16_t giNumDecQta = 0;
    QString gsMascQtaH, gsMascQta;
    QString gsDaOrdi, gsDirDaOrdi;
    int16_t giKeyRicFattura = 0;
    QString gsGesArtFor, gsGesTaglie, gsPartitaEnse;
    QString gsDescPersTest1, gsDescPersTest2, gsDescPersTest3;
    QString gsDescPersDet1, gsDescPersDet2, gsDescPersDet3, gsDescPersDet4;
    QString gsScoZona;
    bool gbArrUnitIntermedio = false;
    QString gsParagLettArt, gsParagLettMatr;

    // ---- company settings ----
    QDateTime gtDataLavoro;
    QString gsDescAzie;
    QString gsMoneta, gsCodLira, gsCodEuro, gsOperCambio, gsCambioLiraEuro;
    int16_t giNumDecLire = 2, giNumDecGestLire = 2, giNumDecEuro = 2, giNumDecGestEuro = 2;
    int16_t giNumDecMon = 2, giNumDecGestMon = 2, giNumDecQtaAz = 0;
    QString gsMascLire, gsMascLireH, gsMascLireZ, gsMascGestLire, gsMascGestLireH, gsMascGestLireZ;
    QString gsMascEuro, gsMascEuroH, gsMascEuroZ, gsMascGestEuro, gsMascGestEuroH, gsMascGestEuroZ;
    QString gsMascMon, gsMascMonH, gsMascMonZ, gsMascGestMon, gsMascGestMonH, gsMascGestMonZ;
    uint32_t glColErrore = 255;
    uint32_t glColSfondo = 0x80000005u;
    uint32_t glColBlu = 0xFF0000u;
    uint32_t glColTesto = 0x80000008u;
    uint32_t glColTestoDis = 0x80000011u;
    uint32_t glColBackGotFocus = 0xFFFF80u;
    uint32_t glColBackLostFocus = 0x80000005u;
    uint32_t glColBackForm = 0;
    QString gsStatoFinestra;
    QString gsArrotIvaEuro = QStringLiteral("A");
    QString gsTastierinoVirgola;
    QString gsDecodHelpAbil = QStringLiteral("N");
    bool gbDecodHelpPersKey = false;
    int16_t giStatoDecod = 0;
    QString gsFormatData = QStringLiteral("dd/mm/yyyy");
    std::array<QString, 5> gsTipoCodBar;
    std::array<QString, 5> gsPrefCodBarLiv;

    // ---- shell state ----
    bool gbInChiusura = false;
    QString gsMotivoNoChiudi;
    bool avvioInCorso = false;        // start-up is running (it may wait on the menu)
    bool fineInCorso = false;         // the menu's "fine" is closing the windows
    bool programmaTerminato = false;  // the main window has been unloaded
    QString gsKeyPrgPrim, gsKeyPrgSec;
    // The header windows of the three kinds, and their loaded flags (1 while loaded).
    QPointer<QWidget> gfrmFattDir, gfrmFattAcc, gfrmFattDett;
    int giFattDirCaric = 0, giFattAccCaric = 0, giFattDettCaric = 0;
    // The e-invoice data window waiting for the hub's "FEInfo" answer.
    QPointer<QWidget> gfrmAttesaFeInfo;
    // Program-level windows: the hidden main window (frmPrincipale) and the splash.
    QPointer<QWidget> gfrmPrincipale;
    QPointer<QWidget> gfrmConn;
    QPointer<QWidget> gfrmInElab;
};

Globali &G();
// Back to the start values (tests): the program's windows are destroyed and the links released
// without calling the menu.
void azzeraGlobali();
// True while azzeraGlobali destroys the windows of the previous state.
bool azzeramentoInCorso();

// The marker gsPrefCodBarLiv holds until a kind's prefix is read.
inline const QString PrefissoNonLetto = QStringLiteral("\x01non letto");
