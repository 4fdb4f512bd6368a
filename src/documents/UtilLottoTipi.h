#pragma once
// The values the lot services and their shared helpers (UtilLotto.h, UtilLottoInterno.h) pass
// about: a lot's key, what a balance leaves out, and a lot's quantities in one warehouse.
#include <QString>
#include <cstdint>

namespace UtilLotto {

// The six values that name a lot of `Lotti`.
struct ChiaveLotto {
    QString articolo;
    QString gruppo, mastro, conto;  // the owner account (GruppoCliFor, MastroCliFor, ContoCliFor)
    QString lotto;
    int16_t nrProg = 0;  // NrProgLotto
};

// What a balance leaves out. `fonte` names the source holding the caller's own rows ("m", "ma",
// "d", "da", "f", "fa" or blank); with `anno` and `numReg` both above 0 that document's rows in
// that source are left out (only line `rigLiv` when it is above 0). `archivioProprio` ("m", "d",
// "f" or blank) names a kind whose archive rows of that document still count although the
// document is being edited (its working rows are then left out).
struct Esclusione {
    QString fonte;
    int16_t anno = 0;
    int32_t numReg = 0;
    int32_t rigLiv = 0;
    QString archivioProprio;
};

// A lot's quantities in one warehouse.
struct SaldoLotto {
    double scaricoMov = 0, caricoMov = 0;  // stock movements
    double scaricoDdt = 0, caricoDdt = 0;  // delivery notes
    double scaricoFatt = 0;                // invoices (their unload rows only)
    double totScarico() const { return scaricoMov + scaricoFatt + scaricoDdt; }
    double totCarico() const { return caricoMov + caricoDdt; }
    double saldo() const { return totCarico() - totScarico(); }
};

}  // namespace UtilLotto
