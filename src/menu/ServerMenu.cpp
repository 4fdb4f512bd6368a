/*
 * Runs the menu's side of the local-socket protocol: it accepts connections, answers the programs'
 * requests from a shared StatoMenu and sends commands back to them. Each connection gets a number
 * that ties its channel to its registration and declared windows. Requests arrive in servi, which
 * accepts nothing but "Registra" until the connection is registered, hands the larger operations
 * to helpers and saves the state once if it changed. Commands go out through inviaComando, used to
 * activate an entry, close programs and ask for launch keys. Programs started for an entry are
 * kept as processes until they end.
 */
#include "menu/ServerMenu.h"

#include "menu/ImpostazioniPdfEmail.h"

#include "suite/core/Funzioni.h"
#include "suite/core/MenuClientSocket.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcessEnvironment>

using namespace Qt::Literals::StringLiterals;
using ProtocolloMenu::Canale;
using ProtocolloMenu::Risposta;

namespace Menu {

namespace {

// Formats a value for the log. Strings are quoted so that the text "5" can be told from the number
// 5; a list holding 1 and "a" becomes [1, "a"]. An invalid value is told apart from a null one,
// which needs the validity test first.
QString testoValore(const QVariant &v)
{
    if (!v.isValid())
        return u"<vuoto>"_s;
    if (v.isNull())
        return u"<null>"_s;
    if (v.metaType().id() == QMetaType::QVariantList || v.metaType().id() == QMetaType::QStringList) {
        QStringList parti;
        for (const QVariant &e : v.toList())
            parti << testoValore(e);
        return u"["_s + parti.join(u", "_s) + u"]"_s;
    }
    if (v.metaType().id() == QMetaType::QString)
        return u"\""_s + v.toString() + u"\""_s;
    return v.toString();
}

// The program key of a "/P" switch: its first word.
QString chiaveProgramma(const QString &opzP) { return opzP.trimmed().section(u' ', 0, 0); }

}  // namespace

// The state is held by reference, so it must outlive this server.
ServerMenu::ServerMenu(StatoMenu &stato, QObject *parent) : QObject(parent), m_stato(stato)
{
    connect(&m_server, &QLocalServer::newConnection, this, &ServerMenu::nuovaConnessione);
}

// The channels' handlers capture this object, so the channels go here, while the members still
// exist, and not later in the base destructor.
ServerMenu::~ServerMenu()
{
    for (const Collegamento &c : std::as_const(m_collegamenti))
        delete c.canale;
}

bool ServerMenu::avvia(const QString &nome, QString *errore)
{
    const QString n = nome.isEmpty() ? ProtocolloMenu::nomeServer() : nome;
    // A name left by a menu that ended without closing it is freed; a running menu keeps it.
    QLocalSocket prova;
    // Tests for a live menu by connecting as a client would, waiting at most 300 ms for an answer.
    prova.connectToServer(n);
    if (prova.waitForConnected(300)) {
        if (errore)
            *errore = u"Un altro menu è già in esecuzione con il nome %1: per un secondo menu su questa macchina "
                      "indicarne un altro con --server <nome>"_s.arg(n);
        return false;
    }
    // Must follow the probe: on Unix this deletes the socket file, which would cut a running menu
    // off from new programs. A leftover file would otherwise make listen() fail.
    QLocalServer::removeServer(n);
    // Limits the socket to processes of the same user; it takes effect only if set before
    // listen().
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(n)) {
        if (errore)
            *errore = u"Impossibile avviare il menu (%1): %2"_s.arg(n, m_server.errorString());
        return false;
    }
    annota(u"Menu in ascolto come %1"_s.arg(n));
    return true;
}

QString ServerMenu::nome() const { return m_server.serverName(); }

// Returns a copy, so a caller can go through the numbers while programs register or leave.
QList<qint64> ServerMenu::programmi() const
{
    QList<qint64> numeri;
    for (const Registrazione &r : m_stato.registrazioni)
        numeri << r.collegamento;
    return numeri;
}

// The pointer leads into the list of registrations and holds only until that list changes.
const Registrazione *ServerMenu::registrazione(qint64 collegamento) const
{
    for (const Registrazione &r : m_stato.registrazioni)
        if (r.collegamento == collegamento)
            return &r;
    return nullptr;
}

// Writable twin of registrazione(), with the same short-lived pointer: look it up again after a
// call that may let other requests run, such as inviaComando. Null means the connection is not
// registered.
Registrazione *ServerMenu::reg(qint64 numero)
{
    for (Registrazione &r : m_stato.registrazioni)
        if (r.collegamento == numero)
            return &r;
    return nullptr;
}

void ServerMenu::annota(const QString &riga)
{
    m_registro << QTime::currentTime().toString(u"hh:mm:ss.zzz "_s) + riga;
    // Keeps the newest 2000 lines, so the log can't grow without limit in a long session.
    if (m_registro.size() > 2000)
        m_registro.removeFirst();
    emit annotato(m_registro.last());
}

// A failed save is only logged, and the request that caused it still succeeds. The signal is
// emitted either way, since the state in memory has changed.
void ServerMenu::salva()
{
    QString errore;
    if (!m_stato.salva(&errore))
        annota(errore);
    emit cambiato();
}

void ServerMenu::nuovaConnessione()
{
    // One signal can stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *s = m_server.nextPendingConnection()) {
        // Numbers only go up and are not reused, so a late signal from an old connection can't hit
        // a newer one.
        const qint64 numero = m_prossimo++;
        auto *canale = new Canale(s, this);
        // The handler captures the number rather than the entry, because entries of the hash can
        // move or disappear.
        canale->impostaGestore([this, numero](const QString &op, const QVariantList &arg) { return servi(numero, op, arg); });
        connect(canale, &Canale::disconnesso, this, [this, numero] { chiusa(numero); });
        Collegamento c;
        c.numero = numero;
        c.canale = canale;
        m_collegamenti.insert(numero, c);
        annota(u"[%1] collegato"_s.arg(numero));
    }
}

void ServerMenu::chiusa(qint64 numero)
{
    const auto it = m_collegamenti.find(numero);
    // Nothing is left to do if the connection has been removed already.
    if (it == m_collegamenti.end())
        return;
    // This runs from a signal of the channel itself, so the deletion must wait until the signal
    // has returned.
    it->canale->deleteLater();
    m_collegamenti.erase(it);
    // Noted before the removal below. A program that sent "Deregistra" has no registration by now,
    // so the log line shows whether it left in order.
    const bool eraRegistrato = reg(numero) != nullptr;
    m_stato.registrazioni.removeIf([numero](const Registrazione &r) { return r.collegamento == numero; });
    m_stato.finestre.removeIf([numero](const FinestraDichiarata &f) { return f.collegamento == numero; });
    annota(u"[%1] scollegato%2"_s.arg(numero).arg(eraRegistrato ? u" senza deregistrarsi"_s : QString()));
    salva();
}

QVariant ServerMenu::inviaComando(qint64 collegamento, const QString &psCom, const QVariant &pvParam,
                                  const QString &psKeySec, const QString &psIdMenu)
{
    // Looks the number up among the open connections; one that has closed raises NonInEsecuzione.
    const auto it = m_collegamenti.constFind(collegamento);
    if (it == m_collegamenti.constEnd())
        throw ErroreMenu(ErroreMenu::NonInEsecuzione, u"Il programma %1 non è collegato"_s.arg(collegamento));
    QPointer<Canale> canale = it->canale;
    annota(u"[%1] <- EseguiComando %2 %3 (%4)"_s.arg(collegamento).arg(psCom, testoValore(pvParam), psKeySec));
    // The order on the wire differs from this method's parameters: menu id, key, command, then
    // parameter.
    const Risposta r = canale->chiama(u"EseguiComando"_s, {psIdMenu, psKeySec, psCom, pvParam});
    // An error reported by the program is thrown here with its own code and text, so callers
    // handle it like a missing connection.
    if (r.errore != 0) {
        annota(u"[%1] -> errore %2: %3"_s.arg(collegamento).arg(r.errore).arg(r.testo));
        throw ErroreMenu(r.errore, r.testo);
    }
    annota(u"[%1] -> %2"_s.arg(collegamento).arg(testoValore(r.ris)));
    return r.ris;
}

bool ServerMenu::apriVoce(const QString &keySec, QString *errore)
{
    const std::optional<Voce> voce = m_stato.voce(keySec);
    if (!voce) {
        if (errore)
            *errore = u"Voce di menu inesistente: %1"_s.arg(keySec);
        return false;
    }
    // A program already running for this kind of entry is asked to activate it.
    for (const Registrazione &r : std::as_const(m_stato.registrazioni)) {
        // Only the first word of "/P" counts, so "ABC 12" and "ABC 40" are served by the same
        // running program.
        if (!Funzioni::UgualeTesto(chiaveProgramma(r.opzP), chiaveProgramma(voce->opzP)))
            continue;
        // The first match settles the outcome: if the command fails, the caller gets that error
        // and no second copy is started. The program's answer is not looked at.
        try {
            inviaComando(r.collegamento, u"attiva"_s, QVariant(), voce->keySec);
            return true;
        } catch (const ErroreMenu &e) {
            if (errore)
                *errore = e.testo();
            return false;
        }
    }
    const QString eseguibile = m_eseguibile.isEmpty()
                                   ? QDir(QCoreApplication::applicationDirPath()).filePath(u"fatture"_s)
                                   : m_eseguibile;
    auto *p = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Gives the child the name this server really listens under, which may differ from the
    // default.
    env.insert(QString::fromLatin1(ProtocolloMenu::VariabileAmbiente), nome());
    p->setProcessEnvironment(env);
    // The child's output goes straight to the menu's own, so no pipe has to be read.
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    const QString finestra = Funzioni::ParamComando(voce->info.osParam, u"F"_s);
    p->start(eseguibile, {u"/M"_s + voce->opzM, u"/P"_s + voce->opzP, u"/F"_s + finestra});
    // Blocks for up to 5 seconds. The handler for the end of the process is not connected yet, so
    // a failed start is cleaned up here.
    if (!p->waitForStarted(5000)) {
        if (errore)
            *errore = u"Impossibile avviare %1: %2"_s.arg(eseguibile, p->errorString());
        p->deleteLater();
        return false;
    }
    // Taken now because processId() returns 0 once the process has ended.
    const qint64 pid = p->processId();
    connect(p, &QProcess::finished, this, [this, p, pid](int codice, QProcess::ExitStatus stato) {
        // Gives entries such as "4321:0", or "4321:interrotto" after a crash, when the exit code
        // has no meaning.
        m_esiti << u"%1:%2"_s.arg(pid).arg(stato == QProcess::CrashExit ? u"interrotto"_s : QString::number(codice));
        annota(u"Programma %1 terminato (%2%3)"_s.arg(pid)
                   .arg(codice)
                   .arg(stato == QProcess::CrashExit ? u", interrotto"_s : QString()));
        m_processi.removeAll(p);
        p->deleteLater();
    });
    m_processi << p;
    annota(u"Lanciato %1 per la voce %2"_s.arg(eseguibile, voce->keySec));
    return true;
}

// Closes the programs one after another. A refusal doesn't stop the round: the others are still
// asked. The time limit applies to each program and then to each process, so with two of each and
// 10000 ms the waits alone can reach 40 seconds.
QStringList ServerMenu::chiudiTutti(int attesaMs)
{
    QStringList rifiuti;
    // A fixed list of numbers, since programs leave the registrations while this loop runs.
    const QList<qint64> numeri = programmi();
    for (qint64 numero : numeri) {
        const Registrazione *r = registrazione(numero);
        // The name is copied before the command is sent, because the registration may be gone when
        // the answer arrives.
        const QString chi = r ? r->opzP : QString::number(numero);
        QVariant risposta;
        try {
            risposta = inviaComando(numero, u"fine"_s);
        } catch (const ErroreMenu &) {
            continue;  // already gone: nothing left to close
        }
        // An empty answer means the program agrees to close; other text is its reason for
        // refusing.
        if (!risposta.toString().isEmpty()) {
            rifiuti << u"%1: %2"_s.arg(chi, risposta.toString());
            continue;
        }
        // It accepted: it ends by itself; wait until its connection goes.
        const auto it = m_collegamenti.constFind(numero);
        // Looked up only after the command, as the connection may have ended during it.
        if (it != m_collegamenti.constEnd()) {
            QPointer<Canale> canale = it->canale;
            QElapsedTimer orologio;
            orologio.start();
            // Waits in slices of 50 ms and gives the channel a turn after each. The guarded
            // pointer is tested again after the wait because the channel can be destroyed
            // meanwhile.
            while (canale && canale->connesso() && orologio.elapsed() < attesaMs) {
                canale->socket()->waitForReadyRead(50);
                if (canale)
                    canale->elabora();
            }
        }
    }
    // With a refusal, at least one program keeps running, and waiting for its process would only
    // use up the whole time limit.
    if (rifiuti.isEmpty()) {
        const QList<QPointer<QProcess>> processi = m_processi;  // an ended one leaves the list
        for (const QPointer<QProcess> &p : processi)
            if (p)
                p->waitForFinished(attesaMs);
    }
    return rifiuti;
}

// The three values feed later answers: "Partito" and "ID:" read the first, "PrgInEsecuzione" the
// second, "RisultatoUltLancio" the third. An unknown number changes nothing and returns false.
bool ServerMenu::segnaLancio(qint64 numero, int partito, bool inEsecuzione, const QString &risultato)
{
    Lancio *l = m_stato.lancio(numero);
    if (!l)
        return false;
    l->partito = partito;
    l->inEsecuzione = inEsecuzione;
    l->risultato = risultato;
    annota(u"Richiesta %1: partito %2, in esecuzione %3, risultato \"%4\""_s.arg(numero)
               .arg(partito)
               .arg(inEsecuzione ? u"sì"_s : u"no"_s, risultato));
    salva();
    return true;
}

// The special names are tested before the stored variables, so a variable saved under one of them
// can't be read from here.
QVariant ServerMenu::leggiVar(const QString &nome, const QVariant &predefinito)
{
    if (Funzioni::UgualeTesto(nome, u"MenuProcId"_s))
        return QCoreApplication::applicationPid();
    if (nome.startsWith(u"ID:"_s, Qt::CaseInsensitive)) {
        // Drops the three characters of "ID:". For "ID:ABC" the latest request with key "ABC" is
        // sought, and if it has started and its number is 7 the answer is "lancio-7".
        const Lancio *l = m_stato.ultimoLancio(nome.mid(3));
        return l && l->partito == Lancio::Partito ? u"lancio-%1"_s.arg(l->numero) : QString();
    }
    if (Funzioni::UgualeTesto(nome, u"ChiediPwdSql"_s)) {
        QString login = m_stato.var(u"SqlLogin"_s).toString();
        QString password;
        // The login is offered with its current value and the password starts empty. Without a
        // hook, or when the hook returns false, both variables keep what they had.
        if (chiediLoginSql && chiediLoginSql(login, password)) {
            m_stato.impostaVar(u"SqlLogin"_s, login);
            m_stato.impostaVar(u"SqlPwd"_s, password);
            // Saved here because servi treats a read as no change and would not save it.
            salva();
        }
        // The same empty answer comes back whether or not a login was given; the program finds the
        // result in the two variables.
        return QString();
    }
    // Lets a plain e-mail setting answer with the configuration in use; other names pass through
    // unchanged.
    const QVariant v = m_stato.var(PdfEmail::nomeLetto(m_stato, nome));
    if (v.isValid())
        return v;
    // For these names the marker replaces the default the caller supplied.
    if (nome.startsWith(u"Personal."_s, Qt::CaseInsensitive))
        return MarcatoreNonImpostato;
    return predefinito;
}

void ServerMenu::scriviVar(const QString &nome, const QVariant &valore)
{
    // Two names are commands on the INI store of the PDF and e-mail settings, not variables.
    QString errore;
    if (Funzioni::UgualeTesto(nome, u"ScriviIniComuni"_s)) {
        errore = PdfEmail::scriviIni(m_stato, valore.toString());
        // Logs just the sign and the file letter, such as "+p", not the whole code.
        if (errore.isEmpty())
            annota(u"Parametri pdf/email salvati su file ini (%1)"_s.arg(valore.toString().left(2)));
    } else if (Funzioni::UgualeTesto(nome, u"LeggiIniComuni"_s)) {
        errore = PdfEmail::leggiIni(m_stato);
    } else {
        m_stato.impostaVar(nome, valore);
    }
    // Thrown on to servi, which is then left before its save.
    if (!errore.isEmpty())
        throw ErroreMenu(ErroreMenu::OperazioneFallita, errore);
}

// The argument goes in by reference, and servi sends it back to the program in the answer's output
// list.
QVariant ServerMenu::eseguiFunzione(qint64 numero, const QString &nome, QVariant &argomento)
{
    if (Funzioni::UgualeTesto(nome, u"PrepProcCorr"_s) || Funzioni::UgualeTesto(nome, u"AddSeg"_s))
        return QString();
    if (Funzioni::UgualeTesto(nome, u"TastiCtrl"_s))
        return m_stato.tastiCtrl.value(argomento.toInt());
    if (Funzioni::UgualeTesto(nome, u"Partito"_s)) {
        const Lancio *l = m_stato.ultimoLancio(argomento.toString());
        // A key without a request reads as failed, so a program polling for the start doesn't wait
        // for nothing.
        return l ? l->partito : static_cast<int>(Lancio::Fallito);
    }
    if (Funzioni::UgualeTesto(nome, u"MsgBox"_s)) {
        // Recorded before the hook runs, so the message is kept even when no window shows it.
        m_messaggi << argomento.toString();
        if (mostraMessaggio)
            mostraMessaggio(argomento.toString());
        return QString();
    }
    Q_UNUSED(numero);
    throw ErroreMenu(ErroreMenu::OperazioneFallita, u"Funzione del menu sconosciuta: %1"_s.arg(nome));
}

void ServerMenu::registraLancio(qint64 numero, const QString &destinatario, const QString &comando)
{
    // The menu asks the sender for the keys of the program to start while the sender still waits
    // for InviaComando to return.
    const Registrazione *r = reg(numero);
    // Copied out before the commands below, during which the registration may vanish.
    const QString keySec = r ? r->voceCorrente : QString();
    QString prim, sec;
    try {
        prim = inviaComando(numero, u"keyprgprim"_s, QVariant(), keySec).toString();
        sec = inviaComando(numero, u"keyprgsec"_s, QVariant(), keySec).toString();
    } catch (const ErroreMenu &e) {
        // A failure doesn't stop the request: it is recorded with the keys read so far and the
        // others empty.
        annota(u"[%1] chiavi del lancio non lette: %2"_s.arg(numero).arg(e.testo()));
    }
    // Created only after both commands have returned, so the reference isn't held across calls
    // that could add further requests.
    Lancio &l = m_stato.nuovoLancio();
    l.destinatario = destinatario;
    l.comando = comando;
    l.chiavePrim = prim;
    l.chiaveSec = sec;
    // Looked up again because the earlier pointer may no longer be valid after the two commands.
    r = reg(numero);
    l.richiedente = r ? r->opzP : QString();
    l.valori = m_stato.valoriCondivisi();
    annota(u"Richiesta %1: %2 per %3 (chiavi %4 / %5)"_s.arg(l.numero).arg(comando, destinatario, prim, sec));
}

// Handles one request of one connection. Failures leave by exception, which skips the save at the
// end. Operations that answer nothing return the default Risposta.
Risposta ServerMenu::servi(qint64 numero, const QString &op, const QVariantList &a)
{
    // An argument that was not sent reads as an invalid value, so short argument lists need no
    // checks further down.
    const auto arg = [&a](int i) { return i < a.size() ? a.at(i) : QVariant(); };
    const auto testo = [&arg](int i) { return arg(i).toString(); };
    QStringList parti;
    for (const QVariant &v : a)
        parti << testoValore(v);
    annota(u"[%1] %2(%3)"_s.arg(numero).arg(op, parti.join(u", "_s)));

    Collegamento &c = m_collegamenti[numero];
    Registrazione *r = reg(numero);
    Risposta risposta;
    bool cambia = false;

    if (op == u"Registra") {
        // A second "Registra" on the same connection overwrites its registration rather than
        // adding another.
        if (!r) {
            m_stato.registrazioni.append(Registrazione{});
            r = &m_stato.registrazioni.last();
        }
        r->collegamento = numero;
        r->opzM = testo(0);
        r->opzP = testo(1);
        r->opzPResto = testo(2);
        r->pid = arg(3).toLongLong();
        r->quando = QDateTime::currentDateTime();
        // The entry that launched the program: its key is the rest of "/P".
        const std::optional<Voce> voce = m_stato.voce(r->opzPResto);
        // Stays empty when the rest of "/P" names no entry; "InfoLancio" then fails until
        // "AttivaDaId" sets one.
        r->voceCorrente = voce ? voce->keySec : QString();
        c.registrato = true;
        cambia = true;
    } else if (!c.registrato) {
        throw ErroreMenu(ErroreMenu::NonInEsecuzione, u"Programma non registrato presso il menu"_s);
    } else if (op == u"Deregistra") {
        // The connection itself stays open and may register again; until then its other requests
        // are refused.
        m_stato.registrazioni.removeIf([numero](const Registrazione &x) { return x.collegamento == numero; });
        m_stato.finestre.removeIf([numero](const FinestraDichiarata &f) { return f.collegamento == numero; });
        c.registrato = false;
        cambia = true;
    } else if (op == u"FileIni") {
        risposta.ris = m_stato.fileIni;
    } else if (op == u"LeggiVar") {
        risposta.ris = leggiVar(testo(0), arg(1));
    } else if (op == u"LeggiVarElenco") {
        QVariantList valori;
        // Answers keep the order of the names asked, with empty text for those that are unset.
        for (const QVariant &nome : arg(0).toList())
            valori << leggiVar(nome.toString(), QString());
        risposta.ris = valori;
    } else if (op == u"ScriviVar") {
        // The value is the third argument; the second is not used here.
        scriviVar(testo(0), arg(2));
        cambia = true;
    } else if (op == u"DataLavoro") {
        risposta.ris = m_stato.dataLavoro;
    } else if (op == u"NomeTerminale") {
        risposta.ris = m_stato.terminale;
    } else if (op == u"NomeUtente") {
        risposta.ris = m_stato.utente;
    } else if (op == u"InfoLancio") {
        const std::optional<Voce> voce = m_stato.voce(r ? r->voceCorrente : QString());
        if (!voce)
            throw ErroreMenu(ErroreMenu::OperazioneFallita, u"Nessuna voce di menu corrente per questo programma"_s);
        // The receiver reads these by position, so the order is part of the protocol.
        risposta.ris = QVariantList{voce->info.osParam, c.lanciatore.osChiLancia, c.lanciatore.osKeySecLancia,
                                    c.lanciatore.osParamLancia, voce->info.osTipoForm};
    } else if (op == u"EseguiFunzione") {
        // The request's arguments are read-only, so the function works on a copy.
        QVariant argomento = arg(2);
        risposta.ris = eseguiFunzione(numero, testo(0), argomento);
        risposta.out = {argomento};
    } else if (op == u"InviaComando") {
        registraLancio(numero, testo(0), testo(1));
        cambia = true;
    } else if (op == u"PrgInEsecuzione") {
        // "menuprginesec|" + key + "~" + word
        const QString chiave = testo(0).section(u'|', 1).section(u'~', 0, 0);
        const Lancio *l = m_stato.ultimoLancio(chiave);
        // With no request for that key the answer is false.
        risposta.ris = l && l->inEsecuzione;
    } else if (op == u"RisultatoUltLancio") {
        // Takes the last request whatever its key; the caller's default serves only while none has
        // been recorded.
        risposta.ris = m_stato.lanci.isEmpty() ? testo(1) : m_stato.lanci.last().risultato;
    } else if (op == u"ScriviValCond") {
        // The value is the fourth argument, after the name and two that are not used.
        m_stato.impostaValCond(testo(0), arg(3));
        cambia = true;
    } else if (op == u"LeggiValCond") {
        const QVariant v = m_stato.valCond(testo(0));
        risposta.ris = v.isValid() ? v : QVariant(QString());
    } else if (op == u"AttivaDaId") {
        const std::optional<Voce> voce = m_stato.voce(testo(0));
        if (!voce)
            throw ErroreMenu(ErroreMenu::OperazioneFallita, u"Voce di menu inesistente: %1"_s.arg(testo(0)));
        r = reg(numero);
        if (r)
            r->voceCorrente = voce->keySec;
        // The entry now comes from the menu rather than a launching program, so the launcher's
        // details are cleared.
        c.lanciatore = ::InfoLancio{};
        cambia = true;
    } else if (op == u"MostraMenu") {
        if (mostraMenu)
            mostraMenu();
    } else if (op == u"TornaALanciatore" || op == u"RilasciaChiave") {
        // recorded in the log above
    } else if (op == u"RegistraFinestra") {
        // Tagged with the connection number, by which "Deregistra" and chiusa remove the window
        // later.
        m_stato.finestre.append(FinestraDichiarata{numero, testo(0), testo(1), testo(2)});
        cambia = true;
    } else {
        throw ErroreMenu(ErroreMenu::OperazioneFallita, u"Operazione sconosciuta: %1"_s.arg(op));
    }
    // One save per request, after the operation has finished; plain reads don't cause one.
    if (cambia)
        salva();
    return risposta;
}

}  // namespace Menu
