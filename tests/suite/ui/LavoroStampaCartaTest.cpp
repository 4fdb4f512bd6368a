// The bin and the paper a print asks of its printer, from the Windows codes the saved options keep.
#include "suite/ui/LavoroStampa.h"
#include "support/NomiCasi.h"

#include <QPageSize>
#include <QPrinter>
#include <gtest/gtest.h>

namespace lavorostampacartatest {
namespace {

namespace {

struct Caso {
    const char *nome;
    int cassetto, carta;
    QPrinter::PaperSource origine;
    QPageSize::PageSizeId formato;
};

class CassettoECarta : public ::testing::TestWithParam<Caso> {};

TEST_P(CassettoECarta, LaStampanteRiceveIlCassettoELaCartaSalvati)
{
    const Caso &c = GetParam();
    QPrinter stampante;
    stampante.setOutputFormat(QPrinter::PdfFormat);  // no printer needed
    stampante.setPaperSource(QPrinter::Auto);
    stampante.setPageSize(QPageSize(QPageSize::A4));
    ImpostaCassettoECarta(stampante, c.cassetto, c.carta);
    EXPECT_EQ(stampante.paperSource(), c.origine);
    EXPECT_EQ(stampante.pageLayout().pageSize().id(), c.formato);
}

// Windows codes: bins 1 upper, 2 lower, 4 manual, 11 large capacity, 14 cassette, 15 form
// source, 256 up a driver's own; papers 1 letter, 5 legal, 8 A3, 9 A4, 11 A5.
INSTANTIATE_TEST_SUITE_P(
    Codici, CassettoECarta,
    ::testing::Values(Caso{"Nulla di salvato lascia il predefinito", 0, 0, QPrinter::Auto, QPageSize::A4},
                      Caso{"Cassetto superiore su A3", 1, 8, QPrinter::Upper, QPageSize::A3},
                      Caso{"Cassetto inferiore su Letter", 2, 1, QPrinter::Lower, QPageSize::Letter},
                      Caso{"Alimentazione manuale su Legal", 4, 5, QPrinter::Manual, QPageSize::Legal},
                      Caso{"Grande capacità su A5", 11, 11, QPrinter::LargeCapacity, QPageSize::A5},
                      Caso{"Cassetta", 14, 0, QPrinter::Cassette, QPageSize::A4},
                      Caso{"Modulo", 15, 0, QPrinter::FormSource, QPageSize::A4},
                      Caso{"Cassetto proprio del driver resta predefinito", 257, 9, QPrinter::Auto, QPageSize::A4},
                      Caso{"Carta sconosciuta resta A4", 0, 9999, QPrinter::Auto, QPageSize::A4}),
    prova::nomeCaso);

}  // namespace

}  // namespace
}  // namespace lavorostampacartatest
