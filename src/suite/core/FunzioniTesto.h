#pragma once
// Texts, lists, command-line switches and paths of the utility object `Funzioni`.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

namespace Funzioni {

// The parts of the text between separators. The callers number the parts from 1: their first
// part is index 0 here. A separator at the end gives an empty last part ("a,b," has three parts),
// which some callers count on; an empty text has no parts; an empty separator gives the whole
// text as its one part.
QStringList Dividi(const QString &testo, const QString &separatore);

// The text with every occurrence of `cerca` replaced, found without regard to case: the
// placeholders it replaces ("§Lun§", "§Importo§") are typed by users in any case. An empty
// `cerca` leaves the text as it is.
QString Sostituisci(const QString &testo, const QString &cerca, const QString &sostituto);

// 1-based position of the LAST occurrence of `cerca` in the text, 0 when there is none or
// `cerca` is empty. `confronto` 1 ignores case, 0 compares exactly.
int CercaPos(const QString &testo, const QString &cerca, int confronto = 1);

// True when the two texts are the same without regard to case: the one comparison of codes,
// flags ("S", "s"), names of tables, columns, windows and commands. Nothing is trimmed; a
// caller that ignores outer blanks trims the text at the call.
bool UgualeTesto(QStringView a, QStringView b);

// True when `voce` is one of the items of `lista`: the list is split at `separatore`, every
// item trimmed, empty items ignored, and the item compared whole without regard to case
// ("CA1" is not in "XCA1,", "1" is not in "01,", "G" is not in "KG;"). A blank `voce` is in no
// list.
bool InLista(const QString &voce, const QString &lista, const QString &separatore = QStringLiteral(";"));

// The value of a switch in a command line or launch parameter
// ("/Mmenu /PFATT 12 A /Ffrmfatttestacc /I\"/dati/ditta.ini\""):
//  - a switch is "/" and its letters, at the start or after a blank, without regard to case;
//  - a one-letter switch ("M", "P", "F", "H", "I") gives the text after its letter up to the next
//    switch (a blank followed by "/" and a letter), trimmed; a value in double quotes is taken
//    whole, quotes removed, and may hold blanks and slashes;
//  - a longer switch is a flag ("RO"): it gives "/" + the switch in capitals when present as a
//    word of its own;
//  - an absent switch gives the empty text.
QString ParamComando(const QString &riga, const QString &opzione);

// The text made exactly `lunghezza` characters long: "S" (sinistra, any case) adds the fill
// character on the left, any other side on the right; a longer text keeps its first
// `lunghezza` characters. The fill is the first character of `riempitivo`, a blank when empty.
QString Riempi(const QString &testo, int lunghezza, const QString &riempitivo, const QString &lato);

// The text as it may enter SQL, as a literal or a bound value, the same on every engine: NUL
// characters dropped (PostgreSQL cannot hold them, and a text must be found again by the text
// it was written with) and each half of a UTF-16 surrogate pair that stands without its other
// half replaced by U+FFFD, the replacement character (it is no character: SQLite would read the
// next one as its other half, a closing quote included, and PostgreSQL would change it into
// "?"). Any other text is returned as it is.
QString TestoPerDb(const QString &testo);
// A value about to be bound to a statement: a text through TestoPerDb, anything else as it is.
QVariant ValorePerDb(const QVariant &valore);

// The one form of a code, as it is written and as it is looked up: without leading or trailing
// blanks (a code typed " A1 " is the code "A1").
QString FormaCodice(const QString &codice);

// Decimal and time separators of the program's settings ("," and ":").
QString SepDec();
QString SepOra();

// Paths. The suite's settings may write folders with "\" as well as "/": both separate, and the
// paths built here use "/".
// Drive, folder and file joined into one path, with one separator between the pieces and none
// at the end; a file name that is already a full path is taken as it is.
QString CompPercorso(const QString &file, const QString &unita, const QString &cartella);
// A folder and a name (or a pattern such as "*.*") joined with one separator.
QString UnisciPercorso(const QString &cartella, const QString &nome);
// The folder of a path, without closing separator; empty when the path has no folder.
QString DirFile(const QString &percorso);
// A writable folder of the system for settings files, without closing separator.
QString DirSistema();
// -1 when the file exists, 0 otherwise (a folder is not a file).
int EsisteFile(const QString &percorso);

}  // namespace Funzioni
