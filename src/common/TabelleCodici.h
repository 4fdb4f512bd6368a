#pragma once
// Two fixed vocabularies shared by several windows: the movement types of serial numbers (their
// texts, which may follow which, and the type a warehouse causal makes), and the status codes of
// electronic invoices. Codes compare without regard to case.
#include <QString>
#include <QStringList>

namespace Comune {

// ---- serial-number movements: "C" load, "S" unload, "G" customer return for repair,
// "I" internal, "F" return to supplier for repair, "R" customer return ----

// The type's text; an unlisted type gives "Nessun movimento esistente" when `nominaIgnoto`, else "".
QString DescTipoMovMatr(const QString &tipo, bool nominaIgnoto);

// Whether a movement of type `nuovo` may follow one of type `precedente` (blank: the serial has
// no movement yet, after which only "C" may come). `matrGuastoNoScar` "S" forbids "S" after "G".
bool TipoMovMatrAmmesso(const QString &nuovo, const QString &precedente, const QString &matrGuastoNoScar);

// 0 fine; 1 `nuovo` may not follow `precedente`; 2 (only with `verificaSuccessivo`) `successivo`
// may not follow `nuovo`.
int VerTipoMovMatr(const QString &nuovo, const QString &precedente, const QString &successivo,
                   const QString &matrGuastoNoScar, bool verificaSuccessivo);

// The letters that may precede (`seguenti` false) or follow (`seguenti` true) the type, in the
// table's order. `ancheNessuno` is set true only for "C" preceded by no movement at all.
QString VerTipoMovMatrCod(const QString &tipo, const QString &matrGuastoNoScar, bool &ancheNessuno, bool seguenti);

// The serial movement type a document line makes with a warehouse causal (its TipoMov, CarScar,
// Prov and Segno), given the re-entry causals ("MatrCausaliRientro") and the causals that load
// without a movement ("MatrCausaliNoMovCar"). The two lists are ","-separated settings; a causal
// is in a list only as a whole item ("CA1" is not in "XCA1,").
QString TipoMovMatrDaCau(const QString &tipoMov, const QString &carScar, const QString &prov, const QString &segno,
                         const QString &listaRientro, const QString &causale, const QString &listaNoMovCar);

// Lot operation of a document with a warehouse causal: "I" inventory, "S" out (unload with sign
// "+", load with sign "-"), "C" in (the other way round, or a causal that loads without a
// movement: flag "N" and listed in `listaNoMovCar`), blank for a value movement or anything else.
QString CalcLottoTipOpe(const QString &tipoMov, const QString &carScar, const QString &segno, const QString &causale,
                        const QString &listaNoMovCar);

// ---- e-invoice statuses ----

// The status table, filled by CaricaStatiFE (rows 1-23 at indexes 0-22): code, text, phase
// ("I" chosen by the user, "M" intermediate, "F" final).
struct StatiFE {
    QStringList codici;  // gsCodStatoFE
    QStringList testi;   // gsDescStatoFE
    QStringList fasi;    // gsFaseStatoFE
};
// Fills the program's table (dropping what it held) and returns it.
const StatiFE &CaricaStatiFE();
const StatiFE &statiFE();

// The text of a status code; blank code: ""; unlisted: the code itself when `codiceSeIgnoto`,
// else "".
QString DescStatoFE(const QString &codice, bool codiceSeIgnoto);

}  // namespace Comune
