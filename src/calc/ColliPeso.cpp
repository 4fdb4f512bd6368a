#include "calc/ColliPeso.h"

#include "calc/CalcoliRicercaSconti.h"
#include "calc/CalcoliSconti.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/Piani.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdlib>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace ColliPeso {

namespace {

// The empty-key markers of the discount tables.
const QString kVuoto = u"~ç~"_s;

bool uguale(const QString &a, const QString &b) { return Funzioni::UgualeTesto(a.trimmed(), b.trimmed()); }

// The first row of a read-only query, each column by name; none when it gave no row.
std::optional<QSqlRecord> primaRiga(const Comune::DbDitta &ditta, const QString &sql, const QVariantList &parametri)
{
    QSqlQuery q = ditta.db.EseguiParametri(ditta.chiave, sql, parametri);
    std::optional<QSqlRecord> riga;
    if (q.next())
        riga = q.record();
    q.finish();
    return riga;
}

// A box's text as the header's save stores it: a blank box is Null.
QVariant numero(const QString &testo) { return Funzioni::Vuoto(testo) ? QVariant() : QVariant(Funzioni::ValDbl(testo)); }
QVariant testo(const QString &t) { return Funzioni::Vuoto(t) ? QVariant() : QVariant(t); }

}  // namespace

bool PesoDaiDettagli(const Regole &r)
{
    const QString &fatt = r.msCalcolaPesoFatt;
    return uguale(r.msCalcolaPeso, u"S"_s)
           && ((uguale(r.msCalcolaPesoLordo, u"N"_s) && !uguale(fatt, u"M"_s)) || r.obFattAcc || uguale(fatt, u"S"_s));
}

bool ColliDaiDettagli(const Regole &r)
{
    return r.mbScontoColli || uguale(r.msRicalcColli, u"Q"_s) || uguale(r.msRicalcColli, u"C"_s);
}

QString TotColli(const Comune::DbDitta &ditta, const QString &tabDett, int anno, qint32 numRif, const Regole &r)
{
    // One aggregate over the invoice's lines. Deposit articles are no packages; nor is a RAEE
    // levy line, which is the line whose RigLiv another line of the invoice names in RigLivRAEE
    // (the article line points at its levy). Lines without an article, or with a code the
    // article table lacks, count. Sums skip Nulls, so no value at all gives Null.
    const QString &d = tabDett;
    const QString sql = u"SELECT SUM(%1.Colli) AS SommaColli, SUM(%1.Qta) AS SommaQta"
                        u" FROM %1 LEFT JOIN %2 ON %1.Articolo = Articoli.Articolo"
                        u" WHERE %1.Anno = ? AND %1.NumRif = ?"
                        u" AND (Articoli.Cauzione IS NULL OR Articoli.Cauzione <> 'S')"
                        u" AND NOT EXISTS (SELECT 1 FROM %1 D2 WHERE D2.Anno = %1.Anno AND D2.NumRif = %1.NumRif"
                        u" AND D2.RigLiv <> %1.RigLiv AND D2.RigLivRAEE = %1.RigLiv)"_s.arg(
                            d, Piani::PerChiave(ditta.db.Motore(ditta.chiave), u"Articoli"_s));
    const std::optional<QSqlRecord> riga = primaRiga(ditta, sql, {anno, numRif});
    const QVariant sommaColli = riga ? riga->value(u"SommaColli"_s) : QVariant();
    const QVariant sommaQta = riga ? riga->value(u"SommaQta"_s) : QVariant();
    QVariant colli;
    if (uguale(r.msRicalcColli, u"Q"_s))
        colli = sommaQta;
    else if (uguale(r.msRicalcColli, u"C"_s))
        colli = sommaColli;
    else
        // Packages not entered on the lines: the quantities stand for them. No package value
        // at all (Null) is no zero and has no fallback.
        colli = !sommaColli.isNull() && Funzioni::ValDbl(sommaColli) == 0 ? sommaQta : sommaColli;
    const QString maschera = r.osMascheraColli.trimmed();
    if (!maschera.isEmpty())
        return Funzioni::Formatta(colli, maschera);
    return colli.toString();
}

QString Peso(const Comune::DbDitta &ditta, const QString &tabDett, int anno, qint32 numRif, const Regole &r)
{
    // The gross weight of each line's articles (or, for goods sold by weight, the converted
    // quantity itself); only lines whose article exists count, deposits and levies included.
    // A conversion factor that is missing or 0 is 1.
    const QString &d = tabDett;
    const QString fattore = uguale(r.msCalcolaPesoLordo, u"S"_s) ? u"Articoli.PesoLordo * "_s : QString();
    QString sql = u"SELECT SUM(%2%1.Qta * CASE WHEN %1.FatCon IS NULL OR %1.FatCon = 0 THEN 1 ELSE %1.FatCon END)"
                  u" AS TotPeso FROM %1 CROSS JOIN %3 WHERE Articoli.Articolo = %1.Articolo"
                  u" AND %1.Anno = ? AND %1.NumRif = ?"_s.arg(d, fattore,
                                                              Piani::PerChiave(ditta.db.Motore(ditta.chiave), u"Articoli"_s));
    QVariantList parametri{anno, numRif};
    if (!Funzioni::Vuoto(r.msCalcolaPesoUm)) {
        // The units that weigh, each followed by ";": a line counts when its unit followed by
        // ";" occurs anywhere in the list (a blank unit whenever the list is set), any case. The
        // unit is matched as it stands, "%" and "_" included.
        sql += u" AND ? LIKE '%' || UPPER(REPLACE(REPLACE(REPLACE(COALESCE(%1.UM, ''), '\\', '\\\\'),"
               u" '%', '\\%'), '_', '\\_')) || ';%' ESCAPE '\\'"_s.arg(d);
        parametri << r.msCalcolaPesoUm.toUpper();
    }
    const std::optional<QSqlRecord> riga = primaRiga(ditta, sql, parametri);
    const QVariant peso = riga ? riga->value(u"TotPeso"_s) : QVariant();
    return Funzioni::CreaMaschera(peso.isNull() ? QVariant() : peso, r.oiDecimaliPeso, QString(), false, u"#,##^"_s, u"^"_s);
}

QString ScontoColli(const Comune::DbDitta &ditta, const QString &colli, const Regole &r)
{
    // A credit note counts its packages below zero; its tier is that of as many packages.
    const qint64 quanti = std::llabs(static_cast<qint64>(Funzioni::ValLong(colli)));
    QString sql;
    Calcoli::PrepSelSconti(ditta, u"ScoQua"_s, sql, 1, kVuoto, kVuoto, kVuoto, r.msGruppoScontoColli, kVuoto, 0, QString(),
                           quanti);
    sql += u" order by DaQuantita desc"_s;
    const std::optional<QSqlRecord> riga = primaRiga(ditta, sql, {});
    return riga ? riga->value(u"Sconto"_s).toString() : QString();
}

QStringList colonne(const Regole &r)
{
    QStringList c;
    if (PesoDaiDettagli(r))
        c << u"Peso"_s;
    if (ColliDaiDettagli(r))
        c << u"Colli"_s;
    if (r.mbScontoColli && !r.obScontoPagSuDett)
        c << u"LiberoTest2"_s << u"ScontoPag"_s;
    return c;
}

void Registra(const Comune::DbDitta &ditta, int anno, qint32 numRif, const TotaliFattura::Tabelle &tabelle, const Regole &r)
{
    const QStringList scritte = colonne(r);
    if (scritte.isEmpty())
        return;
    Transazione t(ditta.db, ditta.chiave);
    QVariantList valori;
    const QString colli = ColliDaiDettagli(r) ? TotColli(ditta, tabelle.dett, anno, numRif, r) : QString();
    for (const QString &c : scritte) {
        if (c == u"Peso")
            valori << numero(Peso(ditta, tabelle.dett, anno, numRif, r));
        else if (c == u"Colli")
            valori << numero(colli);
        else if (c == u"LiberoTest2")
            valori << testo(ScontoColli(ditta, colli, r));
        else {
            // The payment discount of the payment terms (LiberoTest1, as stored) and the
            // package discount in one cascade.
            QSqlQuery q = ditta.db.EseguiParametri(
                ditta.chiave, u"SELECT LiberoTest1 FROM %1 WHERE Anno = ? AND NumRif = ?"_s.arg(tabelle.testa),
                {anno, numRif});
            const QString pagamento = q.next() ? q.value(0).toString() : QString();
            q.finish();
            valori << testo(Calcoli::UnisciSconti({pagamento, valori.constLast()}));
        }
    }
    QString imposta;
    for (const QString &c : scritte)
        imposta += (imposta.isEmpty() ? QString() : u", "_s) + c + u" = ?"_s;
    valori << anno << numRif;
    ditta.db.EseguiParametri(ditta.chiave, u"UPDATE %1 SET %2 WHERE Anno = ? AND NumRif = ?"_s.arg(tabelle.testa, imposta),
                             valori);
    t.conferma();
}

}  // namespace ColliPeso
