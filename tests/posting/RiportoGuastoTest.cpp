// The end of a re-posting, made to fail at each of its statements on each engine: the working
// serial numbers and lot rows copied back to the archive and removed from the working tables. The
// movement is taken to the point where only that step is left (its lines posted again from the
// working tables, its serials and lots still there), then the re-posting is resumed: by a trigger
// that refuses the writes of one table (the archive serials and lots, the removal of the working
// ones), and by the database failing the k-th statement the resumed run asks, for every k.
// Afterwards the run answers failure (and says so), the serials and lots are in exactly one place
// (the working tables while the step is not done, so that a retry finishes it), and the lots'
// balances and the warehouse totals are those before the step. A retry without the fault ends
// with everything in the archive and the same balances.
#include "ProvaGiacenze.h"

#include "common/Blocchi.h"
#include "documents/UtilLotto.h"
#include "shell/MsgCom.h"
#include "suite/core/Domande.h"
#include "support/NomiCasi.h"

#include <gtest/gtest.h>
#include <QSqlQuery>
#include <ostream>

using namespace Qt::Literals::StringLiterals;

namespace provamov {
namespace riportoguastotest {
namespace {

constexpr int kMov = 971;

// Where the movement's serials and lots are: working lines/levels/serials/lots, then the same
// in the archive.
const QString kPrimaDelRiporto = u"0/0/1/3 3/5/0/0"_s;
const QString kRiportato = u"0/0/0/0 3/5/1/3"_s;

struct CasoGuasto {
    const char *nome;
    const char *tabella;  // whose writes the trigger refuses
    const char *evento;   // INSERT or DELETE
};

void PrintTo(const CasoGuasto &c, std::ostream *os) { *os << c.nome; }

const CasoGuasto kCasi[] = {
    {"TheArchiveSerialNumbersCannotBeWritten", "MovMagMatr", "INSERT"},
    {"TheArchiveLotRowsCannotBeWritten", "MovMagRintraccia", "INSERT"},
    {"TheWorkingSerialNumbersCannotBeRemoved", "MovMagMatrApp", "DELETE"},
    {"TheWorkingLotRowsCannotBeRemoved", "MovMagRintracciaApp", "DELETE"},
};

class RiportoCore : public RipostaCore {
protected:
    // Movement kMov posted with its serial and lots, its lock taken by this program, its copy
    // made for a re-posting, and the re-posting stopped just before the serials and lots go back
    // to the archive.
    void prepara()
    {
        movimentoBloccato(kMov);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        m_postato = saldi();
        ASSERT_TRUE(copia(kMov));
        // The whole re-posting, held at its last step by archive serials that cannot be written.
        guasto(u"MovMagMatr"_s, u"INSERT"_s);
        EXPECT_NE(riposta(kMov, m_lock), 0);
        togliGuasto();
        messaggi();
        ASSERT_EQ(dove(), kPrimaDelRiporto);
        ASSERT_EQ(statoLock(kMov).trimmed(), u"3"_s);
        // The lines posted again and the lots counted from the working tables: as when posted.
        ASSERT_EQ(saldi(), m_postato);
    }

    // The re-posting resumed past its clearing, as after an interruption at state "3".
    int riprendi() { return ::Movimenti::RiaggMov(kAnno, kMov, true, false, m_lock, true); }

    QString saldi() { return saldiLotti(); }
    // The movement's rows: working lines, levels, serials, lots, then the archive's.
    QString dove() { return lavoro(kMov) + u' ' + archivio(kMov); }

    QString m_postato;  // the balances of the movement as posted
};

class RiportoGuastoP : public ::testing::TestWithParam<std::tuple<Motore, CasoGuasto>>, public RiportoCore {
protected:
    Motore motore() const override { return std::get<0>(GetParam()); }
    const CasoGuasto &caso() const { return std::get<1>(GetParam()); }
    void SetUp() override { avviaRiposta(); }
    void TearDown() override { chiudiRiposta(); }
};

TEST_P(RiportoGuastoP, TheStepFailsWholeAndARetryFinishesIt)
{
    prepara();
    ASSERT_FALSE(HasFatalFailure());
    guasto(QString::fromLatin1(caso().tabella), QString::fromLatin1(caso().evento));

    EXPECT_NE(riprendi(), 0);

    // Told, not passed off as done; the working copy still the only one.
    EXPECT_FALSE(messaggi().isEmpty());
    EXPECT_EQ(dove(), kPrimaDelRiporto);
    EXPECT_EQ(saldi(), m_postato);

    togliGuasto();
    EXPECT_EQ(riprendi(), 0);
    EXPECT_EQ(dove(), kRiportato);
    EXPECT_EQ(saldi(), m_postato);
}

INSTANTIATE_TEST_SUITE_P(Guasti, RiportoGuastoP, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasi)),
                         prova::nomeMotoreCaso);

// ---- every statement of the resumed re-posting ----

class RiportoIstruzioneP : public ::testing::TestWithParam<Motore>, public RiportoCore {
protected:
    Motore motore() const override { return GetParam(); }
    void SetUp() override { avviaRiposta(); }
    void TearDown() override { chiudiRiposta(); }

    // Back to the serials and lots in the working tables only, for the next statement's turn.
    void riportaInLavoro()
    {
        for (const auto &[app, archivio] :
             {std::pair{u"MovMagMatrApp"_s, u"MovMagMatr"_s}, std::pair{u"MovMagRintracciaApp"_s, u"MovMagRintraccia"_s}}) {
            esegui(u"INSERT INTO %1 SELECT * FROM %2 WHERE Anno = ? AND NumReg = ?"_s.arg(app, archivio), {kAnno, kMov});
            esegui(u"DELETE FROM %1 WHERE Anno = ? AND NumReg = ?"_s.arg(archivio), {kAnno, kMov});
        }
    }
};

TEST_P(RiportoIstruzioneP, AFailureAtAnyStatementLeavesTheLotsInOnePlaceAndTheBalancesAsBefore)
{
    prepara();
    ASSERT_FALSE(HasFatalFailure());
    int fatti = 0;  // the turns that failed after the step was done
    int k = 1;
    for (;; ++k) {
        SCOPED_TRACE(::testing::Message() << "guasto all'istruzione " << k);
        if (dove() == kRiportato) {
            riportaInLavoro();
            ASSERT_EQ(dove(), kPrimaDelRiporto);
        }
        messaggi();
        const auto [scattato, lanciato, esito] = guastoAllIstruzione(k, -1, [this] { return riprendi(); });
        EXPECT_FALSE(lanciato) << "the run let the failure out instead of answering it";
        const QString luogo = dove();
        EXPECT_TRUE(luogo == kPrimaDelRiporto || luogo == kRiportato) << luogo.toStdString();
        EXPECT_EQ(saldi(), m_postato);
        if (!scattato) {
            // The run asks fewer than k statements: every one of them has failed once.
            EXPECT_EQ(esito, 0);
            EXPECT_EQ(luogo, kRiportato);
            break;
        }
        EXPECT_NE(esito, 0);
        EXPECT_FALSE(messaggi().isEmpty());
        fatti += luogo == kRiportato ? 1 : 0;
        if (HasFailure())
            break;
    }
    // The run was hit at each of its statements, the copy-back's and those after it among them.
    if (!HasFailure()) {
        EXPECT_GT(k, 6);
        EXPECT_GT(fatti, 0);
    }
    RecordProperty("istruzioni", k - 1);
}

INSTANTIATE_TEST_SUITE_P(Motori, RiportoIstruzioneP, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace riportoguastotest
}  // namespace provamov
