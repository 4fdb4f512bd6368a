#pragma once
// The state of the program: the company connection, the link with the menu, the files and
// switches it was started with, the company settings and the calculation settings.
//
// One object holds every fact once. The program builds it before anything else runs, start-up
// fills it, and every part reads it: objects built for the program take it when that is cheap;
// the free routines deep in the base reach the installed one through stato(). Tests build their
// own and install it for their lifetime (StatoProgramma::Installa), which puts back the previous
// one when it goes.
//
// The state points to the connection manager, the menu client and the help service; it does not
// own them (start-up, or the test, does).
#include "suite/core/Motore.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <typeindex>

class GestDb;
class MenuClient;
class ZedOvoro;

// The company's currency and rounding settings the calculations work with.
struct ImpostazioniCalcoli {
    QString gsMoneta = QStringLiteral("Euro");             // "Ditta.Moneta": the company currency
    QString gsCodLira = QStringLiteral("L.");              // "Ditta.CodLira": the code meaning lire
    QString gsCodEuro = QStringLiteral("Euro");            // "Ditta.CodEuro": the code meaning euro
    QString gsOperCambio = QStringLiteral("/");            // "Ditta.OperCambio": operator of the lira rate
    QString gsCambioLiraEuro = QStringLiteral("1936,27");  // "Ditta.CambioLiraEuro": the lira rate
    int giNumDecLire = 0;                                  // NumDec of the lira row of Monete
    int giNumDecEuro = 2;                                  // NumDec of the euro row of Monete
    int giNumDecQtaAz = 0;                                 // "Mag.NumDecQta": decimals of quantities
    int giNumDecGestMon = 2;                               // unit-value decimals of the company currency
    QString gsDescAzie;                                    // "DescAzie": the company description
    QString gsArrotIvaEuro = QStringLiteral("A");          // parameter "ArrotIvaEuro" of "Tutti"
    bool gbArrUnitIntermedio = false;                      // parameter "ArrUnitIntermedio" of "Tutti" is "S"
    bool gesArtFor = false;                                // "Mag.GesArtFor" is "S": supplier articles managed
};

class StatoProgramma {
public:
    StatoProgramma();
    ~StatoProgramma();
    StatoProgramma(const StatoProgramma &) = delete;
    StatoProgramma &operator=(const StatoProgramma &) = delete;

    // ---- the company connection ----
    GestDb *gestDb = nullptr;        // the connection manager of the program
    QString gsKeyDb;                 // key of the company connection
    Motore motore = Motore::SQLite;  // engine of the company database (how SQL literals are written)
    QString keyDbDao;                // key of the second, direct connection ("" when none)
    QString gsNomeDbAzie;            // SQLite file or PostgreSQL connect string of the company
    QString gsConnectDbAzie;         // connect string handed to the manager (may be empty)
    QString gsPwdDbAzie;             // password of the company database (never stored)

    // ---- the common database ----
    QString gsNomeDbMenu;
    QString gsDriveDbMenu;
    QString gsConnectDbMenu;
    QString gsKeyDbMenu;   // blank until the common database is opened
    QString gsAccMenuPwd;  // password of the common database (never stored)

    // ---- the menu link ----
    MenuClient *menu = nullptr;
    // Library code (the engines, the help service) reaches the menu only once start-up has
    // loaded the company settings; before that it behaves as with no menu.
    bool menuPerLibreria = false;
    MenuClient *menuLibreria() const { return menuPerLibreria ? menu : nullptr; }

    // ---- the help service and the shell's hooks ----
    ZedOvoro *zedOvoro = nullptr;
    // Whether the program's message box is on screen (no automatic search opens meanwhile).
    std::function<bool()> msgVisibile;
    // The shell's release of the program's connections before it closes (PreparaChiusura).
    std::function<void(bool)> preparaChiusura;

    // ---- start-up: command line, switches, files ----
    QString rigaComando;                  // the command line ("/I" names the INI file)
    QString gsOpzM, gsOpzP, gsOpzPResto;  // switch M; switch P up to its first blank, and the rest
    QString fileAiuto;                    // the help file named by the switch H of the launch parameter
    QString gsFileIni;                    // the program's INI file
    QString gsFileIniBase;                // the base INI file consulted when a key is missing; may be empty

    // ---- screen, sound, separators ----
    QString gsSepDec = QStringLiteral(",");
    QString gsSepOra = QStringLiteral(":");
    QString gsDimImmagini = QStringLiteral("p");
    bool gbSuonaMsg = false;
    QString gsBeepCome;       // "Parametri Generali"/"BeepCome"
    double gdRisVidGen = 0;   // "Risoluzione Video"/"Generale"
    double gdRisVidBase = 0;  // "Risoluzione Video"/"PersBase"
    double gdRisVidSta = 0;   // "Risoluzione Video"/"StaVid"
    double gdRisVidMsg = 0;   // "Risoluzione Video"/"MsgCom"
    double risVidHelp = 0;    // "Risoluzione Video"/"Help"
    QString gsDirImgEmail;
    bool gbLisSpostaCurs = false, gbLisClickNoSel = false;
    QString gsDataMinima = QStringLiteral("01/01/1900");

    // ---- decoding and lookups ----
    QString gsDecodHelpAbil = QStringLiteral("N");  // "DecodHelpAbil": automatic search on a missing code
    bool gbDecodHelpPersKey = false;                // "DecodHelpPersKey" = "S": per-kind search keys
    QString gsNoDecInattivi;                        // "NoDecInattivi" ("Articoli"); blank until first read
    int16_t giStatoDecod = 0;
    // Lookup images (read at the first article search).
    QString gsRicImmagini;
    QString gsDirImgArt;
    QString gsImgDove;
    long glImgSpazio = 0;
    double gdImgRapVertOriz = 0;
    bool gbImgDimReali = true;

    // ---- table names and program parameters ----
    QString gsTabTesta, gsTabDett, gsTabDettApp, gsTabLiv, gsTabLivApp, gsTabSpese, gsTabMatr, gsTabMatrApp,
        gsTabRintr, gsTabRintrApp, gsTabLibriIva, gsTabScad, gsTabTestaFe, gsTabDettFe, gsTabDettFeApp;
    QString gsTipoDoc, gsDescDoc;
    QString gsMascQtaH, gsMascQta;
    QString gsDaOrdi, gsDirDaOrdi;
    int16_t giKeyRicFattura = 0;
    QString gsGesTaglie, gsPartitaEnse;
    QString gsDescPersTest1, gsDescPersTest2, gsDescPersTest3;
    QString gsDescPersDet1, gsDescPersDet2, gsDescPersDet3, gsDescPersDet4;
    QString gsScoZona;
    QString gsParagLettArt, gsParagLettMatr;

    // ---- company settings ----
    // The working date of the menu, with the time of day it carries (today at midnight until
    // start-up reads it). Readers use its date; an invalid value counts as today.
    QDateTime gtDataLavoro = QDateTime(QDate::currentDate(), QTime(0, 0));
    // The currency and rounding settings (also what the calculations read).
    ImpostazioniCalcoli calcoli;
    int16_t giNumDecGestLire = 2, giNumDecGestEuro = 2, giNumDecMon = 2;
    QString gsMascLire, gsMascLireH, gsMascLireZ, gsMascGestLire, gsMascGestLireH, gsMascGestLireZ;
    QString gsMascEuro, gsMascEuroH, gsMascEuroZ, gsMascGestEuro, gsMascGestEuroH, gsMascGestEuroZ;
    QString gsMascMon, gsMascMonH, gsMascMonZ, gsMascGestMon, gsMascGestMonH, gsMascGestMonZ;
    // The suite's 32-bit colours (red in the low byte; the high bit names a system colour).
    uint32_t glColErrore = 255;
    uint32_t glColSfondo = 0x80000005u;
    uint32_t glColBlu = 0xFF0000u;
    uint32_t glColTesto = 0x80000008u;
    uint32_t glColTestoDis = 0x80000011u;
    uint32_t glColBackGotFocus = 0xFFFF80u;
    uint32_t glColBackLostFocus = 0x80000005u;
    uint32_t glColBackForm = 0;
    // The field background colours the window helpers paint with, as the colours above resolve
    // on this screen: normal, wrong or locked field (pure red), field with the focus (light
    // cyan, the suite's default).
    // They are 0xAARRGGBB values: the windows turn them into colours.
    quint32 colNormale = 0xFFFFFFFFu;
    quint32 colErrore = 0xFFFF0000u;
    quint32 colFocus = 0xFF80FFFFu;
    // The window's own colour of the company (ColBackForm as it resolves; invalid, the suite's
    // 0, keeps the designed colours), as 0xAARRGGBB; 0 when there is none.
    quint32 colForm = 0;
    QString gsStatoFinestra;         // "2": windows open maximised
    bool tastierinoVirgola = false;  // the keypad's decimal point types ","
    QString gsFormatData = QStringLiteral("dd/mm/yyyy");
    std::array<QString, 5> gsTipoCodBar;
    std::array<QString, 5> gsPrefCodBarLiv;

    // What a layer above keeps with the state it serves (the shell's windows, the common
    // services' lock manager): made on first use, gone with the state.
    struct Parte {
        virtual ~Parte() = default;
    };
    template <class T>
    T &parte()
    {
        std::unique_ptr<Parte> &p = m_parti[std::type_index(typeid(T))];
        if (!p)
            p = std::make_unique<T>();
        return static_cast<T &>(*p);
    }
    // The part when it has been made, otherwise nullptr.
    template <class T>
    T *parteSeEsiste() const
    {
        const auto it = m_parti.find(std::type_index(typeid(T)));
        return it == m_parti.end() ? nullptr : static_cast<T *>(it->second.get());
    }

    // Makes `stato` the program's state while the object lives; the previous one (if any) is
    // back when it goes. Installers nest.
    class Installa {
    public:
        explicit Installa(StatoProgramma &stato);
        ~Installa();
        Installa(const Installa &) = delete;
        Installa &operator=(const Installa &) = delete;

    private:
        StatoProgramma *m_precedente;
    };

private:
    std::map<std::type_index, std::unique_ptr<Parte>> m_parti;
};

// The installed state; throws std::logic_error when none is.
StatoProgramma &stato();
// Whether a state is installed.
bool statoInstallato();

// The marker gsPrefCodBarLiv holds until a kind's prefix is read.
inline const QString PrefissoNonLetto = QStringLiteral("\x01non letto");
