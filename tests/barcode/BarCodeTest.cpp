// The barcode encoders and their dispatcher: returned texts, module strings and what each draws.
#include "barcode/ProvaBarCode.h"
#include "support/NomiCasi.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace provabarre {
namespace {

// ---- one encoder on one code, drawn ----

struct CasoCodifica {
    // Label of the case; prova::nomeCaso receives the case when the suites below are instantiated.
    const char *nome;
    // Called as (canvas, code, area, flag). With the flag true the symbol is computed and nothing
    // may reach the canvas.
    Codificatore codifica;
    QString codice;
    std::optional<QString> testo;  // nothing: the code is refused
    // Length of the whole module string, quiet zones included where the encoder adds them: 113 for
    // EAN-13, but a bare 95 for UPC-A. Refused codes leave it at 0, since the test returns before
    // reading it.
    int moduli = 0;
    // Linea calls with drawing on; -1: one per bar module.
    int linee = 0;
    // The module string begins with this (the whole of it when as long).
    QString inizio = {};
    // Code 128: the symbol values, start to check character.
    std::vector<int> valori = {};
    // Width of the area handed to the encoder. Setting it equal to the module count makes a module
    // exactly one unit wide, as the cases with 79 and 49 do; at 50 the box edges mostly fall on
    // fractions.
    double larghezza = 50;
};

// The module string the calls drew: each box covers whole modules of the width / count.
QString moduliDisegnati(const std::vector<Chiamata> &chiamate, const BarCode::Area &area, qsizetype moduli)
{
    // Width of one module. An EAN-13 over 50 units gives 50 / 113, about 0.44, while 49 modules
    // over 49 units give 1.
    const double modulo = area.larghezza / double(moduli);
    // Starts as all spaces, so modules that no box covers read as 0. UPC-A relies on this, because
    // it draws its dark modules and leaves the gaps untouched.
    QString disegnati(moduli, u'0');
    for (const Chiamata &c : chiamate) {
        // Turns the box edges back into module indexes, the right one exclusive. Rounding is
        // needed because an edge computed as 2.9999999 modules means 3, and truncation would give
        // 2.
        const auto da = qsizetype(std::lround((c.sinistra - area.sinistra) / modulo));
        const auto a = qsizetype(std::lround((c.destra - area.sinistra) / modulo));
        // Rounding alone would hide a box that covers a fraction of a module, so the real width is
        // compared with the whole number of modules it was rounded to.
        EXPECT_NEAR(c.destra - c.sinistra, double(a - da) * modulo, 1e-9);
        // The indexes are clamped to the string, so a box reaching outside the symbol cannot write
        // past its ends. Any colour but black is first marked '?', which never matches a module
        // string.
        for (qsizetype i = std::max<qsizetype>(da, 0); i < std::min(a, moduli); ++i)
            disegnati[i] = c.colore == TelaLinee::Nero ? u'1' : u'?';
        // White boxes replace the '?' marks with 0. A box in a third colour keeps them, and the
        // comparison with the encoder's string then fails. Boxes are applied in call order, so a
        // later one overrides an earlier one.
        if (c.colore == TelaLinee::Bianco)
            for (qsizetype i = std::max<qsizetype>(da, 0); i < std::min(a, moduli); ++i)
                disegnati[i] = u'0';
    }
    return disegnati;
}

class Codifica : public ::testing::TestWithParam<CasoCodifica> {};

// A refused code must return nothing and draw nothing, and the test ends there. An accepted one is
// encoded twice: first drawing, with the boxes converted back to modules and compared with the
// returned string, then in calculation mode, which must give the same modules on an untouched
// canvas.
TEST_P(Codifica, ReturnsTheTextAndDrawsItsModulesOverTheWidth)
{
    const CasoCodifica &k = GetParam();
    // The origin is away from zero on both axes, so an encoder that ignored the left or top offset
    // would fail. Top 2 and height 7 put the lower edge at 9, the value expected of the boxes
    // below.
    const BarCode::Area area{5, 2, k.larghezza, 7};
    TelaRegistrata tela;
    const std::optional<BarCode::Simbolo> s = k.codifica(tela, k.codice, area, false);
    if (!k.testo) {
        EXPECT_FALSE(s.has_value());
        EXPECT_TRUE(tela.chiamate.empty());
        return;
    }
    // Must be an ASSERT: the symbol is dereferenced from here on.
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->testo, *k.testo);
    EXPECT_EQ(s->moduli.size(), k.moduli);
    // An empty inizio matches any string, so cases without one rely on the length and on the
    // comparison with the drawn boxes.
    EXPECT_TRUE(s->moduli.startsWith(k.inizio)) << s->moduli.toStdString();
    // Cases of the other symbologies leave the values empty and skip this comparison.
    if (!k.valori.empty()) {
        EXPECT_EQ(s->valori, k.valori);
    }
    // With -1 the expected count is taken from the dark modules of the returned string, one box
    // for each. The other cases give the number outright, because their encoders draw white boxes
    // too.
    const auto linee = k.linee >= 0 ? size_t(k.linee) : size_t(s->moduli.count(u'1'));
    // Stops on a wrong count, so that back() further down is not reached with an empty list when
    // boxes were expected.
    ASSERT_EQ(tela.chiamate.size(), linee);
    for (const Chiamata &c : tela.chiamate) {
        EXPECT_TRUE(c.pieno);
        EXPECT_EQ(c.alto, 2);
        EXPECT_EQ(c.basso, 9);
    }
    // Ties the drawing to the returned string: a bar that is shifted, missing or in the wrong
    // colour shows up as a differing character.
    EXPECT_EQ(moduliDisegnati(tela.chiamate, area, s->moduli.size()), s->moduli);
    // The symbol fills the width exactly: the last box ends at the right edge.
    EXPECT_EQ(tela.chiamate.back().destra, area.sinistra + area.larghezza);

    // A second, fresh canvas: the first already holds the calls of the drawing run and could not
    // prove that calculation mode draws nothing.
    TelaRegistrata spenta;
    const std::optional<BarCode::Simbolo> senza = k.codifica(spenta, k.codice, area, true);
    ASSERT_TRUE(senza.has_value());
    EXPECT_EQ(senza->moduli, s->moduli);
    EXPECT_TRUE(spenta.chiamate.empty());
}

// Light modules ahead of the EAN-13 start guard 101. With the 95 modules of the symbol they leave
// 7 on the right: 11 + 95 + 7 = 113.
const QString kQuiete11 = u"00000000000"_s;

// Length rules differ: EAN-13 takes twelve digits or a complete thirteen, EAN-8 cuts a longer code
// to seven, UPC-A wants exactly eleven. Check digits weigh the digits 1 and 3 in turn, with 3 on
// the last one. For 123456789012 that is 26 + 3 * 22 = 92, so 8 completes the ten; for EAN-8
// 1234567 the sum is 60 and the digit 0, not 10.
INSTANTIATE_TEST_SUITE_P(
    EanUpc, Codifica,
    ::testing::Values(
        CasoCodifica{"EAN-13", BarCode::BarCodeEan13, u"123456789012"_s, u"1234567890128"_s, 113, 113, kQuiete11 + u"101"_s},
        CasoCodifica{"EAN-13 of a known article", BarCode::BarCodeEan13, u"400638133393"_s, u"4006381333931"_s, 113, 113},
        CasoCodifica{"EAN-13 whose sum is a multiple of ten", BarCode::BarCodeEan13, u"200000012345"_s,
                     u"2000000123455"_s, 113, 113},
        CasoCodifica{"EAN-13 of a complete code recomputes its check digit", BarCode::BarCodeEan13, u"4006381333935"_s,
                     u"4006381333931"_s, 113, 113},
        CasoCodifica{"EAN-13 of eleven digits is refused", BarCode::BarCodeEan13, u"12345678901"_s, std::nullopt},
        CasoCodifica{"EAN-13 with a letter is refused", BarCode::BarCodeEan13, u"12345678901A"_s, std::nullopt},
        CasoCodifica{"nothing is no EAN-13", BarCode::BarCodeEan13, QString(), std::nullopt},
        CasoCodifica{"EAN-8", BarCode::BarCodeEan8, u"1234567"_s, u"12345670"_s, 81, 81, u"0000000101"_s},
        CasoCodifica{"EAN-8 ending in 4", BarCode::BarCodeEan8, u"9638507"_s, u"96385074"_s, 81, 81},
        CasoCodifica{"EAN-8 of a scanned article part", BarCode::BarCodeEan8, u"2012345"_s, u"20123451"_s, 81, 81},
        CasoCodifica{"EAN-8 keeps its first seven digits", BarCode::BarCodeEan8, u"20123459999"_s, u"20123451"_s, 81, 81},
        CasoCodifica{"letters are no EAN-8", BarCode::BarCodeEan8, u"20123A5"_s, std::nullopt},
        CasoCodifica{"EAN-8 of six digits is refused", BarCode::BarCodeEan8, u"123456"_s, std::nullopt},
        CasoCodifica{"UPC-A draws its bars only", BarCode::BarCodeUpcA, u"03600029145"_s, u"036000291452"_s, 95, -1,
                     u"1010001101"_s},
        CasoCodifica{"UPC-A of ten digits is refused", BarCode::BarCodeUpcA, u"0360002914"_s, std::nullopt},
        CasoCodifica{"UPC-A of twelve digits is refused", BarCode::BarCodeUpcA, u"036000291452"_s, std::nullopt},
        CasoCodifica{"UPC-A with a letter is refused", BarCode::BarCodeUpcA, u"0360002914A"_s, std::nullopt}),
    prova::nomeCaso);

// A Code 39 character takes 16 modules and the symbol has an asterisk at both ends, so ABC needs 5
// * 16 = 80, or 96 with its check character. That one is the sum modulo 43: A, B, C are 10 + 11 +
// 12 = 33, which is X. Code 32 writes the number as six base-32 characters, hence 8 * 16 = 128.
// Given as is, 123 is 3 * 32 + 27, so 00003V; with its check digit, 12345678 becomes 123456788
// before conversion.
INSTANTIATE_TEST_SUITE_P(
    Code39e32, Codifica,
    ::testing::Values(
        CasoCodifica{"Code 39 without check character", code39(false), u"ABC"_s, u"ABC"_s, 80, 80, u"1000101110111010"_s},
        CasoCodifica{"Code 39 with check character", code39(true), u"ABC"_s, u"ABCX"_s, 96, 96, u"1000101110111010"_s},
        CasoCodifica{"Code 39 lower case keeps its case", code39(true), u"abc"_s, u"abcX"_s, 96, 96},
        CasoCodifica{"Code 39 space is a data character", code39(true), u"A B"_s, u"A BG"_s, 96, 96},
        CasoCodifica{"Code 39 underscore is refused", code39(false), u"A_B"_s, std::nullopt},
        CasoCodifica{"Code 39 asterisk is refused", code39(false), u"A*B"_s, std::nullopt},
        CasoCodifica{"Code 39 empty is refused", code39(true), QString(), std::nullopt},
        CasoCodifica{"Code 32 with its check digit", code32(false), u"12345678"_s, u"3PRM8N"_s, 128, 128,
                     u"1000101110111010"_s},
        CasoCodifica{"Code 32 as given", code32(true), u"87654321"_s, u"2MLZXK"_s, 128, 128},
        CasoCodifica{"Code 32 padded to eight digits", code32(true), u"123"_s, u"00003V"_s, 128, 128},
        CasoCodifica{"Code 32 keeps eight digits", code32(true), u"1234567890"_s, u"0CSSBG"_s, 128, 128},
        CasoCodifica{"Code 32 not a number is refused", code32(true), u"12A"_s, std::nullopt},
        CasoCodifica{"Code 32 with a sign is refused", code32(false), u"-5"_s, std::nullopt},
        CasoCodifica{"Code 32 empty is refused", code32(false), QString(), std::nullopt}),
    prova::nomeCaso);

// Each value takes 11 modules drawn as 6 boxes, and the stop adds 13 modules in 7 boxes: the six
// values of 12345 give 6 * 11 + 13 = 79 modules and 6 * 6 + 7 = 43 boxes. Start is 104 for set B
// and 105 for set C; 100 and 99 switch to B and C. The last value is the weighted sum modulo 103:
// 105 + 12 + 2 * 34 + 3 * 100 + 4 * 21 = 569, remainder 54.
INSTANTIATE_TEST_SUITE_P(
    Code128, Codifica,
    ::testing::Values(
        CasoCodifica{"odd run ends in set B", BarCode::BarCode128, u"12345"_s, u"12345"_s, 79, 43, u"11010011100"_s,
                     {105, 12, 34, 100, 21, 54}, 79},
        CasoCodifica{"three digits stay in set B", BarCode::BarCode128, u"123"_s, u"123"_s, 68, 37, u"11010010000"_s,
                     {104, 17, 18, 19, 8}},
        CasoCodifica{"four digits go to set C", BarCode::BarCode128, u"1234"_s, u"1234"_s, 57, 31, {}, {105, 12, 34, 82}},
        CasoCodifica{"two digits", BarCode::BarCode128, u"12"_s, u"12"_s, 57, 31, {}, {104, 17, 18, 54}},
        CasoCodifica{"leading zero pair", BarCode::BarCode128, u"0123456789"_s, u"0123456789"_s, 90, 49, {},
                     {105, 1, 23, 45, 67, 89, 73}},
        CasoCodifica{"letters then digits", BarCode::BarCode128, u"AB1234"_s, u"AB1234"_s, 90, 49, {},
                     {104, 33, 34, 99, 12, 34, 102}},
        CasoCodifica{"two digits after a letter stay in set B", BarCode::BarCode128, u"1234A56"_s, u"1234A56"_s, 101, 55,
                     {}, {105, 12, 34, 100, 33, 21, 22, 30}},
        CasoCodifica{"sets switched back and forth", BarCode::BarCode128, u"123456A12345"_s, u"123456A12345"_s, 145, 79,
                     {}, {105, 12, 34, 56, 100, 33, 99, 12, 34, 100, 21, 94}},
        CasoCodifica{"lower case letter", BarCode::BarCode128, u"a"_s, u"a"_s, 46, 25, {}, {104, 65, 66}},
        CasoCodifica{"capital letter", BarCode::BarCode128, u"A"_s, u"A"_s, 46, 25, {}, {104, 33, 34}},
        CasoCodifica{"empty is refused", BarCode::BarCode128, QString(), std::nullopt},
        CasoCodifica{"a tab is refused", BarCode::BarCode128, u"A\tB"_s, std::nullopt},
        CasoCodifica{"an accented letter is refused", BarCode::BarCode128, u"caffè"_s, std::nullopt}),
    prova::nomeCaso);

// The check digit weighs the digits 3 and 1 in turn from the right: 123 gives 3 * 3 + 2 + 3 * 1 =
// 14, so 6. Interleaved encodes digits in pairs, so the data must be odd in number before the
// check digit is added: 1234 loses its 4 and becomes 1236. A Datalogic digit takes 10 modules,
// which is why the count goes 49, 59, 69, 79 as the code grows.
INSTANTIATE_TEST_SUITE_P(
    DueDiCinque, Codifica,
    ::testing::Values(
        CasoCodifica{"check digit of 123", BarCode::BarCodeDatalogic, u"123"_s, u"1236"_s, 69, 69},
        CasoCodifica{"check digit of 1", BarCode::BarCodeDatalogic, u"1"_s, u"17"_s, 49, 49,
                     u"0000000000101011101011101010001110111010000000000"_s},
        CasoCodifica{"check digit of 5", BarCode::BarCodeDatalogic, u"5"_s, u"55"_s, 49, 49},
        CasoCodifica{"check digit of 12", BarCode::BarCodeDatalogic, u"12"_s, u"123"_s, 59, 59},
        CasoCodifica{"check digit of 1234", BarCode::BarCodeDatalogic, u"1234"_s, u"12348"_s, 79, 79},
        CasoCodifica{"check digit of 0", BarCode::BarCodeDatalogic, u"0"_s, u"00"_s, 49, 49},
        CasoCodifica{"Interleaved drops the last of an even count", BarCode::BarCodeInterleaved, u"1234"_s, u"1236"_s, 65,
                     65, u"00000000001010"_s},
        CasoCodifica{"Interleaved of an odd count", BarCode::BarCodeInterleaved, u"123"_s, u"1236"_s, 65, 65},
        CasoCodifica{"BCD Matrix", BarCode::BarCodeBcdMatrix, u"1"_s, u"17"_s, 51, 51, u"00000000001011100010"_s},
        CasoCodifica{"3BarMatrix", BarCode::BarCode3BarMatrix, u"1"_s, u"17"_s, 116, 116,
                     u"000000000000000000001111111110011001100"_s},
        CasoCodifica{"5Bar", BarCode::BarCode5Bar, u"1"_s, u"17"_s, 67, 67, u"00000000001110111010"_s},
        CasoCodifica{"Compress", BarCode::BarCodeCompress, u"1"_s, u"17"_s, 55, 55,
                     u"0000000000111011101010001110"_s},
        CasoCodifica{"Industrial", BarCode::BarCodeIndustrial, u"1"_s, u"17"_s, 57, 57,
                     u"0000000000101011101010101110"_s},
        CasoCodifica{"one module a unit", BarCode::BarCodeDatalogic, u"1"_s, u"17"_s, 49, 49, {}, {}, 49},
        CasoCodifica{"a decimal is refused", BarCode::BarCodeDatalogic, u"12.5"_s, std::nullopt},
        CasoCodifica{"a sign is refused", BarCode::BarCodeInterleaved, u"-5"_s, std::nullopt},
        CasoCodifica{"a letter is refused", BarCode::BarCodeBcdMatrix, u"1A"_s, std::nullopt},
        CasoCodifica{"empty is refused", BarCode::BarCodeCompress, QString(), std::nullopt},
        CasoCodifica{"a space is refused", BarCode::BarCode5Bar, u"1 2"_s, std::nullopt}),
    prova::nomeCaso);

// ---- two codes, one symbol ----

struct CasoStessoSimbolo {
    const char *nome;
    Codificatore codifica;
    // Two different codes that must give identical modules.
    QString codice, altro;
};

class StessoSimbolo : public ::testing::TestWithParam<CasoStessoSimbolo> {};

// Compares the modules and not the texts, which may differ: abc comes back as abcX and ABC as
// ABCX. Drawing is off, so an empty area will do.
TEST_P(StessoSimbolo, DrawsTheSameBars)
{
    TelaRegistrata tela;
    const std::optional<BarCode::Simbolo> a = GetParam().codifica(tela, GetParam().codice, {}, true);
    const std::optional<BarCode::Simbolo> b = GetParam().codifica(tela, GetParam().altro, {}, true);
    // Both must be accepted before they are dereferenced; two refusals do not count as the same
    // symbol.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->moduli, b->moduli);
}

// Covers input the encoders fold or cut: case in Code 39, the dropped last digit of an even
// Interleaved count, and the digits of Code 32 after the eighth.
INSTANTIATE_TEST_SUITE_P(
    Simboli, StessoSimbolo,
    ::testing::Values(CasoStessoSimbolo{"Code 39 lower case as capitals", code39(true), u"abc"_s, u"ABC"_s},
                      CasoStessoSimbolo{"Interleaved without the last of an even count", BarCode::BarCodeInterleaved,
                                        u"1234"_s, u"123"_s},
                      CasoStessoSimbolo{"Code 32 beyond eight digits", code32(false), u"1234567890"_s, u"12345678"_s}),
    prova::nomeCaso);

// ---- the dispatcher ----

struct CasoDispatcher {
    const char *nome;
    // The names are matched without regard to case, as the UA and ua cases and Code32 and CODE32
    // show.
    QString simbologia, codice;
    QString codiceDopo;  // the caller's code after the call
    QString testo;
    // Asks for the check character; in these cases it is set for Code 39 alone, where ABC becomes
    // ABCX.
    bool carattereControllo = false;
};

class Dispatcher : public ::testing::TestWithParam<CasoDispatcher> {};

// CreaBarCode takes the code by reference and may rewrite it, so it works on a local copy that is
// compared after the call. The calculation-only state is shared by the encoders and must be off
// again on return, also when the code was refused or the name unknown.
TEST_P(Dispatcher, RewritesTheCodeAndReturnsTheEncodersText)
{
    QString codice = GetParam().codice;
    EXPECT_EQ(BarCode::CreaBarCode(GetParam().simbologia, codice, GetParam().carattereControllo), GetParam().testo);
    EXPECT_EQ(codice, GetParam().codiceDopo);
    EXPECT_FALSE(BarCode::gbSoloCalcolo());
}

// For EAN-13 the code is read as a number and padded or cut to twelve characters: 12345 becomes
// 000000012345, 12.5 rounds to 13, letters count as zero. A minus sign or an overflow leaves a
// character that is no digit, and the encoder then refuses it. Code 39 drops the last character
// before encoding, so ABC1 is encoded as ABC. An empty text stands for a refusal or an unknown
// name.
INSTANTIATE_TEST_SUITE_P(
    Nomi, Dispatcher,
    ::testing::Values(
        CasoDispatcher{"EAN-13", u"13"_s, u"123456789012"_s, u"123456789012"_s, u"1234567890128"_s},
        CasoDispatcher{"EAN-13 of a known article", u"13"_s, u"400638133393"_s, u"400638133393"_s, u"4006381333931"_s},
        CasoDispatcher{"EAN-13 whose sum is a multiple of ten", u"13"_s, u"200000012345"_s, u"200000012345"_s,
                       u"2000000123455"_s},
        CasoDispatcher{"EAN-13 of a short number", u"13"_s, u"12345"_s, u"000000012345"_s, u"0000000123457"_s},
        CasoDispatcher{"EAN-13 of thirteen digits", u"13"_s, u"4006381333935"_s, u"400638133393"_s, u"4006381333931"_s},
        CasoDispatcher{"EAN-13 of letters is zeros", u"13"_s, u"ABC"_s, u"000000000000"_s, u"0000000000000"_s},
        CasoDispatcher{"EAN-13 of a negative number is refused", u"13"_s, u"-5"_s, u"0000000000-5"_s, QString()},
        CasoDispatcher{"EAN-13 rounds a decimal", u"13"_s, u" 12.5"_s, u"000000000013"_s, u"0000000000130"_s},
        CasoDispatcher{"EAN-13 of an exponent too large is refused", u"13"_s, u"1E999"_s, u"00000000000?"_s, QString()},
        CasoDispatcher{"EAN-8", u"E8"_s, u"1234567"_s, u"1234567"_s, u"12345670"_s},
        CasoDispatcher{"EAN-8 ending in 4", u"E8"_s, u"9638507"_s, u"9638507"_s, u"96385074"_s},
        CasoDispatcher{"EAN-8 of a scanned article part", u"E8"_s, u"2012345"_s, u"2012345"_s, u"20123451"_s},
        CasoDispatcher{"UPC-A", u"UA"_s, u"03600029145"_s, u"03600029145"_s, u"036000291452"_s},
        CasoDispatcher{"UPC-A in lower case", u"ua"_s, u"03600029145"_s, u"03600029145"_s, u"036000291452"_s},
        CasoDispatcher{"Code 39 loses the last character", u"39"_s, u"ABC1"_s, u"ABC"_s, u"ABC"_s},
        CasoDispatcher{"Code 39 with its check character", u"39"_s, u"ABC1"_s, u"ABC"_s, u"ABCX"_s, true},
        CasoDispatcher{"Code 39 of nothing", u"39"_s, QString(), QString(), QString()},
        CasoDispatcher{"Code 32 as given", u"Code32"_s, u"87654321"_s, u"87654321"_s, u"2MLZXK"_s},
        CasoDispatcher{"Code 32 padded", u"CODE32"_s, u"123"_s, u"123"_s, u"00003V"_s},
        CasoDispatcher{"Code 128", u"12"_s, u"12345"_s, u"12345"_s, u"12345"_s},
        CasoDispatcher{"Interleaved", u"Interleaved"_s, u"1234"_s, u"1234"_s, u"1236"_s},
        CasoDispatcher{"Industrial", u"industrial"_s, u"1"_s, u"1"_s, u"17"_s},
        CasoDispatcher{"5Bar", u"5Bar"_s, u"1"_s, u"1"_s, u"17"_s},
        CasoDispatcher{"Datalogic", u"Datalogic"_s, u"1"_s, u"1"_s, u"17"_s},
        CasoDispatcher{"3BarMatrix", u"3BarMatrix"_s, u"1"_s, u"1"_s, u"17"_s},
        CasoDispatcher{"Compress", u"Compress"_s, u"1"_s, u"1"_s, u"17"_s},
        CasoDispatcher{"BCD Matrix", u"bcd_matrix"_s, u"1"_s, u"1"_s, u"17"_s},
        CasoDispatcher{"a refused code", u"Datalogic"_s, u"1A"_s, u"1A"_s, QString()},
        CasoDispatcher{"a name of no encoder", u"QR"_s, u"123"_s, u"123"_s, QString()},
        CasoDispatcher{"no name", QString(), u"123"_s, u"123"_s, QString()}),
    prova::nomeCaso);

// Calls an encoder directly after the dispatcher. Had the calculation-only state stayed on, the
// canvas would be empty; instead it holds one box per module, 113, even with an empty area.
TEST(Dispatcher, LeavesDrawingOnForTheEncodersCalledAfterIt)
{
    QString codice = u"400638133393"_s;
    BarCode::CreaBarCode(u"13"_s, codice, false);
    TelaRegistrata tela;
    BarCode::BarCodeEan13(tela, codice, {}, false);
    EXPECT_EQ(tela.chiamate.size(), 113u);
}

// ---- hostile codes ----

struct CasoOstile {
    const char *nome;
    QString codice;
};

class CodiceOstile : public ::testing::TestWithParam<CasoOstile> {};

// Runs the hostile code through the encoders directly and then through the dispatcher by name.
// Either outcome is accepted, refusal or symbol, as long as a refusal leaves the canvas empty and
// a symbol has a text and fills the area.
TEST_P(CodiceOstile, NoEncoderFailsAndARefusalDrawsNothing)
{
    // The encoders that need an option are fixed to one setting: Code 39 with its check character,
    // Code 32 computing its check digit. A new encoder has to be added here and to the list of
    // names below.
    const std::vector<std::pair<const char *, Codificatore>> codificatori = {
        {"EAN-13", BarCode::BarCodeEan13},     {"EAN-8", BarCode::BarCodeEan8},
        {"UPC-A", BarCode::BarCodeUpcA},       {"Code 39", code39(true)},
        {"Code 32", code32(false)},            {"Code 128", BarCode::BarCode128},
        {"Interleaved", BarCode::BarCodeInterleaved}, {"Industrial", BarCode::BarCodeIndustrial},
        {"5Bar", BarCode::BarCode5Bar},        {"Datalogic", BarCode::BarCodeDatalogic},
        {"3BarMatrix", BarCode::BarCode3BarMatrix}, {"Compress", BarCode::BarCodeCompress},
        {"BCD Matrix", BarCode::BarCodeBcdMatrix}};
    // With the left edge at 0 the right edge is simply 100, the value the last box must reach.
    const BarCode::Area area{0, 0, 100, 10};
    for (const auto &[nome, codifica] : codificatori) {
        // Names the encoder in any failure of this turn, which the loop would otherwise leave
        // unclear.
        SCOPED_TRACE(nome);
        TelaRegistrata tela;
        const std::optional<BarCode::Simbolo> s = codifica(tela, GetParam().codice, area, false);
        if (!s) {
            EXPECT_TRUE(tela.chiamate.empty());
            continue;
        }
        EXPECT_FALSE(s->testo.isEmpty());
        // Guards back() on the next line; an accepted symbol without boxes is a failure in itself.
        ASSERT_FALSE(tela.chiamate.empty());
        EXPECT_EQ(tela.chiamate.back().destra, 100);
    }
    for (const QString &nome : {u"12"_s, u"BCD_Matrix"_s, u"Code32"_s, u"39"_s, u"13"_s, u"UA"_s, u"E8"_s, u"3BarMatrix"_s,
                                u"5Bar"_s, u"Compress"_s, u"Datalogic"_s, u"Industrial"_s, u"Interleaved"_s}) {
        // A fresh copy for each name: the dispatcher rewrites the code, and the next symbology
        // would otherwise receive one already padded or cut.
        QString codice = GetParam().codice;
        SCOPED_TRACE(nome.toStdString());
        // The length limit below allows one character more than the code, and never less than 13,
        // because EAN-13 pads a short code to twelve digits and adds its check digit. Ten thousand
        // letters may thus return at most 10001 characters.
        const QString testo = BarCode::CreaBarCode(nome, codice, true);
        // What comes back is made of the characters of the code and its check character.
        EXPECT_LE(testo.size(), std::max<qsizetype>(GetParam().codice.size() + 1, 13));
    }
}

// The NUL case passes its length, 5, since a conversion that looked for the terminator would stop
// after 12. The lone surrogate is half of a UTF-16 pair, followed by eleven digits to reach the
// twelve characters EAN-13 accepts, so the length alone cannot refuse it. The huge exponent
// overflows when read as a number, and the ten thousand characters try out very long symbols.
INSTANTIATE_TEST_SUITE_P(Codici, CodiceOstile,
                         ::testing::Values(CasoOstile{"empty", QString()},
                                           CasoOstile{"ten thousand letters", QString(10000, u'A')},
                                           CasoOstile{"ten thousand digits", QString(10000, u'9')},
                                           CasoOstile{"ten thousand tildes", QString(10000, u'~')},
                                           CasoOstile{"control characters", u"\x01\x02\t\n\r\x1b"_s},
                                           CasoOstile{"a NUL among digits", QString::fromUtf16(u"12\u000034", 5)},
                                           CasoOstile{"Japanese", u"日本語のコード"_s},
                                           CasoOstile{"Greek", u"Ελληνικά"_s},
                                           CasoOstile{"emoji", u"😀123"_s},
                                           CasoOstile{"a lone surrogate", QString(1, QChar(0xD800)) + u"12345678901"_s},
                                           CasoOstile{"blanks", u"            "_s},
                                           CasoOstile{"a huge exponent", u"9E99999999999"_s}),
                         prova::nomeCaso);

}  // namespace
}  // namespace provabarre
