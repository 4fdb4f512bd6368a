/*
 * Turns records of Spese into CodiceSpesa values, decides which document currencies may carry them
 * and stores them as numbered expense rows. A code read by CodiceDaQuery goes through ValoriRiga,
 * which picks the lira or the other amounts, and AddRigaSpesa inserts the result under the number
 * from ProssimaRigaSpesa. The lira and euro codes are read from the program state at every call.
 * Table names are joined into the SQL text, since they cannot be bound as parameters; the values
 * are bound.
 */
#include "documents/RegoleSpese.h"

#include "common/FatturaPresente.h"
#include "suite/core/Funzioni.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace RegoleSpese {

namespace {

bool uguale(const QString &a, const QString &b) { return Funzioni::UgualeTesto(a.trimmed(), b.trimmed()); }

bool liraOEuro(const QString &moneta)
{
    const ImpostazioniCalcoli &imp = stato().calcoli;
    return uguale(moneta, imp.gsCodLira) || uguale(moneta, imp.gsCodEuro);
}

// A NULL column and one holding only blanks both come back as an empty string.
QString testo(const QSqlQuery &q, const QString &campo)
{
    const QVariant v = q.value(campo);
    return v.isNull() ? QString() : v.toString().trimmed();
}

}  // namespace

// Two empty currencies compare equal, so the first branch has to refuse them explicitly. A lira
// document with a euro code fails the equality but passes both liraOEuro tests; a document in a
// third currency is refused at the second test, even for a code without currency and with
// senzaMonetaAmmessa set.
bool MonetaAmmessa(const QString &monetaDoc, const QString &monetaSpesa, bool senzaMonetaAmmessa)
{
    if (uguale(monetaDoc, monetaSpesa))
        return !Funzioni::Vuoto(monetaDoc);
    if (!liraOEuro(monetaDoc))
        return false;
    return liraOEuro(monetaSpesa) || (senzaMonetaAmmessa && Funzioni::Vuoto(monetaSpesa));
}

// The document's own currency comes first, even when blank. A lira or euro document gives two
// entries, one in a third currency gives one.
QStringList MoneteAmmesse(const QString &monetaDoc)
{
    const ImpostazioniCalcoli &imp = stato().calcoli;
    QStringList monete{monetaDoc.trimmed()};
    if (uguale(monetaDoc, imp.gsCodLira))
        monete << imp.gsCodEuro;
    else if (uguale(monetaDoc, imp.gsCodEuro))
        monete << imp.gsCodLira;
    return monete;
}

bool InLire(const QString &monetaDoc) { return uguale(monetaDoc, stato().calcoli.gsCodLira); }

CodiceSpesa CodiceDaQuery(const QSqlQuery &q)
{
    CodiceSpesa c;
    c.spesa = testo(q, u"Spesa"_s);
    c.descrizione = testo(q, u"Descrizione"_s);
    c.tipoAddebito = testo(q, u"TipoAddebito"_s);
    c.moneta = testo(q, u"Moneta"_s);
    c.iva = testo(q, u"Iva"_s);
    c.soggRitAcc = testo(q, u"SoggRitAcc"_s);
    c.cassaPrev = testo(q, u"CassaPrev"_s);
    c.standard = testo(q, u"Standard"_s);
    c.importo = Valuta::daVariant(q.value(u"Importo"_s));
    c.importoMin = Valuta::daVariant(q.value(u"ImportoMin"_s));
    c.importoMax = Valuta::daVariant(q.value(u"ImportoMax"_s));
    c.importoLire = Valuta::daVariant(q.value(u"ImportoLire"_s));
    c.importoMinLire = Valuta::daVariant(q.value(u"ImportoMinLire"_s));
    c.importoMaxLire = Valuta::daVariant(q.value(u"ImportoMaxLire"_s));
    c.percentuale = q.value(u"Percentuale"_s).toDouble();
    return c;
}

std::optional<CodiceSpesa> LeggiCodiceSpesa(const Comune::DbDitta &ditta, const QString &spesa)
{
    if (Funzioni::Vuoto(spesa))
        return std::nullopt;
    QSqlQuery q = ditta.db.EseguiParametri(ditta.chiave, u"SELECT * FROM Spese WHERE Spesa = ?"_s, {spesa.trimmed()});
    if (!q.next())
        return std::nullopt;
    return CodiceDaQuery(q);
}

// With an amount of 2.50, bounds of 1.00 and 10.00 and a multiplier of 3, the row takes 7.50 and
// keeps 1.00 and 10.00 as bounds.
ValoriRigaSpesa ValoriRiga(const CodiceSpesa &c, int moltiplicatore, const QString &monetaDoc, const QString &iva)
{
    ValoriRigaSpesa v;
    v.iva = Funzioni::Vuoto(iva) ? c.iva : iva.trimmed();
    v.percentuale = c.percentuale;
    const bool lire = InLire(monetaDoc);
    v.importo = (lire ? c.importoLire : c.importo).per(static_cast<int64_t>(moltiplicatore));
    v.importoMin = lire ? c.importoMinLire : c.importoMin;
    v.importoMax = lire ? c.importoMaxLire : c.importoMax;
    return v;
}

int32_t UltRigaSpesa(const Comune::DbDitta &ditta, const QString &tabella, int anno, int32_t numRif)
{
    QSqlQuery q = ditta.db.EseguiParametri(
        ditta.chiave, u"SELECT MAX(Riga) AS Riga FROM "_s + tabella + u" WHERE Anno = ? AND NumRif = ?"_s, {anno, numRif});
    // MAX over no rows still returns one record, holding NULL, which toInt reads as 0.
    return q.next() ? q.value(0).toInt() : 0;
}

// The number is computed, not reserved: it holds only until another row is added to the invoice.
int32_t ProssimaRigaSpesa(const Comune::DbDitta &ditta, const QString &tabella, int anno, int32_t numRif)
{
    return UltRigaSpesa(ditta, tabella, anno, numRif) + 1;
}

// Opens no transaction of its own, so the invoice check, the number and the insert hold together
// only inside one opened by the caller.
int32_t AddRigaSpesa(const Comune::DbDitta &ditta, const QString &tabella, int anno, int32_t numRif,
                          const CodiceSpesa &c, int moltiplicatore, const QString &monetaDoc, const QString &iva)
{
    // No expense stored without its invoice, nor on another invoice that took its number.
    Comune::VerificaFattura(ditta, anno, numRif);
    const int32_t riga = ProssimaRigaSpesa(ditta, tabella, anno, numRif);
    const ValoriRigaSpesa v = ValoriRiga(c, moltiplicatore, monetaDoc, iva);
    ditta.db
        .EseguiParametri(ditta.chiave,
                         u"INSERT INTO "_s + tabella
                             + u" (Anno, NumRif, Riga, Spesa, SoggRitAcc, Iva, Percentuale, Importo, ImportoMin, ImportoMax)"
                               u" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                         {anno, numRif, riga, c.spesa, c.soggRitAcc, v.iva, v.percentuale, v.importo.aTestoSql(),
                          v.importoMin.aTestoSql(), v.importoMax.aTestoSql()})
        .finish();
    return riga;
}

}  // namespace RegoleSpese
