// A clerk types an article code (or scans one) on a detail row: the row takes the article's
// values, a summary invoice refuses the articles it cannot carry, and a row whose article or
// total discount the window refused cannot be saved.
#include "ProvaDett.h"
#include "support/NomiCasi.h"

#include "calc/BarCode.h"
#include "detail/CodiceABarre.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace articolodetttest {
namespace {

using Adatta = std::function<void(Testata::ContestoDettaglio &)>;

// Holds the steps the tests below share. It is no googletest fixture by itself: ArticoloDb joins
// it to the parameter of each suite.
class ArticoloCore : public DettCore {
protected:
    // A new row of the demo invoice with most lines, its context adjusted by the case.
    frmFattDett *nuovaRiga(const Adatta &adatta)
    {
        // The neutral values are written first and adatta runs last, so whatever a case sets wins
        // over them. A case that passes {} has an empty std::function, which would throw if
        // called; hence the test before the call.
        frmFattDett *w = apri(0, [&](Testata::ContestoDettaglio &c) {
            // The customer has no revenue account of its own unless the case gives one.
            c.osGruppoMer.clear();
            c.osMastroMer.clear();
            c.osContoMer.clear();
            // Cleared so that field 130 shows the VAT code of the article. A code left here would
            // win over it, as the case with "4" proves.
            c.osIvaTest.clear();
            c.osRiepilogativa = u"N"_s;
            if (adatta)
                adatta(c);
        });
        if (!w)
            return nullptr;
        // The row exists only after this button has done its work, so the wait must end before a
        // test types into the fields.
        premi(*w, u"Nuovo"_s);
        attendiAzioni(*w);
        return w;
    }
    // The clerk types the code into the article field and leaves it with Tab.
    void articolo(frmFattDett &w, const QString &codice)
    {
        // Typing alone is not enough: the tests read the row after the Tab, because leaving the
        // field is what has the code looked up. An empty codice goes the same way and empties the
        // field.
        digita(w, 20, codice);
        QTest::keyClick(w.txt(20), Qt::Key_Tab);
    }
    // Compares with the error colour held in the program's state, not with a fixed one, so the
    // check follows the colour in use.
    static bool rosso(QWidget *w) { return Funzioni::ColoreSfondo(w) == QColor::fromRgba(stato().colErrore); }
    // Counts the rows in FatDettApp that belong to the open document. The invoice already has
    // lines, so the tests compare this count before and after a save instead of expecting a fixed
    // number.
    int righeInLavoro(frmFattDett &w) { return righe(u"FatDettApp"_s, w.contesto.osNumRif.toInt()); }
};

// P is either a bare Motore or a tuple that starts with one and carries the case; motore() serves
// both through motoreDi.
template <class P>
class ArticoloDb : public ::testing::TestWithParam<P>, public ArticoloCore {
protected:
    Motore motore() const override { return motoreDi(this->GetParam()); }
    // googletest calls the SetUp of its own base, and ArticoloCore has a separate one. These two
    // overrides pass the calls on; without them the preparation and the cleaning up of the window
    // tests would not run.
    void SetUp() override { ArticoloCore::SetUp(); }
    void TearDown() override { ArticoloCore::TearDown(); }
};

// ---- the row filled from the article ----

struct CasoRiempi {
    const char *nome;
    QString codice;
    // Changes the header context before the row is made; empty leaves the neutral values of
    // nuovaRiga.
    Adatta adatta;
    // Field number and the text it must hold after the article was left.
    std::vector<std::pair<int, QString>> attesi;
    // True unless the case says otherwise; the two cases with GIU-LAV, an article by sizes and
    // colours, set it to false.
    bool qtaObbligatoria = true;
};

class RigaDaArticolo : public ArticoloDb<std::tuple<Motore, CasoRiempi>> {};

TEST_P(RigaDaArticolo, TheRowTakesTheArticlesValues)
{
    const CasoRiempi &c = std::get<1>(GetParam());
    frmFattDett *w = nuovaRiga(c.adatta);
    ASSERT_NE(w, nullptr);
    articolo(*w, c.codice);
    // A refused code leaves the field red; the window's status text is printed then, since it says
    // why.
    EXPECT_FALSE(rosso(w->txt(20))) << w->TestoMessaggio().toStdString();
    EXPECT_EQ(w->txt(18)->text(), u"A"_s);
    // The expected description is read from the database, so the test does not depend on the
    // wording of the demo data.
    EXPECT_EQ(w->txt(26)->text(),
              valore(u"SELECT Descrizione FROM Articoli WHERE Articolo = ?"_s, {c.codice}).toString());
    // isVisibleTo asks whether the label would show if the window did, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(w->label1(26)->isVisibleTo(w)) << "an article row is no manual article";
    for (const auto &[campo, testo] : c.attesi)
        EXPECT_EQ(w->TestoCampo(campo), testo) << "field " << campo;
    // oiObblig is a number, where anything but zero makes the field mandatory; it is turned into a
    // bool before the comparison.
    EXPECT_EQ(w->ogLinPag->Campi(u"Qta"_s).oiObblig != 0, c.qtaObbligatoria);
}

// Each case runs on each engine. Several cases repeat an article with one setting changed:
// VIT-M6-30 gives VAT code 22 by itself and 4 when the header says 4, so the difference can come
// only from the header.
INSTANTIATE_TEST_SUITE_P(
    Articoli, RigaDaArticolo,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoRiempi{"article sold to a customer", u"VIT-M6-30"_s, {},
                       {{130, u"22"_s}, {140, u"CF"_s}, {160, u"60-01-0001"_s}, {23, QString()}}},
            CasoRiempi{"service booked on its own revenue account", u"POSA-H"_s, {},
                       {{130, u"10"_s}, {140, u"H"_s}, {160, u"60-01-0002"_s}}},
            CasoRiempi{"header VAT code wins over the article's", u"VIT-M6-30"_s,
                       [](Testata::ContestoDettaglio &c) { c.osIvaTest = u"4"_s; }, {{130, u"4"_s}}},
            CasoRiempi{"customer's own revenue account wins over the article's", u"POSA-H"_s,
                       [](Testata::ContestoDettaglio &c) {
                           // The three parts are joined with dashes in field 160: 60, 01 and 0009
                           // give 60-01-0009, where POSA-H alone gives 60-01-0002.
                           c.osGruppoMer = u"60"_s;
                           c.osMastroMer = u"01"_s;
                           c.osContoMer = u"0009"_s;
                       },
                       {{160, u"60-01-0009"_s}}},
            CasoRiempi{"document addressed to a supplier books on purchases", u"VIT-M6-30"_s,
                       [](Testata::ContestoDettaglio &c) { c.osIntTipo = u"2"_s; }, {{160, u"70-01-0001"_s}}},
            CasoRiempi{"long description in the customer's language goes in the note above", u"GIU-LAV"_s,
                       [](Testata::ContestoDettaglio &c) {
                           c.osLingua = u"EN"_s;
                           // "3" sends the text to field 420 with "S" in 410 and leaves 440 empty;
                           // the next case uses "4", which fills 440 and puts "S" in 430.
                           c.osDoveStampoDesLung = u"3"_s;
                       },
                       {{420, u"Multi-pocket work jacket"_s}, {410, u"S"_s}, {440, QString()}},
                       false},
            CasoRiempi{"long description of the article goes in the note below", u"TRA-18V"_s,
                       [](Testata::ContestoDettaglio &c) { c.osDoveStampoDesLung = u"4"_s; },
                       {{440, u"Trapano avvitatore a batteria 18 V, mandrino autoserrante 13 mm, due batterie 2,0 Ah, "
                              "caricabatterie e valigetta. Ogni esemplare ha la sua matricola."_s},
                        {430, u"S"_s}}},
            CasoRiempi{"article with sizes and colours leaves the quantity optional", u"GIU-LAV"_s, {},
                       {{140, u"PZ"_s}}, false})),
    prova::nomeMotoreCaso);

// ---- what the window shows beside the article ----

struct CasoVisto {
    const char *nome;
    QString codice;
    QString divisore;  // "DivPezziConf"; empty: not set
    double pezzi;      // the article's PezziPerConf
    bool senzaRaee;    // the causal creates no levy rows
    QString pezziVisti;
    QString raee;      // the levy article the window keeps for the row
};

// Checks what the window shows or keeps about the article outside the fields the clerk fills in.
class ArticoloVisto : public ArticoloDb<std::tuple<Motore, CasoVisto>> {};

TEST_P(ArticoloVisto, PiecesPerPackAndTheLevyArticleShowBesideTheCode)
{
    const CasoVisto &c = std::get<1>(GetParam());
    // The parameter is set only when the case has a divisor, and before the window opens. With 12
    // pieces and divisor 12 the label shows 1; with 50 pieces and no divisor it shows 50.
    if (!c.divisore.isEmpty())
        menu.impostaParPers(u"Articoli"_s, u"DivPezziConf"_s, c.divisore);
    // The article must hold the case's pieces before its code is typed, because the label is
    // filled when the field is left.
    esegui(u"UPDATE Articoli SET PezziPerConf = ? WHERE Articolo = ?"_s, {c.pezzi, c.codice});
    frmFattDett *w = nuovaRiga([&](Testata::ContestoDettaglio &ctx) { ctx.obNoRaeeAutom = c.senzaRaee; });
    ASSERT_NE(w, nullptr);
    articolo(*w, c.codice);
    EXPECT_EQ(w->lab(50)->text(), c.pezziVisti);
    EXPECT_EQ(w->msArtRAEE, c.raee);
    // The marker must agree with msArtRAEE both ways: shown when there is a levy article, hidden
    // when there is none.
    EXPECT_EQ(w->label1(24)->isVisibleTo(w), !c.raee.isEmpty()) << "the \"RAEE\" marker";
}

// The last two cases use the same article and differ only in senzaRaee, so the missing levy
// article in the last one is due to the causal and not to the article.
INSTANTIATE_TEST_SUITE_P(
    Articoli, ArticoloVisto,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(CasoVisto{"a dozen per pack counted in dozens", u"VIT-M6-30"_s, u"12"_s, 12, false, u"1"_s, {}},
                          CasoVisto{"pieces per pack as they are", u"VIT-M6-30"_s, {}, 50, false, u"50"_s, {}},
                          CasoVisto{"electric tool with its levy article", u"TRA-18V"_s, {}, 1, false, u"1"_s,
                                    u"RAEE-R4"_s},
                          CasoVisto{"causal without levy rows", u"TRA-18V"_s, {}, 1, true, u"1"_s, {}})),
    prova::nomeMotoreCaso);

// ---- a row without article ----

class RigaSenzaArticolo : public ArticoloDb<Motore> {};

// Starts from a row that already has an article, so the test also proves that the values the
// article brought are taken away, not just that an empty row has defaults.
TEST_P(RigaSenzaArticolo, ErasingTheCodeMakesAManualRowWithTheHeadersDefaults)
{
    frmFattDett *w = nuovaRiga([](Testata::ContestoDettaglio &c) {
        // Header values for VAT, discount and revenue account. VAT and account win over the
        // article's even while the code is there, so they must also survive its removal.
        c.osIvaTest = u"10"_s;
        c.osScontoClie = u"5"_s;
        c.osGruppoMer = u"60"_s;
        c.osMastroMer = u"01"_s;
        c.osContoMer = u"0009"_s;
    });
    ASSERT_NE(w, nullptr);
    articolo(*w, u"VIT-M6-30"_s);
    // Stops here if the article was not taken: the change from "A" to "M" checked below would
    // prove nothing.
    ASSERT_EQ(w->txt(18)->text(), u"A"_s);
    // The clerk erases the code: the row becomes goods described by hand.
    w->txt(20)->setFocus();
    // The first Tab moved the focus away, so it was given back to the field; the Tab sent here
    // must leave it once more for the empty code to be noticed.
    articolo(*w, QString());
    EXPECT_EQ(w->txt(18)->text(), u"M"_s);
    EXPECT_TRUE(w->label1(26)->isVisibleTo(w)) << "\"Articolo Manuale\" is shown";
    EXPECT_EQ(w->txt(130)->text(), u"10"_s);
    EXPECT_EQ(w->txt(100)->text(), u"5"_s);
    EXPECT_EQ(w->txt(160)->text(), u"60-01-0009"_s);
    // Price and amount came with the article and must go with it, as must the stock shown in label
    // 210.
    EXPECT_EQ(w->txt(60)->text(), QString());
    EXPECT_EQ(w->txt(70)->text(), QString());
    EXPECT_EQ(w->lab(210)->text(), QString());
    // The free description is typed next, in the box beside the code.
    EXPECT_EQ(QApplication::focusWidget(), w->txt(26));
}

// The parameter is the engine alone, with no case beside it, so the tests are named by nomeMotore
// and not by nomeMotoreCaso.
INSTANTIATE_TEST_SUITE_P(Motori, RigaSenzaArticolo, prova::motori(), prova::nomeMotore);

// ---- the members' zone ----

// The zone and the account of the article's group, as the installation keeps them: in the
// members' section, or still in the section it had before its rename.
struct CasoZonaSoci {
    const char *nome;
    // Written in this order before the window opens; an empty list leaves both sections without
    // the keys.
    std::vector<std::tuple<QString, QString, QString>> parametri;  // section, key, value
    QString zonaCliente;
    QString conto;  // field 160 after the article
};

class ZonaSoci : public ArticoloDb<std::tuple<Motore, CasoZonaSoci>> {};

TEST_P(ZonaSoci, TheMembersZoneBooksTheGroupOnItsAccount)
{
    const CasoZonaSoci &c = std::get<1>(GetParam());
    // The group's code is also the key under which the account is looked up, so the article is put
    // in VITI to match the "VITI" entries of the cases.
    esegui(u"UPDATE Articoli SET ArtGruppo = 'VITI' WHERE Articolo = 'VIT-M6-30'"_s);
    for (const auto &[sezione, chiave, valore] : c.parametri)
        menu.impostaVar(NomeParPers(sezione, chiave), valore);
    frmFattDett *w = nuovaRiga([&](Testata::ContestoDettaglio &ctx) { ctx.osZonaCli = c.zonaCliente; });
    ASSERT_NE(w, nullptr);
    articolo(*w, u"VIT-M6-30"_s);
    // When the zone does not match or nothing is set, the expected account is 60-01-0001, the one
    // the article has by itself.
    EXPECT_EQ(w->txt(160)->text(), c.conto);
}

// Zone and account are looked up separately, each first in RorovDF and then in VeskoDF: with the
// zone in the first and the account only in the second, the row still gets 60-01-0006. Where both
// sections are full, the old zone is ALT, so a customer in SOC matches only if the members'
// section is read first.
INSTANTIATE_TEST_SUITE_P(
    Sezioni, ZonaSoci,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoZonaSoci{"members section", {{u"RorovDF"_s, u"ZonaCliSoci"_s, u"SOC"_s}, {u"RorovDF"_s, u"VITI"_s, u"60-01-0005"_s}},
                         u"SOC"_s, u"60-01-0005"_s},
            CasoZonaSoci{"old section when the members one is absent",
                         {{u"VeskoDF"_s, u"ZonaCliSoci"_s, u"SOC"_s}, {u"VeskoDF"_s, u"VITI"_s, u"60-01-0006"_s}},
                         u"SOC"_s, u"60-01-0006"_s},
            CasoZonaSoci{"members section wins over the old one",
                         {{u"RorovDF"_s, u"ZonaCliSoci"_s, u"SOC"_s}, {u"RorovDF"_s, u"VITI"_s, u"60-01-0005"_s},
                          {u"VeskoDF"_s, u"ZonaCliSoci"_s, u"ALT"_s}, {u"VeskoDF"_s, u"VITI"_s, u"60-01-0006"_s}},
                         u"SOC"_s, u"60-01-0005"_s},
            CasoZonaSoci{"zone in one section and account in the other",
                         {{u"RorovDF"_s, u"ZonaCliSoci"_s, u"SOC"_s}, {u"VeskoDF"_s, u"VITI"_s, u"60-01-0006"_s}},
                         u"SOC"_s, u"60-01-0006"_s},
            CasoZonaSoci{"customer of another zone", {{u"RorovDF"_s, u"ZonaCliSoci"_s, u"SOC"_s}, {u"RorovDF"_s, u"VITI"_s, u"60-01-0005"_s}},
                         u"NORD"_s, u"60-01-0001"_s},
            CasoZonaSoci{"no section at all", {}, u"SOC"_s, u"60-01-0001"_s})),
    prova::nomeMotoreCaso);

// ---- refused articles are not saved ----

struct CasoRifiuto {
    const char *nome;
    bool riepilogativa;
    bool taglieGestite;
    QString codice;
    // Empty when the article is accepted.
    QString stato;    // the status text after the article was left
    // Empty only for the unknown code, which has no article to take a unit from.
    QString unita;    // the unit the row took from the article
    bool salvabile;   // "Salva" writes the row
};

class ArticoloRifiutato : public ArticoloDb<std::tuple<Motore, CasoRifiuto>> {};

TEST_P(ArticoloRifiutato, ARefusedArticleStaysRedAndIsNotSaved)
{
    const CasoRifiuto &c = std::get<1>(GetParam());
    // Replaces the "N" set by nuovaRiga, since the adjustment runs after it.
    frmFattDett *w = nuovaRiga([&](Testata::ContestoDettaglio &ctx) { ctx.osRiepilogativa = c.riepilogativa ? u"S"_s : u"N"_s; });
    ASSERT_NE(w, nullptr);
    // Must be set before the code is typed, because the article is judged when the field is left.
    stato().gsGesTaglie = c.taglieGestite ? u"S"_s : u"N"_s;
    // Counted after the new row was opened, so the difference at the end is due to "Salva" alone.
    const int prima = righeInLavoro(*w);
    articolo(*w, c.codice);
    EXPECT_EQ(w->TestoMessaggio(), c.stato);
    EXPECT_EQ(rosso(w->txt(20)), !c.salvabile);
    // What the article gives reaches the row even when the invoice refuses the article.
    EXPECT_EQ(w->txt(140)->text(), c.unita);
    if (c.salvabile) {
        // Quantity and price complete the accepted row, so that nothing else stands in the way of
        // saving it.
        digita(*w, 30, u"2"_s);
        digita(*w, 60, u"10"_s);
    } else {
        // No stock is shown for a refused article.
        EXPECT_EQ(w->lab(210)->text(), QString());
        // The refused row gets a text and a quantity too: the save must be stopped by the article,
        // not by an empty row or a missing quantity.
        digita(*w, 23, u"Riga da non salvare"_s);
        digita(*w, 30, u"2"_s);
    }
    // Takes away the messages collected so far, so that the list read after "Salva" holds only
    // what the save raised.
    messaggi();
    premi(*w, u"Salva"_s);
    attendiAzioni(*w);
    EXPECT_EQ(righeInLavoro(*w), prima + (c.salvabile ? 1 : 0));
    if (!c.salvabile) {
        // Compares the whole list: exactly one message, with no second complaint about another
        // field.
        EXPECT_EQ(messaggi(), QStringList{u"Articolo non valido: correggere il codice prima di salvare la riga"_s});
    }
}

// LUB-SPR appears twice, refused on the summary invoice and saved on the ordinary one, so it is
// the kind of invoice that decides. GIU-LAV runs with sizes switched on to show that handling by
// sizes does not let a stock article through.
INSTANTIATE_TEST_SUITE_P(
    Articoli, ArticoloRifiutato,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoRifiuto{"unknown code", false, false, u"NON-ESISTE"_s, u"Codice Articolo non valido"_s, QString(), false},
            CasoRifiuto{"summary invoice and a stock article", true, false, u"LUB-SPR"_s,
                        u"Articolo che mov. magaz. in fatt.riepil."_s, u"PZ"_s, false},
            CasoRifiuto{"summary invoice and an article by sizes that moves stock too", true, true, u"GIU-LAV"_s,
                        u"Articolo che mov. magaz. in fatt.riepil."_s, u"PZ"_s, false},
            CasoRifiuto{"summary invoice and a service", true, false, u"POSA-H"_s, QString(), u"H"_s, true},
            CasoRifiuto{"ordinary invoice and a stock article", false, false, u"LUB-SPR"_s, QString(), u"PZ"_s, true})),
    prova::nomeMotoreCaso);

class ScontoRifiutato : public ArticoloDb<Motore> {};

// The article, quantity and price are all good here, so the discount is the only reason for the
// save to be refused.
TEST_P(ScontoRifiutato, AnUnreadableTotalDiscountIsNotSaved)
{
    frmFattDett *w = nuovaRiga({});
    ASSERT_NE(w, nullptr);
    const int prima = righeInLavoro(*w);
    articolo(*w, u"POSA-H"_s);
    digita(*w, 30, u"2"_s);
    digita(*w, 60, u"10"_s);
    // A discount may be several numbers joined by plus signs: "10+5" is accepted further down,
    // while the x in "10+x" cannot be read as a number.
    digita(*w, 80, u"10+x"_s);
    QTest::keyClick(w->txt(80), Qt::Key_Tab);
    // Makes sure the field was refused on leaving it, before the save is tried.
    ASSERT_TRUE(rosso(w->txt(80))) << w->TestoMessaggio().toStdString();
    messaggi();
    premi(*w, u"Salva"_s);
    attendiAzioni(*w);
    EXPECT_EQ(messaggi(), QStringList{u"Sconto non valido: correggere lo sconto prima di salvare la riga"_s});
    EXPECT_EQ(righeInLavoro(*w), prima);
    // Corrected, the row goes.
    digita(*w, 80, u"10+5"_s);
    // Leaving the field again has the corrected text checked. The same window goes on with the
    // article, quantity and price typed before, so a refused save must leave the row open and
    // intact.
    QTest::keyClick(w->txt(80), Qt::Key_Tab);
    premi(*w, u"Salva"_s);
    attendiAzioni(*w);
    EXPECT_EQ(righeInLavoro(*w), prima + 1);
}

INSTANTIATE_TEST_SUITE_P(Motori, ScontoRifiutato, prova::motori(), prova::nomeMotore);

// ---- codes read by a scanner ----

class CodiceScansionato : public ArticoloDb<Motore> {
protected:
    // The base prepares the program first and the two settings come after it, so that its
    // preparation cannot overwrite them. Sizes must be managed and the barcode search switched on
    // for the scans below.
    void SetUp() override
    {
        ArticoloDb<Motore>::SetUp();
        stato().gsGesTaglie = u"S"_s;
        stato().giKeyRicFattura = 1;
    }
    void TearDown() override
    {
        // The state is shared by the whole program, so both settings are put back before the base
        // cleans up; otherwise they would reach the tests that run next.
        stato().giKeyRicFattura = 0;
        stato().gsGesTaglie.clear();
        ArticoloDb<Motore>::TearDown();
    }
    QString barCode(const QString &articolo)
    {
        return valore(u"SELECT BarCode FROM Articoli WHERE Articolo = ?"_s, {articolo}).toString();
    }
    // The first size and colour, and their codes as a scanner sends them after the article part.
    struct Livelli {
        // codici is the size's code followed by the colour's, with nothing between them.
        QString taglia, colore, codici;
    };
    Livelli primiLivelli()
    {
        Livelli l;
        // MIN gives exactly one level of the group without relying on the order in which an engine
        // returns the rows.
        l.taglia = valore(u"SELECT MIN(Livello) FROM LivComp WHERE LivGruppo = 'TAGLIE'"_s).toString();
        l.colore = valore(u"SELECT MIN(Livello) FROM LivComp WHERE LivGruppo = 'COLORI'"_s).toString();
        // Size first, then colour: the window reads them in this order into fields 21 and 22, and
        // swapping them would make the scan name the wrong levels.
        l.codici = valore(u"SELECT LivBarCode FROM Livelli WHERE Livello = ?"_s, {l.taglia}).toString() +
                   valore(u"SELECT LivBarCode FROM Livelli WHERE Livello = ?"_s, {l.colore}).toString();
        return l;
    }
};

// The whole barcode is typed, with no levels after it and no length set for the article part; the
// field must end up with the article's code in place of the barcode.
TEST_P(CodiceScansionato, TheArticlesBarcodeGivesItsCode)
{
    frmFattDett *w = nuovaRiga({});
    ASSERT_NE(w, nullptr);
    articolo(*w, barCode(u"VIT-M6-30"_s));
    EXPECT_EQ(w->txt(20)->text(), u"VIT-M6-30"_s);
    EXPECT_FALSE(rosso(w->txt(20)));
    EXPECT_EQ(w->txt(140)->text(), u"CF"_s);
}

TEST_P(CodiceScansionato, AScannedCodeGivesTheArticleAndItsSizeAndColour)
{
    // The first 12 characters of a scan are the article part and the rest are the levels. The scan
    // below is cut with left(12) to match; the two numbers must change together.
    frmFattDett *w = nuovaRiga([](Testata::ContestoDettaglio &c) { c.oiCodBarLunArt = 12; });
    ASSERT_NE(w, nullptr);
    const auto [taglia, colore, codici] = primiLivelli();
    // The scanner sends the article part (the EAN without its check digit) and the two levels.
    articolo(*w, barCode(u"GIU-LAV"_s).left(12) + codici);
    EXPECT_EQ(w->txt(20)->text(), u"GIU-LAV"_s);
    EXPECT_FALSE(rosso(w->txt(20)));
    EXPECT_EQ(w->txt(26)->text(), u"Giubbotto da lavoro multitasche"_s);
    EXPECT_EQ(w->txt(21)->text(), taglia);
    EXPECT_EQ(w->txt(22)->text(), colore);
    EXPECT_EQ(w->lab(22)->text(), valore(u"SELECT Descrizione FROM Livelli WHERE Livello = ?"_s, {colore}).toString());
    // Both levels came with the code: the empty quantity takes the default one.
    EXPECT_EQ(w->txt(30)->text().trimmed(), u"1"_s);
}

TEST_P(CodiceScansionato, AScannedCodeGivesTheDefaultQuantityOfTheProgramsParameter)
{
    // Set before the window opens; without the parameter the same scan gives 1, as the test above
    // shows.
    menu.impostaParPers(u"Fatture"_s, u"QtaDef"_s, u"6"_s);
    frmFattDett *w = nuovaRiga([](Testata::ContestoDettaglio &c) { c.oiCodBarLunArt = 12; });
    ASSERT_NE(w, nullptr);
    const auto [taglia, colore, codici] = primiLivelli();
    articolo(*w, barCode(u"GIU-LAV"_s).left(12) + codici);
    // The quantity is worth checking only if the scan was split properly, so a wrong article or
    // colour stops the test here.
    ASSERT_EQ(w->txt(20)->text(), u"GIU-LAV"_s);
    ASSERT_EQ(w->txt(22)->text(), colore);
    EXPECT_EQ(w->txt(30)->text().trimmed(), u"6"_s);
    // The amount must follow the quantity the program filled in, not only one typed by hand. The
    // price is read from the row, so the test holds for any demo price; 0.005 allows for rounding
    // to two decimals.
    EXPECT_NEAR(Funzioni::ValDbl(w->txt(70)->text()), 6 * Funzioni::ValDbl(w->txt(60)->text()), 0.005);
}

TEST_P(CodiceScansionato, LettersInTheArticlePartMakeNoEanCode)
{
    // Read as a number, the article part 2000000ABCDE begins with 2000000: the EAN-13 of
    // 000002000000 belongs to another article, which a scan of letters must not find.
    QString numero = u"000002000000"_s;
    // Gives GIU-LAV the very barcode a lookup by the leading digits would reach, so such a lookup
    // would find an article here instead of failing by chance.
    esegui(u"UPDATE Articoli SET BarCode = ? WHERE Articolo = 'GIU-LAV'"_s, {BarCode::CreaBarCode(u"13"_s, numero, false)});
    frmFattDett *w = nuovaRiga([](Testata::ContestoDettaglio &c) { c.oiCodBarLunArt = 12; });
    ASSERT_NE(w, nullptr);
    // 2000000ABCDE is 12 characters long, the length set above, so the real level codes start
    // right after the E and only the article part is wrong.
    articolo(*w, u"2000000ABCDE"_s + primiLivelli().codici);
    EXPECT_TRUE(rosso(w->txt(20)));
    // The level codes were good, yet no size may stay on a row whose article was refused.
    EXPECT_TRUE(w->txt(21)->text().isEmpty());
}

TEST_P(CodiceScansionato, WithoutTheBarcodeSearchAScannedCodeIsNoArticle)
{
    // Undoes what SetUp switched on, before the window opens.
    stato().giKeyRicFattura = 0;
    frmFattDett *w = nuovaRiga([](Testata::ContestoDettaglio &c) { c.oiCodBarLunArt = 12; });
    ASSERT_NE(w, nullptr);
    // Has the shape of a scan, 12 characters of article part and three more digits. With the
    // search off it is taken as a plain article code, which no article has, so the field turns red
    // and no size is filled in.
    articolo(*w, barCode(u"GIU-LAV"_s).left(12) + u"461"_s);
    EXPECT_TRUE(rosso(w->txt(20)));
    EXPECT_TRUE(w->txt(21)->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Motori, CodiceScansionato, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace articolodetttest
}  // namespace provadett
