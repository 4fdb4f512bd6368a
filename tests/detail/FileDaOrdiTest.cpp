// The reorder files as their outside readers take them: the form of a line, the bytes on disk
// (Windows-1252, CR LF, only appended) and a file another writer holds.
#include "detail/FileDaOrdi.h"

#include "support/NomiCasi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace filedaorditest {
namespace {

using namespace Dettaglio;

// One reorder line to format and the exact text expected. With `qta` at nullopt the line ends
// right after the description's separator. The strings are char16_t because some hold accented
// letters.
struct CasoRiga {
    const char16_t *nome;
    const char16_t *articolo, *descr;
    std::optional<double> qta;
    const char16_t *nota;
    const char16_t *attesa;
};

class RigaDaOrdiP : public ::testing::TestWithParam<CasoRiga> {};

// The code takes 20 columns and the description 30, each padded or cut to fit and followed by " -
// ". A quantity is right-aligned in 10 columns with at most two decimals, so 1234.567 becomes "
// 1.234,57", and its own " - " follows even when the note is empty.
TEST_P(RigaDaOrdiP, HaLeLarghezzeEISeparatoriFissi)
{
    const CasoRiga &c = GetParam();
    const QString riga = RigaDaOrdi(QString::fromUtf16(c.articolo), QString::fromUtf16(c.descr), c.qta, QString::fromUtf16(c.nota));
    EXPECT_EQ(riga, QString::fromUtf16(c.attesa));
    if (!c.qta) {
        // 20 + 3 + 30 + 3 = 56: the trailing blank of the last separator counts, so trimming the
        // line would fail here.
        EXPECT_EQ(riga.size(), 56);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Righe, RigaDaOrdiP,
    ::testing::Values(
        CasoRiga{u"a mano con quantità e nota", u"ART001", u"Vite M6", 12.5, u"urgente",
                 u"ART001               - Vite M6                        -       12,5 - urgente"},
        CasoRiga{u"alla chiusura finisce dopo la descrizione", u"ART001", u"Vite M6", std::nullopt, u"",
                 u"ART001               - Vite M6                        - "},
        CasoRiga{u"codice e descrizione lunghi sono tagliati", u"CODICE-MOLTO-LUNGO-12345",
                 u"Descrizione che supera i trenta caratteri", std::nullopt, u"",
                 u"CODICE-MOLTO-LUNGO-1 - Descrizione che supera i trent - "},
        CasoRiga{u"quantità con migliaia e nota vuota", u"B7", u"Bullone", 1234.567, u"",
                 u"B7                   - Bullone                        -   1.234,57 - "},
        CasoRiga{u"quantità negativa", u"B7", u"Bullone", -3.0, u"reso",
                 u"B7                   - Bullone                        -         -3 - reso"}),
    prova::nomeCaso);

struct CasoScorta {
    const char *nome;
    double giacenza, qta, fatCon, minima;
    bool sotto;
};

class SottoScortaP : public ::testing::TestWithParam<CasoScorta> {};

// The line's quantity is multiplied by `fatCon` before it leaves the stock, and only a result
// strictly under `minima` counts: 10 - 5 × 1 = 5 is below 6.
TEST_P(SottoScortaP, ConfrontaLaGiacenzaMenoLaRigaConLaScorta)
{
    const CasoScorta &c = GetParam();
    // The comparison needs a tolerance: in doubles 0.3 - 0.1 gives 0.19999999999999998, which a
    // bare < would report as below 0.2.
    EXPECT_EQ(SottoScorta(c.giacenza, c.qta, c.fatCon, c.minima), c.sotto);
}

INSTANTIATE_TEST_SUITE_P(
    Scorte, SottoScortaP,
    ::testing::Values(
        // 10 - 4 = 6, the minimum: not below.
        CasoScorta{"uguale alla scorta non ordina", 10, 4, 1, 6, false},
        CasoScorta{"una unita sotto ordina", 10, 5, 1, 6, true},
        CasoScorta{"scorta zero ordina sotto zero", 3, 4, 1, 0, true},
        // 30 - 2 × 12 = 6.
        CasoScorta{"scatola da dodici toglie 24", 30, 2, 12, 7, true},
        CasoScorta{"fattore mancante vale uno", 30, 2, 0, 28, false},
        // 0.3 - 0.1 - 0.2 is a hair below 0 in binary.
        CasoScorta{"rumore binario non conta", 0.3, 0.1, 1, 0.2, false}),
    prova::nomeCaso);

// GoogleTest builds a new fixture for each test, so each starts with its own empty folder, removed
// with its files when the fixture is destroyed.
class FileDaOrdi : public ::testing::Test {
protected:
    QTemporaryDir cartella;
    QString percorso(const QString &nome) const { return QDir(cartella.path()).filePath(nome); }
    QByteArray contenuto(const QString &nome) const
    {
        QFile f(percorso(nome));
        // The marker keeps a file that cannot be opened distinct from an empty one. Opening
        // without QIODevice::Text leaves CR LF untranslated, so comparisons see the bytes on disk.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<nessun file>");
    }
};

TEST_F(FileDaOrdi, LeRigheSiAccodanoInWindows1252ConCrLf)
{
    // A QTemporaryDir that failed has an empty path, and percorso() would then give names relative
    // to the working directory.
    ASSERT_TRUE(cartella.isValid());
    const QString f = PercorsoDaOrdi(u"Fornitore €.txt"_s, cartella.path());
    EXPECT_EQ(f, percorso(u"Fornitore €.txt"_s));
    // The first append has to create the file; the second must leave this line untouched and add
    // its own after it.
    ASSERT_EQ(AccodaRiga(f, RigaDaOrdi(u"TAZZA"_s, u"Tazza caffè 0,5€"_s, std::nullopt, QString())), EsitoAccoda::Scritta);
    ASSERT_EQ(AccodaRiga(f, RigaDaOrdi(u"TAZZA"_s, u"Tazza caffè 0,5€"_s, 2, u"più in fretta"_s)), EsitoAccoda::Scritta);
    // In Windows-1252 è is E8, ù is F9 and € is 80, one byte each, so the columns stay aligned in
    // bytes too. A hex escape swallows any hex digits after it; here a blank ends each one, so
    // keep that in mind when changing the text.
    const QByteArray oro = QByteArray("TAZZA                - Tazza caff\xE8 0,5\x80               - \r\n"
                                      "TAZZA                - Tazza caff\xE8 0,5\x80               -          2 - pi\xF9 in fretta\r\n");
    EXPECT_EQ(contenuto(u"Fornitore €.txt"_s), oro);
}

TEST_F(FileDaOrdi, UnFornitoreSenzaFileScriveInAltriEUnFileEsistenteSiAllunga)
{
    ASSERT_TRUE(cartella.isValid());
    {
        // The inner block destroys the QFile, which flushes and closes it before AccodaRiga opens
        // the same path.
        QFile f(percorso(u"Altri.doc"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("riga di ieri\r\n");
    }
    // A supplier file name of blanks alone counts as none and falls back to Altri.doc.
    const QString f = PercorsoDaOrdi(u"  "_s, cartella.path());
    EXPECT_EQ(f, percorso(u"Altri.doc"_s));
    ASSERT_EQ(AccodaRiga(f, RigaDaOrdi(u"A1"_s, u"Dado"_s, std::nullopt, QString())), EsitoAccoda::Scritta);
    EXPECT_EQ(contenuto(u"Altri.doc"_s),
              QByteArray("riga di ieri\r\nA1                   - Dado                           - \r\n"));
}

TEST_F(FileDaOrdi, UnaCartellaMancanteEUnErroreDettoENonUnFileInUso)
{
    ASSERT_TRUE(cartella.isValid());
    QString errore;
    // The folder "manca" is never created, so opening the file for append must fail for a reason
    // that waiting cannot cure.
    const QString f = PercorsoDaOrdi(u"F.txt"_s, percorso(u"manca"_s));
    EXPECT_EQ(AccodaRiga(f, u"x"_s, &errore), EsitoAccoda::Errore);
    EXPECT_TRUE(errore.contains(f)) << errore.toStdString();
    int domande = 0;
    // The callback counts the question and answers yes, so `domande` staying at 0 proves that an
    // error ends the write without asking the clerk.
    const EsitoScrittura e = ScriviRiga(f, u"x"_s, {5, {}, [&] { return ++domande, true; }});
    EXPECT_EQ(e.esito, EsitoAccoda::Errore);
    EXPECT_EQ(domande, 0);
}

// Another writer holding the file: the silent retries, then the clerk's answers in turn.
struct CasoInUso {
    const char *nome;
    std::vector<bool> risposte;  // true: "&Ok" (try again), false: give up
    int liberaAllaDomanda;       // the other writer lets go when asked this question (0: never)
    EsitoAccoda esito;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test beside the one FileDaOrdi already derives from.
class FileInUsoP : public FileDaOrdi, public ::testing::WithParamInterface<CasoInUso> {};

TEST_P(FileInUsoP, RitentaInSilenzioPoiChiedeEPermetteDiRinunciare)
{
    const CasoInUso &c = GetParam();
    ASSERT_TRUE(cartella.isValid());
    const QString f = percorso(u"F.txt"_s);
    const QByteArray prima("A                    - B                              - \r\n");
    {
        QFile scritto(f);
        ASSERT_TRUE(scritto.open(QIODevice::WriteOnly));
        scritto.write(prima);
    }
    // A flock belongs to the open file description, not to the process, so this separate open
    // stands in for another program although it lives in the test itself.
    const int altro = ::open(QFile::encodeName(f).constData(), O_RDWR);
    ASSERT_GE(altro, 0);
    ASSERT_EQ(::flock(altro, LOCK_EX), 0);
    int pause = 0, domande = 0;
    Ritenta r;
    // The wait only counts, so the silent retries take no real time.
    r.attesa = [&] { ++pause; };
    // The lock is released before the answer is returned, so a "try again" to that question finds
    // the file free.
    r.riprova = [&] {
        ++domande;
        if (domande == c.liberaAllaDomanda)
            ::flock(altro, LOCK_UN);
        // A question beyond the listed answers gets false: the loop ends and the count below
        // fails, instead of an index running past the vector.
        return domande <= static_cast<int>(c.risposte.size()) && c.risposte[static_cast<size_t>(domande - 1)];
    };
    const EsitoScrittura e = ScriviRiga(f, u"NUOVA"_s, r);
    ::close(altro);
    EXPECT_EQ(e.esito, c.esito);
    // The five silent waits come once, before the first question. A "try again" does not start
    // them over: the case with three questions still counts 5.
    EXPECT_EQ(pause, 5);
    EXPECT_EQ(domande, static_cast<int>(c.risposte.size()));
    // Giving up must leave the earlier line as it was, with no partial text after it.
    EXPECT_EQ(contenuto(u"F.txt"_s), c.esito == EsitoAccoda::Scritta ? prima + "NUOVA\r\n" : prima);
}

// In the last case the first yes finds the file still locked, the second question frees it, and
// the try after that yes writes: two questions, one new line.
INSTANTIATE_TEST_SUITE_P(
    InUso, FileInUsoP,
    ::testing::Values(CasoInUso{"rinuncia alla prima domanda", {false}, 0, EsitoAccoda::InUso},
                      CasoInUso{"riprova due volte poi rinuncia", {true, true, false}, 0, EsitoAccoda::InUso},
                      CasoInUso{"liberato dopo la seconda domanda scrive", {true, true}, 2, EsitoAccoda::Scritta}),
    prova::nomeCaso);

}  // namespace
}  // namespace filedaorditest
