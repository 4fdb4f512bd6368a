#include "suite/core/LettoreSqlite.h"

#include <QSqlQuery>
#include <QSqlResult>

#include "suite/core/Errori.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/GestDb.h"
#include "suite/core/LibreriaPigra.h"
#include "suite/core/NumeroTesto.h"
#include "suite/core/SondaIstruzioni.h"

#include <QFile>
#include <QLibrary>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <dlfcn.h>

namespace {

// The engine's result and type codes this reader needs (stable parts of its C interface).
constexpr int SqliteOk = 0;
constexpr int SqliteRow = 100;
constexpr int SqliteDone = 101;
constexpr int SqliteInteger = 1;
constexpr int SqliteFloat = 2;
constexpr int SqliteText = 3;
constexpr int SqliteBlob = 4;
constexpr int SqliteNull = 5;
using Distruttore = void (*)(void *);
const Distruttore SqliteTransient = reinterpret_cast<Distruttore>(-1);
const Distruttore SqliteStatic = nullptr;

}  // namespace

// The engine's functions, as the library the Qt driver uses exports them.
struct ApiSqlite {
    int (*prepare)(sqlite3 *, const char *, int, sqlite3_stmt **, const char **) = nullptr;
    int (*step)(sqlite3_stmt *) = nullptr;
    int (*finalize)(sqlite3_stmt *) = nullptr;
    int (*reset)(sqlite3_stmt *) = nullptr;
    int (*bindNull)(sqlite3_stmt *, int) = nullptr;
    int (*bindInt64)(sqlite3_stmt *, int, long long) = nullptr;
    int (*bindDouble)(sqlite3_stmt *, int, double) = nullptr;
    int (*bindText)(sqlite3_stmt *, int, const char *, int, Distruttore) = nullptr;
    int (*bindParameterCount)(sqlite3_stmt *) = nullptr;
    int (*clearBindings)(sqlite3_stmt *) = nullptr;
    int (*columnCount)(sqlite3_stmt *) = nullptr;
    const char *(*columnName)(sqlite3_stmt *, int) = nullptr;
    int (*columnType)(sqlite3_stmt *, int) = nullptr;
    long long (*columnInt64)(sqlite3_stmt *, int) = nullptr;
    double (*columnDouble)(sqlite3_stmt *, int) = nullptr;
    const unsigned char *(*columnText)(sqlite3_stmt *, int) = nullptr;
    const void *(*columnBlob)(sqlite3_stmt *, int) = nullptr;
    int (*columnBytes)(sqlite3_stmt *, int) = nullptr;
    const char *(*errmsg)(sqlite3 *) = nullptr;
    // Only in a library built with the columns' metadata; looked up apart, as its absence leaves
    // every other use of the reader as it is.
    const char *(*columnTableName)(sqlite3_stmt *, int) = nullptr;

    void risolvi(Risolutore &r)
    {
        r(prepare, "sqlite3_prepare_v2");
        r(step, "sqlite3_step");
        r(finalize, "sqlite3_finalize");
        r(reset, "sqlite3_reset");
        r(bindNull, "sqlite3_bind_null");
        r(bindInt64, "sqlite3_bind_int64");
        r(bindDouble, "sqlite3_bind_double");
        r(bindText, "sqlite3_bind_text");
        r(bindParameterCount, "sqlite3_bind_parameter_count");
        r(clearBindings, "sqlite3_clear_bindings");
        r(columnCount, "sqlite3_column_count");
        r(columnName, "sqlite3_column_name");
        r(columnType, "sqlite3_column_type");
        r(columnInt64, "sqlite3_column_int64");
        r(columnDouble, "sqlite3_column_double");
        r(columnText, "sqlite3_column_text");
        r(columnBlob, "sqlite3_column_blob");
        r(columnBytes, "sqlite3_column_bytes");
        r(errmsg, "sqlite3_errmsg");
    }
};

namespace {

using Api = ApiSqlite;

// The functions of the engine linked into (or by) the plugin that made the driver object: a lookup
// through the plugin's own handle searches the plugin and the libraries it was loaded with, so
// what is found is the code that owns the driver's connections. Looked up once per kind of driver
// object (its table of virtual functions lives in the plugin).
const Api *apiDelDriver(const QSqlDriver *driver)
{
    const void *tabella = *reinterpret_cast<void *const *>(driver);
    static std::mutex mutex;
    // The tables found are owned here and freed with it when the program ends.
    static std::unordered_map<const void *, std::unique_ptr<const Api>> trovate;
    const std::lock_guard<std::mutex> blocco(mutex);
    if (const auto it = trovate.find(tabella); it != trovate.end())
        return it->second.get();
    std::unique_ptr<Api> esito;
    Dl_info info{};
    if (dladdr(tabella, &info) && info.dli_fname) {
        // Already loaded (the driver lives there): this only takes a reference, never given back,
        // as the functions found are kept for the life of the program.
        QLibrary plugin(QFile::decodeName(info.dli_fname));
        if (plugin.load()) {
            auto a = std::make_unique<Api>();
            Risolutore r(plugin);
            a->risolvi(r);
            if (r.mancante().isEmpty()) {
                a->columnTableName = reinterpret_cast<const char *(*)(sqlite3_stmt *, int)>(
                    plugin.resolve("sqlite3_column_table_name"));
                esito = std::move(a);
            }
        }
    }
    return trovate.emplace(tabella, std::move(esito)).first->second.get();
}

// The connection handle and the engine's functions of `db`, when it is an open connection of the
// Qt SQLite driver and the functions can be found.
std::pair<sqlite3 *, const Api *> connessioneSqlite(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    if (!driver || !db.isOpen() || driver->dbmsType() != QSqlDriver::SQLite)
        return {nullptr, nullptr};
    const QVariant h = driver->handle();
    if (!h.isValid() || std::strcmp(h.typeName(), "sqlite3*") != 0)
        return {nullptr, nullptr};
    sqlite3 *c = *static_cast<sqlite3 *const *>(h.constData());
    if (!c)
        return {nullptr, nullptr};
    const Api *a = apiDelDriver(driver);
    return {a ? c : nullptr, a};
}

std::atomic<bool> g_sqliteConsentito{true};
std::atomic<qint64> g_sqliteIstruzioni{0};

// The error of the engine, numbered as the Qt path numbers it.
ErroreDb erroreSqlite(const Api &api, sqlite3 *db, int codice)
{
    const char *msg = api.errmsg(db);
    const QString testo = QString::fromUtf8(msg ? msg : "");
    return erroreDaSql(QSqlError(QString(), testo, QSqlError::StatementError, QString::number(codice)), Motore::SQLite);
}

}  // namespace

bool LettoreSqlite::disponibile(const QSqlDatabase &db)
{
    return g_sqliteConsentito.load(std::memory_order_relaxed) && connessioneSqlite(db).first != nullptr;
}

bool LettoreSqlite::descriveTabelle(const QSqlDatabase &db)
{
    if (!g_sqliteConsentito.load(std::memory_order_relaxed))
        return false;
    const auto [c, a] = connessioneSqlite(db);
    return c && a->columnTableName;
}

void LettoreSqlite::consenti(bool si) { g_sqliteConsentito.store(si); }

bool LettoreSqlite::consentito() { return g_sqliteConsentito.load(); }

qint64 LettoreSqlite::istruzioni() { return g_sqliteIstruzioni.load(std::memory_order_relaxed); }

LettoreSqlite::LettoreSqlite(const QSqlDatabase &db, const QString &sql, const QVariantList &valori)
{
    const auto [c, a] = connessioneSqlite(db);
    if (!c)
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Connessione SQLite non disponibile"));
    m_api = a;
    m_db = c;
    const QByteArray testo = sql.toUtf8();
    const char *resto = nullptr;
    const int esito = a->prepare(c, testo.constData(), static_cast<int>(testo.size()), &m_istr, &resto);
    if (esito != SqliteOk) {
        const ErroreDb e = erroreSqlite(*a, c, esito);
        a->finalize(m_istr);
        m_istr = nullptr;
        throw e;
    }
    // The engine would run only the first of several statements: refused whole, as the Qt
    // driver refuses them, rather than leaving the others silently undone.
    if (resto && !QByteArrayView(resto, testo.constData() + testo.size() - resto).trimmed().isEmpty()) {
        a->finalize(m_istr);
        m_istr = nullptr;
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Più istruzioni in un solo testo: %1").arg(sql));
    }
    g_sqliteIstruzioni.fetch_add(1, std::memory_order_relaxed);
    SondaIstruzioni::tracciata(::Motore::SQLite, sql, valori);
    try {
        lega(sql, valori);
    } catch (...) {
        a->finalize(m_istr);
        m_istr = nullptr;
        throw;
    }
    m_colonne = a->columnCount(m_istr);
}

namespace {

// Appends `t` to `out` as UTF-8; plain ASCII, nearly every text the program binds, byte by byte.
void accodaUtf8(std::vector<char> &out, const QString &t)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(t.constData());
    const qsizetype n = t.size();
    const size_t inizio = out.size();
    for (qsizetype k = 0; k < n; ++k) {
        if (p[k] >= 0x80) {
            out.resize(inizio);
            const QByteArray u = t.toUtf8();
            out.insert(out.end(), u.constData(), u.constData() + u.size());
            return;
        }
        out.push_back(static_cast<char>(p[k]));
    }
}

}  // namespace

void LettoreSqlite::lega(const QString &sql, const QVariantList &valori)
{
    const Api *a = m_api;
    sqlite3 *c = m_db;
    if (a->bindParameterCount(m_istr) != valori.size())
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Numero di valori diverso dai segnaposti: %1").arg(sql));
    // The texts are handed to the engine without a copy of its own: their UTF-8 is written one
    // after the other into a buffer the reader keeps until its statement is bound again or let
    // go (then the engine is told to forget them). Sized first for the longest UTF-8 the texts
    // can take, so that the buffer never moves under what is bound.
    if (!m_testi.empty())
        a->clearBindings(m_istr);
    m_testi.clear();
    size_t spazio = 0;
    for (const QVariant &v : valori)
        if (v.typeId() == QMetaType::QString)
            spazio += 3 * static_cast<size_t>(static_cast<const QString *>(v.constData())->size());
    m_testi.reserve(spazio);
    for (int i = 0; i < valori.size(); ++i) {
        const QVariant &v = valori.at(i);
        int r = SqliteOk;
        const int n = i + 1;
        if (v.isNull()) {
            r = a->bindNull(m_istr, n);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
                r = a->bindInt64(m_istr, n, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                r = a->bindDouble(m_istr, n, v.toDouble());
                break;
            case QMetaType::QString: {
                const size_t inizio = m_testi.size();
                accodaUtf8(m_testi, *static_cast<const QString *>(v.constData()));
                const int lunghezza = static_cast<int>(m_testi.size() - inizio);
                // An empty text is bound as one (a null address would bind Null).
                r = a->bindText(m_istr, n, lunghezza ? m_testi.data() + inizio : "", lunghezza, SqliteStatic);
                break;
            }
            default:
                throw ErroreDb(NumErr::ErroreMotore,
                               QStringLiteral("Valore di tipo %1 non gestito dalla lettura diretta").arg(QString::fromLatin1(v.typeName())));
            }
        }
        if (r != SqliteOk)
            throw erroreSqlite(*a, c, r);
    }
}

void LettoreSqlite::rilancia(const QVariantList &valori)
{
    // The statement's last run is over (its failure, if any, was thrown then): what reset says
    // about it is not this run's.
    m_api->reset(m_istr);
    m_finita = false;
    lega(QString(), valori);
    g_sqliteIstruzioni.fetch_add(1, std::memory_order_relaxed);
}

LettoreSqlite::LettoreSqlite(const QSqlDatabase &db, std::shared_ptr<QSqlQuery> tenuta, const QVariantList &valori)
{
    const auto [c, a] = connessioneSqlite(db);
    if (!c || !tenuta)
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Connessione SQLite non disponibile"));
    const QVariant h = tenuta->result() ? tenuta->result()->handle() : QVariant();
    if (!h.isValid() || std::strcmp(h.typeName(), "sqlite3_stmt*") != 0
        || !*static_cast<sqlite3_stmt *const *>(h.constData()))
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Istruzione SQLite preparata non disponibile"));
    m_api = a;
    m_db = c;
    m_istr = *static_cast<sqlite3_stmt *const *>(h.constData());
    m_tenuta = std::move(tenuta);
    // Whatever its last reader left, it starts from its first row.
    a->reset(m_istr);
    try {
        lega(QString(), valori);
    } catch (...) {
        m_istr = nullptr;
        throw;
    }
    g_sqliteIstruzioni.fetch_add(1, std::memory_order_relaxed);
    m_colonne = a->columnCount(m_istr);
}

LettoreSqlite::~LettoreSqlite()
{
    if (!m_istr)
        return;
    // A kept statement goes back to its keeper ready to run again, holding nothing of this
    // reader's; one of our own is released.
    if (m_tenuta) {
        m_api->reset(m_istr);
        if (!m_testi.empty())
            m_api->clearBindings(m_istr);
    } else {
        m_api->finalize(m_istr);
    }
}

LettoreSqlite::LettoreSqlite(LettoreSqlite &&altro) noexcept
    : m_api(altro.m_api), m_db(altro.m_db), m_istr(altro.m_istr), m_tenuta(std::move(altro.m_tenuta)),
      m_colonne(altro.m_colonne), m_finita(altro.m_finita), m_testi(std::move(altro.m_testi))
{
    altro.m_istr = nullptr;
}

namespace {

// A column's name (UTF-8) against `nome` without regard to case, as QString compares them; ASCII
// names, nearly all, without building a text.
bool stessoNome(const char *n, QStringView nome)
{
    qsizetype k = 0;
    for (; n[k]; ++k) {
        const auto c = static_cast<unsigned char>(n[k]);
        if (c >= 0x80 || (k < nome.size() && nome[k].unicode() >= 0x80))
            return QString::fromUtf8(n).compare(nome, Qt::CaseInsensitive) == 0;
        if (k >= nome.size())
            return false;
        char16_t a = c, b = nome[k].unicode();
        if (a >= u'A' && a <= u'Z')
            a = static_cast<char16_t>(a + 32);
        if (b >= u'A' && b <= u'Z')
            b = static_cast<char16_t>(b + 32);
        if (a != b)
            return false;
    }
    for (qsizetype j = k; j < nome.size(); ++j)
        if (nome[j].unicode() >= 0x80)
            return QString::fromUtf8(n).compare(nome, Qt::CaseInsensitive) == 0;
    return k == nome.size();
}

}  // namespace

int LettoreSqlite::colonna(QStringView nome) const
{
    for (int i = 0; i < m_colonne; ++i) {
        const char *n = m_api->columnName(m_istr, i);
        if (n && stessoNome(n, nome))
            return i;
    }
    return -1;
}

QByteArrayView LettoreSqlite::nomeColonna(int i) const
{
    const char *n = m_api->columnName(m_istr, i);
    return n ? QByteArrayView(n) : QByteArrayView();
}

QByteArrayView LettoreSqlite::tabellaColonna(int i) const
{
    const char *t = m_api->columnTableName ? m_api->columnTableName(m_istr, i) : nullptr;
    return t ? QByteArrayView(t) : QByteArrayView();
}

bool LettoreSqlite::prossima()
{
    if (m_finita)
        return false;
    const int r = m_api->step(m_istr);
    if (r == SqliteRow)
        return true;
    m_finita = true;
    if (r == SqliteDone)
        return false;
    throw erroreSqlite(*m_api, m_db, r);
}

int LettoreSqlite::tipo(int i) const { return m_api->columnType(m_istr, i); }

bool LettoreSqlite::nullo(int i) const { return tipo(i) == SqliteNull; }

bool LettoreSqlite::eTesto(int i) const { return tipo(i) == SqliteText; }

QByteArrayView LettoreSqlite::grezzo(int i) const
{
    if (tipo(i) != SqliteText)
        return {};
    // The text first, then its length: asking the text can change the length's encoding.
    const unsigned char *t = m_api->columnText(m_istr, i);
    return QByteArrayView(reinterpret_cast<const char *>(t), m_api->columnBytes(m_istr, i));
}

QVariant LettoreSqlite::valore(int i) const
{
    switch (tipo(i)) {
    case SqliteInteger:
        return QVariant(static_cast<qint64>(m_api->columnInt64(m_istr, i)));
    case SqliteFloat:
        return QVariant(m_api->columnDouble(m_istr, i));
    case SqliteNull:
        return QVariant(QMetaType::fromType<QString>());
    case SqliteBlob: {
        // The pointer first, then the length, as the engine asks.
        const auto *b = static_cast<const char *>(m_api->columnBlob(m_istr, i));
        return QVariant(QByteArray(b, m_api->columnBytes(m_istr, i)));
    }
    default:
        return QVariant(testo(i));
    }
}

QString LettoreSqlite::testo(int i) const
{
    switch (tipo(i)) {
    case SqliteText: {
        const QByteArrayView b = grezzo(i);
        return QString::fromUtf8(b.data(), b.size());
    }
    case SqliteNull:
        return QString();
    default:
        return valore(i).toString();
    }
}

double LettoreSqlite::numero(int i) const
{
    switch (tipo(i)) {
    case SqliteInteger:
        return static_cast<double>(m_api->columnInt64(m_istr, i));
    case SqliteFloat:
        return m_api->columnDouble(m_istr, i);
    case SqliteNull:
        return 0;
    default:
        return NumeroTesto::leggiC(testo(i)).value_or(0);
    }
}

Valuta LettoreSqlite::importo(int i) const
{
    switch (tipo(i)) {
    case SqliteInteger:
        return Valuta::daIntero(m_api->columnInt64(m_istr, i));
    case SqliteFloat:
        return Valuta::daDouble(m_api->columnDouble(m_istr, i));
    case SqliteNull:
        return Valuta();
    default: {
        // A plain decimal text is read straight from its bytes (every character of one is ASCII).
        if (eTesto(i)) {
            const QByteArrayView b = grezzo(i);
            if (const auto c = Valuta::daTestoC(QLatin1StringView(b.data(), b.size())))
                return *c;
        }
        const QString t = testo(i);
        if (const auto c = Valuta::daTestoC(t))
            return *c;
        return Valuta::daVariant(QVariant(t));
    }
    }
}

QDate LettoreSqlite::data(int i) const { return Funzioni::ValData(valore(i)); }
