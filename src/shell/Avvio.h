#pragma once
// The start of the program.
//
// The program is started by the suite's menu, never by hand: "/M…", "/P<program> <entry>" and
// "/F<window>" on its command line, the menu's server named in the environment. Start-up links
// the program to the running menu (failure: "Il menu principale non è in esecuzione" /
// "Questo programma non può essere eseguito autonomamente"), reads the launch information,
// takes the INI file and the company database from the menu and opens the database, loads the
// parameters and company settings, sets up the help service and opens the invoice window named
// by "/F". Every failure ends in a message and an orderly close (the close timer of the hidden
// main window), after which nothing of the program is left running.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace Avvio {

// Opens the company database (nomeDbAzie / connectDbAzie of the state into its gestDb) and gives its
// key; nothing when it did not open (it has told the user, or the login was given up). The database
// opening of the common services installs its own; the default opens the connection directly.
std::function<std::optional<QString>()> &apriDatabase();

// Run, in order, right after the program parameters and company settings are loaded (the tables
// of codes, the calculation settings …). A failure is a start-up failure.
std::vector<std::function<void()>> &dopoParametri();

// The entry point's work, for program number 40: it reads the switches at once and returns; its
// steps (the link with the menu, the launch information, the database, the parameters, the help
// service, the announcement to the menu, the first window, then the common database's path for
// the help service) run one by one from the event loop, which paints the splash and serves the
// menu between them. Nothing is thrown: a failure is shown, stops the later steps and turns into
// a close request. `alTermine` learns the outcome once: true when the first window is open.
void Main(const QString &rigaComando, std::function<void(bool)> alTermine = {});

// The screen factor computed from the screen: the smaller of width / 800 and height / 600
// (the common services' FattoreSchermo).
double FattoreSchermo();

}  // namespace Avvio
