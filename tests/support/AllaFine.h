#pragma once
// What a test program keeps for all its tests (a shared company, temporary folders) is released
// once they have all run, while the application and the database drivers are still there, so that
// nothing of ours is left for the leak checker to report at exit.
#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace prova {

// Runs `f` after the last test of the program; the last registered runs first.
void allaFine(std::function<void()> f);

// A temporary folder for the whole test program, removed after its last test.
QString cartellaDelProgramma();

// The gtest environment that runs them (installed by the test programs' main).
::testing::Environment *ambienteAllaFine();

}  // namespace prova
