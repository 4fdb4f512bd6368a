#include "shell/Avvio.h"
#include "suite/core/Servizi.h"

#include "shell/Chiusura.h"
#include "shell/ComandiMenu.h"
#include "shell/Finestre.h"
#include "shell/FinestreStato.h"
#include "shell/StatoShell.h"
#include "shell/Impostazioni.h"
#include "shell/MsgCom.h"
#include "common/Ambiente.h"
#include "common/AperturaDb.h"
#include "common/Messaggi.h"
#include "common/ui/MessaggiUi.h"
#include "common/ui/SegnaleUi.h"
#include "common/ui/Schermo.h"
#include "suite/core/Funzioni.h"
#include "suite/ui/AiutoHtml.h"
#include "suite/core/Domande.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace Avvio {

namespace {

const QString MenuNonInEsecuzione =
    u"Il menu principale non è in esecuzione\r\nQuesto programma non può essere eseguito autonomamente"_s;

// With FATTURE_TEMPI_AVVIO set, start-up writes on the error channel how many milliseconds after
// the program was loaded each of its steps ended ("avvio: <step> <ms> ms") and its first window
// was painted ("avvio: dipinta <ms> ms"): what the start-up measurement reads.
const QElapsedTimer caricamento = [] {
    QElapsedTimer t;
    t.start();
    return t;
}();

bool tempiRichiesti()
{
    static const bool richiesti = qEnvironmentVariableIsSet("FATTURE_TEMPI_AVVIO");
    return richiesti;
}

void tempo(const char *passo)
{
    if (!tempiRichiesti())
        return;
    std::fprintf(stderr, "avvio: %s %.1f ms\n", passo, caricamento.nsecsElapsed() / 1e6);
    std::fflush(stderr);
}

// Writes the time of the window's first paint.
class PrimaPittura : public QObject {
public:
    explicit PrimaPittura(QWidget *finestra) : QObject(finestra) { finestra->installEventFilter(this); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            o->removeEventFilter(this);
            tempo("dipinta");
            deleteLater();
        }
        return false;
    }
};

void seguiPrimaFinestra()
{
    if (!tempiRichiesti())
        return;
    for (QWidget *f : {shell().gfrmFattAcc.data(), shell().gfrmFattDir.data(), shell().gfrmFattDett.data()}) {
        if (f && f->isVisible()) {
            new PrimaPittura(f);
            return;
        }
    }
}

// A path that does not name its drive or root (a relative folder).
bool relativo(const QString &percorso)
{
    return percorso.mid(1, 1) != u":" && !percorso.startsWith(u"\\\\"_s) && !percorso.startsWith(u'/');
}

// The common opening of the company database: the INI file the menu named (or the one it
// finds), the base INI file, the connection with its login, the connection splash left up for
// the rest of the start.
std::optional<QString> apriDatabaseDitta()
{
    StatoProgramma &g = stato();
    if (!shell().gestDb) {
        shell().gestDb = std::make_unique<GestDb>();
        g.gestDb = shell().gestDb.get();
    }
    Comune::OpzioniApertura opz;
    opz.fileSetup = u"C:\\TrovikInst.ini"_s;
    return Comune::ApriDatabase(u"trovik.ini"_s, *g.gestDb, opz);
}

// A screen factor of "Risoluzione Video": -2 takes the general (or base) factor, and -2 or 0
// left over the computed one.
double fattore(const QString &chiave)
{
    const StatoProgramma &g = stato();
    double f = Funzioni::ValDbl(Impostazioni::LeggiIni(u"Risoluzione Video"_s, chiave, u"-2"_s));
    if (f == -2)
        f = g.gdRisVidGen == -2 ? g.gdRisVidBase : g.gdRisVidGen;
    if (f == -2 || f == 0)
        f = FattoreSchermo();
    return f;
}

// Zone A: the link with the menu and the registration.
bool collegaMenu(QString &procCorr)
{
    StatoProgramma &g = stato();
    try {
        shell().menuLink = std::make_shared<scMenuComandiClie>(ComandiMenu::EseguiComandoMenu);
        g.menu = shell().menuLink->ogMenuClient();
        g.menu->Registra(g.gsOpzM, g.gsOpzP, g.gsOpzPResto);
        procCorr = g.menu->EseguiFunzione(u"PrepProcCorr"_s, u"Tutti"_s).toString();
        return true;
    } catch (const std::exception &) {
        frmMsgCom::msgCom(MenuNonInEsecuzione, u"&Ok"_s);
        return false;
    }
}

}  // namespace

namespace {
struct ServizioApriDatabase {
    using Tipo = std::function<std::optional<QString>()>;
    static Tipo predefinito() { return apriDatabaseDitta; }
};
}  // namespace

std::function<std::optional<QString>()> &apriDatabase() { return servizi().di<ServizioApriDatabase>(); }

namespace {
struct ServizioDopoParametri {
    using Tipo = std::vector<std::function<void()>>;
    static Tipo predefinito() { return {}; }
};
}  // namespace

std::vector<std::function<void()>> &dopoParametri() { return servizi().di<ServizioDopoParametri>(); }

double FattoreSchermo()
{
    int larghezza = 0, altezza = 0;
    return Comune::FattoreSchermo(larghezza, altezza);
}

namespace {

// The start-up in progress: its steps, each queued on the event loop after the one before, so
// that the loop paints what a step has shown (the connection splash first of all) and serves the
// menu's commands before the next step runs. A step answers false when the start stops there (it
// has said why and armed the close); an exception it lets out is reported as a start-up failure.
// The sequence belongs to the program state it started on: it stops quietly when that state is
// no longer the installed one or no longer starting (its shell released).
class Sequenza : public QObject {
public:
    struct Passo {
        const char *nome;
        std::function<bool()> esegui;
    };

    Sequenza(std::vector<Passo> passi, std::function<void(bool)> alTermine)
        : m_passi(std::move(passi)), m_alTermine(std::move(alTermine)), m_stato(&stato())
    {
    }

    void accoda() { QTimer::singleShot(0, this, [this] { esegui(); }); }

private:
    void esegui()
    {
        if (!statoInstallato() || &stato() != m_stato || !shell().avvioInCorso || inCorso != this) {
            deleteLater();
            return;
        }
        const Passo &passo = m_passi.at(m_indice++);
        bool avanti = false;
        try {
            avanti = passo.esegui();
        } catch (const std::exception &e) {
            fallito(e);
        }
        tempo(passo.nome);
        if (avanti && m_indice < m_passi.size()) {
            accoda();
            return;
        }
        shell().avvioInCorso = false;
        inCorso = nullptr;
        deleteLater();
        if (m_alTermine)
            m_alTermine(avanti);
    }

    // What a step lets out: the splash goes, the failure is told, the program closes.
    static void fallito(const std::exception &e)
    {
        const bool menuAssente = dynamic_cast<const ErroreMenu *>(&e) &&
                                 static_cast<const ErroreMenu &>(e).numero() == ErroreMenu::NonInEsecuzione;
        ChiudiFrmConn();
        if (menuAssente) {
            Messaggi::sistema(MenuNonInEsecuzione, QMessageBox::Critical);
        } else if (dynamic_cast<const std::bad_alloc *>(&e)) {
            Messaggi::sistema(u"Memoria esaurita\r\nChiudere qualche programma e riprovare"_s, QMessageBox::Critical);
        } else {
            const ErroreCorrente c = erroreDa(e);
            Messaggi::sistema(u"Errore ("_s + QString::number(Funzioni::NumErrore(c.numero)) + u"): "_s + c.descrizione +
                              u"\r\nProbabilmente il menù non è stato avviato correttamente"_s);
        }
        Chiusura::AvviaChiusura();
    }

public:
    // The sequence running (one at a time).
    static inline QPointer<Sequenza> inCorso;

private:
    std::vector<Passo> m_passi;
    size_t m_indice = 0;
    std::function<void(bool)> m_alTermine;
    const StatoProgramma *m_stato;
};

// What the steps hand on to each other.
struct Contesto {
    int numPrg;
    QString nomePrg, rigaComando, procCorr;
};

// Stops the start when the step's outcome says so: the close is armed.
bool seguita(bool riuscito)
{
    if (!riuscito)
        Chiusura::AvviaChiusura();
    return riuscito;
}

// The switches of the command line and the program's own services for the common ones.
void preparazione(const QString &rigaComando)
{
    StatoProgramma &g = stato();
    g.gsDimImmagini = u"p"_s;
    g.gbSuonaMsg = false;
    shell().gsMotivoNoChiudi.clear();
    g.gsOpzM = Funzioni::ParamComando(rigaComando, u"M"_s).trimmed();
    g.gsOpzP = Funzioni::ParamComando(rigaComando, u"P"_s).trimmed();
    const qsizetype blank = g.gsOpzP.indexOf(u' ');
    if (blank < 0) {
        g.gsOpzPResto.clear();
    } else {
        g.gsOpzPResto = g.gsOpzP.mid(blank + 1);
        g.gsOpzP = g.gsOpzP.left(blank);
    }
    Chiusura::FrmPrincipale();
    // The program's message box, splash and input box serve the common services too.
    Domande::imposta(&InterlocutoreMsgCom());
    Comune::Messaggi::impostaSplash(&SplashFrmConn());
    static Comune::Messaggi::InputDialogo inputBox;
    Comune::Messaggi::impostaInput(&inputBox);
    Comune::riproduttore() = Comune::RiproduciConSistema;
    g.rigaComando = rigaComando;
    g.preparaChiusura = [](bool rilascia) { Chiusura::PreparaChiusura(rilascia); };
    g.msgVisibile = [] { return Messaggi::boxAperto(); };
}

// Zone B: the launch information of the entry (the help file it names).
bool informazioniLancio()
{
    StatoProgramma &g = stato();
    try {
        const InfoLancio info = g.menu->InfoLancio();
        g.fileAiuto = Funzioni::ParamComando(info.osParam, u"H"_s).trimmed();
        return true;
    } catch (const std::exception &) {
        frmMsgCom::msgCom(u"Problemi col collegamento col menù\r\nForse questo programma non è stato lanciato correttamente"_s,
                          u"&Ok"_s);
        return false;
    }
}

// The INI file and the company database named by the menu, opened with the splash up.
bool database()
{
    StatoProgramma &g = stato();
    MenuClient &m = *g.menu;
    g.gsFileIni = m.FileIni();
    Impostazioni::MostraVersione(true, true);
    g.gsNomeDbAzie = m.LeggiVar(u"NomeDBAzie"_s, QString()).toString();
    g.gsConnectDbAzie = m.LeggiVar(u"ConnectDBAzie"_s, QString()).toString();
    const std::optional<QString> chiave = apriDatabase()();
    if (!chiave || Funzioni::Vuoto(*chiave, Funzioni::TipoDato::Testo))
        return false;
    g.gsKeyDb = *chiave;
    if (g.gestDb)
        g.motore = g.gestDb->Motore(g.gsKeyDb);
    return true;
}

// The screen factors, the pictures folder of the e-mails and the help service.
void schermoEAiuto()
{
    StatoProgramma &g = stato();
    g.gdRisVidGen = Funzioni::ValDbl(Impostazioni::LeggiIni(u"Risoluzione Video"_s, u"Generale"_s, u"0"_s));
    g.gdRisVidBase = g.gdRisVidGen == -2
                       ? Funzioni::ValDbl(Impostazioni::LeggiIni(u"Risoluzione Video"_s, u"PersBase"_s, u"0"_s))
                       : g.gdRisVidGen;
    g.gdRisVidSta = fattore(u"StaVid"_s);
    g.risVidHelp = fattore(u"Help"_s);
    g.gdRisVidMsg = fattore(u"MsgCom"_s);

    g.gsDirImgEmail = Impostazioni::LeggiIni(u"Base"_s, u"DirImgEmail"_s);
    if (g.gsDirImgEmail.isEmpty())
        g.gsDirImgEmail = Impostazioni::LeggiIni(u"Base"_s, u"DirImmagini"_s);
    if (relativo(g.gsDirImgEmail))
        g.gsDirImgEmail = Funzioni::CompPercorso(QString(), Impostazioni::LeggiIni(u"Base"_s, u"DriveDB"_s), g.gsDirImgEmail);

    shell().zuvUtil = std::make_shared<scZuvUtilPrg>();
    g.zedOvoro = shell().zuvUtil->ogZedOvoro();
    if (g.zedOvoro) {
        try {
            if (OspiteZedOvoro *ospite = g.zedOvoro->FrmOspite())
                ospite->odRisVid = g.risVidHelp;
        } catch (...) {
        }
        g.zedOvoro->Inizializza(Chiusura::FrmPrincipale(), g.menu, g.gestDb, g.gsKeyDb, ColoreSuite(g.glColSfondo),
                                ColoreSuite(g.glColErrore), g.gsDimImmagini, g.gsFormatData);
        shell().gfrmOspite = g.zedOvoro->FrmOspite();
    }
    const QString spostaCurs = Impostazioni::LeggiParPers(u"Help"_s, u"HlpSpost"_s, QVariant(QString())).toString();
    if (!Funzioni::Vuoto(spostaCurs, Funzioni::TipoDato::Testo) && shell().gfrmOspite) {
        shell().gfrmOspite->obLockSpostaCurs = true;
        shell().gfrmOspite->oiSpostaCurs = Funzioni::ValInt(spostaCurs);
    }
}

// The program announces itself to the menu and reads the last settings of the windows.
void annuncio(Contesto &c)
{
    StatoProgramma &g = stato();
    MenuClient &m = *g.menu;
    const double versMenu = Funzioni::ValDbl(m.LeggiVar(u"VersMenu"_s, QString()));
    if (versMenu >= 1.07) {
        QVariant annuncio = QVariantList{c.numPrg == -1 ? QVariant(c.nomePrg) : QVariant(c.numPrg), c.procCorr};
        c.procCorr = m.EseguiFunzione(u"AddSeg"_s, u"Tutti"_s, annuncio).toString();
    } else {
        QVariant numero = c.numPrg;
        m.EseguiFunzione(u"AddSeg"_s, u"Tutti"_s, numero);
    }
    g.gsBeepCome = Impostazioni::LeggiIni(u"Parametri Generali"_s, u"BeepCome"_s);
    g.gbLisSpostaCurs = Impostazioni::LeggiIni(u"Config"_s, u"LisSpostaCurs"_s, u"N"_s).toUpper() == u"S";
    g.gbLisClickNoSel = Impostazioni::LeggiIni(u"Config"_s, u"LisClickNoSel"_s, u"N"_s).toUpper() == u"S";
    g.gsDataMinima = Impostazioni::LeggiParPers(u"Tutti"_s, u"DataMinima"_s, QVariant(u"01/01/1900"_s)).toString();
}

// The window named by "/F", with the keys of the launch; the splash goes once it is there.
bool primaFinestra(const Contesto &c)
{
    const QString finestra = Funzioni::ParamComando(c.rigaComando, u"F"_s).trimmed();
    const InfoLancio info = stato().menu->InfoLancio();
    Finestre::ApriFormFatt(finestra, -1, stato().gsOpzPResto, info.osChiLancia, info.osKeySecLancia, info.osParamLancia);
    ChiudiFrmConn();
    seguiPrimaFinestra();
    return !Chiusura::terminato();
}

// The common database's path, for the help service. What goes wrong here is no failure of the
// start: the program is already running.
void databaseComune()
{
    StatoProgramma &g = stato();
    try {
        g.gsNomeDbMenu = Impostazioni::LeggiIni(u"Menu"_s, u"NomeDB"_s);
        if (g.gsNomeDbMenu.isEmpty())
            Messaggi::sistema(u"File di inizializzazioni: \n"_s + g.gsFileIni + u"\n non trovato "_s +
                                  u" o con informazioni non corrette.\nCorreggere e rieseguire il programma."_s,
                              QMessageBox::Critical);
        if (relativo(g.gsNomeDbMenu)) {
            g.gsDriveDbMenu = Impostazioni::LeggiIni(u"Menu"_s, u"DriveDB"_s);
            g.gsNomeDbMenu = g.gsDriveDbMenu + g.gsNomeDbMenu;
        } else {
            g.gsDriveDbMenu.clear();
        }
        if (g.zedOvoro)
            g.zedOvoro->ImpParametro(u"PathDbMenu"_s, g.gsNomeDbMenu);
    } catch (...) {
    }
}

// The steps of the start-up body; `comune` adds the entry point's last one.
std::vector<Sequenza::Passo> passi(const std::shared_ptr<Contesto> &c, bool comune)
{
    std::vector<Sequenza::Passo> v = {
        {"menu", [c] { return seguita(collegaMenu(c->procCorr)); }},
        {"informazioni", [] { return seguita(informazioniLancio()); }},
        {"database", [] { return seguita(database()); }},
        {"parametri",
         [] {
             Impostazioni::ImpParametri();
             return true;
         }},
        {"dopo parametri",
         [] {
             for (const auto &passo : dopoParametri())
                 passo();
             return true;
         }},
        {"aiuto",
         [] {
             schermoEAiuto();
             return true;
         }},
        {"annuncio",
         [c] {
             annuncio(*c);
             return true;
         }},
        {"finestra", [c] { return primaFinestra(*c); }},
    };
    if (comune)
        v.push_back({"database comune", [] {
                         databaseComune();
                         return true;
                     }});
    return v;
}

void avvia(int numPrg, const QString &nomePrg, const QString &rigaComando, bool comune,
           std::function<void(bool)> alTermine)
{
    tempo("inizio");
    // A start still running gives way to the new one.
    delete Sequenza::inCorso.data();
    // Commands of the menu arriving between the steps, or while a step waits for the menu, find
    // the program starting.
    shell().avvioInCorso = true;
    shell().terminaleAvvio.reset();
    preparazione(rigaComando);
    auto contesto = std::make_shared<Contesto>(Contesto{numPrg, nomePrg, rigaComando, QString()});
    auto *sequenza = new Sequenza(passi(contesto, comune), std::move(alTermine));
    Sequenza::inCorso = sequenza;
    sequenza->accoda();
}

}  // namespace

void Main(const QString &rigaComando, std::function<void(bool)> alTermine)
{
    avvia(40, QString(), rigaComando, true, std::move(alTermine));
}

}  // namespace Avvio
