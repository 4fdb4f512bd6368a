#pragma once
// The menu stand-in's server: it accepts the programs' connections on a local socket, serves the
// MenuClient operations against the menu's state (StatoMenu), sends the menu's commands
// (EseguiComando) to a program and launches "fatture" for a menu entry.
//
// Every operation answers from what the menu really keeps; nothing answers "done" without doing
// it. Operations that the stand-in has no way to perform (an unknown function, an entry that
// does not exist) fail with ErroreMenu::OperazioneFallita, which the program receives as an
// error.
//
// The operations a program calls, with what the menu does:
//   Registra(M, P, P-rest, pid)  registers the connection; the entry whose key is P-rest becomes
//                                the one InfoLancio describes
//   Deregistra                   drops the registration and the program's declared windows
//   FileIni                      the INI file of the company
//   LeggiVar(name, default)      a variable (any case); "Personal.…" unset gives "§ç~$!^";
//                                "MenuProcId" the menu's process id; "ID:" + key the id of a
//                                started request with that key ("" when not started);
//                                "ChiediPwdSql" asks the SQL login (chiediLoginSql) and stores
//                                "SqlLogin"/"SqlPwd"; anything else unset gives the default
//   ScriviVar(name, opt, value)  stores the variable
//   DataLavoro, NomeTerminale, NomeUtente   the session
//   InfoLancio                   [osParam, osChiLancia, osKeySecLancia, osParamLancia, osTipoForm]
//                                of the connection's current entry
//   EseguiFunzione(name, dest, arg)  "PrepProcCorr" and "AddSeg" (recorded, answer ""),
//                                "TastiCtrl" (the shortcut table, "" when the key is not in it),
//                                "Partito" (state of the latest request with that key: 1 starting,
//                                2 failed, 3 started; 2 when there is none), "MsgBox" (shown);
//                                another name fails
//   InviaComando(dest, text)     records a request: asks the sender "keyprgprim"/"keyprgsec"
//                                (while the sender waits) and keeps the shared values of the moment
//   PrgInEsecuzione(query, 12)   "menuprginesec|" + key + "~" + word: whether the latest request
//                                with that key is marked running
//   RisultatoUltLancio(name, d)  the outcome text of the latest request ("" = went well)
//   ScriviValCond / LeggiValCond the shared values ("" when unset)
//   AttivaDaId(keySec)           makes that entry current for the connection; unknown key fails
//   TornaALanciatore, MostraMenu, RilasciaChiave   recorded; MostraMenu brings the window forward
//   RegistraFinestra(title, name, keySec)  declares the window
#include "menu/StatoMenu.h"

#include <QHash>
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QVariant>
#include <functional>

namespace ProtocolloMenu {
class Canale;
struct Risposta;
}  // namespace ProtocolloMenu

namespace Menu {

class ServerMenu : public QObject {
    Q_OBJECT
public:
    explicit ServerMenu(StatoMenu &stato, QObject *parent = nullptr);
    ~ServerMenu() override;

    // Listens under `nome` (ProtocolloMenu::nomeServer() when empty), replacing a stale server of
    // that name. False with the reason when the name is taken by a running menu or cannot be used.
    bool avvia(const QString &nome = QString(), QString *errore = nullptr);
    QString nome() const;
    StatoMenu &stato() { return m_stato; }

    // The connections of registered programs, oldest first.
    QList<qint64> programmi() const;
    const Registrazione *registrazione(qint64 collegamento) const;

    // Sends a command to a registered program and returns its answer (pvRitComando). Throws
    // ErroreMenu when the program is not connected or the call fails.
    QVariant inviaComando(qint64 collegamento, const QString &psCom, const QVariant &pvParam = QVariant(),
                          const QString &psKeySec = QString(), const QString &psIdMenu = QStringLiteral("Menu"));

    // Opens a menu entry: when a program of the same "/P" program key is registered it is asked to
    // "attiva" that entry; otherwise "fatture" is started with the entry's "/M", "/P" and "/F"
    // switches and FATTURE_MENU naming this server. False with the reason on failure.
    bool apriVoce(const QString &keySec, QString *errore = nullptr);
    // The program started for entries (default: "fatture" beside this executable).
    void impostaEseguibile(const QString &percorso) { m_eseguibile = percorso; }

    // Sends "fine" to every registered program and waits up to `attesaMs` for each that accepted
    // to disconnect. Returns the refusals, one line per program ("<P>: <answer>"); empty = all
    // closed.
    QStringList chiudiTutti(int attesaMs = 10000);

    // Marks a recorded request as the program it was for would: started/failed, running, result.
    bool segnaLancio(qint64 numero, int partito, bool inEsecuzione, const QString &risultato);

    // Hooks of the window (none: the message is only recorded, the login not asked).
    std::function<void(const QString &)> mostraMessaggio;
    std::function<void()> mostraMenu;
    std::function<bool(QString &login, QString &password)> chiediLoginSql;

    // What programs asked, newest last (kept for this run).
    const QStringList &registro() const { return m_registro; }
    const QStringList &messaggi() const { return m_messaggi; }
    // The programs launched by this menu that have ended: "<pid>:<exit code>" ("…:interrotto"
    // when it crashed).
    const QStringList &esitiProgrammi() const { return m_esiti; }

signals:
    void cambiato();
    void annotato(const QString &riga);

private:
    struct Collegamento {
        qint64 numero = 0;
        ProtocolloMenu::Canale *canale = nullptr;
        bool registrato = false;
        ::InfoLancio lanciatore;  // osChiLancia/osKeySecLancia/osParamLancia of this launch
    };

    void nuovaConnessione();
    void chiusa(qint64 numero);
    ProtocolloMenu::Risposta servi(qint64 numero, const QString &op, const QVariantList &arg);
    QVariant leggiVar(const QString &nome, const QVariant &predefinito);
    // A variable written by a program; "ScriviIniComuni" and "LeggiIniComuni" are commands.
    void scriviVar(const QString &nome, const QVariant &valore);
    QVariant eseguiFunzione(qint64 numero, const QString &nome, QVariant &argomento);
    void registraLancio(qint64 numero, const QString &destinatario, const QString &comando);
    Registrazione *reg(qint64 numero);
    void annota(const QString &riga);
    void salva();

    StatoMenu &m_stato;
    QLocalServer m_server;
    QHash<qint64, Collegamento> m_collegamenti;
    qint64 m_prossimo = 1;
    QString m_eseguibile;
    QList<QPointer<QProcess>> m_processi;
    QStringList m_registro;
    QStringList m_messaggi;
    QStringList m_esiti;
};

}  // namespace Menu
