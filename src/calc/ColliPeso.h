#pragma once
// The transport figures of an invoice that follow from its stored lines: the package count, the
// weight and, with the package discount, the discount of as many packages and the payment
// discount that joins it. One set of rules for the header's own commands, which show them in its
// boxes, and for the detail window's close, which stores them with the lines and before the
// totals (the footer reads the stored payment discount), in the one transaction of the lines.
// A database failure throws ErroreDb.
#include "calc/TotaliFattura.h"
#include "common/Ambiente.h"

#include <QString>
#include <QStringList>

namespace ColliPeso {

// The header's settings these figures follow, and the form of its boxes.
struct Regole {
    QString msCalcolaPeso, msCalcolaPesoLordo = QStringLiteral("S"), msCalcolaPesoFatt, msCalcolaPesoUm;
    QString msRicalcColli, msGruppoScontoColli;
    bool mbScontoColli = false;
    // An accompanying invoice: its weight always follows the lines when weights are computed.
    bool obFattAcc = false;
    // The payment discount goes on the lines (ScoPagSuDett): changing it is the clerk's choice
    // of whether the lines follow, asked by the header's save, so it is never stored unasked.
    bool obScontoPagSuDett = false;
    // The mask of the package box (none: the count as the sum gives it) and the quantity
    // decimals the weight is shown with.
    QString osMascheraColli;
    int oiDecimaliPeso = 0;
};

// Whether the weight follows the lines.
bool PesoDaiDettagli(const Regole &r);
// Whether the package count follows the lines (recounted, or for its discount).
bool ColliDaiDettagli(const Regole &r);

// The package count of the stored lines as the header's box shows it.
QString TotColli(const Comune::DbDitta &ditta, const QString &tabDett, int anno, qint32 numRif, const Regole &r);
// The weight of the stored lines as the header's box shows it (blank: no line weighs).
QString Peso(const Comune::DbDitta &ditta, const QString &tabDett, int anno, qint32 numRif, const Regole &r);
// The discount of the tier of `colli` packages (a credit note's negative count is its size).
QString ScontoColli(const Comune::DbDitta &ditta, const QString &colli, const Regole &r);

// The header columns Registra writes under these rules.
QStringList colonne(const Regole &r);

// Computes from the stored lines and writes into the header row what follows from them under
// these rules (colonne(r)). Run it before TotaliFattura::Registra, in the same transaction.
void Registra(const Comune::DbDitta &ditta, int anno, qint32 numRif, const TotaliFattura::Tabelle &tabelle, const Regole &r);

}  // namespace ColliPeso
