#include "header/FattTest.h"

#include "calc/ServiziPiede.h"
#include "common/Ambiente.h"
#include "common/Blocchi.h"
#include "common/ui/UtilitaUi.h"
#include "header/ControlliTestata.h"
#include "header/FattTestInterno.h"
#include "header/UtilDocFattGest.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/ui/ZedOvoro.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;
using namespace FattTestInterno;

// The checks of a save and of a delete, and what follows a delete.

namespace {

// The type of document passed to the lock and delete routines: invoices.
const QString TipoDoc = u"F"_s;

}  // namespace

// ---- field checks ----

int frmFattTest::verificaCampi(QVariant &pvRit, QVariantList &pvArray)
{
    const int s = ogComPag.StatoPagina();
    if (pvArray.value(0).toInt() == 1 || s == 0)
        return 0;
    if (verificaCodici(pvRit) != 0)
        return 1;
    if (s == 1) {
        const ControlliTestata::CambioMagazzino cambio{msTipOpeLotto,        msMagCausale, msBaseMagCausale,
                                                       txt(290)->text(),     msBaseMagazzProv,
                                                       txt(20)->text(),      txt(10)->text()};
        if (!ControlliTestata::VerifCambioLotti(Comune::dittaCorrente(), cambio)) {
            pvRit = u"CambioLotti"_s;
            if (pvArray.size() < 2)
                pvArray.resize(2);
            pvArray[1] = u"CambioLotti"_s;
            return 1;
        }
    }
    // The entry date is checked on a new invoice, and on a stored one only when it was changed.
    bool daVerificare = s == 2;
    if (!daVerificare) {
        const QString chiaveRec = ogComPag.ChiaveRecordset();
        const QVariant registrata =
            chiaveRec.isEmpty() ? QVariant() : ogComPag.GestRecordset().LeggiCampoGrezzo(chiaveRec, u"DataRif"_s);
        const bool vuota = Funzioni::Vuoto(txt(30));
        if (registrata.isNull())
            daVerificare = !vuota;
        else
            daVerificare = vuota || Funzioni::ValData(registrata) != Funzioni::ValData(txt(30)->text());
    }
    if (daVerificare && Funzioni::ValData(txt(30)->text()) > stato().gtDataLavoro.date()) {
        const QString testo = u"Data superiore alla data odierna"_s;
        frmMsgCom::msgCom(testo, u"&Ok"_s);
        labMsgRicerca->setText(testo);
        pvRit = u"DataRif"_s;
        return 1;
    }
    return 0;
}

int frmFattTest::verificaCodici(QVariant &pvRit)
{
    // A code whose decoding found nothing is never written: an invoice for nobody, of no type,
    // with lines and expenses at a VAT rate no table holds. Only what this save writes counts:
    // on a stored invoice a field the clerk left as read stays as it is stored, untouched, and
    // is no reason to refuse the fields the clerk did change; a new invoice or a copy writes
    // every field, and so answers for every code it carries.
    const int s = ogComPag.StatoPagina();
    const QStringList variati = s == 1 ? ogComPag.CampiVariati() : QStringList();
    for (const DescrittoreCampo &d : ogComPag.Campi()) {
        const int i = txt.indiceDi(d.controllo);
        QWidget *descrizione = i >= 0 ? descrizioneCodice(i) : nullptr;
        if (!descrizione || Funzioni::Vuoto(txt(i)) || !inesistenteIn(descrizione))
            continue;
        if (s == 1 && !variati.contains(d.colonna))
            continue;
        frmMsgCom::msgCom(u"Codice inesistente: "_s + Legame::nomeCampo(d), u"&Ok"_s);
        pvRit = d.colonna;
        return 1;
    }
    return 0;
}

// ---- printed number ----

int frmFattTest::verificaNumDoc(QVariant &pvRit)
{
    // An earlier save's give-back is settled first (a save run from inside another one's
    // after-hooks comes here before the outer save's own settling); this save owes only what
    // it finds now.
    dopoNumDoc();
    const int s = ogComPag.StatoPagina();
    if (s == 0)
        return 0;
    const QString preDoc = txt(50)->text(), numDoc = txt(60)->text(), dataDoc = txt(70)->text();
    const bool numVuoto = Funzioni::Vuoto(numDoc), dataVuota = Funzioni::Vuoto(dataDoc);
    if (numVuoto != dataVuota) {
        frmMsgCom::msgCom(u"Compilare sia il numero che la data del documento oppure nessuno dei due"_s, u"&Ok"_s);
        pvRit = 1;
        return 1;
    }
    const bool prefissoCambiato = !uguale(preDoc, msBasePreDoc) && (!numVuoto || !dataVuota);
    const bool numeroCambiato = !uguale(numDoc, msBaseNumDoc) || prefissoCambiato;
    if (numeroCambiato || !uguale(dataDoc, msBaseDataDoc)) {
        const ControlliTestata::NumeroStampato numero{preDoc,           numDoc,        dataDoc,   txt(20)->text(),
                                                      txt(10)->text(), txt(80)->text(), msPrefRegIva, msSegnoDoc};
        if (ControlliTestata::NonValeNumDoc(Comune::dittaCorrente(), numero)) {
            pvRit = 1;
            return 1;
        }
    }
    // The number given up goes back to the register with the save itself, never before it: a
    // check still to come may refuse the save. A copy never gives its source's number back.
    if ((s == 1 || s == 2) && numeroCambiato && !(Funzioni::Vuoto(msBaseNumDoc) && Funzioni::Vuoto(msBaseDataDoc)))
        m_numeroSospeso = NumeroDoc::DocDaRecuperare{msBasePreDoc,    msBaseNumDoc, msBaseDataDoc,   u"Variazione"_s,
                                                     msPrefRegIva,    msNotaVar,    msBaseSegnoDoc,  txt(20)->text(),
                                                     txt(10)->text()};
    return 0;
}

bool frmFattTest::restituisciNumeroSospeso()
{
    if (!m_numeroSospeso)
        return true;
    try {
        m_esitoSospeso = NumeroDoc::RestituisciNumero(Comune::dittaCorrente(), *m_numeroSospeso);
        return true;
    } catch (const NumeroDoc::ErroreNumeratoreInUso &e) {
        m_erroreSospeso =
            ErroreCorrente{e.numero(), u"Tabella numeratore in uso: il documento non è stato salvato, riprovare"_s, {}};
    } catch (const std::exception &e) {
        m_erroreSospeso = erroreDa(e);
    }
    return false;
}

void frmFattTest::dopoNumDoc()
{
    const std::optional<NumeroDoc::DocDaRecuperare> doc = std::exchange(m_numeroSospeso, std::nullopt);
    const std::optional<NumeroDoc::EsitoRecupero> esito = std::exchange(m_esitoSospeso, std::nullopt);
    const std::optional<ErroreCorrente> errore = std::exchange(m_erroreSospeso, std::nullopt);
    if (!doc || (!esito && !errore))
        return;
    const NumeroDoc::LogCancNumDoc log = NumeroDoc::LogCancNumDoc::delProgramma();
    if (errore) {
        log.scrivi(*doc, NumeroDoc::EsitoRecupero::Errore);
        if (errore->numero == NumErr::RecordBloccato)
            frmMsgCom::msgCom(errore->descrizione, u"&Ok"_s);
        else
            frmMsgCom::MsgErrfrm(*errore);
        return;
    }
    // The give-back stands only if the save that ran it was committed: then the stored header
    // no longer carries the number given up.
    bool confermato = false;
    try {
        QSqlQuery q = stato().gestDb->EseguiParametri(
            stato().gsKeyDb,
            u"SELECT PreDoc, NumDoc, DataDoc FROM "_s + ogComPag.Tabella() + u" WHERE Anno = ? AND NumRif = ?"_s,
            {Funzioni::ValInt(doc->anno), Funzioni::ValLong(doc->numRif)});
        if (q.next())
            confermato = !uguale(q.value(0).toString(), doc->preDoc) ||
                         Funzioni::ValLong(q.value(1)) != Funzioni::ValLong(doc->numDoc) ||
                         Funzioni::ValData(q.value(2)) != Funzioni::ValData(doc->dataDoc);
        q.finish();
    } catch (const std::exception &) {
        // Unknown outcome: logged as not given back, the cautious reading.
    }
    log.scrivi(*doc, confermato ? *esito : NumeroDoc::EsitoRecupero::Errore);
}

// ---- save checks ----

int frmFattTest::verificaSalvataggio(QVariant &pvRit)
{
    auto rifiuta = [&pvRit](const QString &testo) {
        frmMsgCom::msgCom(testo, u"&Ok"_s);
        pvRit = 1;
        return 1;
    };
    const QString statoDoc = txt(110)->text();
    if (!statoDoc.isEmpty())
        return rifiuta(u"Impossibile Salvare Fatture con stato "_s + lab(110)->text());

    // Only a stored invoice being changed can have been printed meanwhile; the stored record of
    // a copy is its source's.
    const QString chiaveRec = ogComPag.ChiaveRecordset();
    if (ogComPag.StatoPagina() == 1 && !chiaveRec.isEmpty() && !ogComPag.GestRecordset().SenzaRec(chiaveRec) &&
        !uguale(ogComPag.GestRecordset().LeggiCampoRec(chiaveRec, u"Stato"_s).toString(), statoDoc)) {
        frmMsgCom::msgCom(u"Cambiato lo stato, impossibile salvare"_s, u"&Ok"_s);
        // The page goes back to the stored invoice without asking about the edits.
        RicaricaSenzaDomande();
        pvRit = 1;
        return 1;
    }

    // A stored invoice another program holds (its lines or expenses open there) is not changed
    // from here.
    if (ogComPag.StatoPagina() == 1 && !fatturaLibera()) {
        pvRit = 1;
        return 1;
    }

    // A barred customer keeps the invoices it has, but gets no new one.
    if (!msClienteInibito.isEmpty() && (ogComPag.StatoPagina() == 2 || !uguale(txt(80)->text(), msBaseCliente)))
        return rifiuta(msClienteInibito);

    if (txt(440)->text().isEmpty() != txt(450)->text().isEmpty())
        return rifiuta(u"Il mese e anno iva devono essere compilati entrambi o nessuno"_s);
    if (uguale(txt(280)->text(), u"S"_s) && mbSplitPay)
        return rifiuta(u"Impossibile usare iva differita con causale con split payment"_s);

    // A new header takes the next free number of its year; a later refusal keeps it in the box.
    if (txt(10)->text() == u"0"_s)
        RicUltNum(true);

    const QString agente1 = txt(480)->text().trimmed(), agente2 = txt(500)->text().trimmed();
    if (!agente1.isEmpty() && !agente2.isEmpty() && uguale(agente1, agente2))
        return rifiuta(u"ATTENZIONE: Nel quadro '(2)Altri Dati', i codici Agente 1 e 2 sono UGUALI"_s);

    const bool notaVariazione = NumeroDoc::NotaVariazione(msNotaVar, msSegnoDoc);
    if (notaVariazione && uguale(m_imp.msNotaVarDataObblig, u"S"_s)) {
        const QDate dataOrig = Funzioni::ValData(txt(590)->text());
        const bool incompleta = Funzioni::Vuoto(txt(570)) || Funzioni::Vuoto(txt(580)) || Funzioni::Vuoto(txt(590));
        const bool fineAnno = dataOrig.isValid() && dataOrig.month() == 12 && dataOrig.day() == 31;
        if (incompleta && !fineAnno)
            return rifiuta(u"Fattura di riferimento obbligatoria nelle note di variazione (maschera 'Altri dati')"_s);
    }
    if (notaVariazione && uguale(m_imp.msNotaVarVerEsiste, u"S"_s) && !riferimentoInPrimaNota()) {
        pvRit = 1;
        return 1;
    }

    if (ogComPag.StatoPagina() == 2)
        return 0;
    // A changed withholding percentage: its base and amount are worked out again and saved with
    // the header.
    if (ConfrValArrot(Funzioni::ValDbl(txt(275)->text()), mdBasePercRitAcc) != 0)
        AggPiede(true);
    return 0;
}

bool frmFattTest::riferimentoInPrimaNota()
{
    ControlliTestata::DocumentoPartita doc{txt(570)->text(), txt(580)->text(), txt(590)->text(), {}, {}, {}};
    Funzioni::DividiConto(txt(80)->text(), doc.gruppo, doc.mastro, doc.conto);
    try {
        if (ControlliTestata::EsisteRegPartita(Comune::dittaCorrente(), doc))
            return true;
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return false;
    }
    return frmMsgCom::msgCom(u"Il documento di origine non è stato trovato in prima nota. Si conferma l'inserimento?"_s,
                             u"&Ok"_s, u"&Annulla"_s, std::nullopt, std::nullopt, 80, false, 600, std::nullopt, 2) == 1;
}

// ---- delete ----

int frmFattTest::verificaCancellazione(QVariant &pvRit)
{
    // The invoice as stored now counts too: one printed or posted meanwhile is never deleted.
    QString statoDoc = txt(110)->text().trimmed();
    QString didascalia = lab(110)->text();
    const QString chiaveRec = ogComPag.ChiaveRecordset();
    if (statoDoc.isEmpty() && !chiaveRec.isEmpty() && !ogComPag.GestRecordset().SenzaRec(chiaveRec)) {
        statoDoc = ogComPag.GestRecordset().LeggiCampoRec(chiaveRec, u"Stato"_s).toString().trimmed();
        didascalia = uguale(statoDoc, u"S"_s) ? u"Stampato"_s : uguale(statoDoc, u"C"_s) ? u"Contabilizzato"_s : QString();
    }
    if (!statoDoc.isEmpty()) {
        QString testo = u"Impossibile Cancellare Fatture con stato "_s + didascalia;
        if (uguale(statoDoc, u"S"_s))
            testo += u"\r\nPrima annullare la stampa con l'apposito comando"_s;
        frmMsgCom::msgCom(testo, u"&Ok"_s);
        pvRit = 1;
        return 1;
    }
    // An invoice another program holds is refused before the clerk is asked anything, in the
    // words its save would use.
    if (!fatturaLibera()) {
        pvRit = 1;
        return 1;
    }
    m_passiCanc.clear();
    for (const Testata::PassoInstallato &installato : Testata::passiCancellazione())
        if (installato.fabbrica)
            if (std::unique_ptr<Testata::PassoCancellazione> passo = installato.fabbrica())
                m_passiCanc.push_back(std::move(passo));
    const Testata::DocCancellato doc = docCancellato();
    for (const auto &passo : m_passiCanc)
        if (!passo->primaDellaConferma(doc, pvRit)) {
            m_passiCanc.clear();
            if (pvRit.isNull() || pvRit.toString().isEmpty())
                pvRit = 1;
            return 1;
        }
    if (frmMsgCom::msgCom(u"Confermi cancellazione di questa fattura\r\nE di tutti i relativi dettagli"_s, u"&Ok"_s,
                          u"&Annulla"_s) != 1) {
        m_passiCanc.clear();
        pvRit = 1;
        return 1;
    }
    Comune::Clessidra(true);
    std::size_t avviati = 0;
    bool rifiutoPasso = false;
    for (const auto &passo : m_passiCanc) {
        if (!passo->dopoLaConferma(doc, osRecLock)) {
            rifiutoPasso = true;
            break;
        }
        ++avviati;
    }
    const bool cancellato = !rifiutoPasso && cancellaFattura(doc);
    for (std::size_t i = 0; i < avviati; ++i)
        m_passiCanc[i]->fine(doc, cancellato);
    m_passiCanc.clear();
    if (!cancellato) {
        // A step that refused has released what it took; the invoice's own lock goes with it.
        if (rifiutoPasso && !osRecLock.isEmpty())
            Comune::blocchi().SbloccaDoc(&osRecLock, true);
        pvRit = 1;
        return 1;
    }
    // Everything is gone already: the engine's own delete of the header finds nothing left.
    return 0;
}

Testata::DocCancellato frmFattTest::docCancellato()
{
    Testata::DocCancellato doc;
    doc.tipoDoc = TipoDoc;
    doc.anno = Funzioni::ValInt(txt(20)->text());
    doc.numRif = Funzioni::ValLong(txt(10)->text());
    doc.ragDdt = txt(120)->text();
    doc.provenienza = txt(126)->text();
    doc.magazzProv = txt(290)->text();
    doc.cliente = txt(80)->text();
    doc.tipOpeLotto = msTipOpeLotto;
    doc.qtaVer = m_imp.miQtaVer;
    return doc;
}

bool frmFattTest::cancellaFattura(const Testata::DocCancellato &doc)
{
    UtilDocFattGest::CancTestata testata{
        NumeroDoc::DocDaRecuperare{txt(50)->text(), txt(60)->text(), txt(70)->text(), u"Cancellazione"_s, msPrefRegIva,
                                   msNotaVar, msSegnoDoc, txt(20)->text(), txt(10)->text()},
        NumeroDoc::LogCancNumDoc::delProgramma(), {}, {}};
    testata.primaDelleRighe = [this, &doc] {
        for (const auto &passo : m_passiCanc)
            passo->primaDelleRighe(doc);
    };
    testata.dopoLeRighe = [this, &doc] {
        for (const auto &passo : m_passiCanc)
            passo->dopoLeRighe(doc);
    };
    const bool nuovoBlocco = osRecLock.isEmpty();
    return UtilDocFattGest::CancDocFatt(Comune::blocchi(), TipoDoc, doc.anno, doc.numRif, osRecLock, nuovoBlocco,
                                        testata) == UtilDocFattGest::EsitoCanc::Cancellato;
}

void frmFattTest::dopoCancellazione(QVariant &)
{
    // Whatever happened, the invoice's lock goes with the delete; but a lock found gone stays
    // known as such, so that the header's next write is refused in the same words and does not
    // take the invoice anew over the edit it left.
    const Comune::ManigliaBlocco *mia = manigliaPropria();
    if (!osRecLock.isEmpty() && !(mia && mia->perso))
        Comune::blocchi().SbloccaDoc(&osRecLock, true);
    Comune::Clessidra(false);
}
