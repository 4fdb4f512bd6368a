#pragma once
// What the calculation routines take from the rest of the program.
//
// * Impostazioni: the company's currency and rounding settings, read once at start and held for
//   the whole run (the values the shell keeps as gsMoneta, gsCodLira, giNumDecEuro …). Every
//   routine reads the one instance `impostazioni()`; start-up fills it with LeggiImpostazioni.
// * The routines that read the company database or a setting that may change during the run take
//   the company connection and the menu as a Comune::DbDitta.
#include "common/Ambiente.h"

#include <QString>

namespace Calcoli {

// The empty-level marker: rows that do not depend on a level hold it in Livello1 and Livello2,
// discount rows in every key column they do not use.
inline const QString MarcatoreVuoto = QStringLiteral("~ç~");

struct Impostazioni {
    QString moneta = QStringLiteral("Euro");            // "Ditta.Moneta": the company currency
    QString codLira = QStringLiteral("L.");             // "Ditta.CodLira": the code meaning lire
    QString codEuro = QStringLiteral("Euro");           // "Ditta.CodEuro": the code meaning euro
    QString operCambio = QStringLiteral("/");           // "Ditta.OperCambio": operator of the lira rate
    QString cambioLiraEuro = QStringLiteral("1936,27");  // "Ditta.CambioLiraEuro": the lira rate
    int numDecLire = 0;                                  // NumDec of the lira row of Monete
    int numDecEuro = 2;                                  // NumDec of the euro row of Monete
    int numDecQtaAz = 0;                                 // "Mag.NumDecQta": decimals of quantities
    int numDecGestMon = 2;                               // unit-value decimals of the company currency
    QString descAzie;                                    // "DescAzie": the company description
    QString arrotIvaEuro = QStringLiteral("A");          // parameter "ArrotIvaEuro" of "Tutti"
    bool arrUnitIntermedio = false;                      // parameter "ArrUnitIntermedio" of "Tutti" is "S"
    bool gesArtFor = false;                              // "Mag.GesArtFor" is "S": supplier articles managed
};

// The one instance of the run.
Impostazioni &impostazioni();

// Fills impostazioni() at start: the company variables and program parameters from the menu,
// the decimals of lire, euro and the company currency from Monete (LeggiMoneta: a currency
// missing from the table counts as 2 decimals).
void LeggiImpostazioni(const Comune::DbDitta &ditta);

// Texts of codes, flags and modes compare without regard to case ("s" counts as "S").
inline bool Uguale(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace Calcoli
