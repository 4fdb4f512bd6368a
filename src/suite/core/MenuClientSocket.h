#pragma once
// MenuClientSocket: the program's link with the running menu over a local socket.
//
// The menu listens on a local server whose name reaches the program through the environment
// variable FATTURE_MENU (set by the menu when it launches the program; "fatture-menu" when it is
// not set). Both ends speak the same protocol (ProtocolloMenu below): one JSON object per line,
// either a call or the answer to a call.
//
//   call:    {"tipo":"chiamata","id":7,"op":"LeggiVar","arg":[v, v, ...]}
//   answer:  {"tipo":"risposta","id":7,"ris":v,"out":[v, ...],"errore":0,"testo":""}
//
// The program calls the menu's operations (op = the MenuClient method's name); the menu calls
// the program's one operation "EseguiComando" with [psIdMenu, psKeySec, psCom, pvParam] and
// receives pvRitComando as "ris". An answer with "errore" other than 0 is a failure: the program
// turns it into ErroreMenu with that number and "testo". Values keep their kind (see
// ProtocolloMenu::codifica): Empty, Null, text, Boolean, whole numbers of every width, doubles,
// dates, date-times, times and lists of any of these.
//
// Re-entrancy: a call waits for its answer without running the program's event loop. An end may
// say which incoming calls must not run inside such a wait (Canale::impostaRinvio): the program
// holds every menu command that acts on its windows ("fine", "attiva", "passaa" …) while one of
// its calls waits, and serves the held commands in their order of arrival from the event loop,
// after the call has returned to the handler that made it, so no command opens or closes a window
// under a handler that asked the menu something. The commands that only read
// (ComandoDaRispondereSubito: the menu asks "keyprgprim" and "keyprgsec" while the program waits
// for "InviaComando" to return, and waits for them) are still answered inside the wait. The menu's
// end holds nothing. Calls nest: an incoming call may itself call out, and every answer finds its
// own waiting call by id.
#include "suite/core/MenuClient.h"

#include <QByteArray>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <deque>
#include <functional>
#include <map>
#include <memory>

class QLocalSocket;

namespace ProtocolloMenu {

inline constexpr char VariabileAmbiente[] = "FATTURE_MENU";
inline constexpr char NomePredefinito[] = "fatture-menu";

// The server name to reach: FATTURE_MENU, or the default.
QString nomeServer();

// A value as JSON that keeps its kind: {"t":"vuoto"}, {"t":"null","mt":type}, {"t":"s","v":text},
// {"t":"b","v":bool}, {"t":"i","v":"123","mt":type} (the exact digits and the integer type, so a
// 16-bit integer comes back 16-bit), {"t":"d","v":1.5} (non-finite values as text),
// {"t":"data","v":"yyyy-MM-dd"}, {"t":"dataora","v":ISO with milliseconds},
// {"t":"ora","v":"hh:mm:ss.zzz"}, {"t":"lista","v":[...]}. Any other kind travels as its text.
QJsonValue codifica(const QVariant &valore);
QVariant decodifica(const QJsonValue &json);

// The outcome of one call.
struct Risposta {
    QVariant ris;
    QVariantList out;  // values the callee changed (arguments by reference), by position
    int errore = 0;    // 0 = done
    QString testo;     // the failure's text
};

// One end of a connection. It owns the socket.
class Canale : public QObject {
    Q_OBJECT
public:
    // Serves one incoming call; an exception it throws is answered as a failure (ErroreMenu and
    // ErroreDb keep their numbers, anything else is 440).
    using Gestore = std::function<Risposta(const QString &op, const QVariantList &arg)>;

    explicit Canale(QLocalSocket *socket, QObject *parent = nullptr);
    ~Canale() override;

    // Whether an incoming call must wait until no call of this end waits: true holds it.
    using Rinvio = std::function<bool(const QString &op, const QVariantList &arg)>;

    void impostaGestore(Gestore gestore) { m_gestore = std::move(gestore); }
    // The calls to hold. A held call, and every one that `rinvio` holds after it while it is still
    // held, is served in order of arrival from the event loop once no call waits; the others are
    // served at once, also inside a wait. Without it nothing is held.
    void impostaRinvio(Rinvio rinvio) { m_rinvio = std::move(rinvio); }
    bool connesso() const;
    QLocalSocket *socket() const { return m_socket; }

    // Calls the other end and waits for its answer, serving the incoming calls it does not hold
    // meanwhile.
    // `attesaMs` <= 0 waits as long as the connection lives. A lost connection or a time-out
    // gives errore ErroreMenu::NonInEsecuzione; it never throws.
    Risposta chiama(const QString &op, const QVariantList &arg, int attesaMs = 0);

    // Reads and serves what has arrived (also called by the socket's readyRead).
    void elabora();

signals:
    void disconnesso();

private:
    void scrivi(const QJsonValue &messaggio);
    void serviChiamata(qint64 id, const QString &op, const QVariantList &arg);
    // Serves the held calls (run from the event loop) and asks for that run.
    void serviTrattenute();
    void programmaTrattenute();

    struct Trattenuta {
        qint64 id;
        QString op;
        QVariantList arg;
    };

    QLocalSocket *m_socket;
    Gestore m_gestore;
    Rinvio m_rinvio;
    std::deque<Trattenuta> m_trattenute;  // held calls, in order of arrival
    int m_attese = 0;                     // calls of this end waiting for their answer
    bool m_programmate = false;           // a run of serviTrattenute is queued
    bool m_servendoTrattenute = false;    // serviTrattenute is serving them
    QByteArray m_buffer;
    qint64 m_prossimoId = 1;
    std::map<qint64, Risposta> m_arrivate;  // answers not yet taken by their waiting call
};

}  // namespace ProtocolloMenu

class MenuClientSocket : public MenuClient {
public:
    // Connects to the menu's server (ProtocolloMenu::nomeServer() when `nomeServer` is empty).
    // Throws ErroreMenu::NonInEsecuzione when no menu answers within `attesaMs`.
    static std::unique_ptr<MenuClientSocket> connetti(const QString &nomeServer = QString(), int attesaMs = 3000);
    ~MenuClientSocket() override;

    // Every operation throws ErroreMenu: NonInEsecuzione once the menu is gone, the menu's own
    // number when it refused the request.
    void Registra(const QString &opzM, const QString &opzP, const QString &opzPResto) override;
    void Deregistra() override;
    QString FileIni() override;
    QVariant LeggiVar(const QString &nome, const QVariant &predefinito = QString()) override;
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

    // True while the connection to the menu lives.
    bool connesso() const;

private:
    explicit MenuClientSocket(QLocalSocket *socket);
    ProtocolloMenu::Risposta chiama(const QString &op, const QVariantList &arg);
    ProtocolloMenu::Risposta servi(const QString &op, const QVariantList &arg);

    std::unique_ptr<ProtocolloMenu::Canale> m_canale;
};
