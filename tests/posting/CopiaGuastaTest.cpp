// The copy of a posted movement into the working tables for a re-posting, made to fail at each of
// its statements on each engine: by a trigger that refuses the writes of one table (the lines,
// the serial numbers, the lot rows, the level rows, the removal of a copy left half made, the
// "copy complete" state of the lock), and by the database failing the k-th statement the copy
// asks, for every k. Afterwards the copy answers failure (and says so), nothing of it is left in
// the working tables, the lock says the copy is not whole ("9"), and the lots' balances and the
// warehouse totals are those before the copy began. When no statement fails, the copy is whole,
// the lock says "1", and the balances are again the same.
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
namespace copiaguastatest {
namespace {

constexpr int kMov = 970;

struct CasoGuasto {
    const char *nome;
    const char *tabella;   // whose writes the trigger refuses
    const char *evento;    // INSERT, UPDATE or DELETE
    const char *quando;    // the trigger's condition ("" none)
    bool mezzaCopia;       // a copy left half made by an older run stands in the working tables
    const char *messaggio; // what the copy says besides the error ("" only the error)
};

void PrintTo(const CasoGuasto &c, std::ostream *os) { *os << c.nome; }

const CasoGuasto kCasi[] = {
    {"TheLinesCannotBeWritten", "MovMagDettApp", "INSERT", "", false,
     "Impossibile copiare dati dettaglio nella tabella d'appoggio"},
    {"TheSerialNumbersCannotBeWritten", "MovMagMatrApp", "INSERT", "", false,
     "Impossibile copiare dati matricole nella tabella d'appoggio"},
    {"TheLotRowsCannotBeWritten", "MovMagRintracciaApp", "INSERT", "", false,
     "Impossibile copiare dati rintracciabilità nella tabella d'appoggio"},
    {"TheLevelRowsCannotBeWritten", "MovMagLivApp", "INSERT", "", false, ""},
    {"TheLotRowsCannotBeWrittenOverAHalfCopy", "MovMagRintracciaApp", "INSERT", "", true,
     "Impossibile copiare dati rintracciabilità nella tabella d'appoggio"},
    {"TheHalfCopyCannotBeRemoved", "MovMagDettApp", "DELETE", "", true, ""},
    {"TheCopyCompleteStateCannotBeWritten", "LockGest", "UPDATE", "NEW.Stato = '1'", false, ""},
};

class CopiaCore : public RipostaCore {
protected:
    void prepara() { movimentoBloccato(kMov); }
    // What an older run left: the lines copied, the lot rows not, the lock at "9".
    void mezzaCopia()
    {
        esegui(u"INSERT INTO MovMagDettApp SELECT * FROM MovMagDett WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kMov});
        esegui(u"UPDATE LockGest SET Stato = '9' WHERE Tipo = 'M' AND Anno = ? AND NumReg = ?"_s, {kAnno, kMov});
    }

    bool copia() { return RipostaCore::copia(kMov); }
    QString saldi() { return saldiLotti(); }
    QString lavoro() { return RipostaCore::lavoro(kMov); }
    QString archivio() { return RipostaCore::archivio(kMov); }
};

class CopiaGuastaP : public ::testing::TestWithParam<std::tuple<Motore, CasoGuasto>>, public CopiaCore {
protected:
    Motore motore() const override { return std::get<0>(GetParam()); }
    const CasoGuasto &caso() const { return std::get<1>(GetParam()); }
    void SetUp() override { avviaRiposta(); }
    void TearDown() override { chiudiRiposta(); }

    // A trigger that refuses the case's writes as the engine refuses a statement.
    void guastoDelCaso()
    {
        const CasoGuasto &c = caso();
        guasto(QString::fromLatin1(c.tabella), QString::fromLatin1(c.evento), QString::fromLatin1(c.quando));
    }
};

TEST_P(CopiaGuastaP, TheCopyFailsWholeAndEveryBalanceStaysAsBefore)
{
    prepara();
    ASSERT_FALSE(HasFatalFailure());
    if (caso().mezzaCopia)
        mezzaCopia();
    const QString prima = saldi(), lavoroPrima = lavoro(), archivioPrima = archivio();
    ASSERT_EQ(archivioPrima, u"3/5/1/3"_s);
    guastoDelCaso();
    messaggi();

    EXPECT_FALSE(copia());

    // Told, not passed off as done.
    const QStringList detti = messaggi();
    EXPECT_FALSE(detti.isEmpty());
    if (*caso().messaggio) {
        EXPECT_TRUE(detti.contains(QString::fromUtf8(caso().messaggio))) << detti.join(u" | ").toStdString();
    }
    EXPECT_EQ(statoLock(kMov).trimmed(), u"9"_s);
    EXPECT_EQ(lavoro(), lavoroPrima);
    EXPECT_EQ(archivio(), archivioPrima);
    EXPECT_EQ(saldi(), prima);
}

INSTANTIATE_TEST_SUITE_P(Guasti, CopiaGuastaP, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasi)),
                         prova::nomeMotoreCaso);

// ---- every statement of the copy ----

class IstruzioneGuastaP : public ::testing::TestWithParam<Motore>, public CopiaCore {
protected:
    Motore motore() const override { return GetParam(); }
    void SetUp() override { avviaRiposta(); }
    void TearDown() override { chiudiRiposta(); }
};

TEST_P(IstruzioneGuastaP, AFailureAtAnyStatementLeavesNoCopyAndTheBalancesAsBefore)
{
    prepara();
    ASSERT_FALSE(HasFatalFailure());
    const QString prima = saldi();
    const QString nessuna = u"0/0/0/0"_s;
    bool scrittoNove = false;
    int k = 1;
    for (;; ++k) {
        SCOPED_TRACE(::testing::Message() << "guasto all'istruzione " << k);
        esegui(u"UPDATE LockGest SET Stato = '0' WHERE Tipo = 'M' AND Anno = ? AND NumReg = ?"_s, {kAnno, kMov});
        messaggi();
        const auto [scattato, lanciato, esito] = guastoAllIstruzione(k, false, [this] { return copia(); });
        EXPECT_FALSE(lanciato) << "the copy let the failure out instead of answering it";
        EXPECT_EQ(saldi(), prima);
        if (!scattato) {
            // The copy asks fewer than k statements: every one of them has failed once.
            EXPECT_TRUE(esito);
            EXPECT_EQ(statoLock(kMov).trimmed(), u"1"_s);
            EXPECT_EQ(lavoro(), archivio());
            break;
        }
        EXPECT_FALSE(esito);
        EXPECT_FALSE(messaggi().isEmpty());
        EXPECT_EQ(lavoro(), nessuna);
        // The lock tells the copy is not whole, once the copy got as far as saying so; a failure
        // before that leaves it as it was.
        const QString stato = statoLock(kMov).trimmed();
        EXPECT_TRUE(stato == u"9" || (!scrittoNove && stato == u"0")) << stato.toStdString();
        scrittoNove = scrittoNove || stato == u"9";
        if (HasFailure())
            break;
    }
    // The copy was hit at each of its many statements.
    if (!HasFailure()) {
        EXPECT_GT(k, 10);
    }
    RecordProperty("istruzioni", k - 1);
}

INSTANTIATE_TEST_SUITE_P(Motori, IstruzioneGuastaP, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace copiaguastatest
}  // namespace provamov
