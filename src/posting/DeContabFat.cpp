/*
 * Takes posted invoices back to the printed state by removing their accounting entries and open
 * items. LanciaDeContab selects the invoices in state 'C' that pass the filters and hands them one
 * by one to elabora, which locks the invoice, reads it again, checks that it can be undone and
 * does the work in one transaction per invoice. Lock handles are shared through m_chiaveFattura
 * and m_chiaviFiglie, and fineCorsa lets go of what is left once the loop ends or throws. An
 * invoice refused by the checks is reported and skipped; a closed year, a lock given up or an
 * error ends the run, and invoices already committed stay undone.
 */
#include "posting/DeContabFat.h"

#include "common/Ambiente.h"
#include "common/Blocchi.h"
#include "common/EsercizioContabile.h"
#include "posting/Sportello.h"
#include "posting/UtConFat.h"
#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClient.h"
#include "suite/core/Piani.h"

#include <QDate>
#include <QSqlQuery>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace Ripristino {

namespace {

const QString kGestione = u"7"_s;

// An invalid date becomes a null typed as a date. In SQL an equality with null matches no row, so
// a deletion by DataProt then removes nothing.
QVariant dataSql(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }

void esegui(const Comune::DbDitta &d, const QString &sql, const QVariantList &valori)
{
    d.db.EseguiParametri(d.chiave, sql, valori).finish();
}

}  // namespace

// The invoice as the selection saw it, before any lock. elabora works on a copy and refreshes
// everything but the year and reference number, which identify the row.
struct scDeContabFat::Fattura {
    int16_t anno = 0;
    int32_t numRif = 0;
    QString preDoc;
    int32_t numDoc = 0;
    QDate dataDoc;
};

// The counter goes up before the test, so the 29th message is still added, while the 30th and
// later ones just set obWarning. This keeps the text short enough to show.
void scDeContabFat::AggErrori(const QString &messaggio)
{
    ++m_numMessaggi;
    if (m_numMessaggi < 30)
        osErrori += messaggio + u"\r\n"_s;
    obWarning = true;
}

void scDeContabFat::LanciaDeContab()
{
    osErrori.clear();
    obErrore = false;
    obWarning = false;
    m_abbandono = false;

    Sportello::ClessidraAccesa clessidra;
    try {
        const Comune::DbDitta d = Comune::dittaCorrente();
        QString sql = u"SELECT Anno, NumRif, PreDoc, NumDoc, DataDoc FROM FatTest WHERE Stato = 'C'"_s;
        QVariantList valori;
        // Adds a condition and its value together, so placeholders and values stay in the same
        // order. A number of 0 or a blank text leaves its filter out: with oiAnno 2024 and
        // olNumRifDa 10 the query gains "AND Anno = ? AND NumRif >= ?" and the values 2024 and 10.
        const auto filtro = [&](bool usato, const QString &condizione, const QVariant &valore) {
            if (usato) {
                sql += condizione;
                valori << valore;
            }
        };
        filtro(oiAnno > 0, u" AND Anno = ?"_s, oiAnno);
        filtro(!osFattDocFat.trimmed().isEmpty(), u" AND FattDocumento = ?"_s, osFattDocFat);
        filtro(olNumRifDa > 0, u" AND NumRif >= ?"_s, olNumRifDa);
        filtro(olNumRifA > 0, u" AND NumRif <= ?"_s, olNumRifA);
        filtro(!osPrefFat.trimmed().isEmpty(), u" AND PreDoc = ?"_s, osPrefFat);
        filtro(olNumDocDa > 0, u" AND NumDoc >= ?"_s, olNumDocDa);
        filtro(olNumDocA > 0, u" AND NumDoc <= ?"_s, olNumDocA);
        sql += u" ORDER BY Anno, NumRif"_s;

        // The selection is read to its end and closed before any work starts, because elabora
        // changes the same table and commits along the way.
        std::vector<Fattura> fatture;
        QSqlQuery q = d.db.EseguiParametri(d.chiave, sql, valori);
        while (q.next())
            fatture.push_back({Funzioni::ValInt(q.value(0)), Funzioni::ValLong(q.value(1)), q.value(2).toString(),
                               Funzioni::ValLong(q.value(3)), Funzioni::ValData(q.value(4))});
        q.finish();
        if (fatture.empty()) {
            Sportello::avvisa(u"Non ci sono fatture da elaborare"_s);
            return;
        }
        // Avanti covers both an invoice undone and one skipped. m_abbandono is tested as well, so
        // giving up on a lock stops the run whatever elabora returned.
        for (const Fattura &f : fatture)
            if (elabora(f) == Esito::Fine || m_abbandono)
                break;
    } catch (const std::exception &e) {
        // The invoice's transaction, when one was open, has been rolled back on the way here.
        obErrore = true;
        Sportello::avvisa(u"Errore n°%1 : "_s.arg(Funzioni::NumErrore(e)) + Funzioni::DescrizioneErrore(e));
    }
    fineCorsa();
}

// Tries until the lock is taken or the user gives up. On Avanti the handle stays in
// m_chiaveFattura, where marca and the later release find it.
scDeContabFat::Esito scDeContabFat::bloccaFattura(const Fattura &f)
{
    Comune::GestoreBlocchi &blocchi = Comune::blocchi();
    while (!m_abbandono) {
        int modo = -1;
        QString utente, gestione = kGestione, varie;
        Comune::ErroreBlocco errore;
        const int r = blocchi.BloccaDoc(u"0"_s, u"F"_s, f.anno, f.numRif, modo, false, m_chiaveFattura, u"La fattura "_s,
                                        utente, gestione, varie, false, QString(), 0, 0, 0, nullptr, &errore);
        if (r == Comune::EsitoBlocco::Preso)
            return Esito::Avanti;
        if (r == Comune::EsitoBlocco::InUso || r == Comune::EsitoBlocco::Rifiutato) {
            const QString chi = r == Comune::EsitoBlocco::InUso ? utente : QString();
            // The answers count from 1, so "Riprova" goes round the loop again and anything else
            // gives up. The holder's name is shown only when the lock is in use; for a refusal it
            // is left blank.
            if (Sportello::chiedi(u"Fattura in uso da "_s + chi, {u"Riprova"_s, u"Esci"_s}) != 1)
                m_abbandono = true;
        } else {
            // A technical failure offers no retry: the message is shown and the whole run stops.
            Sportello::avvisa(u"Errore n°%1 Fattura n.rif %2 anno %3 errore nel loccaggio della testata fattura: "_s
                                  .arg(Funzioni::NumErrore(errore.numero))
                                  .arg(f.numRif)
                                  .arg(f.anno) +
                              errore.testo);
            m_abbandono = true;
        }
    }
    // The handle of a lock not taken holds nothing: forgetting it touches no row.
    Comune::SbloccaDoc(&m_chiaveFattura, true);
    return Esito::Fine;
}

// Locks each entry of the invoice found in tabella and returns their keys, possibly an empty list.
// No value at all means a lock was not obtained: the entry locks are then already released, and
// the invoice's own is left to fineCorsa. The table name is put into the text because SQL cannot
// bind one as a parameter.
std::optional<QList<scDeContabFat::Documento>> scDeContabFat::bloccaFiglie(const Fattura &f, const QString &tabella,
                                                                          const QString &tipo)
{
    const Comune::DbDitta d = Comune::dittaCorrente();
    QList<Documento> documenti;
    // The WHERE fixes AnnoFat and NumRifFat, so rows come out by Anno and NumReg, and two runs
    // over the same entries ask for the locks in the same order.
    QSqlQuery q = d.db.EseguiParametri(
        d.chiave, u"SELECT Anno, NumReg FROM %1 WHERE AnnoFat = ? AND NumRifFat = ? ORDER BY AnnoFat, NumRifFat, Anno, NumReg"_s.arg(tabella),
        {f.anno, f.numRif});
    while (q.next())
        documenti.append({Funzioni::ValInt(q.value(0)), Funzioni::ValLong(q.value(1))});
    q.finish();

    Comune::GestoreBlocchi &blocchi = Comune::blocchi();
    for (const auto &[anno, numReg] : documenti) {
        QString chiave;
        int modo = -1, numErr = 0;
        QString utente, gestione = kGestione, varie, log;
        const int r = blocchi.BloccaDocRiprova(m_abbandono, u"0"_s, tipo, anno, numReg, modo, false, chiave,
                                               u"Il movimento"_s, utente, gestione, varie, false, u"F"_s, f.anno,
                                               f.numRif, numErr, log);
        // Stored before the result is looked at, so rilasciaFiglie also deals with the handle of
        // the attempt that failed.
        m_chiaviFiglie << chiave;
        if (r != Comune::EsitoBlocco::Preso || m_abbandono) {
            m_abbandono = true;
            rilasciaFiglie();
            return std::nullopt;
        }
    }
    return documenti;
}

// Emptying the list makes a second call harmless, as when fineCorsa runs after an invoice that has
// already released its entries.
void scDeContabFat::rilasciaFiglie()
{
    // Only the rows this run took go: a handle that found another user's row never touches it.
    for (QString &chiave : m_chiaviFiglie)
        Comune::SbloccaDoc(&chiave, true);
    m_chiaviFiglie.clear();
}

// Calls BloccaDoc again with the handle left by bloccaFattura, so it must run while the invoice is
// locked; year and number go in as 0. Any result but Preso throws, which before a transaction
// stops the work with nothing deleted.
void scDeContabFat::marca(const QString &statoBlocco)
{
    int modo = 0;
    QString utente, gestione, varie;
    Comune::ErroreBlocco errore;
    const int r = Comune::blocchi().BloccaDoc(statoBlocco, u"F"_s, 0, 0, modo, false, m_chiaveFattura, QString(), utente,
                                              gestione, varie, false, QString(), 0, 0, 0, nullptr, &errore);
    if (r != Comune::EsitoBlocco::Preso)
        throw ErroreDb(errore.numero ? errore.numero : NumErr::NessunRecordCorrente, errore.testo);
}

// Undoes one invoice in one of three ways: no entry at all, entries in the MovPn...Fatt tables, or
// entries in MovPnTes. Returns Avanti to go on with the next invoice and Fine to stop the run.
scDeContabFat::Esito scDeContabFat::elabora(const Fattura &letta)
{
    const Comune::DbDitta d = Comune::dittaCorrente();

    int16_t annoCont = 0;
    // Checked before the lock, so there is nothing to release on this way out. The call also fills
    // annoCont, which later picks the open items by AnnoReg.
    if (Comune::DateEsCont(letta.dataDoc, annoCont, Comune::VarMenu) != 0) {
        Sportello::avvisa(u"Fattura di anno contabile chiuso: impossibile decontabilizzare"_s);
        return Esito::Fine;
    }
    if (bloccaFattura(letta) == Esito::Fine)
        return Esito::Fine;

    // Read again under the lock: another program may have moved it since the selection.
    Fattura f = letta;
    // Stays empty when the row has disappeared, so the test below skips that invoice like one that
    // is no longer posted.
    QString statoDoc;
    {
        QSqlQuery q = d.db.EseguiParametri(d.chiave,
                                           u"SELECT Stato, PreDoc, NumDoc, DataDoc FROM FatTest WHERE Anno = ? AND NumRif = ?"_s,
                                           {f.anno, f.numRif});
        if (q.next()) {
            statoDoc = q.value(0).toString();
            f.preDoc = q.value(1).toString();
            f.numDoc = Funzioni::ValLong(q.value(2));
            f.dataDoc = Funzioni::ValData(q.value(3));
        }
        q.finish();
    }
    // Used on the ways out that go on to the next invoice. Those that return Fine leave the handle
    // to fineCorsa.
    const auto rilasciaFattura = [this] { Comune::SbloccaDoc(&m_chiaveFattura, true); };
    if (!Funzioni::UgualeTesto(statoDoc.trimmed(), u"C")) {
        rilasciaFattura();
        return Esito::Avanti;
    }

    bool inSospeso = false, nessunaReg = false;
    // The result says whether the invoice may be undone; the two flags choose which of the three
    // branches below does it.
    int16_t verifica = UtConFat::VerDeContabFat(d, f.anno, f.numRif, inSospeso, nessunaReg);
    // Without a journal entry the open items of the invoice's own number go with it: a paid one
    // among them stops it as one of the posting would.
    if (verifica == UtConFat::EsitoVerifica::Ripristinabile && (nessunaReg || inSospeso) &&
        !UtConFat::ScadenzeProtocolloLibere(d, annoCont, f.preDoc, f.numDoc, f.dataDoc))
        verifica = UtConFat::EsitoVerifica::ScadenzeBloccate;
    if (verifica != UtConFat::EsitoVerifica::Ripristinabile) {
        const QString fattura = u"La fatt. %1/%2 del %3"_s.arg(f.preDoc).arg(f.numDoc).arg(f.dataDoc.toString(u"dd/MM/yyyy"_s));
        AggErrori(fattura + (verifica == UtConFat::EsitoVerifica::ScadenzeBloccate
                                 ? u" non è ripristinabile a causa di scadenze in distinta"_s
                                 : u" non è ripristinabile a causa di movimenti di prima nota o IVA stampati"_s));
        rilasciaFattura();
        return Esito::Avanti;
    }

    // The open items that carry the invoice's own number as protocol.
    const auto cancellaScadenzeProprie = [&] {
        // COALESCE lets an open item whose prefix is null compare as an empty text, since a null
        // would not equal anything.
        esegui(d,
               u"DELETE FROM Scadenze WHERE AnnoReg = ? AND COALESCE(PreProt, '') = ? AND NumProt = ? AND DataProt = ? "
               "AND Tipo = '3'"_s,
               {annoCont, f.preDoc.trimmed(), f.numDoc, dataSql(f.dataDoc)});
    };
    // Deletes the entries' lock rows in the same transaction as the entries, so a rollback brings
    // both back. Parent, user and type limit it to this user's locks for this invoice.
    const auto cancellaBlocchiFiglie = [&](const QString &tipo) {
        esegui(d,
               u"DELETE FROM LockGest WHERE PadreTipo = 'F' AND PadreAnno = ? AND PadreNumReg = ? AND Utente = ? "
               "AND Tipo = ?"_s,
               {f.anno, f.numRif, d.menu ? d.menu->NomeUtente() : QString(), tipo});
    };
    // The invoice back to printed, inside the transaction of its posting's removal: either both
    // happen or neither.
    const auto ripristinaFattura = [&] {
        esegui(d, u"UPDATE FatTest SET Stato = 'S', AnnoCont = 0, NumCont = 0 WHERE Anno = ? AND NumRif = ? AND Stato = 'C'"_s,
               {f.anno, f.numRif});
        // Has to follow the UPDATE directly, as it checks that statement's count. If the state is
        // no longer 'C' no row is touched, and the throw undoes the deletions made before it.
        if (d.db.RigheToccate(d.chiave) != 1)
            throw ErroreDb(NumErr::ModificatoDaAltri, u"La fattura è stata modificata da altri"_s);
    };
    // The marks after a commit tell the step is done; the lock row goes right after anyway.
    const auto marcaFatto = [this](const QString &s) {
        // The deletion is already committed here; letting the exception out would report an error
        // and stop the run over an invoice that is done.
        try {
            marca(s);
        } catch (const std::exception &) {
        }
    };

    if (nessunaReg) {
        // A transaction left without conferma is rolled back, so a throw from ripristinaFattura
        // restores the open items too. No entries exist in this case, hence no entry locks.
        Transazione t(d.db, d.chiave);
        cancellaScadenzeProprie();
        ripristinaFattura();
        t.conferma();
    } else if (inSospeso) {
        if (!bloccaFiglie(f, u"MovPnTesFatt"_s, u"T"_s))
            return Esito::Fine;
        // Set before the transaction opens: if the invoice's lock cannot be marked, the throw
        // comes before the first deletion.
        marca(u"7"_s);
        {
            Transazione t(d.db, d.chiave);
            // VAT and detail rows go before the heads, because the EXISTS finds them through
            // MovPnTesFatt; with the heads deleted first it would match nothing and leave them
            // behind.
            for (const QString &tabella : {u"MovPnIvaFatt"_s, u"MovPnDettFatt"_s})
                esegui(d,
                       u"DELETE FROM %1 WHERE EXISTS (SELECT 1 FROM MovPnTesFatt t WHERE t.Anno = %1.Anno "
                       "AND t.NumReg = %1.NumReg AND t.AnnoFat = ? AND t.NumRifFat = ?)"_s.arg(tabella),
                       {f.anno, f.numRif});
            esegui(d, u"DELETE FROM MovPnTesFatt WHERE AnnoFat = ? AND NumRifFat = ?"_s, {f.anno, f.numRif});
            cancellaScadenzeProprie();
            cancellaBlocchiFiglie(u"T"_s);
            ripristinaFattura();
            t.conferma();
        }
        rilasciaFiglie();
        marcaFatto(u"8"_s);
    } else {
        // Tests for a missing list, not an empty one: with no rows found the work goes on and the
        // invoice is still restored.
        const std::optional<QList<Documento>> registrazioni = bloccaFiglie(f, u"MovPnTes"_s, u"C"_s);
        if (!registrazioni)
            return Esito::Fine;
        marca(u"9"_s);
        {
            // The open items are deleted ahead of the loop because their subquery reads MovPnTes,
            // and it needs the entries still in place.
            Transazione t(d.db, d.chiave);
            // Every open item of the entries goes with them: none is left pointing at an entry
            // that no longer exists.
            // Found by the entries' keys through the index on them (suite/core/Piani.h).
            esegui(d,
                   u"DELETE FROM "_s
                       + Piani::PerIndice(d.db.Motore(d.chiave), u"Scadenze"_s, u"Scadenze_Registrazione"_s)
                       + u" WHERE (AnnoReg, NumReg) IN (SELECT t.Anno, t.NumReg FROM MovPnTes t "
                         "WHERE t.AnnoFat = ? AND t.NumRifFat = ? ORDER BY t.AnnoFat, t.NumRifFat, t.Anno)"_s,
                   {f.anno, f.numRif});
            // Goes through the very keys bloccaFiglie locked, so no entry is cancelled without its
            // lock.
            for (const auto &[anno, numReg] : *registrazioni) {
                int32_t numErr = 0;
                QString testoErr;
                if (!UtConFat::CancRegCont(d, anno, numReg, numErr, testoErr)) {
                    // CancRegCont reports failure by its result, not by throwing. The rollback
                    // comes before the message, so no transaction stays open while the user reads
                    // it.
                    t.annulla();
                    Sportello::avvisa(u"Errore n°%1 : "_s.arg(numErr) + testoErr);
                    return Esito::Fine;
                }
            }
            cancellaBlocchiFiglie(u"C"_s);
            ripristinaFattura();
            t.conferma();
        }
        rilasciaFiglie();
        marcaFatto(u"A"_s);
    }
    rilasciaFattura();
    return Esito::Avanti;
}

// Runs after a normal loop and after a caught exception alike, which is why the Fine returns in
// elabora can leave locks behind.
void scDeContabFat::fineCorsa()
{
    // Whatever the run still holds (it ended inside an invoice) is let go: the child locks it
    // took, of either kind, then the invoice's own.
    rilasciaFiglie();
    if (!m_chiaveFattura.isEmpty())
        Comune::SbloccaDoc(&m_chiaveFattura, true);
}

}  // namespace Ripristino
