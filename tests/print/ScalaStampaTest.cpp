// The print windows have a key of their own in "Risoluzione Video", "StaVid": the scaling finds
// the factor stored under it for each of them, before the program-wide one.
#include "SceltaStampaProva.h"
#include "common/ui/Schermo.h"
#include "print/FrmSceltaStam.h"
#include "print/StampaInCorso.h"
#include "print/VStampa.h"

#include <QFile>
#include <functional>
#include <memory>
#include <string>

namespace scalastampatest {
namespace {

struct Caso {
    std::string nome;
    std::function<std::unique_ptr<QWidget>()> crea;
};

class FinestraDiStampa : public provascelta::ProvaScelta, public ::testing::WithParamInterface<Caso> {};

TEST_P(FinestraDiStampa, SiScalaColFattoreDellaSuaChiave)
{
    QFile ini(stato().gsFileIni);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Risoluzione Video]\r\nStaVid=1,75\r\n");
    ini.close();
    stato().gsOpzP = QStringLiteral("FATT");
    stato().gdRisVidGen = -2;
    stato().gdRisVidBase = 1.2;
    const std::unique_ptr<QWidget> w = GetParam().crea();
    double fattore = -2;
    EXPECT_DOUBLE_EQ(Comune::RidimForm(w.get(), true, fattore), 1.75);
    EXPECT_DOUBLE_EQ(w->property("odRisVidVal").toDouble(), 1.75);
}

INSTANTIATE_TEST_SUITE_P(
    Stampa, FinestraDiStampa,
    ::testing::Values(Caso{"LaSceltaDellUscita", [] { return std::make_unique<FrmSceltaStam>(); }},
                      Caso{"LAnteprima", [] { return std::make_unique<FrmVStampa>(); }},
                      Caso{"LaStampaInCorso", [] { return std::make_unique<frmStampaInCorso>(); }}),
    [](const ::testing::TestParamInfo<Caso> &info) { return info.param.nome; });

}  // namespace
}  // namespace scalastampatest
