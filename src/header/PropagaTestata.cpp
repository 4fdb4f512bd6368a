/*
 * Builds and runs the SQL that brings an invoice's stored rows into line with a changed header. A
 * change that gives its rows one same value is a single conditional UPDATE. Discounts and exchange
 * rates give each row its own result, so those rows are read into memory, computed in C++ and
 * written back through one prepared statement. Bound values meet their question marks by position
 * alone, so the order in which helpers add to the value list must follow the order of the text.
 */
#include "header/PropagaTestata.h"

#include "calc/CalcoliLivelli.h"
#include "calc/CalcoliSconti.h"
#include "calc/CalcoliValute.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClient.h"
#include "suite/core/Piani.h"

#include <QSqlQuery>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace Testata {

namespace {

// A text for a bound value: blank is NULL.
QVariant testoONull(const QString &t)
{
    return Funzioni::Vuoto(t) ? QVariant(QMetaType::fromType<QString>()) : QVariant(t.trimmed());
}

// A number for a bound value: blank is NULL.
QVariant numeroONull(const QString &t)
{
    return Funzioni::Vuoto(t) ? QVariant(QMetaType::fromType<double>()) : QVariant(Funzioni::ValDbl(t));
}

// The condition that the text column holds `valore`; blank matches NULL and ''.
QString testoUguale(const QString &colonna, const QString &valore, QVariantList &par)
{
    // A blank value adds no parameter and another adds one, so the call must come at the point
    // where its condition joins the statement. "C1" gives "Contratto = ?" and one more value; a
    // blank leaves the list as it was.
    if (Funzioni::Vuoto(valore))
        return u"("_s + colonna + u" IS NULL OR "_s + colonna + u" = '')"_s;
    par << valore.trimmed();
    return colonna + u" = ?"_s;
}

// The rows of the invoice: the condition, its values added to `par`.
QString dellaFattura(const FatturaSalvata &f, QVariantList &par, const QString &tabella = QString())
{
    const QString p = tabella.isEmpty() ? QString() : tabella + u'.';
    par << f.anno << f.numRif;
    return p + u"Anno = ? AND "_s + p + u"NumRif = ?"_s;
}

// The table read through its key (`indice`: another index of the invoice's rows, for a table
// without one), so the invoice's own rows are read whatever few rows the statistics claim.
QString perChiave(const FatturaSalvata &f, const QString &tabella, const QString &indice = QString())
{
    const Motore motore = f.ditta.db.Motore(f.ditta.chiave);
    return indice.isEmpty() ? Piani::PerChiave(motore, tabella) : Piani::PerIndice(motore, tabella, indice);
}

void esegui(const FatturaSalvata &f, const QString &sql, const QVariantList &par)
{
    f.ditta.db.EseguiParametri(f.ditta.chiave, sql, par).finish();
}

// What the value computations of a line need of the document currency.
struct Conversione {
    const FatturaSalvata &f;
    const ValutaDocumento &v;
    Calcoli::InfoMoneta info;

    // The currency is read once here and then serves the whole loop. Invoice and currency are held
    // by reference, so both must outlive this object.
    Conversione(const FatturaSalvata &fattura, const ValutaDocumento &valuta)
        : f(fattura), v(valuta), info(Calcoli::LeggiMoneta(fattura.ditta, valuta.moneta))
    {
    }
    // The lire and euro values of an amount in the document currency.
    Calcoli::EsitoConvValuta lireEuro(double importo) const
    {
        Calcoli::ArgConvValuta a;
        a.importo = importo;
        a.cambio = Funzioni::ValDbl(v.cambio);
        a.operatore = info.operatore;
        a.moneta = v.moneta;
        a.arrotLire = a.arrotEuro = a.arrotMoneta = true;
        return Calcoli::ConvValuta(a, &f.ditta);
    }
};

bool livelliGestiti(const Comune::DbDitta &ditta)
{
    return ditta.menu
           && Funzioni::UgualeTesto(ditta.menu->LeggiVar(u"Mag.GesTaglie"_s, QString()).toString().trimmed(), u"S"_s);
}

// Runs one statement for each row's values through one prepared statement.
void scriviRighe(const FatturaSalvata &f, const QString &sql, const std::vector<QVariantList> &righe,
                 const std::function<void(qint64)> &avanza = {})
{
    if (righe.empty())
        return;
    const auto q = f.ditta.db.Preparata(f.ditta.chiave, sql);
    qint64 fatti = 0;
    for (const QVariantList &valori : righe) {
        // The index is all that ties a value to its column, so each row lists its values in the
        // order of the question marks.
        for (int i = 0; i < valori.size(); ++i)
            q->bindValue(i, valori.at(i));
        if (!q->exec())
            throw erroreDaSql(q->lastError(), f.ditta.db.Motore(f.ditta.chiave), sql);
        q->finish();
        if (avanza)
            avanza(++fatti);
    }
}

}  // namespace

void AggIvaRighe(const FatturaSalvata &f, const QString &nuova, const QString &vecchia)
{
    // The order is new code, year, number and then the old code if there is one: 22 becoming 10 on
    // invoice 15 of 2024 binds 10, 2024, 15, 22. A line whose TipoRiga is NULL is left out too,
    // since NULL <> 'D' is not true in SQL.
    QVariantList par{nuova.trimmed()};
    QString sql = u"UPDATE "_s + perChiave(f, u"FatDett"_s) + u" SET Iva = ? WHERE "_s + dellaFattura(f, par) + u" AND TipoRiga <> 'D'"_s;
    if (!Funzioni::Vuoto(vecchia)) {
        sql += u" AND Iva = ?"_s;
        par << vecchia.trimmed();
    }
    esegui(f, sql, par);

    par = {nuova.trimmed()};
    sql = u"UPDATE "_s + perChiave(f, u"FatSpese"_s) + u" SET Iva = ? WHERE "_s + dellaFattura(f, par);
    // With an old code the match on it is the whole filter, so a stamp-duty expense that carries
    // that code changes as well.
    if (!Funzioni::Vuoto(vecchia)) {
        sql += u" AND Iva = ?"_s;
        par << vecchia.trimmed();
    } else {
        // Only expenses known to the expense table, and not those charged as stamp duty.
        sql += u" AND EXISTS (SELECT 1 FROM Spese WHERE Spese.Spesa = FatSpese.Spesa AND Spese.TipoAddebito <> 'T')"_s;
    }
    esegui(f, sql, par);
}

bool AggScontiRighe(const FatturaSalvata &f, const CambioSconti &c, const ValutaDocumento &v)
{
    if (!c.scontoCli && !c.scontoPag)
        return false;
    QStringList scelta;
    if (c.scontoCli) {
        // The lines that carried the old customer discount; a blank one is a missing one.
        if (Funzioni::Vuoto(c.vecchioCli))
            scelta << u"FatDett.ScontoCli IS NULL"_s;
        else
            scelta << u"FatDett.ScontoCli = ?"_s;
    }
    if (c.scontoPag)
        scelta << u"FatDett.FlScontoPag = 'S'"_s;
    QVariantList parSel;
    // The left join keeps lines whose article is not in Articoli; their LivGruppo1 comes back NULL
    // and they are computed as lines without levels.
    QString sql = u"SELECT FatDett.RigLiv, FatDett.ScontoArt, FatDett.ScontoCli, FatDett.ScontoQuant, FatDett.ScontoTab,"
                  " FatDett.FlScontoPag, FatDett.Qta, FatDett.ValUnitario, FatDett.ValTotale, Articoli.LivGruppo1"
                  " FROM "_s + perChiave(f, u"FatDett"_s) + u" LEFT JOIN "_s + perChiave(f, u"Articoli"_s) +
                  u" ON FatDett.Articolo = Articoli.Articolo WHERE "_s
                  + dellaFattura(f, parSel, u"FatDett"_s) + u" AND FatDett.TipoRiga <> 'D' AND ("_s + scelta.join(u" OR "_s)
                  + u") ORDER BY FatDett.RigLiv"_s;
    // Added after the text is built, because dellaFattura has already put in year and number and
    // this question mark follows theirs: 2024, 15, then the old discount.
    if (c.scontoCli && !Funzioni::Vuoto(c.vecchioCli))
        parSel << c.vecchioCli.trimmed();

    struct Riga {
        int32_t rigLiv;
        QString scontoArt, scontoCli, scontoQuant, scontoTab, flScontoPag;
        QVariant scontoCliScritto;  // as stored, unless the line takes the new one
        double qta, unitario, totale;
        bool conLivelli;
    };
    const bool livelli = livelliGestiti(f.ditta);
    std::vector<Riga> righe;
    {
        // The rows are copied to memory and the query is closed before the first write, so the
        // updates never run against a table still being read here.
        QSqlQuery q = f.ditta.db.EseguiParametri(f.ditta.chiave, sql, parSel);
        while (q.next())
            righe.push_back({Funzioni::ValLong(q.value(0)), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString(), q.value(4).toString(), q.value(5).toString(), q.value(2),
                             Funzioni::ValDbl(q.value(6)), Funzioni::ValDbl(q.value(7)), Funzioni::ValDbl(q.value(8)),
                             livelli && !Funzioni::Vuoto(q.value(9))});
        q.finish();
    }
    if (righe.empty())
        return false;

    const Conversione conv(f, v);
    const bool arrUnit = stato().calcoli.gbArrUnitIntermedio;
    std::vector<QVariantList> scritture;
    for (Riga &r : righe) {
        // A line read just for its payment discount keeps its own customer discount. With 10
        // becoming 12, a line holding 10 takes 12, while a flagged line holding 5 stays at 5 and
        // only has its totals computed again.
        if (c.scontoCli && Funzioni::UgualeTesto(r.scontoCli.trimmed(), c.vecchioCli.trimmed())) {
            r.scontoCli = c.nuovoCli.trimmed();
            r.scontoCliScritto = testoONull(c.nuovoCli);
        }
        // The payment discount comes last in the cascade. When pagSuDett is false the flagged
        // lines are combined without it, which is how a discount that no longer applies leaves
        // their total.
        QVariantList voci{r.scontoArt, r.scontoCli, r.scontoQuant, r.scontoTab};
        if (c.pagSuDett && Funzioni::UgualeTesto(r.flScontoPag, u"S"_s))
            voci << c.percPag;
        const QString scontoTot = Calcoli::UnisciSconti(voci);
        const double perc = Calcoli::CalcPercSconto(scontoTot, nullptr, 0, 6);
        if (r.conLivelli) {
            // The level rows come first because the line's total is then summed from them; a sum
            // read earlier would still be at the old discount.
            Calcoli::AggPrzScoLivelli(f.ditta, u"FatLiv"_s, f.anno, f.numRif, r.rigLiv, u"2"_s, true, QString(), 0, scontoTot,
                                      perc, conv.info.numDec, Funzioni::ValDbl(v.cambio), conv.info.operatore, v.moneta,
                                      false);
            QSqlQuery s = f.ditta.db.EseguiParametri(
                f.ditta.chiave, u"SELECT SUM(ValTotale) FROM "_s + perChiave(f, u"FatLiv"_s) + u" WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s,
                {f.anno, f.numRif, r.rigLiv});
            r.totale = s.next() ? Funzioni::ValDbl(s.value(0)) : 0;
            s.finish();
        } else if (r.qta != 0 && r.unitario != 0) {
            // The value is computed with the currency's numDecGest and then rounded with its
            // numDec. With a zero quantity or unit value this branch is skipped, and r.totale
            // still holds the ValTotale that was read.
            const double valore = Calcoli::CalcTotRiga(r.unitario, r.qta, perc, arrUnit, conv.info.numDecGest);
            r.totale = Funzioni::Arrotonda(valore, u"A"_s, 1, -conv.info.numDec);
        }
        const Calcoli::EsitoConvValuta e = conv.lireEuro(r.totale);
        scritture.push_back({r.scontoCliScritto, testoONull(scontoTot), r.totale, e.lire, e.euro, f.anno, f.numRif, r.rigLiv});
    }
    scriviRighe(f,
                u"UPDATE FatDett SET ScontoCli = ?, ScontoTot = ?, ValTotale = ?, ValLire = ?, ValEuro = ? "
                "WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s,
                scritture);
    return true;
}

void AggContrattoRighe(const FatturaSalvata &f, const QString &nuovo, const QString &vecchio)
{
    QVariantList par{testoONull(nuovo)};
    QString sql = u"UPDATE "_s + perChiave(f, u"FatDett"_s) + u" SET Contratto = ? WHERE "_s + dellaFattura(f, par);
    // Called after dellaFattura so that the old contract is the last value. Clearing "C1" on
    // invoice 15 of 2024 binds NULL, 2024, 15, C1.
    sql += u" AND "_s + testoUguale(u"Contratto"_s, vecchio, par);
    esegui(f, sql, par);
}

void AggDocOrigRighe(const FatturaSalvata &f, const RifDocumento &nuovo, const RifDocumento &vecchio)
{
    const Motore motore = f.ditta.db.Motore(f.ditta.chiave);
    // Dates are written into the text as literals in the engine's form and take no parameter, so
    // the value list skips them.
    const auto data = [motore](const QString &t) {
        return Funzioni::Vuoto(t, Funzioni::TipoDato::Data) ? u"NULL"_s : Funzioni::ValSql(t, Funzioni::TipoDato::Data, motore);
    };
    QVariantList par{testoONull(nuovo.prefisso), testoONull(nuovo.numero)};
    QString sql = u"UPDATE "_s + perChiave(f, u"FatDett"_s) + u" SET PreDocOrig = ?, NumDocOrig = ?, DataDocOrig = "_s + data(nuovo.data) + u" WHERE "_s
                  + dellaFattura(f, par);
    sql += u" AND "_s + testoUguale(u"PreDocOrig"_s, vecchio.prefisso, par);
    sql += u" AND "_s + testoUguale(u"NumDocOrig"_s, vecchio.numero, par);
    // A blank date needs its own test: the NULL that suits the SET would give "= NULL" here, which
    // is never true and matches no line.
    if (Funzioni::Vuoto(vecchio.data, Funzioni::TipoDato::Data))
        sql += u" AND DataDocOrig IS NULL"_s;
    else
        sql += u" AND DataDocOrig = "_s + data(vecchio.data);
    esegui(f, sql, par);
}

void AggProvvRighe(const FatturaSalvata &f, int agente, const QString &vecchia, const QString &nuova, bool soloUguali)
{
    // Agent 2 has its own column and any other number means the first. A column name cannot be
    // bound, so it is joined into the text.
    const QString colonna = agente == 2 ? u"PercProvv2"_s : u"PercProvv1"_s;
    QVariantList par{numeroONull(nuova)};
    QString sql = u"UPDATE "_s + perChiave(f, u"FatDett"_s) + u" SET "_s + colonna + u" = ? WHERE "_s + dellaFattura(f, par);
    if (soloUguali) {
        if (Funzioni::Vuoto(vecchia)) {
            sql += u" AND "_s + colonna + u" IS NULL"_s;
        } else {
            sql += u" AND "_s + colonna + u" = ?"_s;
            par << Funzioni::ValDbl(vecchia);
        }
    }
    esegui(f, sql, par);
}

void AggCambioRighe(const FatturaSalvata &f, const ValutaDocumento &v, const ProgressoRighe &progresso)
{
    const Conversione conv(f, v);
    // The same steps serve both tables. The key columns passed in are read by the SELECT and find
    // the row again in the UPDATE, so together they must identify one row. ValTotale is only read.
    const auto ricalcola = [&](const QString &fase, const QString &tabella, const QStringList &chiave,
                               const QString &filtro) {
        QVariantList par;
        const QString sql = u"SELECT "_s + chiave.join(u", "_s) + u", ValTotale FROM "_s + perChiave(f, tabella) + u" WHERE "_s
                            + dellaFattura(f, par) + filtro;
        std::vector<QVariantList> righe;
        {
            QSqlQuery q = f.ditta.db.EseguiParametri(f.ditta.chiave, sql, par);
            while (q.next()) {
                // ValTotale is selected after the key columns, so its index equals their number: 3
                // for FatDett, 5 for FatLiv.
                const Calcoli::EsitoConvValuta e = conv.lireEuro(Funzioni::ValDbl(q.value(chiave.size())));
                QVariantList valori{e.lire, e.euro};
                for (int i = 0; i < chiave.size(); ++i)
                    valori << q.value(i);
                righe.push_back(std::move(valori));
            }
            q.finish();
        }
        QStringList dove;
        for (const QString &c : chiave)
            dove << c + u" = ?"_s;
        // The rows are already in memory, so the total is exact. With no rows the phase still
        // opens with 0 and closes, with no step between.
        if (progresso.apri)
            progresso.apri(static_cast<qint64>(righe.size()), fase);
        // The phase's progress ends however its writes end.
        struct Fine {
            const ProgressoRighe &p;
            ~Fine()
            {
                if (p.chiudi)
                    p.chiudi();
            }
        } fine{progresso};
        scriviRighe(f, u"UPDATE "_s + perChiave(f, tabella) + u" SET ValLire = ?, ValEuro = ? WHERE "_s + dove.join(u" AND "_s), righe,
                    progresso.avanza);
    };
    ricalcola(u"Calcolo cambio dettagli"_s, u"FatDett"_s, {u"Anno"_s, u"NumRif"_s, u"RigLiv"_s},
              u" AND TipoRiga IN ('A', 'M')"_s);
    // FatLiv stores lire and euro values of its own, which would stay at the old rate if just the
    // lines were converted.
    if (livelliGestiti(f.ditta))
        ricalcola(u"Calcolo cambio dettagli-livelli"_s, u"FatLiv"_s,
                  {u"Anno"_s, u"NumRif"_s, u"RigLiv"_s, u"Livello1"_s, u"Livello2"_s}, QString());
}

bool EsisteScad(const FatturaSalvata &f)
{
    QVariantList par;
    QSqlQuery q = f.ditta.db.EseguiParametri(f.ditta.chiave, u"SELECT 1 FROM "_s + perChiave(f, u"FatScadenze"_s, u"FatScadenze_Fattura"_s) + u" WHERE "_s + dellaFattura(f, par), par);
    // The first row settles the answer, so the others are not fetched.
    const bool esiste = q.next();
    q.finish();
    return esiste;
}

void CancScadenze(const FatturaSalvata &f)
{
    QVariantList par;
    // With no due dates the DELETE touches no row and is not an error, so EsisteScad need not be
    // asked first.
    esegui(f, u"DELETE FROM "_s + perChiave(f, u"FatScadenze"_s, u"FatScadenze_Fattura"_s) + u" WHERE "_s + dellaFattura(f, par), par);
}

}  // namespace Testata
