// The print windows have a key of their own in "Risoluzione Video", "StaVid": the scaling finds
// the factor stored under it for each of them, before the program-wide one.
#include "SceltaStampaProva.h"
#include "common/ui/Schermo.h"
#include "print/FrmSceltaStam.h"
#include "print/StampaInCorso.h"
#include "print/VStampa.h"

#include <QApplication>
#include <QFile>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace scalastampatest {
namespace {

struct Caso {
    std::string nome;
    std::function<std::unique_ptr<QWidget>()> crea;
    // The window's load, run again when the program uses the same window once more (nothing for
    // the windows made anew for every print, whose load is their making).
    std::function<void(QWidget &)> ricarica = [](QWidget &) {};
};

void PrintTo(const Caso &c, std::ostream *os) { *os << c.nome; }

class FinestraDiStampa : public provascelta::ProvaScelta, public ::testing::WithParamInterface<Caso> {
protected:
    // The settings name `fattore` (INI text, decimal comma) under the print windows' own key, over
    // a program-wide factor of 1.2 that a window without a key of its own would take.
    void chiaveStaVid(const char *fattore)
    {
        QFile ini(stato().gsFileIni);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QByteArray("[Risoluzione Video]\r\nStaVid=") + fattore + "\r\n");
        ini.close();
        stato().gsOpzP = QStringLiteral("FATT");
        stato().gdRisVidGen = -2;
        stato().gdRisVidBase = 1.2;
    }
};

TEST_P(FinestraDiStampa, SiScalaColFattoreDellaSuaChiave)
{
    ASSERT_NO_FATAL_FAILURE(chiaveStaVid("1,75"));
    const std::unique_ptr<QWidget> w = GetParam().crea();
    double fattore = -2;
    EXPECT_DOUBLE_EQ(Comune::RidimForm(w.get(), true, fattore), 1.75);
    EXPECT_DOUBLE_EQ(w->property("odRisVidVal").toDouble(), 1.75);
}

// As the program makes and loads it, each print window is scaled by the factor of its key, once:
// loaded again, it keeps the size and the fonts of its first load.
TEST_P(FinestraDiStampa, SiScalaAlCaricamentoUnaVoltaSola)
{
    ASSERT_NO_FATAL_FAILURE(chiaveStaVid("1,5"));
    const double carattere = QApplication::font().pointSizeF();
    const std::unique_ptr<QWidget> w = GetParam().crea();
    GetParam().ricarica(*w);
    EXPECT_DOUBLE_EQ(w->property("odRisVidVal").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(w->font().pointSizeF(), carattere * 1.5);
    const QSize misura = w->size();
    GetParam().ricarica(*w);
    GetParam().ricarica(*w);
    EXPECT_DOUBLE_EQ(w->font().pointSizeF(), carattere * 1.5);
    EXPECT_EQ(w->size(), misura);
    EXPECT_DOUBLE_EQ(w->property("odRisVidVal").toDouble(), 1.5);
}

INSTANTIATE_TEST_SUITE_P(
    Stampa, FinestraDiStampa,
    ::testing::Values(Caso{"LaSceltaDellUscita", [] { return std::make_unique<FrmSceltaStam>(); },
                           [](QWidget &w) { static_cast<FrmSceltaStam &>(w).Form_Load(); }},
                      Caso{"LAnteprima", [] { return std::make_unique<FrmVStampa>(); }},
                      Caso{"LaStampaInCorso", [] { return std::make_unique<frmStampaInCorso>(); }}),
    [](const ::testing::TestParamInfo<Caso> &info) { return info.param.nome; });

}  // namespace
}  // namespace scalastampatest
