#include "support/TracciaIstruzioni.h"

#include "suite/core/SondaIstruzioni.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <mutex>

namespace prova {

namespace {

constexpr quint32 Firma = 0x54524331;  // the files' first word

struct Raccolta {
    std::mutex mutex;
    QSet<QString> viste;              // texts met with their values (the form is not read again)
    QHash<QString, qsizetype> posto;  // form -> place in `istruzioni`
    std::vector<IstruzioneTracciata> istruzioni;

    void aggiungi(IstruzioneTracciata i)
    {
        const QString testo = QString::number(static_cast<int>(i.motore)) + u'|' + i.sql;
        {
            std::lock_guard<std::mutex> l(mutex);
            if (viste.contains(testo))
                return;
            // Known for good once met with its values (or with none to bind) from the program.
            if ((!i.valori.isEmpty() || !i.sql.contains(u'?')) && !i.dellaProva())
                viste.insert(testo);
        }
        const QString forma = QString::number(static_cast<int>(i.motore)) + u'|' + formaIstruzione(i.sql);
        std::lock_guard<std::mutex> l(mutex);
        const auto it = posto.constFind(forma);
        if (it == posto.constEnd()) {
            posto.insert(forma, static_cast<qsizetype>(istruzioni.size()));
            istruzioni.push_back(std::move(i));
        } else {
            // The same statement met with its values (a kept statement traced when handed out,
            // then by its reader with the values bound), or run by the program after a test ran it.
            IstruzioneTracciata &prima = istruzioni[static_cast<size_t>(*it)];
            if ((prima.valori.isEmpty() && !i.valori.isEmpty() && prima.dellaProva() == i.dellaProva())
                || (prima.dellaProva() && !i.dellaProva()))
                prima = std::move(i);
        }
    }
};

Raccolta &raccolta()
{
    static Raccolta r;
    return r;
}

// The source path from the project's folders on ("/…/src/posting/X.cpp" -> "src/posting/X.cpp").
QString relativa(const char *percorso)
{
    const QString p = QString::fromUtf8(percorso);
    for (const QString &radice : {QStringLiteral("/src/"), QStringLiteral("/tests/")}) {
        const qsizetype i = p.lastIndexOf(radice);
        if (i >= 0)
            return p.mid(i + 1);
    }
    return p;
}

}  // namespace

QString formaIstruzione(const QString &sql)
{
    static const QRegularExpression testi(QStringLiteral("'(?:[^']|'')*'"));
    static const QRegularExpression numeri(QStringLiteral("(?<![\\w\"])-?\\d+(?:\\.\\d+)?(?![\\w\"])"));
    static const QRegularExpression elenchi(QStringLiteral("\\?(?:\\s*,\\s*\\?)+"));
    static const QRegularExpression righe(QStringLiteral("\\(\\?\\)(?:\\s*,\\s*\\(\\?\\))+"));
    static const QRegularExpression spazi(QStringLiteral("\\s+"));
    QString f = sql;
    f.replace(testi, QStringLiteral("?"));
    f.replace(numeri, QStringLiteral("?"));
    f.replace(spazi, QStringLiteral(" "));
    f.replace(elenchi, QStringLiteral("?"));
    f.replace(righe, QStringLiteral("(?)"));
    return f.trimmed();
}

TracciaIstruzioni::TracciaIstruzioni()
    : m_cartella(qEnvironmentVariable("FATTURE_TRACCIA_ISTRUZIONI"))
{
    if (m_cartella.isEmpty())
        return;
    QDir().mkpath(m_cartella);
    SondaIstruzioni::traccia([](Motore motore, const QString &sql, const QVariantList &valori, const char *origine) {
        raccolta().aggiungi({motore, sql, valori, origine ? relativa(origine) : QString()});
    });
}

TracciaIstruzioni::~TracciaIstruzioni()
{
    if (m_cartella.isEmpty())
        return;
    SondaIstruzioni::traccia({});
    // One file per process (the shares of a program run side by side).
    QSaveFile f(QDir(m_cartella).filePath(QStringLiteral("%1-%2.traccia")
                                              .arg(QCoreApplication::applicationName())
                                              .arg(QCoreApplication::applicationPid())));
    if (!f.open(QIODevice::WriteOnly))
        return;
    QDataStream out(&f);
    out << Firma;
    for (const IstruzioneTracciata &i : raccolta().istruzioni)
        out << static_cast<qint32>(i.motore) << i.sql << i.valori << i.origine;
    f.commit();
}

std::vector<IstruzioneTracciata> leggiTracce(const QString &cartella)
{
    Raccolta tutte;
    const QDir dir(cartella);
    for (const QString &nome : dir.entryList({QStringLiteral("*.traccia")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QDataStream in(&f);
        quint32 firma = 0;
        in >> firma;
        if (firma != Firma)
            continue;
        while (!in.atEnd() && in.status() == QDataStream::Ok) {
            qint32 motore = 0;
            IstruzioneTracciata i;
            in >> motore >> i.sql >> i.valori >> i.origine;
            if (in.status() != QDataStream::Ok)
                break;
            i.motore = static_cast<Motore>(motore);
            tutte.aggiungi(std::move(i));
        }
    }
    return std::move(tutte.istruzioni);
}

}  // namespace prova
