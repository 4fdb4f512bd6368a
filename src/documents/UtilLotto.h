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
#include "documents/UtilLottoTipi.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace UtilLotto {

// A quantity as the lot messages and windows show it: grouped, with the quantity decimals.
QString TestoQta(double qta);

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

// ---- where a lot came from ----

// The stock movements that loaded the lot (its load rows, "C", of the movements' lot rows), the
// earliest first; `movimenti` counts them (a movement with several rows of the lot once).
struct OrigineLotto {
    int movimenti = 0;
    int32_t numReg = 0;
    QDate dataReg;
    QString preDoc, numDoc;
    QDate dataDoc;
};
OrigineLotto LeggiOrigineLotto(const Comune::DbDitta &ditta, const ChiaveLotto &lotto);

// ---- lots changed by an edit ----

// Whether the lot-row table holds no row of line `rigLiv` of the document.
bool RigaSenzaLotti(const Comune::DbDitta &ditta, const QString &tabella, int16_t anno, int32_t numReg, int32_t rigLiv);

// The lots whose use by the document differs between its archive rows (`tabArchivio`) and its
// working rows (`tabLavoro`): lots present in one table only, and lots whose total quantity
// differs at eight decimals. Each lot once, the archive's first, in the order the rows give.
std::vector<ChiaveLotto> LottiVariati(const Comune::DbDitta &ditta, int16_t anno, int32_t numReg,
                                      const QString &tabArchivio, const QString &tabLavoro);

// The edit of the document is thrown away: every lot the edit changed gets back the state the
// stored document implies (its archive rows count, its working rows do not). One transaction.
void VerChiusuraLottiVar(const Comune::DbDitta &ditta, int16_t anno, int32_t numReg, const QString &tabArchivio,
                         const QString &tabLavoro, const QString &tipOpe, const LuoghiLotto &luoghi,
                         const QString &archivioProprio);

// Locks the lots against other writers until the open transaction ends, in key order whatever
// the order given, so that two writers never wait on each other crosswise. The caller has a
// transaction open. On SQLite the write transaction already holds the whole database.
void BloccaLotti(const Comune::DbDitta &ditta, std::vector<ChiaveLotto> lotti);

// ---- the selection list of a line ----

// The scratch rows (`AppoggioTemp`) of one list: the user's, for the lot-row source `fonte`, of
// this copy of the program only (two copies run by one user never share a list).
struct ListaSel {
    QString utente;
    QString id;
};
ListaSel IdListaSel(const Comune::DbDitta &ditta, const QString &fonte);

// One row of the list.
struct RigaSel {
    QString idCampo;
    ChiaveLotto lotto;
    double scelta = 0;       // quantity chosen for the line
    double disponibile = 0;  // balance at the unload place without the line's own rows
    QDate scadenza;          // 31/12/9999 when the lot has none
    QDate produzione;
    QString ragForn;         // the owner account's name
    QString descrizione;
    bool chiusoAMano = false;  // "F": listed only because the line uses it
};

// Replaces the list with the open lots of `articolo` that hold a positive balance at `magaScar`
// (the line's own rows, `riga`, left out), expired lots only when `visScad`, else those expiring
// on or after `dataRif`. One transaction. Answers the number of lots listed.
int PrepListaSelLotti(const Comune::DbDitta &ditta, const ListaSel &lista, const QString &magaScar,
                      const QString &articolo, bool visScad, const QDate &dataRif, const Esclusione &riga);

// Spreads `qta` over the list, in order of expiry ("D", the default) or of available quantity
// ("Q"): each lot takes the smaller of its availability and what is still missing.
void RipartQtaLotti(const Comune::DbDitta &ditta, const ListaSel &lista, double qta, const QString &ordine);

// The list in the order of `ordine` (as RipartQtaLotti takes it).
std::vector<RigaSel> LeggiListaSel(const Comune::DbDitta &ditta, const ListaSel &lista, const QString &ordine);

// The chosen quantity of one row; every row's when `idCampo` is blank.
void ScriviSceltaSel(const Comune::DbDitta &ditta, const ListaSel &lista, const QString &idCampo, double qta);

// The line's lot rows back into the list as chosen quantities; lots the list lacks are added
// (numbered 9999 downwards) with the recorded quantity as their availability.
void RileggiSelLotti(const Comune::DbDitta &ditta, const ListaSel &lista, const QString &tabella, int16_t anno,
                     int32_t numReg, int32_t rigLiv);

// What SalvaSelLotti did.
struct EsitoSalvaSel {
    enum Esito { Scritto, NienteScelto, Scoperto };
    Esito esito = Scritto;
    // Scoperto: one line per lot whose balance does not cover the quantity chosen, nothing written.
    QString messaggio;
};

// The line's lot rows replaced by the lots chosen in the list (of the line's article only), in
// one transaction: the lots old and new locked, the old rows deleted, the chosen ones written,
// their availability checked again, every touched lot re-evaluated. A shortfall rolls it all
// back and is answered (Scoperto) unless `consentiScoperto`, which the clerk gives knowingly.
// Nothing chosen changes nothing. A failure of the database rolls back and is thrown, and so
// does the lock check of `chiaveBlocco` (the document's lock the rows are written under; empty:
// none), made inside the same transaction.
EsitoSalvaSel SalvaSelLotti(const Comune::DbDitta &ditta, const ListaSel &lista, const QString &articolo,
                            const QString &tabella, const QString &fonte, int16_t anno, int32_t numReg,
                            int32_t rigLiv, const QString &tipOpe, const LuoghiLotto &luoghi, bool consentiScoperto,
                            const QString &chiaveBlocco = QString());

// ---- quantity checks of a lot row ----

// The sum of the quantities of line `rigLiv`'s lot rows in `tabella`.
double QtaLottiRiga(const Comune::DbDitta &ditta, const QString &tabella, int16_t anno, int32_t numReg, int32_t rigLiv);

// The check of a lot row of quantity `qta` on one side ("S" unload at the unload place, "C" load
// at the load place), the row's stored version left out by `escl`. Short on the unload side
// when the loads do not cover the unloads and the row; on the load side when the loads and the
// row do not cover the unloads. `qtaGiusta` is what would do: loads - unloads on the unload
// side, unloads - loads (never below 0) on the load side, rounded to the quantity decimals.
struct ControlloQta {
    bool corto = false;
    double qtaGiusta = 0;
    QString messaggio;
};
ControlloQta ContrLottoQta(const Comune::DbDitta &ditta, const QString &lato, const LuoghiLotto &luoghi,
                           const ChiaveLotto &lotto, const Esclusione &escl, double qta);

// Which sides a lot row's save checks ("S", "C", both for an internal move, or none) under the
// mode `qtaVer` (1 all, 2 unloads and moves, 3 loads and moves); a new load row is never checked.
QStringList LatiDaControllare(int qtaVer, const QString &tipOpe, bool rigaNuova);

// ---- lot masters and new codes ----

// The lot's descriptive data, as the traceability window edits it.
struct DatiLotto {
    QString descrizione;
    QDate scadenza;
    QString categoria, trattamento, confezione, specie;
    QDate produzione;  // a new lot's: the loading document's date
};

// Whether the lot master holds the lot (whatever its state).
bool EsisteLotto(const Comune::DbDitta &ditta, const ChiaveLotto &lotto);

// Writes the lot master: inserted open when missing, else its description, expiry and
// attributes rewritten (production date and state stay). One statement; true when the lot did
// not exist.
bool SalvaLotto(const Comune::DbDitta &ditta, const ChiaveLotto &lotto, const DatiLotto &dati);

// The open lots of an owner account, of every article, in order of article, code and progressive.
struct LottoFornitore {
    ChiaveLotto lotto;
    QDate scadenza;
    QString descrizione;
};
std::vector<LottoFornitore> LottiFornitore(const Comune::DbDitta &ditta, const QString &gruppo, const QString &mastro,
                                           const QString &conto);

// The lot `origine` made available for `articolo` under the same code, progressive and owner:
// a lot the article already has is opened again; otherwise a copy of every datum of the
// original, open. One transaction; false when the original is gone and the article has no such
// lot.
bool DuplicaLotto(const Comune::DbDitta &ditta, const ChiaveLotto &origine, const QString &articolo);

// Settings of "Genera".
struct RegolaCodice {
    QString base;        // ChiaveBase
    int lunghezza = 0;   // ChiaveBaseLun: digits of the number (0 any, below 0 no generation)
    bool perArticolo = true;  // ChiavePerArt
};

// The next free lot code of the owner account (and of the article when per article): prefix
// `prefisso` (or the rule's base when blank) followed by the largest number already used after
// it plus one, compared as numbers. A code that exists already anywhere for the account is
// never proposed: the number goes on until a free one. Empty when the rule generates nothing.
QString ProssimoCodiceLotto(const Comune::DbDitta &ditta, const RegolaCodice &regola, const QString &prefisso,
                            const QString &articolo, const QString &gruppo, const QString &mastro,
                            const QString &conto);

}  // namespace UtilLotto
