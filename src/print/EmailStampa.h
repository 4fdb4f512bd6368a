#pragma once
// The e-mail of printed PDFs as the program decides it: the settings reader, the preparation of
// what the print job sends (recipient, subject, body and every sending setting written into the
// print's options), the login request the job runs before it sends, the choice of a customer's
// address in the recipient field, and the SMTP sender the job calls.
//
// The settings are menu variables (kept and stored in INI files by the menu); the subjects and
// bodies are the five numbered pairs of the common database's record "PdfEmail" (Appoggio).
#include "suite/ui/InvioEmail.h"

#include <QDateTime>
#include <QString>
#include <Qt>

class OpzStampa;
class QLineEdit;
class QWidget;

namespace Stampa {

// ---- settings ----

// The kind under which the print options keep the PDF and e-mail settings: by name.
inline constexpr int TipoNome = 12;

// A PDF or e-mail setting by name (names compare without regard to case):
//  - "EmailOggetto" / "EmailTesto": subject / body of the pair "EmailNumTesto" (1-5) of the record
//    "PdfEmail", read afresh (the common database is opened when it is not yet); another number,
//    blank included, or a missing record gives an empty text. A number that is not a whole number
//    throws ErroreNumerato (ErroreTestoEmail).
//  - "EmailInd" / "EmailReplay": the address, with the sender's display name around it
//    ("\"" + "EmailCentro" + "\" <" + address + ">") when not blank and the send type
//    "EmailTipoInvio" is neither "S" nor "E".
//  - any other name: the menu variable, as text (empty when unset or with no menu).
QString LeggiValEmail(const QString &nome);

inline constexpr int ErroreTestoEmail = 13;  // "EmailNumTesto" is not a whole number
inline constexpr int ErroreDatiEmail = -123;  // data needed to send are missing

// ---- what the print job sends ----

// Which text a placeholder replacement is for: some placeholders belong to one only (§Ora§ to the
// subject, §OraRid§ to the body).
enum class TestoEmail { Oggetto, Corpo };

// `testo` with the placeholders of `quale` replaced, in their fixed order (§PersOgg§ first, so the
// placeholders inside its text are replaced as well), times taken from `adesso`.
QString SostituisciSegnaposti(const QString &testo, TestoEmail quale, const OpzStampa &opzioni,
                              const QDateTime &adesso);

// Prepares the e-mail of a print in its options: nothing when "EmailInvia" is not true; throws
// ErroreNumerato(ErroreDatiEmail, "Mancano dati necessari per l'invio dell'email" …) when login,
// password or SMTP server is blank, or no recipient is given (`destinatario`, the setting
// "EmailTo", the options' "EmailToTemp"); otherwise writes "EmailTo" (when `destinatario` is
// blank), "EmailTipoInvio", "EmailOggetto", "EmailTesto" and the sending settings into the
// options. Any other failure (a wrong "EmailNumTesto", an "EmailFlagNotifica" that is no truth
// value) reaches the caller.
void PreparaEmail(OpzStampa &opzioni, const QString &destinatario = QString());

// The customer address chosen with F2-F5 in a recipient field (the box `casella`, its label
// `etichetta`, which may be null): opens the account search with the four address columns;
// answers the address picked (the column the user chose, else the preferred address
// "StAltro"/"EmailPredef"), or an empty text when nothing was chosen. Unless `nonScrivere`, the
// box gets the address. `colonna` receives the address column chosen (1-4), 0 for none.
QString CercaEmailCliente(QLineEdit *casella, QWidget *etichetta, int tasto, Qt::KeyboardModifiers maiuscole,
                          const QString &filtro, bool nonScrivere, int &colonna);

// The number 1-4 of the preferred customer address from the parameter "EmailPredef": a number
// (limited to 0-4) or, for 0, a name ("Principale"/"Pri" 1, "Amministrativo"/"Amm" 2,
// "Commerciale"/"Comm" 3, "Spedizione"/"Sped" 4, anything else 1).
int IndirizzoPreferito(const QString &emailPredef);

// ---- the sender ----

// Sends the PDF by SMTP with the "Email…" named values of the options (server, port, login,
// password, SSL, sender, reply address, recipients, subject, body, notification request): a MIME
// message with the text and the file attached. A failure comes back as an Italian text. Safe on a
// worker thread; it gives up within about a second once `annulla` turns true.
InvioEmail::Esito InviaEmailSmtp(const OpzStampa &opzioni, const QString &filePdf, const std::atomic<bool> &annulla);

}  // namespace Stampa
