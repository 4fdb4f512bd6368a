#pragma once
// The program's transaction brackets. Every multi-step write runs between IniziaTrans and
// ConfermaTrans (or AnnullaTrans) on the company connection; they nest (an inner bracket is a
// savepoint of the outer one). Isolation is READ COMMITTED on PostgreSQL and serialised writers
// on SQLite (IMMEDIATE): never lower, so no run reads another user's uncommitted totals.
//
// The arguments keep the callers' order: workspace (always 0), a flag handed on (True), a
// database manager used when the fifth-from-last flag is False, the flag "use the program's
// manager", and the connection key (blank: the company database). Failures of begin and commit
// are ErroreDb for the caller's handler; rolling back with nothing open does nothing.
#include <QString>

class GestDb;

namespace Comune {

void IniziaTrans(int workspace = 0, bool flag = true, GestDb *gestDb = nullptr, bool usaGlobale = true,
                 const QString &chiave = QString());
void ConfermaTrans(int workspace = 0, bool flag = true, GestDb *gestDb = nullptr, bool usaGlobale = true,
                   const QString &chiave = QString());
void AnnullaTrans(int workspace = 0, bool flag = true, GestDb *gestDb = nullptr, bool usaGlobale = true,
                  const QString &chiave = QString());
// Whether a transaction is open on the company connection: a routine called inside one must
// neither ask nor show anything while the caller holds its writes.
bool TransAperta();

}  // namespace Comune
