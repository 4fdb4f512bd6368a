#include "suite/core/GestDb.h"

#include "suite/core/LettorePg.h"

#include "suite/core/Connessione.h"
#include "suite/core/ErroriSql.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/SondaIstruzioni.h"

#include <QAtomicInt>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <atomic>

namespace {

QAtomicInt g_contatore;

// "postgresql://user:pwd@host/db": the URL form, which takes no added "key=value" pairs.
bool eUrl(const QString &s)
{
    return s.startsWith(QStringLiteral("postgresql:"), Qt::CaseInsensitive) && !s.contains(u'=');
}

QString citaIdent(const QString &nome)
{
    QString s = nome;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

bool eDdl(const QString &sql)
{
    static const QRegularExpression ddl(QStringLiteral("^\\s*(CREATE|ALTER|DROP)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    return ddl.match(sql).hasMatch();
}

// Kind and integer width from a declared type (SQLite's free text, PostgreSQL's data_type).
void classifica(ColonnaSchema &c)
{
    const QString t = c.tipo.toUpper();
    if (t.contains(QStringLiteral("INT"))) {
        c.genere = GenereColonna::Intero;
        if (t.contains(QStringLiteral("SMALLINT")) || t.contains(QStringLiteral("INT2"))
            || t.contains(QStringLiteral("TINYINT")))
            c.bitInteri = 16;
        else if (t.contains(QStringLiteral("BIGINT")) || t.contains(QStringLiteral("INT8")))
            c.bitInteri = 64;
        else
            c.bitInteri = 32;
        // SQLite's rowid alias holds any 64-bit number.
        if (c.autoNumero)
            c.bitInteri = 64;
    } else if (t.contains(QStringLiteral("CHAR")) || t.contains(QStringLiteral("TEXT"))
               || t.contains(QStringLiteral("CLOB")) || t.contains(QStringLiteral("MEMO"))) {
        c.genere = GenereColonna::Testo;
    } else if (t.contains(QStringLiteral("TIMESTAMP")) || t.contains(QStringLiteral("DATETIME"))
               || t.startsWith(QStringLiteral("TIME"))) {
        c.genere = GenereColonna::DataOra;
    } else if (t.contains(QStringLiteral("DATE"))) {
        c.genere = GenereColonna::Data;
    } else if (t.contains(QStringLiteral("NUMERIC")) || t.contains(QStringLiteral("DECIMAL"))
               || t.contains(QStringLiteral("MONEY"))) {
        c.genere = GenereColonna::Decimale;
        c.denaro = true;
    } else if (t.contains(QStringLiteral("REAL")) || t.contains(QStringLiteral("FLOA")) || t.contains(QStringLiteral("DOUB"))) {
        c.genere = GenereColonna::Decimale;
    }
    if (c.genere == GenereColonna::Testo && c.dimensione == 0) {
        static const QRegularExpression lung(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
        const auto m = lung.match(t);
        if (m.hasMatch())
            c.dimensione = m.captured(1).toInt();
    }
}

// Lower-case names of the table's columns that an index covers (the key's included; the parts
// of an index on an expression are no column).
QSet<QString> colonneIndicizzate(QSqlQuery &q, ::Motore motore, const QString &tabella)
{
    QSet<QString> out;
    if (motore == ::Motore::SQLite) {
        QStringList indici;
        if (q.exec(QStringLiteral("PRAGMA index_list(%1)").arg(citaIdent(tabella))))
            while (q.next())
                indici << q.value(1).toString();
        q.finish();
        for (const QString &indice : std::as_const(indici)) {
            if (q.exec(QStringLiteral("PRAGMA index_info(%1)").arg(citaIdent(indice))))
                while (q.next())
                    if (!q.value(2).isNull())
                        out.insert(q.value(2).toString().toLower());
            q.finish();
        }
    } else {
        q.prepare(QStringLiteral(
            "SELECT DISTINCT a.attname FROM pg_index i "
            "JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY(i.indkey) "
            "WHERE i.indrelid = to_regclass(quote_ident(current_schema()) || '.' || quote_ident(?))"));
        q.addBindValue(tabella);
        if (q.exec())
            while (q.next())
                out.insert(q.value(0).toString().toLower());
        q.finish();
    }
    return out;
}

}  // namespace

// A program reads a bounded set of forms of statements; a runaway one (values the form fails to
// leave out, or a prepared text they were written into) starts the memory over rather than
// growing it. A statement being read keeps living with its reader.
template <class T>
void tieniForma(QHash<QString, T> &memoria, const QString &forma, T valore)
{
    if (memoria.size() >= GestDb::MassimoForme)
        memoria.clear();
    memoria.insert(forma, std::move(valore));
}

struct GestDb::Conn {
    QString chiave;
    QString nomeQt;
    ::Motore motore = ::Motore::SQLite;
    int livello = 0;
    qint64 righe = 0;
    QHash<QString, std::shared_ptr<const TabellaSchema>> schema;  // lower name -> info (nullptr: missing)
    int conDimensioni = -1;  // the sizes table is there: -1 not asked yet, 0 no, 1 yes
    QHash<QString, std::shared_ptr<QSqlQuery>> preparate;  // text -> statement kept prepared
    QHash<QString, QStringList> tabelleRisultati;          // form of a statement -> its columns' tables
    QHash<QString, std::shared_ptr<const DescrizioneRisultato>> descrizioni;  // form -> description
    // What is kept from the catalogue and the statements planned on it.
    void dimentica()
    {
        schema.clear();
        conDimensioni = -1;
        preparate.clear();
        tabelleRisultati.clear();
        descrizioni.clear();
    }
    QSqlDatabase db() const { return QSqlDatabase::database(nomeQt, false); }
};

QString sqlConValori(const QSqlDatabase &db, const QString &sql, const QVariantList &valori)
{
    const QSqlDriver *driver = db.driver();
    QString out;
    out.reserve(sql.size() + 16 * valori.size());
    qsizetype usati = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype f = sql.indexOf(c, i + 1);
            const qsizetype fine = f < 0 ? n - 1 : f;
            out += QStringView(sql).mid(i, fine - i + 1);
            i = fine;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            qsizetype f = sql.indexOf(u'\n', i);
            if (f < 0)
                f = n - 1;
            out += QStringView(sql).mid(i, f - i + 1);
            i = f;
        } else if (c == u'?') {
            if (usati >= valori.size())
                throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Valori insufficienti per l'istruzione: %1").arg(sql));
            const QVariant v = Funzioni::ValorePerDb(valori[usati++]);
            QSqlField f(QString(), v.metaType());
            f.setValue(v);
            out += driver->formatValue(f);
        } else {
            out += c;
        }
    }
    if (usati != valori.size())
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Troppi valori per l'istruzione: %1").arg(sql));
    return out;
}

GestDb::GestDb() = default;

GestDb::~GestDb()
{
    std::vector<QString> chiavi;
    for (const auto &[k, c] : m_conn)
        chiavi.push_back(k);
    for (const QString &k : chiavi)
        ChiudiDb(k);
}

GestDb::Conn *GestDb::trova(const QString &chiave) const
{
    const auto it = m_conn.find(chiave);
    return it == m_conn.end() ? nullptr : it->second.get();
}

GestDb::Conn &GestDb::conn(const QString &chiave) const
{
    Conn *c = trova(chiave);
    if (!c)
        throw ErroreDb(NumErr::ErroreMotore,
                       QStringLiteral("Connessione al database non aperta: \"%1\"").arg(chiave));
    return *c;
}

bool GestDb::Aperta(const QString &chiave) const { return trova(chiave) != nullptr; }

Esito<QString> GestDb::ApriDb(const QString &nome, const QString &connect)
{
    const QString n = nome.trimmed();
    const QString cs = connect.trimmed();
    QString sorgente = n;
    if (!cs.isEmpty() && Connessione::motoreDi(cs) == ::Motore::PostgreSQL) {
        sorgente = cs;
        static const QRegularExpression conDb(QStringLiteral("(^|\\s)dbname\\s*="),
                                              QRegularExpression::CaseInsensitiveOption);
        if (!eUrl(cs) && !conDb.match(cs).hasMatch() && !n.isEmpty())
            sorgente += QStringLiteral(" dbname='%1'").arg(QString(n).replace(u'\'', QStringLiteral("\\'")));
    }
    if (Connessione::motoreDi(sorgente) == ::Motore::PostgreSQL && !eUrl(sorgente)) {
        auto aggiungi = [&](const char *parola, const QString &valore) {
            const QRegularExpression c(QStringLiteral("(^|\\s)%1\\s*=").arg(QLatin1String(parola)),
                                       QRegularExpression::CaseInsensitiveOption);
            if (!valore.isEmpty() && !c.match(sorgente).hasMatch()) {
                QString v = valore;
                v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
                sorgente += QStringLiteral(" %1='%2'").arg(QLatin1String(parola), v);
            }
        };
        aggiungi("user", m_uid);
        aggiungi("password", m_pwd);
    }

    const int n0 = g_contatore.fetchAndAddOrdered(1) + 1;
    const QString chiave = QStringLiteral("Db%1").arg(n0);
    auto c = std::make_unique<Conn>();
    c->chiave = chiave;
    c->nomeQt = QStringLiteral("GestDb.%1").arg(n0);
    try {
        QSqlDatabase db = Connessione::apri(c->nomeQt, sorgente);
        c->motore = Connessione::motoreDi(db);
        if (c->motore == ::Motore::PostgreSQL) {
            // A row held by another user's transaction makes a write wait as long as SQLite's
            // busy timeout does, then fail as "locked" (3260) instead of waiting for ever.
            QSqlQuery q(db);
            q.exec(QStringLiteral("SET lock_timeout = '10s'"));
            // Every statement is planned for its own values and the tables as they are now: a
            // plan kept from the first runs of a statement (made while a working table was nearly
            // empty) would be run unchanged however the table grew, one look-up a full scan.
            q.exec(QStringLiteral("SET plan_cache_mode = force_custom_plan"));
            // No statement is compiled to machine code: the program's statements read a few rows
            // each by their keys, and a planner costing a table never analysed by its size alone
            // puts a look-up per row of a scratch table above the compiler's threshold, which
            // then takes a second to compile what runs in milliseconds.
            q.exec(QStringLiteral("SET jit = off"));
        }
    } catch (const ErroreDb &e) {
        return Fallimento{e.numero(), e.testo()};
    }
    m_conn.emplace(chiave, std::move(c));
    return chiave;
}

void GestDb::ChiudiDb(const QString &chiave)
{
    const auto it = m_conn.find(chiave);
    if (it == m_conn.end())
        return;
    const QString nomeQt = it->second->nomeQt;
    it->second->preparate.clear();  // released while the connection still answers
    {
        QSqlDatabase db = it->second->db();
        if (db.isOpen()) {
            if (it->second->livello > 0) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("ROLLBACK"));
            }
            db.close();
        }
    }
    m_conn.erase(it);
    QSqlDatabase::removeDatabase(nomeQt);
}

qint64 GestDb::IstruzioniEseguite() { return SondaIstruzioni::eseguite(); }

void GestDb::ContaIstruzione() { SondaIstruzioni::conta(); }

void GestDb::ContaIstruzione(::Motore motore, const QString &sql, const QVariantList &valori)
{
    SondaIstruzioni::conta();
    SondaIstruzioni::tracciata(motore, sql, valori);
}

QSqlQuery GestDb::esegui(Conn &c, const QString &sql, const QVariantList *valori, int opzioni)
{
    SondaIstruzioni::conta();
    SondaIstruzioni::tracciata(c.motore, sql, valori ? *valori : QVariantList());
    const bool conSavepoint = (opzioni & Savepoint) && c.livello > 0;
    const QString chiaveConn = c.chiave;
    if (conSavepoint)
        IniziaTrans(chiaveConn);
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    if (c.motore == ::Motore::PostgreSQL)
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok;
    if (valori && c.motore == ::Motore::PostgreSQL) {
        ok = q.exec(sqlConValori(c.db(), sql, *valori));
    } else if (valori) {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &v : *valori)
                q.addBindValue(Funzioni::ValorePerDb(v));
            ok = q.exec();
        }
    } else {
        ok = q.exec(sql);
    }
    if (!ok) {
        const ErroreDb e = erroreDaSql(q.lastError(), c.motore);
        q.finish();
        if (conSavepoint)
            AnnullaTrans(chiaveConn);
        throw e;
    }
    c.righe = std::max<qint64>(q.numRowsAffected(), 0);
    if (conSavepoint)
        ConfermaTrans(chiaveConn);
    if (eDdl(sql))
        c.dimentica();
    return q;
}

std::shared_ptr<QSqlQuery> GestDb::Preparata(const QString &chiave, const QString &sql, const QVariantList &valori,
                                             std::source_location chiamante)
{
    const SondaIstruzioni::Origine origine(chiamante);
    Conn &c = conn(chiave);
    SondaIstruzioni::conta();
    SondaIstruzioni::tracciata(c.motore, sql, valori);
    const auto it = c.preparate.constFind(sql);
    if (it != c.preparate.constEnd() && it->use_count() == 1)
        return *it;
    auto q = std::make_shared<QSqlQuery>(c.db());
    q->setForwardOnly(true);
    if (c.motore == ::Motore::PostgreSQL)
        q->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q->prepare(sql))
        throw erroreDaSql(q->lastError(), c.motore);
    if (it == c.preparate.constEnd())
        tieniForma(c.preparate, sql, q);
    return q;
}

std::shared_ptr<QSqlQuery> GestDb::EseguiPreparata(const QString &chiave, const QString &sql, const QVariantList &valori,
                                                   std::source_location chiamante)
{
    const SondaIstruzioni::Origine origine(chiamante);
    const auto q = Preparata(chiave, sql, valori);
    for (int i = 0; i < valori.size(); ++i)
        q->bindValue(i, Funzioni::ValorePerDb(valori.at(i)));
    Conn &c = conn(chiave);
    if (!q->exec()) {
        const ErroreDb e = erroreDaSql(q->lastError(), c.motore);
        q->finish();
        throw e;
    }
    c.righe = std::max<qint64>(q->numRowsAffected(), 0);
    return q;
}

void GestDb::Esegui(const QString &chiave, const QString &sql, int opzioni, std::source_location chiamante)
{
    const SondaIstruzioni::Origine origine(chiamante);
    QSqlQuery q = esegui(conn(chiave), sql, nullptr, opzioni);
    q.finish();
}

QSqlQuery GestDb::EseguiParametri(const QString &chiave, const QString &sql, const QVariantList &valori,
                                  int opzioni, std::source_location chiamante)
{
    const SondaIstruzioni::Origine origine(chiamante);
    return esegui(conn(chiave), sql, &valori, opzioni);
}

qint64 GestDb::RigheToccate(const QString &chiave) const { return conn(chiave).righe; }

Motore GestDb::Motore(const QString &chiave) const { return conn(chiave).motore; }

QSqlDatabase GestDb::Database(const QString &chiave) const { return conn(chiave).db(); }

// ---------------------------------------------------------------------------------------------
// Catalogue

std::shared_ptr<const TabellaSchema> GestDb::leggiTabella(Conn &c, const QString &tabella)
{
    const QString chiaveCache = tabella.trimmed().toLower();
    const auto it = c.schema.constFind(chiaveCache);
    if (it != c.schema.constEnd())
        return *it;

    auto t = std::make_shared<TabellaSchema>();
    QSqlDatabase db = c.db();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool trovata = false;
    if (c.motore == ::Motore::SQLite) {
        q.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') "
                                 "AND name = ? COLLATE NOCASE"));
        q.addBindValue(tabella.trimmed());
        if (q.exec() && q.next()) {
            trovata = true;
            t->nome = q.value(0).toString();
        }
        q.finish();
        if (trovata) {
            std::vector<std::pair<int, QString>> pk;
            if (q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(citaIdent(t->nome)))) {
                while (q.next()) {
                    ColonnaSchema col;
                    col.nome = q.value(1).toString();
                    col.tipo = q.value(2).toString();
                    const int posPk = q.value(5).toInt();
                    if (posPk > 0) {
                        col.chiave = true;
                        pk.emplace_back(posPk, col.nome);
                    }
                    t->colonne.push_back(col);
                }
            }
            q.finish();
            std::sort(pk.begin(), pk.end());
            for (const auto &[p, nome] : pk)
                t->chiave << nome;
            // The only column of the key, declared INTEGER, is the rowid: numbered by SQLite.
            if (pk.size() == 1) {
                for (auto &col : t->colonne)
                    if (col.chiave && col.tipo.compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0)
                        col.autoNumero = true;
            }
            if (t->chiave.isEmpty()) {
                // No primary key: the first unique index stands in for it.
                QStringList indici;
                if (q.exec(QStringLiteral("PRAGMA index_list(%1)").arg(citaIdent(t->nome))))
                    while (q.next())
                        if (q.value(2).toInt() == 1 && q.value(4).toInt() == 0)
                            indici << q.value(1).toString();
                q.finish();
                if (!indici.isEmpty()
                    && q.exec(QStringLiteral("PRAGMA index_info(%1)").arg(citaIdent(indici.first())))) {
                    while (q.next())
                        t->chiave << q.value(2).toString();
                }
                q.finish();
            }
        }
    } else {
        q.prepare(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                 "WHERE table_schema = current_schema() AND lower(table_name) = lower(?) "
                                 "ORDER BY table_name = ? DESC"));
        q.addBindValue(tabella.trimmed());
        q.addBindValue(tabella.trimmed());
        if (q.exec() && q.next()) {
            trovata = true;
            t->nome = q.value(0).toString();
        }
        q.finish();
        if (trovata) {
            q.prepare(QStringLiteral(
                "SELECT c.column_name, CASE WHEN c.data_type = 'USER-DEFINED' THEN c.udt_name "
                "ELSE c.data_type END, COALESCE(c.character_maximum_length, d.character_maximum_length), "
                "COALESCE(c.column_default, ''), c.is_identity "
                "FROM information_schema.columns c LEFT JOIN information_schema.domains d "
                "ON d.domain_schema = c.domain_schema AND d.domain_name = c.domain_name "
                "WHERE c.table_schema = current_schema() AND c.table_name = ? "
                "ORDER BY c.ordinal_position"));
            q.addBindValue(t->nome);
            if (q.exec()) {
                while (q.next()) {
                    ColonnaSchema col;
                    col.nome = q.value(0).toString();
                    col.tipo = q.value(1).toString();
                    col.dimensione = q.value(2).toInt();
                    col.autoNumero = q.value(3).toString().startsWith(QStringLiteral("nextval("))
                        || q.value(4).toString() == u"YES";
                    t->colonne.push_back(col);
                }
            }
            q.finish();
            // Primary key, or else the first unique index, in key order.
            q.prepare(QStringLiteral(
                "SELECT a.attname FROM pg_index i "
                "JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY(i.indkey) "
                "WHERE i.indrelid = to_regclass(quote_ident(current_schema()) || '.' || quote_ident(?)) "
                "AND i.indisunique AND i.indexprs IS NULL AND i.indpred IS NULL AND i.indexrelid = ("
                "  SELECT j.indexrelid FROM pg_index j WHERE j.indrelid = i.indrelid AND j.indisunique "
                "  AND j.indexprs IS NULL AND j.indpred IS NULL "
                "  ORDER BY j.indisprimary DESC, j.indexrelid LIMIT 1) "
                "ORDER BY array_position(i.indkey::int2[], a.attnum)"));
            q.addBindValue(t->nome);
            if (q.exec())
                while (q.next())
                    t->chiave << q.value(0).toString();
            q.finish();
            for (auto &col : t->colonne)
                col.chiave = t->chiave.contains(col.nome);
        }
    }
    std::shared_ptr<const TabellaSchema> risultato;
    if (trovata && !t->colonne.empty()) {
        const QSet<QString> indicizzate = colonneIndicizzate(q, c.motore, t->nome);
        bool senzaDimensione = false;
        for (size_t i = 0; i < t->colonne.size(); ++i) {
            t->colonne[i].indicizzata = t->colonne[i].chiave || indicizzate.contains(t->colonne[i].nome.toLower());
            classifica(t->colonne[i]);
            t->indice.insert(t->colonne[i].nome.toLower(), static_cast<int>(i));
            senzaDimensione = senzaDimensione
                || (t->colonne[i].genere == GenereColonna::Testo && t->colonne[i].dimensione == 0);
        }
        // Case-insensitive texts carry no length of their own: the schema keeps the sizes the
        // program checks in a table of its own, SchemaCampi (Tabella, Campo, Dimensione).
        if (senzaDimensione && c.conDimensioni < 0) {
            q.prepare(c.motore == ::Motore::SQLite
                          ? QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'SchemaCampi' COLLATE NOCASE")
                          : QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                                           "AND lower(table_name) = 'schemacampi'"));
            c.conDimensioni = q.exec() && q.next() ? 1 : 0;
            q.finish();
        }
        if (senzaDimensione && c.conDimensioni == 1) {
            q.prepare(QStringLiteral("SELECT Campo, Dimensione FROM SchemaCampi WHERE lower(Tabella) = lower(?)"));
            q.addBindValue(t->nome);
            if (q.exec()) {
                while (q.next()) {
                    const auto it = t->indice.constFind(q.value(0).toString().toLower());
                    ColonnaSchema *col = it == t->indice.constEnd() ? nullptr : &t->colonne[static_cast<size_t>(*it)];
                    if (col && col->genere == GenereColonna::Testo && col->dimensione == 0)
                        col->dimensione = q.value(1).toInt();
                }
            }
            q.finish();
        }
        risultato = t;
    }
    c.schema.insert(chiaveCache, risultato);
    return risultato;
}

std::shared_ptr<const TabellaSchema> GestDb::Tabella(const QString &chiave, const QString &tabella)
{
    Conn *c = trova(chiave);
    if (!c || tabella.trimmed().isEmpty() || !c->db().isOpen())
        return nullptr;
    return leggiTabella(*c, tabella);
}

bool GestDb::EsisteTabella(const QString &chiave, const QString &tabella)
{
    return Tabella(chiave, tabella) != nullptr;
}

bool GestDb::EsisteCampo(const QString &chiave, const QString &tabella, const QString &campo)
{
    const auto t = Tabella(chiave, tabella);
    return t && t->colonna(campo.trimmed()) != nullptr;
}

int GestDb::DimensioneCampo(const QString &chiave, const QString &tabella, const QString &campo)
{
    const auto t = Tabella(chiave, tabella);
    const ColonnaSchema *c = t ? t->colonna(campo.trimmed()) : nullptr;
    return c ? c->dimensione : 0;
}

std::optional<QStringList> GestDb::TabelleRisultato(const QString &chiave, const QString &forma) const
{
    const Conn *c = trova(chiave);
    if (!c)
        return std::nullopt;
    const auto it = c->tabelleRisultati.constFind(forma);
    if (it == c->tabelleRisultati.constEnd())
        return std::nullopt;
    return *it;
}

void GestDb::TieniTabelleRisultato(const QString &chiave, const QString &forma, const std::optional<QStringList> &tabelle)
{
    Conn *c = trova(chiave);
    if (!c)
        return;
    if (tabelle)
        tieniForma(c->tabelleRisultati, forma, *tabelle);
    else
        c->tabelleRisultati.remove(forma);
}

std::shared_ptr<const DescrizioneRisultato> GestDb::Descrizione(const QString &chiave, const QString &forma) const
{
    const Conn *c = trova(chiave);
    return c ? c->descrizioni.value(forma) : nullptr;
}

void GestDb::TieniDescrizione(const QString &chiave, const QString &forma,
                              std::shared_ptr<const DescrizioneRisultato> descrizione)
{
    Conn *c = trova(chiave);
    if (!c)
        return;
    if (descrizione)
        tieniForma(c->descrizioni, forma, std::move(descrizione));
    else
        c->descrizioni.remove(forma);
}

void GestDb::DimenticaSchema(const QString &chiave)
{
    if (Conn *c = trova(chiave))
        c->dimentica();
}

// ---------------------------------------------------------------------------------------------
// Properties

QVariant GestDb::LeggiProp(const QString &nome) const
{
    if (nome.contains(QStringLiteral("DbTipoSql"), Qt::CaseInsensitive))
        return false;
    if (nome.compare(QStringLiteral("DbSqlPubUID"), Qt::CaseInsensitive) == 0)
        return m_uid;
    if (nome.compare(QStringLiteral("DbSqlPubPWD"), Qt::CaseInsensitive) == 0)
        return m_pwd;
    if (nome.compare(QStringLiteral("DbAccPWD"), Qt::CaseInsensitive) == 0)
        return m_accPwd;
    return QVariant();
}

void GestDb::ScriviProp(const QString &nome, const QVariant &valore)
{
    // SQLite files have no password: "DbAccPWD" is kept only to be read back.
    if (nome.compare(QStringLiteral("DbSqlPubUID"), Qt::CaseInsensitive) == 0)
        m_uid = valore.toString();
    else if (nome.compare(QStringLiteral("DbSqlPubPWD"), Qt::CaseInsensitive) == 0)
        m_pwd = valore.toString();
    else if (nome.compare(QStringLiteral("DbAccPWD"), Qt::CaseInsensitive) == 0)
        m_accPwd = valore.toString();
}

// ---------------------------------------------------------------------------------------------
// Transactions

namespace {

QString nomeSavepoint(int livello) { return QStringLiteral("gestdb_sp%1").arg(livello); }

QString sqlInizio(Motore motore)
{
    return motore == ::Motore::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                      : QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED");
}

}  // namespace

void GestDb::IniziaTransInsieme(const QString &chiave,
                                const std::function<bool(const QString &inizio, bool &iniziata)> &invio)
{
    Conn &c = conn(chiave);
    if (c.livello > 0 || c.motore != ::Motore::PostgreSQL) {
        IniziaTrans(chiave);
        return;
    }
    bool iniziata = false;
    bool inviata = false;
    try {
        inviata = invio(sqlInizio(c.motore), iniziata);
    } catch (...) {
        // The server's own word on the transaction, when the caller could not tell.
        if (iniziata || LettorePg::inTransazione(c.db()))
            ++c.livello;
        throw;
    }
    if (!inviata) {
        IniziaTrans(chiave);
        return;
    }
    if (!iniziata && !LettorePg::inTransazione(c.db()))
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Impossibile iniziare la transazione"));
    ++c.livello;
}

void GestDb::IniziaTrans(const QString &chiave)
{
    Conn &c = conn(chiave);
    QSqlQuery q(c.db());
    QString sql;
    if (c.livello == 0)
        sql = sqlInizio(c.motore);
    else
        sql = QStringLiteral("SAVEPOINT ") + nomeSavepoint(c.livello);
    if (!q.exec(sql))
        throw erroreDaSql(q.lastError(), c.motore,
                          c.livello == 0 ? QStringLiteral("Impossibile iniziare la transazione")
                                         : QStringLiteral("Impossibile iniziare la transazione annidata"));
    ++c.livello;
}

void GestDb::ConfermaTrans(const QString &chiave)
{
    Conn &c = conn(chiave);
    if (c.livello == 0)
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Conferma senza una transazione aperta"));
    QSqlQuery q(c.db());
    if (c.livello > 1) {
        if (!q.exec(QStringLiteral("RELEASE SAVEPOINT ") + nomeSavepoint(c.livello - 1)))
            throw erroreDaSql(q.lastError(), c.motore, QStringLiteral("Impossibile confermare la transazione annidata"));
        --c.livello;
        return;
    }
    // PostgreSQL answers COMMIT of a transaction spoiled by a failed statement with a silent
    // rollback: the caller must learn its work was not kept. The connection knows the state of
    // its transaction from the server's last answer; only when it does not tell a sound one is
    // the server asked (and its refusal is the error reported).
    if (c.motore == ::Motore::PostgreSQL && !LettorePg::transazioneSana(c.db()) && !q.exec(QStringLiteral("SELECT 1"))) {
        const ErroreDb e = erroreDaSql(q.lastError(), c.motore,
                                       QStringLiteral("Transazione annullata per un errore precedente"));
        q.exec(QStringLiteral("ROLLBACK"));
        c.livello = 0;
        throw ErroreDb(NumErr::ErroreMotore, e.testo());
    }
    q.finish();
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const ErroreDb e = erroreDaSql(q.lastError(), c.motore, QStringLiteral("Impossibile confermare la transazione"));
        q.exec(QStringLiteral("ROLLBACK"));
        c.livello = 0;
        throw e;
    }
    c.livello = 0;
}

void GestDb::AnnullaTrans(const QString &chiave)
{
    Conn &c = conn(chiave);
    if (c.livello == 0)
        return;
    QSqlQuery q(c.db());
    if (c.livello > 1) {
        const QString sp = nomeSavepoint(c.livello - 1);
        const bool ok = q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp)
            && q.exec(QStringLiteral("RELEASE SAVEPOINT ") + sp);
        if (!ok) {
            // The savepoint is gone: the only safe state left is no transaction at all.
            const ErroreDb e = erroreDaSql(q.lastError(), c.motore, QStringLiteral("Impossibile annullare la transazione annidata"));
            q.exec(QStringLiteral("ROLLBACK"));
            c.livello = 0;
            throw e;
        }
        --c.livello;
        return;
    }
    c.livello = 0;
    if (!q.exec(QStringLiteral("ROLLBACK")))
        throw erroreDaSql(q.lastError(), c.motore, QStringLiteral("Impossibile annullare la transazione"));
}

int GestDb::LivelloTrans(const QString &chiave) const
{
    const Conn *c = trova(chiave);
    return c ? c->livello : 0;
}

// ---------------------------------------------------------------------------------------------

Transazione::Transazione(GestDb &db, const QString &chiave) : m_db(db), m_chiave(chiave)
{
    m_db.IniziaTrans(m_chiave);
    m_livello = m_db.LivelloTrans(m_chiave);
    m_aperta = true;
}

Transazione::~Transazione()
{
    if (!m_aperta)
        return;
    try {
        annulla();
    } catch (...) {
        // A destructor cannot report: the connection is left without this level either way.
    }
}

void Transazione::conferma()
{
    if (!m_aperta)
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Transazione già chiusa"));
    m_aperta = false;
    // Inner levels left open by the caller are part of this one.
    while (m_db.LivelloTrans(m_chiave) > m_livello)
        m_db.ConfermaTrans(m_chiave);
    if (m_db.LivelloTrans(m_chiave) == m_livello)
        m_db.ConfermaTrans(m_chiave);
    else
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("La transazione è già stata chiusa"));
}

void Transazione::annulla()
{
    if (!m_aperta)
        return;
    m_aperta = false;
    if (!m_db.Aperta(m_chiave))
        return;
    while (m_db.LivelloTrans(m_chiave) >= m_livello && m_db.LivelloTrans(m_chiave) > 0)
        m_db.AnnullaTrans(m_chiave);
}

void Transazione::eseguiConSavepoint(GestDb &db, const QString &chiave, const std::function<void()> &passo)
{
    Transazione t(db, chiave);
    passo();
    t.conferma();
}
