#pragma once
// The unit price of an article for one document line, with the discount and the discount mode
// that come with it.
#include "calc/CalcoliImpostazioni.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace Calcoli {

// What the line asks the price search for.
struct RichiestaPrezzo {
    QString qualeImporto;        // "M" weighted average cost, "U" last cost, anything else the price list
    QString tipoParte;           // "2": the document's party is a supplier
    QString conto;               // the party's account, "GG-MM-CCCC" or "GGMMCCCC"
    int annoCosti = 0;           // year of the costs (the document's warehouse year)
    QString articolo;
    QString listino;
    QString listinoIvato;        // "S": the price list holds VAT-inclusive prices
    QString rigaIvata;           // "S": the line's unit prices are VAT-inclusive
    QVariant dataRif;            // the document date (a date or a "dd/mm/yyyy" text)
    QString moneta;              // the document currency
    int decimali = 2;            // decimals of unit values in that currency
    double fattoreConv = 1;      // the line's unit in the article's cost unit; multiplies the costs
    QString um;                  // the line's unit of measure
    double aliquotaIva = 0;      // the line's VAT rate
    std::optional<int> flagLivelli;  // the article's FlagLivLis (0, 1, 2); nullopt or -1: no levels
    QString livello1, livello2;
};

// The price the line gets, in the document currency, with its unit-value decimals, including or
// excluding VAT as the line's prices do:
//  - a supplier article's last cost (kind "U", a supplier party, supplier articles managed, the
//    supplier's last purchase in the line's unit of measure), converted between lire and euro;
//  - the year's last or weighted average cost times the conversion factor (kinds "U", "M"; lire
//    or euro documents only);
//  - the price of the promotion running on the date that started last (mode "Q" when the
//    customer's discount still applies, else "P"), or else the price-list row with the latest
//    start not after the date (mode and discount of the row, or of the list when the row says
//    "L" or has none).
// 0 when nothing is found; `sconto` and `modoSconto` then keep "" and "M" (or what a promotion
// set). A failure is shown in the message box and gives nothing, leaving `sconto` and
// `modoSconto` as they were.
std::optional<double> CercaPrezzoArt(const Comune::DbDitta &ditta, const RichiestaPrezzo &richiesta, QString &sconto,
                                     QString &modoSconto);

}  // namespace Calcoli
