/*
 * Checks the Funzioni helpers that split, replace, search, compare and pad texts, read
 * command-line switches, make texts fit for SQL and join paths. Most tests walk a local table of
 * cases, call the helper on each row and print the input on failure, so the failing row can be
 * told from the output. Rows are char literals in UTF-8, turned into QString at the call. Those
 * for TestoPerDb are UTF-16 views instead, since they must hold lone surrogates and NUL, which a
 * plain char literal cannot carry through the conversion.
 */
#include "suite/core/Funzioni.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string_view>

namespace funzionitestotest {
namespace {

namespace {

using namespace Funzioni;
using namespace std::literals;

// An empty text gives an empty list, not a list with one empty part as QString::split would. An
// empty separator gives the whole text back as the single part. Parts are not trimmed: splitting
// "FatDett.Qta, FatDett.Prezzo" on "," leaves the blank in front of the second one.
TEST(FunzioniTesto, Dividi)
{
    struct Caso {
        const char *testo;
        const char *sep;
        QStringList atteso;
    };
    const Caso casi[] = {
        {"a,b,c", ",", {"a", "b", "c"}},
        {"a,b,", ",", {"a", "b", ""}},  // the closing separator gives an empty last part
        {",a", ",", {"", "a"}},
        {"12,5+7,25", "+", {"12,5", "7,25"}},
        {"abc", ",", {"abc"}},
        {"", ",", {}},
        {"abc", "", {"abc"}},
        {"FatDett.Qta, FatDett.Prezzo", ",", {"FatDett.Qta", " FatDett.Prezzo"}},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(Dividi(QString::fromUtf8(c.testo), QString::fromUtf8(c.sep)), c.atteso) << c.testo;
}

// The inserted text is not searched again: "aaa" with "a" replaced by "aa" gives six letters and
// stops, where a rescan would never end. An empty search text leaves the input as it is, and an
// empty replacement removes what was found.
TEST(FunzioniTesto, SostituisciOgniVoltaSenzaBadareAlleMaiuscole)
{
    struct Caso {
        const char *testo, *cerca, *sostituto, *atteso;
    };
    const Caso casi[] = {
        {"L §Lun§ x §lun§ x §LUN§", "§Lun§", "10", "L 10 x 10 x 10"},
        {" 12,5 + 7 ", " ", "", "12,5+7"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"Importo: §Importo§", "§importo§", "1.234,50", "Importo: 1.234,50"},
        {"nessuno", "x", "y", "nessuno"},
        {"x", "", "y", "x"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(Sostituisci(QString::fromUtf8(c.testo), QString::fromUtf8(c.cerca), QString::fromUtf8(c.sostituto)),
                  QString::fromUtf8(c.atteso))
            << c.testo;
}

// Positions count from 1, so 0 is free to mean "not found". With "bc" in "abcabc" the matches
// start at 2 and 5, and the last one wins.
TEST(FunzioniTesto, CercaPosTrovaLUltima)
{
    EXPECT_EQ(CercaPos(QStringLiteral("abcabc"), QStringLiteral("bc"), 1), 5);
    EXPECT_EQ(CercaPos(QStringLiteral("abcABC"), QStringLiteral("BC"), 1), 5);
    // The third argument decides about case: with 1 the match at 5 would count, with 0 only the
    // lower-case one at 2 does.
    EXPECT_EQ(CercaPos(QStringLiteral("abcABC"), QStringLiteral("bc"), 0), 2);
    EXPECT_EQ(CercaPos(QStringLiteral("abc"), QStringLiteral("abc")), 1);
    EXPECT_EQ(CercaPos(QStringLiteral("abc"), QStringLiteral("x")), 0);
    // An empty search text counts as not found, although a plain substring search would find it
    // anywhere.
    EXPECT_EQ(CercaPos(QStringLiteral("abc"), QString()), 0);
    EXPECT_EQ(CercaPos(QString(), QStringLiteral("a")), 0);
}

// Each pair is compared in both orders, so the result cannot depend on which side comes first.
// "Città" against "CITTÀ" needs case folding beyond ASCII, and "S " against "S" shows that blanks
// count.
TEST(FunzioniTesto, UgualeTestoIgnoraLeMaiuscoleENonTaglia)
{
    const struct {
        const char *a, *b;
        bool uguali;
    } casi[] = {
        {"S", "s", true},          {"FatTest", "fattest", true}, {"", "", true},
        {"Città", "CITTÀ", true},  {"S ", "S", false},           {" S", "s", false},
        {"S", "", false},          {"Fat", "FatTest", false},    {"0", "O", false},
    };
    for (const auto &c : casi) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(UgualeTesto(a, b), c.uguali) << c.a << " | " << c.b;
        EXPECT_EQ(UgualeTesto(b, a), c.uguali) << c.b << " | " << c.a;
    }
    // A caller that ignores outer blanks trims at the call.
    EXPECT_TRUE(UgualeTesto(QStringLiteral(" s ").trimmed(), u"S"));
}

// Whole items are compared, ignoring case and the blanks around both the item and the list
// entries: " b " is found in "A; B ;". An item that is blank after trimming is refused even where
// the list has an empty entry, so an unset code never counts as listed. A closing separator does
// no harm.
TEST(FunzioniTesto, InListaConfrontaVociIntere)
{
    struct Caso {
        const char *voce, *lista, *sep;
        bool atteso;
    };
    const Caso casi[] = {
        {"CA1", "XCA1,", ",", false},  // a re-entry causal is not found inside another code
        {"CA1", "XCA1,CA1,", ",", true},
        {"1", "01,", ",", false},  // payment "1" is not payment "01"
        {"01", "01,", ",", true},
        {"G", "KG;", ";", false},  // unit "G" is not "KG"
        {"kg", "KG;", ";", true},
        {"2", "B2,", ",", false},
        {"", "A;;B", ";", false},  // an empty item is never matched
        {"", ";", ";", false},
        {"  ", "A; ;B", ";", false},
        {"B", "A;;B", ";", true},
        {" b ", "A; B ;", ";", true},
        {"A", "A;", ";", true},
        {"Term1", "TERM1;TERM2", ";", true},
        {"TERM", "TERM1;TERM2", ";", false},
        {"A", "", ";", false},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(InLista(QString::fromUtf8(c.voce), QString::fromUtf8(c.lista), QString::fromUtf8(c.sep)),
                  c.atteso)
            << "'" << c.voce << "' in '" << c.lista << "'";
    EXPECT_TRUE(InLista(QStringLiteral("pc2"), QStringLiteral("PC1;PC2")));  // ";" by default
}

// A value runs from the switch letter to the next slash that follows a blank, so it may hold
// blanks and slashes itself: "/I/home/dati/ditta.ini /Ffrm" gives the full path for I. Outer
// blanks and the enclosing quotes are dropped. RO takes no value and gives back "/RO" when
// present, but must stand alone: "/ROMA" does not count. A missing switch gives an empty text, and
// so does one without a value.
TEST(FunzioniTesto, ParamComando)
{
    const QString riga = QStringLiteral(
        "/Mmenu01 /PFATT 12 A /Ffrmfatttestacc /Hfatture.chm /I\"/dati/la ditta/ditta.ini\" /RO");
    struct Caso {
        QString riga;
        const char *opzione;
        const char *atteso;
    };
    const Caso casi[] = {
        {riga, "M", "menu01"},
        {riga, "P", "FATT 12 A"},
        {riga, "F", "frmfatttestacc"},
        {riga, "f", "frmfatttestacc"},
        {riga, "H", "fatture.chm"},
        {riga, "I", "/dati/la ditta/ditta.ini"},
        {riga, "RO", "/RO"},
        {riga, "ro", "/RO"},
        {riga, "X", ""},
        {QStringLiteral("/Ffrmfatttest /ro"), "RO", "/RO"},
        {QStringLiteral("/Ffrmfatttest"), "RO", ""},
        {QStringLiteral("/ROMA"), "RO", ""},
        {QStringLiteral("/pFATT"), "P", "FATT"},
        {QStringLiteral("/P   FATT 1   /F x"), "P", "FATT 1"},
        {QStringLiteral("/I/home/dati/ditta.ini /Ffrm"), "I", "/home/dati/ditta.ini"},
        {QStringLiteral("/Ic:\\dati\\a b.ini"), "I", "c:\\dati\\a b.ini"},
        {QStringLiteral("x/Mnon /Msi"), "M", "si"},  // a switch starts after a blank
        {QStringLiteral("/M"), "M", ""},
        {QString(), "M", ""},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(ParamComando(c.riga, QString::fromUtf8(c.opzione)), QString::fromUtf8(c.atteso))
            << c.riga.toStdString() << " / " << c.opzione;
}

// "S" puts the filler on the left and "D" on the right, in either case of the letter. An empty
// filler works as a blank. A text longer than the wanted length is cut to its first characters
// whichever side is asked, so "abcdef" at 3 gives "abc" for both.
TEST(FunzioniTesto, Riempi)
{
    struct Caso {
        const char *testo;
        int lunghezza;
        const char *riempitivo, *lato, *atteso;
    };
    const Caso casi[] = {
        {"abc", 5, " ", "S", "  abc"}, {"abc", 5, " ", "D", "abc  "}, {"ab", 4, "0", "s", "00ab"},
        {"ab", 4, "", "D", "ab  "},    {"abcdef", 3, " ", "S", "abc"}, {"abcdef", 3, " ", "D", "abc"},
        {"S", 3, " ", "D", "S  "},     {"x", 0, " ", "D", ""},          {"", 2, "*", "D", "**"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(Riempi(QString::fromUtf8(c.testo), c.lunghezza, QString::fromUtf8(c.riempitivo),
                         QString::fromUtf8(c.lato)),
                  QString::fromUtf8(c.atteso))
            << c.testo << " " << c.lato;
}

// No locale is set beforehand, so the comma and the colon must come out under whatever locale the
// tests run with.
TEST(FunzioniTesto, Separatori)
{
    EXPECT_EQ(SepDec(), QStringLiteral(","));
    EXPECT_EQ(SepOra(), QStringLiteral(":"));
}

// --- texts entering SQL -------------------------------------------------------------------------

struct CasoTestoPerDb {
    // Becomes part of the generated test's name, so it must be unique among the cases and made of
    // letters and digits, as GoogleTest asks.
    const char *nome;
    std::u16string_view testo;  // may hold NUL
    std::u16string_view atteso;
};

// Copies the units one by one with an explicit length. A constructor that stops at the terminator
// would cut "ab\0c" down to "ab", and a decoding one would already replace the lone surrogates
// under test. The cast works because QChar holds a single 16-bit unit.
QString daUnita(std::u16string_view t) { return QString(reinterpret_cast<const QChar *>(t.data()), static_cast<qsizetype>(t.size())); }

class TestoPerDbCasi : public ::testing::TestWithParam<CasoTestoPerDb> {};

// Besides the expected text, each case is checked for properties that hold whatever the input. A
// lone surrogate left in the result would fail the round trip, because UTF-8 cannot express it.
TEST_P(TestoPerDbCasi, ValidoSenzaNul)
{
    const CasoTestoPerDb &c = GetParam();
    const QString esito = TestoPerDb(daUnita(c.testo));
    EXPECT_EQ(esito, daUnita(c.atteso));
    // What comes out is well-formed: it survives a round trip through UTF-8 unchanged.
    EXPECT_EQ(QString::fromUtf8(esito.toUtf8()), esito);
    EXPECT_FALSE(esito.contains(QChar(0)));
    // Made fit once, a text stays as it is.
    EXPECT_EQ(TestoPerDb(esito), esito);
}

// A high surrogate followed at once by a low one is kept; any other half becomes one U+FFFD. In
// D800 D800 DC00 the first has no partner and the second pairs with DC00. Pairing is judged before
// NULs go: D83D 0 DE00 gives two replacements, whereas dropping the NUL first would join the
// halves into a new character. The literals are split before "b" because a hex escape would
// swallow that letter, and the sv suffix keeps the NULs.
INSTANTIATE_TEST_SUITE_P(
    Casi, TestoPerDbCasi,
    ::testing::Values(
        CasoTestoPerDb{"TestoComune", u"D'Angelo àè € ß"sv, u"D'Angelo àè € ß"sv},
        CasoTestoPerDb{"Vuoto", u""sv, u""sv},
        CasoTestoPerDb{"CoppiaIntera", u"a\xD83D\xDE00" u"b"sv, u"a\xD83D\xDE00" u"b"sv},
        CasoTestoPerDb{"AltaSolaPrimaDellApice", u"x\xD800' OR 1=1 --"sv, u"x\xFFFD' OR 1=1 --"sv},
        CasoTestoPerDb{"AltaSolaInFondo", u"ab\xD83D"sv, u"ab\xFFFD"sv},
        CasoTestoPerDb{"BassaSola", u"\xDC00'"sv, u"\xFFFD'"sv},
        CasoTestoPerDb{"CoppiaRovesciata", u"\xDE00\xD83D"sv, u"\xFFFD\xFFFD"sv},
        CasoTestoPerDb{"DueAltePoiUnaBassa", u"\xD800\xD800\xDC00"sv, u"\xFFFD\xD800\xDC00"sv},
        CasoTestoPerDb{"NulTolto", u"ab\0c"sv, u"abc"sv},
        CasoTestoPerDb{"SoloNul", u"\0\0"sv, u""sv},
        CasoTestoPerDb{"NulTraLeMetaNonLeRiunisce", u"\xD83D\0\xDE00"sv, u"\xFFFD\xFFFD"sv}),
    [](const ::testing::TestParamInfo<CasoTestoPerDb> &i) { return std::string(i.param.nome); });

TEST(FunzioniTesto, ValorePerDbCambiaSoloITesti)
{
    const QString conNul = QStringLiteral("ab") + QChar(0) + QStringLiteral("c");
    EXPECT_EQ(ValorePerDb(conNul), QVariant(QStringLiteral("abc")));
    EXPECT_EQ(ValorePerDb(QString(QChar(0xD800))), QVariant(QString(QChar(QChar::ReplacementCharacter))));
    // Numbers, dates, bytes and Null are bound as they are.
    const QByteArray byte("a\0b", 3);
    // The array was built with its length, 3, so the NUL is really in it. Bytes must keep it,
    // while a text loses it.
    EXPECT_EQ(ValorePerDb(byte).toByteArray(), byte);
    EXPECT_EQ(ValorePerDb(42), QVariant(42));
    EXPECT_EQ(ValorePerDb(QDate(2026, 12, 12)), QVariant(QDate(2026, 12, 12)));
    // A null that still knows it is a text must stay null and keep its type; turning it into an
    // empty string would store '' in place of NULL.
    const QVariant nullo(QMetaType::fromType<QString>());
    EXPECT_TRUE(ValorePerDb(nullo).isNull());
    EXPECT_EQ(ValorePerDb(nullo).metaType(), QMetaType::fromType<QString>());
    EXPECT_FALSE(ValorePerDb(QVariant()).isValid());
}

// Tabs and line ends count as blanks at the ends. Inner blanks and the case of the letters stay,
// so "A 1" and "a1" come back unchanged.
TEST(FunzioniTesto, FormaCodiceSenzaSpaziAgliEstremi)
{
    struct Caso {
        const char *codice, *atteso;
    };
    const Caso casi[] = {
        {" A1", "A1"}, {"A1 ", "A1"}, {"\tA1 \n", "A1"}, {"A 1", "A 1"}, {"  ", ""}, {"", ""}, {"a1", "a1"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(FormaCodice(QString::fromUtf8(c.codice)), QString::fromUtf8(c.atteso)) << '"' << c.codice << '"';
}

// Backslashes become slashes, and a slash is put after the unit if the folder lacks one: "D:" with
// "immagini" gives "D:/immagini". A file that is already absolute ignores the folder. Without a
// file the folder comes back, minus its closing slash.
TEST(FunzioniPercorsi, UnioneEFolder)
{
    struct Caso {
        const char *file, *unita, *cartella, *atteso;
    };
    const Caso casi[] = {
        {"ditta.db", "", "/dati", "/dati/ditta.db"},
        {"ditta.db", "", "/dati/", "/dati/ditta.db"},
        {"", "", "/dati/immagini/", "/dati/immagini"},
        {"ditta.db", "", "", "ditta.db"},
        {"ditta.db", "C:", "\\dati", "C:/dati/ditta.db"},
        {"", "D:", "immagini", "D:/immagini"},
        {"a.db", "", "dati\\sub", "dati/sub/a.db"},
        {"/altro/x.db", "", "/dati", "/altro/x.db"},
        {"", "", "", ""},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(CompPercorso(QString::fromUtf8(c.file), QString::fromUtf8(c.unita), QString::fromUtf8(c.cartella)),
                  QString::fromUtf8(c.atteso))
            << c.file << " " << c.unita << " " << c.cartella;

    EXPECT_EQ(UnisciPercorso(QStringLiteral("/dati/"), QStringLiteral("*.*")), QStringLiteral("/dati/*.*"));
    // The root already ends in a slash, so none is added; an empty folder adds none either, or a
    // relative name would turn absolute.
    EXPECT_EQ(UnisciPercorso(QStringLiteral("/"), QStringLiteral("x")), QStringLiteral("/x"));
    EXPECT_EQ(UnisciPercorso(QString(), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(DirFile(QStringLiteral("/dati/ditta.db")), QStringLiteral("/dati"));
    EXPECT_EQ(DirFile(QStringLiteral("C:\\dati\\ditta.mdb")), QStringLiteral("C:/dati"));
    // For a file in the root the slash itself is the folder and must not be stripped, while a bare
    // name has no folder at all.
    EXPECT_EQ(DirFile(QStringLiteral("/ditta.db")), QStringLiteral("/"));
    EXPECT_EQ(DirFile(QStringLiteral("ditta.db")), QString());
}

// EsisteFile answers -1 for yes and 0 for no, so a caller must not compare the result with 1.
TEST(FunzioniPercorsi, EsisteFileEDirSistema)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = QDir(dir.path()).filePath(QStringLiteral("ditta.ini"));
    EXPECT_EQ(EsisteFile(file), 0);
    // Opening for writing creates the file, and closing it leaves it empty: existence does not
    // depend on content.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(EsisteFile(file), -1);
    EXPECT_EQ(EsisteFile(CompPercorso(QStringLiteral("ditta.ini"), QString(), dir.path())), -1);
    EXPECT_EQ(EsisteFile(dir.path()), 0);  // a folder is not a file
    EXPECT_EQ(EsisteFile(QString()), 0);

    // The folder differs from one machine to the next, so only its form is checked: absolute, and
    // without a closing slash.
    const QString sistema = DirSistema();
    EXPECT_FALSE(sistema.isEmpty());
    EXPECT_FALSE(sistema.endsWith(u'/'));
    EXPECT_TRUE(QDir::isAbsolutePath(sistema));
}

}  // namespace

}  // namespace
}  // namespace funzionitestotest
