#pragma once
// The menu stand-in's window and its line-command control.
//
// The window lists the three kinds of invoice; choosing one opens it, as the suite's menu does:
// it launches "fatture", or asks the running one to "attiva" the entry. "Sblocco documenti"
// opens the unlock utility (FinestraSblocchi). A command box sends any
// command word, with an optional parameter, to a registered program and shows the answer; a
// parameter holding "|" is sent as a list ("||0|<xml>" gives elements 2 and 3 of a hub reply).
// The requests made to other programs are listed with the outcome the menu answers for them,
// which the buttons change. Closing the window sends "fine" to every registered program and
// closes only when all of them accepted.
//
// ControlloRighe reads the same commands as text lines (from standard input when the menu runs
// with "--comandi"), one answer line each, so that a script or a test can drive the menu:
//   apri <keySec>                         -> "ok" | "errore <text>"
//   programmi                             -> "programmi <n> <conn>:<P>:<pid> ..."
//   finestre                              -> "finestre <n> <title>|<name>|<keySec> ..." (";" between)
//   comando <conn|*> <word> [parameter]   -> "risposta <JSON of the answer>" | "errore <text>"
//   lanci                                 -> "lanci <n> <num>:<command>:<prim>:<sec>:<state> ..."
//   segna <num> <partito> <inEsecuzione 0|1> [result]   -> "ok" | "errore <text>"
//   esci                                  -> "uscita [<pid>:<exit code> ...]" (after "fine" was
//                                            accepted by all; the programs it launched that
//                                            ended) | "rifiuto <text>"
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QWidget>
#include <memory>

class GestDb;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTableWidget;

namespace Menu {

class ServerMenu;

// Runs one command line against the server; returns the answer line.
QString eseguiRiga(ServerMenu &server, const QString &riga, bool *esci = nullptr);

class FinestraMenu : public QWidget {
    Q_OBJECT
public:
    explicit FinestraMenu(ServerMenu &server, QWidget *parent = nullptr);
    ~FinestraMenu() override;

    // Sends "fine" to every program; closes when all accepted (true), else shows the refusals.
    bool chiudiProgrammi(QStringList *rifiuti = nullptr);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void aggiorna();
    void apriScelta();
    void inviaDaCasella();
    void segnaScelto(int partito, bool inEsecuzione);
    // "Sblocco documenti": the unlock utility on the company database (opened on first use).
    void apriSblocchi();

    ServerMenu &m_server;
    QListWidget *m_voci;
    QComboBox *m_programma;
    QComboBox *m_comando;
    QLineEdit *m_parametro;
    QLabel *m_risposta;
    QTableWidget *m_lanci;
    QLineEdit *m_risultato;
    QPlainTextEdit *m_registro;
    bool m_chiusuraConfermata = false;
    std::unique_ptr<GestDb> m_db;
    QString m_chiaveDb;
};

// Reads command lines from a file descriptor (standard input) and writes the answers to
// standard output.
class ControlloRighe : public QObject {
    Q_OBJECT
public:
    ControlloRighe(ServerMenu &server, FinestraMenu *finestra, int descrittore = 0, QObject *parent = nullptr);

private:
    void leggi();

    ServerMenu &m_server;
    FinestraMenu *m_finestra;
    int m_descrittore;
    QSocketNotifier m_notifica;
    QByteArray m_buffer;
};

}  // namespace Menu
