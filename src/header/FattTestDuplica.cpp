#include "header/FattTest.h"

#include "calc/BolloFe.h"
#include "calc/CalcPiedeFat.h"
#include "calc/CalcoliIva.h"
#include "calc/CalcoliValute.h"
#include "calc/ServiziPiede.h"
#include "common/Blocchi.h"
#include "common/Messaggi.h"
#include "header/FattTestInterno.h"
#include "header/UtilDocFattGest.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/ui/CampiLegati.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;
using namespace FattTestInterno;

// The duplication of an invoice, the defaults of a new one and the header totals.

namespace {

// Boxes that belong to the source invoice alone: printed number and date, state, origin,
// transfer, reference invoice, pick-up and transport times, e-mail date.
const int kVuotiInCopia[] = {110, 60, 70, 126, 105, 570, 580, 590, 1190, 1200, 1220, 1230, 300};
// Movement labels of the source: year set to "0", number emptied.
const std::pair<int, int> kMovimenti[] = {{195, 190}, {1430, 1435}, {1440, 1445}, {198, 197}};
// The total labels and the column each stands for.
const std::pair<int, const char *> kTotali[] = {
    {170, "TotDocum"}, {150, "TotImpon"}, {160, "TotIva"}, {140, "TotMerce"}, {130, "TotSpese"}};


// Whether a detail window is there to take a duplicate's lines for review.
bool dettaglioDisponibile()
{
    return static_cast<bool>(Testata::fabbricaDettaglio());
}

}  // namespace

// ---- duplication ----

int frmFattTest::verificaDuplicazione(QVariant &)
{
    return 0;
}

void frmFattTest::dopoDuplicazione(QVariant &pvRit, const QVariantList &pvArray)
{
    if (pvArray.value(1).toInt() == 1) {
        if (ritVuoto(pvRit))
            preparaCopia();
        return;
    }
    if (!ritVuoto(pvRit)) {
        // The copy was not written: whatever its transaction holds goes.
        annullaTransScrittura();
        return;
    }
    if (DuplRigheDett()) {
        if (dettaglioDisponibile())
            GestDettaglio(true, 1);
        else
            MostraDett();
    }
}

void frmFattTest::preparaCopia()
{
    // The year first: the new number is the next of the working year, whatever the source's.
    const QDate oggi = stato().gtDataLavoro.date();
    txt(20)->setText(QString::number(oggi.year()));
    txt(30)->setText(oggi.toString(u"dd/MM/yyyy"_s));
    RicUltNum(true);
    for (int i : kVuotiInCopia)
        txt(i)->clear();
    for (const auto &[anno, numero] : kMovimenti) {
        lab(anno)->setText(u"0"_s);
        lab(numero)->clear();
    }
    txt(305)->setText(u"N"_s);
    AggNonText();
    MostraDett();
    miDuplInCorso = 1;
    TimDupl.start();
}

void frmFattTest::TimDupl_Timer()
{
    TimDupl.stop();
    // Only the copy of a first phase is written; a page the user has left meanwhile is not.
    if (miDuplInCorso != 1 || ogComPag.StatoPagina() != 3)
        return;
    ButtonComando(u"Duplica"_s);
    // The copy has no origin documents of its own to keep showing those of its source.
    if (TasPagine->currentIndex() == 6) {
        SvuotaProvenienza();
        MostraProvenienza();
    }
}

bool frmFattTest::DuplRigheDett()
{
    using namespace UtilDocFattGest;
    const StatoProgramma &g = stato();
    const Comune::DbDitta d = Comune::dittaCorrente();
    const int anno = Funzioni::ValInt(txt(20)->text());
    const qint32 numero = Funzioni::ValLong(txt(10)->text());
    const QVariant nulla;
    const QVariant vuoto = QString(u""_s);
    const QString tipoDoc = tipoDocFattura();
    const QString descDoc = descDocFattura();
    std::optional<Comune::Messaggi::Messaggio> errore;
    Comune::GestoreBlocchi &blocchi = Comune::blocchi();
    QString chiaveLock;  // the duplicate's lock; osRecLock once the copy is committed
    // With no detail window to review them, the lines go straight into the archive, so the
    // duplicate is a whole invoice the moment its copy commits.
    const bool perDettaglio = dettaglioDisponibile();
    const QString tabDett = perDettaglio ? g.gsTabDettApp : g.gsTabDett;
    const QString tabLiv = perDettaglio ? g.gsTabLivApp : g.gsTabLiv;
    const QString tabDettFe = perDettaglio ? g.gsTabDettFeApp : g.gsTabDettFe;
    try {
        if (!m_transScrittura)
            throw ErroreDb(NumErr::ErroreMotore, u"Duplicazione senza transazione"_s);
        // The duplicate is worked on under its own lock: "U" while its rows are copied, "P" once
        // they are ready for the detail window. Both are part of the transaction, so a failure
        // leaves no lock behind.
        Comune::ErroreBlocco erroreBlocco;
        int modo = -1;
        QString utente, gestione, varie;
        if (blocchi.BloccaDoc(u"U"_s, tipoDoc, anno, numero, modo, false, chiaveLock, descDoc, utente, gestione, varie,
                              false, QString(), 0, 0, 0, nullptr, &erroreBlocco) != Comune::EsitoBlocco::Preso)
            throw ErroreDb(erroreBlocco.numero ? erroreBlocco.numero : NumErr::RecordBloccato,
                           erroreBlocco.testo.isEmpty() ? descDoc + u" è in uso"_s : erroreBlocco.testo);

        // No working row may stand under the new key but the copies.
        if (perDettaglio)
            CancRigheApp(d, anno, numero, TabelleApp{g.gsTabDettApp, g.gsTabLivApp, g.gsTabMatrApp, g.gsTabRintrApp,
                                                     g.gsTabDettFeApp},
                         std::nullopt, false);
        const Coppia nuovoAnno{u"Anno"_s, anno};
        const Coppia nuovoNumero{u"NumRif"_s, numero};
        // Lines become direct lines of the new invoice: no state, no origin document.
        CopiaRigheDoc(d, miAnnoDupl, mlNumRifDupl, g.gsTabDett, tabDett, ChiaveNum::NumRif,
                      {nuovoAnno, nuovoNumero, {u"StatoRiga"_s, vuoto}, {u"TipoProv"_s, vuoto},
                       {u"FattDocumentoProv"_s, vuoto}, {u"AnnoRifProv"_s, nulla}, {u"NumRifProv"_s, nulla},
                       {u"RigaRifProv"_s, nulla}, {u"QtaProv"_s, nulla}});
        // The e-invoice header, without what its sending left on the source.
        if (!Funzioni::Vuoto(g.gsTabTestaFe))
            CopiaRigheDoc(d, miAnnoDupl, mlNumRifDupl, g.gsTabTestaFe, g.gsTabTestaFe, ChiaveNum::NumRif,
                          {nuovoAnno, nuovoNumero, {u"FEHubInvio"_s, vuoto}, {u"FEHubTermInvio"_s, vuoto},
                           {u"FEFileXML"_s, vuoto}, {u"FEHubStatoIniz"_s, vuoto}, {u"FEIdHub"_s, vuoto}});
        if (!Funzioni::Vuoto(g.gsTabDettFe))
            CopiaRigheDoc(d, miAnnoDupl, mlNumRifDupl, g.gsTabDettFe, tabDettFe, ChiaveNum::NumRif,
                          {nuovoAnno, nuovoNumero});
        CopiaRigheDoc(d, miAnnoDupl, mlNumRifDupl, g.gsTabLiv, tabLiv, ChiaveNum::NumRif,
                      {nuovoAnno, nuovoNumero, {u"FlagStato"_s, vuoto}, {u"QtaProv"_s, nulla}, {u"RigLivOrig"_s, 0}});
        // Expenses are edited in place: straight into the archive.
        DuplRigheDoc(d, miAnnoDupl, mlNumRifDupl, anno, numero, g.gsTabSpese, g.gsTabSpese);
        modo = 0;
        if (perDettaglio
            && blocchi.BloccaDoc(u"P"_s, tipoDoc, anno, numero, modo, false, chiaveLock, descDoc, utente, gestione,
                                 varie, false, QString(), 0, 0, 0, nullptr, &erroreBlocco) != Comune::EsitoBlocco::Preso)
            throw ErroreDb(erroreBlocco.numero ? erroreBlocco.numero : NumErr::RecordBloccato, erroreBlocco.testo);
        confermaTransScrittura();
        if (!perDettaglio) {
            // Nothing waits on the duplicate: its lock goes with the copy.
            blocchi.SbloccaDoc(&chiaveLock, true);
            return true;
        }
        // The window works on one duplicate at a time: the one it held before is let go.
        if (!osRecLock.isEmpty())
            blocchi.SbloccaDoc(&osRecLock, true);
        osRecLock = chiaveLock;
        return true;
    } catch (const std::exception &e) {
        errore = UtilDocFattGest::messaggioCopia(e);
    }
    // All or nothing: the header written by this duplication goes with its rows, and the page
    // goes back to the source invoice before the user reads why.
    annullaTransScrittura();
    // Its lock row went with the rollback; the handle goes too.
    if (!chiaveLock.isEmpty())
        blocchi.SbloccaDoc(&chiaveLock, true);
    if (!ogComPag.MostraChiave({miAnnoDupl, static_cast<qint32>(mlNumRifDupl)}) && ogComPag.StatoPagina() != 0)
        ogComPag.ComandoBarra(u"Ricerca"_s);
    frmMsgCom::msgCom(errore->testo, u"&Ok"_s);
    return false;
}

// ---- totals ----

bool frmFattTest::AggPiede(bool pbSoloImpRitAcc)
{
    // Whoever asks (the return from a sub-window, a command, a check before a save), the
    // figures of a printed or posted invoice are those it was issued with, stored in its row:
    // they are shown as they are, nothing is computed, nothing is to be saved.
    if (!fatturaModificabile()) {
        AggTotali(pbSoloImpRitAcc);
        return false;
    }
    const StatoProgramma &g = stato();
    scCalcPiedeFat calcolo(Comune::dittaCorrente());
    calcolo.osTabTesta = oppure(g.gsTabTesta, u"FatTest"_s);
    calcolo.osTabDett = g.gsTabDett;
    calcolo.osTabLiv = g.gsTabLiv;
    calcolo.osTabSpese = g.gsTabSpese;
    calcolo.obErrNoDett = false;
    try {
        calcolo.CalcPiedeFat(static_cast<int16_t>(Funzioni::ValInt(txt(20)->text())),
                             static_cast<int32_t>(Funzioni::ValDbl(txt(10)->text())), false,
                             pbSoloImpRitAcc ? Funzioni::ValDbl(txt(275)->text()) : -1);
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return false;
    }
    if (calcolo.oiNumErrori > 0) {
        // The page keeps its totals; nothing is to be saved.
        frmMsgCom::msgCom(calcolo.osErrori + u"Totali non aggiornati"_s, u"&Ok"_s);
        return false;
    }

    // What the page held, to tell whether the header must be saved again.
    QStringList testiPrima;
    for (const auto &[i, colonna] : kTotali)
        testiPrima << lab(i)->text();
    testiPrima << txt(278)->text();

    if (!pbSoloImpRitAcc) {
        const Valuta valori[] = {calcolo.odTotFattura, calcolo.odTotImponibile, calcolo.odTotIva, calcolo.odTotMerce,
                                 calcolo.odTotSpese};
        for (size_t k = 0; k < std::size(kTotali); ++k)
            lab(kTotali[k].first)->setText(valori[k].aTesto());
    }
    txt(278)->setText(calcolo.odTotImpRitAcc.aTesto());
    AggTotali(pbSoloImpRitAcc);
    mdTotBolli = calcolo.odTotBolli.aDouble();

    // After every run, whatever the stamp flag: an invoice whose stamp duty was switched off no
    // longer declares one in its electronic-invoice data.
    try {
        BolloFe::AggBolloFe(Comune::dittaCorrente(), Funzioni::ValInt(txt(20)->text()),
                            Funzioni::ValLong(txt(10)->text()), txt(430)->text(), mdTotBolli, improntaMostrata());
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }

    QStringList testiDopo;
    for (const auto &[i, colonna] : kTotali)
        testiDopo << lab(i)->text();
    testiDopo << txt(278)->text();
    return testiDopo != testiPrima;
}

void frmFattTest::AggTotali(bool pbSoloImpRitAcc)
{
    // Each total in the form the engine shows and reads back its column.
    auto formatta = [this](QWidget *controllo, const QString &colonna) {
        const QString testo = Legame::testo(controllo);
        const QVariant valore = Funzioni::Vuoto(testo) ? QVariant(0.0) : QVariant(Funzioni::ValDbl(testo));
        Legame::impostaTesto(controllo, Legame::testoDaValori(ogComPag.Campo(colonna), {valore}));
    };
    if (!pbSoloImpRitAcc) {
        for (const auto &[i, colonna] : kTotali)
            formatta(lab(i), QString::fromLatin1(colonna));
        MostraTotMon();
    }
    formatta(txt(278), u"ImponRitAcc"_s);
    MostraRitAcc();
}

void frmFattTest::ImpDecimaliTotali(int decimali)
{
    const QString maschera = Funzioni::CreaMaschera(0, decimali, QString(), true, u"#,###"_s, u"0"_s);
    const QStringList variati = ogComPag.CampiVariati();
    for (const auto &[i, colonna] : kTotali) {
        DescrittoreCampo &d = ogComPag.Campo(QString::fromLatin1(colonna));
        d.maschera = maschera;
        // What is shown already takes the new form, a blank total as the zero the footer's run
        // would show. A new form of the same figure is no change to save.
        const QString testo = Legame::testo(lab(i));
        Legame::impostaTesto(lab(i), Legame::testoDaValori(d, {Funzioni::Vuoto(testo) ? 0.0 : Funzioni::ValDbl(testo)}));
        if (!variati.contains(d.colonna))
            ogComPag.AllineaBase(lab(i), ComPag::Allineamento::Forma);
    }
}

void frmFattTest::MostraTotMon()
{
    // The document total in the company currency, shown only for a document in another one, at
    // the header's exchange rate and with that currency's operator.
    const bool altra = !uguale(txt(400)->text(), stato().calcoli.gsMoneta);
    if (altra) {
        QSqlQuery q = stato().gestDb->EseguiParametri(stato().gsKeyDb, u"SELECT Operatore FROM Monete WHERE Moneta = ?"_s,
                                                      {txt(400)->text().trimmed()});
        Calcoli::ArgConvValuta arg;
        arg.importo = Funzioni::ValDbl(lab(170)->text());
        arg.cambio = Funzioni::ValDbl(txt(410)->text());
        arg.operatore = q.next() ? q.value(0).toString() : QString();
        q.finish();
        arg.moneta = txt(400)->text().trimmed();
        const Calcoli::EsitoConvValuta totale = Calcoli::ConvValuta(arg, nullptr);
        lab(180)->setText(Funzioni::CreaMaschera(totale.risultato, stato().giNumDecMon, QString(), false, u"#,##^"_s, u"0"_s));
    }
    lab(180)->setVisible(altra);
    label1(180)->setVisible(altra);
}

void frmFattTest::MostraRitAcc()
{
    const double aliquota = Funzioni::ValDbl(txt(275)->text());
    if (ConfrValArrot(aliquota, 0.0) == 0) {
        lab(278)->clear();
        return;
    }
    Valuta base = Valuta::daDouble(Funzioni::ValDbl(txt(278)->text()));
    const int decimali = stato().giNumDecMon;
    const double importo = Funzioni::Arrotonda(Calcoli::CalcImpRitAcc(base, aliquota, decimali), u"A"_s, 1, -decimali);
    if (ConfrValArrot(importo, 0.0) == 0)
        lab(278)->clear();
    else
        lab(278)->setText(Funzioni::CreaMaschera(importo, decimali, QString(), false, u"#,##0"_s, u"0"_s));
}
