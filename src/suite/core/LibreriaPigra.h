#pragma once
// Shared libraries that only a few commands use (sending e-mail, writing spreadsheets, the direct
// PostgreSQL reader) are opened the first time one of those commands needs them instead of being
// linked: linked, each pulls its own dependencies (TLS, Kerberos, LDAP...) into every start-up of
// the program, also the many that never send an e-mail.
//
// A module declares a table of typed function pointers, compiled against the library's own
// header, with the library's name and version and a member that names the symbol of each entry:
//
//   struct FunzioniPq {
//       static constexpr const char *Nome = "pq";          // libpq.so.<Versione>
//       static constexpr const char *Versione = "5";
//       decltype(&PQclear) clear;
//       void risolvi(Risolutore &r) { r(clear, "PQclear"); }
//   };
//   const Esito<const FunzioniPq *> &pq = libreria<FunzioniPq>();
//
// The library is opened and its functions resolved once for the whole program (whichever thread
// asks first; the others wait); a failure is remembered and given again to every later caller,
// as a numbered failure (NumErr::LibreriaNonCaricata) whose text tells the user what is missing.
// The library stays loaded until the program ends.
#include "suite/core/Errori.h"
#include "suite/core/Esito.h"

#include <QLibrary>
#include <QString>
#include <functional>

namespace NumErr {
constexpr int LibreriaNonCaricata = 48;  // a shared library could not be opened or lacks a function
}  // namespace NumErr

// Looks up the symbols of one open library; the first one missing is remembered.
class Risolutore {
public:
    explicit Risolutore(QLibrary &libreria) : m_libreria(libreria) {}

    template <class F>
    void operator()(F &funzione, const char *simbolo)
    {
        funzione = reinterpret_cast<F>(indirizzo(simbolo));
    }

    // The first symbol not found, empty when all were.
    const QString &mancante() const { return m_mancante; }

private:
    QFunctionPointer indirizzo(const char *simbolo);

    QLibrary &m_libreria;
    QString m_mancante;
};

// Opens lib<nome>.so.<versione> and has `risolvi` look up its symbols; the text of the failure,
// empty when the library opened and every symbol was found. Each call opens anew: libreria<T>()
// is the way modules take a library once.
QString apriLibreria(const char *nome, const char *versione, const std::function<void(Risolutore &)> &risolvi);

template <class Tabella>
const Esito<const Tabella *> &libreria()
{
    static Tabella tabella{};
    static const Esito<const Tabella *> esito = []() -> Esito<const Tabella *> {
        const QString errore =
            apriLibreria(Tabella::Nome, Tabella::Versione, [](Risolutore &r) { tabella.risolvi(r); });
        if (!errore.isEmpty())
            return Fallimento{NumErr::LibreriaNonCaricata, errore};
        return static_cast<const Tabella *>(&tabella);
    }();
    return esito;
}
