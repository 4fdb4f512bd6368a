// Bound fields: how the kind of number a binding asks for meets the kind of its column.
#include "suite/ui/CampiLegati.h"
#include "support/NomiCasi.h"

#include <gtest/gtest.h>

namespace campilegatitest {
namespace {

namespace {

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
    DescrittoreCampo d = Legame::descrittore(QStringLiteral("Qta"), nullptr);
    d.genere = c.genere;
    d.tipoValore = c.tipo;
    const QString digitato = QString::fromUtf8(c.digitato);
    EXPECT_EQ(Legame::verifica(d, digitato), QString::fromUtf8(c.errore));
    if (*c.errore)
        return;
    const QVariant scritto = Legame::valoriDaTesto(d, digitato).value(0);
    EXPECT_EQ(scritto.typeId(), c.valore.typeId()) << scritto.typeName();
    EXPECT_EQ(scritto, c.valore);
}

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

}  // namespace

}  // namespace
}  // namespace campilegatitest
