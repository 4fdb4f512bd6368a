#pragma once
// What the lot services share among their files.
#include <QString>

namespace UtilLotto::interno {

// Codes compare trimmed and without regard to case.
bool uguale(const QString &a, const QString &b);
// A quantity against zero at eight decimals (-1, 0, 1).
int confrontaZero(double valore);
// The table's name as the schema spells it; an unknown lot-row table is an error (the name
// goes into SQL text).
const QString &tabellaLotti(const QString &tabella);

}  // namespace UtilLotto::interno
