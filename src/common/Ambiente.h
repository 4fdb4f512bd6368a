#pragma once
// Program-wide state of the common services: the company connection, the menu client, the INI
// files, the common database, the lock log, the signal sound and the screen factors.
//
// Start-up fills it once (the shell owns the objects it points to); the services of this folder
// read it and write the values their steps produce (the key of the company connection, the INI
// file found, the key of the common database …). Tests fill the parts they need and put the
// state back with Ambiente::Ripristino.
#include <QString>
#include <functional>
#include <memory>

class GestDb;
class GestRec;
class MenuClient;
class ZedOvoro;

namespace Comune {

class GestoreBlocchi;

struct Ambiente {
    // ---- links (not owned) ----
    GestDb *gestDb = nullptr;      // the database manager of the program
    MenuClient *menu = nullptr;    // the menu client
    ZedOvoro *zedOvoro = nullptr;  // the help and decoding service
    // Whether the program's message box is on screen (no automatic search opens meanwhile).
    std::function<bool()> msgVisibile;
    // The shell's release of the program's connections before it closes (PreparaChiusura).
    std::function<void(bool)> preparaChiusura;
    // The command line the program was started with (its switches: "/I" names the INI file).
    QString rigaComando;

    // ---- company database ----
    QString keyDb;                 // connection key of the company database
    QString nomeDbAzie;            // SQLite file or PostgreSQL connect string of the company
    QString connectDbAzie;         // connect string handed to the manager (may be empty)
    QString pwdDbAzie;             // password of the company database (never stored)
    QString accMenuPwd;            // password of the common database (never stored)
    QString sepDec = QStringLiteral(",");
    QString sepOra = QStringLiteral(":");

    // ---- INI files ----
    QString fileIni;               // the program's INI file
    QString fileIniBase;           // the base INI file consulted when a key is missing; may be empty

    // ---- common database ----
    QString nomeDbMenu;
    QString driveDbMenu;
    QString connectDbMenu;
    QString keyDbMenu;             // blank until the common database is opened

    // ---- signal sound, screen, help ----
    QString beepCome;              // "Parametri Generali"/"BeepCome"
    double risVidGen = 0;          // "Risoluzione Video"/"Generale"
    double risVidBase = 0;         // "Risoluzione Video"/"PersBase"
    double risVidMsg = 0;          // "Risoluzione Video"/"MsgCom"
    double risVidSta = 0;          // "Risoluzione Video"/"StaVid"
    QString opzP;                  // switch P up to its first blank (first part of a window's own key)
    QString fileAiuto;             // the help file named by the switch H

    // ---- decoding settings ----
    QString decodHelpAbil = QStringLiteral("N");  // "DecodHelpAbil": automatic search on a missing code
    bool decodHelpPersKey = false;                // "DecodHelpPersKey" = "S": per-kind search keys
    QString noDecInattivi;                        // "NoDecInattivi" ("Articoli"); blank until first read

    // ---- lookup images (read at the first article search) ----
    QString ricImmagini;
    QString dirImgArt;
    QString imgDove;
    long imgSpazio = 0;
    double imgRapVertOriz = 0;
    bool imgDimReali = true;

    // The document locks of the program: created on first use on gestDb / keyDb / menu, and
    // created again when those change (it keeps the standard key, the handles and the log).
    GestoreBlocchi &blocchi();

    // Saves the whole state and puts it back when it goes (tests).
    class Ripristino {
    public:
        Ripristino();
        ~Ripristino();
        Ripristino(const Ripristino &) = delete;
        Ripristino &operator=(const Ripristino &) = delete;

    private:
        std::unique_ptr<Ambiente> m_salvato;
    };

    Ambiente();
    ~Ambiente();
    Ambiente(const Ambiente &o);
    Ambiente &operator=(const Ambiente &o);

private:
    std::shared_ptr<GestoreBlocchi> m_blocchi;
};

// The one instance of the run.
Ambiente &ambiente();

// A program parameter ("Personal." + section + ".§" + key) as text, the default when unset or
// when no menu is linked. Failures of the menu reach the caller.
QString ParPers(const QString &sezione, const QString &chiave, const QString &predefinito = QString());
// The help service; throws std::logic_error before start-up linked one.
ZedOvoro &zedOvoro();

// A company connection and the menu client, for the services that may run on a connection other
// than the program's own (tests play two programs this way).
struct DbDitta {
    GestDb &db;
    QString chiave;
    MenuClient *menu = nullptr;
};
// The program's company connection; throws std::logic_error before start-up opened it.
DbDitta dittaCorrente();

}  // namespace Comune
