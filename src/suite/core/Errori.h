#pragma once
// Errors of the database and file layers, carried as exceptions with the number the program
// tests. Engine errors are mapped onto the numbers the program has always tested.
#include <QString>
#include <stdexcept>

namespace NumErr {
constexpr int NessunRecordCorrente = 3021;  // no current row (walking an empty set)
constexpr int ChiaveDuplicata = 3022;       // duplicate key
constexpr int ErroreMotore = 3146;          // any other engine failure
constexpr int ModificatoDaAltri = 3197;     // the row changed since it was read
constexpr int RecordBloccato = 3260;        // row locked or database busy
}  // namespace NumErr

class ErroreDb : public std::runtime_error {
public:
    ErroreDb(int numero, const QString &testo)
        : std::runtime_error(testo.toStdString()), m_numero(numero), m_testo(testo) {}
    int numero() const { return m_numero; }
    const QString &testo() const { return m_testo; }

private:
    int m_numero;
    QString m_testo;
};
