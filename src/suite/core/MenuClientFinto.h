#pragma once
// MenuClientFinto: an in-process menu for tests. It keeps, like the menu, the company variables
// and program parameters (names without regard to case, values with their type, the marker for an
// unset parameter), the INI file name, user, terminal, working date, the menu entries with their
// launch information and the current one, the shared values, the registrations and declared
// windows; it answers the menu functions from scripted answers, records every call with its
// arguments, can play a menu that is not running or an operation that fails, and lets the test
// send a command to the program's receiver as the menu would.
#include "suite/core/MenuClient.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

class MenuClientFinto : public MenuClient {
public:
    struct Chiamata {
        QString operazione;  // the method's name: "LeggiVar", "RilasciaChiave"…
        QVariantList argomenti;
    };
    struct Registrazione {
        QString opzM, opzP, opzPResto;
    };
    struct Finestra {
        QString titolo, nomeFinestra, osKeySec;
    };
    // A scripted menu function: gets the destination and the argument (which it may change).
    using Funzione = std::function<QVariant(const QString &destinatario, QVariant &argomento)>;

    MenuClientFinto();

    // ---- Set-up by the test.

    // Not running: every operation throws ErroreMenu::NonInEsecuzione (Registra first of all).
    void impostaInEsecuzione(bool inEsecuzione) { m_inEsecuzione = inEsecuzione; }
    // That operation (by method name) throws ErroreMenu::OperazioneFallita with the text.
    void impostaGuasto(const QString &operazione, const QString &testo = QString());
    void togliGuasto(const QString &operazione);

    void impostaVar(const QString &nome, const QVariant &valore);
    void togliVar(const QString &nome);
    void impostaParPers(const QString &sezione, const QString &chiave, const QVariant &valore);
    void impostaFileIni(const QString &percorso) { m_fileIni = percorso; }
    void impostaUtente(const QString &utente) { m_utente = utente; }
    void impostaTerminale(const QString &terminale) { m_terminale = terminale; }
    void impostaDataLavoro(const QDateTime &data) { m_dataLavoro = data; }
    // The launch information of the current entry.
    void impostaInfoLancio(const ::InfoLancio &info) { m_infoLancio = info; }
    // A menu entry that AttivaDaId can make current.
    void aggiungiVoce(const QString &keySec, const ::InfoLancio &info);
    // The answer of a menu function: computed, or always the same value.
    void impostaFunzione(const QString &nome, Funzione funzione);
    void impostaRispostaFunzione(const QString &nome, const QVariant &risposta);
    void impostaPrgInEsecuzione(const QString &richiesta, bool inEsecuzione);
    void impostaRisultatoUltLancio(const QString &nome, const QString &testo);
    // What the user "types" when reading "ChiediPwdSql" makes the menu ask for the SQL login.
    void impostaLoginSql(const QString &login, const QString &password);

    // ---- What happened.

    const std::vector<Chiamata> &chiamate() const { return m_chiamate; }
    std::vector<Chiamata> chiamate(const QString &operazione) const;
    void azzeraChiamate() { m_chiamate.clear(); }
    bool registrato() const { return m_registrazione.has_value(); }
    const std::optional<Registrazione> &registrazione() const { return m_registrazione; }
    const std::vector<Finestra> &finestre() const { return m_finestre; }
    // A variable or shared value as the menu holds it, without a call (invalid when unset).
    QVariant var(const QString &nome) const;
    QVariant valCond(const QString &nome) const;
    // The texts shown through the menu function "MsgBox".
    const QStringList &messaggiMenu() const { return m_messaggi; }

    // Sends a command to the program's receiver as the menu does when no call of the program
    // waits (the fake holds nothing: the commands held during a wait are the socket client's);
    // returns pvRitComando. Throws std::logic_error when the program registered no receiver.
    QVariant inviaComandoAlProgramma(const QString &psIdMenu, const QString &psKeySec, const QString &psCom,
                                     const QVariant &pvParam = QVariant());

    // ---- MenuClient.

    void Registra(const QString &opzM, const QString &opzP, const QString &opzPResto) override;
    void Deregistra() override;
    QString FileIni() override;
    QVariant LeggiVar(const QString &nome, const QVariant &predefinito = QString()) override;
    // One call, as the menu answers it, recorded as "LeggiVarElenco" with the names.
    QVariantList LeggiVarElenco(const QStringList &nomi) override;
    void ScriviVar(const QString &nome, const QString &opzioni, const QVariant &valore) override;
    QDateTime DataLavoro() override;
    QString NomeTerminale() override;
    QString NomeUtente() override;
    ::InfoLancio InfoLancio() override;
    using MenuClient::EseguiFunzione;
    QVariant EseguiFunzione(const QString &nome, const QString &destinatario, QVariant &argomento) override;
    void InviaComando(const QString &destinatario, const QString &comando) override;
    bool PrgInEsecuzione(const QString &richiesta, int tipo) override;
    QString RisultatoUltLancio(const QString &nome, const QString &predefinito) override;
    void ScriviValCond(const QString &nome, int tipo, bool flag, const QVariant &valore) override;
    QVariant LeggiValCond(const QString &nome, int tipo, bool flag = true) override;
    void AttivaDaId(const QString &psKeySec) override;
    void TornaALanciatore(const QString &osKeyLancia, const QString &osKeySecLancia,
                          const QString &osParamLancia) override;
    void MostraMenu(const QString &destinatario) override;
    void RilasciaChiave(const QString &osKeySec) override;
    void RegistraFinestra(const QString &titolo, const QString &nomeFinestra, const QString &osKeySec) override;

private:
    // Records the call, then throws when the menu is not running or the operation is broken.
    void entra(const QString &operazione, QVariantList argomenti = {});
    static QString chiave(const QString &nome) { return nome.toCaseFolded(); }
    // A variable as the menu gives it: its value, the marker for an unset parameter, else the default.
    QVariant valoreVar(const QString &nome, const QVariant &predefinito) const;

    bool m_inEsecuzione = true;
    QHash<QString, QString> m_guasti;                       // folded operation -> text
    QHash<QString, QVariant> m_var;                         // folded name -> value
    QHash<QString, QVariant> m_valCond;                     // folded name -> value
    QHash<QString, ::InfoLancio> m_voci;                    // folded secondary key -> entry
    QHash<QString, Funzione> m_funzioni;                    // folded name -> answer
    QSet<QString> m_prgInEsecuzione;                        // folded queries
    QHash<QString, QString> m_risultati;                    // folded name -> text
    std::optional<std::pair<QString, QString>> m_loginSql;
    QString m_fileIni;
    QString m_utente;
    QString m_terminale;
    QDateTime m_dataLavoro;
    ::InfoLancio m_infoLancio;
    std::vector<Chiamata> m_chiamate;
    std::optional<Registrazione> m_registrazione;
    std::vector<Finestra> m_finestre;
    QStringList m_messaggi;
};
