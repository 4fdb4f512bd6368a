#pragma once
// A program state of the test's own: installed while the object lives, the previous one back
// when it goes.
//
//   prova::StatoProprio statoProprio;   // a fixture member, or at the top of a test
//   stato().gsKeyDb = ...;                // reaches this test's state
#include "suite/core/StatoProgramma.h"

namespace prova {

class StatoProprio {
public:
    StatoProprio() : m_installa(m_stato) {}
    StatoProprio(const StatoProprio &) = delete;
    StatoProprio &operator=(const StatoProprio &) = delete;

    StatoProgramma &operator*() { return m_stato; }
    StatoProgramma *operator->() { return &m_stato; }

private:
    StatoProgramma m_stato;
    StatoProgramma::Installa m_installa;
};

}  // namespace prova
