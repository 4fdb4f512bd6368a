#include "posting/RipriFat.h"

#include "common/Ambiente.h"
#include "common/Blocchi.h"
#include "common/IntervalliChiave.h"
#include "posting/Movimenti.h"
#include "posting/RivalDdt.h"
#include "posting/Sportello.h"
#include "suite/core/Piani.h"
#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClient.h"

#include <QSqlQuery>
#include <algorithm>
#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace Ripristino {

namespace {

const QString kGestione = u"2"_s;

bool uguale(const QVariant &valore, const char16_t *codice)
{
    return Funzioni::UgualeTesto(valore.toString().trimmed(), QStringView(codice));
}

QString sqlTesto(const QVariant &v) { return Funzioni::ValSql(v, Funzioni::TipoDato::Testo); }
QString sqlIntero(const QVariant &v) { return Funzioni::ValSql(v, Funzioni::TipoDato::Intero); }
QString sqlLungo(const QVariant &v) { return Funzioni::ValSql(v, Funzioni::TipoDato::Lungo); }

void esegui(const Comune::DbDitta &d, const QString &sql, const QVariantList &valori)
{
    d.db.EseguiParametri(d.chiave, sql, valori).finish();
}

}  // namespace

RipriFat::~RipriFat()
{
    rilasciaFattura();
}

QString RipriFat::SqlFatture(const Testata::FiltroRipristino &filtro)
{
    QString sql = u"Select FatTest.*, Monete.*"_s + u", FattDocumenti.*"_s + u", PianoConti.Bolli, PianoConti.SpeseBan"_s +
                  u" FROM (("_s + u" FatTest left join FattDocumenti"_s +
                  u" on FatTest.FattDocumento = FattDocumenti.FattDocumento)"_s + u" left join Monete"_s +
                  u" on FatTest.Moneta = Monete.Moneta)"_s + u" left join PianoConti"_s +
                  u" on FatTest.GruppoCli = PianoConti.Gruppo"_s + u" and FatTest.MastroCli = PianoConti.Mastro"_s +
                  u" and FatTest.ContoCli = PianoConti.Conto"_s + u" Where "_s + u" FatTest.Stato = "_s + sqlTesto(u"S"_s);
    // A bound counts only above 0, a text only when not blank (compared as typed, blanks included).
    const auto condizione = [&sql](bool usata, const char16_t *testo, const QString &letterale) {
        if (usata)
            sql += QString::fromUtf16(testo) + letterale;
    };
    condizione(filtro.anno > 0, u" and FatTest.Anno = ", sqlIntero(filtro.anno));
    condizione(!filtro.fattDocumento.trimmed().isEmpty(), u" and FatTest.FattDocumento =", sqlTesto(filtro.fattDocumento));
    condizione(filtro.numRifDa > 0, u" and FatTest.NumRif >=", sqlLungo(filtro.numRifDa));
    condizione(filtro.numRifA > 0, u" and FatTest.NumRif <=", sqlLungo(filtro.numRifA));
    condizione(!filtro.preDoc.trimmed().isEmpty(), u" and FatTest.PreDoc =", sqlTesto(filtro.preDoc));
    condizione(filtro.numDocDa > 0, u" and FatTest.NumDoc >=", sqlLungo(filtro.numDocDa));
    condizione(filtro.numDocA > 0, u" and FatTest.NumDoc <=", sqlLungo(filtro.numDocA));
    // In the order of the invoices' key, then of the customer's: only their indexes give it, so no
    // statistics make a pass over the accounts for each invoice look cheaper (suite/core/Piani.h).
    return sql + u" Order By FatTest.Anno, FatTest.NumRif, PianoConti.Gruppo, PianoConti.Mastro, PianoConti.Conto"_s;
}

QString RipriFat::SqlDettFat(int16_t anno, int32_t numRif)
{
    return u"SELECT FatDett.*, Articoli.*,TabIva.*"_s + u" FROM (FatDett"_s + u" LEFT JOIN Articoli"_s +
           u" ON FatDett.Articolo = Articoli.Articolo)"_s + u" LEFT JOIN TabIva"_s + u" ON FatDett.Iva = TabIva.Iva"_s +
           u" Where FatDett.Anno =  "_s + sqlIntero(anno) + u" And FatDett.NumRif =  "_s + sqlLungo(numRif) +
           u" Order By FatDett.RigDet, Articoli.Articolo"_s;  // the article's key closes it (suite/core/Piani.h)
}

void RipriFat::LogErrRipri(int numero, const QString &testo)
{
    if (miNumErrori == 30)
        msErrori += u".............."_s;
    else if (miNumErrori < 30)
        msErrori += u"Errore n°"_s + QString::number(Funzioni::NumErrore(numero)) + u" : "_s + testo + u" in "_s + msPasso +
                    u" di StDDT\r\n"_s;
    ++miNumErrori;
}

void RipriFat::RipriFatStampate(const Testata::FiltroRipristino &filtro)
{
    msPasso = u"Ripristino Fattura:"_s;
    msErrori.clear();
    miNumErrori = 0;
    mlContatore = 0;

    Sportello::Impiegato &avanz = Sportello::attuale();
    bool avanzAperto = false;
    {
        Sportello::ClessidraAccesa clessidra;
        try {
            const Comune::DbDitta d = Comune::dittaCorrente();
            mbGesTaglie = d.menu && uguale(d.menu->LeggiVar(u"Mag.GesTaglie"_s, QString()), u"S");

            avanz.ospitaAvanzamento(false);
            avanz.apriAvanzamento(Sportello::SedeAvanzamento::Scelta, 0, u" Ripristino Fatture"_s,
                                  u" Ripristino Fatture"_s);
            avanzAperto = true;
            avanz.avanza(0, u"Ripristino Fatture in corso"_s);

            msPasso = u"Rirpistino Fatture: Lettura Fatture da ripristinare"_s;
            m_chiaveSel = m_rec.ApriRec(d.db, d.chiave, QString(), SqlFatture(filtro), GestRec::Dynaset);
            if (m_rec.SenzaRec(m_chiaveSel)) {
                Sportello::avvisa(u"Non ci sono fatture nell'intervallo"_s);
            } else {
                avanz.totaleAvanzamento(m_rec.NumRec(m_chiaveSel) + 1, 0);
                m_rec.VaiPrimo(m_chiaveSel);
                mlContatore = 1;
                avanz.messaggioAvanzamento(u"Ripristino Fattura"_s);
                while (!m_rec.FineRec(m_chiaveSel) && miNumErrori == 0) {
                    if (ripristina() == Esito::Fine)
                        break;
                    m_rec.VaiSucc(m_chiaveSel);
                }
            }
        } catch (const std::exception &e) {
            LogErrRipri(Funzioni::NumErrore(e), Funzioni::DescrizioneErrore(e));
        }
        // Whatever the run ended on, the invoice under way lets its locks go.
        rilasciaFattura();
        if (avanzAperto)
            avanz.chiudiAvanzamento();
        m_rec.ChiudiRec(m_chiaveSel);
        m_chiaveSel.clear();
    }
    if (miNumErrori > 0)
        Sportello::avvisa(msErrori);
}

RipriFat::Esito RipriFat::ripristina()
{
    msPasso = u"Ripristino Fattura: Ripristino singola  Fattura"_s;
    ++mlContatore;
    Sportello::attuale().avanza(mlContatore, QString());

    m_fatt = Fattura{};
    Fattura &f = m_fatt;
    f.numRif = Funzioni::ValLong(m_rec.LeggiCampoRec(m_chiaveSel, u"FatTest.NumRif"_s));
    f.anno = Funzioni::ValInt(m_rec.LeggiCampoRec(m_chiaveSel, u"FatTest.Anno"_s));
    f.preDoc = m_rec.LeggiCampoRec(m_chiaveSel, u"FatTest.PreDoc"_s).toString();
    f.numDoc = Funzioni::ValLong(m_rec.LeggiCampoRec(m_chiaveSel, u"FatTest.NumDoc"_s));
    f.dataDoc = Funzioni::ValData(m_rec.LeggiCampoGrezzo(m_chiaveSel, u"FatTest.DataDoc"_s));
    f.fattDocumento = m_rec.LeggiCampoRec(m_chiaveSel, u"Fattest.FattDocumento"_s).toString();
    f.gruppoCli = m_rec.LeggiCampoRec(m_chiaveSel, u"FatTest.GruppoCli"_s).toString();
    f.mastroCli = m_rec.LeggiCampoRec(m_chiaveSel, u"FatTest.MastroCli"_s).toString();
    f.contoCli = m_rec.LeggiCampoRec(m_chiaveSel, u"FatTest.ContoCli"_s).toString();
    f.riepilogativa = uguale(m_rec.LeggiCampoRec(m_chiaveSel, u"FatTest.Riepilogativa"_s), u"S");
    const QVariant ragDdt = m_rec.LeggiCampoRec(m_chiaveSel, u"FatTest.RagDDT"_s);
    f.accumulo = uguale(ragDdt, u"A") || uguale(ragDdt, u"E");

    m_provvigioni.clear();
    m_chiaviProvv.clear();
    m_movimenti.clear();
    m_listaBloccata = false;

    if (controllaProvvigioni(f) == Esito::Fine)
        return Esito::Fine;
    if (bloccaFattura(f) == Esito::Fine)
        return Esito::Fine;
    if (!statoAncoraStampato(f)) {
        Sportello::avvisa(u"La fattura n.rif %1 anno %2 Cambiato stato"_s.arg(f.numRif).arg(f.anno));
        rilasciaFattura();
        return Esito::Fine;
    }
    const Esito esito = f.riepilogativa ? ripristinaRiepilogativa(f) : ripristinaOrdinaria(f);
    rilasciaFattura();
    // The commit of a long restore is past: the program answers before the next invoice.
    Sportello::attuale().respira();
    return esito == Esito::Fine || miNumErrori > 0 ? Esito::Fine : Esito::Avanti;
}

RipriFat::Esito RipriFat::controllaProvvigioni(const Fattura &f)
{
    msPasso = u"Ripristino Fattura: Controllo Se ci sono provvigioni e se si possono cancellare"_s;
    const Comune::DbDitta d = Comune::dittaCorrente();
    bool stampate = false;
    // An agent counts when commissions are kept for it. Every header of the invoice for a
    // counting agent is checked: one printed stops the restore, none is deleted unchecked.
    for (const auto &[campoTipo, campoAgente] : {std::pair{u"FatTest.TipoProvv"_s, u"FatTest.Agente1"_s},
                                                 std::pair{u"FatTest.TipoProvv2"_s, u"FatTest.Agente2"_s}}) {
        const QString agente = m_rec.LeggiCampoRec(m_chiaveSel, campoAgente).toString();
        if (stampate || uguale(m_rec.LeggiCampoRec(m_chiaveSel, campoTipo), u"N") || agente.trimmed().isEmpty())
            continue;
        QSqlQuery q = d.db.EseguiParametri(
            d.chiave,
            u"SELECT IdTest, Stato, StatoSubAge FROM FattProvTes WHERE Agente = ? AND GruppoCli = ? AND MastroCli = ? "
            "AND ContoCli = ? AND DataDoc = ? AND FattDocumento = ? AND PreDoc = ? AND NumDoc = ? ORDER BY IdTest"_s,
            {agente, f.gruppoCli, f.mastroCli, f.contoCli, f.dataDoc, f.fattDocumento, f.preDoc, f.numDoc});
        while (q.next()) {
            const int32_t id = Funzioni::ValLong(q.value(0));
            if (std::find(m_provvigioni.begin(), m_provvigioni.end(), id) == m_provvigioni.end())
                m_provvigioni.push_back(id);
            if (uguale(q.value(1), u"S") || uguale(q.value(2), u"S"))
                stampate = true;
        }
        q.finish();
    }
    if (stampate) {
        m_provvigioni.clear();
        Sportello::avvisa(u"La fattura "_s + f.preDoc + u"/ "_s + QString::number(f.numDoc) + u" del "_s +
               f.dataDoc.toString(u"dd/MM/yyyy"_s) +
               u" Ha delle provvigioni stampate per cui non si può ripristinare lo stato a non stampato"_s);
        return Esito::Fine;
    }
    Comune::GestoreBlocchi &blocchi = Comune::blocchi();
    for (const int32_t id : m_provvigioni) {
        const qsizetype logPrima = blocchi.logErrLock().size();
        bool esci = false;
        int modo = -1, numErr = 0;
        QString chiave, utente, gestione = kGestione, varie, log;
        const int r = blocchi.BloccaDocRiprova(esci, u"6"_s, u"V"_s, 0, id, modo, false, chiave,
                                               u"La testata provvigione"_s, utente, gestione, varie, false, QString(), 0,
                                               0, numErr, log);
        m_chiaviProvv.push_back(chiave);
        if (r == Comune::EsitoBlocco::Errore) {
            // The lock service keeps why in its own log ("Errore n°N : text"): the clerk reads it
            // in the restore's log rather than seeing the run end without a word.
            const QString voce = log.mid(logPrima);
            const qsizetype sep = voce.indexOf(u" : "_s);
            if (voce.startsWith(u"Errore n°"_s) && sep > 0)
                LogErrRipri(voce.mid(9, sep - 9).toInt(), voce.mid(sep + 3));
            else
                LogErrRipri(0, voce.isEmpty() ? u"La testata provvigione n.rif %1 errore nel loccaggio"_s.arg(id) : voce);
        }
        if (r != Comune::EsitoBlocco::Preso || esci) {
            rilasciaFattura();
            return Esito::Fine;
        }
    }
    return Esito::Avanti;
}

// Takes a document's lock for the restore, asking while another user holds it. A failure other
// than "in use" is logged with the error that made the lock fail.
namespace {
enum class Presa { Preso, Esci };
Presa bloccaDoc(RipriFat &run, const QString &tipo, int16_t anno, int32_t numReg, QString &chiave,
                const QString &descrizione, const QString &inUso, const QString &errore)
{
    for (;;) {
        int modo = -1;
        QString utente, gestione = kGestione, varie;
        Comune::ErroreBlocco err;
        const int r = Comune::blocchi().BloccaDoc(u"0"_s, tipo, anno, numReg, modo, false, chiave, descrizione, utente,
                                                  gestione, varie, false, QString(), 0, 0, 0, nullptr, &err);
        if (r == Comune::EsitoBlocco::Preso)
            return Presa::Preso;
        if (r == Comune::EsitoBlocco::InUso || r == Comune::EsitoBlocco::Rifiutato) {
            if (Sportello::chiedi(inUso + utente, {u"Riprova"_s, u"Esci"_s}) == 1)
                continue;
        } else {
            run.LogErrRipri(err.numero, errore + err.testo);
        }
        // The handle of a lock not taken holds nothing: forgetting it touches no row.
        Comune::SbloccaDoc(&chiave, true);
        return Presa::Esci;
    }
}
}  // namespace

RipriFat::Esito RipriFat::bloccaFattura(const Fattura &f)
{
    msPasso = u"Ripristino Fattura: Ripristino singola  Fattura, locco testata"_s;
    if (bloccaDoc(*this, u"F"_s, f.anno, f.numRif, m_chiaveFattura, u"La fattura"_s, u"Fattura in uso da "_s,
                  u"La fattura n.rif %1 anno %2 errore nel loccaggio della testata fattura: "_s.arg(f.numRif).arg(f.anno)) ==
        Presa::Preso)
        return Esito::Avanti;
    rilasciaFattura();
    return Esito::Fine;
}

RipriFat::Esito RipriFat::bloccaMovimento(Movimento &m)
{
    return bloccaDoc(*this, u"M"_s, m.anno, m.numReg, m.chiaveLock, u"Il Mov. Magazzino"_s,
                     u"Il Mov. Magazzino è in uso da "_s,
                     u"Movmag. n.rif %1 anno %2 errore nel loccaggio del movimento di magazzino: "_s.arg(m.numReg).arg(m.anno)) ==
                   Presa::Preso
               ? Esito::Avanti
               : Esito::Fine;
}

bool RipriFat::statoAncoraStampato(const Fattura &f)
{
    const Comune::DbDitta d = Comune::dittaCorrente();
    QSqlQuery q = d.db.EseguiParametri(d.chiave, u"SELECT Stato FROM FatTest WHERE Anno = ? AND NumRif = ?"_s,
                                       {f.anno, f.numRif});
    const bool stampata = q.next() && uguale(q.value(0), u"S");
    q.finish();
    return stampata;
}

void RipriFat::marca(QString &chiaveLock, const QString &stato, const QString &descrizione)
{
    int modo = 0;
    QString utente, gestione, varie;
    Comune::ErroreBlocco errore;
    if (Comune::blocchi().BloccaDoc(stato, QString(), 0, 0, modo, false, chiaveLock, descrizione, utente, gestione,
                                    varie, false, QString(), 0, 0, 0, nullptr, &errore) != Comune::EsitoBlocco::Preso)
        throw ErroreDb(errore.numero ? errore.numero : NumErr::NessunRecordCorrente, errore.testo);
}

bool RipriFat::inTransazione(const std::function<void()> &scritture)
{
    const Comune::DbDitta d = Comune::dittaCorrente();
    try {
        Transazione t(d.db, d.chiave);
        scritture();
        t.conferma();
        return true;
    } catch (const std::exception &e) {
        // Rolled back on the way here: the invoice is exactly as it was.
        LogErrRipri(Funzioni::NumErrore(e), Funzioni::DescrizioneErrore(e));
        return false;
    }
}

RipriFat::Esito RipriFat::ripristinaOrdinaria(const Fattura &f)
{
    // Each of the invoice's movements on its own: a production or bill-of-materials movement
    // never stays behind a header that no longer names it.
    for (const auto &[campoNum, campoAnno] : {std::pair{u"FatTest.NumMovim"_s, u"FatTest.AnnoMovim"_s},
                                             std::pair{u"FatTest.NumMovDiBa"_s, u"FatTest.AnnoMovDiBa"_s},
                                             std::pair{u"FatTest.NumMovProd"_s, u"FatTest.AnnoMovProd"_s}}) {
        Movimento m;
        m.numReg = Funzioni::ValLong(m_rec.LeggiCampoRec(m_chiaveSel, campoNum));
        m.anno = Funzioni::ValInt(m_rec.LeggiCampoRec(m_chiaveSel, campoAnno));
        if (m.numReg <= 0)
            continue;
        const Esito e = bloccaMovimento(m);
        if (e == Esito::Fine)
            return Esito::Fine;
        m_movimenti.push_back(m);
    }
    marca(m_chiaveFattura, u"1"_s, u"La fattura"_s);
    inTransazione([&] {
        for (Movimento &m : m_movimenti)
            CancMovFat(m);
        CancProvvFat();
        tolgoStampato(f);
    });
    return Esito::Avanti;
}

RipriFat::Esito RipriFat::ripristinaRiepilogativa(const Fattura &f)
{
    // The delivery-note movements are listed and locked before anything is written.
    int16_t codErr = 0;
    QString testoErr;
    const int16_t esito =
        m_rival.ElencoMovDdt(m_rec, f.anno, f.numRif, f.accumulo, kGestione, m_chiaveLista, codErr, testoErr);
    m_listaBloccata = true;
    if (esito != EsitoElencoMov::Bloccati) {
        LogErrRipri(codErr, testoErr);
        return Esito::Fine;
    }
    const Comune::DbDitta d = Comune::dittaCorrente();
    m_chiaveRighe = m_rec.ApriRec(d.db, d.chiave, QString(), SqlDettFat(f.anno, f.numRif), GestRec::Dynaset);
    if (m_rec.SenzaRec(m_chiaveRighe)) {
        LogErrRipri(0, u"La fattura"_s + QString::number(f.anno) + u" "_s + QString::number(f.numRif) + u" è senza dettagli"_s);
        return Esito::Fine;
    }
    marca(m_chiaveFattura, u"1"_s, u"La fattura"_s);
    inTransazione([&] {
        RipriFatRiep(f);
        CancProvvFat();
        tolgoStampato(f);
    });
    return Esito::Avanti;
}

void RipriFat::CancMovFat(Movimento &m)
{
    try {
        marca(m.chiaveLock, u"6"_s, u"Il movimento"_s);
    } catch (const ErroreDb &e) {
        throw ErroreDb(e.numero(), u"Errore nel locaggio, Movimento n.rif %1 anno %2"_s.arg(m.numReg).arg(m.anno));
    }
    const Comune::DbDitta d = Comune::dittaCorrente();
    const QVariantList chiave{m.anno, m.numReg};
    // A sale of tens of thousands of serials goes first, a block at a time in the order of their
    // key, the program answering between two blocks, all in the restore's one transaction: a line
    // deleted while its serials were there would take the mirror of their articles along in one
    // statement.
    const QString serie = Piani::PerChiave(d.db.Motore(d.chiave), u"MovMagMatr"_s);
    const QStringList colonne{u"RigLiv"_s, u"Matricola"_s};
    Comune::PerIntervalliDiChiave(
        d, serie, u"Anno = ? AND NumReg = ?"_s, chiave, colonne, Comune::RigheBlocco,
        [&](const Comune::IntervalloChiave &r) {
            QVariantList par = chiave;
            const QString sql = u"DELETE FROM "_s + serie + u" WHERE Anno = ? AND NumReg = ?"_s + r.condizione(colonne, par);
            esegui(d, sql, par);
            return true;
        },
        [] { Sportello::attuale().respira(); });
    // And once more before the movement's lines go.
    Sportello::attuale().respira();
    QString chiaveTes;
    const auto disAgg = [&](const QString &tipoRighe) {
        QString chiaveRighe;
        int16_t modoErr = Movimenti::ModoErrore::Ferma;
        const int r =
            Movimenti::DisAggMov(m.anno, m.numReg, m_rec, chiaveRighe, tipoRighe, true, chiaveTes, true, u"2"_s, modoErr);
        m_rec.ChiudiRec(chiaveRighe);
        // A line not un-posted would leave the stock totals counting a deleted movement.
        if (r != 0) {
            m_rec.ChiudiRec(chiaveTes);
            throw ErroreDb(r, u"Movimento n.rif %1 anno %2 non disaggiornato"_s.arg(m.numReg).arg(m.anno));
        }
    };
    if (mbGesTaglie)
        disAgg(u"L"_s);
    disAgg(u"D"_s);
    m_rec.ChiudiRec(chiaveTes);

    // Without levels managed its level rows were never posted: they go with the movement rather
    // than stay behind a header that no longer exists.
    if (!mbGesTaglie)
        esegui(d, u"DELETE FROM MovMagLiv WHERE Anno = ? AND NumReg = ?"_s, chiave);
    esegui(d, u"DELETE FROM MovMagRintraccia WHERE Anno = ? AND NumReg = ?"_s, chiave);
    esegui(d, u"DELETE FROM MovMagTes WHERE Anno = ? AND NumReg = ?"_s, chiave);
}

void RipriFat::RipriFatRiep(const Fattura &f)
{
    int16_t numErrori = 0;
    QString errori;
    m_rival.DisAggFattura(m_rec, m_chiaveFattura, m_chiaveLista, f.accumulo, m_chiaveSel, m_chiaveRighe, numErrori, errori);
    // A movement not revalued keeps the invoice printed: its revaluation is undone with the rest.
    if (numErrori > 0)
        throw ErroreDb(0, errori.trimmed());
}

void RipriFat::CancProvvFat()
{
    if (m_provvigioni.empty())
        return;
    msPasso = u"Cancellazione delle provvigioni"_s;
    marca(m_chiaveFattura, u"G"_s, u"La fattura"_s);
    const Comune::DbDitta d = Comune::dittaCorrente();
    // The lines of a header first, then the header: only the headers checked and locked above.
    for (const int32_t id : m_provvigioni) {
        esegui(d, u"DELETE FROM "_s + Piani::PerIndice(d.db.Motore(d.chiave), u"FattProvDett"_s, u"FattProvDett_IdTest"_s)
                      + u" WHERE IdTest = ?"_s,
               {id});
        esegui(d, u"DELETE FROM FattProvTes WHERE IdTest = ?"_s, {id});
    }
}

void RipriFat::tolgoStampato(const Fattura &f)
{
    msPasso = u"Ripristino Fattura: Tolgo flag di stampato"_s;
    marca(m_chiaveFattura, u"4"_s, u"La fattura"_s);
    m_rec.ModificaRec(m_chiaveSel);
    m_rec.ScriviCampoRec(m_chiaveSel, u"FatTest.Stato"_s, QString());
    if (!f.riepilogativa) {
        for (const QString &campo : {u"FatTest.AnnoMovim"_s, u"FatTest.NumMovim"_s, u"FatTest.NumMovProd"_s,
                                     u"FatTest.AnnoMovProd"_s, u"FatTest.NumMovDiBa"_s, u"FatTest.AnnoMovDiBa"_s})
            m_rec.ScriviCampoRec(m_chiaveSel, campo, 0);
    } else {
        // The VAT period the printing gave a summary invoice (its own month) goes with it.
        const QVariant periodo = m_rec.LeggiCampoGrezzo(m_chiaveSel, u"FatTest.PeriodoIva"_s);
        const QVariant annoIva = m_rec.LeggiCampoGrezzo(m_chiaveSel, u"FatTest.AnnoIva"_s);
        if (!periodo.isNull() && !annoIva.isNull() && f.dataDoc.isValid() && periodo.toInt() == f.dataDoc.month() &&
            annoIva.toInt() == f.dataDoc.year()) {
            m_rec.ScriviCampoRec(m_chiaveSel, u"FatTest.PeriodoIva"_s, 0);
            m_rec.ScriviCampoRec(m_chiaveSel, u"FatTest.AnnoIva"_s, 0);
        }
    }
    // Written only when the header is still as read (printed): another user's change is 3197.
    m_rec.AggiornaRec(m_chiaveSel);
}

void RipriFat::rilasciaFattura()
{
    for (Movimento &m : m_movimenti)
        Comune::SbloccaDoc(&m.chiaveLock, true);
    m_movimenti.clear();
    m_rec.ChiudiRec(m_chiaveRighe);
    m_chiaveRighe.clear();
    // The delivery-note movements were locked as children of the invoice: none stays locked,
    // whether their revaluation went through or was rolled back.
    if (m_listaBloccata) {
        try {
            m_rival.RilasciaMovDdt(m_rec, m_chiaveLista);
        } catch (const std::exception &) {
        }
    }
    m_rec.ChiudiRec(m_chiaveLista);
    m_chiaveLista.clear();
    m_listaBloccata = false;
    for (QString &chiave : m_chiaviProvv)
        Comune::SbloccaDoc(&chiave, true);
    m_chiaviProvv.clear();
    m_provvigioni.clear();
    if (!m_chiaveFattura.isEmpty())
        Comune::SbloccaDoc(&m_chiaveFattura, true);
}

}  // namespace Ripristino
