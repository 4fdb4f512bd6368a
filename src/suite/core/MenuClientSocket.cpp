/*
 * Carries the program's menu requests over a local socket as lines of JSON and serves the commands
 * that come back on the same connection. A request passes from a MenuClientSocket operation
 * through its private chiama to Canale::chiama, which writes it with a fresh id and polls the
 * socket until elabora has stored the answer under that id. Elabora also meets incoming calls: it
 * serves them at once through the handler, or queues them for the event loop when the hold rule
 * says so. Serving a call can start another call or destroy the channel, so the loops keep their
 * state in members and check a QPointer before touching them again.
 */
#include "suite/core/MenuClientSocket.h"

#include "suite/core/Errori.h"

#include <QDate>
#include <QDateTime>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QMetaType>
#include <QTime>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace ProtocolloMenu {

// A variable that holds only blanks counts as not set, since the text is trimmed before the test.
QString nomeServer()
{
    const QString nome = qEnvironmentVariable(VariabileAmbiente).trimmed();
    return nome.isEmpty() ? QString::fromLatin1(NomePredefinito) : nome;
}

namespace {

// Used in both directions: codifica picks the digit form with it, and decodifica accepts only
// these types as targets for the digits. Bool is left out because it has its own "b" form.
bool tipoIntero(int id)
{
    switch (id) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// The integer type named by "mt", or qlonglong when the name is unknown or no integer.
QMetaType tipoDaNome(const QJsonValue &nome)
{
    const QMetaType t = QMetaType::fromName(nome.toString().toLatin1());
    return t.isValid() ? t : QMetaType::fromType<qlonglong>();
}

// Calls codifica for each element, which calls back here for a list, so nested lists keep their
// structure.
QJsonArray codificaLista(const QVariantList &valori)
{
    QJsonArray a;
    for (const QVariant &v : valori)
        a.append(codifica(v));
    return a;
}

// Anything that is not a JSON array, a missing field included, gives an empty list. An answer
// without "out" therefore reads as one that changed no argument.
QVariantList decodificaLista(const QJsonValue &json)
{
    QVariantList valori;
    for (const QJsonValue &v : json.toArray())
        valori.append(decodifica(v));
    return valori;
}

}  // namespace

QJsonValue codifica(const QVariant &valore)
{
    // The two tests for no value come before the tests on the type. A null Int still has the type
    // id of Int, and without them it would travel as the number 0.
    if (!valore.isValid())
        return QJsonObject{{u"t"_s, u"vuoto"_s}};
    if (valore.isNull())
        return QJsonObject{{u"t"_s, u"null"_s}, {u"mt"_s, QString::fromLatin1(valore.metaType().name())}};
    const int id = valore.metaType().id();
    if (id == QMetaType::Bool)
        return QJsonObject{{u"t"_s, u"b"_s}, {u"v"_s, valore.toBool()}};
    if (tipoIntero(id)) {
        // Unsigned types need their own conversion: the largest 64-bit value,
        // 18446744073709551615, would turn into -1 through toLongLong.
        const bool senzaSegno = id == QMetaType::UInt || id == QMetaType::ULong || id == QMetaType::ULongLong ||
                                id == QMetaType::UShort || id == QMetaType::UChar;
        // The digits travel as text because a JSON number read as a double is exact only up to
        // 2^53: 9007199254740993 would come back as 9007199254740992.
        const QString cifre = senzaSegno ? QString::number(valore.toULongLong()) : QString::number(valore.toLongLong());
        return QJsonObject{{u"t"_s, u"i"_s}, {u"v"_s, cifre}, {u"mt"_s, QString::fromLatin1(valore.metaType().name())}};
    }
    if (id == QMetaType::Double || id == QMetaType::Float) {
        const double d = valore.toDouble();
        // JSON has no number for NaN or the infinities, so these go as a string under the same
        // "d", and decodifica tells them apart by the JSON type of "v".
        if (std::isfinite(d))
            return QJsonObject{{u"t"_s, u"d"_s}, {u"v"_s, d}};
        return QJsonObject{{u"t"_s, u"d"_s}, {u"v"_s, std::isnan(d) ? u"nan"_s : (d > 0 ? u"inf"_s : u"-inf"_s)}};
    }
    if (id == QMetaType::QDate)
        return QJsonObject{{u"t"_s, u"data"_s}, {u"v"_s, valore.toDate().toString(Qt::ISODate)}};
    if (id == QMetaType::QDateTime)
        return QJsonObject{{u"t"_s, u"dataora"_s}, {u"v"_s, valore.toDateTime().toString(Qt::ISODateWithMs)}};
    if (id == QMetaType::QTime)
        return QJsonObject{{u"t"_s, u"ora"_s}, {u"v"_s, valore.toTime().toString(u"hh:mm:ss.zzz"_s)}};
    // A QStringList is sent as a list of text values and comes back as a QVariantList, not as a
    // QStringList.
    if (id == QMetaType::QVariantList || id == QMetaType::QStringList)
        return QJsonObject{{u"t"_s, u"lista"_s}, {u"v"_s, codificaLista(valore.toList())}};
    return QJsonObject{{u"t"_s, u"s"_s}, {u"v"_s, valore.toString()}};
}

// Reverses codifica and reports no error: a value that is no object, or has an unknown "t", gives
// the same invalid QVariant as "vuoto". An answer without "ris" therefore reads as Empty.
QVariant decodifica(const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    const QString t = o.value(u"t"_s).toString();
    const QJsonValue v = o.value(u"v"_s);
    if (t == u"s")
        return v.toString();
    if (t == u"b")
        return v.toBool();
    if (t == u"i") {
        const QMetaType tipo = tipoDaNome(o.value(u"mt"_s));
        bool ok = false;
        // The signed reading comes first and covers negative numbers; only digits beyond its
        // range, such as 18446744073709551615, need the unsigned one. Text that is no whole number
        // in either reading gives a null qlonglong, not 0.
        QVariant n = v.toString().toLongLong(&ok);
        if (!ok)
            n = v.toString().toULongLong(&ok);
        if (!ok)
            return QVariant(QMetaType::fromType<qlonglong>());
        // The received name may belong to a valid type that is no integer. The conversion is then
        // not tried, and the number stays in the 64-bit type it was read in.
        if (tipoIntero(tipo.id()) && n.convert(tipo))
            return n;
        return n;
    }
    if (t == u"d") {
        if (v.isString()) {
            const QString s = v.toString();
            return s == u"nan" ? std::nan("") : (s == u"inf" ? HUGE_VAL : -HUGE_VAL);
        }
        return v.toDouble();
    }
    if (t == u"data")
        return QDate::fromString(v.toString(), Qt::ISODate);
    if (t == u"dataora")
        return QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (t == u"ora")
        return QTime::fromString(v.toString(), u"hh:mm:ss.zzz"_s);
    if (t == u"lista")
        return decodificaLista(v);
    if (t == u"null") {
        // A type name unknown to this end still gives a null value, typed as text.
        const QMetaType tipo = QMetaType::fromName(o.value(u"mt"_s).toString().toLatin1());
        return QVariant(tipo.isValid() ? tipo : QMetaType::fromType<QString>());
    }
    return QVariant();
}

Canale::Canale(QLocalSocket *socket, QObject *parent) : QObject(parent), m_socket(socket)
{
    // The channel becomes the socket's parent, so the socket is deleted with it and the caller
    // must not delete it.
    m_socket->setParent(this);
    connect(m_socket, &QLocalSocket::readyRead, this, &Canale::elabora);
    connect(m_socket, &QLocalSocket::disconnected, this, &Canale::disconnesso);
}

Canale::~Canale()
{
    // What was written (an answer given just before the end) leaves before the socket closes.
    if (m_socket->state() == QLocalSocket::ConnectedState && m_socket->bytesToWrite() > 0)
        m_socket->waitForBytesWritten(1000);
    // From here no signal of the socket reaches this object, which is being destroyed. The socket
    // itself goes later, as its child.
    m_socket->disconnect(this);
}

bool Canale::connesso() const
{
    return m_socket->state() == QLocalSocket::ConnectedState;
}

// Without a connection the message is dropped silently; chiama finds out by testing the connection
// itself. Compact JSON escapes line breaks inside strings, so the added newline can only mean the
// end of a message. The flush starts the sending now, because the program may not return to its
// event loop for some time.
void Canale::scrivi(const QJsonValue &messaggio)
{
    if (!connesso())
        return;
    m_socket->write(QJsonDocument(messaggio.toObject()).toJson(QJsonDocument::Compact) + '\n');
    m_socket->flush();
}

Risposta Canale::chiama(const QString &op, const QVariantList &arg, int attesaMs)
{
    Risposta mancata;
    mancata.errore = ErroreMenu::NonInEsecuzione;
    if (!connesso()) {
        mancata.testo = u"Il menu principale non è in esecuzione"_s;
        return mancata;
    }
    // The id is taken before the wait starts, so a call nested inside this one gets a different
    // number. Both ends may use the same number at once, since "tipo" separates answers from
    // calls.
    const qint64 id = m_prossimoId++;
    scrivi(QJsonObject{{u"tipo"_s, u"chiamata"_s}, {u"id"_s, id}, {u"op"_s, op}, {u"arg"_s, codificaLista(arg)}});

    QPointer<Canale> vivo(this);
    // While it waits, the calls to hold are held; once the last wait ends they are served from the
    // event loop (the channel may be gone by then, with what it held).
    struct Attesa {
        QPointer<Canale> canale;
        explicit Attesa(Canale *c) : canale(c) { ++canale->m_attese; }
        ~Attesa()
        {
            // Runs on every way out of chiama. With a nested call the count goes 1, 2, 1, 0, and
            // only the step to 0 asks for the held calls to be served.
            if (canale && --canale->m_attese == 0 && !canale->m_trattenute.empty())
                canale->programmaTrattenute();
        }
    } attesa(this);
    QElapsedTimer orologio;
    orologio.start();
    for (;;) {
        // Looked up before the connection is tested, so an answer that arrived just before the
        // link broke is still delivered. With calls nested, the inner loop may read the outer
        // call's answer: if 4 waits inside 3 and answer 3 comes first, it stays in the map until 4
        // has returned and the outer loop looks again.
        const auto arrivata = m_arrivate.find(id);
        if (arrivata != m_arrivate.end()) {
            Risposta r = std::move(arrivata->second);
            m_arrivate.erase(arrivata);
            return r;
        }
        if (!connesso()) {
            mancata.testo = u"Il collegamento col menu si è interrotto"_s;
            return mancata;
        }
        // The limit is checked once per round and includes the time spent serving incoming calls,
        // so the wait can last longer than attesaMs.
        if (attesaMs > 0 && orologio.elapsed() > attesaMs) {
            mancata.testo = u"Il menu non risponde"_s;
            return mancata;
        }
        // Waiting reads the socket; what arrived (our answer, or a call to serve or hold) is handled
        // here, since the socket does not signal again while one of its signals is being handled.
        m_socket->waitForReadyRead(50);
        elabora();
        // A call served by elabora may have destroyed this channel. From here only local variables
        // may be used, which is why the failure is prepared in one.
        if (!vivo) {
            mancata.testo = u"Il collegamento col menu è stato chiuso"_s;
            return mancata;
        }
    }
}

// Can be entered again while it is serving a call, when that call makes one of its own and waits.
// Both levels work on the same m_buffer, so after serving, the loop searches it afresh and keeps
// no position from before.
void Canale::elabora()
{
    QPointer<Canale> vivo(this);
    if (m_socket->bytesAvailable() > 0)
        m_buffer += m_socket->readAll();
    for (;;) {
        // A message may arrive in pieces; the part without a newline stays in the buffer until a
        // later read completes it.
        const qsizetype fine = m_buffer.indexOf('\n');
        if (fine < 0)
            return;
        const QByteArray riga = m_buffer.left(fine);
        // The line leaves the buffer before it is handled; otherwise a nested run would find the
        // same call again and serve it twice.
        m_buffer.remove(0, fine + 1);
        // A line that is no valid JSON object gives an empty one, matches neither "tipo" below and
        // is skipped.
        const QJsonObject o = QJsonDocument::fromJson(riga).object();
        const qint64 id = o.value(u"id"_s).toInteger();
        if (o.value(u"tipo"_s).toString() == u"risposta") {
            Risposta r;
            r.ris = decodifica(o.value(u"ris"_s));
            r.out = decodificaLista(o.value(u"out"_s));
            r.errore = o.value(u"errore"_s).toInt();
            r.testo = o.value(u"testo"_s).toString();
            // The answer is only stored here; the waiting loop in chiama takes it out by its id.
            m_arrivate[id] = std::move(r);
        } else if (o.value(u"tipo"_s).toString() == u"chiamata") {
            const QString op = o.value(u"op"_s).toString();
            QVariantList arg = decodificaLista(o.value(u"arg"_s));
            // Held while a call waits, and behind the calls already held, so the order holds.
            if (m_rinvio && (m_attese > 0 || !m_trattenute.empty()) && m_rinvio(op, arg)) {
                m_trattenute.push_back(Trattenuta{id, op, std::move(arg)});
                programmaTrattenute();
                continue;
            }
            serviChiamata(id, op, arg);
            if (!vivo)
                return;
        }
    }
}

// Several requests before the run starts become one queued run, since one run empties the whole
// queue.
void Canale::programmaTrattenute()
{
    if (m_programmate)
        return;
    m_programmate = true;
    QMetaObject::invokeMethod(this, &Canale::serviTrattenute, Qt::QueuedConnection);
}

void Canale::serviTrattenute()
{
    // Cleared before anything else, so that a request made from now on can queue another run.
    m_programmate = false;
    // A call still waits (the run is asked again when it returns), or an earlier run is serving
    // them and will reach the new ones in their turn.
    if (m_attese > 0 || m_servendoTrattenute)
        return;
    QPointer<Canale> vivo(this);
    // A command being served may run an event loop of its own, and a queued run could then start
    // inside this one. The flag turns it back, so a later command does not start before the
    // earlier one has finished.
    m_servendoTrattenute = true;
    while (!m_trattenute.empty()) {
        // Taken out of the queue before it is served, because serving it may add new held calls to
        // the queue. The loop reaches those too, since it tests the queue again each time.
        const Trattenuta t = std::move(m_trattenute.front());
        m_trattenute.pop_front();
        serviChiamata(t.id, t.op, t.arg);
        if (!vivo)
            return;
    }
    m_servendoTrattenute = false;
}

// Answers failures as well as successes, because the other end may be waiting for this id. Only
// when the handler has destroyed the channel is there nothing left to answer on.
void Canale::serviChiamata(qint64 id, const QString &op, const QVariantList &arg)
{
    QPointer<Canale> vivo(this);
    Risposta r;
    try {
        if (!m_gestore) {
            r.errore = ErroreMenu::OperazioneFallita;
            r.testo = u"Nessuno serve l'operazione %1"_s.arg(op);
        } else {
            r = m_gestore(op, arg);
        }
    } catch (const ErroreMenu &e) {
        r = Risposta{};
        r.errore = e.numero();
        r.testo = e.testo();
    } catch (const ErroreDb &e) {
        r = Risposta{};
        r.errore = e.numero();
        r.testo = e.testo();
    } catch (const std::exception &e) {
        r = Risposta{};
        r.errore = ErroreMenu::OperazioneFallita;
        r.testo = QString::fromUtf8(e.what());
    }
    if (!vivo)
        return;
    scrivi(QJsonObject{{u"tipo"_s, u"risposta"_s},
                       {u"id"_s, id},
                       {u"ris"_s, codifica(r.ris)},
                       {u"out"_s, codificaLista(r.out)},
                       {u"errore"_s, r.errore},
                       {u"testo"_s, r.testo}});
}

}  // namespace ProtocolloMenu

// ---- MenuClientSocket ----

using ProtocolloMenu::Risposta;

// The socket has no owner until the connection stands, so the failure path deletes it by hand;
// after that it passes to the Canale made by the constructor. That constructor is private, which
// std::make_unique could not call.
std::unique_ptr<MenuClientSocket> MenuClientSocket::connetti(const QString &nomeServer, int attesaMs)
{
    auto *socket = new QLocalSocket;
    socket->connectToServer(nomeServer.isEmpty() ? ProtocolloMenu::nomeServer() : nomeServer);
    if (!socket->waitForConnected(attesaMs)) {
        delete socket;
        throw ErroreMenu(ErroreMenu::NonInEsecuzione, u"Il menu principale non è in esecuzione"_s);
    }
    return std::unique_ptr<MenuClientSocket>(new MenuClientSocket(socket));
}

MenuClientSocket::MenuClientSocket(QLocalSocket *socket)
    : m_canale(std::make_unique<ProtocolloMenu::Canale>(socket))
{
    // The handler keeps a pointer to this object, which owns the channel, so the two must stay
    // together for as long as the channel serves calls.
    m_canale->impostaGestore([this](const QString &op, const QVariantList &arg) { return servi(op, arg); });
    // A command that acts on the windows never runs inside a handler that waits for the menu.
    m_canale->impostaRinvio([](const QString &op, const QVariantList &arg) {
        // The command's name is the third argument. With fewer arguments value(2) gives an invalid
        // QVariant and so an empty text, where at(2) would be out of range.
        return op == u"EseguiComando" && !ComandoDaRispondereSubito(arg.value(2).toString());
    });
}

MenuClientSocket::~MenuClientSocket() = default;

bool MenuClientSocket::connesso() const
{
    return m_canale->connesso();
}

Risposta MenuClientSocket::servi(const QString &op, const QVariantList &arg)
{
    Risposta r;
    if (op != u"EseguiComando" || arg.size() < 4) {
        r.errore = ErroreMenu::OperazioneFallita;
        r.testo = u"Operazione sconosciuta: %1"_s.arg(op);
        return r;
    }
    // Stays invalid when no receiver is registered. The menu then gets a successful answer with an
    // Empty result, not a failure.
    QVariant rit;
    if (RicevitoreComandi *ric = ricevitore())
        ric->EseguiComando(arg.at(0).toString(), arg.at(1).toString(), arg.at(2).toString(), arg.at(3), rit);
    r.ris = rit;
    return r;
}

// The way out for every operation below: it waits without a time limit, as long as the connection
// lives, and turns a failed answer into an exception. The code after it in an operation therefore
// runs only on success.
Risposta MenuClientSocket::chiama(const QString &op, const QVariantList &arg)
{
    Risposta r = m_canale->chiama(op, arg);
    if (r.errore != 0)
        throw ErroreMenu(r.errore, r.testo);
    return r;
}

void MenuClientSocket::Registra(const QString &opzM, const QString &opzP, const QString &opzPResto)
{
    chiama(u"Registra"_s, {opzM, opzP, opzPResto, QCoreApplication::applicationPid()});
}

void MenuClientSocket::Deregistra()
{
    chiama(u"Deregistra"_s, {});
}

QString MenuClientSocket::FileIni()
{
    return chiama(u"FileIni"_s, {}).ris.toString();
}

QVariant MenuClientSocket::LeggiVar(const QString &nome, const QVariant &predefinito)
{
    // The default goes to the menu with the name; nothing is substituted on this side.
    return chiama(u"LeggiVar"_s, {nome, predefinito}).ris;
}

QVariantList MenuClientSocket::LeggiVarElenco(const QStringList &nomi)
{
    if (nomi.isEmpty())
        return {};
    QVariantList elenco;
    for (const QString &n : nomi)
        elenco << n;
    // The names are wrapped so that they travel as a single argument: for three names the call has
    // one argument, a list of three.
    const QVariantList valori = chiama(u"LeggiVarElenco"_s, {QVariant(elenco)}).ris.toList();
    // The caller matches values to names by position, so a list of another length cannot be used:
    // two values for three names throw.
    if (valori.size() != nomi.size())
        throw ErroreMenu(ErroreMenu::OperazioneFallita, u"Risposta del menu incompleta"_s);
    return valori;
}

void MenuClientSocket::ScriviVar(const QString &nome, const QString &opzioni, const QVariant &valore)
{
    chiama(u"ScriviVar"_s, {nome, opzioni, valore});
}

QDateTime MenuClientSocket::DataLavoro()
{
    return chiama(u"DataLavoro"_s, {}).ris.toDateTime();
}

QString MenuClientSocket::NomeTerminale()
{
    return chiama(u"NomeTerminale"_s, {}).ris.toString();
}

QString MenuClientSocket::NomeUtente()
{
    return chiama(u"NomeUtente"_s, {}).ris.toString();
}

::InfoLancio MenuClientSocket::InfoLancio()
{
    const QVariantList v = chiama(u"InfoLancio"_s, {}).ris.toList();
    ::InfoLancio info;
    // The fields are matched by position only, so their order must agree with the menu's. A
    // shorter list leaves the remaining fields empty.
    const auto campo = [&v](int i) { return i < v.size() ? v.at(i).toString() : QString(); };
    info.osParam = campo(0);
    info.osChiLancia = campo(1);
    info.osKeySecLancia = campo(2);
    info.osParamLancia = campo(3);
    info.osTipoForm = campo(4);
    return info;
}

QVariant MenuClientSocket::EseguiFunzione(const QString &nome, const QString &destinatario, QVariant &argomento)
{
    const Risposta r = chiama(u"EseguiFunzione"_s, {nome, destinatario, argomento});
    // The argument is replaced only when the answer brings a changed value. If the call fails, the
    // exception leaves it as the caller passed it.
    if (!r.out.isEmpty())
        argomento = r.out.first();
    return r.ris;
}

void MenuClientSocket::InviaComando(const QString &destinatario, const QString &comando)
{
    chiama(u"InviaComando"_s, {destinatario, comando});
}

bool MenuClientSocket::PrgInEsecuzione(const QString &richiesta, int tipo)
{
    return chiama(u"PrgInEsecuzione"_s, {richiesta, tipo}).ris.toBool();
}

QString MenuClientSocket::RisultatoUltLancio(const QString &nome, const QString &predefinito)
{
    return chiama(u"RisultatoUltLancio"_s, {nome, predefinito}).ris.toString();
}

void MenuClientSocket::ScriviValCond(const QString &nome, int tipo, bool flag, const QVariant &valore)
{
    chiama(u"ScriviValCond"_s, {nome, tipo, flag, valore});
}

QVariant MenuClientSocket::LeggiValCond(const QString &nome, int tipo, bool flag)
{
    return chiama(u"LeggiValCond"_s, {nome, tipo, flag}).ris;
}

void MenuClientSocket::AttivaDaId(const QString &psKeySec)
{
    chiama(u"AttivaDaId"_s, {psKeySec});
}

void MenuClientSocket::TornaALanciatore(const QString &osKeyLancia, const QString &osKeySecLancia,
                                        const QString &osParamLancia)
{
    chiama(u"TornaALanciatore"_s, {osKeyLancia, osKeySecLancia, osParamLancia});
}

void MenuClientSocket::MostraMenu(const QString &destinatario)
{
    chiama(u"MostraMenu"_s, {destinatario});
}

void MenuClientSocket::RilasciaChiave(const QString &osKeySec)
{
    chiama(u"RilasciaChiave"_s, {osKeySec});
}

void MenuClientSocket::RegistraFinestra(const QString &titolo, const QString &nomeFinestra, const QString &osKeySec)
{
    chiama(u"RegistraFinestra"_s, {titolo, nomeFinestra, osKeySec});
}
