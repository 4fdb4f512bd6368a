#pragma once
// What the lot services share among their files.
#include "common/Ambiente.h"
#include "documents/UtilLottoTipi.h"

#include <QString>
#include <map>

namespace UtilLotto::interno {

// Codes compare trimmed and without regard to case.
bool uguale(const QString &a, const QString &b);
// A quantity against zero at eight decimals (-1, 0, 1).
int confrontaZero(double valore);
// The table's name as the schema spells it; an unknown lot-row table is an error (the name
// goes into SQL text).
const QString &tabellaLotti(const QString &tabella);
// A lot's key as codes compare: trimmed, without regard to case.
QString chiaveConfronto(const ChiaveLotto &l);
// The balances in `magazzino` of every lot of the article that has rows, by chiaveConfronto,
// read at once (a lot with no rows has none).
std::map<QString, SaldoLotto> SaldiArticolo(const Comune::DbDitta &ditta, const QString &magazzino,
                                            const QString &articolo, const Esclusione &escl);

}  // namespace UtilLotto::interno
