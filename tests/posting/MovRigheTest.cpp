// Movement rows, scratch copies and queries on the demo company, on each engine: the header and
// line queries, the row copy that replaces a movement's rows, the clean-up of working tables
// (refusing archive tables), and the working copy of a whole movement with its lock states.
#include "ProvaMovimenti.h"

#include "common/Blocchi.h"
#include "support/NomiCasi.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace provamov {
namespace movrighetest {
namespace {

constexpr int kAcquisto = 1;   // two articles with lots
constexpr int kMatricole = 2;  // one article with five serial numbers

class RigheCore : public MovimentiCore {
protected:
    // The level rows of movement 1's first line (sizes S and M) and their detail row's state.
    void livelli(const QString &statoDett, const QString &statoLiv)
    {
        for (const char16_t *l1 : {u"S", u"M"})
            esegui(u"INSERT INTO MovMagLiv (Anno, NumReg, RigLiv, Livello1, Livello2, Qta, QtaAggMag, FlagStato) "
                   "VALUES (?, ?, 1, ?, '~ç~', 1, 1, ?)"_s,
                   {kAnno, kAcquisto, QString::fromUtf16(l1), statoLiv});
        esegui(u"UPDATE MovMagDett SET FlagStato = ? WHERE Anno = ? AND NumReg = ? AND RigLiv = 1"_s,
               {statoDett, kAnno, kAcquisto});
    }
    qint64 righe(const QString &sql)
    {
        GestRec rec;
        const QString k = rec.ApriRec(db, chiave, QString(), sql, GestRec::Snapshot);
        return rec.NumRec(k);
    }
    QString mov(const char16_t *tabella, int numReg, int16_t anno = kAnno)
    {
        return QString::number(valore(u"SELECT COUNT(*) FROM %1 WHERE Anno = ? AND NumReg = ?"_s.arg(QString::fromUtf16(tabella)),
                                      {anno, numReg}).toLongLong());
    }
};
using Righe = MovimentiCon<Motore, RigheCore>;

TEST_P(Righe, TheHeaderIsOpenedOnceAndAGivenKeyIsLeftAsItIs)
{
    GestRec rec;
    QString tes;
    EXPECT_EQ(::Movimenti::LeggiTestMov(kAnno, kAcquisto, rec, tes), 0);
    ASSERT_FALSE(tes.isEmpty());
    EXPECT_EQ(rec.LeggiCampoRec(tes, u"MagCausali.MagCausale"_s).toString(), u"ACQ"_s);
    EXPECT_EQ(rec.LeggiCampoRec(tes, u"MovMagTes.Numreg"_s).toInt(), kAcquisto);
    QString dato = u"nessuna"_s;
    EXPECT_EQ(::Movimenti::LeggiTestMov(kAnno, kAcquisto, rec, dato), 0);
    EXPECT_EQ(dato, u"nessuna"_s);
    EXPECT_FALSE(rec.Aperto(dato));
}

TEST_P(Righe, DetailQueriesReadTheKindWithoutRegardToCase)
{
    const QString d = ::Movimenti::SqlRigheMov(kAnno, kAcquisto, u"d"_s, u"MovMagDett"_s, u"MovMagLiv"_s);
    EXPECT_EQ(d, ::Movimenti::SqlRigheMov(kAnno, kAcquisto, u"D"_s, u"MovMagDett"_s, u"MovMagLiv"_s));
    EXPECT_EQ(righe(d), 2);
    EXPECT_EQ(righe(::Movimenti::SqlRsVuoto(u"D"_s, u"MovMagDett"_s, u"MovMagLiv"_s)), 0);
    EXPECT_EQ(righe(::Movimenti::SqlRsVuoto(u"L"_s, u"MovMagDett"_s, u"MovMagLiv"_s)), 0);
}

TEST_P(Righe, LevelRowsAreChosenByTheStateOfTheirDetailRow)
{
    livelli(u"2"_s, u"0"_s);
    const QString due = u"2"_s, zero = u"0"_s;
    EXPECT_EQ(righe(::Movimenti::SqlRigheMov(kAnno, kAcquisto, u"L"_s, u"MovMagDett"_s, u"MovMagLiv"_s, &due)), 2);
    EXPECT_EQ(righe(::Movimenti::SqlRigheMov(kAnno, kAcquisto, u"L"_s, u"MovMagDett"_s, u"MovMagLiv"_s, &zero)), 0);
    // The level query carries the detail row's article and price lists to update.
    GestRec rec;
    const QString k = rec.ApriRec(db, chiave, QString(),
                                  ::Movimenti::SqlRigheMov(kAnno, kAcquisto, u"L"_s, u"MovMagDett"_s, u"MovMagLiv"_s),
                                  GestRec::Snapshot);
    EXPECT_EQ(rec.LeggiCampoRec(k, u"MovMagDett.Articolo"_s).toString(), u"SIL-ACR"_s);
    EXPECT_TRUE(rec.EsisteCampoRec(k, u"ListDaAgg"_s));
    EXPECT_TRUE(rec.EsisteCampoRec(k, u"ArtMag"_s));
}

TEST_P(Righe, ARowCopyReplacesTheTargetsRowsOfTheMovementOnly)
{
    // Stale working rows of the movement and a row of another movement.
    esegui(u"INSERT INTO MovMagDettApp (Anno, NumReg, RigLiv, Articolo) VALUES (?, ?, 9, 'VECCHIO')"_s, {kAnno, kAcquisto});
    esegui(u"INSERT INTO MovMagDettApp (Anno, NumReg, RigLiv, Articolo) VALUES (?, 77, 1, 'ALTRO')"_s, {kAnno});
    EXPECT_EQ(::Movimenti::CopiaRigheMov(kAnno, kAcquisto, u"MovMagDett"_s, u"MovMagDettApp"_s), 0);
    EXPECT_EQ(stati(u"MovMagDettApp"_s, kAcquisto), stati(u"MovMagDett"_s, kAcquisto));
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM MovMagDettApp WHERE Articolo = 'VECCHIO'"_s).toInt(), 0);
    EXPECT_EQ(mov(u"MovMagDettApp", 77), u"1"_s);
    // A source without rows of the movement leaves the target as it is.
    EXPECT_EQ(::Movimenti::CopiaRigheMov(kAnno, 77, u"MovMagDett"_s, u"MovMagDettApp"_s), 0);
    EXPECT_EQ(mov(u"MovMagDettApp", 77), u"1"_s);
}

TEST_P(Righe, TheCleanUpRefusesAnArchiveTableAndKeepsItAndTheTablesAfterIt)
{
    ASSERT_EQ(::Movimenti::CopiaRigheMov(kAnno, kAcquisto, u"MovMagDett"_s, u"MovMagDettApp"_s), 0);
    ASSERT_EQ(::Movimenti::CopiaRigheMov(kAnno, kAcquisto, u"MovMagRintraccia"_s, u"MovMagRintracciaApp"_s), 0);
    ::Movimenti::CancMovApp(kAnno, kAcquisto, QString(), QString(), nullptr, u"MovMagRintraccia"_s,
                            u"MovMagRintracciaApp"_s);
    EXPECT_EQ(messaggi(), QStringList{u"Nome File non valido"_s});
    EXPECT_EQ(mov(u"MovMagRintraccia", kAcquisto), u"4"_s);
    EXPECT_EQ(mov(u"MovMagRintracciaApp", kAcquisto), u"4"_s);
    // Forced, the same call empties both.
    ::Movimenti::CancMovApp(kAnno, kAcquisto, QString(), QString(), nullptr, u"MovMagRintraccia"_s,
                            u"MovMagRintracciaApp"_s, true);
    EXPECT_EQ(mov(u"MovMagRintraccia", kAcquisto), u"0"_s);
    EXPECT_EQ(mov(u"MovMagRintracciaApp", kAcquisto), u"0"_s);
}

TEST_P(Righe, TheCleanUpOfOneLineLimitsAllTablesButTheFirst)
{
    ASSERT_EQ(::Movimenti::CopiaRigheMov(kAnno, kAcquisto, u"MovMagDett"_s, u"MovMagDettApp"_s), 0);
    ASSERT_EQ(::Movimenti::CopiaRigheMov(kAnno, kAcquisto, u"MovMagRintraccia"_s, u"MovMagRintracciaApp"_s), 0);
    ASSERT_EQ(::Movimenti::CopiaRigheMov(kAnno, kAcquisto, u"MovMagDett"_s, u"MovMagLivApp"_s), 1)
        << "a copy between tables of different shape fails";
    const int32_t riga = 1;
    ::Movimenti::CancMovApp(kAnno, kAcquisto, u"MovMagDettApp"_s, QString(), &riga, QString(), u"MovMagRintracciaApp"_s);
    EXPECT_EQ(mov(u"MovMagDettApp", kAcquisto), u"0"_s) << "the first table loses every row of the movement";
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM MovMagRintracciaApp WHERE Anno = ? AND NumReg = ? AND RigLiv = 2"_s,
                     {kAnno, kAcquisto}).toInt(),
              2);
    EXPECT_EQ(mov(u"MovMagRintracciaApp", kAcquisto), u"2"_s);
    messaggi();
}

TEST_P(Righe, TheWorkingCopyOfAMovementReplacesEveryWorkingRowAndMarksTheLock)
{
    // Working rows left by an interrupted copy, serial numbers included.
    esegui(u"INSERT INTO MovMagMatrApp (Anno, NumReg, RigLiv, Matricola) VALUES (?, ?, 1, 'RESIDUO')"_s, {kAnno, kAcquisto});
    esegui(u"INSERT INTO MovMagDettApp (Anno, NumReg, RigLiv, Articolo) VALUES (?, ?, 9, 'RESIDUO')"_s, {kAnno, kAcquisto});
    QString lock = copiaInLavoro(kAcquisto);
    EXPECT_EQ(statoLock(kAcquisto), u"1"_s);
    EXPECT_EQ(stati(u"MovMagDettApp"_s, kAcquisto), stati(u"MovMagDett"_s, kAcquisto));
    EXPECT_EQ(mov(u"MovMagRintracciaApp", kAcquisto), u"4"_s);
    EXPECT_EQ(mov(u"MovMagMatrApp", kAcquisto), u"0"_s) << "no serial number of another copy is left";
    Comune::SbloccaDoc(&lock, true);

    // Without the caller's lock the copy takes the movement's lock itself.
    copiaInLavoro(kMatricole, false);
    EXPECT_EQ(mov(u"MovMagMatrApp", kMatricole), u"5"_s);
    EXPECT_EQ(statoLock(kMatricole), u"1"_s);
    Comune::SbloccaDoc(nullptr, true);
    EXPECT_TRUE(messaggi().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Motori, Righe, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace movrighetest
}  // namespace provamov
