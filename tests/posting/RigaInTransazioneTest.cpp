// The posting of archive lines, one line per transaction: what one more line costs in statements
// once the article's totals, costs and usual supplier exist, and a line whose write the database
// refuses (a real failure of the engine, not a simulated one) undone whole while the run goes on
// with the others, on its own and inside a caller's transaction.
#include "ProvaGiacenze.h"

#include "common/Transazioni.h"
#include "posting/Sportello.h"
#include "support/NomiCasi.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provamov {
namespace rigaintransazionetest {
namespace {

class RigaInTransazione : public GiacenzeCon<Motore> {
protected:
    void SetUp() override
    {
        GiacenzeCon::SetUp();
        // No window: a refused line's error goes nowhere.
        m_impiegato = Sportello::imposta(nullptr);
        causale(u"ORC"_s, {});  // a purchase into warehouse 02, moving the last cost
    }
    void TearDown() override
    {
        Sportello::imposta(m_impiegato);
        GiacenzeCon::TearDown();
    }

    // Statements the posting of movement `numReg` (of `righe` lines) asks the database for.
    qint64 istruzioni(int numReg, int righe)
    {
        movimento(numReg, u"ORC"_s, righe, u"2"_s);
        fotografa();
        const qint64 prima = GestDb::IstruzioniEseguite();
        EXPECT_EQ(posta(numReg), 0);
        return GestDb::IstruzioniEseguite() - prima;
    }

    // Every update of the article's costs that would bring its purchases to `qta` fails.
    void acquistiRifiutati(double qta)
    {
        if (motore() == Motore::SQLite) {
            esegui(u"CREATE TRIGGER rifiuto_prova BEFORE UPDATE ON ArticoliCosti WHEN NEW.QtaAcquisti = %1 BEGIN "
                   "SELECT RAISE(ABORT, 'rifiutato'); END"_s.arg(qta));
        } else {
            esegui(u"CREATE FUNCTION rifiuto_prova() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
                   "'rifiutato'; END $$"_s);
            esegui(u"CREATE TRIGGER rifiuto_prova BEFORE UPDATE ON ArticoliCosti FOR EACH ROW WHEN "
                   "(NEW.QtaAcquisti = %1) EXECUTE FUNCTION rifiuto_prova()"_s.arg(qta));
        }
        db.DimenticaSchema(chiave);
    }

    Sportello::Impiegato *m_impiegato = nullptr;
};

TEST_P(RigaInTransazione, UnaRigaInPiuCostaAlPiuSetteIstruzioniELeGiacenzeRestanoGiuste)
{
    // The first movement creates the article's rows; the next ones find them.
    istruzioni(1201, 1);
    const qint64 dieci = istruzioni(1202, 10);
    const qint64 trenta = istruzioni(1203, 30);
    const double perRiga = static_cast<double>(trenta - dieci) / 20;
    RecordProperty("istruzioni_riga", std::to_string(perRiga));
    // The line's amounts with its state, the totals and costs rows read and written, the
    // currency of the line's unit value; the usual supplier, already the movement's, is not
    // written again.
    EXPECT_LE(perRiga, 7.0);
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM MovMagDett WHERE Articolo = ? AND FlagStato = '0'"_s, {kArt}).toInt(), 41);
    EXPECT_EQ(valore(u"SELECT ContoForAb FROM Articoli WHERE Articolo = ?"_s, {kArt}).toString(), u"0001"_s);
    EXPECT_DOUBLE_EQ(valore(u"SELECT QtaAcquisti FROM ArticoliCosti WHERE Anno = ? AND Articolo = ?"_s, {kAnno, kArt})
                         .toDouble(),
                     1 + 55 + 465);
}

TEST_P(RigaInTransazione, UnaScritturaRifiutataDalDatabaseAnnullaLaSuaRigaELaCorsaProsegue)
{
    // Lines 1, 2, 3 bring the purchases to 1, 3, 6: the third line's update is refused.
    movimento(1301, u"ORC"_s, 5, u"2"_s);
    fotografa();
    acquistiRifiutati(6);
    EXPECT_NE(posta(1301), 0);
    EXPECT_EQ(righeArchivio(1301), (QStringList{u"1:0"_s, u"2:0"_s, u"3:2"_s, u"4:0"_s, u"5:0"_s}));
    EXPECT_DOUBLE_EQ(valore(u"SELECT QtaCarico FROM ArticoliProg WHERE Anno = ? AND Magazzino = '02' AND Articolo = ?"_s,
                            {kAnno, kArt})
                         .toDouble(),
                     1 + 2 + 4 + 5);
    EXPECT_TRUE(oracolo->coerente());
}

TEST_P(RigaInTransazione, DentroUnaTransazioneDelChiamanteLaRigaRifiutataFermaLaCorsaSenzaGuastarla)
{
    movimento(1302, u"ORC"_s, 5, u"2"_s);
    fotografa();
    acquistiRifiutati(6);
    Comune::IniziaTrans();
    EXPECT_NE(posta(1302), 0);
    // The caller's transaction is still usable: the two lines before the refused one are in it.
    EXPECT_EQ(righeArchivio(1302), (QStringList{u"1:0"_s, u"2:0"_s, u"3:2"_s, u"4:2"_s, u"5:2"_s}));
    EXPECT_TRUE(oracolo->coerente());
    Comune::AnnullaTrans();
    EXPECT_EQ(righeArchivio(1302), (QStringList{u"1:2"_s, u"2:2"_s, u"3:2"_s, u"4:2"_s, u"5:2"_s}));
}

TEST_P(RigaInTransazione, IlFornitoreAbitualeScrittoDaUnaRigaAnnullataLoRiscriveLaRigaDopo)
{
    // A first movement creates the article's costs row and makes the movement's supplier its usual one.
    movimento(1401, u"ORC"_s, 1, u"2"_s);
    fotografa();
    ASSERT_EQ(posta(1401), 0);
    esegui(u"UPDATE Articoli SET ContoForAb = '0009' WHERE Articolo = ?"_s, {kArt});
    // Purchases are 1: the next movement's first line (1 unit) would bring them to 2 and is refused
    // after it wrote the usual supplier.
    movimento(1402, u"ORC"_s, 3, u"2"_s);
    fotografa();
    acquistiRifiutati(2);
    EXPECT_NE(posta(1402), 0);
    EXPECT_EQ(righeArchivio(1402), (QStringList{u"1:2"_s, u"2:0"_s, u"3:0"_s}));
    // That write was undone with its line: the next line found the old supplier and wrote it again.
    EXPECT_EQ(valore(u"SELECT ContoForAb FROM Articoli WHERE Articolo = ?"_s, {kArt}).toString(), u"0001"_s);
    EXPECT_TRUE(oracolo->coerente());
}

INSTANTIATE_TEST_SUITE_P(Motori, RigaInTransazione, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace rigaintransazionetest
}  // namespace provamov
