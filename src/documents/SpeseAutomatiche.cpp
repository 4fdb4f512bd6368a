/*
 * Keeps the automatic expense rows of an invoice in step with its header. AggSpeBanPag and
 * AggBolliPag share aggSpesaPag, which works out through spesaDelLato what the old and the new
 * header call for, then rewrites, deletes or adds a row. InsSpeseStandard adds the standard codes
 * or a given one, and CambiaSpesaClie swaps the row of one code for that of another. Currency
 * rules, amounts and row numbers come from RegoleSpese. Each operation that writes runs in its own
 * Transazione and answers whether it touched any row.
 */
#include "documents/SpeseAutomatiche.h"

#include "documents/RegoleSpese.h"
#include "suite/core/Funzioni.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/GestDb.h"
#include "suite/core/Piani.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;
using RegoleSpese::CodiceSpesa;

namespace SpeseAutomatiche {

namespace {

bool uguale(const QString &a, const QString &b) { return Funzioni::UgualeTesto(a.trimmed(), b.trimmed()); }

// A document that charges expenses: its sign is set and is not the credit notes' "-".
bool segnoAddebita(const QString &segno) { return !Funzioni::Vuoto(segno) && !uguale(segno, u"-"_s); }

// The two expenses the payment terms carry.
struct GenereSpesaPag {
    QString colonnaCliente;  // the customer's switch in PianoConti
    QString tipoAddebito;    // the kind of expense code the terms must carry
    // Whether the code charges something on a document in `moneta`.
    bool (*addebita)(const CodiceSpesa &, const QString &moneta);
};

// The amount is tested as the code holds it, before the instalment count multiplies it. A code
// with only a lira amount therefore charges nothing on a euro document.
const GenereSpesaPag kSpeseBancarie{u"SpeseBan"_s, u"R"_s, [](const CodiceSpesa &c, const QString &moneta) {
                                        // The amount the row would take: the lira one for a document in lire.
                                        return !(RegoleSpese::InLire(moneta) ? c.importoLire : c.importo).isZero();
                                    }};
// Here the percentage decides: a code that has amounts but a percentage of 0 gives no row.
const GenereSpesaPag kBolli{u"Bolli"_s, u"T"_s,
                            [](const CodiceSpesa &c, const QString &) { return c.percentuale != 0; }};

// Whether the customer's own switch in PianoConti says to charge.
bool clienteAddebita(const Comune::DbDitta &ditta, const QString &colonna, const QString &cliente)
{
    if (Funzioni::Vuoto(cliente))
        return false;
    QString gruppo, mastro, conto;
    Funzioni::DividiConto(cliente.trimmed(), gruppo, mastro, conto);
    // The column name is joined into the text because it cannot be bound; it comes from the two
    // constants above.
    QSqlQuery q = ditta.db.EseguiParametri(
        ditta.chiave, u"SELECT "_s + colonna + u" FROM PianoConti WHERE Gruppo = ? AND Mastro = ? AND Conto = ?"_s,
        {gruppo, mastro, conto});
    // A customer missing from PianoConti counts as not charged, like one whose switch holds
    // anything but S.
    return q.next() && uguale(q.value(0).toString(), u"S"_s);
}

// The expense one side of the change charges: its code and instalment count, or nothing.
struct SpesaPagamento {
    CodiceSpesa codice;
    // Becomes the multiplier of the amount: 3 instalments of a code at 2.00 give a row of 6.00.
    int numScad = 0;
};

// Answers what a header calls for, not what the invoice holds; rigaDellaSpesa looks for the stored
// row. The old and the new side go through the same tests, so the results can be compared. The
// sign is tested first, which spares the queries for documents that do not charge.
std::optional<SpesaPagamento> spesaDelLato(const Comune::DbDitta &ditta, const GenereSpesaPag &genere, const LatoSpesa &l,
                                           bool entrambiFlag)
{
    if (!segnoAddebita(l.segno))
        return std::nullopt;
    // When both sides carry a flag, the flags decide; if either lacks one, the customer's switch
    // decides for both. The two sides are thus judged by the same rule.
    if (entrambiFlag ? !uguale(l.flag.value_or(QString()), u"S"_s)
                     : !clienteAddebita(ditta, genere.colonnaCliente, l.cliente))
        return std::nullopt;
    if (Funzioni::Vuoto(l.pagamento))
        return std::nullopt;
    // The LEFT JOIN still returns the payment terms when they name no expense; the Spese columns
    // are then NULL and the blank code is refused below. The alias keeps the instalment count
    // apart from the columns of Spese.
    QSqlQuery q = ditta.db.EseguiParametri(ditta.chiave,
                                           u"SELECT Pagamenti.NumScad AS PagNumScad, Spese.* FROM Pagamenti"
                                           u" LEFT JOIN Spese ON Pagamenti.Spesa = Spese.Spesa"
                                           u" WHERE Pagamenti.Pagamento = ?"_s,
                                           {l.pagamento.trimmed()});
    if (!q.next())
        return std::nullopt;
    SpesaPagamento s{RegoleSpese::CodiceDaQuery(q), q.value(u"PagNumScad"_s).toInt()};
    if (Funzioni::Vuoto(s.codice.spesa) || s.numScad == 0 || !uguale(s.codice.tipoAddebito, genere.tipoAddebito)
        || !genere.addebita(s.codice, l.moneta))
        return std::nullopt;
    // senzaMonetaAmmessa stays at its default of false, so a code without a currency is refused
    // even on a lira or euro document.
    if (Funzioni::Vuoto(l.moneta) || !RegoleSpese::MonetaAmmessa(l.moneta, s.codice.moneta))
        return std::nullopt;
    return s;
}

// The number of the invoice's first row of expense code `spesa`, or nothing.
std::optional<int32_t> rigaDellaSpesa(const FatturaSpese &f, const QString &spesa)
{
    // When the code stands on several rows, the one with the lowest number is taken and the others
    // are left alone.
    QSqlQuery q = f.ditta.db.EseguiParametri(f.ditta.chiave,
                                             u"SELECT Riga FROM "_s + f.tabella
                                                 + u" WHERE Anno = ? AND NumRif = ? AND Spesa = ? ORDER BY Riga LIMIT 1"_s,
                                             {f.anno, f.numRif, spesa.trimmed()});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

void cancellaRiga(const FatturaSpese &f, int32_t riga)
{
    f.ditta.db
        .EseguiParametri(f.ditta.chiave, u"DELETE FROM "_s + f.tabella + u" WHERE Anno = ? AND NumRif = ? AND Riga = ?"_s,
                         {f.anno, f.numRif, riga})
        .finish();
}

// Rewrites the values of row `riga` from its code; its number, code and withholding flag stay.
void riscriviRiga(const FatturaSpese &f, int32_t riga, const CodiceSpesa &c, int moltiplicatore, const QString &moneta,
                  const QString &iva)
{
    // All the values are worked out again from the code, so amounts changed by hand on this row
    // are overwritten.
    const RegoleSpese::ValoriRigaSpesa v = RegoleSpese::ValoriRiga(c, moltiplicatore, moneta, iva);
    f.ditta.db
        .EseguiParametri(f.ditta.chiave,
                         u"UPDATE "_s + f.tabella
                             + u" SET Iva = ?, Percentuale = ?, Importo = ?, ImportoMin = ?, ImportoMax = ?"
                               u" WHERE Anno = ? AND NumRif = ? AND Riga = ?"_s,
                         {v.iva, v.percentuale, v.importo.aTestoSql(), v.importoMin.aTestoSql(), v.importoMax.aTestoSql(),
                          f.anno, f.numRif, riga})
        .finish();
}

int32_t aggiungi(const FatturaSpese &f, const CodiceSpesa &c, int moltiplicatore, const QString &moneta,
                 const QString &iva)
{
    return RegoleSpese::AddRigaSpesa(f.ditta, f.tabella, f.anno, f.numRif, c, moltiplicatore, moneta, iva);
}

// The same code on both sides rewrites the row in place, a different one deletes the old row and
// adds a new one, and a code on one side only deletes or adds. Terms going from 2 to 3 instalments
// with the same code at 1.50 turn the row's 3.00 into 4.50 under the same number.
bool aggSpesaPag(const FatturaSpese &f, const GenereSpesaPag &genere, const LatoSpesa &vecchio, const LatoSpesa &nuovo,
                 const QString &iva)
{
    const bool entrambiFlag = vecchio.flag.has_value() && nuovo.flag.has_value();
    // Opened before the reads, so that the comparison and the writes based on it belong to one
    // transaction.
    Transazione t(f.ditta.db, f.ditta.chiave);
    const std::optional<SpesaPagamento> prima = spesaDelLato(f.ditta, genere, vecchio, entrambiFlag);
    const std::optional<SpesaPagamento> dopo = spesaDelLato(f.ditta, genere, nuovo, entrambiFlag);
    // Searched only when the old header called for the expense; otherwise a row with that code is
    // not taken for an automatic one.
    const std::optional<int32_t> riga = prima ? rigaDellaSpesa(f, prima->codice.spesa) : std::nullopt;
    bool cambiato = false;
    // If the old row has already been removed, riga is empty and the else branch adds a new row
    // for the new side.
    if (riga && dopo && uguale(prima->codice.spesa, dopo->codice.spesa)) {
        riscriviRiga(f, *riga, dopo->codice, dopo->numScad, nuovo.moneta, iva);
        // Counts as a change even when the rewritten values equal the stored ones.
        cambiato = true;
    } else {
        if (riga) {
            cancellaRiga(f, *riga);
            cambiato = true;
        }
        if (dopo) {
            aggiungi(f, dopo->codice, dopo->numScad, nuovo.moneta, iva);
            cambiato = true;
        }
    }
    t.conferma();
    return cambiato;
}

}  // namespace

bool AggSpeBanPag(const FatturaSpese &f, const LatoSpesa &vecchio, const LatoSpesa &nuovo, const QString &iva)
{
    return aggSpesaPag(f, kSpeseBancarie, vecchio, nuovo, iva);
}

bool AggBolliPag(const FatturaSpese &f, const LatoSpesa &vecchio, const LatoSpesa &nuovo, const QString &iva)
{
    return aggSpesaPag(f, kBolli, vecchio, nuovo, iva);
}

// A blank codice stands for every code marked standard; a given one is added whether marked or
// not. Existing rows are not looked for, so a second call adds the same codes again.
bool InsSpeseStandard(const FatturaSpese &f, const QString &segno, const QString &moneta, const QString &iva,
                      const QString &codice)
{
    if (!segnoAddebita(segno))
        return false;
    const bool standard = Funzioni::Vuoto(codice);
    QSqlQuery q = f.ditta.db.EseguiParametri(
        f.ditta.chiave,
        standard ? u"SELECT * FROM Spese WHERE UPPER(Standard) = 'S' ORDER BY Spesa"_s : u"SELECT * FROM Spese WHERE Spesa = ?"_s,
        standard ? QVariantList{} : QVariantList{codice.trimmed()});
    // The codes are collected first so that the query is finished before the inserts begin.
    std::vector<CodiceSpesa> codici;
    while (q.next()) {
        CodiceSpesa c = RegoleSpese::CodiceDaQuery(q);
        if (RegoleSpese::MonetaAmmessa(moneta, c.moneta))
            codici.push_back(std::move(c));
    }
    q.finish();
    if (codici.empty())
        return false;
    // Opened only once there is something to add; the codes then go in all together or not at all.
    Transazione t(f.ditta.db, f.ditta.chiave);
    for (const CodiceSpesa &c : codici)
        aggiungi(f, c, 1, moneta, iva);
    t.conferma();
    return true;
}

// The signs act separately: an old document that did not charge has no row to remove, and a new
// one that does not charge gets none. Going from a charging sign to "-" therefore only deletes.
bool CambiaSpesaClie(const FatturaSpese &f, const QString &vecchio, const QString &nuovo, const QString &segnoVecchio,
                     const QString &segnoNuovo, const QString &moneta, const QString &iva)
{
    Transazione t(f.ditta.db, f.ditta.chiave);
    const std::optional<int32_t> riga =
        !Funzioni::Vuoto(vecchio) && segnoAddebita(segnoVecchio) ? rigaDellaSpesa(f, vecchio) : std::nullopt;
    std::optional<CodiceSpesa> codice =
        segnoAddebita(segnoNuovo) ? RegoleSpese::LeggiCodiceSpesa(f.ditta, nuovo) : std::nullopt;
    // A code the invoice's currency may not carry is no code for it.
    if (codice && !RegoleSpese::MonetaAmmessa(moneta, codice->moneta))
        codice.reset();
    // With the same code before and after, the row keeps its number and its values, including
    // those edited by hand. Nothing has been written yet, so leaving without conferma loses
    // nothing.
    if (riga && codice && uguale(vecchio, codice->spesa))
        return false;
    if (riga)
        cancellaRiga(f, *riga);
    // The multiplier is 1 because this expense does not depend on the number of instalments.
    if (codice)
        aggiungi(f, *codice, 1, moneta, iva);
    t.conferma();
    return riga || codice;
}

bool EsisteSpesaCassaPrev(const FatturaSpese &f)
{
    // The inner join leaves out rows whose code is no longer in Spese, and one matching row is
    // enough for the answer.
    QSqlQuery q = f.ditta.db.EseguiParametri(f.ditta.chiave,
                                             u"SELECT 1 FROM "_s +
                                                 Piani::PerChiave(f.ditta.db.Motore(f.ditta.chiave), f.tabella) +
                                                 u" INNER JOIN Spese ON Spese.Spesa = "_s
                                                 + f.tabella + u".Spesa WHERE "_s + f.tabella + u".Anno = ? AND "_s
                                                 + f.tabella + u".NumRif = ? AND UPPER(Spese.CassaPrev) = 'S' LIMIT 1"_s,
                                             {f.anno, f.numRif});
    return q.next();
}

}  // namespace SpeseAutomatiche
