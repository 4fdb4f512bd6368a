#pragma once
// Fixture of the shell's tests: the program's state back to its start, an in-process menu
// (MenuClientFinto) holding the demo company's variables, the message box answered by a script
// and recorded, and the end of the program observed instead of quitting the test's event loop.
//
//   TEST_F(ShellProva, ...) {
//       avvia(u"/MMenu /PFatture FatAcc /Ffrmfatttestacc"_s);   // start-up against the fake menu
//       risposte = {2};                                          // the next question answers 2
//       ...
//   }
#include "FattTestFinta.h"
#include "shell/MsgCom.h"
#include "suite/core/MenuClientFinto.h"
#include "support/DbProva.h"
#include "support/StatoProva.h"
#include "support/Attesa.h"
#include "support/Stampa.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace provashell {

// The command line the menu starts the program with, for accompanying invoices.
inline const QString RigaAcc = QStringLiteral("/MMenuPrincipale /PFatture FatAcc /Ffrmfatttestacc");

// The working date of every test.
QDate dataProva();

// A new copy of the demo company (SQLite, built once per process), in a folder of its own that
// also holds its INI file "ditta.ini". Returns the database path.
QString copiaDittaDemo();

// Waits, running events, until `condizione` holds or `ms` pass; true when it held.
inline bool attendi(const std::function<bool()> &condizione, int ms = 3000) { return prova::attendi(condizione, ms); }

class ShellProva : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Start-up with the command line, against `menu`; true when the first window opened.
    bool avvia(const QString &riga);
    // The fake menu holds the demo company: its variables, the database, the INI file, the three
    // entries of the invoice kinds (keys FatAcc, FatDett, FatDir) with FatAcc current.
    void preparaDitta();

    // Texts shown since the last call (message boxes and system boxes), then forgotten.
    QStringList testi();
    // Runs events until the program has ended (its main window unloaded).
    bool attendiFine(int ms = 3000);
    // Sends a command as the menu does and returns the answer.
    QVariant comando(const QString &parola, const QVariant &param = QVariant(), const QString &keySec = QString());

    // Each test runs the program on a state of its own, with the shell's own header window.
    prova::StatoProprio statoProprio;
    FattTestFinta::Installazione fattTestFinta;
    std::shared_ptr<MenuClientFinto> menu = std::make_shared<MenuClientFinto>();
    // Answers of the next questions, in order; when empty a question answers 1.
    QList<int> risposte;
    QString percorsoDb;
};

// Fixture of the shell's work on the database, on every engine: a company database with empty
// tables, open in the shell's database manager, to which the program's state points.
class ShellSuDb : public prova::SuMotori {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace provashell
