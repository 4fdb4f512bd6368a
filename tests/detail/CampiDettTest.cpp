// A clerk at the fields of a detail row: codes typed and decoded, searches from the function
// keys, the row type switched, combos and check boxes that stand for hidden columns.
#include "ProvaDett.h"
#include "support/NomiCasi.h"

#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/ui/ZedOvoroServizio.h"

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
namespace {

// The decoding service on the test's company whose search window answers from a script and
// records every search it was asked for.
class ServizioProva : public ZedOvoroDb {
public:
    struct Aperta {
        QString tipo;
        int tasto;
        QString campi;
    };
    int ApriAiuto(const QString &tipo, QWidget *codice, QWidget *descrizione, int tasto, QWidget *, const QVariantList &,
                  int &scelto, const QVariant &, const QString &campi, const Filtro &) override
    {
        aperte.push_back({tipo, tasto, campi});
        if (scelta.codice.isEmpty())
            return 0;
        ZedOvoroControlli::scrivi(codice, scelta.codice);
        ZedOvoroControlli::scrivi(descrizione, scelta.descrizione);
        Ricerca().impostaScelta(scelta.campi);
        scelto = -1;
        return 0;
    }
    struct Scelta {
        QString codice, descrizione;
        QHash<QString, QVariant> campi;
    } scelta;
    std::vector<Aperta> aperte;
};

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
QString nomeDelCaso(const CasoCodice &c) { return QString::fromUtf8(c.nome); }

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
QString nomeDelCaso(const CasoTasto &c) { return QString::fromUtf8(c.nome); }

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
    w->odPercIva = 22;
    digita(*w, 60, u"122"_s);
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

}  // namespace
}  // namespace provadett
