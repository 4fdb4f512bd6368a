#pragma once
// Helpers shared by the calculation routines; not part of the module's interface.
#include "calc/CalcoliImpostazioni.h"
#include "common/Messaggi.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClient.h"

#include <QString>
#include <stdexcept>

namespace Calcoli::interno {

// A value as an SQL literal of the engine of the company connection (Funzioni::ValSql codes).
inline QString sql(const Comune::DbDitta &ditta, const QVariant &valore, Funzioni::TipoDato tipo)
{
    return Funzioni::ValSql(valore, tipo, ditta.db.Motore(ditta.chiave));
}

// The menu of the company connection; a routine that reads a setting cannot run without it.
inline MenuClient &menu(const Comune::DbDitta &ditta)
{
    if (!ditta.menu)
        throw std::logic_error("Impostazioni della ditta lette senza il menu");
    return *ditta.menu;
}

// A party account in three parts: group (2 characters), ledger (2) and account (the rest),
// written "GG-MM-CCCC" or "GGMMCCCC".
struct Conto {
    QString gruppo, mastro, conto;
};
inline Conto dividiConto(const QString &codice)
{
    Conto c;
    Funzioni::DividiConto(codice, c.gruppo, c.mastro, c.conto);
    return c;
}

// A text value blank as the routines test it (Funzioni::Vuoto with type 8, zero not blank).
inline bool vuoto(const QVariant &v)
{
    return Funzioni::Vuoto(v, Funzioni::TipoDato::Testo, false);
}

// The price written as the program shows it in a box: a number text with the decimals.
inline QString testoPrezzo(double prezzo, int decimali)
{
    return Funzioni::CreaMaschera(prezzo, decimali, QString(), false, QStringLiteral("#,##0"), QStringLiteral("0"));
}

}  // namespace Calcoli::interno
