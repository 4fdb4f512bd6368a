#pragma once
// A small SMTP receiver of the tests' own on 127.0.0.1: it speaks enough SMTP for a client to
// deliver a message (EHLO/HELO, AUTH PLAIN and LOGIN, MAIL FROM, RCPT TO, DATA, RSET, QUIT) and
// keeps what arrived. It serves in a thread of its own, since the sender under test blocks the
// thread that calls it.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <future>
#include <mutex>
#include <vector>

namespace prova {

class RicevitoreSmtp : public QThread {
public:
    struct Arrivato {
        QString login, password;  // as the client authenticated (empty without AUTH)
        QString da;               // MAIL FROM
        QStringList a;            // RCPT TO, in order
        QByteArray dati;          // the message as DATA carried it (dot-stuffing undone)
    };

    // The receiver accepts only this login and password when `login` is not empty.
    explicit RicevitoreSmtp(const QString &login = QString(), const QString &password = QString());
    ~RicevitoreSmtp() override;

    // Starts listening; the port it got.
    quint16 avvia();
    std::vector<Arrivato> arrivati() const;

protected:
    void run() override;

private:
    QString m_login, m_password;
    std::atomic<bool> m_fine{false};
    std::promise<quint16> m_porta;
    mutable std::mutex m_mutex;
    std::vector<Arrivato> m_arrivati;
};

// One part of a MIME message, its body decoded.
struct ParteMime {
    QByteArray tipo;      // Content-Type, as written
    QByteArray nomeFile;  // filename of Content-Disposition, when there is one
    QByteArray corpo;
};

// A received message taken apart: its headers (names in lower case) and its parts (the whole
// body as one part when it is not multipart).
struct MessaggioMime {
    QHash<QByteArray, QByteArray> intestazioni;
    QList<ParteMime> parti;
    // A header value with encoded words ("=?UTF-8?B?…?=") decoded.
    QString intestazione(const QByteArray &nome) const;
};
MessaggioMime scomponi(const QByteArray &dati);

}  // namespace prova
