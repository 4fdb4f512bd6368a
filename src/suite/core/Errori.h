#pragma once
// Errors of the program carried as exceptions with a number and a text: the database and file
// layers (ErroreDb), the link to the menu (ErroreMenu), the calculations (ErroreCalcolo). They
// share one base, so a place that only shows or records a failure catches ErroreNumerato and
// reads its number and text whatever layer raised it. Engine errors are mapped onto the
// numbers the program has always tested.
#include <QString>
#include <stdexcept>

namespace NumErr {
constexpr int NessunRecordCorrente = 3021;  // no current row (walking an empty set)
constexpr int ChiaveDuplicata = 3022;       // duplicate key
constexpr int ErroreMotore = 3146;          // any other engine failure
constexpr int ModificatoDaAltri = 3197;     // the row changed since it was read
constexpr int RecordBloccato = 3260;        // row locked or database busy
}  // namespace NumErr

class ErroreNumerato : public std::runtime_error {
public:
    ErroreNumerato(int numero, const QString &testo)
        : std::runtime_error(testo.toStdString()), m_numero(numero), m_testo(testo) {}
    int numero() const { return m_numero; }
    const QString &testo() const { return m_testo; }

private:
    int m_numero;
    QString m_testo;
};

class ErroreDb : public ErroreNumerato {
public:
    using ErroreNumerato::ErroreNumerato;
};

// An expected refusal already worded for the clerk: shown as it stands, never as an error with
// a number; the write that met it is rolled back.
class Rifiuto : public std::runtime_error {
public:
    explicit Rifiuto(const QString &testo) : std::runtime_error(testo.toStdString()), m_testo(testo) {}
    const QString &testo() const { return m_testo; }

private:
    QString m_testo;
};
