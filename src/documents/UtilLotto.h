#pragma once
// The lots a document line moves: where a line's lots leave from and go to, how much of a lot a
// warehouse still holds, whether taking a document's lot rows away leaves later unloads
// uncovered, and the open/used-up state of a lot kept in step with its stock.
//
// A lot is counted over the lot rows of stock movements ("m", working copy "ma"), delivery notes
// ("d", "da") and invoices ("f", "fa"). A document whose lines are being edited counts through
// its working copy only. Quantities compare after rounding to eight decimals. Codes and texts
// compare without regard to case. Every failure of the database is thrown (ErroreDb) to the
// caller, who reports it; nothing here shows a message.
#include "common/Ambiente.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace UtilLotto {

// The six values that name a lot of `Lotti`.
struct ChiaveLotto {
    QString articolo;
    QString gruppo, mastro, conto;  // the owner account (GruppoCliFor, MastroCliFor, ContoCliFor)
    QString lotto;
    int16_t nrProg = 0;  // NrProgLotto
};

// Where a line's lots are unloaded from and loaded into (a warehouse or an account code, blank
// when the operation has no such side), and the owner account of lots it creates.
struct LuoghiLotto {
    QString magaScar;  // osMagaScar
    QString magaCar;   // osMagaCar
    QString gruppo, mastro, conto;
};

// The places for lot operation `tipOpe` ("S", "C", "I" or blank) between side A and side B, each
// of kind "M" warehouse, "C" customer, "F" supplier or "N" (own production: the account of the
// company variables "Mag.GruppoProd", "Mag.MastroProd", "Mag.ContoProd" read through `menu`).
LuoghiLotto CalcMagLotto(const QString &tipOpe, const QString &tipoA, const QString &tipoB, const QString &codiceA,
                         const QString &codiceB, MenuClient *menu = nullptr);

// What a balance leaves out. `fonte` names the source holding the caller's own rows ("m", "ma",
// "d", "da", "f", "fa" or blank); with `anno` and `numReg` both above 0 that document's rows in
// that source are left out (only line `rigLiv` when it is above 0). `archivioProprio` ("m", "d",
// "f" or blank) names a kind whose archive rows of that document still count although the
// document is being edited (its working rows are then left out).
struct Esclusione {
    QString fonte;
    int16_t anno = 0;
    int32_t numReg = 0;
    int32_t rigLiv = 0;
    QString archivioProprio;
};

// A lot's quantities in one warehouse.
struct SaldoLotto {
    double scaricoMov = 0, caricoMov = 0;  // stock movements
    double scaricoDdt = 0, caricoDdt = 0;  // delivery notes
    double scaricoFatt = 0;                // invoices (their unload rows only)
    double totScarico() const { return scaricoMov + scaricoFatt + scaricoDdt; }
    double totCarico() const { return caricoMov + caricoDdt; }
    double saldo() const { return totCarico() - totScarico(); }
};

// Loads minus unloads of the lot in `magazzino`, in one query over the six sources. Delivery
// notes count while their state is blank; invoices count with their unload rows from their
// warehouse, while not printed and not summary invoices.
SaldoLotto CalcSaldoLotto(const Comune::DbDitta &ditta, const QString &magazzino, const ChiaveLotto &lotto,
                          const Esclusione &escl);

// The outcome of a delete check: `esito` 0 passes, 1 the lot falls short (`lotto` and
// `messaggio` say which and by how much).
struct VerificaCanc {
    int esito = 0;
    QString messaggio;
    ChiaveLotto lotto;
};

// Whether the lot's balance, without the rows being deleted (`escl`), stays at or above zero: in
// the load place for a load ("C"), the unload place otherwise, and for an internal move or a
// blank operation the load place too once the unload place passes.
VerificaCanc VerCancLotto(const Comune::DbDitta &ditta, const QString &tipOpe, const LuoghiLotto &luoghi,
                          const ChiaveLotto &lotto, const Esclusione &escl);

// The lot keys of the rows of a document (`rigLiv` above 0: of that line) in a lot-row table
// ("FattRintraccia", "FattRintracciaApp"), each once.
std::vector<ChiaveLotto> LottiRiga(const Comune::DbDitta &ditta, const QString &tabella, int16_t anno, int32_t numReg,
                                   int32_t rigLiv);

// VerCancLotto over every lot of the document's rows in `tabella` (or of line `rigLiv`), the
// balances leaving out source `fonte`'s rows of the document (or line); the first lot that falls
// short is the answer.
VerificaCanc VerCancLottiRiga(const Comune::DbDitta &ditta, const QString &tipOpe, const QString &tabella,
                              int16_t anno, int32_t numReg, const LuoghiLotto &luoghi, const QString &fonte,
                              int32_t rigLiv);

// Writes the state ("A" open, "C" used up) of the lot, unless it was closed by hand ("F").
void AggChiusoLotto(const Comune::DbDitta &ditta, const ChiaveLotto &lotto, const QString &chiuso);

// Re-evaluates the lot's state: used up when at least one warehouse it moved through is known and
// none of them, nor the current row's own places, holds a positive balance; open otherwise. The
// current row (`qta`, the quantity it will have; 0 when it goes away) enters through its places;
// its stored version is left out by `escl`. Returns the state written.
QString VerChiusuraLotto(const Comune::DbDitta &ditta, const QString &tipOpe, const LuoghiLotto &luoghi,
                         const ChiaveLotto &lotto, const Esclusione &escl, double qta);

// VerChiusuraLotto, with quantity 0 and source `fonte`'s rows of the document (or line) left out,
// for every lot of the given lots.
void VerChiusuraLotti(const Comune::DbDitta &ditta, const QString &tipOpe, const LuoghiLotto &luoghi,
                      const std::vector<ChiaveLotto> &lotti, const Esclusione &escl);

// The same for every lot of the document's rows in `tabella` (or of line `rigLiv`).
void VerChiusuraLottiRiga(const Comune::DbDitta &ditta, const QString &tipOpe, const QString &tabella, int16_t anno,
                          int32_t numReg, const LuoghiLotto &luoghi, const QString &fonte, int32_t rigLiv);

}  // namespace UtilLotto
