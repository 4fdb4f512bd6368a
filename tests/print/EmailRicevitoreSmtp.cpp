/*
 * Plays the server side of SMTP on a loopback port and takes the received mail apart. avvia()
 * starts the thread and waits for its port; run() then serves one connection at a time and appends
 * deliveries to m_arrivati under the mutex, from which arrivati() copies. scomponi() works on the
 * raw bytes of one delivery: dividi() separates headers from body and parte() decodes a piece. An
 * instance is started once, since its promise yields a single future.
 */
#include "EmailRicevitoreSmtp.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <optional>

namespace prova {

namespace {

// Loops until a line is complete, since one network read may bring only part of it. Gives nullopt
// on timeout or when the peer is gone, while a blank line is an empty array, so blank lines inside
// DATA do not end its loop.
std::optional<QByteArray> riga(QTcpSocket &s)
{
    while (!s.canReadLine())
        if (!s.waitForReadyRead(10000))
            return std::nullopt;
    QByteArray r = s.readLine();
    while (r.endsWith('\n') || r.endsWith('\r'))
        r.chop(1);
    return r;
}

void scrivi(QTcpSocket &s, const QByteArray &r)
{
    s.write(r + "\r\n");
    // The serving thread runs no event loop, so this blocking wait pushes the bytes out.
    s.waitForBytesWritten(5000);
}

}  // namespace

RicevitoreSmtp::RicevitoreSmtp(const QString &login, const QString &password) : m_login(login), m_password(password) {}

// The flag is read only between connections: an idle receiver ends within about 50 ms, an open
// conversation first has to finish or time out. Waiting here keeps the members alive until run()
// has returned.
RicevitoreSmtp::~RicevitoreSmtp()
{
    m_fine = true;
    wait();
}

quint16 RicevitoreSmtp::avvia()
{
    std::future<quint16> porta = m_porta.get_future();
    start();
    return porta.get();
}

std::vector<RicevitoreSmtp::Arrivato> RicevitoreSmtp::arrivati() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_arrivati;
}

void RicevitoreSmtp::run()
{
    QTcpServer server;
    // Port 0 lets the system pick a free one; the promise is fulfilled after listening has begun,
    // so a client using the result of avvia() can connect at once.
    server.listen(QHostAddress::LocalHost, 0);
    m_porta.set_value(server.serverPort());
    while (!m_fine) {
        if (!server.waitForNewConnection(50))
            continue;
        std::unique_ptr<QTcpSocket> s(server.nextPendingConnection());
        scrivi(*s, "220 ricevitore.prova ESMTP");
        Arrivato corrente;
        bool autenticato = m_login.isEmpty();
        while (auto r = riga(*s)) {
            const QByteArray comando = r->left(r->indexOf(' ') < 0 ? r->size() : r->indexOf(' ')).toUpper();
            const QByteArray resto = r->mid(comando.size()).trimmed();
            if (comando == "EHLO") {
                scrivi(*s, "250-ricevitore.prova");
                scrivi(*s, "250-AUTH PLAIN LOGIN");
                scrivi(*s, "250 8BITMIME");
            } else if (comando == "HELO" || comando == "NOOP") {
                scrivi(*s, "250 OK");
            } else if (comando == "AUTH") {
                const QList<QByteArray> p = resto.split(' ');
                if (p.value(0).toUpper() == "PLAIN") {
                    QByteArray dati = p.value(1);
                    if (dati.isEmpty()) {
                        scrivi(*s, "334 ");
                        dati = riga(*s).value_or(QByteArray());
                    }
                    // PLAIN packs three fields separated by zero bytes: an identity, usually
                    // empty, then login and password, hence indexes 1 and 2. value() gives an
                    // empty field where one is missing.
                    const QList<QByteArray> parti = QByteArray::fromBase64(dati).split('\0');
                    corrente.login = QString::fromUtf8(parti.value(1));
                    corrente.password = QString::fromUtf8(parti.value(2));
                } else {
                    QByteArray utente = p.value(1);
                    if (utente.isEmpty()) {
                        scrivi(*s, "334 VXNlcm5hbWU6");
                        utente = riga(*s).value_or(QByteArray());
                    }
                    scrivi(*s, "334 UGFzc3dvcmQ6");
                    corrente.login = QString::fromUtf8(QByteArray::fromBase64(utente));
                    corrente.password = QString::fromUtf8(QByteArray::fromBase64(riga(*s).value_or(QByteArray())));
                }
                autenticato = corrente.login == m_login && corrente.password == m_password;
                scrivi(*s, autenticato ? "235 Authentication successful" : "535 Authentication failed");
            } else if (comando == "MAIL") {
                if (!autenticato) {
                    scrivi(*s, "530 Authentication required");
                    continue;
                }
                static const QRegularExpression indirizzo(QStringLiteral("<([^>]*)>"));
                corrente.da = indirizzo.match(QString::fromUtf8(resto)).captured(1);
                scrivi(*s, "250 OK");
            } else if (comando == "RCPT") {
                static const QRegularExpression indirizzo(QStringLiteral("<([^>]*)>"));
                corrente.a << indirizzo.match(QString::fromUtf8(resto)).captured(1);
                scrivi(*s, "250 OK");
            } else if (comando == "DATA") {
                scrivi(*s, "354 End data with <CR><LF>.<CR><LF>");
                QByteArray dati;
                while (auto l = riga(*s)) {
                    if (*l == ".")
                        break;
                    // The client doubles a dot that opens a line: "..x" arrives for ".x", and one
                    // dot is dropped. riga() removed the line ending, so CR LF is put back.
                    dati += (l->startsWith("..") ? l->mid(1) : *l) + "\r\n";
                }
                corrente.dati = dati;
                {
                    // Stored before the acceptance is sent, so a client that has seen it finds its
                    // message in arrivati().
                    std::lock_guard<std::mutex> g(m_mutex);
                    m_arrivati.push_back(corrente);
                }
                scrivi(*s, "250 OK queued");
            } else if (comando == "RSET") {
                // Only the envelope is forgotten; a login already accepted stays valid for the
                // rest of the connection.
                corrente.da.clear();
                corrente.a.clear();
                scrivi(*s, "250 OK");
            } else if (comando == "QUIT") {
                scrivi(*s, "221 Bye");
                break;
            } else {
                scrivi(*s, "502 Command not implemented");
            }
        }
        s->disconnectFromHost();
    }
}

namespace {

QByteArray decodificaQp(const QByteArray &t)
{
    QByteArray r;
    for (int i = 0; i < t.size(); ++i) {
        // A soft line break, "=" before CR LF, vanishes; the next branch turns "=3D" into the byte
        // 0x3D, which is "=" itself.
        if (t[i] == '=' && i + 2 < t.size() + 0 && t.mid(i + 1, 2) == "\r\n") {
            i += 2;
        } else if (t[i] == '=' && i + 2 < t.size()) {
            r += static_cast<char>(t.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            r += t[i];
        }
    }
    return r;
}

// Headers (names in lower case, continuation lines joined) and body of an entity.
std::pair<QHash<QByteArray, QByteArray>, QByteArray> dividi(const QByteArray &entita)
{
    const int fine = entita.indexOf("\r\n\r\n");
    const QByteArray testa = fine < 0 ? entita : entita.left(fine);
    const QByteArray corpo = fine < 0 ? QByteArray() : entita.mid(fine + 4);
    QHash<QByteArray, QByteArray> h;
    QByteArray ultimo;
    for (const QByteArray &l : testa.split('\n')) {
        const QByteArray r = l.endsWith('\r') ? l.chopped(1) : l;
        // A folded line joins the header before it with a single space. A repeated header instead
        // keeps its last value, as insert() replaces.
        if ((r.startsWith(' ') || r.startsWith('\t')) && !ultimo.isEmpty()) {
            h[ultimo] += ' ' + r.trimmed();
            continue;
        }
        const int dp = r.indexOf(':');
        if (dp <= 0)
            continue;
        ultimo = r.left(dp).trimmed().toLower();
        h.insert(ultimo, r.mid(dp + 1).trimmed());
    }
    return {h, corpo};
}

ParteMime parte(const QByteArray &entita)
{
    auto [h, corpo] = dividi(entita);
    ParteMime p;
    p.tipo = h.value("content-type");
    static const QRegularExpression nome(QStringLiteral("filename=\"?([^\";]*)\"?"));
    p.nomeFile = nome.match(QString::fromUtf8(h.value("content-disposition"))).captured(1).toUtf8();
    const QByteArray codifica = h.value("content-transfer-encoding").toLower();
    if (codifica == "base64")
        p.corpo = QByteArray::fromBase64(corpo);
    else if (codifica == "quoted-printable")
        p.corpo = decodificaQp(corpo);
    else
        p.corpo = corpo;
    // Text loses its trailing line breaks; bytes decoded from base64 belong to the attachment,
    // where a final CR LF is content.
    while (p.corpo.endsWith("\r\n") && codifica != "base64")
        p.corpo.chop(2);
    return p;
}

}  // namespace

QString MessaggioMime::intestazione(const QByteArray &nome) const
{
    QString v = QString::fromUtf8(intestazioni.value(nome.toLower()));
    static const QRegularExpression parola(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?="), QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m;
    // Each replacement shifts the positions, so the search starts afresh on the changed text:
    // "=?UTF-8?B?Y2lhbw==?=" becomes "ciao".
    while ((m = parola.match(v)).hasMatch())
        v.replace(m.capturedStart(), m.capturedLength(), QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1())));
    return v;
}

MessaggioMime scomponi(const QByteArray &dati)
{
    MessaggioMime m;
    auto [h, corpo] = dividi(dati);
    m.intestazioni = h;
    static const QRegularExpression confine(QStringLiteral("boundary=\"?([^\";]*)\"?"));
    const QString b = confine.match(QString::fromUtf8(h.value("content-type"))).captured(1);
    if (b.isEmpty()) {
        m.parti << parte(dati);
        return m;
    }
    const QByteArray sep = "--" + b.toUtf8();
    QList<QByteArray> pezzi;
    int da = corpo.indexOf(sep);
    while (da >= 0) {
        const int inizio = corpo.indexOf("\r\n", da) + 2;
        // The CR LF before a delimiter belongs to the delimiter, so the piece ends ahead of it and
        // the next round resumes 2 bytes later, on the dashes. The loop stops at the closing
        // delimiter, marked by two more dashes, or when no further delimiter follows.
        const int prossimo = corpo.indexOf("\r\n" + sep, inizio);
        if (prossimo < 0 || corpo.mid(da + sep.size(), 2) == "--")
            break;
        m.parti << parte(corpo.mid(inizio, prossimo - inizio));
        da = prossimo + 2;
    }
    return m;
}

}  // namespace prova
