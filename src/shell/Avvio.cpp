#include "shell/Avvio.h"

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
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace Avvio {

namespace {

const QString MenuNonInEsecuzione =
    u"Il menu principale non è in esecuzione\r\nQuesto programma non può essere eseguito autonomamente"_s;

bool inizioRiuscito = false;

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
        f = g.risVidGen == -2 ? g.risVidBase : g.risVidGen;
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
        g.menu->Registra(g.opzM, g.opzP, g.opzPResto);
        procCorr = g.menu->EseguiFunzione(u"PrepProcCorr"_s, u"Tutti"_s).toString();
        return true;
    } catch (const std::exception &) {
        frmMsgCom::msgCom(MenuNonInEsecuzione, u"&Ok"_s);
        return false;
    }
}

}  // namespace

std::function<std::optional<QString>()> &apriDatabase()
{
    static std::function<std::optional<QString>()> f = apriDatabaseDitta;
    return f;
}

std::vector<std::function<void()>> &dopoParametri()
{
    static std::vector<std::function<void()>> v;
    return v;
}

double FattoreSchermo()
{
    int larghezza = 0, altezza = 0;
    return Comune::FattoreSchermo(larghezza, altezza);
}

void InizializzaPrg(int numPrg, const QString &nomePrg, const QString &rigaComando)
{
    tempo("inizio");
    inizioRiuscito = false;
    StatoProgramma &g = stato();
    // Commands of the menu can arrive while start-up waits for one of its calls.
    shell().avvioInCorso = true;
    struct FineAvvio {
        ~FineAvvio() { shell().avvioInCorso = false; }
    } fineAvvio;
    g.gsDimImmagini = u"p"_s;
    g.gbSuonaMsg = false;
    shell().gsMotivoNoChiudi.clear();
    g.opzM = Funzioni::ParamComando(rigaComando, u"M"_s).trimmed();
    g.opzP = Funzioni::ParamComando(rigaComando, u"P"_s).trimmed();
    const qsizetype blank = g.opzP.indexOf(u' ');
    if (blank < 0) {
        g.opzPResto.clear();
    } else {
        g.opzPResto = g.opzP.mid(blank + 1);
        g.opzP = g.opzP.left(blank);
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

    QString procCorr;
    if (!collegaMenu(procCorr)) {
        Chiusura::AvviaChiusura();
        return;
    }
    tempo("menu");

    try {
        const InfoLancio info = g.menu->InfoLancio();
        g.fileAiuto = Funzioni::ParamComando(info.osParam, u"H"_s).trimmed();
    } catch (const std::exception &) {
        frmMsgCom::msgCom(u"Problemi col collegamento col menù\r\nForse questo programma non è stato lanciato correttamente"_s,
                          u"&Ok"_s);
        Chiusura::AvviaChiusura();
        return;
    }

    try {
        MenuClient &m = *g.menu;
        g.fileIni = m.FileIni();
        Impostazioni::MostraVersione(true, true);
        g.nomeDbAzie = m.LeggiVar(u"NomeDBAzie"_s, QString()).toString();
        g.connectDbAzie = m.LeggiVar(u"ConnectDBAzie"_s, QString()).toString();
        const std::optional<QString> chiave = apriDatabase()();
        if (!chiave || Funzioni::Vuoto(*chiave, Funzioni::TipoDato::Testo)) {
            Chiusura::AvviaChiusura();
            return;
        }
        tempo("database");
        g.keyDb = *chiave;
        if (g.gestDb)
            g.motore = g.gestDb->Motore(g.keyDb);
        Impostazioni::ImpParametri();
        tempo("parametri");
        for (const auto &passo : dopoParametri())
            passo();
        tempo("dopo parametri");

        g.risVidGen = Funzioni::ValDbl(Impostazioni::LeggiIni(u"Risoluzione Video"_s, u"Generale"_s, u"0"_s));
        g.risVidBase = g.risVidGen == -2
                             ? Funzioni::ValDbl(Impostazioni::LeggiIni(u"Risoluzione Video"_s, u"PersBase"_s, u"0"_s))
                             : g.risVidGen;
        g.risVidSta = fattore(u"StaVid"_s);
        g.risVidHelp = fattore(u"Help"_s);
        g.risVidMsg = fattore(u"MsgCom"_s);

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
            g.zedOvoro->Inizializza(Chiusura::FrmPrincipale(), g.menu, g.gestDb, g.keyDb,
                                      ColoreSuite(g.glColSfondo), ColoreSuite(g.glColErrore), g.gsDimImmagini,
                                      g.gsFormatData);
            shell().gfrmOspite = g.zedOvoro->FrmOspite();
        }
        const QString spostaCurs = Impostazioni::LeggiParPers(u"Help"_s, u"HlpSpost"_s, QVariant(QString())).toString();
        if (!Funzioni::Vuoto(spostaCurs, Funzioni::TipoDato::Testo) && shell().gfrmOspite) {
            shell().gfrmOspite->obLockSpostaCurs = true;
            shell().gfrmOspite->oiSpostaCurs = Funzioni::ValInt(spostaCurs);
        }

        tempo("aiuto");
        const QString finestra = Funzioni::ParamComando(rigaComando, u"F"_s).trimmed();
        const double versMenu = Funzioni::ValDbl(m.LeggiVar(u"VersMenu"_s, QString()));
        if (versMenu >= 1.07) {
            QVariant annuncio = QVariantList{numPrg == -1 ? QVariant(nomePrg) : QVariant(numPrg), procCorr};
            procCorr = m.EseguiFunzione(u"AddSeg"_s, u"Tutti"_s, annuncio).toString();
        } else {
            QVariant numero = numPrg;
            m.EseguiFunzione(u"AddSeg"_s, u"Tutti"_s, numero);
        }
        g.beepCome = Impostazioni::LeggiIni(u"Parametri Generali"_s, u"BeepCome"_s);
        g.gbLisSpostaCurs = Impostazioni::LeggiIni(u"Config"_s, u"LisSpostaCurs"_s, u"N"_s).toUpper() == u"S";
        g.gbLisClickNoSel = Impostazioni::LeggiIni(u"Config"_s, u"LisClickNoSel"_s, u"N"_s).toUpper() == u"S";
        g.gsDataMinima = Impostazioni::LeggiParPers(u"Tutti"_s, u"DataMinima"_s, QVariant(u"01/01/1900"_s)).toString();

        tempo("annuncio");
        const InfoLancio info = m.InfoLancio();
        Finestre::ApriFormFatt(finestra, -1, g.opzPResto, info.osChiLancia, info.osKeySecLancia, info.osParamLancia);
        // The splash has done its work once the first window is there.
        ChiudiFrmConn();
        tempo("finestra");
        seguiPrimaFinestra();
        inizioRiuscito = !Chiusura::terminato();
    } catch (const std::exception &e) {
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
}

bool Main(const QString &rigaComando)
{
    InizializzaPrg(40, QString(), rigaComando);
    if (!inizioRiuscito)
        return false;  // the close is armed; the common database's path is of no use any more
    StatoProgramma &g = stato();
    try {
        g.nomeDbMenu = Impostazioni::LeggiIni(u"Menu"_s, u"NomeDB"_s);
        if (g.nomeDbMenu.isEmpty())
            Messaggi::sistema(u"File di inizializzazioni: \n"_s + g.fileIni + u"\n non trovato "_s +
                                  u" o con informazioni non corrette.\nCorreggere e rieseguire il programma."_s,
                              QMessageBox::Critical);
        if (relativo(g.nomeDbMenu)) {
            g.driveDbMenu = Impostazioni::LeggiIni(u"Menu"_s, u"DriveDB"_s);
            g.nomeDbMenu = g.driveDbMenu + g.nomeDbMenu;
        } else {
            g.driveDbMenu.clear();
        }
        if (g.zedOvoro)
            g.zedOvoro->ImpParametro(u"PathDbMenu"_s, g.nomeDbMenu);
    } catch (...) {
    }
    tempo("fine");
    return true;
}

}  // namespace Avvio
