#include "shell/Avvio.h"

#include "shell/Chiusura.h"
#include "shell/ComandiMenu.h"
#include "shell/Finestre.h"
#include "shell/FinestreStato.h"
#include "shell/Globali.h"
#include "shell/Impostazioni.h"
#include "shell/MsgCom.h"
#include "common/Ambiente.h"
#include "common/AperturaDb.h"
#include "common/Messaggi.h"
#include "common/Schermo.h"
#include "suite/core/Funzioni.h"
#include "suite/ui/AiutoHtml.h"
#include "suite/ui/Domande.h"

#include <QApplication>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace Avvio {

namespace {

const QString MenuNonInEsecuzione =
    u"Il menu principale non è in esecuzione\r\nQuesto programma non può essere eseguito autonomamente"_s;

bool inizioRiuscito = false;

// A path that does not name its drive or root (a relative folder).
bool relativo(const QString &percorso)
{
    return percorso.mid(1, 1) != u":" && !percorso.startsWith(u"\\\\"_s) && !percorso.startsWith(u'/');
}

// The common opening of the company database: the INI file the menu named (or the one it
// finds), the base INI file, the connection with its login, the connection splash left up for
// the rest of the start.
int apriDatabaseDitta()
{
    Globali &g = G();
    if (!g.gestDb) {
        g.gestDb = std::make_unique<GestDb>();
        g.ggGestDb = g.gestDb.get();
    }
    Comune::OpzioniApertura opz;
    opz.fileSetup = u"C:\\TrovikInst.ini"_s;
    return Comune::ApriDatabase(u"trovik.ini"_s, *g.ggGestDb, g.gsKeyDb, opz);
}

// A screen factor of "Risoluzione Video": -2 takes the general (or base) factor, and -2 or 0
// left over the computed one.
double fattore(const QString &chiave)
{
    const Globali &g = G();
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
    Globali &g = G();
    try {
        g.menuLink = std::make_shared<scMenuComandiClie>(ComandiMenu::EseguiComandoMenu);
        g.ggMenuClient = g.menuLink->ogMenuClient();
        g.ggMenuClient->Registra(g.gsOpzM, g.gsOpzP, g.gsOpzPResto);
        procCorr = g.ggMenuClient->EseguiFunzione(u"PrepProcCorr"_s, u"Tutti"_s).toString();
        return true;
    } catch (const std::exception &) {
        frmMsgCom::msgCom(MenuNonInEsecuzione, u"&Ok"_s);
        return false;
    }
}

}  // namespace

std::function<int()> &apriDatabase()
{
    static std::function<int()> f = apriDatabaseDitta;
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
    inizioRiuscito = false;
    Globali &g = G();
    // Commands of the menu can arrive while start-up waits for one of its calls.
    g.avvioInCorso = true;
    struct FineAvvio {
        ~FineAvvio() { G().avvioInCorso = false; }
    } fineAvvio;
    g.gsDimImmagini = u"p"_s;
    g.gbSuonaMsg = false;
    g.gsMotivoNoChiudi.clear();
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
    Comune::Ambiente &amb = Comune::ambiente();
    amb.rigaComando = rigaComando;
    amb.opzP = g.gsOpzP;
    amb.preparaChiusura = [](bool rilascia) { Chiusura::PreparaChiusura(rilascia); };
    amb.msgVisibile = [] { return Messaggi::boxAperto(); };

    QString procCorr;
    if (!collegaMenu(procCorr)) {
        Chiusura::AvviaChiusura();
        return;
    }
    amb.menu = g.ggMenuClient;

    try {
        const InfoLancio info = g.ggMenuClient->InfoLancio();
        g.gsFileHelp = Funzioni::ParamComando(info.osParam, u"H"_s).trimmed();
        amb.fileAiuto = g.gsFileHelp;
        AiutoHtml::fileAiuto() = g.gsFileHelp;
    } catch (const std::exception &) {
        frmMsgCom::msgCom(u"Problemi col collegamento col menù\r\nForse questo programma non è stato lanciato correttamente"_s,
                          u"&Ok"_s);
        Chiusura::AvviaChiusura();
        return;
    }

    try {
        MenuClient &m = *g.ggMenuClient;
        g.gsFileIni = m.FileIni();
        Impostazioni::MostraVersione(true, true);
        g.gsNomeDbAzie = m.LeggiVar(u"NomeDBAzie"_s, QString()).toString();
        g.gsConnectDbAzie = m.LeggiVar(u"ConnectDBAzie"_s, QString()).toString();
        amb.fileIni = g.gsFileIni;
        amb.nomeDbAzie = g.gsNomeDbAzie;
        amb.connectDbAzie = g.gsConnectDbAzie;
        if (apriDatabase()() != 0) {
            Chiusura::AvviaChiusura();
            return;
        }
        if (Funzioni::Vuoto(g.gsKeyDb, Funzioni::TipoDato::Testo) ||
            g.gsKeyDb.left(4).compare(u"Err:"_s, Qt::CaseInsensitive) == 0) {
            Chiusura::AvviaChiusura();
            return;
        }
        if (g.ggGestDb)
            Funzioni::contesto().motore = g.ggGestDb->Motore(g.gsKeyDb);
        // What the database opening may have chosen, and what the common services read.
        if (!amb.fileIni.isEmpty())
            g.gsFileIni = amb.fileIni;
        g.gsFileIniBase = amb.fileIniBase;
        amb.gestDb = g.ggGestDb;
        amb.keyDb = g.gsKeyDb;
        Impostazioni::ImpParametri();
        amb.decodHelpAbil = g.gsDecodHelpAbil;
        amb.decodHelpPersKey = g.gbDecodHelpPersKey;
        for (const auto &passo : dopoParametri())
            passo();

        g.gdRisVidGen = Funzioni::ValDbl(Impostazioni::LeggiIni(u"Risoluzione Video"_s, u"Generale"_s, u"0"_s));
        g.gdRisVidBase = g.gdRisVidGen == -2
                             ? Funzioni::ValDbl(Impostazioni::LeggiIni(u"Risoluzione Video"_s, u"PersBase"_s, u"0"_s))
                             : g.gdRisVidGen;
        g.gdRisVidSta = fattore(u"StaVid"_s);
        g.gdRisVidHelp = fattore(u"Help"_s);
        g.gdRisVidMsg = fattore(u"MsgCom"_s);
        amb.risVidGen = g.gdRisVidGen;
        amb.risVidBase = g.gdRisVidBase;
        amb.risVidSta = g.gdRisVidSta;
        amb.risVidMsg = g.gdRisVidMsg;

        g.gsDirImgEmail = Impostazioni::LeggiIni(u"Base"_s, u"DirImgEmail"_s);
        if (g.gsDirImgEmail.isEmpty())
            g.gsDirImgEmail = Impostazioni::LeggiIni(u"Base"_s, u"DirImmagini"_s);
        if (relativo(g.gsDirImgEmail))
            g.gsDirImgEmail = Funzioni::CompPercorso(QString(), Impostazioni::LeggiIni(u"Base"_s, u"DriveDB"_s), g.gsDirImgEmail);

        g.zuvUtil = std::make_shared<scZuvUtilPrg>();
        g.ggZedOvoro = g.zuvUtil->ogZedOvoro();
        amb.zedOvoro = g.ggZedOvoro;
        if (g.ggZedOvoro) {
            try {
                if (OspiteZedOvoro *ospite = g.ggZedOvoro->FrmOspite())
                    ospite->odRisVid = g.gdRisVidHelp;
            } catch (...) {
            }
            g.ggZedOvoro->Inizializza(Chiusura::FrmPrincipale(), g.ggMenuClient, g.ggGestDb, g.gsKeyDb,
                                      ColoreSuite(g.glColSfondo), ColoreSuite(g.glColErrore), g.gsDimImmagini,
                                      g.gsFormatData);
            g.gfrmOspite = g.ggZedOvoro->FrmOspite();
        }
        const QString spostaCurs = Impostazioni::LeggiParPers(u"Help"_s, u"HlpSpost"_s, QVariant(QString())).toString();
        if (!Funzioni::Vuoto(spostaCurs, Funzioni::TipoDato::Testo) && g.gfrmOspite) {
            g.gfrmOspite->obLockSpostaCurs = true;
            g.gfrmOspite->oiSpostaCurs = Funzioni::ValInt(spostaCurs);
        }

        const QString finestra = Funzioni::ParamComando(rigaComando, u"F"_s).trimmed();
        const double versMenu = Funzioni::ValDbl(m.LeggiVar(u"VersMenu"_s, QString()));
        if (versMenu >= 1.07) {
            QVariant annuncio = QVariantList{numPrg == -1 ? QVariant(nomePrg) : QVariant(numPrg), procCorr};
            procCorr = m.EseguiFunzione(u"AddSeg"_s, u"Tutti"_s, annuncio).toString();
        } else {
            QVariant numero = numPrg;
            m.EseguiFunzione(u"AddSeg"_s, u"Tutti"_s, numero);
        }
        g.gsBeepCome = Impostazioni::LeggiIni(u"Parametri Generali"_s, u"BeepCome"_s);
        amb.beepCome = g.gsBeepCome;
        g.gbLisSpostaCurs = Impostazioni::LeggiIni(u"Config"_s, u"LisSpostaCurs"_s, u"N"_s).toUpper() == u"S";
        g.gbLisClickNoSel = Impostazioni::LeggiIni(u"Config"_s, u"LisClickNoSel"_s, u"N"_s).toUpper() == u"S";
        g.gsDataMinima = Impostazioni::LeggiParPers(u"Tutti"_s, u"DataMinima"_s, QVariant(u"01/01/1900"_s)).toString();

        const InfoLancio info = m.InfoLancio();
        Finestre::ApriFormFatt(finestra, -1, g.gsOpzPResto, info.osChiLancia, info.osKeySecLancia, info.osParamLancia);
        // The splash has done its work once the first window is there.
        ChiudiFrmConn();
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
    Globali &g = G();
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
        Comune::ambiente().nomeDbMenu = g.gsNomeDbMenu;
        Comune::ambiente().driveDbMenu = g.gsDriveDbMenu;
        if (g.ggZedOvoro)
            g.ggZedOvoro->ImpParametro(u"PathDbMenu"_s, 12, g.gsNomeDbMenu);
    } catch (...) {
    }
    return true;
}

}  // namespace Avvio
