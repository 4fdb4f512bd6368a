// misura_avvio [--volte N] [--cartella DIR] [--dettagli]
//
// Measures how long "fatture" takes from its launch to its first invoice window painted, against
// a bare Qt Widgets window (finestra_vuota) launched the same way: each by a menu stand-in of its
// own ("menu --comandi --fatture <program>") on the demo company, the menu asked to "apri FatAcc"
// as the clerk's choice does. The time runs from the request to the menu until the program writes
// that its window was painted (FATTURE_TEMPI_AVVIO makes "fatture" write it); the two kinds take
// turns, so a change of the machine's load touches both. Prints the medians, the ratio and the
// load average before and after; --dettagli adds the median time of every start-up step.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Marcatore = u"avvio: "_s;

QString mediaCarico()
{
    QFile f(u"/proc/loadavg"_s);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : u"?"_s;
}

double mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Copies a folder's files (one level: the demo company is flat).
bool copiaCartella(const QString &da, const QString &a)
{
    QDir().mkpath(a);
    for (const QFileInfo &f : QDir(da).entryInfoList(QDir::Files)) {
        const QString dest = QDir(a).filePath(f.fileName());
        QFile::remove(dest);
        if (!QFile::copy(f.filePath(), dest))
            return false;
    }
    return true;
}

// A menu stand-in driven through its command lines, launching `programma` for its entries.
class Menu {
public:
    Menu(const QString &cartella, const QString &programma, const QString &server)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains(u"QT_QPA_PLATFORM"_s))
            env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"FATTURE_TEMPI_AVVIO"_s, u"1"_s);
        m_p.setProcessEnvironment(env);
        m_p.start(QStringLiteral(MENU_EXE), {cartella, u"--comandi"_s, u"--server"_s, server, u"--fatture"_s, programma});
    }
    ~Menu()
    {
        if (m_p.state() == QProcess::Running) {
            chiedi(u"esci"_s);
            if (!m_p.waitForFinished(10000))
                m_p.kill();
        }
    }
    bool avviato() { return m_p.waitForStarted(10000); }

    // Sends one line and returns the answer line ("" after `ms` without one).
    QString chiedi(const QString &riga, int ms = 20000)
    {
        m_p.write((riga + u'\n').toUtf8());
        m_p.setReadChannel(QProcess::StandardOutput);
        QElapsedTimer t;
        t.start();
        while (!m_p.canReadLine() && t.elapsed() < ms && m_p.state() == QProcess::Running)
            m_p.waitForReadyRead(20);
        return QString::fromUtf8(m_p.readLine()).trimmed();
    }

    // Reads the programs' time lines until the painted one: the milliseconds since `da`, with the
    // program's own step lines ("<step> <ms>") in `passi`. Nothing after `ms`.
    std::optional<double> attendiDipinta(const QElapsedTimer &da, QMap<QString, double> &passi, int ms = 30000)
    {
        m_p.setReadChannel(QProcess::StandardError);
        while (da.elapsed() < ms && m_p.state() == QProcess::Running) {
            if (!m_p.canReadLine()) {
                m_p.waitForReadyRead(5);
                continue;
            }
            const QString riga = QString::fromUtf8(m_p.readLine()).trimmed();
            if (!riga.startsWith(Marcatore))
                continue;
            const QString resto = riga.mid(Marcatore.size());
            if (resto.startsWith(u"dipinta "_s)) {
                passi[u"dipinta"_s] = resto.section(u' ', 1, 1).toDouble();
                return da.nsecsElapsed() / 1e6;
            }
            passi[resto.section(u' ', 0, -3)] = resto.section(u' ', -2, -2).toDouble();
        }
        return std::nullopt;
    }

private:
    QProcess m_p;
};

// One launch of the entry: the time to the painted window, then the program closed.
std::optional<double> lancio(Menu &menu, bool registrato, QMap<QString, double> &passi)
{
    QElapsedTimer t;
    t.start();
    const QString risposta = menu.chiedi(u"apri FatAcc"_s);
    if (risposta != u"ok") {
        std::fprintf(stderr, "apri FatAcc: %s\n", qPrintable(risposta));
        return std::nullopt;
    }
    const std::optional<double> ms = menu.attendiDipinta(t, passi);
    if (registrato) {
        // The program refuses to close while it is still starting: ask again until it goes.
        QElapsedTimer attesa;
        attesa.start();
        while (attesa.elapsed() < 20000 && !menu.chiedi(u"programmi"_s).startsWith(u"programmi 0"_s)) {
            menu.chiedi(u"comando * fine"_s);
            QThread::msleep(20);
        }
    }
    QThread::msleep(150);  // the program's process ends
    return ms;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int volte = 15;
    bool dettagli = false;
    QString cartella = QDir(QCoreApplication::applicationDirPath()).filePath(u"ditta"_s);
    const QStringList a = app.arguments();
    for (int i = 1; i < a.size(); ++i) {
        if (a.at(i) == u"--volte" && i + 1 < a.size())
            volte = std::max(1, a.at(++i).toInt());
        else if (a.at(i) == u"--cartella" && i + 1 < a.size())
            cartella = QFileInfo(a.at(++i)).absoluteFilePath();
        else if (a.at(i) == u"--dettagli")
            dettagli = true;
    }
    const QString cartellaVuota = cartella + u"-vuota"_s;
    const QString carico = mediaCarico();

    // The menu of "fatture" first: on a new folder it creates the demo company, which the other
    // menu then gets a copy of.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    auto fatture = std::make_unique<Menu>(cartella, QStringLiteral(FATTURE_EXE), u"misura-avvio-f-"_s + pid);
    if (!fatture->avviato() || !fatture->chiedi(u"programmi"_s, 300000).startsWith(u"programmi 0"_s)) {
        std::fprintf(stderr, "il menu non risponde\n");
        return 1;
    }
    if (!copiaCartella(cartella, cartellaVuota)) {
        std::fprintf(stderr, "copia di %s non riuscita\n", qPrintable(cartella));
        return 1;
    }
    auto vuota = std::make_unique<Menu>(cartellaVuota, QStringLiteral(VUOTA_EXE), u"misura-avvio-v-"_s + pid);
    if (!vuota->avviato() || !vuota->chiedi(u"programmi"_s, 300000).startsWith(u"programmi 0"_s)) {
        std::fprintf(stderr, "il menu della finestra vuota non risponde\n");
        return 1;
    }

    std::vector<double> tempiFatture, tempiVuota;
    std::map<QString, std::vector<double>> tempiPassi;
    // One launch of each first, not counted: the files reach the disk cache.
    for (int i = -1; i < volte; ++i) {
        QMap<QString, double> passi, nessuno;
        const std::optional<double> f = lancio(*fatture, true, passi);
        const std::optional<double> v = lancio(*vuota, false, nessuno);
        if (!f || !v) {
            std::fprintf(stderr, "una finestra non è stata dipinta\n");
            return 1;
        }
        if (i < 0)
            continue;
        tempiFatture.push_back(*f);
        tempiVuota.push_back(*v);
        for (auto it = passi.cbegin(); it != passi.cend(); ++it)
            tempiPassi[it.key()].push_back(it.value());
    }
    fatture.reset();
    vuota.reset();

    const double mf = mediana(tempiFatture), mv = mediana(tempiVuota);
    std::printf("carico medio (1, 5, 15 min): prima %s, dopo %s\n", qPrintable(carico), qPrintable(mediaCarico()));
    std::printf("avvii misurati: %d per programma (mediane)\n", volte);
    std::printf("fatture, finestra dipinta:   %7.1f ms\n", mf);
    std::printf("finestra vuota, dipinta:     %7.1f ms\n", mv);
    std::printf("rapporto:                    %7.2f\n", mv > 0 ? mf / mv : 0.0);
    if (dettagli) {
        std::printf("passi dell'avvio di fatture (ms dall'inizio del programma, mediane):\n");
        std::vector<std::pair<double, QString>> ordinati;
        for (const auto &[passo, tempi] : tempiPassi)
            ordinati.emplace_back(mediana(tempi), passo);
        std::sort(ordinati.begin(), ordinati.end());
        for (const auto &[ms, passo] : ordinati)
            std::printf("  %7.1f  %s\n", ms, qPrintable(passo));
    }
    return 0;
}
