#include "suite/core/FunzioniTrans.h"

namespace Funzioni {

void TransInizio(GestDb &db, const QString &chiave) { db.IniziaTrans(chiave); }

void TransConferma(GestDb &db, const QString &chiave) { db.ConfermaTrans(chiave); }

void TransAnnulla(GestDb &db, const QString &chiave) { db.AnnullaTrans(chiave); }

}  // namespace Funzioni
