// The working lines of a delivery-note movement get their own amounts back, on each engine:
// the conversion at the delivery note's own currency and rate, which lines pair with the invoice (one
// invoice line per delivery-note line, or equal articles accumulated), lines that carry their
// own values, a second run, a failure half way.
#include "ProvaRivalDdt.h"

#include "support/NomiCasi.h"

#include <tuple>

namespace provarival {
namespace rivalddtimportitest {
namespace {

constexpr int kDdt = 50;
constexpr int kMov = 101;

// ---- currency and rate ----

// The saved total is in the delivery note's currency and rate: the movement's `Moneta` and the
// rate it saved (`CambioDocOrig`), or the one it carries when it saved none. The invoice is in
// another currency at another rate, which must not be used.
struct CasoMoneta {
    const char *nome;
    const char *moneta;  // the movement's
    double cambio;       // its saved rate
    double totOrig;
    double lire, euro;   // expected
    double cambioMov = 2.5;  // the rate the movement carries (the invoice's, when it saved one)
};
const CasoMoneta kMonete[] = {
    {"InEuroIlTotaleResta_ELeLireSiConvertono", "Euro", 1, 100, 193627, 100},
    {"InEuroIDecimaliDelTotaleRestanoELeLireSiArrotondano", "Euro", 1, 12.3456, 23904, 12.3456},
    {"UnCodiceEuroInMinuscoloValeLoStesso", "euro", 1, 100, 193627, 100},
    {"InLireIlTotaleResta_EGliEuroSiConvertono", "L.", 1, 193627, 193627, 100},
    {"InLireGliEuroSiArrotondanoAiDecimaliEuro", "L.", 1, 1000, 1000, 0.52},
    {"InDollariSiDivideIlCambio_LeLireDagliEuroNonArrotondati", "USD", 1.08, 100, 179284, 92.59},
    {"UnCambioZeroLasciaIlTotaleComE", "USD", 0, 100, 193627, 100, 0},
    {"UnaMonetaCheMoltiplicaPerIlCambio", "CHF", 2, 50, 193627, 100},
    {"SenzaCambioSalvatoValeQuelloDelMovimento", "USD", 0, 100, 179284, 92.59, 1.08},
};

using MonetaP = RivalCon<std::tuple<Motore, CasoMoneta>>;

TEST_P(MonetaP, LaRigaRiprendeIValoriDellaBollaConvertitiAlCambioDellaBolla)
{
    const CasoMoneta &c = std::get<1>(GetParam());
    esegui(u"INSERT INTO Monete (Moneta, Descrizione, NumDec, NumDecGest, Operatore) VALUES ('CHF', 'Franco', 2, 4, '*')"_s);
    fattura(u"CHF"_s, 2.5);
    ddt(kDdt, kMov, 1);
    esegui(u"UPDATE MovMagTes SET Moneta = ?, Cambio = ?, CambioDocOrig = ? WHERE Anno = 2025 AND NumReg = ?"_s,
           {QString::fromLatin1(c.moneta), c.cambioMov, c.cambio, kMov});
    rigaFattura(1, u"D"_s, kDdt, 1);
    rigaApp(kMov, {1, "D", kDdt, 1, 9.5, 95, 12.5, c.totOrig});

    ripristina(kDdt, kMov, false);

    const Importi i = importi(kMov, 1);
    EXPECT_DOUBLE_EQ(i.valUnitario, 12.5);
    EXPECT_DOUBLE_EQ(i.valTotale, c.totOrig);
    EXPECT_DOUBLE_EQ(i.valLire, c.lire);
    EXPECT_DOUBLE_EQ(i.valEuro, c.euro);
    EXPECT_DOUBLE_EQ(i.unitOrig, 0);
    EXPECT_DOUBLE_EQ(i.totOrig, 0);
    EXPECT_EQ(this->rival.NumErroriAgg(), 0) << this->rival.ErroriAgg().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Monete, MonetaP, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kMonete)),
                         prova::nomeMotoreCaso);

// ---- which lines pair ----

// Three working lines of delivery note 50 (lines 1-3) and one of 51 (line 1), all revalued
// (unit 10+n, total 100+n saved); the invoice lines of the case; which working lines come back.
struct CasoAbbinamento {
    const char *nome;
    bool conAccumulo;
    // invoice lines: delivery note, its line, provenance kind (accumulated ones through FatAccum)
    std::vector<std::tuple<int, int, const char *>> righeFattura;
    std::vector<int> ddtDettMancanti;  // lines of delivery note 50 no longer in DdtDett
    std::vector<int> ripristinate;     // working lines (RigLiv 1-3: note 50 lines 1-3, 4: note 51 line 1)
};
const CasoAbbinamento kAbbinamenti[] = {
    {"OgniRigaFatturataTornaAiSuoiValori", false, {{50, 1, "D"}, {50, 2, "D"}, {50, 3, "D"}, {51, 1, "D"}}, {}, {1, 2, 3, 4}},
    {"UnaRigaNonFatturataResta", false, {{50, 1, "D"}, {50, 3, "D"}}, {}, {1, 3}},
    {"UnaProvenienzaDiTipoDiversoNonAbbina", false, {{50, 1, "O"}, {50, 2, "D"}}, {}, {2}},
    {"UnaRigaDellaBollaFatturataDaDueRigheTornaUnaVolta", false, {{50, 2, "D"}, {50, 2, "D"}}, {}, {2}},
    {"LaStessaRigaDiDueBolleDelMovimentoAbbinaPerBolla", false, {{51, 1, "D"}}, {}, {4}},
    {"ConAccumuloAbbinanoLeRigheCollegate", true, {{50, 1, ""}, {50, 3, ""}, {51, 1, ""}}, {}, {1, 3, 4}},
    {"ConAccumuloIlTipoDiProvenienzaNonConta", true, {{50, 2, "O"}}, {}, {2}},
    {"ConAccumuloUnaRigaDiBollaSparitaNonAbbina", true, {{50, 1, ""}, {50, 2, ""}}, {2}, {1}},
    {"NessunaRigaAbbinataNonScriveNulla", false, {}, {}, {}},
};

using AbbinamentoP = RivalCon<std::tuple<Motore, CasoAbbinamento>>;

TEST_P(AbbinamentoP, SoloLeRigheAbbinateAUnaRigaDiFatturaTornanoAiValoriDellaBolla)
{
    const CasoAbbinamento &c = std::get<1>(GetParam());
    fattura();
    ddt(50, kMov, 3);
    ddt(51, 0, 1);
    for (int r : c.ddtDettMancanti)
        esegui(u"DELETE FROM DdtDett WHERE Anno = 2025 AND NumRif = 50 AND RigLiv = ?"_s, {r});
    int rigFat = 0;
    for (const auto &[nota, riga, tipo] : c.righeFattura) {
        ++rigFat;
        if (c.conAccumulo) {
            rigaFattura(rigFat, QString::fromLatin1(tipo), 0, 0);
            accumulo(rigFat, nota, riga);
        } else {
            rigaFattura(rigFat, QString::fromLatin1(tipo), nota, riga);
        }
    }
    // Line 4 (delivery note 51, line 1) sorts after the three of note 50 and carries the same
    // line number as the first of them.
    for (int r = 1; r <= 3; ++r)
        rigaApp(kMov, {r, "D", 50, r, 1, 10, 10.0 + r, 100.0 + r});
    rigaApp(kMov, {4, "D", 51, 1, 1, 10, 14, 104});

    ripristina(50, kMov, c.conAccumulo);

    for (int r = 1; r <= 4; ++r) {
        SCOPED_TRACE(r);
        const bool tornata = std::find(c.ripristinate.begin(), c.ripristinate.end(), r) != c.ripristinate.end();
        const Importi i = importi(kMov, r);
        EXPECT_DOUBLE_EQ(i.valUnitario, tornata ? 10.0 + r : 1);
        EXPECT_DOUBLE_EQ(i.valTotale, tornata ? 100.0 + r : 10);
        EXPECT_DOUBLE_EQ(i.valEuro, tornata ? 100.0 + r : 10);
        EXPECT_DOUBLE_EQ(i.unitOrig, tornata ? 0 : 10.0 + r);
        EXPECT_DOUBLE_EQ(i.totOrig, tornata ? 0 : 100.0 + r);
    }
    EXPECT_EQ(this->rival.NumErroriAgg(), 0) << this->rival.ErroriAgg().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Abbinamenti, AbbinamentoP,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(kAbbinamenti)), prova::nomeMotoreCaso);

// ---- lines that carry their own values, a second run, a failure ----

using ImportiRiga = RivalCon<Motore>;

TEST_P(ImportiRiga, UnaRigaCheNonHaValoriSalvatiTieneQuelliCheHa)
{
    fattura();
    ddt(kDdt, kMov, 3);
    for (int r = 1; r <= 3; ++r)
        rigaFattura(r, u"D"_s, kDdt, r);
    rigaApp(kMov, {1, "D", kDdt, 1, 7, 70, 0, 0});
    rigaApp(kMov, {2, "D", kDdt, 2, 7, 70, -3, 50});  // a negative saved unit value is no saved value
    rigaApp(kMov, {3, "D", kDdt, 3, 7, 70, 8, 80});

    ripristina(kDdt, kMov, false);

    EXPECT_DOUBLE_EQ(importi(kMov, 1).valTotale, 70);
    EXPECT_DOUBLE_EQ(importi(kMov, 2).valTotale, 70);
    EXPECT_DOUBLE_EQ(importi(kMov, 2).unitOrig, -3);
    EXPECT_DOUBLE_EQ(importi(kMov, 3).valTotale, 80);

    // A second run finds nothing saved any more and writes nothing.
    esegui(u"UPDATE MovMagDettApp SET ValLire = 1 WHERE NumReg = ? AND RigLiv = 3"_s, {kMov});
    ripristina(kDdt, kMov, false);
    EXPECT_DOUBLE_EQ(importi(kMov, 3).valLire, 1);
    EXPECT_EQ(this->rival.NumErroriAgg(), 0);
}

TEST_P(ImportiRiga, UnTotaleSalvatoVuotoFermaLeRigheDopoEScriveUnaRigaDiLog)
{
    fattura();
    ddt(kDdt, kMov, 5);
    for (int r = 1; r <= 5; ++r) {
        rigaFattura(r, u"D"_s, kDdt, r);
        rigaApp(kMov, {r, "D", kDdt, r, 1, 10, 2, 20});
    }
    esegui(u"UPDATE MovMagDettApp SET ValTotDocOrig = NULL WHERE NumReg = ? AND RigLiv = 3"_s, {kMov});

    ripristina(kDdt, kMov, false);

    for (int r = 1; r <= 5; ++r) {
        SCOPED_TRACE(r);
        EXPECT_DOUBLE_EQ(importi(kMov, r).valTotale, r < 3 ? 20 : 10);
    }
    EXPECT_EQ(this->rival.NumErroriAgg(), 1);
    EXPECT_EQ(this->rival.ErroriAgg(),
              u"Errore n°94 : Uso non valido di Null in Aggiornamento degli importi nei movimenti generati da "
              "evasione senza accumulo di articoli uguali di StFat\r\n"_s);
}

TEST_P(ImportiRiga, SenzaRigheAbbinateIlPassoDelLogCambiaComunque)
{
    fattura();
    ddt(kDdt, kMov, 1);
    rigaApp(kMov, {1, "D", kDdt, 1, 1, 10, 2, 20});

    ripristina(kDdt, kMov, true);
    this->rival.LogErrAggFat(7, u"prova"_s);

    EXPECT_DOUBLE_EQ(importi(kMov, 1).valTotale, 10);
    EXPECT_EQ(this->rival.ErroriAgg(),
              u"Errore n°7 : prova in Aggiornamento degli importi nei movimenti generati da evasione con accumulo di "
              "articoli uguali di StFat\r\n"_s);
}

INSTANTIATE_TEST_SUITE_P(Motori, ImportiRiga, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace rivalddtimportitest
}  // namespace provarival
