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
#include "suite/core/SondaIstruzioni.h"
#include "support/NomiCasi.h"

#include <gtest/gtest.h>
#include <QSqlQuery>
#include <ostream>

using namespace Qt::Literals::StringLiterals;

namespace provamov {
namespace copiaguastatest {
namespace {

constexpr int kMov = 970;
constexpr int kRighe = 3;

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

class CopiaCore : public GiacenzeCore {
protected:
    // Movement kMov posted: kRighe lines of the article with levels, a serial number on line 1,
    // and on each line n a lot row of n units of lot K3 (lines 1 and 2) or K4 (the last); its
    // lock taken by this program at "0".
    void prepara()
    {
        causale(u"ORC"_s, {});  // a purchase into warehouse 02
        movimento(kMov, u"ORC"_s, kRighe, u"2"_s, true);
        esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (?, ?, 1, 'M-1', 'C')"_s,
               {kAnno, kMov});
        for (int n = 1; n <= kRighe; ++n)
            esegui(u"INSERT INTO MovMagRintraccia (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, "
                   "ContoCliFor, Lotto, NrProgLotto, Qta, TipOpe) VALUES (?, ?, ?, ?, '40', '01', '0001', ?, 1, ?, "
                   "'C')"_s,
                   {kAnno, kMov, n, kArtLiv, n < kRighe ? u"K3"_s : u"K4"_s, n});
        ASSERT_EQ(posta(kMov), 0);
        fotografa();
        QString utente, gestione = u"M"_s, varie;
        int modo = -1;
        ASSERT_EQ(Comune::BloccaDoc(u"0"_s, u"M"_s, kAnno, kMov, modo, false, m_lock, u"Il movimento"_s, utente,
                                    gestione, varie),
                  0);
    }
    // What an older run left: the lines copied, the lot rows not, the lock at "9".
    void mezzaCopia()
    {
        esegui(u"INSERT INTO MovMagDettApp SELECT * FROM MovMagDett WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kMov});
        esegui(u"UPDATE LockGest SET Stato = '9' WHERE Tipo = 'M' AND Anno = ? AND NumReg = ?"_s, {kAnno, kMov});
    }

    bool copia()
    {
        return ::Movimenti::CopiaMovInApp(kAnno, kMov, u"MovMagDett"_s, u"MovMagDettApp"_s, u"MovMagLiv"_s,
                                          u"MovMagLivApp"_s, u"MovMagMatr"_s, u"MovMagMatrApp"_s,
                                          u"MovMagRintraccia"_s, u"MovMagRintracciaApp"_s, 0, true, m_lock);
    }

    QString saldi() { return saldiLotti(); }
    // The movement's rows in the working tables: lines, levels, serials, lots; and in the archive.
    QString lavoro() { return contaRighe({u"MovMagDettApp"_s, u"MovMagLivApp"_s, u"MovMagMatrApp"_s, u"MovMagRintracciaApp"_s}, kMov); }
    QString archivio() { return contaRighe({u"MovMagDett"_s, u"MovMagLiv"_s, u"MovMagMatr"_s, u"MovMagRintraccia"_s}, kMov); }

    // The company, with the lock's notices shown through the message box as the program does.
    void avviaCopia()
    {
        avviaGiacenze();
        m_interlocutore = Domande::imposta(&InterlocutoreMsgCom());
    }
    void chiudiCopia()
    {
        Domande::imposta(m_interlocutore);
        Comune::SbloccaDoc(&m_lock, true);
        chiudiGiacenze();
    }

    QString m_lock;

private:
    Domande::Interlocutore *m_interlocutore = nullptr;
};

class CopiaGuastaP : public ::testing::TestWithParam<std::tuple<Motore, CasoGuasto>>, public CopiaCore {
protected:
    Motore motore() const override { return std::get<0>(GetParam()); }
    const CasoGuasto &caso() const { return std::get<1>(GetParam()); }
    void SetUp() override { avviaCopia(); }
    void TearDown() override
    {
        togliGuasto();
        chiudiCopia();
    }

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
    if (*caso().messaggio)
        EXPECT_TRUE(detti.contains(QString::fromUtf8(caso().messaggio))) << detti.join(u" | ").toStdString();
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
    void SetUp() override { avviaCopia(); }
    void TearDown() override
    {
        SondaIstruzioni::imposta({});
        chiudiCopia();
    }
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
        int contate = 0;
        bool scattato = false;
        SondaIstruzioni::imposta([&] {
            if (++contate != k)
                return;
            scattato = true;
            throw errore(NumErr::ErroreMotore);
        });
        bool esito = false;
        bool lanciato = false;
        try {
            esito = copia();
        } catch (const std::exception &) {
            lanciato = true;
        }
        SondaIstruzioni::imposta({});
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
    if (!HasFailure())
        EXPECT_GT(k, 10);
    RecordProperty("istruzioni", k - 1);
}

INSTANTIATE_TEST_SUITE_P(Motori, IstruzioneGuastaP, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace copiaguastatest
}  // namespace provamov
