// The database manager's count of the statements it runs for its callers.
#include "support/DbProva.h"

#include "suite/core/Errori.h"
#include "suite/core/GestRec.h"
#include "suite/core/SondaIstruzioni.h"

#include <QSqlQuery>

namespace istruzionidbtest {
namespace {

using namespace Qt::Literals::StringLiterals;

namespace {

// Checks, on each engine the suite is instantiated for, how far GestDb's statement counter moves
// and what the SondaIstruzioni trace receives. The fixture creates the Conti table before a test
// body runs. Each test then reads the counter as a baseline, runs statements through GestDb or
// GestRec, and compares only the difference, so the setup's own statements and those of earlier
// tests don't matter. The last test also installs a trace callback and must remove it before
// examining what was collected.
class IstruzioniDb : public prova::SuGestDb {
protected:
    // The ASSERT wrapper returns from here if the base setup fails fatally, so the CREATE TABLE
    // doesn't run on a connection that was not set up.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(prova::SuGestDb::SetUp());
        db.Esegui(k, u"CREATE TABLE Conti (Codice INTEGER NOT NULL PRIMARY KEY, Nome VARCHAR(20))"_s);
    }
};

TEST_P(IstruzioniDb, OgniIstruzioneDelChiamanteContaUnaVolta)
{
    const qint64 prima = GestDb::IstruzioniEseguite();
    db.Esegui(k, u"INSERT INTO Conti (Codice, Nome) VALUES (1, 'uno')"_s);
    db.EseguiParametri(k, u"INSERT INTO Conti (Codice, Nome) VALUES (?, ?)"_s, {2, u"due"_s}).finish();
    QSqlQuery q = db.EseguiParametri(k, u"SELECT Nome FROM Conti ORDER BY Codice"_s, {});
    // Fetching the rows must not move the counter: two inserts and one SELECT give 3, however many
    // rows are read.
    while (q.next()) {
    }
    q.finish();
    EXPECT_EQ(GestDb::IstruzioniEseguite() - prima, 3);
}

TEST_P(IstruzioniDb, UnIstruzioneConservataContaOgniVoltaCheSiConsegna)
{
    const QString sql = u"SELECT Nome FROM Conti WHERE Codice = ?"_s;
    const qint64 prima = GestDb::IstruzioniEseguite();
    for (int i = 0; i < 2; ++i) {
        // Handing the statement out is what counts. The exec below goes straight to the query and
        // adds nothing, so two rounds give 2, not 4.
        auto q = db.Preparata(k, sql);
        q->addBindValue(1);
        q->exec();
        q->finish();
    }
    EXPECT_EQ(GestDb::IstruzioniEseguite() - prima, 2);
}

TEST_P(IstruzioniDb, UnResultSetContaLeIstruzioniCheManda)
{
    const qint64 prima = GestDb::IstruzioniEseguite();
    GestRec rec;
    const QString r = rec.ApriRec(db, k, QString(), u"SELECT Codice, Nome FROM Conti"_s, GestRec::Dynaset);
    // Preparing the new record and setting its fields sends nothing; the insert goes out at
    // AggiornaRec.
    rec.NuovoRec(r);
    rec.ScriviCampoRec(r, u"Codice"_s, 3);
    rec.ScriviCampoRec(r, u"Nome"_s, u"tre"_s);
    rec.AggiornaRec(r);
    rec.ChiudiRec(r);
    // The reading (PostgreSQL describes the columns first with one more) and the insert.
    EXPECT_EQ(GestDb::IstruzioniEseguite() - prima, motore() == Motore::PostgreSQL ? 3 : 2);
}

TEST_P(IstruzioniDb, LeTransazioniEIlCatalogoNonContanoUnIstruzioneFallitaSi)
{
    const qint64 prima = GestDb::IstruzioniEseguite();
    {
        // The inner scope ends the transaction before the counter is read, so begin, commit and
        // the catalog lookup all fall within the expected 0.
        Transazione t(db, k);
        EXPECT_TRUE(db.EsisteCampo(k, u"Conti"_s, u"Nome"_s));
        t.conferma();
    }
    EXPECT_EQ(GestDb::IstruzioniEseguite() - prima, 0);
    // The missing column makes the engine refuse the statement, yet the count still rises from 0
    // to 1.
    EXPECT_THROW(db.Esegui(k, u"SELECT Manca FROM Conti"_s), ErroreDb);
    EXPECT_EQ(GestDb::IstruzioniEseguite() - prima, 1);
}

// What the trace received: engine, text, values, the calling file's name.
struct Tracciata {
    Motore motore;
    QString sql;
    QVariantList valori;
    QString origine;
};

TEST_P(IstruzioniDb, LaTracciaRiceveOgniIstruzioneConIValoriLegatiEIlFileCheLaChiama)
{
    std::vector<Tracciata> tracciate;
    SondaIstruzioni::traccia([&](Motore m, const QString &sql, const QVariantList &valori, const char *origine) {
        // The origin may be null, which becomes an empty string; otherwise only the part after the
        // last slash is kept, so the comparisons don't depend on the build directory.
        tracciate.push_back({m, sql, valori, origine ? QString::fromUtf8(origine).section(u'/', -1) : QString()});
    });
    const qint64 prima = GestDb::IstruzioniEseguite();
    db.Esegui(k, u"INSERT INTO Conti (Codice, Nome) VALUES (1, 'uno')"_s);
    db.EseguiParametri(k, u"INSERT INTO Conti (Codice, Nome) VALUES (?, ?)"_s, {2, u"due"_s}).finish();
    db.EseguiPreparata(k, u"SELECT Nome FROM Conti WHERE Codice = ?"_s, {2})->finish();
    GestRec rec;
    const QString r = rec.ApriRec(db, k, QString(), u"SELECT Codice, Nome FROM Conti WHERE Codice > ?"_s, {0}, GestRec::Dynaset);
    rec.VaiPrimo(r);
    rec.ModificaRec(r);
    rec.ScriviCampoRec(r, u"Nome"_s, u"Uno"_s);
    rec.AggiornaRec(r);
    rec.ChiudiRec(r);
    // The callback holds a reference to the local vector, so it must be gone before the test
    // returns.
    SondaIstruzioni::traccia({});
    // The counter still moves for this statement, hence the one subtracted in the size check
    // below.
    db.Esegui(k, u"DELETE FROM Conti WHERE Codice = 3"_s);  // the trace removed: not received

    // Every counted statement reached the trace (a statement a reader runs may reach it twice:
    // handed out by the manager, then bound by the reader).
    EXPECT_GE(static_cast<qint64>(tracciate.size()), GestDb::IstruzioniEseguite() - prima - 1);
    // Keeps the first match, but lets a later one replace it while the held one has no values: a
    // statement traced with {} and then with {2} yields {2}. The pointer stays valid because the
    // vector no longer grows.
    auto trovata = [&](const QString &inizio) -> const Tracciata * {
        const Tracciata *t = nullptr;
        for (const Tracciata &x : tracciate)
            if (x.sql.startsWith(inizio) && (!t || t->valori.isEmpty()))
                t = &x;
        return t;
    };
    const Tracciata *letterale = trovata(u"INSERT INTO Conti (Codice, Nome) VALUES (1"_s);
    ASSERT_NE(letterale, nullptr);
    EXPECT_TRUE(letterale->valori.isEmpty());
    const Tracciata *legata = trovata(u"INSERT INTO Conti (Codice, Nome) VALUES (?"_s);
    ASSERT_NE(legata, nullptr);
    EXPECT_EQ(legata->valori, (QVariantList{2, u"due"_s}));
    const Tracciata *preparata = trovata(u"SELECT Nome FROM Conti"_s);
    ASSERT_NE(preparata, nullptr);
    EXPECT_EQ(preparata->valori, QVariantList{2});
    const Tracciata *letta = trovata(u"SELECT Codice, Nome FROM Conti"_s);
    ASSERT_NE(letta, nullptr);
    EXPECT_EQ(letta->valori, QVariantList{0});
    // The record's write goes from the result set, on the caller's behalf.
    const Tracciata *scritta = trovata(u"UPDATE"_s);
    ASSERT_NE(scritta, nullptr);
    for (const Tracciata &t : tracciate) {
        EXPECT_EQ(t.motore, motore()) << t.sql.toStdString();
        EXPECT_FALSE(t.sql.contains(u"Codice = 3"_s));
    }
    // These four were issued from this file, even the one GestRec opened for the test, while the
    // UPDATE that GestRec composes itself carries its own file name.
    for (const Tracciata *t : {letterale, legata, preparata, letta})
        EXPECT_EQ(t->origine, u"IstruzioniDbTest.cpp"_s) << t->sql.toStdString();
    EXPECT_EQ(scritta->origine, u"GestRec.cpp"_s);
}

INSTANTIATE_TEST_SUITE_P(Motori, IstruzioniDb, prova::motori(), prova::nomeMotore);

}  // namespace

}  // namespace
}  // namespace istruzionidbtest
