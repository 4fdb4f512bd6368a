#pragma once
// The PDF and e-mail settings the menu keeps for the printing programs, and their INI store.
//
// The settings are menu variables ("UsaPdfCreator", "PdfNomeFile", "EmailTo1" …, and the
// sending configurations "EmailLogin", "EmailServerSMTP" … with the suffix "1", "2" or "3" when
// several configurations are in use). The print window changes them in the menu for the session
// and asks the menu, through two command variables, to keep them in an INI file:
//
//   "ScriviIniComuni" = "+" or "-", a 67-character code, "V"
//       "+" writes the ticked settings, "-" removes them. The code's first character chooses
//       the file: "p" the terminal's INI file (the menu's FileIni), "g" the INI file common to
//       every terminal (the base INI file named by "Parametri Generali"/"OrdIniDBase" of the
//       terminal's one). Then come three blocks of 22 characters, one per configuration, one per
//       setting flag: "S" ticked, "N" not, "X" in the blocks of configurations 2 and 3 for the
//       settings that belong to no configuration. The closing "V" marks a complete code; a
//       command of any other shape is refused and nothing is written.
//   "LeggiIniComuni" = 1
//       reads every setting again: the terminal's file first, then the common one; a setting
//       found in neither is no longer set.
//
// Both files keep the settings in the section "PdfEmail", one key per variable name.
//
// The e-mail sender reads the plain names ("EmailLogin"): while a numbered configuration is in
// use ("EmailTipoNum" 1 to 3) a plain name of a configuration setting answers the value of that
// configuration ("EmailLogin2" when "EmailTipoNum" is 2), when it is set.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Menu {

class StatoMenu;

namespace PdfEmail {

inline constexpr const char *Sezione = "PdfEmail";
inline constexpr int LunghezzaCodice = 67;

// The names of the settings saved under one flag (1 to 22) of one configuration (1 to 3), as
// the code asks: a configuration setting carries the configuration's suffix when `numerato`,
// else (configuration 1 only) the plain name. Empty for a flag that has no settings there.
QStringList nomiDelFlag(int flag, int configurazione, bool numerato);

// Every variable name the INI store knows.
QStringList tuttiINomi();

// Whether the menu is in numbered mode ("EmailTipoNum" above 0).
bool numerato(const StatoMenu &stato);

// The variable a read of `nome` answers (see the head of this file).
QString nomeLetto(const StatoMenu &stato, const QString &nome);

// Runs "ScriviIniComuni": the text of the failure (nothing written), or empty.
QString scriviIni(const StatoMenu &stato, const QString &comando);

// Runs "LeggiIniComuni" on the state. The text of the failure, or empty.
QString leggiIni(StatoMenu &stato);

// The INI file common to every terminal (empty when the terminal's file names none).
QString fileComune(const StatoMenu &stato);

}  // namespace PdfEmail
}  // namespace Menu
