#pragma once
// ScadUtil: the due dates of a document from its payment terms.
//
// CalcScadenze reads the payment terms (`Pagamenti`) and the customer's excluded months
// (`PianoConti`) and gives back the due dates and their amounts, one entry per due date. It
// writes nothing and shows nothing: failures are counted and described in the result's errors,
// never thrown, and a result with errors carries no due dates. A result is usable (valido) only
// when it has no errors and at least one due date.
//
// Expenses: Nessuna plain; Addebito a charge per due date (a percentage of the instalment,
// rounded with the given mode and unit, then held between the minimum and the maximum) is
// computed into the result's expenses and added to its instalment; Date the request's expenses
// (one per due date) are taken out of the amount before it is split and added back to their
// instalments.
//
// The steps between two due dates, by `Periodicita`: "M" NumGGMM months, "T" the instalment's own
// Periodo months, "G" NumGGMM days, "A" the instalment's own Periodo days. The start date, by
// `Decorrenza`: "F" end of the document's month, "S" end of the next month (both plus GiornoFisso
// days when that is above 0, and then month steps land on month ends when GiornoFisso is 0), "D"
// with a fixed day the next such day, anything else the document date. A due date falling in one
// of the customer's excluded months moves to the next month (to day GioMesSucc when set, else the
// fixed day, else the same day); with GioMesSucc set the following dates keep their schedule,
// otherwise the whole schedule moves with it. Two instalments may then share a date, and dates
// keep the order in which they were generated.
//
// Conditions the regeneration must not store silently are errors here: a payment code that
// `Pagamenti` does not hold, a negative number of due dates and a `Periodicita` outside
// "M", "T", "G", "A" ("Periodicità non gestita"). An empty payment code is no error: it has no
// due dates (count 0).
#include "calc/ServiziPiede.h"
#include "common/Ambiente.h"
#include "suite/core/Valuta.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

namespace ScadUtil {

enum class SpeseScadenze { Nessuna, Addebito, Date };

struct RichiestaScadenze {
    QDate dataDoc;
    double importo = 0;  // net of VAT
    double iva = 0;
    QString pagamento;
    QString gruppo, mastro, conto;  // the customer
    int16_t numDec = 2;             // decimals of the currency
    SpeseScadenze spese = SpeseScadenze::Nessuna;
    // Addebito: percentage, rounding unit (0: the currency) and mode, minimum, maximum.
    Valuta percSpesa;
    Valuta arrotSpesa;
    QString tipoArrot;
    double spesaMin = 0, spesaMax = 0;
    // Date: the expense of each due date.
    std::vector<double> speseDate;
};

// The error text of one calculation: "Errore n°" + number + " : " + message +
// " in Calcolo scadenze" + CRLF while fewer than 30 are recorded, ".............." at the 30th,
// nothing after; the count goes up every time.
class ErroriScadenze {
public:
    void aggiungi(int32_t numero, const QString &messaggio);
    int16_t numero() const { return m_numero; }
    const QString &testo() const { return m_testo; }

private:
    int16_t m_numero = 0;
    QString m_testo;
};

struct RisultatoScadenze {
    std::vector<QDate> date;      // one per due date, in the order generated
    std::vector<double> importi;  // the amount of each due date, its expense included
    std::vector<double> spese;    // the expense of each due date (Addebito and Date; else empty)
    QDate decorrenza;             // the start date the steps ran from
    ErroriScadenze errori;

    bool valido() const { return errori.numero() == 0 && !date.empty(); }
};

RisultatoScadenze CalcScadenze(const Comune::DbDitta &ditta, const RichiestaScadenze &richiesta);

// The value held between the bounds: below a minimum above 0 gives the minimum (tested first),
// above a maximum above 0 the maximum; both compared at eight decimals.
double LimitaMinMax(double minimo, double massimo, double valore);

}  // namespace ScadUtil
