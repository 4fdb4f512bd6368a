// The posting tests run with the window layer the program installs at start: the runs' questions
// reach frmMsgCom, where the scripted answerer answers them, and their progress is the program's
// display. A test that wants no window layer installs its own clerk for its scope.
#include "postingui/ImpiegatoFinestre.h"

#include <gtest/gtest.h>

namespace {

class ConFinestre : public ::testing::Environment {
public:
    void SetUp() override { m_prima = Sportello::imposta(&ImpiegatoFinestre()); }
    void TearDown() override { Sportello::imposta(m_prima); }

private:
    Sportello::Impiegato *m_prima = nullptr;
};

[[maybe_unused]] ::testing::Environment *const ambiente = ::testing::AddGlobalTestEnvironment(new ConFinestre);

}  // namespace
