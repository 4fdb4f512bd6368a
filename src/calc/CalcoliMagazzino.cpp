/*
 * Reads stock figures, minimum stock, last cost and level captions of articles, and builds the SQL
 * conditions on the two level columns. Stock comes from sums over ArticoliProg: opening plus loads
 * minus unloads, while availability also adds QtaOrdFor and takes off QtaImpCli. Figures per level
 * go through three steps that callers may also use one by one: a statement, a map that gathers its
 * rows, and a final rounding. Captions are split the same way, into a statement and the reading of
 * its row. Quantities are rounded with the decimals held in stato().calcoli, which must be filled
 * beforehand.
 */
#include "calc/CalcoliMagazzino.h"

#include "calc/CalcoliInterno.h"
#include "suite/core/GestDb.h"
#include "suite/core/GestRec.h"
#include "suite/core/Piani.h"

#include <QSqlQuery>
#include <array>

namespace Calcoli {

namespace {

using Funzioni::TipoDato::Testo;

// Asked of the menu at each call and not taken from the program's state, so every caller needs a
// connection with a menu; without one this throws.
bool livelliGestiti(const Comune::DbDitta &ditta)
{
    return Funzioni::UgualeTesto(interno::menu(ditta).LeggiVar(QStringLiteral("Mag.GesTaglie"), QString()).toString().trimmed(),
                  QStringLiteral("S"));
}

double arrotQta(double q)
{
    // The number of decimals is passed with its sign turned: 3 decimals go in as -3, and 1.23456
    // becomes 1.235.
    return Funzioni::Arrotonda(q, QStringLiteral("A"), 1, -stato().calcoli.giNumDecQtaAz);
}

// The quantities from the sums of an article's rows (Null sums read as 0).
Giacenza daSomme(double iniziale, double carico, double scarico, double ordFor, double impCli)
{
    Giacenza g;
    // Kept unrounded, since availability starts from it. Opening 10, load 5, unload 3, QtaOrdFor 4
    // and QtaImpCli 6 give stock 12, availability 10 and ordered 4.
    const double giacenza = iniziale + carico - scarico;
    g.giacenza = arrotQta(giacenza);
    g.disponibile = arrotQta(giacenza + ordFor - impCli);
    // Ordered quantities keep the quantity decimals, as stock and availability do.
    g.ordinato = arrotQta(ordFor);
    return g;
}

}  // namespace

// Both level columns are always tested, and a level that does not apply is compared with the
// marker. The text opens with " And", so it has to follow an existing condition. A level that is
// used goes in exactly as given: a blank one is not turned into the marker here, which is the work
// of CodLivello.
QString PrepSqlLiv(const Comune::DbDitta &ditta, int numLivelli, const std::optional<QString> &livello1,
                   const std::optional<QString> &livello2, int vuoto, int forza)
{
    const bool gestiti = livelliGestiti(ditta);
    // forza = -1 lifts the test on the number of levels and nothing else; levels not managed, a
    // missing value or a vuoto other than 0 still lead to the marker. With numLivelli 1, "M" and
    // "BLU" and forza 0, the condition asks for "M" in Livello1 and the marker in Livello2.
    const auto usa = [&](const std::optional<QString> &livello, int minimo) {
        return gestiti && livello.has_value() && (numLivelli >= minimo || forza == -1) && vuoto == 0;
    };
    const QString l1 = usa(livello1, 1) ? *livello1 : MarcatoreVuoto;
    const QString l2 = usa(livello2, 2) ? *livello2 : MarcatoreVuoto;
    return QStringLiteral(" And Livello1 = ") + interno::sql(ditta, l1, Testo) + QStringLiteral(" And Livello2 = ")
           + interno::sql(ditta, l2, Testo);
}

// Strips leading spaces in the caller's variable, and trailing ones stay. The marker is returned
// but not stored there: "  M" leaves and returns "M", while three spaces leave an empty variable
// and return the marker.
QString CodLivello(QString &codice)
{
    qsizetype i = 0;
    while (i < codice.size() && codice.at(i) == u' ')
        ++i;
    codice.remove(0, i);
    return codice.isEmpty() ? MarcatoreVuoto : codice;
}

QVariant TrimDestro(const QVariant &valore)
{
    // Null stays null instead of turning into an empty text, and numbers or dates pass through
    // with their type.
    if (valore.isNull() || valore.typeId() != QMetaType::QString)
        return valore;
    QString t = valore.toString();
    qsizetype n = t.size();
    while (n > 0 && t.at(n - 1) == u' ')
        --n;
    t.truncate(n);
    return t;
}

namespace {

// The sums of an article's year in ArticoliProg, of one warehouse or all, with the conditions
// `altre` besides; per level (its columns before the sums) when `perLivelli`. The article's rows
// are read in the order of the index on year and article, which that index alone gives:
// statistics that claim a handful of rows would otherwise have each sum read the whole table, and
// a posting run asks for thousands of them.
QString sqlProgressivi(const Comune::DbDitta &ditta, const QString &articolo, int anno, const QString &magazzino,
                       const QString &altre, bool perLivelli)
{
    QString sql = QStringLiteral("Select ") + (perLivelli ? QStringLiteral("Livello1, Livello2, ") : QString())
                  + QStringLiteral("sum(QtaIniziale) As SumQtaIniziale, sum(QtaCarico) As SumQtaCarico, "
                                   "sum(QtaSCarico) As SumQtaSCarico, sum(QtaOrdFor) As SumQtaOrdFor, "
                                   "sum(QtaImpCli) As SumQtaImpCli from (Select Livello1, Livello2, QtaIniziale, "
                                   "QtaCarico, QtaSCarico, QtaOrdFor, QtaImpCli from ArticoliProg Where Anno = ")
                  + interno::sql(ditta, anno, Funzioni::TipoDato::Intero) + QStringLiteral(" and Articolo = ")
                  + interno::sql(ditta, articolo, Testo);
    // A blank warehouse adds no condition, so the sums run over all warehouses.
    if (!interno::vuoto(magazzino))
        sql += QStringLiteral(" and Magazzino = ") + interno::sql(ditta, magazzino, Testo);
    // `altre` lands inside the inner select, after the other conditions, and must therefore be
    // empty or begin with " and".
    sql += altre + QStringLiteral(" Order By Anno, Articolo) righe");
    // Without grouping the statement gives one row even for an article with no movements; with it,
    // such an article gives no row at all.
    if (perLivelli)
        sql += QStringLiteral(" Group By Livello1, Livello2");
    return sql;
}

}  // namespace

Giacenza LeggiGiacenza(const Comune::DbDitta &ditta, const QString &articolo, int anno, const QString &magazzino,
                       const std::optional<QString> &livello1, const std::optional<QString> &livello2)
{
    QString livelli;
    // A level left out means the sum over all its values. A level given is compared as it stands,
    // so an empty string is not the same as leaving it out.
    if (livello1)
        livelli += QStringLiteral(" and Livello1 = ") + interno::sql(ditta, *livello1, Testo);
    if (livello2)
        livelli += QStringLiteral(" and Livello2 = ") + interno::sql(ditta, *livello2, Testo);
    const QString sql = sqlProgressivi(ditta, articolo, anno, magazzino, livelli, false);

    GestRec rec;
    const QString k = rec.ApriRec(ditta.db, ditta.chiave, QString(), sql, GestRec::Snapshot);
    // Sums over no row are Null, read as 0.
    const auto somma = [&](const char *nome) {
        return rec.LeggiCampoRec(k, QString::fromLatin1(nome), Funzioni::TipoDato::Doppio).toDouble();
    };
    const Giacenza g = daSomme(somma("SumQtaIniziale"), somma("SumQtaCarico"), somma("SumQtaScarico"),
                               somma("SumQtaOrdFor"), somma("SumQtaImpCli"));
    rec.ChiudiRec(k);
    return g;
}

std::map<QString, Giacenza> LeggiGiacenzeArticoli(const Comune::DbDitta &ditta, const QStringList &articoli, int anno,
                                                 const QString &magazzino)
{
    QStringList codici;
    for (const QString &a : articoli)
        codici << a.toUpper();
    // Duplicates must go before the codes are split into statements: a code present in two of them
    // would have its sums added twice under the same key. Upper case comes first so that "ab1" and
    // "AB1" count as duplicates.
    codici.removeDuplicates();
    // Codes that differ only in case are one article: their sums add up.
    std::map<QString, std::array<double, 5>> somme;
    // A few hundred codes a statement: well within every engine's limit of bound values.
    constexpr qsizetype kPerIstruzione = 400;
    // 900 codes make three statements of 400, 400 and 100.
    for (qsizetype da = 0; da < codici.size(); da += kPerIstruzione) {
        const QStringList parte = codici.mid(da, kPerIstruzione);
        // The values follow the order of the question marks: year, codes, then the warehouse when
        // there is one.
        QVariantList valori{anno};
        for (const QString &c : parte)
            valori << c;
        // The articles' own rows of the year, through the index on year and article however its
        // statistics look.
        QString sql = QStringLiteral("SELECT Articolo, SUM(QtaIniziale), SUM(QtaCarico), SUM(QtaSCarico), SUM(QtaOrdFor), "
                                     "SUM(QtaImpCli) FROM ") +
                      Piani::PerIndice(ditta.db.Motore(ditta.chiave), QStringLiteral("ArticoliProg"),
                                       QStringLiteral("ArticoliProg_Articolo")) +
                      QStringLiteral(" WHERE Anno = ? AND Articolo IN (")
                      + QStringList(parte.size(), QStringLiteral("?")).join(u',') + u')';
        if (!interno::vuoto(magazzino)) {
            sql += QStringLiteral(" AND Magazzino = ?");
            valori << magazzino;
        }
        sql += QStringLiteral(" GROUP BY Articolo");
        QSqlQuery q = ditta.db.EseguiParametri(ditta.chiave, sql, valori);
        while (q.next()) {
            std::array<double, 5> &t = somme[q.value(0).toString().toUpper()];
            // Column 0 is the article, so sum i is in column i + 1; the five keep the order of the
            // arguments of daSomme.
            for (size_t i = 0; i < t.size(); ++i)
                t[i] += Funzioni::ValDbl(q.value(static_cast<int>(i) + 1));
        }
    }
    // An article with no rows in the year is missing from the result, not present with zeros, and
    // the keys are in upper case whatever the caller passed. An empty list runs no statement and
    // gives an empty map.
    std::map<QString, Giacenza> out;
    for (const auto &[codice, t] : somme)
        out[codice] = daSomme(t[0], t[1], t[2], t[3], t[4]);
    return out;
}

// For callers that run the statement themselves: a row holds the two levels, then the five sums in
// the order AggiungiGiacenzaLivelli takes them.
QString SqlGiacenzeLivelli(const Comune::DbDitta &ditta, const QString &articolo, int anno, const QString &magazzino)
{
    return sqlProgressivi(ditta, articolo, anno, magazzino, QString(), true);
}

void AggiungiGiacenzaLivelli(std::map<std::pair<QString, QString>, Giacenza> &giacenze, const QString &livello1,
                             const QString &livello2, double iniziale, double carico, double scarico, double ordFor,
                             double impCli)
{
    const double giacenza = iniziale + carico - scarico;
    // Two codes that differ only in case are one level: their quantities add up.
    Giacenza &g = giacenze[{livello1.trimmed().toUpper(), livello2.trimmed().toUpper()}];
    // Added unrounded, so ArrotondaGiacenzeLivelli has to run after the last row. At 0 decimals,
    // two rows of 0.4 make 0.8 and round to 1, where rounding them one by one would give 0.
    g.giacenza += giacenza;
    g.disponibile += giacenza + ordFor - impCli;
    g.ordinato += ordFor;
}

void ArrotondaGiacenzeLivelli(std::map<std::pair<QString, QString>, Giacenza> &giacenze)
{
    // Each figure is rounded from its own full sum, so the results need not add up: at 0 decimals,
    // stock 1.4 with 0.4 on order shows stock 1, ordered 0 and availability 2.
    for (auto &[chiave, g] : giacenze) {
        g.giacenza = arrotQta(g.giacenza);
        g.disponibile = arrotQta(g.disponibile);
        g.ordinato = arrotQta(g.ordinato);
    }
}

std::map<std::pair<QString, QString>, Giacenza> LeggiGiacenzeLivelli(const Comune::DbDitta &ditta, const QString &articolo,
                                                                     int anno, const QString &magazzino)
{
    // The keys are the pair of levels trimmed and in upper case, so a lookup in the result must
    // put its codes in the same form. An article with no rows gives an empty map.
    std::map<std::pair<QString, QString>, Giacenza> out;
    GestRec rec;
    const QString k = rec.ApriRec(ditta.db, ditta.chiave, QString(), SqlGiacenzeLivelli(ditta, articolo, anno, magazzino),
                                  GestRec::Snapshot);
    const auto somma = [&](const char *nome) {
        return rec.LeggiCampoRec(k, QString::fromLatin1(nome), Funzioni::TipoDato::Doppio).toDouble();
    };
    for (; !rec.FineRec(k); rec.VaiSucc(k))
        AggiungiGiacenzaLivelli(out, rec.LeggiCampoRec(k, QStringLiteral("Livello1")).toString(),
                                rec.LeggiCampoRec(k, QStringLiteral("Livello2")).toString(), somma("SumQtaIniziale"),
                                somma("SumQtaCarico"), somma("SumQtaScarico"), somma("SumQtaOrdFor"), somma("SumQtaImpCli"));
    rec.ChiudiRec(k);
    ArrotondaGiacenzeLivelli(out);
    return out;
}

QVariant LeggiScortaMin(const Comune::DbDitta &ditta, const QString &articolo, const QString &magazzino)
{
    GestRec rec;
    QVariant valore;
    // One row is read even if the article has several levels in this warehouse: the first in the
    // order of Livello1.
    QString k = rec.ApriRec(ditta.db, ditta.chiave, QString(),
                            QStringLiteral("Select ArtScorte.ScortaMinima from ArtScorte Where Articolo = ")
                                + interno::sql(ditta, articolo, Testo) + QStringLiteral(" and Magazzino = ")
                                + interno::sql(ditta, magazzino, Testo)
                                + QStringLiteral(" Order By Articolo, Magazzino, Livello1"),  // through the key (suite/core/Piani.h)
                            GestRec::Snapshot);
    if (!rec.SenzaRec(k))
        valore = rec.LeggiCampoRec(k, QStringLiteral("ScortaMinima"), Funzioni::TipoDato::Doppio);
    rec.ChiudiRec(k);
    // A minimum of 0 counts as not set and falls back to the article's own: 0 here and 12 in
    // Articoli give 12, while 5 here is returned without reading Articoli. When neither table has
    // a row the result is an invalid QVariant.
    if (!valore.isValid() || Funzioni::ValDbl(valore) == 0) {
        k = rec.ApriRec(ditta.db, ditta.chiave, QString(),
                        QStringLiteral("Select Articoli.ScortaMinima from Articoli Where Articolo = ")
                            + interno::sql(ditta, articolo, Testo), GestRec::Snapshot);
        if (!rec.SenzaRec(k))
            valore = rec.LeggiCampoRec(k, QStringLiteral("ScortaMinima"), Funzioni::TipoDato::Doppio);
        rec.ChiudiRec(k);
    }
    return valore;
}

Comune::Messaggi::Messaggio UltCosto(const Comune::DbDitta &ditta, const QString &articolo, int anno,
                                     const std::optional<int> &numLivelli, const std::optional<QString> &livello1,
                                     const std::optional<QString> &livello2)
{
    // A failure becomes the returned message instead of reaching the caller, including the one
    // PrepSqlLiv raises when there is no menu.
    try {
        QString sql = QStringLiteral("Select CostoUltimo from ArticoliCosti Where anno = ")
                      + interno::sql(ditta, anno, Funzioni::TipoDato::Intero) + QStringLiteral(" AND Articolo = ")
                      + interno::sql(ditta, articolo, Testo);
        // Without a number of levels the row wanted is the one with the marker in both columns,
        // and the menu is not consulted. With it, PrepSqlLiv decides level by level which value or
        // marker to ask for.
        if (!numLivelli)
            sql += QStringLiteral(" AND Livello1 = ") + interno::sql(ditta, MarcatoreVuoto, Testo)
                   + QStringLiteral(" AND Livello2 = ") + interno::sql(ditta, MarcatoreVuoto, Testo);
        else
            sql += PrepSqlLiv(ditta, *numLivelli, livello1, livello2, 0, 0);
        sql += QStringLiteral(" Order By Anno, Articolo, Livello1");  // through the key (suite/core/Piani.h)
        GestRec rec;
        const QString k = rec.ApriRec(ditta.db, ditta.chiave, QString(), sql, GestRec::Snapshot);
        // This text stands when no row is found; a row with a cost of 0 shows that cost.
        QString testo = QStringLiteral("Ultimo Costo non disponibile");
        if (!rec.SenzaRec(k))
            testo = QStringLiteral("Ultimo Costo: ")
                    + interno::testoPrezzo(rec.LeggiCampoRec(k, QStringLiteral("CostoUltimo"), Funzioni::TipoDato::Doppio).toDouble(),
                                           stato().calcoli.giNumDecGestMon);
        rec.ChiudiRec(k);
        return Comune::Messaggi::avviso(testo);
    } catch (const std::exception &e) {
        return Comune::Messaggi::errore(e);
    }
}

std::optional<QString> SqlDesLivelli(const Comune::DbDitta &ditta, QString &articolo)
{
    if (!Funzioni::UgualeTesto(interno::menu(ditta).LeggiVar(QStringLiteral("Mag.GesTaglie"), QString()).toString(), QStringLiteral("S")))
        return std::nullopt;
    // The caller's code loses its trailing spaces here, but stays as it was when the setting has
    // already ended the routine.
    articolo = TrimDestro(articolo).toString();
    if (interno::vuoto(articolo))
        return std::nullopt;
    // The left joins keep the article's row when a group is missing or has no match in LivGruppi;
    // its description is then null. The five columns are in the order DesLivelliDaRiga expects.
    return QStringLiteral("SELECT Articoli.Articolo, Articoli.LivGruppo1, Articoli.LivGruppo2, "
                          "LivGruppi_1.Descrizione AS DescGruppo1, LivGruppi_2.Descrizione AS DescGruppo2 "
                          "FROM Articoli LEFT JOIN LivGruppi LivGruppi_1 ON Articoli.LivGruppo1 = LivGruppi_1.LivGruppo "
                          "LEFT JOIN LivGruppi LivGruppi_2 ON Articoli.LivGruppo2 = LivGruppi_2.LivGruppo "
                          "WHERE Articoli.Articolo = ")
           + interno::sql(ditta, articolo, Testo)
           + QStringLiteral(" ORDER BY Articoli.Articolo, LivGruppi_1.LivGruppo");  // through the key (suite/core/Piani.h)
}

DidascalieLivelli DesLivelliDaRiga(const QStringList &riga, int &numLivelli)
{
    DidascalieLivelli d;
    // A short row, such as the empty one of an article not found, leaves numLivelli as the caller
    // set it, so the caller must give it a value first.
    if (riga.size() < 5)
        return d;
    // The second group alone is enough for 2 levels. The count looks at the group codes and the
    // captions at the descriptions, so a group without a description counts but has no caption:
    // A1, TG, blank, Taglia, blank gives 1 level and the caption "Taglia:".
    numLivelli = !riga[2].isEmpty() ? 2 : (!riga[1].isEmpty() ? 1 : 0);
    if (!riga[3].isEmpty())
        d.livello1 = riga[3] + u':';
    if (!riga[4].isEmpty())
        d.livello2 = riga[4] + u':';
    return d;
}

DidascalieLivelli MostraDesLivelli(const Comune::DbDitta &ditta, QString &articolo, int &numLivelli)
{
    const std::optional<QString> sql = SqlDesLivelli(ditta, articolo);
    // No statement means empty captions, again with numLivelli untouched.
    if (!sql)
        return {};
    GestRec rec;
    const QString k = rec.ApriRec(ditta.db, ditta.chiave, QString(), *sql, GestRec::Snapshot);
    QStringList riga;
    // The names are listed in the positions DesLivelliDaRiga reads, so changing their order would
    // swap codes and descriptions.
    if (!rec.SenzaRec(k))
        for (const char *nome : {"Articolo", "LivGruppo1", "LivGruppo2", "DescGruppo1", "DescGruppo2"})
            riga << rec.LeggiCampoRec(k, QString::fromLatin1(nome)).toString();
    rec.ChiudiRec(k);
    return DesLivelliDaRiga(riga, numLivelli);
}

}  // namespace Calcoli
