// Test entry point: a QApplication exists for the tests that drive windows headless, and a
// program state for the tests that do not install one of their own.
#include "suite/core/StatoProgramma.h"
#include "support/AllaFine.h"
#include "support/DbProva.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    StatoProgramma stato;
    StatoProgramma::Installa installa(stato);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(prova::ambienteAllaFine());
    ::testing::UnitTest::GetInstance()->listeners().Append(prova::ascoltatoreRimozioni());
    return RUN_ALL_TESTS();
}
