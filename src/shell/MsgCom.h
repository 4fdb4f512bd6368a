#pragma once
// frmMsgCom: the program's one message box, and the error reports built on it.
//
// Every message and question of the program goes through msgCom: a text, one to three buttons
// with the caller's captions ("&" marks the access key), a width given as a share of the screen.
// The window fits itself to the text: it shrinks to a short text, wraps a long line across its
// whole width, and shows a tall text in a read-only scrolling box with the buttons at the bottom.
// The result is the 1-based number of the button pressed.
//
// An answer of 0 is "no answer", and every caller takes it as the negative or cancelling choice:
// it comes back when a box is already on screen (nothing is shown then), when the window is
// closed by its frame, and for Esc (except with two buttons, where Esc presses button 2).
// Enter presses the default button (the one with the focus at opening: piComDefault, else 1).
//
// Tests answer through Messaggi::impostaRisponditore: with an answerer installed nothing is
// shown, each message is recorded (Messaggi::mostrati) and the answerer's number is returned.
// The plain system boxes of the program (Messaggi::sistema) are recorded the same way.
#include "suite/core/Domande.h"

#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// A message as shown, or as a test's answerer saw it.
struct MessaggioMostrato {
    enum class Tipo { MsgCom, Sistema };
    Tipo tipo = Tipo::MsgCom;
    QString testo;
    QStringList pulsanti;  // captions as given (system boxes: "OK")
    QString titolo;
    int predefinito = 1;
    bool sempreTesto = false;
    QMessageBox::Icon icona = QMessageBox::NoIcon;
    int risposta = 0;
    bool rifiutato = false;  // not shown, because a box was already on screen
};

namespace Messaggi {
using Risponditore = std::function<int(const MessaggioMostrato &)>;
// Installs the test seam (an empty function removes it); returns the previous one.
Risponditore impostaRisponditore(Risponditore risponditore);
// What was shown (or answered by the seam) since the last azzeraMostrati.
const QList<MessaggioMostrato> &mostrati();
void azzeraMostrati();
// True while a frmMsgCom is on screen.
bool boxAperto();
// The signal sound played before a message that asks for it (QApplication::beep by default).
std::function<void()> &segnale();
// A plain system message box with an OK button: the program's title, or `titolo`. Returns 1.
int sistema(const QString &testo, QMessageBox::Icon icona = QMessageBox::NoIcon, const QString &titolo = QString());
// The title of the program, used for captions left blank.
QString titoloProgramma();
}  // namespace Messaggi

// The error an error handler is reporting: its number, description and source.
struct ErroreCorrente {
    int numero = 0;
    QString descrizione;
    QString origine;
    bool rifiuto = false;  // an expected refusal (Rifiuto): its words are shown as they stand
};
// The error of an exception: ErroreDb and ErroreMenu keep their number and text, any other
// exception gets Funzioni::NumErrore's number and its message.
ErroreCorrente erroreDa(const std::exception &e, const QString &origine = QString());
// The report of a failure inside a procedure of several steps: procedura + " Errore n°" +
// number + " :" + description, then " in: " + the step when one is given.
QString TestoErroreProcedura(const QString &procedura, const std::exception &e, const QString &passo = QString());

// pri + "Errore(" + number + "): " + description + dop. A missing description is the current
// error's description followed by " - " and its source when it has one; for the menu (perMenu)
// it is the source when there is one, else the description. A missing number is the current
// error's.
QString TestoErrore(const ErroreCorrente &corrente, const std::optional<QString> &descrizione,
                    const std::optional<int> &numero, const QString &pri, const QString &dop, bool perMenu = false);

class frmMsgCom : public QDialog {
    Q_OBJECT
public:
    // The box. Arguments in the program's order: text, button captions (2 and 3 optional; 3 only
    // with 2), title (missing: the program's title), width in % of the screen, signal sound,
    // total side margin in twips, font size, 1-based button with the focus, width of every button
    // in twips, always the scrolling text box. Returns the button pressed, or 0 (see above).
    static int msgCom(const QString &psLabel, const QString &psCom1, const std::optional<QString> &pvCom2 = std::nullopt,
                      const std::optional<QString> &pvCom3 = std::nullopt,
                      const std::optional<QString> &pvTitolo = std::nullopt, int piLargForm = 80, bool pbSuona = false,
                      int piLatiForm = 600, const std::optional<double> &pvFontSize = std::nullopt,
                      int piComDefault = 1, const std::optional<int> &pvWidthCom = std::nullopt,
                      bool pbSempreTxt = false);
    // The standard message: the text with the single button "&Ok".
    static int msg(const QString &testo) { return msgCom(testo, QStringLiteral("&Ok")); }

    // The error report "Errore(n): description" with "&Ok" (see TestoErrore).
    static int MsgErrfrm(const ErroreCorrente &corrente, const std::optional<QString> &pvError = std::nullopt,
                         const std::optional<int> &pverr = std::nullopt, const QString &psMsgAggPri = QString(),
                         const QString &psMsgAggDop = QString(),
                         const std::optional<QString> &pvTitolo = std::nullopt);

    // ---- the window as laid out (inspected by tests) ----
    QLabel *LabMessaggio = nullptr;
    QPlainTextEdit *txtMessaggio = nullptr;
    QList<QPushButton *> ComEsegui;
    bool guidataDaiPulsanti() const { return m_daiPulsanti; }

    // Builds the window for a message without showing it (the layout of msgCom).
    frmMsgCom(const QString &psLabel, const QStringList &pulsanti, const QString &titolo, int piLargForm,
              int piLatiForm, const std::optional<double> &pvFontSize, int piComDefault,
              const std::optional<int> &pvWidthCom, bool pbSempreTxt, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void reject() override;

private:
    void premi(int indice);
    bool m_daiPulsanti = false;
};

// The same text in the system's warning box, titled with the program's title. Returns 1.
int MsgErrBox(const ErroreCorrente &corrente, const std::optional<QString> &descrizione = std::nullopt,
              const std::optional<int> &numero = std::nullopt, const QString &pri = QString(),
              const QString &dop = QString());
// The same text handed to the menu, which shows it (menu function "MsgBox"); the connection
// splash is closed afterwards. Failures of the menu reach the caller.
void MsgErrMenu(const ErroreCorrente &corrente, const std::optional<QString> &descrizione = std::nullopt,
                const std::optional<int> &numero = std::nullopt, const QString &pri = QString(),
                const QString &dop = QString());

// The program's message box as the questioner of the suite's engines (installed at start with
// Domande::imposta): their questions and notices go through msgCom.
Domande::Interlocutore &InterlocutoreMsgCom();
