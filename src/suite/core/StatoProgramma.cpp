/*
 * Holds the one pointer through which stato() reaches the current state; Installa swaps it and
 * puts it back.
 */
#include "suite/core/StatoProgramma.h"

namespace {
StatoProgramma *g_installato = nullptr;
}

StatoProgramma::StatoProgramma() = default;

StatoProgramma::~StatoProgramma() = default;

StatoProgramma::Installa::Installa(StatoProgramma &stato) : m_precedente(g_installato) { g_installato = &stato; }

// Nested installers must go in reverse order, or an outdated pointer returns.
StatoProgramma::Installa::~Installa() { g_installato = m_precedente; }

StatoProgramma &stato()
{
    if (!g_installato)
        throw std::logic_error("Nessuno stato del programma installato");
    return *g_installato;
}

bool statoInstallato() { return g_installato != nullptr; }
