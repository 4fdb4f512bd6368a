#pragma once
// The accounting side of taking an invoice back from posted to printed: whether its posting may
// be undone, and the removal of one journal entry with its effect on the account progressives.
// Nothing here shows a window or opens a transaction: the de-accounting run holds both.
#include "common/Ambiente.h"

#include <QDate>
#include <QString>
#include <cstdint>

namespace UtConFat {

namespace EsitoVerifica {
constexpr int16_t Ripristinabile = 0;   // the posting may be undone
constexpr int16_t ScadenzeBloccate = 1; // an open item of the posting is paid or in a bank list
constexpr int16_t Stampata = 2;         // a journal entry is printed in the journal or VAT register
}  // namespace EsitoVerifica

// Whether the posting of invoice `anno`/`numRif` may be undone (EsitoVerifica). `inSospeso`: the
// posting is still pending (MovPnTesFatt); `nessunaReg`: neither a pending posting nor a journal
// entry names the invoice. Both are set on every call. Database failures reach the caller.
//
// The open items examined are those carrying the protocol of the posting's first entry (type
// "3") and, for a posting in the journal, every open item of any of its entries: the removal
// deletes those too, so a paid one among them must stop it.
int16_t VerDeContabFat(const Comune::DbDitta &d, int16_t anno, int32_t numRif, bool &inSospeso, bool &nessunaReg);

// Whether every open item of type "3" of the accounting year with the protocol given (a blank
// prefix matches a Null one) is free: not paid and in no bank list. The open items an invoice's
// own number names are deleted with its posting, so a paid one among them must stop it.
bool ScadenzeProtocolloLibere(const Comune::DbDitta &d, int16_t annoReg, const QString &preProt, int32_t numProt,
                              const QDate &dataProt);

// Removes journal entry `anno`/`numReg` (VAT rows, lines, header), first taking its lines out of
// the account progressives of the entry's year (an opening entry out of the opening balance).
// Runs inside the caller's transaction and opens none. False on failure, with the error's number
// and text; the caller rolls back.
bool CancRegCont(const Comune::DbDitta &d, int16_t anno, int32_t numReg, int32_t &numErr, QString &testoErr);

}  // namespace UtConFat
