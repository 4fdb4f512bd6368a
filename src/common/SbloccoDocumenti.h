#pragma once
// The unlock utility's rules: the document locks (LockGest) listed with their holder, terminal,
// time and state, each with what can be done about it, and the removal of the locks whose
// program no longer runs.
//
// A lock may be removed only when this terminal can tell that its holder is gone: the row was
// written on this terminal and the process it names runs no more. A row of another terminal, or
// without process, or of a process still running, stays. A row whose state says the working copy
// is the only copy of the lines (a posting, an un-posting or a deletion under way: "3", "2",
// "B") is never removed here: its lines must be recovered first, with the management utility
// its Gestione names. A movement's lock at "9" (its copy into the working tables begun and never
// completed, the archive whole) goes together with the working rows of that copy, so that every
// balance is again what it was before the copy began.
#include <QDateTime>
#include <QString>
#include <vector>

class GestDb;

namespace Comune {

// What the utility makes of a lock.
enum class SituazioneBlocco {
    InUso,           // the holder's program runs (or this terminal cannot tell)
    AltroTerminale,  // written on another terminal: only there can it be told
    Orfano,          // its program is gone: it may be removed
    DaRecuperare,    // its program is gone in the middle of a write: recovery first
};

struct BloccoDocumento {
    QString tipo;
    int anno = 0;
    qint32 numReg = 0;
    QString utente, terminale, stato, gestione;
    QDateTime ora;
    qint64 processo = 0;
    SituazioneBlocco situazione = SituazioneBlocco::InUso;
    QString nota;  // the situation as the utility tells it
};

// Whether process `pid` runs on this machine (false for 0 or less).
bool ProcessoAttivo(qint64 pid);

// Whether a lock of kind `tipo` in state `stato` is a movement's copy into the working tables
// that was begun and never completed.
bool CopiaMovimentoNonIntera(const QString &tipo, const QString &stato);

// Whether a lock in state `stato` leaves the lines only in the working copy.
bool StatoDaRecuperare(const QString &stato);

// The locks of the company, by kind, year and number, as seen from terminal `terminale`.
std::vector<BloccoDocumento> ElencaBlocchi(GestDb &db, const QString &chiave, const QString &terminale);

// Removes the orphan locks of `elenco` (situation Orfano), each only while its row is still the
// one listed (same holder, terminal and process), in one transaction; with a movement's lock at
// "9" go the working rows of its copy. How many locks went.
int RimuoviBlocchiOrfani(GestDb &db, const QString &chiave, const std::vector<BloccoDocumento> &elenco);

}  // namespace Comune
