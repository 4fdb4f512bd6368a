#include "header/FattTest.h"

#include "calc/ServiziPiede.h"
#include "calc/TotaliFattura.h"
#include "common/Ambiente.h"
#include "common/Messaggi.h"
#include "header/FattTestInterno.h"
#include "header/PropagaTestata.h"
#include "shell/Avanzamento.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/Valuta.h"

#include <QSqlQuery>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace FattTestInterno;

// The questions before a header is written and what follows a save: header changes carried into
// the lines, expenses and due dates, all in the save's one transaction.

namespace {

const QString kAggiornoRighe = u"Aggiorno righe di dettaglio corrispondenti"_s;
const QString kACapo = u"\r\n"_s;

int chiedi(const QString &testo, const QString &primo, const QString &secondo)
{
    return frmMsgCom::msgCom(testo, primo, secondo, std::nullopt, std::nullopt, 80, false, 600, std::nullopt, 1);
}

// Shows the error box of a failed step, "Errore(n): text", and gives that text back.
QString mostraErrore(const std::exception &e)
{
    const ErroreCorrente errore = erroreDa(e);
    frmMsgCom::MsgErrfrm(errore);
    return TestoErrore(errore, std::nullopt, std::nullopt, QString(), QString());
}

Testata::FatturaSalvata fatturaDi(frmFattTest &w)
{
    return {Comune::dittaCorrente(), Funzioni::ValInt(w.txt(20)->text()), Funzioni::ValLong(w.txt(10)->text())};
}

Testata::ValutaDocumento valutaDi(frmFattTest &w) { return {w.txt(400)->text(), w.txt(410)->text()}; }

// What the expense steps read of the invoice, as the header holds it at this moment.
Testata::FatturaSpeseTestata speseDi(frmFattTest &w)
{
    Testata::FatturaSpeseTestata f;
    f.anno = Funzioni::ValInt(w.txt(20)->text());
    f.numRif = Funzioni::ValLong(w.txt(10)->text());
    f.base = {w.msBaseSegnoDoc, w.msBaseCliente, w.msBasePagamento, w.msBaseMoneta, w.msBaseSpeseBan, w.msBaseBolli,
              w.msBaseSpesaClie};
    f.ora = {w.msSegnoDoc,         w.txt(80)->text(),  w.txt(220)->text(), w.txt(400)->text(),
             w.txt(460)->text(), w.txt(430)->text(), w.msCliSpesa};
    f.iva = w.txt(270)->text();
    f.cassaPrev = w.mbCassaPrev;
    f.spesaClieAutom = w.impostazioni().mbSpesaClieAutom;
    return f;
}

// Clears what the questions found, but the due-date answer.
void azzeraFlag(frmFattTest &w)
{
    w.mbAggIva = w.mbAggScontoCli = w.mbAggScontoPag = w.mbAggContratto = w.mbAggDocOrig = false;
    w.miAggProvv1 = w.miAggProvv2 = 0;
    w.mbAggSpesePag = w.mbAggSpesePerc = w.mbCambioCliente = w.mbCambioBolli = false;
    w.mbCambioAbbuono = w.mbCambioAcconto = w.mbCambioPeso = false;
}

// A commission kind that takes the percentage from the header (neither none nor by article).
bool provvDaTestata(const QString &tipo) { return !uguale(tipo, u"N"_s) && !uguale(tipo, u"A"_s); }

}  // namespace

int frmFattTest::domandePrimaDiScrivere(QVariant &pvRit)
{
    azzeraFlag(*this);
    miAggScad = 0;
    mbScadenzeDopoSalva = false;
    // A header being inserted or copied has no stored lines that could follow it.
    if (ogComPag.StatoPagina() != 1)
        return 0;
    const auto cambiato = [this](int indice, const QString &base) { return !uguale(txt(indice)->text(), base); };

    if (cambiato(270, msBaseIva) && !Funzioni::Vuoto(txt(270)->text()))
        mbAggIva = chiedi(u"Modificato codice Iva"_s + kACapo + kAggiornoRighe, u"&Si"_s, u"&No"_s) == 1;

    const int casellaScontoPag = m_imp.mbScontoColli ? 234 : 230;
    bool pagCambiato = false;
    QString nomePag;
    if (cambiato(235, msBaseScoPagSuDett)) {
        pagCambiato = true;
        nomePag = u" o Flag Sconto pagamento"_s;
    } else if (che(235)->isChecked()) {
        pagCambiato = cambiato(casellaScontoPag, msBaseScontoPag);
        nomePag = u" o Sconto pagamento"_s;
    }
    const bool cliCambiato = cambiato(240, msBaseScontoCli);
    if ((cliCambiato || pagCambiato)
        && chiedi(u"Modificato Sconto Cliente"_s + nomePag + kACapo + kAggiornoRighe, u"&Si"_s, u"&No"_s) == 1) {
        mbAggScontoCli = cliCambiato;
        mbAggScontoPag = pagCambiato;
    }

    if (cambiato(1400, msBaseContratto))
        mbAggContratto = chiedi(u"Modificato Contratto"_s + kACapo + kAggiornoRighe, u"&Si"_s, u"&No"_s) == 1;

    if (cambiato(570, msBasePreDocOrig) || cambiato(580, msBaseNumDocOrig) || cambiato(590, msBaseDataDocOrig))
        mbAggDocOrig = chiedi(u"Modificata fattura di riferimento"_s + kACapo + kAggiornoRighe, u"&Si"_s, u"&No"_s) == 1;

    const QString domandaProvv =
        u"Modificato Provvigione"_s + kACapo + u"Aggiorno tutte le righe di dettaglio, o solo quelle con provvigione uguale"_s;
    if (provvDaTestata(txt(470)->text())
        && Funzioni::ValDbl(txt(490)->text()) != Funzioni::ValDbl(msBasePercProvv1))
        miAggProvv1 = chiedi(domandaProvv, u"&Tutte"_s, u"&Uguali"_s);
    if (provvDaTestata(txt(515)->text())
        && Funzioni::ValDbl(txt(510)->text()) != Funzioni::ValDbl(msBasePercProvv2))
        miAggProvv2 = miAggProvv1 >= 1 ? miAggProvv1 : chiedi(domandaProvv, u"&Tutte"_s, u"&Uguali"_s);

    const bool pagamentoCambiato = cambiato(220, msBasePagamento);
    if (pagamentoCambiato && EsisteScad()) {
        if (Funzioni::Vuoto(txt(220)->text())) {
            frmMsgCom::msgCom(u"Tolta Condizione di pagamento"_s + kACapo + u"Vengono cancellare le scadenze create in precedenza"_s,
                              u"&Ok"_s, std::nullopt, std::nullopt, std::nullopt, 80, false, 600, std::nullopt, 1);
            miAggScad = 1;
        } else {
            miAggScad = 2;
        }
    }

    const bool clienteCambiato = cambiato(80, msBaseCliente);
    const bool segnoCambiato = !uguale(msSegnoDoc, msBaseSegnoDoc);
    const bool monetaCambiata = cambiato(400, msBaseMoneta);
    mbAggSpesePag = clienteCambiato || pagamentoCambiato || cambiato(460, msBaseSpeseBan) || monetaCambiata || segnoCambiato;
    mbCambioBolli = cambiato(430, msBaseBolli);
    mbAggSpesePerc = monetaCambiata || pagamentoCambiato || mbCambioBolli || clienteCambiato || segnoCambiato;
    mbCambioCliente = clienteCambiato;
    mbCambioAbbuono = ConfrValArrot(Funzioni::ValDbl(txt(425)->text()), mdBaseAbbuono, -8) != 0;
    mbCambioAcconto = ConfrValArrot(Funzioni::ValDbl(txt(420)->text()), mdBaseAcconto, -8) != 0;
    mbCambioPeso = ConfrValArrot(Funzioni::ValDbl(txt(1210)->text()), mdBasePeso, -8) != 0;

    // Every question is behind: the header write and what follows it are one transaction, which
    // the after-save step closes.
    try {
        iniziaTransScrittura();
    } catch (const std::exception &e) {
        mostraErrore(e);
        pvRit = u"1"_s;
        return 1;
    }
    // A lock this header holds on the invoice is checked inside the save's transaction: its row
    // deleted by another hand (another desk may edit the invoice now), nothing is written.
    try {
        verificaBloccoTenuto();
    } catch (const std::exception &e) {
        annullaTransScrittura();
        Comune::Messaggi::MsgErrfrm(e);
        pvRit = u"1"_s;
        return 1;
    }
    if (!restituisciNumeroSospeso()) {
        annullaTransScrittura();
        pvRit = u"1"_s;
        return 1;
    }
    return 0;
}

bool frmFattTest::EsisteScad()
{
    try {
        return Testata::EsisteScad(fatturaDi(*this));
    } catch (const std::exception &e) {
        mostraErrore(e);
        return false;
    }
}

Testata::SpeseTestata *frmFattTest::spese()
{
    if (!m_speseCercate) {
        m_spese = Testata::fabbricaSpese()();
        m_speseCercate = true;
    }
    return m_spese.get();
}

// ---- the steps ----

void frmFattTest::VerAggCambioIva(bool &pbModifDett, bool &pbAggPiede)
{
    if (!mbAggIva)
        return;
    Testata::AggIvaRighe(fatturaDi(*this), txt(270)->text(), msBaseIva);
    pbModifDett = pbAggPiede = true;
}

void frmFattTest::VerAggCambioScoCli(bool &pbModifDett, bool &pbAggPiede)
{
    if (!mbAggScontoCli && !mbAggScontoPag)
        return;
    Testata::CambioSconti c;
    c.scontoCli = mbAggScontoCli;
    c.scontoPag = mbAggScontoPag;
    c.vecchioCli = msBaseScontoCli;
    c.nuovoCli = txt(240)->text();
    c.pagSuDett = che(235)->isChecked();
    c.percPag = txt(m_imp.mbScontoColli ? 234 : 230)->text();
    Testata::AggScontiRighe(fatturaDi(*this), c, valutaDi(*this));
    pbModifDett = pbAggPiede = true;
}

void frmFattTest::VerAggCambioContratto()
{
    if (!mbAggContratto)
        return;
    Testata::AggContrattoRighe(fatturaDi(*this), txt(1400)->text(), msBaseContratto);
    VerContrDoppio();
}

void frmFattTest::VerAggCambioDataOrig()
{
    if (mbAggDocOrig)
        Testata::AggDocOrigRighe(fatturaDi(*this), {txt(570)->text(), txt(580)->text(), txt(590)->text()},
                                 {msBasePreDocOrig, msBaseNumDocOrig, msBaseDataDocOrig});
}

void frmFattTest::VerAggCambioProvv(bool &pbModifDett)
{
    if (miAggProvv1 > 0) {
        Testata::AggProvvRighe(fatturaDi(*this), 1, msBasePercProvv1, txt(490)->text(), miAggProvv1 != 1);
        pbModifDett = true;
    }
    if (miAggProvv2 > 0) {
        Testata::AggProvvRighe(fatturaDi(*this), 2, msBasePercProvv2, txt(510)->text(), miAggProvv2 != 1);
        pbModifDett = true;
    }
}

void frmFattTest::VerAggCambioSpesePag(bool &pbModifDett, bool &pbAggPiede)
{
    if (mbAggSpesePag && spese() && spese()->VerAggCambioSpesePag(speseDi(*this)))
        pbModifDett = pbAggPiede = true;
}

void frmFattTest::VerAggCambioSpesePerc(bool &pbModifDett, bool &pbAggPiede)
{
    if (mbAggSpesePerc && spese() && spese()->VerAggCambioSpesePerc(speseDi(*this)))
        pbModifDett = pbAggPiede = true;
}

void frmFattTest::AggSpesaClie(bool &pbModifDett, bool &pbAggPiede)
{
    // The base expense code is renewed with the other base values once the save is committed,
    // so a save rolled back later replaces the customer expense again on the next try.
    if (spese() && spese()->AggSpesaClie(speseDi(*this)))
        pbModifDett = pbAggPiede = true;
}

void frmFattTest::AggModCambio(bool &pbModifDett)
{
    if (Funzioni::ValDbl(msBaseCambio) == Funzioni::ValDbl(txt(410)->text()))
        return;
    // The rows are rewritten with the progress display open on its own window.
    Avanzamento &a = Avanzamento::globale();
    const Testata::ProgressoRighe progresso{[&a](qint64 totale, const QString &messaggio) {
                                                a.ImpostaForm(nullptr);
                                                a.Apri(totale, messaggio, messaggio);
                                            },
                                            [&a](qint64 fatti) { a.Avanza(fatti); }, [&a] { a.Chiudi(); }};
    Testata::AggCambioRighe(fatturaDi(*this), valutaDi(*this), progresso);
    pbModifDett = true;
}

void frmFattTest::AggScadenze()
{
    if (miAggScad == 1 && Funzioni::Vuoto(txt(220)->text()))
        Testata::CancScadenze(fatturaDi(*this));
}

void frmFattTest::AggSpeseStandard(bool &pbAggPiede)
{
    if (spese() && spese()->AggSpeseStandard(speseDi(*this)))
        pbAggPiede = true;
}

void frmFattTest::RegistraTotali(bool pbAggPiede, TotaliDelSalvataggio &totali)
{
    if (!pbAggPiede)
        return;
    const Comune::DbDitta ditta = Comune::dittaCorrente();
    const TotaliFattura::Tabelle tabelle = TotaliFattura::tabelleDelProgramma();
    const int anno = Funzioni::ValInt(txt(20)->text());
    const qint32 numero = Funzioni::ValLong(txt(10)->text());
    const auto totale = [&] {
        QSqlQuery q = ditta.db.EseguiParametri(
            ditta.chiave, u"SELECT TotDocum FROM "_s + tabelle.testa + u" WHERE Anno = ? AND NumRif = ?"_s, {anno, numero});
        const QString t = q.next() ? Valuta::daVariant(q.value(0)).aTesto() : QString();
        q.finish();
        return t;
    };
    const QString prima = totale();
    // A footer that cannot be computed leaves the totals as they were; the header and its
    // other steps are stored all the same, as the clerk saved them, and the clerk is told.
    totali.errori = TotaliFattura::Registra(ditta, anno, numero, tabelle);
    if (totali.errori)
        return;
    totali.totaleCambiato = totale() != prima;
}

// ---- the pipeline ----

std::optional<QString> frmFattTest::eseguiPipeline(bool &pbModifDett, bool &pbAggPiede, TotaliDelSalvataggio &totali)
{
    struct Passo {
        std::function<void()> esegui;
        std::function<void()> azzera;  // the step's own flags, cleared when it fails
    };
    const Passo passi[] = {
        {[&] { VerAggCambioIva(pbModifDett, pbAggPiede); }, [this] { mbAggIva = false; }},
        {[&] { VerAggCambioScoCli(pbModifDett, pbAggPiede); }, [this] { mbAggScontoCli = mbAggScontoPag = false; }},
        {[this] { VerAggCambioContratto(); }, [this] { mbAggContratto = false; }},
        {[this] { VerAggCambioDataOrig(); }, [this] { mbAggDocOrig = false; }},
        {[&] { VerAggCambioProvv(pbModifDett); }, [this] { miAggProvv1 = miAggProvv2 = 0; }},
        {[&] { VerAggCambioSpesePag(pbModifDett, pbAggPiede); }, [this] { mbAggSpesePag = false; }},
        {[&] { VerAggCambioSpesePerc(pbModifDett, pbAggPiede); }, [this] { mbAggSpesePerc = false; }},
        {[&] { AggSpesaClie(pbModifDett, pbAggPiede); }, [this] { mbCambioCliente = false; }},
        {[&] { AggModCambio(pbModifDett); }, [] {}},
        {[this] { AggScadenze(); }, [this] { miAggScad = 0; }},
        // What the steps above changed is in the totals the header is stored with.
        {[&] { RegistraTotali(pbAggPiede, totali); }, [&totali] { totali = {}; }},
    };
    try {
        iniziaTransScrittura();
    } catch (const std::exception &e) {
        return mostraErrore(e);
    }
    for (const Passo &p : passi) {
        try {
            p.esegui();
        } catch (const std::exception &e) {
            p.azzera();
            // Undone first, told after: no message waits on an open transaction.
            annullaTransScrittura();
            return mostraErrore(e);
        }
    }
    try {
        confermaTransScrittura();
    } catch (const std::exception &e) {
        annullaTransScrittura();
        return mostraErrore(e);
    }
    // The due-date answer stays for the due-dates window after the save.
    azzeraFlag(*this);
    return std::nullopt;
}

void frmFattTest::dopoSalvataggio(QVariant &pvRit, const QVariantList &pvArray)
{
    if (!ritVuoto(pvRit))
        mbComandoAttivo = false;
    const bool scritto = ritVuoto(pvRit) && pvArray.value(0).toBool();

    if (ogComPag.StatoPagina() == 1) {
        bool modifDett = false;
        const bool scontoPagCambiato = !uguale(txt(235)->text(), msBaseScoPagSuDett)
                                       || !uguale(txt(m_imp.mbScontoColli ? 234 : 230)->text(), msBaseScontoPag);
        bool aggPiede = scontoPagCambiato || mbCambioBolli || mbCambioAbbuono || mbCambioAcconto || mbCambioPeso;
        TotaliDelSalvataggio totali;
        std::optional<QString> fallita;
        if (!scritto)
            annullaTransScrittura();
        else
            fallita = eseguiPipeline(modifDett, aggPiede, totali);
        const bool completata = scritto && !fallita;
        // The due dates are shown when the payment terms changed, and when the total they share
        // out did: never left disagreeing with it without the clerk seeing them.
        const bool scadenziario = completata && (miAggScad == 2 || totali.totaleCambiato);
        const int chiusura = ogComPag.ChiudiSalvataggio();
        ogComPag.TransAutonoma = true;
        if (chiusura < 0) {
            pvRit = ogComPag.EsitoErrore(chiusura);
            return;
        }
        if (fallita) {
            // The header write went with the rollback: the save failed, the page keeps the edits
            // and the base values, so the next save finds the same changes.
            pvRit = *fallita;
            return;
        }
        if (!completata)
            return;
        // The totals the save stored reach the page with the stored row, which the page shows
        // once this step is over.
        SalDatiBase(false);
        if (totali.errori)
            frmMsgCom::msgCom(*totali.errori + u"Totali non aggiornati"_s, u"&Ok"_s);
        if (modifDett)
            MostraDett();
        mbScadenzeDopoSalva = scadenziario && EsisteScad();
        return;
    }

    // A new header (not a copy, whose expenses come with its lines): its automatic expenses; the
    // footer waits for the lines.
    if (ogComPag.StatoPagina() != 2 || !scritto)
        return;
    bool modifDett = false;
    mbAggPiede = false;
    const auto passo = [](const std::function<void()> &esegui) {
        try {
            esegui();
        } catch (const std::exception &e) {
            mostraErrore(e);
        }
    };
    mbAggSpesePag = true;
    passo([&] { VerAggCambioSpesePag(modifDett, mbAggPiede); });
    mbAggSpesePag = false;
    mbAggSpesePerc = true;
    passo([&] { VerAggCambioSpesePerc(modifDett, mbAggPiede); });
    mbAggSpesePerc = false;
    mbCambioCliente = false;
    passo([&] { AggSpeseStandard(mbAggPiede); });
    SalDatiBase(true);
}
