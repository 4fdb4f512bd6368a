#pragma once
// The suite's common database (shared by every company), opened on demand, and its store of
// short texts (table Appoggio: five numbered Memo/Descr pairs per code; the e-mail of printed
// documents reads its subject and text from the code "PdfEmail").
//
// The common database is named in the INI section "Menu" (NomeDB, DriveDB, Connect): a SQLite
// file or a PostgreSQL connect string, opened through ApriDbLogin in the program's manager.
// A failure is reported and leaves the key blank (the next caller tries again); it never touches
// the company connection or the menu registration, since the program goes on.
#include <QString>

namespace Comune {

// True when the common database is open (stato().gsKeyDbMenu holds its key); false after a
// failure reported here or by the login, or a login given up.
bool ApriDbMenu();

// Reads or writes pair `coppia` (1-5) of the record `codice` of Appoggio. Reading: `memo` and
// `descrizione` receive the pair (empty, and "Dati non trovati" when `msgNonTrovato`, for a code
// without record). Writing: creates the record when missing; over a pair whose memo is not blank
// it asks "Dati già esistenti: confermi sovrascrittura" and only "&Sì" overwrites; the
// description is written only with `scriviDescrizione`. True when read or written. The common
// database must be open (ApriDbMenu); otherwise false.
bool LeggiScriviMemo(const QString &codice, int coppia, QString &memo, bool scrivi, bool msgNonTrovato,
                     QString &descrizione, bool scriviDescrizione);

}  // namespace Comune
