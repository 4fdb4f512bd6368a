// A failure at any statement of a run over one line: the k-th statement the database is asked
// fails as the engine would fail it (row locked, changed by another user, any other error), for
// every k until the run asks no more. After the retries or the refusal the warehouse totals
// equal the posted lines, and the line is wholly posted or untouched: locked and changed data
// inside the line's transaction are retried to the end; any other failure leaves the line as it
// was. A re-posting that stops keeps its lock row, and running it again completes it.
#include "ProvaGiacenze.h"

#include "posting/Sportello.h"
#include "suite/core/SondaIstruzioni.h"
#include "support/NomiCasi.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provamov {
namespace guastirigatest {
namespace {

constexpr int kMov = 960;

enum class Corsa { Posta, Disposta, Riposta };

struct CasoGuasto {
    const char *nome;
    Corsa corsa;
    int errore;
};

bool riprovabile(int errore) { return errore == NumErr::RecordBloccato || errore == NumErr::ModificatoDaAltri; }

const CasoGuasto kCasi[] = {
    {"PostingLocked", Corsa::Posta, NumErr::RecordBloccato},
    {"PostingChanged", Corsa::Posta, NumErr::ModificatoDaAltri},
    {"PostingOtherError", Corsa::Posta, NumErr::ErroreMotore},
    {"UnpostingLocked", Corsa::Disposta, NumErr::RecordBloccato},
    {"UnpostingChanged", Corsa::Disposta, NumErr::ModificatoDaAltri},
    {"UnpostingOtherError", Corsa::Disposta, NumErr::ErroreMotore},
    {"RepostingLocked", Corsa::Riposta, NumErr::RecordBloccato},
    {"RepostingChanged", Corsa::Riposta, NumErr::ModificatoDaAltri},
    {"RepostingOtherError", Corsa::Riposta, NumErr::ErroreMotore},
};

class GuastoRiga : public GiacenzeCon<std::tuple<Motore, CasoGuasto>> {
protected:
    void SetUp() override
    {
        GiacenzeCon::SetUp();
        // No window: an abandoned line's error goes nowhere, a question takes its last button.
        m_impiegato = Sportello::imposta(nullptr);
        causale(u"ORC"_s, {u"S", u"+", u"M", u"M"});  // a transfer moves two warehouse rows
    }
    void TearDown() override
    {
        SondaIstruzioni::imposta({});
        Sportello::imposta(m_impiegato);
        GiacenzeCon::TearDown();
    }

    // The movement of one line as the run finds it: to post ("2"), posted, or posted with its
    // working copy taken for a re-posting.
    void prepara(Corsa corsa)
    {
        for (const QString &t : {u"MovMagDett"_s, u"MovMagLiv"_s, u"MovMagDettApp"_s, u"MovMagLivApp"_s, u"MovMagTes"_s})
            esegui(u"DELETE FROM %1 WHERE Anno = ? AND NumReg = ?"_s.arg(t), {kAnno, kMov});
        for (const QString &t : {u"ArticoliProg"_s, u"ArticoliCosti"_s, u"ArticoliFor"_s})
            esegui(u"DELETE FROM %1 WHERE Articolo = ?"_s.arg(t), {kArt});
        esegui(u"DELETE FROM LockGest WHERE Tipo = 'M' AND Anno = ? AND NumReg = ?"_s, {kAnno, kMov});
        movimento(kMov, u"ORC"_s, 1, u"2"_s);
        if (corsa != Corsa::Posta) {
            ASSERT_EQ(posta(kMov), 0);
        }
        if (corsa == Corsa::Riposta)
            m_lock = copiaInLavoro(kMov);
        fotografa();
    }

    int corri(Corsa corsa)
    {
        switch (corsa) {
        case Corsa::Posta:
            return posta(kMov);
        case Corsa::Disposta:
            return disposta(kMov);
        case Corsa::Riposta:
            return riposta(kMov, m_lock);
        }
        return -1;
    }

    // The line's stock in the two warehouses: (unloaded from 01, loaded into 02).
    std::pair<double, double> giacenze()
    {
        const auto q = [&](const char16_t *col, const char16_t *mag) {
            return valore(u"SELECT COALESCE(SUM(%1), 0) FROM ArticoliProg WHERE Articolo = ? AND Magazzino = ?"_s.arg(
                              QString::fromUtf16(col)),
                          {kArt, QString::fromUtf16(mag)})
                .toDouble();
        };
        return {q(u"QtaScarico", u"01"), q(u"QtaCarico", u"02")};
    }

    // The re-posting resumed where its lock row says it stopped: past the clearing ("3", the
    // archive rows already un-posted and deleted) only the working rows left are posted.
    int riprendi()
    {
        const bool soloAgg = statoLock(kMov) == u"3"_s;
        return ::Movimenti::RiaggMov(kAnno, kMov, true, !soloAgg, m_lock, soloAgg);
    }

    QString m_lock;

private:
    Sportello::Impiegato *m_impiegato = nullptr;
};

TEST_P(GuastoRiga, EveryStatementFailingLeavesTheLineWholeAndTheTotalsEqualToThePostedLines)
{
    const CasoGuasto &c = std::get<1>(GetParam());
    const std::pair<double, double> postata{1, 1}, nonPostata{0, 0};
    int k = 1;
    for (;; ++k) {
        SCOPED_TRACE(::testing::Message() << "guasto all'istruzione " << k);
        prepara(c.corsa);
        if (HasFatalFailure())
            return;
        int contate = 0;
        bool scattato = false;
        int livello = 0;
        SondaIstruzioni::imposta([&] {
            if (++contate != k)
                return;
            scattato = true;
            livello = db.LivelloTrans(chiave);
            throw errore(c.errore);
        });
        int esito = -1;
        bool lanciato = false;
        try {
            esito = corri(c.corsa);
        } catch (const ErroreDb &) {
            lanciato = true;
        }
        SondaIstruzioni::imposta({});
        if (!scattato) {
            // The run asks fewer than k statements: every one of them has failed once.
            EXPECT_EQ(esito, 0);
            break;
        }
        EXPECT_FALSE(lanciato) << "the run let the failure out instead of answering it";
        EXPECT_TRUE(oracolo->coerente());
        // The line posted (its totals moved, its row marked "0") or as it was, never between.
        const QStringList righe = righeArchivio(kMov);
        const bool inArchivioPosta = righe == QStringList{u"1:0"_s};
        const bool posta = inArchivioPosta && giacenze() == postata;
        const bool nonPosta = giacenze() == nonPostata &&
                              (righe == QStringList{u"1:2"_s} || (c.corsa == Corsa::Riposta && righe.isEmpty()));
        EXPECT_TRUE(posta || nonPosta) << righe.join(u' ').toStdString() << " giacenze " << giacenze().first << "/"
                                       << giacenze().second;
        const bool attesaPosta = c.corsa != Corsa::Disposta;
        // A run that answers done has done it; locked or changed data inside the line's own
        // transaction are tried again until the line is done.
        if (esito == 0 || (riprovabile(c.errore) && livello > 0 && c.corsa != Corsa::Riposta)) {
            EXPECT_EQ(posta, attesaPosta) << "result " << esito << ", transaction level " << livello;
        }
        if (c.corsa == Corsa::Riposta && esito != 0) {
            // Stopped: the lock row stays for the recovery, and the run resumed from its step
            // completes it.
            EXPECT_FALSE(statoLock(kMov).isEmpty());
            EXPECT_EQ(riprendi(), 0);
            EXPECT_TRUE(oracolo->coerente());
            EXPECT_EQ(righeArchivio(kMov), QStringList{u"1:0"_s});
            EXPECT_EQ(righeLavoro(kMov), 0);
            EXPECT_EQ(giacenze(), postata);
        }
        if (HasFailure())
            break;
    }
    // The run was hit at more than its first statement.
    if (!HasFailure()) {
        EXPECT_GT(k, 5);
    }
    RecordProperty("istruzioni", k - 1);
}

INSTANTIATE_TEST_SUITE_P(Guasti, GuastoRiga, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasi)),
                         prova::nomeMotoreCaso);

}  // namespace
}  // namespace guastirigatest
}  // namespace provamov
