#pragma once
// Small services shared by the footer calculator, its VAT tree and the due-date module: the
// numbered error they raise, the number and text under which a caught error is recorded, and
// the comparison of amounts at eight decimals.
#include "suite/core/Valuta.h"

#include <QString>
#include <exception>
#include <stdexcept>

// A failure of the calculation objects with the number the program shows for it:
// 5 invalid argument (a key that is not there), 9 index out of range, 457 key already present.
class ErroreCalcolo : public std::runtime_error {
public:
    static constexpr int ArgomentoNonValido = 5;
    static constexpr int IndiceFuoriIntervallo = 9;
    static constexpr int ChiaveGiaPresente = 457;

    ErroreCalcolo(int numero, const QString &testo)
        : std::runtime_error(testo.toStdString()), m_numero(numero), m_testo(testo) {}
    int numero() const { return m_numero; }
    const QString &testo() const { return m_testo; }

private:
    int m_numero;
    QString m_testo;
};

namespace ServiziPiede {

// The number of a caught error as the error lists show it: the number of a numbered error of the
// program (calculation, database, menu), otherwise Funzioni::NumErrore's classification.
int numeroErrore(const std::exception &errore);
// Its message text.
QString testoErrore(const std::exception &errore);

}  // namespace ServiziPiede

// Both values rounded to the nearest at 10^posizione (callers pass -8: eight decimals), then
// compared: -1 when the first is below the second, 0 when equal, 1 when above.
int ConfrValArrot(double primo, double secondo, int posizione = -8);
int ConfrValArrot(Valuta primo, Valuta secondo, int posizione = -8);
