#pragma once
// The list written to a file, as the print job asks when the output is a file or fixed length:
//  - "Testo": one line per row, the fields separated and texts qualified as the options say;
//  - "Compatibile Excel": the same with ";" and double quotes, numbers unformatted, so a
//    spreadsheet on an Italian system reads them as numbers;
//  - "Formato Excel": a spreadsheet (xlsx) with a bold heading row, numbers and dates as such;
// What a value is comes from its column's declared kind, never from the type the engine's driver
// gives it (PostgreSQL hands NUMERIC over as text, SQLite dates as text): the same rows make the
// same file on either engine, amounts with the decimals the screen shows, dates as dates.
//  - fixed length: columns padded to their width, pages of the options' rows with their blank
//    rows at top and bottom, the compressed-print sequences around it, to a file or, for a
//    printer destination, to that printer's queue as raw text.
// Texts are UTF-8 with a byte-order mark (the spreadsheet then reads accents right); fixed-length
// output is Windows-1252, as the printers take it. Lines end in CR LF.
#include "suite/core/GestDb.h"
#include "suite/ui/InvioEmail.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

struct ListaDaStampare;
class OpzStampa;

namespace Stampa {

// A column as written: heading, width in pixels as the grid shows it, number mask ("" none), and
// the declared kind of the column its values come from (an amount of money when `denaro`).
struct ColonnaFile {
    QString titolo;
    int larghezza = 0;
    QString formato;
    GenereColonna genere = GenereColonna::Altro;
    bool denaro = false;
};

// Rows primo … primo + quanti - 1 of the list (fewer at the end), values in column order.
using LettoreRighe = std::function<std::vector<QVariantList>(qint64 primo, int quanti)>;

// Writes the rows to the destination the options name (oiStaVid 2: osFileName in oiFileForm;
// 3: the fixed-length destination). A failure comes back with its reason; nothing half-written is
// reported as done.
InvioEmail::Esito ScriviFile(const QList<ColonnaFile> &colonne, const LettoreRighe &righe, const OpzStampa &opzioni);

// The print job's writer: the visible columns of the list, its rows read a page at a time.
InvioEmail::Esito ScriviListaSuFile(const ListaDaStampare &lista, const OpzStampa &opzioni);

}  // namespace Stampa
