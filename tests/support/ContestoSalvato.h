#pragma once
// The whole calculation context (engine, working date, formats, colours) put back when the object
// goes, after a test that changes it.
#include "suite/core/FunzioniContesto.h"

namespace prova {

class ContestoSalvato {
public:
    ContestoSalvato() : m_prima(Funzioni::contesto()) {}
    ~ContestoSalvato() { Funzioni::contesto() = m_prima; }
    ContestoSalvato(const ContestoSalvato &) = delete;
    ContestoSalvato &operator=(const ContestoSalvato &) = delete;

private:
    Funzioni::Contesto m_prima;
};

}  // namespace prova
