#pragma once
// ScadUtil: the due dates of a document from its payment terms.
//
// CalcScadenze reads the payment terms (`Pagamenti`) and the customer's excluded months
// (`PianoConti`) and gives back the due dates and their amounts, numbered from 1 (index 0 of
// every array is unused and stays zero). It writes nothing and shows nothing: failures are
// counted in the out error count and described in the out error text, never thrown. A result is
// usable only when the error count is 0 and the count of due dates is above 0.
//
// Modes: 0 plain; 1 a charge per due date (a percentage of the instalment, rounded with the given
// mode and unit, then held between the minimum and the maximum) is computed into the expense
// array and added to its instalment; 2 the expenses of the array are taken out of the amount
// before it is split and added back to their instalments.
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

void CalcScadenze(const Comune::DbDitta &ditta, const QDate &ptDataDoc, double pdImporto, double pdIva,
                  const QString &psPagamento, const QString &psGruppo, const QString &psMastro,
                  const QString &psConto, int16_t piNumDec, std::vector<QDate> &ptDataScad,
                  std::vector<double> &pdImpScad, int16_t &piTotScad, int16_t &piNumErrori, QString &psErrori,
                  int16_t piTipoCalc, Valuta puPercSpesa, std::vector<double> &pvSpeseScad, Valuta puArrotSpesa,
                  const QString &psTipoArrot, double pdSpesaMin, double pdSpesaMax, QDate &ptDataDecorr);

// Appends one entry to the module's error text: "Errore n°" + number + " : " + message + " in " +
// the step + CRLF while fewer than 30 are recorded, ".............." at the 30th, nothing after;
// the count goes up every time.
void AddErrScad(int32_t numero, const QString &messaggio);

// The value held between the bounds: below a minimum above 0 gives the minimum (tested first),
// above a maximum above 0 the maximum; both compared at eight decimals.
double LimitaMinMax(double minimo, double massimo, double valore);

// The module's error state (count, text), kept between calls; CalcScadenze starts it afresh.
struct StatoErrori {
    int16_t numero = 0;
    QString testo;
    QString passo;
};
const StatoErrori &ErroriScad();
void AzzeraErrScad();

}  // namespace ScadUtil
