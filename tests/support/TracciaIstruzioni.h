#pragma once
// The statements a test program runs, recorded for the plan test of the database layer
// (tests/db/PianiTest.cpp). When the environment variable FATTURE_TRACCIA_ISTRUZIONI names a
// folder, the tests' main sets the trace of SondaIstruzioni and, at the program's end, writes
// into that folder a file of its own with each distinct form of statement once (its text with
// the literals and the lists of placeholders left out), with one set of the values it ran with.
#include "suite/core/Motore.h"

#include <QString>
#include <QVariantList>
#include <vector>

namespace prova {

struct IstruzioneTracciata {
    Motore motore = Motore::SQLite;
    QString sql;
    QVariantList valori;  // empty when they were written into the text or bound later
    // The source file that called into the database layer ("src/posting/MovRighe.cpp"), empty
    // when not known; a file of tests/ marks a test's own statement.
    QString origine;
    bool dellaProva() const { return origine.startsWith(QStringLiteral("tests/")); }
};

// Installs the trace when the variable names a folder; the file is written when the returned
// object goes (the end of main).
class TracciaIstruzioni {
public:
    TracciaIstruzioni();
    ~TracciaIstruzioni();
    TracciaIstruzioni(const TracciaIstruzioni &) = delete;
    TracciaIstruzioni &operator=(const TracciaIstruzioni &) = delete;

private:
    QString m_cartella;
};

// The form a statement is told apart by: blanks made single, quoted texts and numbers as `?`,
// a list of placeholders as one.
QString formaIstruzione(const QString &sql);

// Every statement the files of `cartella` hold, each form once.
std::vector<IstruzioneTracciata> leggiTracce(const QString &cartella);

}  // namespace prova
