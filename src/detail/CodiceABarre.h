#pragma once
// A scanned code that carries an article and its size and colour levels: an article part of
// fixed length, followed by the codes of the article's level values in the scanner's form
// (Livelli.LivBarCode, LivGruppi.LunCodBarre characters per group).
#include "suite/core/GestDb.h"

#include <QString>
#include <optional>

namespace Dettaglio {

// "~ç~": the level code of an article without a second level group.
inline const QString LivelloAssente = QStringLiteral("~ç~");

struct ArticoloDaCodice {
    QString articolo, descrizione;
    QString livello1, descLivello1;
    QString livello2 = LivelloAssente, descLivello2;
};

// The article and levels of a scanned code whose first `lunArticolo` characters are the article
// part. The article part is completed into the barcode stored for the article, symbology by
// symbology ("13" EAN-13, "E8" EAN-8, their check digit from the barcode dispatcher; "12", "39"
// as they stand), with the prefix of the program parameter
// "CodIniLiv" + symbology of section "BarCode"; only articles with a first level group are found.
// Nothing for a code no longer than the article part or a code no article and level match.
// Database failures reach the caller.
std::optional<ArticoloDaCodice> DecodCodBarre(GestDb &db, const QString &chiaveDb, int lunArticolo, const QString &codice);

}  // namespace Dettaglio
