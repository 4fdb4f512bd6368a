#pragma once
// The INI services of the utility object: the one way the program reads and writes a key of a
// settings file (the file format and its rules are FileIni's).
//
// A read gives back the number of characters read. 0 means nothing usable was there: the file,
// the section or the key is missing, or the key is present with an empty value; the out value is
// then the caller's default, so a blanked key behaves like a missing one. Reads are served from a
// small cache of parsed files that notices any change of the file on disk (time, size, identity),
// so a file written meanwhile by another program is read again.
#include <QString>

namespace Funzioni {

// Reads one key of one file. Returns the length of the value read, or 0 (and valore = predefinito)
// when the key is missing or empty.
int IniLeggi(const QString &sezione, const QString &chiave, const QString &predefinito, QString &valore,
             const QString &fileIni);

// The same, and when the first file gives nothing, the key of the base file (when the base file is
// named and is not the first file itself).
int IniLeggiBase(const QString &sezione, const QString &chiave, const QString &predefinito, QString &valore,
                 const QString &fileIni, const QString &fileIniBase);

// Writes one key (creating key, section or file as needed). False when the write failed; the
// reason goes to *errore when given. Never reports a write that did not happen.
[[nodiscard]] bool IniScrivi(const QString &sezione, const QString &chiave, const QString &valore,
                             const QString &fileIni, QString *errore = nullptr);

}  // namespace Funzioni
