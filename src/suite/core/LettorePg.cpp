#include "suite/core/LettorePg.h"

#include "suite/core/Errori.h"
#include "suite/core/ErroriSql.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/LibreriaPigra.h"
#include "suite/core/NumeroTesto.h"
#include "suite/core/SondaIstruzioni.h"

#include <QDateTime>
#include <QSqlField>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <libpq-fe.h>

namespace {

std::atomic<bool> g_pgConsentito{true};

// libpq is opened the first time a PostgreSQL connection asks for this reader (usually the Qt
// driver has loaded it already, and the same library is taken): a program on SQLite never loads it.
struct FunzioniPq {
    static constexpr const char *Nome = "pq";
    static constexpr const char *Versione = FATTURE_VERSIONE_LIBPQ;
    decltype(&PQbackendPID) backendPID;
    decltype(&PQclear) clear;
    decltype(&PQenterPipelineMode) enterPipelineMode;
    decltype(&PQerrorMessage) errorMessage;
    decltype(&PQexitPipelineMode) exitPipelineMode;
    decltype(&PQfname) fname;
    decltype(&PQftable) ftable;
    decltype(&PQftype) ftype;
    decltype(&PQgetResult) getResult;
    decltype(&PQgetisnull) getisnull;
    decltype(&PQgetlength) getlength;
    decltype(&PQgetvalue) getvalue;
    decltype(&PQnfields) nfields;
    decltype(&PQntuples) ntuples;
    decltype(&PQparameterStatus) parameterStatus;
    decltype(&PQpipelineSync) pipelineSync;
    decltype(&PQprepare) prepare;
    decltype(&PQresultErrorField) resultErrorField;
    decltype(&PQresultErrorMessage) resultErrorMessage;
    decltype(&PQresultStatus) resultStatus;
    decltype(&PQsendFlushRequest) sendFlushRequest;
    decltype(&PQsendPrepare) sendPrepare;
    decltype(&PQsendQueryPrepared) sendQueryPrepared;
    decltype(&PQsetSingleRowMode) setSingleRowMode;
    decltype(&PQstatus) status;
    decltype(&PQtransactionStatus) transactionStatus;

    void risolvi(Risolutore &r)
    {
        r(backendPID, "PQbackendPID");
        r(clear, "PQclear");
        r(enterPipelineMode, "PQenterPipelineMode");
        r(errorMessage, "PQerrorMessage");
        r(exitPipelineMode, "PQexitPipelineMode");
        r(fname, "PQfname");
        r(ftable, "PQftable");
        r(ftype, "PQftype");
        r(getResult, "PQgetResult");
        r(getisnull, "PQgetisnull");
        r(getlength, "PQgetlength");
        r(getvalue, "PQgetvalue");
        r(nfields, "PQnfields");
        r(ntuples, "PQntuples");
        r(parameterStatus, "PQparameterStatus");
        r(pipelineSync, "PQpipelineSync");
        r(prepare, "PQprepare");
        r(resultErrorField, "PQresultErrorField");
        r(resultErrorMessage, "PQresultErrorMessage");
        r(resultStatus, "PQresultStatus");
        r(sendFlushRequest, "PQsendFlushRequest");
        r(sendPrepare, "PQsendPrepare");
        r(sendQueryPrepared, "PQsendQueryPrepared");
        r(setSingleRowMode, "PQsetSingleRowMode");
        r(status, "PQstatus");
        r(transactionStatus, "PQtransactionStatus");
    }
};

// The functions of libpq; only once libreria<FunzioniPq>() succeeded (connessionePg() checks it).
const FunzioniPq &pq() { return **libreria<FunzioniPq>(); }

// Type identifiers of the server's built-in floating-point types.
constexpr Oid BoolOid = 16;
constexpr Oid ByteaOid = 17;
constexpr Oid Int8Oid = 20;
constexpr Oid Int2Oid = 21;
constexpr Oid Int4Oid = 23;
constexpr Oid RegprocOid = 24;
constexpr Oid OidOid = 26;
constexpr Oid XidOid = 28;
constexpr Oid CidOid = 29;
constexpr Oid Float4Oid = 700;
constexpr Oid Float8Oid = 701;
constexpr Oid DateOid = 1082;
constexpr Oid TimeOid = 1083;
constexpr Oid TimestampOid = 1114;
constexpr Oid TimestampTzOid = 1184;
constexpr Oid TimeTzOid = 1266;
constexpr Oid NumericOid = 1700;

// The kind of value the Qt driver gives for a column of the server's type `tipo`.
int tipoQtDi(Oid tipo)
{
    switch (tipo) {
    case BoolOid:
        return QMetaType::Bool;
    case Int8Oid:
        return QMetaType::LongLong;
    case Int2Oid: case Int4Oid: case OidOid: case RegprocOid: case XidOid: case CidOid:
        return QMetaType::Int;
    case NumericOid: case Float4Oid: case Float8Oid:
        return QMetaType::Double;
    case DateOid:
        return QMetaType::QDate;
    case TimeOid: case TimeTzOid:
        return QMetaType::QTime;
    case TimestampOid: case TimestampTzOid:
        return QMetaType::QDateTime;
    case ByteaOid:
        return QMetaType::QByteArray;
    default:
        return QMetaType::QString;
    }
}

PGconn *connessionePg(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL || !db.isOpen())
        return nullptr;
    const QVariant h = driver->handle();
    // The driver declares its handle as "pg_conn*" (older drivers as "PGconn*").
    const char *tipo = h.isValid() ? h.typeName() : nullptr;
    if (!tipo || (std::strcmp(tipo, "pg_conn*") != 0 && std::strcmp(tipo, "PGconn*") != 0))
        return nullptr;
    // Without libpq the callers take the Qt path, which needs none of it.
    if (!libreria<FunzioniPq>())
        return nullptr;
    return *static_cast<PGconn *const *>(h.constData());
}

// Answers are copied, row by row as they arrive (single-row mode), into memory kept by the thread
// for the next answers. Read whole, an answer is hundreds of blocks the allocator takes from the
// system and, freed at once, gives back, so that the next answer faults the same pages in again
// (measured: it doubled the reading of a 1,000-line document); a row's own result is small and
// its blocks are reused row after row. The copy also runs while the server is still sending.
constexpr size_t MassimoTenuto = size_t(8) << 20;  // a bigger answer's memory is not kept
thread_local std::vector<std::unique_ptr<RispostaPg>> t_libere;

}  // namespace

struct RispostaPg {
    std::string dati;                              // the values' bytes, one after the other
    std::vector<std::pair<uint32_t, int32_t>> celle;  // start and length (-1: Null), row by row
    std::vector<QString> nomi;
    std::vector<Oid> tipi;
    std::vector<Oid> tabelle;

    void intestazione(const PGresult *r)
    {
        const FunzioniPq &f = pq();
        const int n = f.nfields(r);
        for (int i = 0; i < n; ++i) {
            nomi.push_back(QString::fromUtf8(f.fname(r, i)));
            tipi.push_back(f.ftype(r, i));
            tabelle.push_back(f.ftable(r, i));
        }
    }
    void aggiungi(const PGresult *r)
    {
        const FunzioniPq &f = pq();
        const int righe = f.ntuples(r), colonne = f.nfields(r);
        if (righe > 1)  // a whole answer (row by row, the vector grows on its own)
            celle.reserve(celle.size() + static_cast<size_t>(righe) * static_cast<size_t>(colonne));
        // A Null value has length 0: only a value of length 0 is asked whether it is Null.
        for (int k = 0; k < righe; ++k)
            for (int i = 0; i < colonne; ++i) {
                const int n = f.getlength(r, k, i);
                if (n == 0) {
                    celle.emplace_back(0, f.getisnull(r, k, i) ? -1 : 0);
                    continue;
                }
                celle.emplace_back(static_cast<uint32_t>(dati.size()), n);
                dati.append(f.getvalue(r, k, i), static_cast<size_t>(n));
            }
    }
};

namespace {

std::unique_ptr<RispostaPg> prendi()
{
    if (t_libere.empty())
        return std::make_unique<RispostaPg>();
    std::unique_ptr<RispostaPg> r = std::move(t_libere.back());
    t_libere.pop_back();
    return r;
}

void restituisci(std::unique_ptr<RispostaPg> r)
{
    if (!r || r->dati.capacity() > MassimoTenuto)
        return;
    r->dati.clear();
    r->celle.clear();
    r->nomi.clear();
    r->tipi.clear();
    r->tabelle.clear();
    t_libere.push_back(std::move(r));
}

// The statements this reader prepared on each server session, by their text. A session is told by
// its connection and its server process: a connection closed and another opened at the same
// address is a new session without the old statements.
struct Preparata {
    QByteArray nome;
    int segnaposti = 0;
};
struct Sessione {
    int processo = 0;
    QHash<QString, Preparata> nomi;   // by text (and the types of its values, when typed)
    QHash<Oid, QString> tabelle;      // table names asked of the server
};
std::mutex g_mutex;
std::unordered_map<PGconn *, Sessione> g_sessioni;
std::atomic<int> g_pgContatore{0};
std::atomic<qint64> g_pgIstruzioni{0};

// The statement with '?' placeholders numbered as the server wants them ($1, $2...); quoted texts
// and names and "--" comments are left as they are. `n` gets how many there are.
QByteArray numeraSegnaposti(const QString &sql, int &n)
{
    QString out;
    out.reserve(sql.size() + 16);
    n = 0;
    QChar chiusura;
    for (const QChar c : sql) {
        if (!chiusura.isNull()) {
            if (c == chiusura)
                chiusura = QChar();
        } else if (c == u'\'' || c == u'"') {
            chiusura = c;
        } else if (c == u'-' && out.endsWith(u'-')) {
            chiusura = u'\n';
        } else if (c == u'?') {
            out += u'$' + QString::number(++n);
            continue;
        }
        out += c;
    }
    return out.toUtf8();
}

QByteArray valoreTesto(const QVariant &v, bool &nullo)
{
    nullo = !v.isValid() || v.isNull();
    if (nullo)
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("TRUE") : QByteArrayLiteral("FALSE");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
        return QByteArray::number(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return QByteArray::number(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        nullo = !d.isValid();
        return nullo ? QByteArray() : d.toString(Qt::ISODate).toLatin1();
    }
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        nullo = !d.isValid();
        return nullo ? QByteArray() : d.toString(Qt::ISODateWithMs).toLatin1();
    }
    default:
        return v.toString().toUtf8();
    }
}

// The failure of a result (or of the connection when there is none) as the Qt path reports it;
// the result is freed.
ErroreDb errorePg(PGconn *c, PGresult *res)
{
    const char *stato = res ? pq().resultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const char *msg = res ? pq().resultErrorMessage(res) : pq().errorMessage(c);
    const QSqlError e(QStringLiteral("Lettura non riuscita"), QString::fromUtf8(msg ? msg : "").trimmed(),
                      QSqlError::StatementError, QString::fromLatin1(stato ? stato : ""));
    pq().clear(res);
    return erroreDaSql(e, Motore::PostgreSQL);
}

[[noreturn]] void lancia(PGconn *c, PGresult *res) { throw errorePg(c, res); }

// The name of the statement prepared for `sql` on the session of `c`, when it was.
std::optional<Preparata> giaPreparata(PGconn *c, const QString &chiave)
{
    const int processo = pq().backendPID(c);
    std::lock_guard lock(g_mutex);
    Sessione &s = g_sessioni[c];
    if (s.processo != processo) {
        s.processo = processo;
        s.nomi.clear();
        s.tabelle.clear();
    }
    const auto it = s.nomi.constFind(chiave);
    if (it == s.nomi.constEnd())
        return std::nullopt;
    return *it;
}

QByteArray nuovoNome() { return "fatture_lettore_" + QByteArray::number(g_pgContatore.fetch_add(1) + 1); }

void registra(PGconn *c, const QString &chiave, const Preparata &p)
{
    std::lock_guard lock(g_mutex);
    g_sessioni[c].nomi.insert(chiave, p);
}

// Refuses values fewer or more than the statement's placeholders, in the words of sqlConValori.
void contaValori(const QString &sql, int segnaposti, qsizetype valori)
{
    if (valori < segnaposti)
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Valori insufficienti per l'istruzione: %1").arg(sql));
    if (valori > segnaposti)
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Troppi valori per l'istruzione: %1").arg(sql));
}

// The name of the statement prepared for `sql` on the session of `c`, prepared when missing:
// with the values' types `tipi` when given (kept apart from the same text with other types).
// Throws when `valori` values do not fill its placeholders.
// The key a statement prepared with the values' types `tipi` (when given) is kept by.
QString chiavePreparata(const QString &sql, const std::vector<uint32_t> *tipi)
{
    QString chiave = sql;
    if (tipi) {
        chiave += QChar(1);
        for (const uint32_t t : *tipi)
            chiave += QString::number(t) + u',';
    }
    return chiave;
}

QByteArray preparata(PGconn *c, const QString &sql, qsizetype valori, const std::vector<uint32_t> *tipi = nullptr)
{
    const QString chiave = chiavePreparata(sql, tipi);
    if (std::optional<Preparata> p = giaPreparata(c, chiave)) {
        contaValori(sql, p->segnaposti, valori);
        return p->nome;
    }
    Preparata p;
    const QByteArray testo = numeraSegnaposti(sql, p.segnaposti);
    contaValori(sql, p.segnaposti, valori);
    p.nome = nuovoNome();
    PGresult *res = pq().prepare(c, p.nome.constData(), testo.constData(), tipi ? static_cast<int>(tipi->size()) : 0,
                                 tipi ? reinterpret_cast<const Oid *>(tipi->data()) : nullptr);
    if (!res || pq().resultStatus(res) != PGRES_COMMAND_OK)
        lancia(c, res);
    pq().clear(res);
    registra(c, chiave, p);
    return p.nome;
}

}  // namespace

namespace {

// The connection of `db` when the reader is turned on and the connection is sound.
PGconn *connessioneConsentita(const QSqlDatabase &db)
{
    if (!g_pgConsentito.load(std::memory_order_relaxed))
        return nullptr;
    PGconn *c = connessionePg(db);
    return c && pq().status(c) == CONNECTION_OK ? c : nullptr;
}

}  // namespace

bool LettorePg::disponibile(const QSqlDatabase &db)
{
    PGconn *c = connessioneConsentita(db);
    if (!c)
        return false;
    const PGTransactionStatusType t = pq().transactionStatus(c);
    if (t == PQTRANS_ACTIVE || t == PQTRANS_UNKNOWN)
        return false;
    const char *codifica = pq().parameterStatus(c, "client_encoding");
    return codifica && std::strcmp(codifica, "UTF8") == 0;
}

bool LettorePg::libera(const QSqlDatabase &db)
{
    PGconn *c = connessioneConsentita(db);
    if (!c)
        return false;
    if (pq().transactionStatus(c) == PQTRANS_ACTIVE)
        while (PGresult *r = pq().getResult(c)) {
            const ExecStatusType stato = pq().resultStatus(r);
            pq().clear(r);
            if (stato == PGRES_COPY_IN || stato == PGRES_COPY_OUT || stato == PGRES_COPY_BOTH)
                return false;  // a copy is not this reader's to end
        }
    return disponibile(db);
}

bool LettorePg::transazioneSana(const QSqlDatabase &db)
{
    PGconn *c = connessionePg(db);
    if (!c || !libera(db))
        return false;
    return pq().transactionStatus(c) == PQTRANS_INTRANS;
}

bool LettorePg::inTransazione(const QSqlDatabase &db)
{
    PGconn *c = connessionePg(db);
    if (!c)
        return false;
    const PGTransactionStatusType t = pq().transactionStatus(c);
    return t == PQTRANS_INTRANS || t == PQTRANS_INERROR;
}

void LettorePg::consenti(bool si) { g_pgConsentito.store(si); }

bool LettorePg::consentito() { return g_pgConsentito.load(); }

qint64 LettorePg::istruzioni() { return g_pgIstruzioni.load(std::memory_order_relaxed); }

namespace {

PGconn *connessioneLettore(const QSqlDatabase &db)
{
    PGconn *c = connessionePg(db);
    if (!c) {
        const Esito<const FunzioniPq *> &lib = libreria<FunzioniPq>();
        if (!lib)
            throw ErroreDb(lib.numero(), QStringLiteral("Lettura PostgreSQL non disponibile: ") + lib.testo());
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Connessione PostgreSQL non disponibile"));
    }
    return c;
}

// Sends the prepared statement `nome` with `valori` bound, in single-row mode when the connection
// takes it (refused, the answer comes whole and is read the same way).
bool invia(PGconn *c, const QByteArray &nome, const std::vector<QByteArray> &testi, const std::vector<char> &nulli,
           bool contata = true)
{
    if (contata) {
        SondaIstruzioni::conta();
        g_pgIstruzioni.fetch_add(1, std::memory_order_relaxed);
    }
    std::vector<const char *> puntatori(testi.size());
    for (size_t i = 0; i < testi.size(); ++i)
        puntatori[i] = nulli[i] ? nullptr : testi[i].constData();
    return pq().sendQueryPrepared(c, nome.constData(), static_cast<int>(puntatori.size()), puntatori.data(), nullptr,
                               nullptr, 0)
        != 0;
}

// The statement to the trace, its literals as the texts they are sent as (Null as Null).
void tracciaLetterali(const QString &sql, const LettorePg::Letterali &valori)
{
    if (!SondaIstruzioni::tracciando())
        return;
    QVariantList testi;
    testi.reserve(static_cast<qsizetype>(valori.testi.size()));
    for (size_t i = 0; i < valori.testi.size(); ++i)
        testi << (valori.nulli[i] ? QVariant() : QVariant(QString::fromUtf8(valori.testi[i])));
    SondaIstruzioni::tracciata(::Motore::PostgreSQL, sql, testi);
}

bool invia(PGconn *c, const QByteArray &nome, const QVariantList &valori, bool contata = true)
{
    std::vector<QByteArray> testi(static_cast<size_t>(valori.size()));
    std::vector<char> nulli(static_cast<size_t>(valori.size()));
    for (qsizetype i = 0; i < valori.size(); ++i) {
        bool nullo = false;
        testi[static_cast<size_t>(i)] = valoreTesto(valori.at(i), nullo);
        nulli[static_cast<size_t>(i)] = nullo;
    }
    return invia(c, nome, testi, nulli, contata);
}

// How the answer of one statement ended.
enum class Fine { Letta, Fallita, NonEseguita };

// Reads every result of the statement being answered, up to its end, into `risposta`; the first
// failure is left in `errore` (the results after it are read and dropped, so that the connection
// is free again whatever happens). `perRiga`: row by row (single-row mode), otherwise the answer
// comes whole, without a result of its own for each row.
Fine leggiRisposta(PGconn *c, RispostaPg &risposta, PGresult *&errore, bool perRiga = true)
{
    const FunzioniPq &f = pq();
    if (perRiga)
        f.setSingleRowMode(c);
    bool intestata = false, abortita = false;
    while (PGresult *r = f.getResult(c)) {
        const ExecStatusType stato = f.resultStatus(r);
        if (stato == PGRES_SINGLE_TUPLE || stato == PGRES_TUPLES_OK || stato == PGRES_COMMAND_OK) {
            if (!intestata && !errore) {
                risposta.intestazione(r);
                intestata = true;
            }
            if (!errore)
                risposta.aggiungi(r);
            f.clear(r);
        } else if (stato == PGRES_PIPELINE_ABORTED) {
            abortita = true;
            f.clear(r);
        } else if (!errore) {
            errore = r;
        } else {
            f.clear(r);
        }
    }
    return errore ? Fine::Fallita : abortita ? Fine::NonEseguita : Fine::Letta;
}

}  // namespace

LettorePg::LettorePg(const QSqlDatabase &db, const QString &sql, const QVariantList &valori)
{
    PGconn *c = connessioneLettore(db);
    const QByteArray nome = preparata(c, sql, valori.size());
    SondaIstruzioni::tracciata(::Motore::PostgreSQL, sql, valori);
    if (!invia(c, nome, valori))
        lancia(c, nullptr);
    leggi(c);
}

LettorePg::LettorePg(const QSqlDatabase &db, const QString &sql, const Letterali &valori)
{
    PGconn *c = connessioneLettore(db);
    const QByteArray nome = preparata(c, sql, static_cast<qsizetype>(valori.testi.size()), &valori.tipi);
    tracciaLetterali(sql, valori);
    if (!invia(c, nome, valori.testi, valori.nulli))
        lancia(c, nullptr);
    leggi(c);
}

void LettorePg::leggi(pg_conn *c)
{
    m_risposta = prendi();
    PGresult *err = nullptr;
    if (leggiRisposta(c, *m_risposta, err) == Fine::Fallita) {
        restituisci(std::move(m_risposta));
        lancia(c, err);
    }
    m_colonne = static_cast<int>(m_risposta->nomi.size());
    m_righe = m_colonne > 0 ? static_cast<int>(m_risposta->celle.size() / static_cast<size_t>(m_colonne)) : 0;
    vista();
}

LettorePg::LettorePg(std::unique_ptr<RispostaPg> risposta)
    : m_risposta(std::move(risposta))
{
    m_colonne = static_cast<int>(m_risposta->nomi.size());
    m_righe = m_colonne > 0 ? static_cast<int>(m_risposta->celle.size() / static_cast<size_t>(m_colonne)) : 0;
    vista();
}

LettorePg::LettorePg(LettorePg &&altro) noexcept
    : m_risposta(std::move(altro.m_risposta)), m_righe(std::exchange(altro.m_righe, 0)),
      m_colonne(std::exchange(altro.m_colonne, 0)), m_riga(std::exchange(altro.m_riga, -1)),
      m_lotto(std::exchange(altro.m_lotto, nullptr)), m_prima(std::exchange(altro.m_prima, false)),
      m_celle(std::exchange(altro.m_celle, nullptr)), m_dati(std::exchange(altro.m_dati, nullptr))
{
}

LettorePg::~LettorePg()
{
    chiudiFlusso();
    restituisci(std::move(m_risposta));
}

int LettorePg::colonna(QStringView nome) const
{
    // Names of different lengths never match, without regard to case either (it folds code unit
    // by code unit): most are told apart before any folding.
    for (int i = 0; i < m_colonne; ++i) {
        const QString &n = m_risposta->nomi[static_cast<size_t>(i)];
        if (n.size() == nome.size() && n.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString LettorePg::nome(int i) const { return m_risposta->nomi[static_cast<size_t>(i)]; }

void LettorePg::vista()
{
    m_celle = m_risposta->celle.data();
    m_dati = m_risposta->dati.data();
}

QString LettorePg::testo(int i) const
{
    const QByteArrayView b = grezzo(i);
    return b.isEmpty() ? QString() : QString::fromUtf8(b);
}

std::optional<int64_t> LettorePg::intero(int i) const
{
    if (nullo(i))
        return std::nullopt;
    const QByteArrayView b = grezzo(i);
    int64_t n = 0;
    const auto [fine, errore] = std::from_chars(b.data(), b.data() + b.size(), n);
    if (errore != std::errc() || fine != b.data() + b.size())
        return std::nullopt;
    return n;
}

double LettorePg::numero(int i) const
{
    if (nullo(i))
        return 0;
    const QByteArrayView b = grezzo(i);
    double d = 0;
    const auto [fine, errore] = std::from_chars(b.data(), b.data() + b.size(), d);
    if (errore == std::errc() && fine == b.data() + b.size())
        return d;
    // What the quick parse leaves ("Infinity", "NaN"...) is read as every C-form number is.
    return NumeroTesto::leggiC(QString::fromUtf8(b)).value_or(0);
}

Valuta LettorePg::importo(int i) const
{
    if (nullo(i))
        return Valuta();
    const QByteArrayView b = grezzo(i);
    const Oid tipo = m_risposta->tipi[static_cast<size_t>(i)];
    if (tipo == Float4Oid || tipo == Float8Oid) {
        // A floating-point column holds a binary number: rounded as a double, not as its text.
        const double d = numero(i);
        return Valuta::daDouble(d);
    }
    // A decimal text is read exactly, through the one parser of amounts, straight from its bytes.
    if (b.size() <= 48)
        if (const auto v = Valuta::daTestoC(QLatin1StringView(b.data(), b.size())))
            return *v;
    return Valuta::daVariant(QVariant(QString::fromUtf8(b)));
}

QDate LettorePg::data(int i) const
{
    if (nullo(i))
        return QDate();
    const QByteArrayView b = grezzo(i);
    const auto cifre = [&b](int da, int n) {
        int v = 0;
        for (int k = da; k < da + n; ++k) {
            const char ch = b[k];
            if (ch < '0' || ch > '9')
                return -1;
            v = v * 10 + (ch - '0');
        }
        return v;
    };
    // "yyyy-mm-dd", alone or followed by the time of a timestamp.
    if (b.size() >= 10 && b[4] == '-' && b[7] == '-' && (b.size() == 10 || b[10] == ' ')) {
        const int a = cifre(0, 4), m = cifre(5, 2), g = cifre(8, 2);
        if (a >= 0 && m >= 0 && g >= 0)
            return QDate(a, m, g);
    }
    return Funzioni::ValData(QVariant(QString::fromUtf8(b)));
}

QVariant LettorePg::valoreQt(int i) const
{
    const int tipo = tipoQt(i);
    if (nullo(i))
        return QVariant(QMetaType(tipo), nullptr);
    const QByteArrayView b = grezzo(i);
    switch (tipo) {
    case QMetaType::Bool:
        return QVariant(!b.isEmpty() && b[0] == 't');
    case QMetaType::LongLong: {
        const QByteArray t = b.toByteArray();
        return t.startsWith('-') ? QVariant(t.toLongLong()) : QVariant(t.toULongLong());
    }
    case QMetaType::Int:
        return QVariant(std::atoi(b.toByteArray().constData()));
    case QMetaType::Double: {
        if (m_risposta->tipi[static_cast<size_t>(i)] == NumericOid)
            return QString::fromLatin1(b);  // exact, as the driver's high precision gives it
        double d = 0;
        const auto [fine, errore] = std::from_chars(b.data(), b.data() + b.size(), d);
        if (errore == std::errc() && fine == b.data() + b.size())
            return d;
        const QByteArray t = b.toByteArray();
        if (t.compare("NaN", Qt::CaseInsensitive) == 0)
            return std::numeric_limits<double>::quiet_NaN();
        if (t.compare("Infinity", Qt::CaseInsensitive) == 0)
            return std::numeric_limits<double>::infinity();
        if (t.compare("-Infinity", Qt::CaseInsensitive) == 0)
            return -std::numeric_limits<double>::infinity();
        return QVariant();
    }
    case QMetaType::QDate:
        if (const QDate d = data(i); d.isValid() && b.size() == 10)
            return d;
        return QDate::fromString(QString::fromLatin1(b), Qt::ISODate);
    case QMetaType::QString:
        // An empty text is the driver's empty (not null) text.
        return b.isEmpty() ? QString::fromUtf8("") : QString::fromUtf8(b);
    default:
        break;
    }
    // The rarer forms are left to the driver's own reading: a statement that gives them is
    // read through the driver (GestRec asks tipoNoto first).
    return QVariant();
}

int LettorePg::tipoQt(int i) const { return tipoQtDi(m_risposta->tipi[static_cast<size_t>(i)]); }

bool LettorePg::tipoNoto(int i) const
{
    switch (tipoQt(i)) {
    case QMetaType::Bool: case QMetaType::LongLong: case QMetaType::Int: case QMetaType::Double:
    case QMetaType::QDate: case QMetaType::QString:
        return true;
    default:
        return false;
    }
}

uint32_t LettorePg::tabella(int i) const { return m_risposta->tabelle[static_cast<size_t>(i)]; }

QString LettorePg::nomeTabella(const QSqlDatabase &db, uint32_t oid)
{
    if (oid == 0)
        return QString();
    PGconn *c = connessioneLettore(db);
    giaPreparata(c, QString());  // forgets what a former session knew
    {
        std::lock_guard lock(g_mutex);
        const Sessione &s = g_sessioni[c];
        if (const auto it = s.tabelle.constFind(oid); it != s.tabelle.constEnd())
            return *it;
    }
    // A look at the catalogue, not one of the program's statements: it is not counted (as the
    // driver's own look-ups are not), so a statement counter sees the same run either way.
    const QByteArray istruzione = preparata(c, QStringLiteral("SELECT relname FROM pg_class WHERE oid = ?"), 1);
    const QByteArray numero = QByteArray::number(oid);
    const char *valore = numero.constData();
    if (!pq().sendQueryPrepared(c, istruzione.constData(), 1, &valore, nullptr, nullptr, 0))
        lancia(c, nullptr);
    RispostaPg risposta;
    PGresult *err = nullptr;
    if (leggiRisposta(c, risposta, err, false) == Fine::Fallita)
        lancia(c, err);
    const QString nome = risposta.celle.empty() || risposta.celle.front().second < 0
        ? QString()
        : QString::fromUtf8(risposta.dati.data(), risposta.celle.front().second);
    std::lock_guard lock(g_mutex);
    g_sessioni[c].tabelle.insert(oid, nome);
    return nome;
}

std::optional<LettorePg::Letterali> LettorePg::comeLetterali(const QSqlDatabase &db, const QVariantList &valori)
{
    const QSqlDriver *driver = db.driver();
    PGconn *c = connessionePg(db);
    if (!driver || !c)
        return std::nullopt;
    const char *normali = pq().parameterStatus(c, "standard_conforming_strings");
    const bool barreLetterali = normali && std::strcmp(normali, "on") == 0;
    Letterali out;
    out.testi.reserve(static_cast<size_t>(valori.size()));
    out.nulli.reserve(static_cast<size_t>(valori.size()));
    out.tipi.reserve(static_cast<size_t>(valori.size()));
    // The type the server gives a plain integer of this text: by its size.
    const auto intero = [](QStringView t) -> uint32_t {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (!ok)
            return NumericOid;
        return n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max() ? Int4Oid
                                                                                                   : Int8Oid;
    };
    for (const QVariant &valore : valori) {
        const QVariant v = Funzioni::ValorePerDb(valore);
        QSqlField f(QString(), v.metaType());
        f.setValue(v);
        const QString t = driver->formatValue(f);
        if (t == u"NULL") {
            out.testi.emplace_back();
            out.nulli.push_back(1);
            out.tipi.push_back(0);
            continue;
        }
        uint32_t tipo = 0;
        QString testo;
        if (t.size() >= 2 && t.startsWith(u'\'') && t.endsWith(u'\'')) {
            testo = t.sliced(1, t.size() - 2);
            // Quotes inside are doubled; a backslash is read as itself only with standard strings.
            if (!barreLetterali && testo.contains(u'\\'))
                return std::nullopt;
            testo.replace(QStringLiteral("''"), QStringLiteral("'"));
        } else {
            // A number: digits with a sign, then a point or an exponent when it has decimals.
            qsizetype k = t.startsWith(u'-') ? 1 : 0;
            const qsizetype inizioCifre = k;
            while (k < t.size() && t[k].isDigit())
                ++k;
            const qsizetype fineIntero = k;
            if (k < t.size() && t[k] == u'.') {
                ++k;
                while (k < t.size() && t[k].isDigit())
                    ++k;
            }
            if (k < t.size() && (t[k] == u'e' || t[k] == u'E')) {
                ++k;
                if (k < t.size() && (t[k] == u'+' || t[k] == u'-'))
                    ++k;
                const qsizetype esp = k;
                while (k < t.size() && t[k].isDigit())
                    ++k;
                if (k == esp)
                    return std::nullopt;
            }
            if (k != t.size() || k == inizioCifre)
                return std::nullopt;  // a typed literal or an expression: left to the driver
            tipo = fineIntero == t.size() ? intero(t) : NumericOid;
            testo = t;
        }
        out.testi.push_back(testo.toUtf8());
        out.nulli.push_back(0);
        out.tipi.push_back(tipo);
    }
    return out;
}

LottoPg::LottoPg(const QSqlDatabase &db, const std::vector<Istruzione> &istruzioni, Lettura lettura)
{
    PGconn *c = connessioneLettore(db);
    m_c = c;
    if (!pq().enterPipelineMode(c))
        lancia(c, nullptr);
    m_aperto = true;
    // From here on the connection leaves pipeline mode before anything is thrown. A statement not
    // prepared yet on the session is prepared in the batch, just before it runs: a failure to
    // prepare stops the statements after it as a failure to run does.
    m_invii.resize(istruzioni.size());
    m_esiti.resize(istruzioni.size());
    QHash<QString, QByteArray> nuove;
    size_t inviate = 0;
    bool rifiutata = false;  // a statement refused before it went out (see below): the ones after stay back
    for (; inviate < istruzioni.size() && !m_guasto && !rifiutata; ++inviate) {
        const Istruzione &i = istruzioni[inviate];
        Invio &v = m_invii[inviate];
        const std::vector<uint32_t> *tipi = i.letterali ? &i.letterali->tipi : nullptr;
        const QString &chiave = v.sql = chiavePreparata(i.sql, tipi);
        if (std::optional<Preparata> p = giaPreparata(c, chiave)) {
            v.nome = p->nome;
        } else if (const auto it = nuove.constFind(chiave); it != nuove.constEnd()) {
            v.nome = *it;
        } else {
            v.nome = nuovoNome();
            v.daPreparare = true;
            nuove.insert(chiave, v.nome);
            const QByteArray testo = numeraSegnaposti(i.sql, v.segnaposti);
            if (!pq().sendPrepare(c, v.nome.constData(), testo.constData(), tipi ? static_cast<int>(tipi->size()) : 0,
                                  tipi ? reinterpret_cast<const Oid *>(tipi->data()) : nullptr))
                m_guasto = std::make_exception_ptr(errorePg(c, nullptr));
        }
        if (m_guasto)
            continue;  // ends the loop: counted as gone out, then taken back below
        try {
            if (i.contata) {
                if (i.letterali)
                    tracciaLetterali(i.sql, *i.letterali);
                else
                    SondaIstruzioni::tracciata(::Motore::PostgreSQL, i.sql, i.valori);
            }
            const bool inviata = i.letterali ? invia(c, v.nome, i.letterali->testi, i.letterali->nulli, i.contata)
                                             : invia(c, v.nome, i.valori, i.contata);
            // Read on request, an answer is sent on as soon as it is ready: the server otherwise
            // holds small answers back until its buffer fills with the later ones' rows (or the
            // batch ends), and the caller waits for them doing nothing.
            const bool ultima = inviate + 1 == istruzioni.size();
            if (!inviata || (lettura == Lettura::ARichiesta && !ultima && !pq().sendFlushRequest(c)))
                m_guasto = std::make_exception_ptr(errorePg(c, nullptr));
        } catch (...) {
            // Refused before it went out (the step run before each counted statement may fail
            // it as the engine would): its answer is that failure, and it stops the ones after
            // it as a failure to run does. A statement prepared for it is read and dropped.
            m_esiti[inviate].errore = std::current_exception();
            rifiutata = true;
        }
    }
    if (m_guasto || rifiutata)
        --inviate;  // the one that could not go out is not read
    if (!pq().pipelineSync(c) && !m_guasto)
        m_guasto = std::make_exception_ptr(errorePg(c, nullptr));
    m_inviate = inviate;
    if (lettura == Lettura::Subito || m_guasto) {
        leggiFino(m_inviate);
        if (m_guasto)
            std::rethrow_exception(std::exchange(m_guasto, nullptr));
    }
}

bool LottoPg::leggiPreparazione(size_t i)
{
    if (!m_invii[i].daPreparare)
        return true;
    RispostaPg nulla;
    PGresult *err = nullptr;
    const Fine fine = leggiRisposta(m_c, nulla, err);
    if (fine == Fine::Letta) {
        registra(m_c, m_invii[i].sql, Preparata{m_invii[i].nome, m_invii[i].segnaposti});
        return true;
    }
    RispostaPg dopo;
    PGresult *errDopo = nullptr;
    leggiRisposta(m_c, dopo, errDopo);  // the run of a statement not prepared: not run
    pq().clear(errDopo);
    if (fine == Fine::Fallita)
        m_esiti[i].errore = std::make_exception_ptr(errorePg(m_c, err));
    return false;
}

void LottoPg::leggiFino(size_t fino)
{
    for (; m_lette < fino && m_lette < m_inviate; ++m_lette) {
        Esito &e = m_esiti[m_lette];
        if (!leggiPreparazione(m_lette))
            continue;
        e.risposta = ::prendi();
        PGresult *err = nullptr;
        // Answers of a batch are bounded by what its caller asks together: each comes whole.
        const Fine fine = leggiRisposta(m_c, *e.risposta, err, false);
        if (fine == Fine::Fallita)
            e.errore = std::make_exception_ptr(errorePg(m_c, err));
        if (fine != Fine::Letta)
            restituisci(std::move(e.risposta));
    }
    if (m_lette >= m_inviate)
        chiudi();
}

void LottoPg::chiudi()
{
    if (!m_aperto)
        return;
    m_aperto = false;
    // The end of the batch (or, after a failure to send, whatever went out before it): two ends
    // in a row tell that nothing is left to read.
    for (bool finePrima = false;;) {
        PGresult *r = pq().getResult(m_c);
        if (!r) {
            if (finePrima)
                break;
            finePrima = true;
            continue;
        }
        finePrima = false;
        const bool sincronia = pq().resultStatus(r) == PGRES_PIPELINE_SYNC;
        pq().clear(r);
        if (sincronia)
            break;
    }
    if (!pq().exitPipelineMode(m_c) && !m_guasto)
        m_guasto = std::make_exception_ptr(errorePg(m_c, nullptr));
}

void LottoPg::finisci()
{
    if (m_perRiga)
        throw std::logic_error("Lotto finito mentre una risposta si legge per righe");
    leggiFino(m_inviate);
    if (m_guasto)
        std::rethrow_exception(std::exchange(m_guasto, nullptr));
}

void LottoPg::rigaFinita()
{
    m_perRiga = false;
    leggiFino(m_inviate);
}

LottoPg::~LottoPg()
{
    // A reader still reading row by row would be left without its batch: the caller drops the
    // reader first.
    if (!m_perRiga)
        leggiFino(m_inviate);
    for (Esito &e : m_esiti)
        restituisci(std::move(e.risposta));
}

std::optional<LettorePg> LottoPg::prendi(int i)
{
    const size_t k = static_cast<size_t>(i);
    Esito &e = m_esiti.at(k);
    if (k >= m_lette) {
        if (m_perRiga)
            throw std::logic_error("Risposta del lotto chiesta mentre un'altra si legge per righe");
        leggiFino(k + 1);
    }
    if (e.errore)
        std::rethrow_exception(std::exchange(e.errore, nullptr));
    if (m_guasto)
        std::rethrow_exception(std::exchange(m_guasto, nullptr));
    if (!e.risposta)
        return std::nullopt;
    return LettorePg(std::move(e.risposta));
}

std::optional<LettorePg> LottoPg::prendiPerRiga(int i)
{
    const size_t k = static_cast<size_t>(i);
    if (!m_aperto || m_perRiga || k != m_lette || k >= m_inviate)
        return prendi(i);
    ++m_lette;  // being read now, by the reader
    if (!leggiPreparazione(k)) {
        leggiFino(m_inviate);
        return prendi(i);
    }
    pq().setSingleRowMode(m_c);
    LettorePg r(::prendi());
    r.m_lotto = this;
    r.m_righe = -1;
    m_perRiga = true;
    m_nonEseguita = false;
    r.m_prima = r.avanza();  // a failure before the first row is thrown here
    if (m_nonEseguita)
        return std::nullopt;
    return r;
}

bool LettorePg::avanza()
{
    if (std::exchange(m_prima, false)) {
        m_riga = 0;
        return true;
    }
    RispostaPg &risposta = *m_risposta;
    risposta.dati.clear();
    risposta.celle.clear();
    const FunzioniPq &f = pq();
    PGconn *c = m_lotto->m_c;
    while (PGresult *r = f.getResult(c)) {
        const ExecStatusType stato = f.resultStatus(r);
        if (stato == PGRES_SINGLE_TUPLE || stato == PGRES_TUPLES_OK || stato == PGRES_COMMAND_OK) {
            if (risposta.nomi.empty()) {
                risposta.intestazione(r);
                m_colonne = static_cast<int>(risposta.nomi.size());
            }
            const bool riga = f.ntuples(r) > 0;
            risposta.aggiungi(r);
            vista();
            f.clear(r);
            if (riga) {
                m_riga = 0;
                return true;
            }
            continue;
        }
        // A failure (or a statement that did not run): the rest of the answer is read and the
        // connection handed back before it is thrown.
        PGresult *errore = nullptr;
        if (stato == PGRES_PIPELINE_ABORTED) {
            m_lotto->m_nonEseguita = true;
            f.clear(r);
        } else {
            errore = r;
        }
        chiudiFlusso();
        if (errore)
            throw errorePg(c, errore);
        return false;
    }
    std::exchange(m_lotto, nullptr)->rigaFinita();
    m_riga = 0;
    return false;
}

void LettorePg::chiudiFlusso()
{
    if (!m_lotto)
        return;
    PGconn *c = m_lotto->m_c;
    while (PGresult *r = pq().getResult(c))
        pq().clear(r);
    m_prima = false;
    std::exchange(m_lotto, nullptr)->rigaFinita();
}
