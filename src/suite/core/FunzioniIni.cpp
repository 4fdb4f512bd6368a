#include "suite/core/FunzioniIni.h"

#include "suite/core/FileIni.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <memory>
#include <sys/stat.h>

namespace {

// What identifies one state of a file on disk: a write through FileIni renames a new file over
// the old one (new identity), an edit in place changes time or size.
struct Impronta {
    bool esiste = false;
    qint64 secondi = 0;
    qint64 nanosecondi = 0;
    qint64 dimensione = 0;
    quint64 inode = 0;
    quint64 dispositivo = 0;
    bool operator==(const Impronta &) const = default;
};

Impronta improntaDi(const QString &percorso)
{
    Impronta i;
    struct stat st {};
    if (::stat(QFile::encodeName(percorso).constData(), &st) != 0)
        return i;
    i.esiste = true;
    i.secondi = st.st_mtim.tv_sec;
    i.nanosecondi = st.st_mtim.tv_nsec;
    i.dimensione = st.st_size;
    i.inode = st.st_ino;
    i.dispositivo = st.st_dev;
    return i;
}

struct Voce {
    Impronta impronta;
    std::shared_ptr<const FileIni> file;
};

QMutex g_mutex;
QHash<QString, Voce> g_cache;
constexpr qsizetype MassimoFileInCache = 32;
constexpr qint64 SecondiDiAssestamento = 2;

std::shared_ptr<const FileIni> fileLetto(const QString &percorso)
{
    const QString chiave = QDir::cleanPath(QDir::fromNativeSeparators(percorso));
    const Impronta ora = improntaDi(chiave);
    QMutexLocker blocco(&g_mutex);
    const auto it = g_cache.constFind(chiave);
    if (it != g_cache.constEnd() && it->impronta == ora)
        return it->file;
    auto file = std::make_shared<const FileIni>(chiave);
    // Keep it only when the state read is surely the state recorded: not changed while being
    // read, and not changed in the last seconds, since file times advance in coarse steps and a
    // second write within the same step would leave time, size and identity as they were.
    const qint64 eta = QDateTime::currentSecsSinceEpoch() - ora.secondi;
    if (improntaDi(chiave) == ora && eta > SecondiDiAssestamento) {
        if (g_cache.size() >= MassimoFileInCache && !g_cache.contains(chiave))
            g_cache.clear();
        g_cache.insert(chiave, Voce{ora, file});
    } else {
        g_cache.remove(chiave);
    }
    return file;
}

void dimentica(const QString &percorso)
{
    QMutexLocker blocco(&g_mutex);
    g_cache.remove(QDir::cleanPath(QDir::fromNativeSeparators(percorso)));
}

}  // namespace

namespace Funzioni {

int IniLeggi(const QString &sezione, const QString &chiave, const QString &predefinito, QString &valore,
             const QString &fileIni)
{
    if (!fileIni.trimmed().isEmpty()) {
        const auto letto = fileLetto(fileIni)->valore(sezione, chiave);
        if (letto && !letto->isEmpty()) {
            valore = *letto;
            return static_cast<int>(letto->size());
        }
    }
    valore = predefinito;
    return 0;
}

int IniLeggiBase(const QString &sezione, const QString &chiave, const QString &predefinito, QString &valore,
                 const QString &fileIni, const QString &fileIniBase)
{
    const int n = IniLeggi(sezione, chiave, predefinito, valore, fileIni);
    if (n != 0 || fileIniBase.trimmed().isEmpty())
        return n;
    if (QDir::cleanPath(QDir::fromNativeSeparators(fileIniBase)) == QDir::cleanPath(QDir::fromNativeSeparators(fileIni)))
        return n;
    return IniLeggi(sezione, chiave, predefinito, valore, fileIniBase);
}

bool IniScrivi(const QString &sezione, const QString &chiave, const QString &valore, const QString &fileIni,
               QString *errore)
{
    FileIni file(fileIni);
    const bool ok = file.scrivi(sezione, chiave, valore);
    dimentica(fileIni);
    if (errore)
        *errore = ok ? QString() : file.errore();
    return ok;
}

}  // namespace Funzioni
