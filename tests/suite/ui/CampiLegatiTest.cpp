// Bound fields: how the kind of number a binding asks for meets the kind of its column.
#include "suite/ui/CampiLegati.h"
#include "suite/ui/FinestraBase.h"
#include "support/NomiCasi.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace campilegatitest {
namespace {

namespace {

// One row of the number table. The text is checked first, and valore is compared only when errore
// is empty, so the refused rows leave it as {}.
struct CasoNumero {
    const char *nome;
    GenereColonna genere;  // of the column
    TipoNumero tipo;       // asked by the binding
    const char *digitato;
    const char *errore;    // "" when the text is right
    QVariant valore;       // stored, when right
};

class NumeroDelCampo : public ::testing::TestWithParam<CasoNumero> {};

TEST_P(NumeroDelCampo, DecideControlloEValoreScritto)
{
    const CasoNumero &c = GetParam();
    // No box is bound, so the refusals have no caption to show and name the field by its binding
    // name, Qta.
    DescrittoreCampo d = Legame::descrittore(QStringLiteral("Qta"), nullptr);
    d.genere = c.genere;
    d.tipoValore = c.tipo;
    const QString digitato = QString::fromUtf8(c.digitato);
    EXPECT_EQ(Legame::verifica(d, digitato), QString::fromUtf8(c.errore));
    // Refused text has no stored value to compare, so those rows end here.
    if (*c.errore)
        return;
    // One column gives one value. value(0) on an empty list yields an invalid QVariant, which
    // fails the checks below instead of reading out of range.
    const QVariant scritto = Legame::valoriDaTesto(d, digitato).value(0);
    // QVariant compares numbers of different types by value, so qlonglong 12 equals double 12.0.
    // The type id is checked apart to tell the stored kinds from each other.
    EXPECT_EQ(scritto.typeId(), c.valore.typeId()) << scritto.typeName();
    EXPECT_EQ(scritto, c.valore);
}

// The kind asked by the binding wins over the column's: "12,5" is refused on an integer column
// read as it is, but stored as 12.5 when a decimal is asked. In the same way a decimal column
// asked for an integer refuses it.
INSTANTIATE_TEST_SUITE_P(
    Casi, NumeroDelCampo,
    ::testing::Values(
        CasoNumero{"TestoDellaColonna", GenereColonna::Testo, TipoNumero::DellaColonna, "12,5", "", QStringLiteral("12,5")},
        CasoNumero{"TestoLettoIntero", GenereColonna::Testo, TipoNumero::Intero, "12", "", qlonglong(12)},
        CasoNumero{"TestoLettoInteroConDecimali", GenereColonna::Testo, TipoNumero::Intero, "12,5",
                   "Valore decimale non ammesso: Qta", {}},
        CasoNumero{"TestoLettoDecimale", GenereColonna::Testo, TipoNumero::Decimale, "12,5", "", 12.5},
        CasoNumero{"TestoLettoDecimaleNonNumero", GenereColonna::Testo, TipoNumero::Decimale, "abc",
                   "Valore numerico non valido: Qta", {}},
        CasoNumero{"ColonnaIntera", GenereColonna::Intero, TipoNumero::DellaColonna, "12,5", "Valore decimale non ammesso: Qta", {}},
        CasoNumero{"ColonnaInteraLettaDecimale", GenereColonna::Intero, TipoNumero::Decimale, "12,5", "", 12.5},
        CasoNumero{"ColonnaDecimaleLettaIntera", GenereColonna::Decimale, TipoNumero::Intero, "12,5",
                   "Valore decimale non ammesso: Qta", {}}),
    prova::nomeCaso);

// ---- the field's name in the refusals ----

struct CasoNome {
    const char *nome;
    const char *didascaliaMostrata;  // the window's caption of the box; nullptr when it shows none
    const char *didascalia;          // given at binding ("" none)
    // Expected twice: as the bare name, and at the end of the refusal.
    const char *atteso;
};

class NomeDelCampo : public ::testing::TestWithParam<CasoNome> {};

TEST_P(NomeDelCampo, EQuelloCheLaFinestraMostraAccantoAlBox)
{
    const CasoNome &c = GetParam();
    FinestraBase f;
    // Box and label share the index 50, and that is what ties the caption to the box.
    QLineEdit *box = f.txt.imposta(50, new QLineEdit(&f));
    // With nullptr label1 has no element 50 at all, while "" creates a label without text. Both
    // must fall back to the caption of the binding.
    if (c.didascaliaMostrata)
        f.label1.imposta(50, new QLabel(QString::fromUtf8(c.didascaliaMostrata), &f));
    DescrittoreCampo d = Legame::descrittore(QStringLiteral("PreDoc"), box);
    d.didascalia = QString::fromUtf8(c.didascalia);
    // "ABCD" has 4 characters, one over this limit, so the check must refuse it and name the
    // field.
    d.dimensione = 3;
    EXPECT_EQ(Legame::nomeCampo(d), QString::fromUtf8(c.atteso));
    EXPECT_EQ(Legame::verifica(d, QStringLiteral("ABCD")),
              QStringLiteral("Testo troppo lungo (al massimo 3 caratteri): ") + QString::fromUtf8(c.atteso));
}

// The name is sought in order: the caption shown, the caption given at binding, the binding name.
// A closing colon goes together with the blanks before it, so "Tipo Doc. :" becomes "Tipo Doc.".
INSTANTIATE_TEST_SUITE_P(
    Casi, NomeDelCampo,
    ::testing::Values(CasoNome{"LaDidascaliaMostrataSenzaIDuePunti", "Documento:", "Prefisso Documento", "Documento"},
                      CasoNome{"DuePuntiDopoUnoSpazio", "Tipo Doc. :", "Tipo Documento Fattura", "Tipo Doc."},
                      CasoNome{"SenzaDuePunti", "Note", "Nota di Testata", "Note"},
                      CasoNome{"NessunaDidascaliaMostrataQuellaDelLegame", nullptr, "Prefisso Documento",
                               "Prefisso Documento"},
                      CasoNome{"DidascaliaMostrataVuotaQuellaDelLegame", "", "Prefisso Documento", "Prefisso Documento"},
                      CasoNome{"NessunaDidascaliaIlNomeDelLegame", nullptr, "", "PreDoc"}),
    prova::nomeCaso);

}  // namespace

}  // namespace
}  // namespace campilegatitest
