#pragma once
// The header changes of a saved invoice carried into its stored lines (FatDett, FatLiv), expense
// rows (FatSpese) and due dates (FatScadenze). Each routine touches the rows of that one invoice
// only, with one statement where one statement serves; it runs inside the caller's transaction
// and leaves to the caller's rollback whatever it wrote before a failure, which reaches the caller
// as an exception (ErroreDb from the database, std::exception from a conversion).
//
// A blank reference value (old contract, old reference invoice, old commission) matches the rows
// that hold nothing in that column, NULL or an empty text alike; a blank new value is written as
// NULL.
#include "common/Ambiente.h"

#include <QString>
#include <functional>
#include <cstdint>

namespace Testata {

// The saved invoice: the company connection and its key.
struct FatturaSalvata {
    Comune::DbDitta ditta;
    int anno = 0;
    int32_t numRif = 0;
};

// The document currency the line values are in.
struct ValutaDocumento {
    QString moneta;  // its code
    QString cambio;  // its rate as the header shows it
};

// The new VAT code into the lines other than descriptive ones and into the expense rows. With an
// old code only the lines and expense rows that carried it change; without one every such line
// and every expense row whose expense is not charged as stamp duty (TipoAddebito "T").
void AggIvaRighe(const FatturaSalvata &f, const QString &nuova, const QString &vecchia);

// What the header's discounts became.
struct CambioSconti {
    bool scontoCli = false;  // the customer discount changed (and the user wants the lines to follow)
    bool scontoPag = false;  // the payment discount, or its use on the lines, changed (likewise)
    QString vecchioCli;      // the customer discount before
    QString nuovoCli;        // the customer discount now
    bool pagSuDett = false;  // the payment discount applies to the lines that take it
    QString percPag;         // the header's payment discount
};
// The discounts into the lines that carried the old customer discount (a blank one: the lines
// without one) and, for a payment-discount change, the lines that take the payment discount
// (FlScontoPag "S"); their cascade discount, value and lire and euro values are computed again
// (a line whose quantities are in level rows, levels being managed, takes the sum of its level
// rows; a line with no quantity or unit value keeps its value). Answers whether
// any line was rewritten.
bool AggScontiRighe(const FatturaSalvata &f, const CambioSconti &c, const ValutaDocumento &v);

// The new contract into every line that carried the old one.
void AggContrattoRighe(const FatturaSalvata &f, const QString &nuovo, const QString &vecchio);

// A reference invoice of a credit note: prefix, number and date (dd/mm/yyyy) as typed.
struct RifDocumento {
    QString prefisso, numero, data;
};
// The new reference invoice into the lines that carried the old one; prefix, number and date are matched each on its own.
void AggDocOrigRighe(const FatturaSalvata &f, const RifDocumento &nuovo, const RifDocumento &vecchio);

// The new commission percentage of agent 1 or 2 into every line, or with `soloUguali` into the
// lines whose percentage was the old one.
void AggProvvRighe(const FatturaSalvata &f, int agente, const QString &vecchia, const QString &nuova, bool soloUguali);

// The progress of a step that rewrites rows, one phase after the other: `apri` with the rows of
// the phase and its message, `avanza` with the rows written so far, `chiudi` when the phase ends
// (also when it fails). Any of them may be empty.
struct ProgressoRighe {
    std::function<void(qint64 totale, const QString &messaggio)> apri;
    std::function<void(qint64 fatti)> avanza;
    std::function<void()> chiudi;
};

// The lire and euro values of the article and goods lines (TipoRiga "A", "M") and, when the
// company manages levels ("Mag.GesTaglie" "S"), of every level row of the invoice, computed
// again from their value at the document's rate. The lines are phase "Calcolo cambio dettagli",
// the level rows "Calcolo cambio dettagli-livelli".
void AggCambioRighe(const FatturaSalvata &f, const ValutaDocumento &v, const ProgressoRighe &progresso = {});

// Whether the invoice has due dates.
bool EsisteScad(const FatturaSalvata &f);
// Deletes the invoice's due dates.
void CancScadenze(const FatturaSalvata &f);

}  // namespace Testata
