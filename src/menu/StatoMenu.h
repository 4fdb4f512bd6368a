#pragma once
// What the menu stand-in keeps for the programs it serves, and the file that keeps it.
//
// The state lives in "menu-stato.json" beside the company database, written after every change,
// so that a second start of the menu finds it again: the session (user, terminal, working date
// with its time), the company variables and program parameters with their types, the INI file,
// the menu entries with their launch information, the shortcut table of "TastiCtrl", the values
// shared between programs, and the requests made to the programs the menu launches on others'
// behalf (print, receipt and e-invoice hub programs), with the outcome the menu answers for each.
//
// Registrations and declared windows are written too, so that the file shows who is connected;
// a new start drops those of the previous run, whose connections ended with it.
//
// Names of variables, entries and shared values match without regard to case; values keep their
// type (texts, 16/32-bit integers, doubles, dates, date-times, Booleans).
#include "suite/core/MenuClient.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace Menu {

// A menu entry: one kind of invoice of the program "fatture".
struct Voce {
    QString keySec;       // the entry's key ("FatAcc"), also the rest of the "/P" switch
    QString descrizione;  // shown in the menu window
    QString opzM;         // the "/M" switch
    QString opzP;         // the "/P" switch: program key, blank, entry key
    ::InfoLancio info;    // osParam ("/F" + window name …) and osTipoForm; launcher fields blank
};

// A program connected and registered with the menu.
struct Registrazione {
    qint64 collegamento = 0;  // the connection's number in this run
    QString opzM, opzP, opzPResto;
    qint64 pid = 0;
    QDateTime quando;
    QString voceCorrente;     // the entry InfoLancio describes (set at launch and by AttivaDaId)
};

// A window a program declared with RegistraFinestra.
struct FinestraDichiarata {
    qint64 collegamento = 0;
    QString titolo, nome, keySec;
};

// A request to another program passed through InviaComando ("SelezioneDaFile" starts the print
// program). The program is not built here: the request is recorded, and the outcome the menu
// answers ("Partito", PrgInEsecuzione, RisultatoUltLancio, "ID:" + key) is what a person or a
// test sets.
struct Lancio {
    enum Stato { InAvvio = 1, Fallito = 2, Partito = 3 };
    qint64 numero = 0;
    QString destinatario, comando;
    QString chiavePrim, chiaveSec;  // as the requesting program answered "keyprgprim"/"keyprgsec"
    QString richiedente;            // "/P" switch of the requesting program
    QDateTime quando;
    QVariantMap valori;             // the shared values at the moment of the request
    int partito = InAvvio;          // answer of "Partito"
    bool inEsecuzione = false;      // answer of PrgInEsecuzione
    QString risultato;              // answer of RisultatoUltLancio; empty = went well
};

class StatoMenu {
public:
    static constexpr const char *NomeFile = "menu-stato.json";

    // The state of the company in `cartella` (the folder of "ditta.db"); nothing is read yet.
    explicit StatoMenu(const QString &cartella);

    // Reads the file; when there is none, starts from the defaults (inizializza) and writes it.
    // False, with the reason, when the file exists but cannot be read or a write fails.
    bool apri(QString *errore = nullptr);
    // The defaults of a fresh company: session of the current user and machine, working date now,
    // the demo company's variables, "VersMenu" 1.07, the INI file "ditta.ini", the three entries.
    void inizializza(const QDateTime &dataLavoro);
    // Writes the file whole (through a temporary file). The SQL password ("SqlPwd") is kept only
    // in memory, for the programs of this run: it is never written. False with the reason on
    // failure.
    bool salva(QString *errore = nullptr) const;

    const QString &cartella() const { return m_cartella; }
    QString percorsoFile() const;
    // The SQLite company database of the folder ("ditta.db").
    QString percorsoDb() const;
    // The PostgreSQL connect string the company's INI file names ("Connessioni", "Connect"), or
    // empty for a company in the SQLite file.
    QString connectDitta() const;
    // Whether the folder holds a company: the SQLite file, or an INI file naming a server's one.
    bool dittaPresente() const;
    // Points the programs at the company database the INI file names: "NomeDBAzie" and
    // "ConnectDBAzie" (the file path and nothing, or the database name and the connect string),
    // and "SqlLogin" from the connect string's user. apri and inizializza call it; the INI file
    // decides at every start.
    void collegaDitta();

    // ---- session ----
    QString utente, terminale;
    QDateTime dataLavoro;
    QString fileIni;

    // ---- variables ----
    // A stored variable (invalid when unset).
    QVariant var(const QString &nome) const;
    void impostaVar(const QString &nome, const QVariant &valore);
    void togliVar(const QString &nome);

    // ---- entries ----
    QList<Voce> voci;
    std::optional<Voce> voce(const QString &keySec) const;

    // ---- shortcuts of "TastiCtrl": key code -> answer ----
    QMap<int, QString> tastiCtrl;

    // ---- shared values ----
    QVariant valCond(const QString &nome) const;
    void impostaValCond(const QString &nome, const QVariant &valore);
    QVariantMap valoriCondivisi() const;

    // ---- registrations and declared windows (this run) ----
    QList<Registrazione> registrazioni;
    QList<FinestraDichiarata> finestre;

    // ---- requests to other programs ----
    QList<Lancio> lanci;
    Lancio &nuovoLancio();
    // The latest request whose primary key is `chiave` (any case); null when none.
    Lancio *ultimoLancio(const QString &chiave);
    Lancio *lancio(qint64 numero);

private:
    QString m_cartella;
    QMap<QString, QPair<QString, QVariant>> m_var;      // folded name -> (name, value)
    QMap<QString, QPair<QString, QVariant>> m_valCond;  // folded name -> (name, value)
};

}  // namespace Menu
