#pragma once
// The mapping of an engine's failure onto the numbers of ErroreDb, shared by the database manager
// and the readers that talk to the engine past it.
#include "suite/core/Errori.h"
#include "suite/core/Motore.h"

#include <QSqlError>
#include <QString>

// The mapped error for a failed Qt Sql call on the given engine; `contesto` is put before the
// engine's text when not empty.
ErroreDb erroreDaSql(const QSqlError &errore, Motore motore, const QString &contesto = QString());
