// The database manager's count of the statements it runs for its callers.
#include "support/DbProva.h"

#include "suite/core/Errori.h"
#include "suite/core/GestRec.h"

#include <QSqlQuery>

namespace istruzionidbtest {
namespace {

using namespace Qt::Literals::StringLiterals;

namespace {

class IstruzioniDb : public prova::SuGestDb {
protected:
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
        Transazione t(db, k);
        EXPECT_TRUE(db.EsisteCampo(k, u"Conti"_s, u"Nome"_s));
        t.conferma();
    }
    EXPECT_EQ(GestDb::IstruzioniEseguite() - prima, 0);
    EXPECT_THROW(db.Esegui(k, u"SELECT Manca FROM Conti"_s), ErroreDb);
    EXPECT_EQ(GestDb::IstruzioniEseguite() - prima, 1);
}

INSTANTIATE_TEST_SUITE_P(Motori, IstruzioniDb, prova::motori(), prova::nomeMotore);

}  // namespace

}  // namespace
}  // namespace istruzionidbtest
