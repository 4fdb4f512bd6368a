#pragma once
// Small services shared by the footer calculator, its VAT tree and the due-date module: the
// numbered error they raise and the comparison of amounts at eight decimals. A caught error is
// recorded under Funzioni::NumErrore and Funzioni::DescrizioneErrore.
#include "suite/core/Errori.h"
#include "suite/core/Valuta.h"

#include <QString>

// A failure of the calculation objects with the number the program shows for it:
// 5 invalid argument (a key that is not there), 9 index out of range, 457 key already present.
class ErroreCalcolo : public ErroreNumerato {
public:
    static constexpr int ArgomentoNonValido = 5;
    static constexpr int IndiceFuoriIntervallo = 9;
    static constexpr int ChiaveGiaPresente = 457;

    using ErroreNumerato::ErroreNumerato;
};

// Both values rounded to the nearest at 10^posizione (callers pass -8: eight decimals), then
// compared: -1 when the first is below the second, 0 when equal, 1 when above.
int ConfrValArrot(double primo, double secondo, int posizione = -8);
int ConfrValArrot(Valuta primo, Valuta secondo, int posizione = -8);
