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

}  // namespace
}  // namespace provadett
