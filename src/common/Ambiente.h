#pragma once
// What the common services take from the program's state (stato()): the company connection,
// the menu and the help service that go with them (the document locks: common/Blocchi.h).
#include "suite/core/StatoProgramma.h"

#include <QString>

class GestDb;
class GestRec;
class MenuClient;
class ZedOvoro;

namespace Comune {

// A program parameter ("Personal." + section + ".§" + key) as text, the default when unset or
// when no menu is linked. Failures of the menu reach the caller.
QString ParPers(const QString &sezione, const QString &chiave, const QString &predefinito = QString());
// The help service; throws std::logic_error before start-up linked one.
ZedOvoro &zedOvoro();

// A company connection and the menu client, for the services that may run on a connection other
// than the program's own (tests play two programs this way).
struct DbDitta {
    GestDb &db;
    QString chiave;
    MenuClient *menu = nullptr;
};
// The program's company connection; throws std::logic_error before start-up opened it.
DbDitta dittaCorrente();

}  // namespace Comune
