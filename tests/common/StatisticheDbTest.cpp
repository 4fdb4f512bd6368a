// The statistics of a company checked at its opening: those off by more than ten times are taken
// again, on a bounded sample; true ones and a company never analysed are left alone.
#include "common/Schema.h"
#include "common/StatisticheDb.h"
#include "support/DbProva.h"

#include <QSqlQuery>

namespace statistichedbtest {
namespace {

using namespace Qt::Literals::StringLiterals;

// A company whose movement lines and articles hold some thousand rows.
class StatisticheDb : public prova::SuGestDb {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(prova::SuGestDb::SetUp());
        QSqlDatabase c = db.Database(k);
        Schema::crea(c);
        if (motore() == Motore::PostgreSQL)
            // Analysed only by the check under test: autovacuum kept off the tables that hold rows,
            // or whether it came first would decide the verdict.
            for (const QString &t : {u"MovMagDett"_s, u"Articoli"_s})
                prova::esegui(db, k, u"ALTER TABLE %1 SET (autovacuum_enabled = false)"_s.arg(t));
        const QString serie = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "_s;
        prova::esegui(db, k, u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo, Qta) "_s + serie.arg(3000)
                                 + u"SELECT 2026, i / 10, i % 10, 'A' || (i % 500), 1 FROM n"_s);
        prova::esegui(db, k, u"INSERT INTO Articoli (Articolo, Descrizione) "_s + serie.arg(1000)
                                 + u"SELECT 'A' || i, 'Articolo ' || i FROM n"_s);
    }

    // The plan SQLite makes of `sql`, its lines joined.
    QString piano(const QString &sql)
    {
        QSqlQuery q = db.EseguiParametri(k, u"EXPLAIN QUERY PLAN "_s + sql, {});
        QStringList righe;
        while (q.next())
            righe << q.value(3).toString();
        return righe.join(u" | "_s);
    }
    // sqlite_stat1 as an ANALYZE made it, then the rows of `tabella` claimed as `stat`.
    void statistiche(const QString &tabella, const QString &stat)
    {
        db.Esegui(k, u"ANALYZE"_s);
        prova::esegui(db, k, u"UPDATE sqlite_stat1 SET stat = ? WHERE tbl = ?"_s, {stat, tabella});
        db.Esegui(k, u"ANALYZE sqlite_master"_s);
    }
    qint64 righeDichiarate(const QString &tabella)
    {
        return prova::valore(db, k, u"SELECT MAX(CAST(stat AS INTEGER)) FROM sqlite_stat1 WHERE tbl = ?"_s, {tabella})
            .toLongLong();
    }
    bool sqlite() const { return motore() == Motore::SQLite; }
};

TEST_P(StatisticheDb, UnaDittaAnalizzataDaGiovaneVieneAnalizzataDiNuovo)
{
    if (!sqlite())
        GTEST_SKIP() << "sqlite_stat1 è di SQLite";
    // Every index of the lines claims two rows, as an ANALYZE of the young company left it.
    db.Esegui(k, u"ANALYZE"_s);
    db.Esegui(k, u"UPDATE sqlite_stat1 SET stat = '2 1 1 1' WHERE tbl = 'MovMagDett'"_s);
    db.Esegui(k, u"ANALYZE sqlite_master"_s);
    const QString ricerca = u"SELECT * FROM MovMagDett WHERE Anno = 2026 AND NumReg = 7"_s;
    ASSERT_TRUE(piano(ricerca).contains(u"SCAN MovMagDett"_s)) << piano(ricerca).toStdString();

    EXPECT_EQ(Comune::Statistiche::TabelleDaAnalizzare(db, k), QStringList{u"MovMagDett"_s});
    EXPECT_EQ(Comune::Statistiche::Verifica(db, k), QStringList{u"MovMagDett"_s});
    EXPECT_GT(righeDichiarate(u"MovMagDett"_s), 300);
    EXPECT_TRUE(piano(ricerca).contains(u"SEARCH MovMagDett"_s)) << piano(ricerca).toStdString();
    // True now: the next opening finds nothing to do.
    EXPECT_TRUE(Comune::Statistiche::TabelleDaAnalizzare(db, k).isEmpty());
}

TEST_P(StatisticheDb, UnIndiceAnalizzatoConLaPrimaColonnaVuotaVieneAnalizzatoDiNuovo)
{
    if (!sqlite())
        GTEST_SKIP() << "sqlite_stat1 è di SQLite";
    db.Esegui(k, u"ANALYZE"_s);  // every bar code still empty: the index claims one value
    db.Esegui(k, u"UPDATE Articoli SET BarCode = '80' || Articolo"_s);
    db.Esegui(k, u"ANALYZE sqlite_master"_s);
    const QString lettura = u"SELECT Articolo FROM Articoli WHERE BarCode = '80A7'"_s;
    ASSERT_FALSE(piano(lettura).contains(u"Articoli_BarCode"_s)) << piano(lettura).toStdString();

    EXPECT_EQ(Comune::Statistiche::Verifica(db, k), QStringList{u"Articoli"_s});
    EXPECT_TRUE(piano(lettura).contains(u"USING INDEX Articoli_BarCode"_s)) << piano(lettura).toStdString();
}

TEST_P(StatisticheDb, StatisticheVereEUnaDittaMaiAnalizzataRestanoComeSono)
{
    if (sqlite()) {
        EXPECT_TRUE(Comune::Statistiche::Verifica(db, k).isEmpty());
        EXPECT_FALSE(prova::valore(db, k, u"SELECT 1 FROM sqlite_master WHERE name = 'sqlite_stat1'"_s).isValid())
            << "una ditta mai analizzata resta senza statistiche";
        db.Esegui(k, u"ANALYZE"_s);
        // Within ten times of the truth either way: nothing to take again.
        statistiche(u"MovMagDett"_s, u"400 10 1 1"_s);
        EXPECT_TRUE(Comune::Statistiche::Verifica(db, k).isEmpty());
        statistiche(u"MovMagDett"_s, u"25000 10 1 1"_s);
        EXPECT_TRUE(Comune::Statistiche::Verifica(db, k).isEmpty());
        // More than ten times as many as held: taken again too.
        statistiche(u"MovMagDett"_s, u"40000 10 1 1"_s);
        EXPECT_EQ(Comune::Statistiche::Verifica(db, k), QStringList{u"MovMagDett"_s});
    } else {
        // PostgreSQL: the tables that hold rows and were never analysed, and only those.
        const QStringList analizzate = Comune::Statistiche::Verifica(db, k);
        EXPECT_TRUE(analizzate.contains(u"movmagdett"_s, Qt::CaseInsensitive)) << analizzate.join(u", "_s).toStdString();
        EXPECT_TRUE(analizzate.contains(u"articoli"_s, Qt::CaseInsensitive));
        EXPECT_FALSE(analizzate.contains(u"fattest"_s, Qt::CaseInsensitive));
        EXPECT_TRUE(Comune::Statistiche::Verifica(db, k).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, StatisticheDb, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace statistichedbtest
