#pragma once
// The count of the statements the database managers and their readers run (GestDb::
// IstruzioniEseguite), and a step run before each of them, in every thread. The step may throw
// ErroreDb in the statement's place, so a test can make any chosen statement fail as the engine
// would. The program sets none; empty removes it. Set it only while no statement runs.
//
// Beside it, a trace: a function that receives the text of each statement sent to the engine,
// with the values bound to its placeholders, on the connection's engine, so that a test can read
// back what the program ran (the plan test of the database layer reads every traced statement's
// plan). Unset (the program's state), a statement costs one atomic read more.
#include "suite/core/Motore.h"

#include <QString>
#include <QVariantList>
#include <QtGlobal>

#include <functional>
#include <source_location>

namespace SondaIstruzioni {

void imposta(std::function<void()> passo);

// One more statement run: counted, then the step (which may throw).
void conta();
// How many statements conta has counted in this process.
qint64 eseguite();

// The trace (empty removes it). It is called in the thread that runs the statement, before the
// statement runs, so it must take care of its own locking. Set it only while no statement runs.
// `origine` is the source file of the outermost call into the database layer the thread is in
// (see Origine), nullptr when none was marked.
using Traccia = std::function<void(::Motore motore, const QString &sql, const QVariantList &valori, const char *origine)>;
void traccia(Traccia funzione);
// A statement about to run: its text as sent to the engine and the values bound to its
// placeholders (empty when its values are written into the text, or when the caller binds them
// after: GestDb::Preparata). Passed to the trace when one is set.
void tracciata(::Motore motore, const QString &sql, const QVariantList &valori = {});
// Whether a trace is set (for a caller that must build the values it would pass).
bool tracciando();

// Marks, while it lives and a trace is set, the source file that called into the database layer
// (the entry points of GestDb and GestRec take the caller's place as a defaulted argument), unless
// an outer call marked one already: the trace then tells the program's statements from a test's.
class Origine {
public:
    explicit Origine(const std::source_location &chiamante);
    ~Origine();
    Origine(const Origine &) = delete;
    Origine &operator=(const Origine &) = delete;

private:
    bool m_segnata = false;
};

}  // namespace SondaIstruzioni
