#pragma once
// The stock-movement posting engine: a movement (MovMagTes with its detail rows MovMagDett, level
// rows MovMagLiv, serials MovMagMatr and lot rows MovMagRintraccia, and their "App" working twins)
// moves the warehouse totals (ArticoliProg), the article costs (ArticoliCosti), the usual
// supplier data (ArticoliFor) and, through a new cost, the price lists.
//
// How the pieces meet:
//  - the runs (AggMov posts, DisAggMov un-posts, RiaggMov posts again from the working copy) walk
//    a movement's lines of one kind, one line per transaction (a savepoint when the caller has a
//    transaction open, so a caller may make a whole restore one unit);
//  - AggRigaMov posts or un-posts one line: it fills the line values (valoriRiga), runs
//    AggArtProg for each managed warehouse, then AggArtCosti and, when posting, AggArtFor;
//  - result sets travel as keys of one GestRec: a blank key asks the routine to open it, the key
//    it opened is handed back and the caller closes it;
//  - what a run asks or shows (questions, error boxes, the posting-error window, the progress)
//    goes to the clerk installed in posting/Sportello.h.
//
// Results follow the callers' convention: 0 done, otherwise an error number (Funzioni::NumErrore's
// numbering). Errors of the procedures that post one line are thrown (ErroreDb) and reach the run,
// which rolls that line back; locked (3260) and changed (3197) data are retried.
#include <QString>
#include <cstdint>

class GestRec;
class QDate;

namespace Movimenti {

// ---- line values of the posting in progress ----
// AggRigaMov sets the first five before AggArtProg; AggArtProg sets the last three (only for an
// initial-stock causal, kept otherwise); AggArtCosti reads them all. One line at a time.
struct ValoriRigaMov {
    double mdQtaAggMag = 0;     // QtaAggMag rounded to the quantity decimals
    double mdValLire = 0;       // ValLire of the line
    double mdValEuro = 0;       // ValEuro of the line
    double mdValUnitLire = 0;   // unit value in Lire
    double mdValUnitEuro = 0;   // unit value in Euro
    double mdQtaInizPrec = 0;   // QtaIniziale before an initial-stock line replaced it
    double mdValInizPrec = 0;
    double mdValInizLirePrec = 0;
};

// ---- rows, scratch copies and queries ----
// Opens MovMagTes joined with MagCausali for the movement under a new key when `chiaveTes` is
// blank (a key already set stays). 0, or the error number after showing the error.
int LeggiTestMov(int16_t anno, int32_t numReg, GestRec &rec, QString &chiaveTes);
// The query of the movement's lines of one kind ("D" detail, other: level rows) joined with
// Articoli, from the given tables; with a state, only the detail rows in that FlagStato.
QString SqlRigheMov(int16_t anno, int32_t numReg, const QString &tipoRighe, const QString &tabDett,
                    const QString &tabLiv, const QString *flagStato = nullptr);
// The same query shape returning no row (for an empty result set with the right columns).
QString SqlRsVuoto(const QString &tipoRighe, const QString &tabDett, const QString &tabLiv);
// Copies a movement's rows into the working tables; with `lockChiamante` writes the lock states
// "9" then "1" through `chiaveLock`. The copy and its final state are one transaction: a failed
// or interrupted copy leaves the working tables as they were and the lock at "9". True when
// everything was copied.
bool CopiaMovInApp(int16_t anno, int32_t numReg, const QString &tabDett, const QString &tabDettApp,
                   const QString &tabLiv, const QString &tabLivApp, const QString &tabMatr,
                   const QString &tabMatrApp, const QString &tabRintr, const QString &tabRintrApp,
                   int16_t livLock, bool lockChiamante, QString &chiaveLock);
// Copies a movement's rows from one table to another: 0 done, 1 failed.
int CopiaRigheMov(int16_t anno, int32_t numReg, const QString &tabDa, const QString &tabA);
// The same for a caller that keeps it in its own transaction: the target's rows of the movement
// replaced by the source's as one change (a savepoint of the caller's), a failure left as it was
// and thrown, nothing shown.
void SostituisciRigheMov(int16_t anno, int32_t numReg, const QString &tabDa, const QString &tabA);
// Deletes a movement's rows from up to four working tables (blank: none), for one line when
// `rigLiv` is given; `forza` deletes even when the table holds other users' rows.
void CancMovApp(int16_t anno, int32_t numReg, const QString &tab1 = QString(), const QString &tab2 = QString(),
                const int32_t *rigLiv = nullptr, const QString &tab3 = QString(), const QString &tab4 = QString(),
                bool forza = false);

// ---- posting runs ----
// How a run treats a failing line: show it and go on (0), stop and return it (-2), go on silently.
namespace ModoErrore {
constexpr int16_t Mostra = 0;
constexpr int16_t Ferma = -2;
}  // namespace ModoErrore

// Posts the movement's lines of one kind ("D" detail, other: level rows). `app` True posts the
// working tables (each row copied into the archive, posted and removed from the working table);
// False posts the archive rows, writing `flagStato` into each; `soloDaRiagg` posts only rows whose
// FlagStato is "2". `avanz` True shows the progress on the program's progress window and closes
// it at the end; False shows it in the place chosen before and leaves it open.
int AggMov(int16_t anno, int32_t numReg, GestRec &rec, const QString &tipoRighe, bool avanz, QString &chiaveTes,
           QString &chiaveRighe, bool app, const QString &flagStato, int16_t &modoErr, bool soloDaRiagg = false);
// Un-posts the movement's archive lines of one kind; `cancella` deletes each line after it, else
// writes `flagStato` into it. Opens a new lines result set and hands its key back.
int DisAggMov(int16_t anno, int32_t numReg, GestRec &rec, QString &chiaveRighe, const QString &tipoRighe,
              bool avanz, QString &chiaveTes, bool cancella, const QString &flagStato, int16_t &modoErr);
// Posts the movement again from its working copy (the caller holds its lock, `chiaveLock`);
// `disagg` un-posts the archive rows before deleting them; `soloAgg` skips the clearing. 0 when
// the movement is wholly posted again; otherwise the error that stopped it (inside a transaction
// it throws instead). A stopped run leaves the lock row's state on the last step it reached and
// the working rows it did not post: the caller keeps the lock row for the recovery.
int RiaggMov(int16_t anno, int32_t numReg, bool avanzInElab, bool disagg, QString &chiaveLock, bool soloAgg);
// The posting-error window on the failing line, shown by the clerk; returns when it is closed
// ("Prosegui").
void MostraErrAggMov(const QString &msgErr, const QString &titoloErr, GestRec &rec, const QString &chiaveTes,
                     const QString &chiaveRighe, const QString &tabRighe);

// ---- one line ----
// Posts ("A") or un-posts ("D") the line on which `chiaveRighe` stands. 0, or the first non-zero
// result of the steps it runs. Throws what the steps throw. The line's values live for the line
// only; `valori`, when given, receives them as the line left them.
int AggRigaMov(const QString &oper, bool archivio, GestRec &rec, const QString &chiaveTes,
               const QString &chiaveRighe, const QString &tipoRighe, bool aggForArt, int16_t modoValScar,
               double &valScaLire, double &valSca, bool aggProg, bool aggCosti, double &totMov, QString &modoRip,
               ValoriRigaMov *valori = nullptr);
// The warehouse row of one warehouse for the line (created when missing). `chiaveProg` in/out;
// `varGiac` and `segnoMedio` out. Always 0.
int AggArtProg(const QString &magazzino, bool inverti, const QString &oper, GestRec &rec, const QString &chiaveTes,
               const QString &chiaveRighe, const QString &tipoRighe, const QString &tabRighe, QString &chiaveProg,
               const QString &chiaveCosti, double &varGiac, int16_t &segnoMedio, bool aggForArt,
               int16_t modoValScar, double &valScaLire, double &valSca, ValoriRigaMov &valori);

// ---- costs, price lists, supplier data, discharge values ----
// Updates (creates when posting) the article's ArticoliCosti row held by `chiaveCosti`.
void AggArtCosti(const QString &oper, GestRec &rec, const QString &chiaveTes, const QString &chiaveRighe,
                 const QString &tipoRighe, const QString &tabRighe, const QString &chiaveCosti, double varGiac,
                 int16_t segnoMedio, double &totMov, QString &modoRip, const ValoriRigaMov &valori);
// The share of the header's expenses per unit of the line. `qta` (the document quantity) and
// `valTotale` weigh the line against the movement's total; `qtaCosto` is the line's quantity in
// the unit of the cost the share is added to (QtaAggMag for the stock cost, whose unit value is
// per stock unit; Qta for the supplier's, which is per document unit).
double CalcSpeseRiga(const QString &ripartSpese, double importoSpese, double totMov, const QString &modoRip,
                     double qta, double valTotale, double valUnitario, double qtaCosto);
// Writes the prices of one price list from a new cost (markup sequence of the account).
void AggArtListini(const QString &articolo, const QString &livello1, const QString &livello2, const QString &listino,
                   const QDate &data, double costo, double costoLire, const QString &sconto,
                   const QString &scoSomSost, const QString &seqRicarichi, const QString &gruppo,
                   const QString &mastro, const QString &conto);
// The usual-supplier data of the line's article for the movement's supplier account. Always 0.
int16_t AggArtFor(GestRec &rec, const QString &chiaveTes, const QString &chiaveRiga, const QString &tipoRiga,
                  const QString &tabRiga, double totMov, const QString &modoSpese);
// Sum of Qta ("Q") or ValTotale ("V") of the movement's detail rows in MovMagDett + suffix.
double CalcTotMov(const QString &ripart, int16_t anno, int32_t numReg, const QString &suffisso);
// Recomputes ValScarico/ValScaricoLire of the detail rows of level-managed articles from their
// level rows; `numReg` -1 = every movement of the year; blank bounds = every article. With
// `avanz` a progress display opens in the place chosen last and is closed at the end.
void AggValScarico(bool avanz, int16_t anno, int32_t numReg, const QString &artDa, const QString &artA);

}  // namespace Movimenti
