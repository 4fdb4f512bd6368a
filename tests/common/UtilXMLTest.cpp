// Reading the hub's XML: the declaration dropped, the tree read by path among direct children,
// the hub's dates, and the reply about one invoice in its two readings.
#include "common/RispostaHub.h"
#include "common/UtilXML.h"
#include "support/NomiCasi.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace utilxmltest {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace UtilXML;

// Reads a text that the calling test takes to be well formed. GoogleTest allows fatal assertions
// only in functions returning void, so a refusal is recorded here and an empty node returned. The
// caller goes on with that node, which is why the tests assert the number of children before they
// index them.
NodoXml carica(const QString &testo)
{
    const Esito<NodoXml> e = CaricaXml(testo);
    EXPECT_TRUE(e) << (e ? std::string() : e.testo().toStdString());
    return e ? *e : NodoXml();
}

TEST(UtilXML, IlPrologoSiTogliFinoAlPrimoPuntoInterrogativoMaggiore)
{
    EXPECT_EQ(*TogliPrologoXml(u"<?xml version=\"1.0\"?><a/>"_s), u"<a/>"_s);
    EXPECT_EQ(*TogliPrologoXml(u"<a/>"_s), u"<a/>"_s);
    // QString compares a null string and an empty one as equal, so this asks only that an empty
    // text is accepted and stays empty, not which of the two comes back.
    EXPECT_EQ(*TogliPrologoXml(QString()), QString());
    // The last place it may end and the first it may not.
    const QString alLimite = QString(32766, u' ') + u"?><a/>"_s;
    // With 32766 spaces in front, the "?" is the 32767th character, the last place where the
    // closing mark is still accepted. The ">" after it is already the 32768th, so the limit
    // applies to where the mark begins.
    EXPECT_EQ(*TogliPrologoXml(alLimite), u"<a/>"_s);
    // One more space moves the "?" to the 32768th character, and a text that differs in nothing
    // else is refused.
    const Esito<QString> oltre = TogliPrologoXml(u' ' + alLimite);
    ASSERT_FALSE(oltre);
    EXPECT_EQ(oltre.testo(), u"l'intestazione XML finisce oltre il carattere 32767"_s);
}

// One text for TogliPrologoXml with its expected outcome. The accepted texts all end in <a/>,
// because that is the one remainder the test compares with.
struct CasoPrologo {
    const char *nome;
    QString testo;
    QString errore;  // empty: the text is read, declaration dropped
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failure would show the raw bytes of the case instead of its name.
void PrintTo(const CasoPrologo &c, std::ostream *os) { *os << c.nome; }

class Prologo : public ::testing::TestWithParam<CasoPrologo> {};

// The text comes as characters: the declaration goes whatever encoding it names. A start decoded
// wrongly, a character that cannot stand in a value, or a declaration that could be read two ways
// is refused.
TEST_P(Prologo, SiTogliePerQualunqueCodificaNomini)
{
    const Esito<QString> e = TogliPrologoXml(GetParam().testo);
    // The expected message picks the branch: a new case with an empty one is checked as accepted,
    // so a refusal must spell out its whole text.
    if (GetParam().errore.isEmpty()) {
        ASSERT_TRUE(e) << e.testo().toStdString();
        // The cut goes to the first "?>", whatever instruction that closes. The xml-stylesheet
        // case is not a declaration, yet it is dropped too and <a/> alone remains.
        EXPECT_EQ(*e, u"<a/>"_s);
    } else {
        ASSERT_FALSE(e);
        EXPECT_EQ(e.testo(), GetParam().errore);
    }
}

// Only the beginning of the message. Each case adds, in brackets and quotes, the characters that
// the wrongly decoded mark turned into.
const QString kLettoMale = u"il testo comincia con un segno BOM letto nella codifica sbagliata "_s;
// %1 is the repeated name and %2 the line of its second appearance. Both are passed to a single
// arg call, which fills them in one pass, so text put in for %1 is not searched for further
// markers.
const QString kRipete = u"la dichiarazione XML ripete \"%1\" alla riga %2"_s;
const QString kBomFuoriPosto = u"XML con il segno BOM (U+FEFF) fuori posto alla riga %1"_s;
const QString kNonUtf8 = u"XML con il carattere U+FFFD (byte non validi in UTF-8) alla riga %1"_s;
// %1 is the reference as it was typed, without "&" and ";". Zeros, case and prefix must come back
// unchanged: "&#x000fffd;" is reported as "#x000fffd", not in a normalised form.
const QString kFffdScritto = u"XML con il carattere U+FFFD scritto \"&%1;\" alla riga %2"_s;

INSTANTIATE_TEST_SUITE_P(
    UtilXML, Prologo,
    ::testing::Values(
        CasoPrologo{"Utf8", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"_s, QString()},
        CasoPrologo{"Utf8MinuscoloTraApici", u"<?xml version='1.0' encoding = 'utf-8' standalone='yes'?><a/>"_s,
                    QString()},
        CasoPrologo{"SenzaCodifica", u"<?xml version=\"1.0\"?><a/>"_s, QString()},
        CasoPrologo{"BomEDichiarazione", u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"_s, QString()},
        CasoPrologo{"IstruzioneNonDichiarazione", u"<?xml-stylesheet encoding=\"UTF-16\"?><a/>"_s, QString()},
        CasoPrologo{"Utf16", u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>"_s, QString()},
        CasoPrologo{"Sconosciuta", u"\uFEFF<?xml version=\"1.0\"\r\n encoding='x-ignota'?><a/>"_s, QString()},
        CasoPrologo{"Latin1", u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>"_s, QString()},
        CasoPrologo{"NomeCheCominciaComeEncoding",
                    u"<?xml version=\"1.0\" encodingx=\"1\" encoding=\"ISO-8859-1\"?><a/>"_s, QString()},
        // Whatever stands before the declaration goes with it.
        CasoPrologo{"AcapoPrimaDellaDichiarazione", u"\n<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>"_s,
                    QString()},
        CasoPrologo{"CodificaRipetuta", u"<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"ISO-8859-1\"?><a/>"_s,
                    kRipete.arg(u"encoding"_s, u"1"_s)},
        CasoPrologo{"CodificaRipetutaDopoUnCommento",
                    u"<!-- hub -->\r\n<?xml version=\"1.0\"\r\n encoding='UTF-8'\r\n encoding='ISO-8859-1'?><a/>"_s,
                    kRipete.arg(u"encoding"_s, u"4"_s)},
        CasoPrologo{"VersioneRipetuta", u"\uFEFF<?xml version=\"1.0\" version = '1.1'?><a/>"_s,
                    kRipete.arg(u"version"_s, u"1"_s)},
        CasoPrologo{"DueBom", u"\uFEFF\uFEFF<?xml version=\"1.0\"?><a/>"_s, kBomFuoriPosto.arg(1)},
        CasoPrologo{"BomNellaDichiarazione", u"<?xml version=\"1.0\"\n encoding=\"UTF-8\uFEFF\"?><a/>"_s,
                    kBomFuoriPosto.arg(2)},
        CasoPrologo{"CarattereNonUtf8NellaDichiarazione", u"<?xml version=\"1.0\"\r\n\r\n encoding=\"\uFFFD\"?><a/>"_s,
                    kNonUtf8.arg(3)},
        CasoPrologo{"BomUtf8LettoInLatin1", u"\u00EF\u00BB\u00BF<?xml version=\"1.0\"?><a/>"_s,
                    kLettoMale + u"(\"\u00EF\u00BB\u00BF\")"_s},
        CasoPrologo{"BomUtf16LettoInLatin1", u"\u00FF\u00FE<?xml version=\"1.0\"?><a/>"_s,
                    kLettoMale + u"(\"\u00FF\u00FE\")"_s},
        CasoPrologo{"BomUtf16Rovesciato", u"\uFFFE<a/>"_s, kLettoMale + u"(\"\uFFFE\")"_s}),
    prova::nomeCaso);

TEST(UtilXML, IlDocumentoTieneElementiETestiESaltaGliSpaziTraGliElementi)
{
    // The line breaks and indents form three runs of blanks: before x, between x and y, and after
    // y. Kept as nodes they would give r five children instead of two.
    const NodoXml r = carica(u"<!-- hub --><r a=\"1\">\n  <x>uno &amp; <![CDATA[<due>]]></x>\n  <y/>\n</r>"_s);
    EXPECT_EQ(r.nome, u"r"_s);
    ASSERT_EQ(r.figli.size(), 2u);
    EXPECT_EQ(r.figli[0].nome, u"x"_s);
    ASSERT_EQ(r.figli[0].figli.size(), 1u);
    // The entity, the plain text around it and the CDATA section end up in one text node. Code
    // that reads only the first child of an element therefore gets the whole value.
    EXPECT_EQ(r.figli[0].figli[0].valore, u"uno & <due>"_s);
    EXPECT_TRUE(r.figli[1].figli.empty());
}

// One text that must be refused, with the full message. There is no accepted outcome here, so
// errore is never left empty.
struct CasoMalformato {
    const char *nome;
    QString testo;
    QString errore;
};
void PrintTo(const CasoMalformato &c, std::ostream *os) { *os << c.nome; }

class XmlMalformato : public ::testing::TestWithParam<CasoMalformato> {};

// %1 is the keyword after "<!" and %2 its line. An ENTITY outside a DOCTYPE is refused with the
// same words, and inside one it is the DOCTYPE, met first, that is named.
const QString kDtd = u"XML con la dichiarazione \"<!%1\" alla riga %2: DTD ed entità dichiarate non si ammettono"_s;
// %1 is the name between "&" and ";", and %2 the line on which the reference stands, not the line
// where its element or the preceding comment began.
const QString kEntita =
    u"XML con l'entità \"&%1;\" alla riga %2: si ammettono solo &amp; &lt; &gt; &quot; &apos; e i riferimenti a caratteri"_s;
// `quanti` attributes of distinct names.
QString attributi(int quanti)
{
    QString a;
    // Each piece starts with its own space, so the result can be glued straight to a tag name: two
    // attributes give ' a0="1" a1="1"'. The names differ because a repeated attribute is malformed
    // XML by itself and would hide the limit being tested.
    for (int i = 0; i < quanti; ++i)
        a += u" a%1=\"1\""_s.arg(i);
    return a;
}

// The whole text read as the hub's reply is, its declaration dropped: places are named as in the
// whole text. Without a declaration the reader alone stops at the same place.
TEST_P(XmlMalformato, DiceDoveSiFerma)
{
    const Esito<NodoXml> e = CaricaDocumentoXml(GetParam().testo);
    ASSERT_FALSE(e);
    EXPECT_EQ(e.testo(), GetParam().errore);
    // A text that contains "?>" goes through CaricaDocumentoXml alone. Every other case must give
    // the same message from CaricaXml too, so a check made in only one of the two functions shows
    // up here.
    if (!GetParam().testo.contains(u"?>"_s)) {
        const Esito<NodoXml> solo = CaricaXml(GetParam().testo);
        ASSERT_FALSE(solo);
        EXPECT_EQ(solo.testo(), GetParam().errore);
    }
}

const QString kDichiarazione = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s;
const QString kSuDueRighe = u"<?xml version=\"1.0\"\r\n encoding=\"UTF-8\"?>\r\n"_s;

// Columns are those of the last character taken in: "<b>1</b>" cut short at its end gives 8, and
// "<s>&#XFFFD;" gives 3 + 8 = 11. The limits are crossed from just above or well above: 65
// attributes against 64, 300 levels against 256. In AttributiConMaggioreNeiValori the 65 are the
// quoted ">" attribute plus 64 generated ones, so a scan that ended the tag at that ">" would
// count one and miss the excess.
INSTANTIATE_TEST_SUITE_P(
    UtilXML, XmlMalformato,
    ::testing::Values(CasoMalformato{"NonChiuso", u"<a><b></a>"_s, u"XML non valido alla riga 1, colonna 10"_s},
                      CasoMalformato{"Troncato", u"<a>\n<b>1</b>"_s, u"XML non valido alla riga 2, colonna 8"_s},
                      CasoMalformato{"Vuoto", QString(), u"XML non valido alla riga 1, colonna 0"_s},
                      CasoMalformato{"DueRadici", u"<a/><b/>"_s, u"XML non valido alla riga 1, colonna 8"_s},
                      CasoMalformato{"SoloTesto", u"testo"_s, u"XML non valido alla riga 1, colonna 1"_s},
                      CasoMalformato{"TroppoAnnidato", u"<a>"_s.repeated(300) + u"</a>"_s.repeated(300),
                                     u"XML annidato oltre 256 livelli alla riga 1"_s},
                      // Refused before the reader sees them, with the line.
                      CasoMalformato{"Dtd", u"<!DOCTYPE r [<!ENTITY x \"y\">]><r>&x;</r>"_s, kDtd.arg(u"DOCTYPE"_s, u"1"_s)},
                      CasoMalformato{"EntitaEsterna",
                                     u"<!-- hub -->\n<!DOCTYPE r [\n<!ENTITY x SYSTEM \"file:///etc/hostname\">]>\n<r>&x;</r>"_s,
                                     kDtd.arg(u"DOCTYPE"_s, u"2"_s)},
                      CasoMalformato{"EntitaSenzaDtd", u"<r>\n<!ENTITY x \"y\"></r>"_s, kDtd.arg(u"ENTITY"_s, u"2"_s)},
                      CasoMalformato{"EntitaNonDichiarata", u"<r>\n<s>12&x;34</s></r>"_s, kEntita.arg(u"x"_s, u"2"_s)},
                      CasoMalformato{"EntitaDopoUnaDaCinque", u"<r>&amp;&lt;&#65;\n&\u00E8;</r>"_s,
                                     kEntita.arg(u"\u00E8"_s, u"2"_s)},
                      CasoMalformato{"EntitaInUnAttributo", u"<r>\n<s a=\"&gt;\" b='1&x;'/></r>"_s,
                                     kEntita.arg(u"x"_s, u"2"_s)},
                      CasoMalformato{"EntitaDopoUnCommento", u"<r><!-- &x;\n -->&nbsp;</r>"_s,
                                     kEntita.arg(u"nbsp"_s, u"2"_s)},
                      CasoMalformato{"AttributiOltreIlLimite", u"<r>\n\n<s"_s + attributi(65) + u"/></r>"_s,
                                     u"XML con un elemento di oltre 64 attributi alla riga 3"_s},
                      // A ">" inside a quoted value does not end the element.
                      CasoMalformato{"AttributiConMaggioreNeiValori",
                                     u"<r a=\">\" "_s + attributi(64) + u"/>"_s,
                                     u"XML con un elemento di oltre 64 attributi alla riga 1"_s},
                      CasoMalformato{"BomDopoLInizio", u"\n\uFEFF<r/>"_s,
                                     u"XML con il segno BOM (U+FEFF) fuori posto alla riga 2"_s},
                      // An SdI number with an invisible mark inside would look like the right one.
                      CasoMalformato{"BomInUnValore", kDichiarazione + u"\r\n<r><s>110873\uFEFF52145</s></r>"_s,
                                     kBomFuoriPosto.arg(2)},
                      CasoMalformato{"BomSubitoDopoLaDichiarazione", kDichiarazione + u"\uFEFF<r/>"_s,
                                     kBomFuoriPosto.arg(1)},
                      CasoMalformato{"BomInUnAttributo", u"<r>\n<s a=\"\uFEFF\"/></r>"_s, kBomFuoriPosto.arg(2)},
                      CasoMalformato{"BomInUnCommento", u"<r><!--\n\n\uFEFF--></r>"_s, kBomFuoriPosto.arg(3)},
                      CasoMalformato{"RiferimentoAlBom", kSuDueRighe + u"<r><s>110873&#xFEFF;52145</s></r>"_s,
                                     u"XML con il segno BOM (U+FEFF) scritto \"&#xFEFF;\" alla riga 3"_s},
                      CasoMalformato{"RiferimentoDecimaleAlBom", u"<r>\n<s a=\"&#0065279;\"/></r>"_s,
                                     u"XML con il segno BOM (U+FEFF) scritto \"&#0065279;\" alla riga 2"_s},
                      CasoMalformato{"CarattereNonUtf8", u"<r>\n\n<s>caff\uFFFD</s></r>"_s, kNonUtf8.arg(3)},
                      // U+FFFD written as a reference is refused as the character is, however spelt.
                      CasoMalformato{"RiferimentoAFffd", kSuDueRighe + u"<r><s>110873&#xFFFD;52145</s></r>"_s,
                                     kFffdScritto.arg(u"#xFFFD"_s, u"3"_s)},
                      CasoMalformato{"RiferimentoAFffdInMinuscoloConZeri", u"<r>\n<s>&#x000fffd;</s></r>"_s,
                                     kFffdScritto.arg(u"#x000fffd"_s, u"2"_s)},
                      // The reader takes a second "0x" after "&#x" too.
                      CasoMalformato{"RiferimentoAFffdConUnSecondo0x", u"<r>\n<s>&#x0xFFFD;</s></r>"_s,
                                     kFffdScritto.arg(u"#x0xFFFD"_s, u"2"_s)},
                      // "&#X" is no reference in XML: the reader refuses it where it stands.
                      CasoMalformato{"RiferimentoConLaXMaiuscola", u"<r>\n<s>&#XFFFD;</s></r>"_s,
                                     u"XML non valido alla riga 2, colonna 11"_s},
                      CasoMalformato{"RiferimentoDecimaleAFffdInUnAttributo",
                                     u"<r>\n\n<s a=\"IT01&#65533;.xml\"/></r>"_s,
                                     kFffdScritto.arg(u"#65533"_s, u"3"_s)},
                      CasoMalformato{"RiferimentoDecimaleAFffdConZeri", u"<r b='&#00065533;'/>"_s,
                                     kFffdScritto.arg(u"#00065533"_s, u"1"_s)},
                      CasoMalformato{"CarattereNonUtf8InCData", u"<r><![CDATA[\n\uFFFD]]></r>"_s, kNonUtf8.arg(2)},
                      // Lines and columns count the declaration's own.
                      CasoMalformato{"EntitaDopoDichiarazioneSuDueRighe", kSuDueRighe + u"<r>\n&x;</r>"_s,
                                     kEntita.arg(u"x"_s, u"4"_s)},
                      CasoMalformato{"DtdDopoDichiarazioneSuDueRighe", kSuDueRighe + u"<!DOCTYPE r><r/>"_s,
                                     kDtd.arg(u"DOCTYPE"_s, u"3"_s)},
                      CasoMalformato{"NonChiusoDopoDichiarazioneSuDueRighe", kSuDueRighe + u"<a><b></a>"_s,
                                     u"XML non valido alla riga 3, colonna 10"_s},
                      CasoMalformato{"NonChiusoSullaRigaDellaDichiarazione", kDichiarazione + u"<a><b></a>"_s,
                                     u"XML non valido alla riga 1, colonna 48"_s},
                      CasoMalformato{"AnnidatoDopoDichiarazioneSuDueRighe",
                                     kSuDueRighe + u"<a>"_s.repeated(300) + u"</a>"_s.repeated(300),
                                     u"XML annidato oltre 256 livelli alla riga 3"_s}),
    prova::nomeCaso);

// What the one pass before the reader lets through: XML's own entities, character references,
// anything inside comments and CDATA sections, a byte-order mark at the start, and as many
// attributes as the limit.
TEST(UtilXML, LeEntitaDiXmlEIRiferimentiACaratteriSiLeggono)
{
    // Undeclared entities and "<!" keywords sit here in a comment, a processing instruction and a
    // CDATA section, the places where XML does not expand them. The same "&x;" in plain text or in
    // an attribute value is refused.
    const NodoXml r = carica(u"\uFEFF<!-- &x; <!DOCTYPE --><?pi &y;?><r a=\"&lt;&#65;&#x42;&apos;\" b='\"'>"
                             u"&amp;&lt;&gt;&quot;&apos;&#233;<![CDATA[&z;<!ENTITY]]></r>"_s);
    // References in attribute values are resolved, decimal and hexadecimal alike: 65 is A and
    // hexadecimal 42 is B, between the "<" and the apostrophe.
    EXPECT_EQ(LeggiAttrXml(r, u"a"_s), u"<AB'"_s);
    EXPECT_EQ(LeggiAttrXml(r, u"b"_s), u"\""_s);
    ASSERT_EQ(r.figli.size(), 1u);
    // "&z;" and "<!ENTITY" come out of the CDATA section letter for letter, joined to the resolved
    // entities before them in a single node.
    EXPECT_EQ(r.figli[0].valore, u"&<>\"'\u00E9&z;<!ENTITY"_s);

    // Exactly 64 attributes are read and all kept. The refused case in the table above has one
    // more.
    const NodoXml s = carica(u"<r>\n<s"_s + attributi(64) + u"/></r>"_s);
    ASSERT_EQ(s.figli.size(), 1u);
    EXPECT_EQ(s.figli[0].attributi.size(), 64u);
}

// A declaration as long as one may be, of distinct pseudo-attributes.
QString dichiarazioneLunga()
{
    QString d = u"<?xml"_s;
    // The loop stops at the first length of 32700 or more. Pieces are at most 10 characters here,
    // so it overshoots by no more than 9: it ends at 32705 after 3381 names. The "?>" then still
    // begins before the 32767th character, and the text is not refused merely for a distant end.
    // Names are distinct so that the search for repeated ones has to go through the whole list.
    for (int i = 0; d.size() < 32700; ++i)
        d += u" a%1='1'"_s.arg(i);
    return d + u"?><r/>"_s;
}

// The pass before the reader is one look at each character: hostile texts of the largest size a
// reply may have are refused, or read, at once.
TEST(UtilXML, ITestiOstiliSiVaglianoSubito)
{
    // 65536 characters, the largest reply that RispostaHub accepts, as its message about length
    // says.
    const qsizetype lunghezza = 64 * 1024;
    // Fills the space between head and tail with as many whole pieces as fit. The division rounds
    // down, so the text never exceeds the size: for the attributes (65536 - 2 - 2) / 6 = 10922
    // pieces fill it exactly, while the character references stop four characters short.
    const auto riempi = [lunghezza](const QString &testa, const QString &pezzo, const QString &coda) {
        return testa + pezzo.repeated((lunghezza - testa.size() - coda.size()) / pezzo.size()) + coda;
    };
    const QString testi[] = {
        riempi(u"<r"_s, u" a=\"1\""_s, u"/>"_s),                   // attributes of one element
        riempi(u"<r>"_s, u"<a b='&amp;'/>"_s, u"</r>"_s),           // many elements
        riempi(u"<r a=\""_s, u"&amp;"_s, u"\"/>"_s),                 // references in one value
        riempi(u"<r>"_s, u"&#65;"_s, u"</r>"_s),                    // character references
        riempi(u"<r>"_s, u"<!---->"_s, u"</r>"_s),                  // comments
        riempi(u"<r>"_s, u"<a>"_s, QString()),                      // nesting
        riempi(u"<r>"_s, u"&"_s, u"x;</r>"_s),                      // an ampersand never closed
        riempi(u"<r>"_s, u"<!--"_s, QString()),                     // comments never closed
        riempi(u"<r"_s, u" a=\"<"_s, QString()),                    // broken tags
        riempi(u"<r>"_s, u"&#xFEFF"_s, u"</r>"_s),                  // character references never closed
        dichiarazioneLunga(),                                       // a declaration of many names
    };
    for (const QString &t : testi) {
        QElapsedTimer tempo;
        // Started just before the call, so building the texts is not counted. The outcome of the
        // reading is ignored on purpose, since some of these texts are refused and others read.
        tempo.start();
        (void)CaricaDocumentoXml(t);
        // Tens of milliseconds in an ordinary build; the bound leaves room for an instrumented one
        // on a busy machine (the texts that are read build a tree of thousands of nodes).
        EXPECT_LT(tempo.elapsed(), 2000) << t.left(20).toStdString();
    }
}

TEST(UtilXML, IPercorsiScendonoSoloTraIFigliDiretti)
{
    const NodoXml r = carica(u"<r><conservazione><stato>CS</stato></conservazione><stato>CO</stato>"
                             u"<n><t>1</t></n><n><t>2</t></n><vuoto/><misto><e/>testo</misto></r>"_s);
    // The record's own status, not the one inside the preservation.
    EXPECT_EQ(LeggiNodoXml(r, u"stato"_s), u"CO"_s);
    // Steps are separated by "/" and each one looks only at the children of the node reached so
    // far.
    EXPECT_EQ(LeggiNodoXml(r, u"conservazione/stato"_s), u"CS"_s);
    // t exists only below n, and a plain name does not search deeper than the direct children.
    EXPECT_EQ(LeggiNodoXml(r, u"t"_s), std::nullopt);
    // The index counts the children of that name at the first step.
    const NodoXml *secondo = CercaNodoXml(r, u"n/t"_s, 1);
    // Index 1 is the second n, as counting starts from zero. The pointer is dereferenced below, so
    // a miss has to stop the test here.
    ASSERT_NE(secondo, nullptr);
    EXPECT_EQ(LeggiNodoXml(*secondo, u"x"_s), std::nullopt);
    EXPECT_EQ(secondo->figli.at(0).valore, u"2"_s);
    // There are two elements n, at indexes 0 and 1. Asking past the last gives a null pointer, not
    // the last one found.
    EXPECT_EQ(CercaNodoXml(r, u"n"_s, 2), nullptr);
    // An empty element and one whose first child is an element read empty; a missing step is nothing.
    EXPECT_EQ(LeggiNodoXml(r, u"vuoto"_s), QString());
    // The text after <e/> is not looked for. An empty value differs from a missing one: an
    // optional without a value never equals QString(), so these comparisons also prove that the
    // element was found.
    EXPECT_EQ(LeggiNodoXml(r, u"misto"_s), QString());
    EXPECT_EQ(LeggiNodoXml(r, u"vuoto/x"_s), std::nullopt);
    // Names are case-sensitive, and an empty path finds nothing instead of giving back the
    // starting node.
    EXPECT_EQ(LeggiNodoXml(r, u"Stato"_s), std::nullopt);
    EXPECT_EQ(LeggiNodoXml(r, QString()), std::nullopt);
}

TEST(UtilXML, GliAttributiSiLeggonoPerNomeLocale)
{
    const NodoXml r = carica(u"<r xmlns:h=\"urn:h\" file=\"IT01_a.xml\" h:id=\"7\" id2=\"x\"/>"_s);
    EXPECT_EQ(LeggiAttrXml(r, u"file"_s), u"IT01_a.xml"_s);
    // The attribute is written h:id, and the prefix has to be declared for the document to be read
    // with namespaces. It is found as "id" and not by its prefixed name, and id2 shows that the
    // match is on the whole name.
    EXPECT_EQ(LeggiAttrXml(r, u"id"_s), u"7"_s);
    EXPECT_EQ(LeggiAttrXml(r, u"File"_s), std::nullopt);
    EXPECT_EQ(LeggiAttrXml(r, u"h:id"_s), std::nullopt);
}

struct CasoData {
    const char *nome;
    QString hub, mostrata;
};
void PrintTo(const CasoData &c, std::ostream *os) { *os << c.nome; }

class DataHub : public ::testing::TestWithParam<CasoData> {};

// The date is rearranged by position, and what follows it is kept as it stands, the "T" included.
// A single decimal is dropped while two remain. The results with "T" or with two decimals are the
// forms that LeggiRicezione later refuses as a reception date.
TEST_P(DataHub, ComeLaScriveIlProgramma) { EXPECT_EQ(DataDaXml(GetParam().hub), GetParam().mostrata); }

// Blanks around the value are trimmed. Seven characters are too few and come back unchanged. Eight
// are enough to rearrange, even with no day to show: "2025-03-" becomes "/03/2025".
INSTANTIATE_TEST_SUITE_P(
    UtilXML, DataHub,
    ::testing::Values(CasoData{"ConOra", u"2025-03-07 14:05:09"_s, u"07/03/2025 14:05:09"_s},
                      CasoData{"ConDecimo", u"2025-03-07 14:05:09.3"_s, u"07/03/2025 14:05:09"_s},
                      CasoData{"DueDecimali", u"2025-03-07 14:05:09.35"_s, u"07/03/2025 14:05:09.35"_s},
                      CasoData{"SoloData", u" 2025-03-07 "_s, u"07/03/2025"_s},
                      CasoData{"ConT", u"2025-03-07T14:05:09"_s, u"07/03/2025T14:05:09"_s},
                      CasoData{"Corta", u"2025-03"_s, u"2025-03"_s},
                      CasoData{"OttoCaratteri", u"2025-03-"_s, u"/03/2025"_s},
                      CasoData{"Vuota", QString(), QString()}),
    prova::nomeCaso);

// ---- the hub's reply ----

QString risposta(const QString &record, bool prologo = true)
{
    return (prologo ? u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"_s : QString()) + u"<fatture>"_s + record
        + u"</fatture>"_s;
}

TEST(RispostaHub, LaRicezioneDaIdentificativoEDataOra)
{
    const auto r = RispostaHub::LeggiRicezione(
        risposta(u"<fattura><identificativoSdi>4711</identificativoSdi><ricevutaConsegna>"
                 u"<dataOraRicezione>2025-03-07 14:05:09.3</dataOraRicezione></ricevutaConsegna></fattura>"_s));
    ASSERT_TRUE(r);
    // The number is a direct child of the record, while the date lies one level down, inside
    // ricevutaConsegna.
    EXPECT_EQ(r->identificativoSdi, u"4711"_s);
    EXPECT_EQ(r->dataOra, u"07/03/2025 14:05:09"_s);
    // A date without time, no prologue; a root without record is an empty reading.
    const auto d = RispostaHub::LeggiRicezione(
        risposta(u"<f><ricevutaConsegna><dataOraRicezione>2025-03-07</dataOraRicezione></ricevutaConsegna></f>"_s, false));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->dataOra, u"07/03/2025"_s);
    // A record without the number is still a good reading, and the field is simply empty. Callers
    // have to test the field as well as the outcome.
    EXPECT_EQ(d->identificativoSdi, QString());
    const auto v = RispostaHub::LeggiRicezione(u"<fatture/>"_s);
    // A root with no children at all succeeds with empty fields, whereas a root whose first child
    // is text is refused in the cases below.
    ASSERT_TRUE(v);
    EXPECT_EQ(v->dataOra, QString());
    // The reply arrives as characters: its declaration goes whatever encoding it names.
    const auto l = RispostaHub::LeggiRicezione(u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                                               u"<f><r><identificativoSdi>caff\u00E8</identificativoSdi></r></f>"_s);
    ASSERT_TRUE(l) << l.testo().toStdString();
    // The root here is f and the record r: neither name is checked, only their position in the
    // tree.
    EXPECT_EQ(l->identificativoSdi, u"caff\u00E8"_s);
}

struct CasoRifiuto {
    const char *nome;
    QString risposta;
    QString messaggio;
};
void PrintTo(const CasoRifiuto &c, std::ostream *os) { *os << c.nome; }

class RispostaRifiutata : public ::testing::TestWithParam<CasoRifiuto> {};

TEST_P(RispostaRifiutata, InEntrambeLeLetture)
{
    const auto r = RispostaHub::LeggiRicezione(GetParam().risposta);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.testo(), GetParam().messaggio);
    // Only LeggiRicezione refuses a reception date that is not in the expected form, so those
    // cases stop here. All other refusals must come from both readings with the same words.
    if (!GetParam().messaggio.contains(u"data di ricezione"_s)) {
        const auto a = RispostaHub::LeggiAltriDati(GetParam().risposta);
        ASSERT_FALSE(a);
        EXPECT_EQ(a.testo(), GetParam().messaggio);
    }
}

// Opens the message of every refusal, whichever step it comes from. The test with altered replies
// relies on it too.
const QString kNonLetta = u"Risposta dell'Hub non letta: "_s;

// TroppoLunga counts the whole reply: 10,485,760 letters plus 73 characters of markup around them
// make 10,485,833. PrologoLontano is some 40,000 characters, below the length limit, so the
// distant end of the declaration is what stops it. In Malformata the column is 25 because
// "<fatture>" takes 9 characters and "<f><stato>CO</f>" the next 16. A reply of blanks alone
// counts as empty.
INSTANTIATE_TEST_SUITE_P(
    RispostaHub, RispostaRifiutata,
    ::testing::Values(
        CasoRifiuto{"Vuota", u" \r\n"_s, kNonLetta + u"la risposta è vuota"_s},
        CasoRifiuto{"TroppoLunga", risposta(u"<f><x>"_s + QString(10 * 1024 * 1024, u'a') + u"</x></f>"_s),
                    kNonLetta + u"la risposta è troppo lunga (10.485.833 caratteri, al massimo 65.536)"_s},
        CasoRifiuto{"PrologoLontano", QString(40000, u' ') + risposta(u"<f/>"_s),
                    kNonLetta + u"l'intestazione XML finisce oltre il carattere 32767"_s},
        CasoRifiuto{"Malformata", risposta(u"<f><stato>CO</f>"_s),
                    kNonLetta + u"XML non valido alla riga 2, colonna 25"_s},
        CasoRifiuto{"TestoSottoLaRadice", risposta(u"ciao<f/>"_s),
                    kNonLetta + u"sotto l'elemento radice non c'è l'elemento con i dati della fattura"_s},
        CasoRifiuto{"BomNelNumeroSdi",
                    risposta(u"<f><identificativoSdi>110873\uFEFF52145</identificativoSdi></f>"_s),
                    kNonLetta + u"XML con il segno BOM (U+FEFF) fuori posto alla riga 2"_s},
        CasoRifiuto{"DataConT",
                    risposta(u"<f><ricevutaConsegna><dataOraRicezione>2025-03-07T14:05:09</dataOraRicezione>"
                             u"</ricevutaConsegna></f>"_s),
                    kNonLetta + u"la data di ricezione SdI \"2025-03-07T14:05:09\" non è una data"_s},
        CasoRifiuto{"DataDueDecimali",
                    risposta(u"<f><ricevutaConsegna><dataOraRicezione>2025-03-07 14:05:09.35</dataOraRicezione>"
                             u"</ricevutaConsegna></f>"_s),
                    kNonLetta + u"la data di ricezione SdI \"2025-03-07 14:05:09.35\" non è una data"_s}),
    prova::nomeCaso);

TEST(RispostaHub, GliAltriDatiLeggonoIlRecordELeSueTabelle)
{
    const auto a = RispostaHub::LeggiAltriDati(risposta(
        u"<fattura file=\"IT01234567890_00001.xml\"><conservazione><stato>In corso</stato>"
        u"<data>2025-03-09 08:00:00.0</data></conservazione><stato>CO</stato>"
        u"<dataCreazione>2025-03-06 10:00:00.1</dataCreazione><dataModifica>2025-03-08T11:00:00</dataModifica>"
        u"<ricevutaConsegna><dataOraConsegna>2025-03-07 15:00:00</dataOraConsegna></ricevutaConsegna>"
        u"<scaricabile>s</scaricabile><ricevutaScarto/><codiceDestinatario>KRRH6B9</codiceDestinatario>"
        u"<notifica><file>IT01_RC_001.xml</file><tipo>sdi-rc</tipo><data>2025-03-07</data></notifica></fattura>"_s));
    ASSERT_TRUE(a) << a.testo().toStdString();
    EXPECT_EQ(a->nomeFile, u"IT01234567890_00001.xml"_s);
    // The preservation comes first in the record and has a stato of its own. The field must come
    // from the direct child, whose code CO is turned into its description.
    EXPECT_EQ(a->stato, u"Consegnato"_s);
    EXPECT_EQ(a->conservazioneStato, u"In corso"_s);
    EXPECT_EQ(a->conservazioneData, u"09/03/2025 08:00:00"_s);
    EXPECT_EQ(a->dataCreazione, u"06/03/2025 10:00:00"_s);
    // Dates in this reading are only rearranged. The "T", which would make LeggiRicezione refuse a
    // reception date, passes through to the field.
    EXPECT_EQ(a->dataModifica, u"08/03/2025T11:00:00"_s);
    EXPECT_EQ(a->dataConsegna, u"07/03/2025 15:00:00"_s);
    // The flag is a lower-case "s" in the reply, so case does not matter.
    EXPECT_TRUE(a->scaricabile);
    // An empty ricevutaScarto and details that are absent altogether both leave the field empty,
    // with no refusal.
    EXPECT_EQ(a->scartoRicezione, QString());
    EXPECT_EQ(a->scartoConsegna, QString());
    EXPECT_EQ(a->codiceDestinatario, u"KRRH6B9"_s);
    EXPECT_EQ(a->notificaFile, u"IT01_RC_001.xml"_s);
    EXPECT_EQ(a->notificaTipo, u"Ricevuta consegna"_s);
    EXPECT_EQ(a->notificaData, u"07/03/2025"_s);

    // A status outside the table shows its code; a download flag other than S is not ticked.
    const auto b = RispostaHub::LeggiAltriDati(
        risposta(u"<f><stato>ZZ</stato><scaricabile>Si</scaricabile><notifica><tipo>SDI-XX</tipo></notifica></f>"_s));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->stato, u"ZZ"_s);
    // The whole value is compared, not its first letter, so "Si" does not count as S.
    EXPECT_FALSE(b->scaricabile);
    EXPECT_EQ(b->notificaTipo, u"SDI-XX"_s);
}

struct CasoNotifica {
    // Pointers to string literals, which live as long as the program, so the cases can be copied
    // freely.
    const char16_t *codice, *testo;
};
// This case type has no name field, so its code stands in for one, and PrintTo takes it from here.
QString nomeDelCaso(const CasoNotifica &c) { return QString::fromUtf16(c.codice); }
void PrintTo(const CasoNotifica &c, std::ostream *os) { *os << nomeDelCaso(c).toStdString(); }

class TipoNotifica : public ::testing::TestWithParam<CasoNotifica> {};

TEST_P(TipoNotifica, SiLeggeInOgniMaiuscolo)
{
    const QString codice = QString::fromUtf16(GetParam().codice);
    EXPECT_EQ(RispostaHub::DescTipoNotifica(codice), QString::fromUtf16(GetParam().testo));
    // The same description must come back for the lower-case code, the spelling used by the
    // notification in the full record above.
    EXPECT_EQ(RispostaHub::DescTipoNotifica(codice.toLower()), QString::fromUtf16(GetParam().testo));
}

INSTANTIATE_TEST_SUITE_P(RispostaHub, TipoNotifica,
                         ::testing::Values(CasoNotifica{u"SDI-AT", u"Attestazione trasmissione"},
                                           CasoNotifica{u"SDI-DT", u"Decorrenza termini"},
                                           CasoNotifica{u"SDI-MC", u"Mancata consegna"},
                                           CasoNotifica{u"SDI-NEEC01", u"Notifica accettazione"},
                                           CasoNotifica{u"SDI-NEEC02", u"Notifica rifiuto"},
                                           CasoNotifica{u"SDI-NS", u"Notifica scarto"},
                                           CasoNotifica{u"SDI-RC", u"Ricevuta consegna"}),
                         prova::nomeCaso);

// Replies cut short at every point and bent in many ways: read or refused, never a crash.
TEST(RispostaHub, RisposteTroncateEAlterateNonFannoDanni)
{
    const QString buona = risposta(
        u"<fattura file=\"a.xml\"><identificativoSdi>99</identificativoSdi><stato>CO</stato>"
        u"<ricevutaConsegna><dataOraRicezione>2025-03-07 14:05:09.3</dataOraRicezione></ricevutaConsegna>"
        u"<notifica><tipo>SDI-NS</tipo><data>2025-03-07</data></notifica></fattura>"_s);
    std::vector<QString> varianti;
    // The bound is inclusive: the shortest variant is the empty text and the longest the whole
    // untouched reply.
    for (qsizetype n = 0; n <= buona.size(); ++n)
        varianti.push_back(buona.left(n));
    const QString sostituti[] = {u"<"_s, u">"_s, u"&"_s, u"?>"_s, u"\""_s, u"/"_s, u"\u0000"_s, u"\uFFFF"_s,
                                 u"]]>"_s, u"<!DOCTYPE x [<!ENTITY e \"&e;\">]>"_s, u"&e;"_s, u"."_s};
    // Every third character is replaced in turn by each of the twelve pieces. Each variant starts
    // from a fresh copy, so it carries one alteration only.
    for (qsizetype i = 0; i < buona.size(); i += 3)
        for (const QString &s : sostituti)
            varianti.push_back(QString(buona).replace(i, 1, s));
    // 300,000 characters, refused for length before nesting matters. The next one is 40,000,
    // within the limit, so it gets as far as the search for the declaration's end.
    varianti.push_back(u"<a>"_s.repeated(100000));
    varianti.push_back(u"?>"_s.repeated(20000));
    int lette = 0;
    for (const QString &v : varianti) {
        const auto r = RispostaHub::LeggiRicezione(v);
        const auto a = RispostaHub::LeggiAltriDati(v);
        if (r) {
            ++lette;
        } else {
            // A refusal must come as a proper message with the usual opening. The two readings are
            // judged apart, because an altered date can stop one and not the other.
            EXPECT_TRUE(r.testo().startsWith(kNonLetta)) << r.testo().toStdString();
        }
        if (!a) {
            EXPECT_TRUE(a.testo().startsWith(kNonLetta)) << a.testo().toStdString();
        }
    }
    // The untouched reply is among the variants, so at least one reading must succeed. Otherwise a
    // reader that refused everything would pass this test.
    EXPECT_GT(lette, 0);
}

}  // namespace
}  // namespace utilxmltest
