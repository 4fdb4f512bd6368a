// Test entry point: a QApplication exists for the tests that drive windows headless (on the
// screens of support/Schermi.h), and a program state for the tests that do not install one of
// their own. Every service a test replaces (a factory, a dialog, a hook) is back as it was when
// the test ends.
#include "suite/core/Servizi.h"
#include "suite/core/StatoProgramma.h"
#include "support/AllaFine.h"
#include "support/DbProva.h"
#include "support/Schermi.h"
#include "support/TracciaIstruzioni.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ServiziPerProva : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { m_istantanea = std::make_unique<Servizi::Istantanea>(servizi()); }
    void OnTestEnd(const ::testing::TestInfo &) override { m_istantanea.reset(); }
    std::unique_ptr<Servizi::Istantanea> m_istantanea;
};

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    StatoProgramma stato;
    StatoProgramma::Installa installa(stato);
    prova::preparaSchermi(argc, argv);
    QApplication app(argc, argv);
    prova::schermiPronti();
    const prova::TracciaIstruzioni traccia;
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(prova::ambienteAllaFine());
    ::testing::UnitTest::GetInstance()->listeners().Append(prova::ascoltatoreRimozioni());
    ::testing::UnitTest::GetInstance()->listeners().Append(new ServiziPerProva);
    return RUN_ALL_TESTS();
}
