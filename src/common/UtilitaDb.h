#pragma once
// Small shared routines: the structure of the database, a user's scratch rows, the account kind
// of the account search, the comparison of two amounts after rounding. What works on windows
// (loaded windows, the hourglass, option groups and combo boxes) is in common/ui/UtilitaUi.h.
// Names and texts compare without regard to case.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace Comune {

// Whether the table has the column / the table exists in the connection (blank key: the company
// database). Never fails: a missing table, a missing column or a failing connection give false.
bool EsisteCampoDb(const QString &tabella, const QString &campo, const QString &chiave = QString());
bool EsisteTabellaDb(const QString &tabella, const QString &chiave = QString());

// Deletes the user's scratch rows of a program (AppoggioTemp) in the company database; a failure
// is thrown.
void CancellaAppoggioTemp(const QString &utente, const QString &idProgramma);

// The account kind ("1" general, "2" supplier, "3" customer, "0" any) the account search shows,
// from the caller's request `tipoRic` (a number, or letters such as "c", "xg"), the text of the
// account box (which may lose a leading kind letter) and the key that opened the search
// (Qt::Key_F2 or another). `flag` and `testo` are the further out values of the callers.
void TipoContoRic(const QVariant &tipoRic, QString &testoConto, int tasto, QString &tipoConto, bool &flag, QString &testo);

// -1, 0 or 1 comparing two amounts rounded to the places (minus the decimals: -8 for 8); with b
// Null: 0 when a is empty (no value or an empty text), else 1.
int ConfrValArrot(const QVariant &a, const QVariant &b, int posti);

// -1 when the value is -1, else 0.
inline int VeroDaMeno1(int valore) { return valore == -1 ? -1 : 0; }

}  // namespace Comune
