// The plan of every statement the clerk's paths run, under the statistics a company may really
// carry (src/suite/core/Piani.h states the rule): none scans a table that grows with the firm's
// history, outside the scans kept on purpose below.
//
// The statements come from the trace the tests' main writes when FATTURE_TRACCIA_ISTRUZIONI
// names a folder (support/TracciaIstruzioni.h): ctest runs chosen tests of the clerk's paths with
// it first (tests/CMakeLists.txt), then this test reads every statement the program ran (not the
// tests' own) and asks SQLite for its plan on a company of the schema under each set of
// statistics written into sqlite_stat1. EXPLAIN QUERY PLAN needs the schema and the statistics
// only, not the rows. The statements run on PostgreSQL (when the tests ran with a test server)
// are planned there with EXPLAIN on a company whose growing tables hold rows and were never
// analysed. Run alone, without a trace, the tests have nothing to read and are skipped.
#include "common/Schema.h"
#include "suite/core/Connessione.h"
#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "support/DbProva.h"
#include "support/TracciaIstruzioni.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

namespace pianitest {
namespace {

// The tables that grow with the firm's history, with the rows a filled company holds.
const QHash<QString, qint64> &righeCrescenti()
{
    static const QHash<QString, qint64> righe = [] {
        QHash<QString, qint64> r;
        const std::pair<const char *, qint64> tabelle[] = {
            {"FatTest", 100000},         {"FatDett", 1000000},       {"FatLiv", 500000},
            {"FatMatr", 300000},         {"FattRintraccia", 300000}, {"FatSpese", 200000},
            {"FatScadenze", 200000},     {"FatAccum", 100000},       {"FatTestFe", 100000},
            {"FatDetFe", 1000000},       {"FatFileLetti", 20000},    {"PianoConti", 20000},
            {"IndSped", 20000},          {"PdcDicIntenti", 5000},    {"Articoli", 50000},
            {"ArtLingue", 50000},        {"ArtListini", 200000},     {"ArtLisPromozioni", 50000},
            {"ArticoliCosti", 50000},    {"ArticoliFor", 50000},     {"ArtScorte", 50000},
            {"ScoQua", 20000},           {"Sconti", 20000},          {"ArtLegami", 20000},
            {"MovMagTes", 200000},       {"MovMagDett", 1000000},    {"MovMagLiv", 500000},
            {"MovMagMatr", 300000},      {"MovMagRintraccia", 300000}, {"ArticoliProg", 100000},
            {"Lotti", 50000},            {"DdtRintraccia", 100000},  {"DdtTest", 100000},
            {"DdtDett", 1000000},        {"DdtLiv", 300000},         {"OrdVenTest", 50000},
            {"OrdVenDett", 500000},      {"OrdVenLiv", 200000},      {"PrevTest", 20000},
            {"MovPnTes", 200000},        {"MovPnDett", 1000000},     {"MovPnIva", 300000},
            {"Scadenze", 200000},        {"PdcProg", 50000},         {"FattProvTes", 100000},
            {"FattProvDett", 300000},
        };
        for (const auto &[t, n] : tabelle)
            r.insert(QString::fromLatin1(t).toLower(), n);
        return r;
    }();
    return righe;
}

// The statistics a company may carry.
enum class Statistiche {
    Nessuna,      // never analysed (the program never runs ANALYZE)
    Vere,         // a filled company's
    Giovane,      // analysed while young: every table claims 2 rows
    IndiceVuoto,  // a filled company's, each index analysed while its first column was empty
};
const char *nomeStatistiche(Statistiche s)
{
    switch (s) {
    case Statistiche::Nessuna: return "senza statistiche";
    case Statistiche::Vere: return "statistiche vere";
    case Statistiche::Giovane: return "statistiche di una ditta giovane";
    case Statistiche::IndiceVuoto: return "statistiche di indici vuoti";
    }
    return "";
}

// A scan of a growing table: the statement's form (prova::formaIstruzione) holds `brano`, and
// its plan passes over `tabella` (lower case; "*" for any), for the reason `perche`.
struct Scansione {
    const char *tabella;
    const char *brano;
    const char *perche;
};

// The scans kept on purpose, each with its reason: the result is most of the table, or the pass
// runs in the order the window shows and stops at the page it reads.
const std::vector<Scansione> Tenute = {
    {"articoli", "FROM Articoli ORDER BY z0 LIMIT ? OFFSET ?",
     "la pagina della ricerca di articoli senza filtro: legge gli articoli nell'ordine del codice e si ferma alla pagina"},
    {"*", "SELECT ? AS presente FROM",
     "la verifica delle statistiche all'apertura (PostgreSQL): se una tabella mai analizzata ha righe, letta la prima"},
    {"*", "LIMIT ?) righe_contate",
     "la verifica delle statistiche all'apertura (SQLite): le righe contate fino a un limite"},
    {"fattest", "FatTest.ContoCli = PianoConti.Conto Where FatTest.Stato = ? Order By FatTest.Anno",
     "il ripristino di tutte le fatture registrate, senza anno né numeri: la scelta è quasi tutta la tabella"},
    {"fattest",
     "FROM FatTest AS FatTest INDEXED BY FatTest_DataRif LEFT JOIN PianoConti AS PianoConti INDEXED BY sqlite_autoindex_PianoConti_1 "
     "ON FatTest.GruppoCli = PianoConti.Gruppo AND FatTest.MastroCli = PianoConti.Mastro AND FatTest.ContoCli = PianoConti.Conto "
     "where FatTest.FattAccomp = ? ORDER BY FatTest.DataRif, FatTest.NumRif LIMIT ?",
     "la pagina della lista delle fatture senza anno né altra scelta che il tipo: legge le fatture nell'ordine mostrato (data "
     "d'inserimento, numero) e si ferma alla pagina"},
};

// TO MEND (temporary, not a choice): statements of other areas of the program found scanning by
// this test, being mended apart; `perche` names the source file that runs them, and
// "(PostgreSQL)" marks a plan of that engine's test below. This list goes once they are mended:
// nothing is added to it.
const std::vector<Scansione> DaCorreggere = {
};

// Whether a scan is on the list; `usate` marks the entries that served.
bool coperta(const std::vector<Scansione> &elenco, const QString &tabella, const QString &forma, std::set<size_t> &usate)
{
    for (size_t i = 0; i < elenco.size(); ++i) {
        const Scansione &s = elenco[i];
        if ((std::strcmp(s.tabella, "*") == 0 || tabella.compare(QLatin1String(s.tabella), Qt::CaseInsensitive) == 0)
            && forma.contains(QString::fromUtf8(s.brano), Qt::CaseInsensitive)) {
            usate.insert(i);
            return true;
        }
    }
    return false;
}

bool daSpiegare(const QString &sql)
{
    static const QRegularExpression lettura(QStringLiteral("^\\s*(SELECT|WITH|UPDATE|DELETE|INSERT|REPLACE)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return lettura.match(sql).hasMatch();
}

// The '?' placeholders of a statement (outside quoted texts and names).
qsizetype segnaposti(const QString &sql)
{
    qsizetype n = 0;
    QChar citazione;
    for (const QChar c : sql) {
        if (!citazione.isNull()) {
            if (c == citazione)
                citazione = QChar();
        } else if (c == u'\'' || c == u'"') {
            citazione = c;
        } else if (c == u'?') {
            ++n;
        }
    }
    return n;
}

// The names a statement gives its tables (an alias, or the table's own name), lower case, with
// the table each stands for.
QHash<QString, QString> nomiTabelle(const QString &sql, const QSet<QString> &tabelle)
{
    static const QRegularExpression parola(QStringLiteral("\"?([A-Za-z_0-9]+)\"?"));
    static const QSet<QString> chiave = {
        QStringLiteral("where"), QStringLiteral("on"), QStringLiteral("join"), QStringLiteral("left"),
        QStringLiteral("inner"), QStringLiteral("cross"), QStringLiteral("set"), QStringLiteral("order"),
        QStringLiteral("group"), QStringLiteral("using"), QStringLiteral("values"), QStringLiteral("limit"),
        QStringLiteral("select"), QStringLiteral("union"), QStringLiteral("natural"), QStringLiteral("outer"),
        QStringLiteral("default"), QStringLiteral("returning"), QStringLiteral("having"), QStringLiteral("as"),
        QStringLiteral("indexed"), QStringLiteral("not"), QStringLiteral("except"), QStringLiteral("intersect"),
        QStringLiteral("full"), QStringLiteral("right"), QStringLiteral("window"), QStringLiteral("do"),
        QStringLiteral("on"), QStringLiteral("and"), QStringLiteral("or")};
    QHash<QString, QString> nomi;
    std::vector<QString> parole;
    for (auto it = parola.globalMatch(sql); it.hasNext();)
        parole.push_back(it.next().captured(1).toLower());
    for (size_t i = 0; i < parole.size(); ++i) {
        if (!tabelle.contains(parole[i]))
            continue;
        nomi.insert(parole[i], parole[i]);
        size_t j = i + 1;
        if (j < parole.size() && parole[j] == u"as")
            ++j;
        if (j < parole.size() && !chiave.contains(parole[j]) && !tabelle.contains(parole[j]))
            nomi.insert(parole[j], parole[i]);
    }
    return nomi;
}

// One full pass over a growing table in a plan.
struct Passata {
    QString tabella;  // lower case
    QString riga;     // the plan's line
};

class Piani : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_sorgente = prova::nuovaSorgente(Motore::SQLite);
        apri();
        Schema::crea(m_db);
        QSqlQuery q(m_db);
        ASSERT_TRUE(q.exec(QStringLiteral("ANALYZE"))) << q.lastError().text().toStdString();  // makes sqlite_stat1
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'")));
        while (q.next())
            m_tabelle.insert(q.value(0).toString().toLower());
    }
    void TearDown() override { chiudi(); }

    void apri()
    {
        m_nome = prova::nuovoNomeConnessione();
        m_db = Connessione::apri(m_nome, m_sorgente, true);
    }
    void chiudi()
    {
        if (m_db.isValid())
            m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_nome);
    }

    // sqlite_stat1 as the statistics say, read by a new connection (SQLite loads it at opening).
    void scriviStatistiche(Statistiche s)
    {
        {
            QSqlQuery q(m_db);
            ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM sqlite_stat1")));
            if (s != Statistiche::Nessuna) {
                QSqlQuery ins(m_db);
                ASSERT_TRUE(ins.prepare(QStringLiteral("INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (?, ?, ?)")));
                auto scrivi = [&](const QString &t, const QVariant &i, const QString &stat) {
                    ins.addBindValue(t);
                    ins.addBindValue(i);
                    ins.addBindValue(stat);
                    ASSERT_TRUE(ins.exec()) << ins.lastError().text().toStdString();
                };
                for (const QString &t : std::as_const(m_tabelle)) {
                    const qint64 n = s == Statistiche::Giovane ? 2 : righeCrescenti().value(t, 50);
                    scrivi(t, QVariant(), QString::number(n));
                    QSqlQuery ix(m_db);
                    ASSERT_TRUE(ix.exec(QStringLiteral("PRAGMA index_list(\"%1\")").arg(t)));
                    std::vector<std::pair<QString, bool>> indici;
                    while (ix.next())
                        indici.emplace_back(ix.value(1).toString(), ix.value(2).toInt() != 0);
                    for (const auto &[indice, unico] : indici) {
                        QSqlQuery ic(m_db);
                        ASSERT_TRUE(ic.exec(QStringLiteral("PRAGMA index_info(\"%1\")").arg(indice)));
                        int colonne = 0;
                        while (ic.next())
                            ++colonne;
                        QStringList stat{QString::number(n)};
                        qint64 media = unico ? std::max<qint64>(1, n / 100) : 10;
                        for (int c = 0; c < colonne; ++c) {
                            qint64 v = s == Statistiche::Giovane ? 1 : media;
                            if (unico && c == colonne - 1)
                                v = 1;
                            if (s == Statistiche::IndiceVuoto && !unico && c == 0)
                                v = n;  // one value only: the column was empty
                            stat << QString::number(std::max<qint64>(1, v));
                            media = std::max<qint64>(1, unico ? media / 100 : media / 5);
                        }
                        scrivi(t, indice, stat.join(u' '));
                    }
                }
            }
        }
        chiudi();
        apri();
        preparaTabelleDiLavoro();
    }

    // The scratch tables the statements use (created by the program as it runs), on this
    // connection.
    void preparaTabelleDiLavoro()
    {
        static const QRegularExpression crea(QStringLiteral("^\\s*CREATE\\s+(TEMP|TEMPORARY)?\\s*TABLE\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
        for (const prova::IstruzioneTracciata &i : m_istruzioni)
            if (i.motore == Motore::SQLite && crea.match(i.sql).hasMatch()) {
                QSqlQuery q(m_db);
                q.exec(i.sql);
            }
    }

    // The full passes over growing tables in the statement's plan; nothing when it cannot be
    // planned here (`errore` says why).
    std::vector<Passata> passate(const prova::IstruzioneTracciata &i, QString &errore, QStringList &piano)
    {
        std::vector<Passata> out;
        QSqlQuery q(m_db);
        if (!q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + i.sql)) {
            errore = q.lastError().text();
            return out;
        }
        // Values as traced; a statement traced without them (bound by its caller later) is
        // planned with Null in each place, which plans the same on SQLite.
        const qsizetype posti = segnaposti(i.sql);
        for (qsizetype k = 0; k < posti; ++k)
            q.addBindValue(k < i.valori.size() ? Funzioni::ValorePerDb(i.valori.at(k)) : QVariant());
        if (!q.exec()) {
            errore = q.lastError().text();
            return out;
        }
        const QHash<QString, QString> nomi = nomiTabelle(i.sql, m_tabelle);
        static const QRegularExpression scan(QStringLiteral("^(SCAN|SEARCH) \"?([A-Za-z_0-9]+)\"?( USING AUTOMATIC)?"));
        while (q.next()) {
            const QString riga = q.value(3).toString();
            piano << riga;
            const auto m = scan.match(riga);
            if (!m.hasMatch())
                continue;
            const bool passata = m.captured(1) == u"SCAN" || !m.captured(3).isEmpty();
            const QString tabella = nomi.value(m.captured(2).toLower(), m.captured(2).toLower());
            if (passata && righeCrescenti().contains(tabella))
                out.push_back({tabella, riga});
        }
        return out;
    }

    QString m_sorgente;
    QString m_nome;
    QSqlDatabase m_db;
    QSet<QString> m_tabelle;
    std::vector<prova::IstruzioneTracciata> m_istruzioni;
};

TEST_F(Piani, NessunaIstruzioneDelProgrammaScorreUnaTabellaCheCresceConQualsiasiStatistica)
{
    const QString cartella = qEnvironmentVariable("FATTURE_TRACCIA_ISTRUZIONI");
    if (cartella.isEmpty())
        GTEST_SKIP() << "nessuna traccia di istruzioni (FATTURE_TRACCIA_ISTRUZIONI)";
    for (prova::IstruzioneTracciata &i : prova::leggiTracce(cartella))
        if (i.motore == Motore::SQLite && !i.dellaProva())
            m_istruzioni.push_back(std::move(i));
    ASSERT_GT(m_istruzioni.size(), 100u) << "la traccia delle istruzioni è quasi vuota: " << cartella.toStdString();

    struct Guasto {
        std::map<QString, QStringList> piani;  // statistics -> plan
        QSet<QString> tabelle;
    };
    std::map<size_t, Guasto> guasti;
    std::map<QString, QString> nonLette;  // form -> reason
    std::set<size_t> tenuteUsate, daCorreggereUsate;
    size_t lette = 0;
    for (const Statistiche s : {Statistiche::Nessuna, Statistiche::Vere, Statistiche::Giovane, Statistiche::IndiceVuoto}) {
        scriviStatistiche(s);
        for (size_t n = 0; n < m_istruzioni.size(); ++n) {
            const prova::IstruzioneTracciata &i = m_istruzioni[n];
            if (!daSpiegare(i.sql))
                continue;
            QString errore;
            QStringList piano;
            const std::vector<Passata> p = passate(i, errore, piano);
            if (!errore.isEmpty()) {
                nonLette[prova::formaIstruzione(i.sql)] = errore;
                continue;
            }
            ++lette;
            const QString forma = prova::formaIstruzione(i.sql);
            for (const Passata &x : p) {
                if (coperta(Tenute, x.tabella, forma, tenuteUsate) || coperta(DaCorreggere, x.tabella, forma, daCorreggereUsate))
                    continue;
                Guasto &g = guasti[n];
                g.piani[QString::fromLatin1(nomeStatistiche(s))] = piano;
                g.tabelle.insert(x.tabella);
            }
        }
    }
    EXPECT_GT(lette, 0u);
    std::ostringstream testo;
    for (const auto &[n, g] : guasti) {
        const prova::IstruzioneTracciata &i = m_istruzioni[n];
        QStringList tabelle(g.tabelle.begin(), g.tabelle.end());
        tabelle.sort();
        testo << "\n--- " << (i.origine.isEmpty() ? "(origine ignota)" : i.origine.toStdString()) << " scorre "
              << tabelle.join(QStringLiteral(", ")).toStdString() << "\n    " << prova::formaIstruzione(i.sql).toStdString() << "\n";
        for (const auto &[stat, piano] : g.piani)
            testo << "    " << stat.toStdString() << ": " << piano.join(QStringLiteral(" | ")).toStdString() << "\n";
    }
    EXPECT_TRUE(guasti.empty()) << guasti.size() << " istruzioni scorrono una tabella che cresce:" << testo.str();
    // An entry to mend that no statement needs any more is mended: it goes from the list.
    for (size_t i = 0; i < DaCorreggere.size(); ++i)
        if (!daCorreggereUsate.count(i) && !std::strstr(DaCorreggere[i].perche, "(PostgreSQL)"))
            std::cout << "Da togliere da DaCorreggere (nessuna istruzione la usa più): " << DaCorreggere[i].tabella << " "
                      << DaCorreggere[i].brano << "\n";
    if (!nonLette.empty()) {
        std::ostringstream n;
        for (const auto &[forma, motivo] : nonLette)
            n << "\n    " << forma.toStdString() << " (" << motivo.toStdString() << ")";
        std::cout << nonLette.size() << " istruzioni tracciate non pianificabili qui:" << n.str() << "\n";
    }
}

// The statements the program ran on PostgreSQL, planned on a company whose growing tables hold
// rows and were never analysed (PostgreSQL then plans from their size on disk alone).
class PianiPg : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_db.isValid())
            m_db.close();
        m_db = QSqlDatabase();
        if (!m_nome.isEmpty())
            QSqlDatabase::removeDatabase(m_nome);
    }

    // Every growing table filled with `righe` rows as wide as real ones (PostgreSQL reckons the
    // rows of a table never analysed from its pages): each column numbered in its own type.
    void riempi(int righe)
    {
        for (auto it = righeCrescenti().constBegin(); it != righeCrescenti().constEnd(); ++it) {
            const QString &t = it.key();
            QSqlQuery q(m_db);
            ASSERT_TRUE(q.exec(QStringLiteral(
                "SELECT a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
                "WHERE a.attrelid = to_regclass('%1') AND a.attnum > 0 AND NOT a.attisdropped "
                "AND NOT a.atthasdef AND a.attidentity = ''").arg(t)));
            QStringList colonne, valori;
            while (q.next()) {
                const QString tipo = q.value(1).toString();
                colonne << q.value(0).toString();
                if (tipo.startsWith(u"smallint"))
                    valori << QStringLiteral("(i % 30000)::smallint");
                else if (tipo.contains(u"int") || tipo.contains(u"numeric") || tipo.contains(u"double"))
                    valori << QStringLiteral("i");
                else if (tipo.startsWith(u"date") || tipo.startsWith(u"timestamp"))
                    valori << QStringLiteral("DATE '2000-01-01' + i % 9000");
                else if (tipo.startsWith(u"bool"))
                    valori << QStringLiteral("false");
                else
                    valori << QStringLiteral("'k' || i");
            }
            if (colonne.isEmpty())
                continue;
            QSqlQuery ins(m_db);
            EXPECT_TRUE(ins.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM generate_series(1, %4) AS i")
                                     .arg(t, colonne.join(u", "), valori.join(u", "))
                                     .arg(righe)))
                << t.toStdString() << ": " << ins.lastError().text().toStdString();
        }
    }

    QString m_nome;
    QSqlDatabase m_db;
};

TEST_F(PianiPg, NessunaIstruzioneDelProgrammaScorreUnaTabellaCheCresceMaiAnalizzata)
{
    const QString cartella = qEnvironmentVariable("FATTURE_TRACCIA_ISTRUZIONI");
    if (cartella.isEmpty() || qEnvironmentVariableIsEmpty("FATTURE_TEST_PG"))
        GTEST_SKIP() << "nessuna traccia di istruzioni su PostgreSQL";
    std::vector<prova::IstruzioneTracciata> istruzioni;
    for (prova::IstruzioneTracciata &i : prova::leggiTracce(cartella))
        if (i.motore == Motore::PostgreSQL && !i.dellaProva() && daSpiegare(i.sql))
            istruzioni.push_back(std::move(i));
    if (istruzioni.empty())
        GTEST_SKIP() << "la traccia non ha istruzioni su PostgreSQL";

    m_nome = prova::nuovoNomeConnessione();
    m_db = Connessione::apri(m_nome, prova::nuovaSorgente(Motore::PostgreSQL), true);
    Schema::crea(m_db);
    ASSERT_NO_FATAL_FAILURE(riempi(20000));
    static const QRegularExpression crea(QStringLiteral("^\\s*CREATE\\s+(TEMP|TEMPORARY)?\\s*TABLE\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (const prova::IstruzioneTracciata &i : prova::leggiTracce(cartella))
        if (i.motore == Motore::PostgreSQL && crea.match(i.sql).hasMatch()) {
            QSqlQuery q(m_db);
            q.exec(i.sql);
        }

    static const QRegularExpression seq(QStringLiteral("Seq Scan on \"?([A-Za-z_0-9]+)\"?"));
    std::ostringstream testo;
    size_t guasti = 0, lette = 0;
    std::set<size_t> usate;
    for (const prova::IstruzioneTracciata &i : istruzioni) {
        if (segnaposti(i.sql) > i.valori.size())
            continue;  // values bound later by their caller: not known here
        QString sql;
        try {
            sql = sqlConValori(m_db, i.sql, i.valori);
        } catch (const ErroreDb &) {
            continue;
        }
        QSqlQuery q(m_db);
        // Each plan in a transaction of its own: a failed one (a scratch table missing) spoils none.
        q.exec(QStringLiteral("BEGIN"));
        const bool ok = q.exec(QStringLiteral("EXPLAIN ") + sql);
        QStringList piano;
        while (ok && q.next())
            piano << q.value(0).toString().trimmed();
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        if (!ok)
            continue;
        ++lette;
        const QString forma = prova::formaIstruzione(i.sql);
        QSet<QString> tabelle;
        for (const QString &riga : std::as_const(piano)) {
            const auto m = seq.match(riga);
            const QString t = m.hasMatch() ? m.captured(1).toLower() : QString();
            if (!t.isEmpty() && righeCrescenti().contains(t) && !coperta(Tenute, t, forma, usate)
                && !coperta(DaCorreggere, t, forma, usate))
                tabelle.insert(t);
        }
        if (tabelle.isEmpty())
            continue;
        ++guasti;
        QStringList nomi(tabelle.begin(), tabelle.end());
        nomi.sort();
        testo << "\n--- " << (i.origine.isEmpty() ? "(origine ignota)" : i.origine.toStdString()) << " scorre "
              << nomi.join(QStringLiteral(", ")).toStdString() << "\n    " << forma.toStdString() << "\n    "
              << piano.join(QStringLiteral(" | ")).toStdString() << "\n";
    }
    EXPECT_GT(lette, 0u);
    EXPECT_EQ(guasti, 0u) << guasti << " istruzioni scorrono una tabella che cresce:" << testo.str();
}

}  // namespace
}  // namespace pianitest
