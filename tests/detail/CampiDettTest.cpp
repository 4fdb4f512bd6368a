// A clerk at the fields of a detail row: codes typed and decoded, searches from the function
// keys, the row type switched, combos and check boxes that stand for hidden columns.
#include "ProvaDett.h"
#include "RicercaProva.h"
#include "support/NomiCasi.h"

#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/ui/ZedOvoroServizio.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace campidetttest {
namespace {

class CampiCore : public DettCore {
protected:
    void SetUp()
    {
        DettCore::SetUp();
        servizio.Inizializza(nullptr, &menu, &db, chiave, Qt::white, Qt::red, u"p"_s, u"dd/mm/yyyy"_s);
        stato().zedOvoro = &servizio;
    }
    void TearDown()
    {
        DettCore::TearDown();
        stato().zedOvoro = nullptr;
    }
    static bool rosso(QWidget *w) { return Funzioni::ColoreSfondo(w) == QColor::fromRgba(stato().colErrore); }
    // A new goods row started by the clerk.
    frmFattDett *nuovaRiga()
    {
        frmFattDett *w = apri();
        if (!w)
            return nullptr;
        premi(*w, u"Nuovo"_s);
        attendiAzioni(*w);
        return w;
    }
    // Leaves the field the focus is in, as Tab does.
    static void esci(frmFattDett &w, int indice) { QTest::keyClick(w.BoxCampo(indice), Qt::Key_Tab); }
    QString primo(const QString &sql) { return valore(sql).toString(); }

    ServizioProva servizio;
};

template <class P>
class CampiDb : public ::testing::TestWithParam<P>, public CampiCore {
protected:
    Motore motore() const override { return motoreDi(this->GetParam()); }
    void SetUp() override { CampiCore::SetUp(); }
    void TearDown() override { CampiCore::TearDown(); }
};

// ---- codes typed into a field ----

struct CasoCodice {
    const char *nome;
    int campo;
    // The code typed: a query giving an existing one, or a text that exists nowhere.
    QString sqlCodice;
    QString codice;
    QString sqlDescrizione;  // the description the label shows (with ? = the code); empty: a wrong code
    QString messaggio;       // the status text after the exit
};

class CodiceDigitato : public CampiDb<std::tuple<Motore, CasoCodice>> {};

TEST_P(CodiceDigitato, DecodesARightCodeAndPaintsAWrongOne)
{
    const CasoCodice &c = std::get<1>(GetParam());
    frmFattDett *w = nuovaRiga();
    ASSERT_NE(w, nullptr);
    const QString codice = c.sqlCodice.isEmpty() ? c.codice : primo(c.sqlCodice);
    ASSERT_FALSE(codice.isEmpty());
    digita(*w, c.campo, codice);
    esci(*w, c.campo);
    if (c.sqlDescrizione.isEmpty()) {
        EXPECT_TRUE(rosso(w->txt(c.campo)));
    } else {
        EXPECT_FALSE(rosso(w->txt(c.campo))) << codice.toStdString() << " " << w->lab(c.campo)->text().toStdString();
        EXPECT_EQ(w->lab(c.campo)->text(), valore(c.sqlDescrizione, {Funzioni::TogliFormato(codice, u"Conto"_s)}).toString());
    }
    EXPECT_EQ(w->TestoMessaggio(), c.messaggio);
}

INSTANTIATE_TEST_SUITE_P(
    Campi, CodiceDigitato,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoCodice{"VAT code that exists", 130, u"SELECT Iva FROM TabIva ORDER BY Iva LIMIT 1"_s, {},
                       u"SELECT Descrizione FROM TabIva WHERE Iva = ?"_s, {}},
            CasoCodice{"VAT code that does not exist", 130, {}, u"Q9"_s, {}, {}},
            CasoCodice{"unit that exists", 140, u"SELECT ArtUm FROM UnitaMisura ORDER BY ArtUm LIMIT 1"_s, {},
                       u"SELECT Descrizione FROM UnitaMisura WHERE ArtUm = ?"_s, {}},
            CasoCodice{"unit that does not exist", 140, {}, u"QQ"_s, {}, u"Codice Unità di Misura non valido"_s},
            CasoCodice{"cost centre that does not exist", 165, {}, u"ZZZ"_s, {}, {}},
            CasoCodice{"revenue account that exists", 160,
                       u"SELECT Gruppo || Mastro || Conto FROM PianoConti WHERE COALESCE(Tipo, '') IN ('', '1') AND Conto <> '' ORDER BY 1 LIMIT 1"_s, {},
                       u"SELECT COALESCE(Descrizione, RagSoc) FROM PianoConti WHERE Gruppo || Mastro || Conto = ?"_s, {}},
            CasoCodice{"revenue account typed with dashes", 160, {}, u"01-02-0003"_s, {}, u"Non usare - nel campo conto"_s})),
    prova::nomeMotoreCaso);

// ---- function keys ----

struct CasoTasto {
    const char *nome;
    int campo;
    Qt::Key tasto;
    Qt::KeyboardModifiers modificatori;
    QString tipo;  // the search opened; empty: none
    int tastoServizio = 0;  // the key the service was asked with (F2 = 113)
};

class TastoRicerca : public CampiDb<std::tuple<Motore, CasoTasto>> {};

TEST_P(TastoRicerca, OpensTheSearchOfTheFieldAndTakesTheChoice)
{
    const CasoTasto &c = std::get<1>(GetParam());
    frmFattDett *w = nuovaRiga();
    ASSERT_NE(w, nullptr);
    servizio.scelta = {u"X1"_s, u"Scelto dalla lista"_s, {}};
    QWidget *box = w->BoxCampo(c.campo);
    box->setFocus();
    QTest::keyClick(box, c.tasto, c.modificatori);
    if (c.tipo.isEmpty()) {
        EXPECT_TRUE(servizio.aperte.empty());
        return;
    }
    ASSERT_EQ(servizio.aperte.size(), 1u);
    EXPECT_EQ(servizio.aperte[0].tipo, c.tipo);
    EXPECT_EQ(servizio.aperte[0].tasto, c.tastoServizio);
    EXPECT_EQ(w->txt(c.campo)->text(), u"X1"_s);
    QWidget *descrizione = c.campo == 20 ? static_cast<QWidget *>(w->txt(26)) : w->lab(c.campo);
    EXPECT_EQ(ZedOvoroControlli::testo(descrizione), u"Scelto dalla lista"_s);
}

INSTANTIATE_TEST_SUITE_P(
    Campi, TastoRicerca,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(CasoTasto{"F2 on the VAT code", 130, Qt::Key_F2, Qt::NoModifier, u"Iva"_s, 113},
                          CasoTasto{"F3 on the unit", 140, Qt::Key_F3, Qt::NoModifier, u"ArtUm"_s, 114},
                          CasoTasto{"F2 on the cost centre", 165, Qt::Key_F2, Qt::NoModifier, u"CentroDiCosto"_s, 113},
                          CasoTasto{"F2 on the article", 20, Qt::Key_F2, Qt::NoModifier, u"Articolo"_s, 113},
                          CasoTasto{"Shift F2 on the article asks with F5", 20, Qt::Key_F2, Qt::ShiftModifier,
                                    u"Articolo"_s, 116},
                          CasoTasto{"Ctrl F3 on the article asks with F6", 20, Qt::Key_F3, Qt::ControlModifier,
                                    u"Articolo"_s, 117},
                          CasoTasto{"F5 on the article opens nothing", 20, Qt::Key_F5, Qt::NoModifier, {}},
                          CasoTasto{"Shift F2 on the VAT code opens nothing", 130, Qt::Key_F2, Qt::ShiftModifier, {}},
                          CasoTasto{"F2 on the quantity opens nothing", 30, Qt::Key_F2, Qt::NoModifier, {}})),
    prova::nomeMotoreCaso);

class TastiPrezzo : public CampiDb<Motore> {};

TEST_P(TastiPrezzo, PriceListPriceLosesTheZoneDiscountOfTheHeaderThatOpenedTheLines)
{
    // The header that opened these lines computed its customer's zone discount.
    testata.odZonaSconto = 12;
    frmFattDett *w = nuovaRiga();
    ASSERT_NE(w, nullptr);
    digita(*w, 30, u"2"_s);
    esci(*w, 30);
    for (auto [settore, atteso] : {std::pair{u"A"_s, u"0,00"_s}, std::pair{u"N"_s, u"10,00"_s}}) {
        w->msArtSettore = settore;
        servizio.aperte.clear();
        servizio.scelta = {u"ART"_s, u"10"_s, {{u"Prezzo"_s, 10.0}, {u"Listino.Ivato"_s, w->contesto.osPrzIvato}}};
        w->txt(60)->setFocus();
        QTest::keyClick(w->txt(60), Qt::Key_F3);
        ASSERT_EQ(servizio.aperte.size(), 1u);
        EXPECT_EQ(servizio.aperte[0].tipo, u"ArtListino"_s);
        EXPECT_EQ(w->txt(60)->text(), atteso) << settore.toStdString();
    }
    // The amount follows the price taken: two pieces at 10.
    EXPECT_EQ(Funzioni::ValDbl(w->txt(70)->text()), 20.0);
}

TEST_P(TastiPrezzo, F7TakesTheVatOutOfANetPriceAndF5NeedsAnArticle)
{
    frmFattDett *w = nuovaRiga();
    ASSERT_NE(w, nullptr);
    w->contesto.osPrzIvato = u"N"_s;
    digita(*w, 60, u"122"_s);
    // The VAT rate of the row's code, as decoded once the article was left.
    w->odPercIva = 22;
    QTest::keyClick(w->txt(60), Qt::Key_F7);
    EXPECT_EQ(Funzioni::ValDbl(w->txt(60)->text()), 100.0);
    QTest::keyClick(w->txt(60), Qt::Key_F7);
    EXPECT_NEAR(Funzioni::ValDbl(w->txt(60)->text()), 81.97, 1e-9);
    messaggi();
    digita(*w, 20, QString());
    digita(*w, 70, u"5"_s);
    QTest::keyClick(w->txt(70), Qt::Key_F5);
    EXPECT_EQ(messaggi(), QStringList{u"Impostare prima il codice articolo"_s});
    EXPECT_EQ(w->txt(70)->text(), u"5"_s);
}

INSTANTIATE_TEST_SUITE_P(Motori, TastiPrezzo, prova::motori(), prova::nomeMotore);

// ---- row type ----

struct CasoTipoRiga {
    const char *nome;
    QString statoFattura;      // blank: not printed
    QString riepilogativa;     // "S": summary invoice
    std::vector<int> pulsanti; // the row-type buttons clicked, in order
    QString articolo;          // typed into the article after the switches (a query giving one)
    QString tipo;              // row type afterwards
    int gruppo;                // page group shown
    bool qtaIvaObblig, umFatConObblig;
    QString messaggio;
};

class TipoRiga : public CampiDb<std::tuple<Motore, CasoTipoRiga>> {};

TEST_P(TipoRiga, ShowsThePagesAndMandatoryFieldsOfTheRowType)
{
    const CasoTipoRiga &c = std::get<1>(GetParam());
    frmFattDett *w = apri(0, [&](Testata::ContestoDettaglio &ctx) {
        ctx.osStato = c.statoFattura;
        ctx.osRiepilogativa = c.riepilogativa;
    });
    ASSERT_NE(w, nullptr);
    premi(*w, u"Nuovo"_s);
    // The clerk leaves the blank article of the new row: goods without an article code.
    w->txt(30)->setFocus();
    const QString tipoPrima = w->txt(18)->text();
    const QString qtaDef = w->ogLinPag->Campi(u"Qta"_s).osAzzCampo;
    for (int i : c.pulsanti) {
        QPushButton *b = w->ComTipoRiga[static_cast<size_t>(i)];
        if (b->isVisible())
            QTest::mouseClick(b, Qt::LeftButton);
        else
            b->click();
    }
    if (!c.articolo.isEmpty()) {
        const QString articolo = primo(c.articolo);
        digita(*w, 20, articolo);
        esci(*w, 20);
        // The article's description shows beside its code; its unit comes with it.
        EXPECT_EQ(w->txt(26)->text(), valore(u"SELECT Descrizione FROM Articoli WHERE Articolo = ?"_s, {articolo}).toString());
        EXPECT_FALSE(w->txt(140)->text().isEmpty());
    }
    if (!c.messaggio.isEmpty()) {
        EXPECT_EQ(messaggi(), QStringList{c.messaggio});
        EXPECT_EQ(w->txt(18)->text(), tipoPrima);
        return;
    }
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(w->txt(18)->text(), c.tipo);
    EXPECT_EQ(w->PicDettStack->currentWidget(), w->PicDett[static_cast<size_t>(c.gruppo)]);
    EXPECT_EQ(w->ogLinPag->Campi(u"Qta"_s).oiObblig != 0, c.qtaIvaObblig);
    EXPECT_EQ(w->ogLinPag->Campi(u"Iva"_s).oiObblig != 0, c.qtaIvaObblig);
    EXPECT_EQ(w->ogLinPag->Campi(u"UM"_s).oiObblig != 0, c.umFatConObblig);
    EXPECT_EQ(w->ogLinPag->Campi(u"FatCon"_s).oiObblig != 0, c.umFatConObblig);
    EXPECT_EQ(w->ogLinPag->Campi(u"CentroDiCosto"_s).oiObblig != 0, false);
    if (c.tipo == u"D") {
        // The three flags of a new descriptive row come from the settings (all "S" by default).
        EXPECT_EQ(w->txt(230)->text(), u"SSS"_s);
        for (int i : {232, 234, 236})
            EXPECT_EQ(w->che(i)->checkState(), Qt::Checked);
        EXPECT_EQ(w->txt(30)->text(), QString());
    } else if (c.tipo == u"C") {
        EXPECT_EQ(w->txt(30)->text(), QString());
        EXPECT_EQ(w->txt(230)->text(), QString());
    } else {
        EXPECT_EQ(w->txt(30)->text(), qtaDef);
    }
}

// An article sold by the piece, without sizes or colours (those make the quantity optional).
const QString kArticolo = u"SELECT Articolo FROM Articoli WHERE COALESCE(Inattivo, '') <> 'S' AND "
                          "COALESCE(LivGruppo1, '') = '' AND COALESCE(LivGruppo2, '') = '' ORDER BY Articolo LIMIT 1"_s;

INSTANTIATE_TEST_SUITE_P(
    Campi, TipoRiga,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoTipoRiga{"goods row to descriptive", {}, u"N"_s, {0}, {}, u"D"_s, 1, false, false, {}},
            CasoTipoRiga{"goods row to command", {}, u"N"_s, {2}, {}, u"C"_s, 2, false, false, {}},
            CasoTipoRiga{"command row back to goods", {}, u"N"_s, {2, 4}, {}, u"A"_s, 0, true, false, {}},
            CasoTipoRiga{"goods row stays goods", {}, u"N"_s, {}, {}, u"M"_s, 0, true, false, {}},
            CasoTipoRiga{"descriptive row to command", {}, u"N"_s, {0, 5}, {}, u"C"_s, 2, false, false, {}},
            CasoTipoRiga{"goods row with an article code", {}, u"N"_s, {0, 1}, kArticolo, u"A"_s, 0, true, true, {}},
            CasoTipoRiga{"summary invoice goods row to descriptive", {}, u"S"_s, {0}, {}, u"D"_s, 1, false, false, {}},
            CasoTipoRiga{"summary invoice row with an article code", {}, u"S"_s, {}, kArticolo, u"A"_s, 0, true, true, {}},
            CasoTipoRiga{"printed invoice refuses a new row's switch", u"S"_s, u"N"_s, {2}, {}, {}, 0, false, false,
                         u"Fattura già stampata\r\nSi possono inserire soltanto righe descrittive"_s})),
    prova::nomeMotoreCaso);

class RigaRiepilogativa : public CampiDb<Motore> {};

TEST_P(RigaRiepilogativa, StockRowKeepsQuantityAndUnitLockedWhenTheArticleIsEntered)
{
    frmFattDett *w = apri(0, [](Testata::ContestoDettaglio &ctx) { ctx.osRiepilogativa = u"S"_s; });
    ASSERT_NE(w, nullptr);
    // A stored row of a stock article has its article locked on a summary invoice: the article
    // is entered on a new row. Its article moves stock and its value fields are closed.
    premi(*w, u"Nuovo"_s);
    attendiAzioni(*w);
    ASSERT_TRUE(w->txt(20)->isEnabled());
    w->txt(220)->setText(u"S"_s);
    for (int i : {30, 140, 150, 60, 70})
        w->txt(i)->setEnabled(false);
    w->txt(90)->setFocus();
    w->txt(20)->setFocus();
    // Entering the article opens the prices again, but quantity, unit and factor stay as the
    // summary invoice set them.
    EXPECT_FALSE(w->txt(30)->isEnabled());
    EXPECT_FALSE(w->txt(140)->isEnabled());
    EXPECT_FALSE(w->txt(150)->isEnabled());
    EXPECT_TRUE(w->txt(60)->isEnabled());
    EXPECT_TRUE(w->txt(70)->isEnabled());
    // An article that moves no stock opens them all.
    w->txt(220)->setText(u"N"_s);
    w->txt(90)->setFocus();
    w->txt(20)->setFocus();
    EXPECT_TRUE(w->txt(30)->isEnabled());
    EXPECT_TRUE(w->txt(140)->isEnabled());
    EXPECT_TRUE(w->txt(150)->isEnabled());
}

TEST_P(RigaRiepilogativa, PrintedInvoiceRefusesToSwitchAStoredRow)
{
    frmFattDett *w = apri(0, [](Testata::ContestoDettaglio &ctx) { ctx.osStato = u"S"_s; });
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->ogLinPag->Stato(), 1);
    const QString tipo = w->txt(18)->text(), qta = w->txt(30)->text();
    w->ComTipoRiga[2]->click();
    EXPECT_EQ(messaggi(), QStringList{u"Fattura già stampata\r\nImpossibile cambiare il tipo riga"_s});
    EXPECT_EQ(w->txt(18)->text(), tipo);
    EXPECT_EQ(w->txt(30)->text(), qta);
}

TEST_P(RigaRiepilogativa, TerminalWithoutPriceRightsKeepsOnlyArticleQuantityAndPackages)
{
    menu.impostaTerminale(u"CASSA2"_s);
    menu.impostaParPers(u"Fatture"_s, u"DisabTermPrz"_s, u"CASSA1;cassa2"_s);
    frmFattDett *w = apri(0, [](Testata::ContestoDettaglio &ctx) { ctx.osStato.clear(); });
    ASSERT_NE(w, nullptr);
    w->txt(30)->setFocus();
    w->txt(20)->setFocus();
    for (int i : {20, 26, 30, 40})
        EXPECT_TRUE(w->txt(i)->isEnabled()) << i;
    for (int i : {60, 70, 80, 90, 130, 140, 160})
        EXPECT_FALSE(w->txt(i)->isEnabled()) << i;
    EXPECT_FALSE(w->ComTipoRiga[0]->isEnabled());
}

TEST_P(RigaRiepilogativa, OtherTerminalsKeepThePrices)
{
    menu.impostaTerminale(u"CASSA3"_s);
    menu.impostaParPers(u"Fatture"_s, u"DisabTermPrz"_s, u"CASSA1;CASSA2"_s);
    frmFattDett *w = apri(0, [](Testata::ContestoDettaglio &ctx) { ctx.osStato.clear(); });
    ASSERT_NE(w, nullptr);
    w->txt(30)->setFocus();
    w->txt(20)->setFocus();
    for (int i : {60, 70, 80, 130})
        EXPECT_TRUE(w->txt(i)->isEnabled()) << i;
}

INSTANTIATE_TEST_SUITE_P(Motori, RigaRiepilogativa, prova::motori(), prova::nomeMotore);

// ---- combos, check boxes and options ----

class NonTesto : public CampiDb<Motore> {};

TEST_P(NonTesto, ChoicesAreStoredInTheirBoxesAndShownBackFromThem)
{
    frmFattDett *w = apri();
    ASSERT_NE(w, nullptr);
    // The clerk's choices (a combo's choice comes from its list, as a click there gives it).
    const auto scegli = [](QComboBox *c, int i) {
        c->setCurrentIndex(i);
        emit c->activated(i);
    };
    scegli(w->cob(170), 1);
    EXPECT_EQ(w->txt(170)->text(), u"S"_s);
    scegli(w->cob(410), 2);
    EXPECT_EQ(w->txt(410)->text(), u"S"_s);
    scegli(w->cob(400), 2);
    EXPECT_EQ(w->txt(400)->text(), u"2"_s);
    w->ScriviCampo(420, u"da togliere"_s);
    scegli(w->cob(900), 1);
    EXPECT_EQ(w->txt(900)->text(), u"PA"_s);
    const bool pagamento = w->che(205)->isChecked();
    QTest::mouseClick(w->che(205), Qt::LeftButton);
    EXPECT_EQ(w->txt(205)->text(), pagamento ? u"N"_s : u"S"_s);

    // Up and Down in a combo leave its choice alone.
    w->cob(170)->setFocus();
    QTest::keyClick(w->cob(170), Qt::Key_Down);
    QTest::keyClick(w->cob(170), Qt::Key_Up);
    EXPECT_EQ(w->cob(170)->currentIndex(), 1);

    // A row shown sets every control from its boxes and changes none of them.
    w->txt(170)->setText(u"I"_s);
    w->txt(870)->setText(u"ab"_s);
    w->txt(900)->setText(u"SS"_s);
    w->ScriviCampo(420, u"34"_s);
    w->txt(205)->setText(u"S"_s);
    w->txt(410)->setText(u"E"_s);
    w->AggNonText();
    EXPECT_EQ(w->cob(170)->currentText(), u"I-Add.solo Iva"_s);
    EXPECT_TRUE(w->OptTipoCesPrest[3]->isChecked());
    EXPECT_EQ(w->cob(920)->currentText(), u"Resa"_s);
    EXPECT_EQ(w->cob(410)->currentText(), u"Solo sul doc. di Evasione"_s);
    EXPECT_TRUE(w->che(205)->isChecked());
    EXPECT_EQ(w->txt(870)->text(), u"ab"_s);
    EXPECT_EQ(w->TestoCampo(420), u"34"_s);
    EXPECT_EQ(w->txt(900)->text(), u"SS"_s);
    w->txt(870)->setText(u"XY"_s);
    w->AggNonText();
    EXPECT_TRUE(w->OptTipoCesPrest[0]->isChecked());
}

TEST_P(NonTesto, DescriptiveRowFlagsKeepTheirPlaces)
{
    frmFattDett *w = apri(0, [](Testata::ContestoDettaglio &c) { c.osStato.clear(); });
    ASSERT_NE(w, nullptr);
    w->ComTipoRiga[0]->click();
    ASSERT_TRUE(messaggi().isEmpty());
    ASSERT_EQ(w->txt(18)->text(), u"D"_s);
    // A stored descriptive row with no flags shows all three undecided.
    w->txt(230)->clear();
    w->AggNonText();
    for (int i : {232, 234, 236})
        EXPECT_EQ(w->che(i)->checkState(), Qt::PartiallyChecked);
    // Ticking "su carta" alone stores it in second place, the others stay undecided.
    QTest::mouseClick(w->che(234), Qt::LeftButton);
    EXPECT_EQ(w->txt(230)->text(), u" S "_s);
    w->AggNonText();
    EXPECT_EQ(w->che(232)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(w->che(234)->checkState(), Qt::Checked);
}

INSTANTIATE_TEST_SUITE_P(Motori, NonTesto, prova::motori(), prova::nomeMotore);

// ---- decoding while moving through rows ----

class Decodifiche : public CampiDb<Motore> {};

TEST_P(Decodifiche, EachCodeIsReadOncePerLoad)
{
    frmFattDett *w = apri();
    ASSERT_NE(w, nullptr);
    const QString iva = primo(u"SELECT Iva FROM TabIva ORDER BY Iva LIMIT 1"_s);
    const QString um = primo(u"SELECT ArtUm FROM UnitaMisura ORDER BY ArtUm LIMIT 1"_s);
    const int prima = w->mCodiciDecod.letture();
    for (int giro = 0; giro < 3; ++giro) {
        w->txt(130)->setText(iva);
        w->txt(140)->setText(um);
        w->MostraIva();
        w->MostraUM();
        EXPECT_FALSE(w->lab(130)->text().isEmpty());
        EXPECT_FALSE(w->lab(140)->text().isEmpty());
        w->txt(130)->setText(u"Q9"_s);
        w->MostraIva();
        EXPECT_EQ(w->lab(130)->text(), u"** INESISTENTE **"_s);
    }
    EXPECT_EQ(w->mCodiciDecod.letture() - prima, 3);
}

TEST_P(Decodifiche, MarginSchemeWantsAMarginVatCode)
{
    frmFattDett *w = apri(0, [](Testata::ContestoDettaglio &c) { c.osRegimeMargine = u"S"_s; });
    ASSERT_NE(w, nullptr);
    const QString senza = primo(u"SELECT Iva FROM TabIva WHERE IvaMargine IS NULL ORDER BY Iva LIMIT 1"_s);
    ASSERT_FALSE(senza.isEmpty());
    messaggi();
    digita(*w, 130, senza);
    esci(*w, 130);
    EXPECT_EQ(messaggi(), QStringList{u"Codice iva senza percentuale Iva margine"_s});
    EXPECT_EQ(w->TestoMessaggio(), u"Codice iva senza percentuale Iva margine"_s);
    EXPECT_TRUE(rosso(w->txt(130)));
    // The rate of the code is kept for the price rules.
    EXPECT_EQ(w->odPercIva, valore(u"SELECT Aliquota FROM TabIva WHERE Iva = ?"_s, {senza}).toDouble());
}

INSTANTIATE_TEST_SUITE_P(Motori, Decodifiche, prova::motori(), prova::nomeMotore);

// ---- moving through a row ----

class Percorso : public CampiDb<Motore> {};

TEST_P(Percorso, EnterLeavesAFieldWithItsRulesAndAQuantityFillsThePackages)
{
    frmFattDett *w = nuovaRiga();
    ASSERT_NE(w, nullptr);
    digita(*w, 130, u"Q9"_s);
    QTest::keyClick(w->txt(130), Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), w->txt(130));
    EXPECT_TRUE(rosso(w->txt(130)));
    // Entering a red field and leaving it unchanged still runs its rules: a right code typed
    // meanwhile elsewhere is not needed for the field to be checked again.
    const QString iva = primo(u"SELECT Iva FROM TabIva ORDER BY Iva LIMIT 1"_s);
    w->txt(130)->setFocus();
    EXPECT_EQ(w->msValEntrata[130], u"~ç§@*+"_s);
    w->txt(130)->setText(iva);
    QTest::keyClick(w->txt(130), Qt::Key_Tab);
    EXPECT_FALSE(rosso(w->txt(130)));

    // Twelve pieces a package: thirty pieces fill three packages (rounded up), and the price
    // makes the amount.
    w->lab(50)->setText(u"12"_s);
    digita(*w, 40, QString());
    digita(*w, 30, u"30"_s);
    QTest::keyClick(w->txt(30), Qt::Key_Tab);
    EXPECT_EQ(Funzioni::ValDbl(w->txt(40)->text()), 3.0);
    digita(*w, 60, u"2,5"_s);
    QTest::keyClick(w->txt(60), Qt::Key_Tab);
    EXPECT_EQ(Funzioni::ValDbl(w->txt(70)->text()), 75.0);
    // Thirty is not what three packages hold: a quantity typed on its own stays.
    digita(*w, 40, u"4"_s);
    QTest::keyClick(w->txt(40), Qt::Key_Tab);
    EXPECT_EQ(Funzioni::ValDbl(w->txt(30)->text()), 30.0);
    // Twenty-four is what two packages hold: the quantity follows the packages, the amount too.
    digita(*w, 40, QString());
    digita(*w, 30, u"24"_s);
    QTest::keyClick(w->txt(30), Qt::Key_Tab);
    EXPECT_EQ(Funzioni::ValDbl(w->txt(40)->text()), 2.0);
    digita(*w, 40, u"3"_s);
    QTest::keyClick(w->txt(40), Qt::Key_Tab);
    EXPECT_EQ(Funzioni::ValDbl(w->txt(30)->text()), 36.0);
    EXPECT_EQ(Funzioni::ValDbl(w->txt(70)->text()), 90.0);
    // A wrong number says so and computes nothing.
    digita(*w, 60, u"abc"_s);
    QTest::keyClick(w->txt(60), Qt::Key_Tab);
    EXPECT_EQ(w->TestoMessaggio(), u"Campo numerico: valore non valido"_s);
    EXPECT_EQ(Funzioni::ValDbl(w->txt(70)->text()), 90.0);
}

TEST_P(Percorso, UnitOfARowWithoutArticleIsItsOnlyUnit)
{
    frmFattDett *w = nuovaRiga();
    ASSERT_NE(w, nullptr);
    digita(*w, 20, QString());
    esci(*w, 20);
    const QString um = primo(u"SELECT ArtUm FROM UnitaMisura ORDER BY ArtUm LIMIT 1"_s);
    digita(*w, 150, QString());
    digita(*w, 140, um);
    esci(*w, 140);
    EXPECT_EQ(w->msArtUM, um);
    EXPECT_EQ(w->msArtUMAcq, um);
    EXPECT_EQ(w->msArtUMVen, um);
    // Its own unit: the factor is one.
    EXPECT_EQ(Funzioni::ValDbl(w->txt(150)->text()), 1.0);
    EXPECT_EQ(w->txt(18)->text(), u"M"_s);
}

struct CasoLotto {
    const char *nome;
    int nrProg;
    QString messaggio;
};

class LottoRiga : public CampiDb<std::tuple<Motore, CasoLotto>> {};

TEST_P(LottoRiga, ArticleOfARowWithASupplierLotCannotChange)
{
    const CasoLotto &c = std::get<1>(GetParam());
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apri(numRif, [](Testata::ContestoDettaglio &ctx) { ctx.osStato.clear(); });
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->ogLinPag->Stato(), 1);
    const QString articolo = w->txt(20)->text();
    esegui(u"INSERT INTO FattRintracciaApp (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, "
           "NrProgLotto) VALUES (?, ?, ?, ?, '02', '01', '00007', 'L-77', ?)"_s,
           {kAnno, numRif, Funzioni::ValLong(w->lab(15)->text()), articolo, c.nrProg});
    messaggi();
    digita(*w, 20, u"ALTRO"_s);
    esci(*w, 20);
    EXPECT_EQ(messaggi(), QStringList{c.messaggio});
    EXPECT_EQ(w->TestoMessaggio(), u"Non cambiabile Articolo con lotto"_s);
    EXPECT_EQ(w->txt(20)->text(), articolo);
}

INSTANTIATE_TEST_SUITE_P(
    Campi, LottoRiga,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoLotto{"first lot of the supplier", 1,
                                                   u"In questa riga è stato inserito il lotto del fornitore 02-01-00007\r\n"
                                                   "Codice lotto: L-77 e non è quindi possibile cambiare il codice articolo"_s},
                                         CasoLotto{"third lot of the supplier", 3,
                                                   u"In questa riga è stato inserito il lotto del fornitore 02-01-00007\r\n"
                                                   "Codice lotto: L-77 nr. 3 e non è quindi possibile cambiare il codice "
                                                   "articolo"_s})),
    prova::nomeMotoreCaso);

INSTANTIATE_TEST_SUITE_P(Motori, Percorso, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace campidetttest
}  // namespace provadett
