/*
 * Works out the stock totals a second time, straight from the posted movement lines, and compares
 * them with those stored in ArticoliProg. One SQL statement sums the lines by year, warehouse,
 * article and levels. Both results are read into maps with the same key, filled up to the same set
 * of keys and compared column by column. A photograph of the gaps found at one moment can be kept,
 * so that later checks report only what has changed since.
 */
#include "support/OracoloGiacenze.h"

#include "calc/CalcoliImpostazioni.h"
#include "suite/core/Funzioni.h"
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace prova {

namespace {

// Decimals the totals are kept at: quantities, lire, euro (the program's settings when a state
// is installed).
struct Decimali {
    // With no state installed, quantities and lire are rounded to whole numbers and euro to two
    // decimals.
    int qta = 0, lire = 0, euro = 2;
};
Decimali decimali()
{
    Decimali d;
    if (statoInstallato()) {
        d.qta = stato().calcoli.giNumDecQtaAz;
        d.lire = stato().calcoli.giNumDecLire;
        d.euro = stato().calcoli.giNumDecEuro;
    }
    return d;
}

QString arrotonda(const QString &espressione, int decimali)
{
    // The cast is needed on PostgreSQL, where ROUND with a number of decimals takes NUMERIC but
    // not double precision.
    return u"ROUND(CAST(%1 AS NUMERIC), %2)"_s.arg(espressione).arg(decimali);
}

// NULL, blanks and lower case are evened out here, so the conditions can compare with a plain
// capital letter.
QString codice(const QString &colonna) { return u"UPPER(TRIM(COALESCE(%1, '')))"_s.arg(colonna); }

// Half a unit of the finest decimals kept: anything closer is the same amount.
constexpr double kTolleranza = 0.00005;

}  // namespace

const QStringList &OracoloGiacenze::colonne()
{
    // The order is a contract: sqlRighe() builds its sums in this same order and leggi() matches
    // them by position alone. A column added here needs its sum at the same place there.
    static const QStringList c{u"QtaCarico"_s,  u"ValCarico"_s,    u"ValCaricoLire"_s, u"QtaScarico"_s,
                               u"ValScarico"_s, u"ValScaricoLire"_s, u"ValScaUC"_s,      u"ValScaUCLire"_s,
                               u"ProgrQta1"_s,  u"ProgrQta2"_s,    u"ProgrQta3"_s};
    return c;
}

OracoloGiacenze::OracoloGiacenze(GestDb &db, const QString &chiave) : m_db(db), m_chiave(chiave) {}

// One row per posted line and warehouse it moves: the warehouse, the line's load/unload kind as
// that warehouse sees it (a transfer's destination takes in what the source gives out), the sign,
// the counter it moves, the stock quantity at the kept decimals and the line's values.
QString OracoloGiacenze::sqlRighe() const
{
    const Decimali dec = decimali();
    // Level rows are left out only when a menu is there to ask and its variable is not 'S';
    // without a state or a menu they are counted.
    const bool perLivelli = !statoInstallato() || !stato().menu ||
                            stato().menu->LeggiVar(u"Mag.GesTaglie"_s, QString()).toString().trimmed().toUpper() == u"S"_s;
    const QString vuoto = Funzioni::ValSql(Calcoli::MarcatoreVuoto, Funzioni::TipoDato::Testo);
    QStringList rami;
    for (const bool livelli : {false, true}) {
        // A movement with a warehouse on both sides gives one row in each pass. With CarScar 'S',
        // a blank sign and a quantity of 5, the source gets 5 in QtaScarico and the destination,
        // its kind turned to 'C', gets 5 in QtaCarico.
        for (const bool destinazione : {false, true}) {
            const QString r = livelli ? u"l"_s : u"d"_s;
            const QString carScar = codice(u"c.CarScar"_s);
            const QString provMag = codice(u"c.Prov"_s) + u" = 'M'"_s;
            const QString tipo = destinazione ? u"CASE WHEN %1 AND %2 = 'C' THEN 'S' WHEN %1 AND %2 = 'S' THEN 'C' "
                                                "ELSE %2 END"_s.arg(provMag, carScar)
                                              : carScar;
            // Without levels kept, a movement's level rows are never posted.
            if (livelli && !perLivelli)
                continue;
            // Detail rows and level rows with a blank level carry the same marker, so GROUP BY
            // puts them under one key.
            const auto livello = [&](const QString &col) {
                if (!livelli)
                    return vuoto;
                return u"CASE WHEN TRIM(COALESCE(l.%1, '')) = '' THEN %2 ELSE l.%1 END"_s.arg(col, vuoto);
            };
            // Quantity and values come from the row that moves the stock, the level row or the
            // detail row, while the article comes from the detail row in both cases.
            QString sql = u"SELECT t.Anno AS Anno, t.%1 AS Magazzino, d.Articolo AS Articolo, %2 AS Livello1, "
                          "%3 AS Livello2, %4 AS K, CASE WHEN TRIM(COALESCE(c.Segno, '')) = '-' THEN -1 ELSE 1 END AS Sg, "
                          "TRIM(COALESCE(c.Segno, '')) AS Segno, CASE WHEN %5 THEN 1 ELSE 0 END AS ProvMag, "
                          "TRIM(COALESCE(c.QualeProgrQta, '')) AS Quale, %6 AS Valorizz, %7 AS Q, "
                          "%8.ValLire AS VL, %8.ValEuro AS VE, %8.ValScaricoLire AS UL, %8.ValScarico AS UE"_s
                              .arg(destinazione ? u"MagazzinoDest"_s : u"MagazzinoProv"_s, livello(u"Livello1"_s),
                                   livello(u"Livello2"_s), tipo, provMag, codice(u"c.ValorizzScarico"_s),
                                   arrotonda(r + u".QtaAggMag"_s, dec.qta), r);
            sql += livelli ? u" FROM MovMagLiv l INNER JOIN MovMagDett d ON d.Anno = l.Anno AND d.NumReg = l.NumReg "
                             "AND d.RigLiv = l.RigLiv"_s
                           : u" FROM MovMagDett d"_s;
            // Inner joins: a line whose header, reason or article is not found adds nothing to the
            // totals.
            sql += u" INNER JOIN MovMagTes t ON t.Anno = d.Anno AND t.NumReg = d.NumReg"
                   " INNER JOIN MagCausali c ON c.MagCausale = t.MagCausale"
                   " INNER JOIN Articoli a ON a.Articolo = d.Articolo"_s;
            // Stock items only; orders, commitments and initial stock move none of these columns;
            // an article held by levels moves through its level rows, not its detail row.
            sql += u" WHERE %1 = 'S' AND %2 NOT IN ('O', 'D', 'V', 'I') AND COALESCE(TRIM(%3.FlagStato), '') <> '2'"
                   " AND %4 = 'M'"_s.arg(codice(u"a.ArtMag"_s), codice(u"c.TipoMov"_s), r,
                                        codice(destinazione ? u"c.Dest"_s : u"c.Prov"_s));
            if (!livelli)
                sql += u" AND TRIM(COALESCE(a.LivGruppo1, '')) = ''"_s;
            rami << sql;
        }
    }
    // Segno is compared as written here, unlike Sg, which takes a blank as plus. An unload with
    // '+' lowers the counter, while one with a blank sign raises it.
    const QString inverso = u"((K = 'C' AND Segno = '-') OR (K = 'S' AND Segno = '+') OR (K NOT IN ('C', 'S') AND "
                            "ProvMag = 1 AND Segno = '+') OR (K NOT IN ('C', 'S') AND ProvMag = 0 AND Segno = '-'))"_s;
    // Loads go in with the opposite sign: a load with '+' of 10 pieces at a UE of 2.5 puts -25
    // into ValScaUC, and an unload of the same puts +25.
    const QString segnoValore = u"(CASE WHEN K = 'C' THEN -Sg WHEN K = 'S' THEN Sg ELSE 1 END)"_s;
    const QString valorizzata = u"K <> 'N' AND Valorizz <> 'N'"_s;
    QStringList somme;
    for (const QString &k : {u"C"_s, u"S"_s}) {
        // Amounts are rounded line by line, before the sum. At two decimals, three lines of 0.333
        // make 0.99, where rounding their sum would give 1.00.
        somme << u"SUM(CASE WHEN K = '%1' THEN Sg * Q ELSE 0 END)"_s.arg(k)
              << u"SUM(CASE WHEN K = '%1' THEN %2 ELSE 0 END)"_s.arg(k, arrotonda(u"Sg * VE"_s, dec.euro))
              << u"SUM(CASE WHEN K = '%1' THEN %2 ELSE 0 END)"_s.arg(k, arrotonda(u"Sg * VL"_s, dec.lire));
    }
    somme << u"SUM(CASE WHEN %1 THEN %2 * %3 ELSE 0 END)"_s.arg(valorizzata, segnoValore,
                                                               arrotonda(u"COALESCE(UE, 0) * Q"_s, dec.euro))
          << u"SUM(CASE WHEN %1 THEN %2 * %3 ELSE 0 END)"_s.arg(valorizzata, segnoValore,
                                                               arrotonda(u"COALESCE(UL, 0) * Q"_s, dec.lire));
    // Each line moves at most one of the three counters, the one named by Quale; any other value
    // moves none.
    for (const QString &n : {u"1"_s, u"2"_s, u"3"_s})
        somme << u"SUM(CASE WHEN Quale = '%1' THEN (CASE WHEN %2 THEN -1 ELSE 1 END) * Q ELSE 0 END)"_s.arg(n, inverso);
    // UNION ALL is essential: the rows carry no registration number, so a plain UNION would melt
    // two equal lines into one and lose a quantity.
    return u"SELECT Anno, Magazzino, Articolo, Livello1, Livello2, "_s + somme.join(u", "_s) + u" FROM ("_s +
           rami.join(u" UNION ALL "_s) + u") righe GROUP BY Anno, Magazzino, Articolo, Livello1, Livello2"_s;
}

OracoloGiacenze::Valori OracoloGiacenze::leggi(const QString &sql) const
{
    Valori v;
    QSqlQuery q = m_db.EseguiParametri(m_chiave, sql, {});
    const int n = static_cast<int>(colonne().size());
    while (q.next()) {
        const auto testo = [&](int i) { return q.value(i).toString().trimmed(); };
        const ChiaveGiacenza k{q.value(0).toInt(), testo(1), testo(2), testo(3), testo(4)};
        // Values are added, not assigned, because trimming can bring two database rows to the same
        // key. Resizing a row that is already there leaves its sums alone.
        std::vector<double> &riga = v[k];
        riga.resize(static_cast<size_t>(n), 0.0);
        for (int i = 0; i < n; ++i)
            riga[static_cast<size_t>(i)] += q.value(5 + i).toDouble();
    }
    return v;
}

OracoloGiacenze::Confronto OracoloGiacenze::confronta() const
{
    // The stored totals are selected with the five key columns first and then colonne(), the
    // layout leggi() expects.
    Confronto c{leggi(u"SELECT Anno, Magazzino, Articolo, Livello1, Livello2, "_s + colonne().join(u", "_s) +
                      u" FROM ArticoliProg"_s),
                leggi(sqlRighe())};
    // After this filling both maps hold the same keys, which lets the callers use at() on the
    // lines' side without a check.
    const size_t n = static_cast<size_t>(colonne().size());
    // Every key on both sides, missing values as 0.
    for (Valori *lato : {&c.archivio, &c.righe})
        for (const auto &[k, _] : lato == &c.archivio ? c.righe : c.archivio)
            (*lato)[k].resize(n, 0.0);
    return c;
}

std::vector<DifferenzaGiacenza> OracoloGiacenze::differenzeDa(const Valori *base) const
{
    const Confronto c = confronta();
    std::vector<DifferenzaGiacenza> out;
    for (const auto &[k, archiviato] : c.archivio) {
        const std::vector<double> &righe = c.righe.at(k);
        const auto prima = base ? base->find(k) : Valori::const_iterator();
        for (size_t i = 0; i < archiviato.size(); ++i) {
            const double scartoPrima = base && prima != base->end() ? prima->second[i] : 0.0;
            if (std::abs(archiviato[i] - righe[i] - scartoPrima) > kTolleranza)
                out.push_back({k, colonne()[static_cast<qsizetype>(i)], archiviato[i], righe[i]});
        }
    }
    // A photographed gap whose row is gone altogether.
    if (base)
        for (const auto &[k, scarto] : *base)
            if (!c.archivio.count(k))
                for (size_t i = 0; i < scarto.size(); ++i)
                    if (std::abs(scarto[i]) > kTolleranza)
                        out.push_back({k, colonne()[static_cast<qsizetype>(i)], 0.0, 0.0});
    return out;
}

// Reports every gap, including those already photographed.
std::vector<DifferenzaGiacenza> OracoloGiacenze::differenze() const { return differenzeDa(nullptr); }

void OracoloGiacenze::fotografa()
{
    // The map of stored totals is reused to hold the gaps, stored minus lines, and replaces any
    // earlier photograph. Gaps of 0 are kept as well.
    Confronto c = confronta();
    for (auto &[k, valori] : c.archivio) {
        const std::vector<double> &righe = c.righe.at(k);
        for (size_t i = 0; i < valori.size(); ++i)
            valori[i] -= righe[i];
    }
    m_foto = std::move(c.archivio);
}

std::vector<DifferenzaGiacenza> OracoloGiacenze::differenzeNuove() const
{
    // With no photograph held, this gives the same result as differenze().
    return differenzeDa(m_foto ? &*m_foto : nullptr);
}

::testing::AssertionResult OracoloGiacenze::coerente() const
{
    // Gaps already in the photograph don't fail the check, so it can be used on data whose totals
    // were off from the start.
    const std::vector<DifferenzaGiacenza> d = differenzeNuove();
    if (d.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "totali di magazzino diversi dalle righe registrate:\n"
                                         << descrivi(d).toStdString();
}

QString OracoloGiacenze::descrivi(const std::vector<DifferenzaGiacenza> &differenze)
{
    // Twelve significant digits keep close amounts apart: with six, 12345.6789 and 12345.679 would
    // both print as 12345.7.
    QStringList righe;
    for (const DifferenzaGiacenza &d : differenze)
        righe << u"%1 %2 %3 %4 %5 %6: archivio %7, righe %8"_s.arg(d.chiave.anno)
                     .arg(d.chiave.magazzino, d.chiave.articolo, d.chiave.livello1, d.chiave.livello2, d.colonna)
                     .arg(d.archiviato, 0, 'g', 12)
                     .arg(d.righe, 0, 'g', 12);
    return righe.join(u'\n');
}

}  // namespace prova
