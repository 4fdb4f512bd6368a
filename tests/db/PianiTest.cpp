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
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace pianitest {
namespace {

using namespace Qt::Literals::StringLiterals;

// The working copies (lower case): they grow inside one step, as one invoice's copy can hold
// 20,000 lines or serials beside other desks' copies and a killed program's leftovers.
const QSet<QString> &tabelleDiLavoro()
{
    static const QSet<QString> lavoro = {
        u"fatdettapp"_s,    u"fatlivapp"_s,    u"fatmatrapp"_s,          u"fattrintracciaapp"_s,
        u"fatdetfeapp"_s,   u"movmagdettapp"_s, u"movmaglivapp"_s,      u"movmagmatrapp"_s,
        u"movmagrintracciaapp"_s, u"ddtrintracciaapp"_s, u"ddtdettapp"_s,
    };
    return lavoro;
}

// The tables that grow with the firm's history, with the rows a filled company holds, and the
// working copies.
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
            {"MovMagMatrArt", 300000},
            {"Lotti", 50000},            {"DdtRintraccia", 100000},  {"DdtTest", 100000},
            {"DdtDett", 1000000},        {"DdtLiv", 300000},         {"OrdVenTest", 50000},
            {"OrdVenDett", 500000},      {"OrdVenLiv", 200000},      {"PrevTest", 20000},
            {"MovPnTes", 200000},        {"MovPnDett", 1000000},     {"MovPnIva", 300000},
            {"Scadenze", 200000},        {"PdcProg", 50000},         {"FattProvTes", 100000},
            {"FattProvDett", 300000},
        };
        for (const QString &t : tabelleDiLavoro())
            r.insert(t, 20000);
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
    LavoroVuoto,  // a filled company's, the working copies analysed while nearly empty (2 rows)
};
const char *nomeStatistiche(Statistiche s)
{
    switch (s) {
    case Statistiche::Nessuna: return "senza statistiche";
    case Statistiche::Vere: return "statistiche vere";
    case Statistiche::Giovane: return "statistiche di una ditta giovane";
    case Statistiche::IndiceVuoto: return "statistiche di indici vuoti";
    case Statistiche::LavoroVuoto: return "statistiche vere, tabelle di lavoro analizzate vuote";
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
    {"articoli", "FROM Articoli ORDER BY z1, z0 LIMIT ? OFFSET ?",
     "la pagina della ricerca di articoli per descrizione senza filtro: legge gli articoli nell'ordine della descrizione e si "
     "ferma alla pagina"},
    {"pianoconti", "FROM PianoConti WHERE ((PianoConti.Tipo IS NULL OR PianoConti.Tipo = ? OR PianoConti.Tipo = ?)) ORDER BY z1, z0 LIMIT ?",
     "la pagina della ricerca dei conti di un tipo senza altro filtro, nell'ordine della descrizione: la scelta è quasi tutto il "
     "piano dei conti"},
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

// A statement that reads or writes rows; not one that ends with LIMIT 0, which asks only for the
// columns of its result and reads no row whatever its plan.
bool daSpiegare(const QString &sql)
{
    static const QRegularExpression lettura(QStringLiteral("^\\s*(SELECT|WITH|UPDATE|DELETE|INSERT|REPLACE)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nessunaRiga(QStringLiteral("\\bLIMIT\\s+0\\s*$"), QRegularExpression::CaseInsensitiveOption);
    return lettura.match(sql).hasMatch() && !nessunaRiga.match(sql).hasMatch();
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

// One full pass in a plan over a growing table (a working copy or a scratch table included), the
// worse when it runs once for each row of an outer loop of a join: its cost then grows with the
// product of both sides, with the square of a step. A small table of codes (VAT codes, payment
// terms) passed over for each row costs the same for every row, and is left to the planner.
struct Passata {
    QString tabella;  // lower case
    QString riga;     // the plan's line
    bool annidata;    // inside the loop of another table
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
                    const bool giovane =
                        s == Statistiche::Giovane || (s == Statistiche::LavoroVuoto && tabelleDiLavoro().contains(t));
                    const qint64 n = giovane ? 2 : righeCrescenti().value(t, 50);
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
                            qint64 v = giovane ? 1 : media;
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
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("SELECT name FROM sqlite_temp_master WHERE type = 'table'"));
        while (q.next())
            m_provvisorie.insert(q.value(0).toString().toLower());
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
        const QHash<QString, QString> nomi = nomiTabelle(i.sql, m_tabelle + m_provvisorie);
        static const QRegularExpression scan(QStringLiteral("^(SCAN|SEARCH) \"?([A-Za-z_0-9]+)\"?( USING AUTOMATIC)?"));
        // The nodes of the plan that hold a loop already: a loop after it under the same node runs
        // once for each of its rows.
        QSet<int> conCiclo;
        while (q.next()) {
            const QString riga = q.value(3).toString();
            piano << riga;
            const auto m = scan.match(riga);
            if (!m.hasMatch())
                continue;
            const int padre = q.value(1).toInt();
            const bool annidata = m.captured(1) == u"SCAN" && conCiclo.contains(padre);
            conCiclo.insert(padre);
            const bool passata = m.captured(1) == u"SCAN" || !m.captured(3).isEmpty();
            const QString tabella = nomi.value(m.captured(2).toLower(), m.captured(2).toLower());
            // A scratch table holds one step's rows: read whole once, not once for each row.
            if ((passata && righeCrescenti().contains(tabella)) || (annidata && m_provvisorie.contains(tabella)))
                out.push_back({tabella, riga, annidata});
        }
        return out;
    }

    QString m_sorgente;
    QString m_nome;
    QSqlDatabase m_db;
    QSet<QString> m_tabelle;
    QSet<QString> m_provvisorie;  // the scratch tables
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
    for (const Statistiche s : {Statistiche::Nessuna, Statistiche::Vere, Statistiche::Giovane, Statistiche::IndiceVuoto,
                                Statistiche::LavoroVuoto}) {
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
                g.tabelle.insert(x.annidata ? x.tabella + u" a ogni riga di un'altra"_s : x.tabella);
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

// Every working copy of the schema counts among the tables that grow.
TEST_F(Piani, OgniTabellaDiLavoroDelloSchemaCresce)
{
    for (const QString &t : std::as_const(m_tabelle))
        EXPECT_TRUE(!t.endsWith(u"app") || tabelleDiLavoro().contains(t)) << t.toStdString();
    for (const QString &t : tabelleDiLavoro())
        EXPECT_TRUE(m_tabelle.contains(t)) << t.toStdString();
}

// The statistics of one table on PostgreSQL, each written by the test itself.
enum class StatoTabella {
    MaiAnalizzata,    // reltuples -1: planned from its size on disk alone
    Analizzata,       // an ANALYZE of all its rows
    AnalizzataVuota,  // analysed while empty, then filled within one step
};

// A state of a company's statistics on PostgreSQL. A server with autovacuum passes through each:
// every table never analysed, all of them analysed, some analysed after a bulk load and the
// others not yet, a working copy analysed while empty and then filled. `stato` gives a growing
// table's statistics from its name and its place in the alphabetical list.
struct StatoPg {
    QString nome;
    std::function<StatoTabella(const QString &, int)> stato;
};

const std::vector<StatoPg> &statiPg()
{
    using enum StatoTabella;
    static const std::vector<StatoPg> stati = [] {
        std::vector<StatoPg> s{{u"mai analizzate"_s, [](const QString &, int) { return MaiAnalizzata; }}};
        // Any two growing tables, one analysed and the other not, either way round: the tables
        // whose place in the list has bit `b` set analysed, then those whose place has it clear.
        for (int b = 0; (1 << b) < righeCrescenti().size(); ++b)
            for (const bool acceso : {true, false})
                s.push_back({u"analizzate le tabelle con il bit %1 del posto a %2, le altre mai"_s.arg(b).arg(acceso ? 1 : 0),
                             [b, acceso](const QString &, int i) {
                                 return (((i >> b) & 1) != 0) == acceso ? Analizzata : MaiAnalizzata;
                             }});
        s.push_back({u"tutte analizzate"_s, [](const QString &, int) { return Analizzata; }});
        s.push_back({u"tabelle di lavoro analizzate vuote, le altre mai"_s,
                     [](const QString &t, int) { return tabelleDiLavoro().contains(t) ? AnalizzataVuota : MaiAnalizzata; }});
        s.push_back({u"tabelle di lavoro analizzate vuote, le altre analizzate"_s,
                     [](const QString &t, int) { return tabelleDiLavoro().contains(t) ? AnalizzataVuota : Analizzata; }});
        return s;
    }();
    return stati;
}

// What the PostgreSQL half finds: for each statement at fault (by its form), in each state of
// the statistics where it is, what it passes over and its plan.
struct VerdettoPg {
    std::map<QString, std::map<QString, QString>> guasti;
    std::map<QString, QString> origini;
    size_t lette = 0;
    std::string testo() const
    {
        std::ostringstream t;
        for (const auto &[forma, stati] : guasti) {
            const QString origine = origini.count(forma) ? origini.at(forma) : QString();
            t << "\n--- " << (origine.isEmpty() ? "(origine ignota)" : origine.toStdString()) << "\n    " << forma.toStdString()
              << "\n";
            for (const auto &[stato, cosa] : stati)
                t << "    " << stato.toStdString() << ": " << cosa.toStdString() << "\n";
        }
        return t.str();
    }
};

// The statements the program ran on PostgreSQL, planned on a company whose growing tables hold
// rows, in each state of the statistics above, written by the test with autovacuum kept off its
// tables: the verdict does not depend on what autovacuum did meanwhile. A plan fails that passes
// over a growing table (a Seq Scan), or over any table on the inner side of a nested loop (once
// for each row of the outer side).
class PianiPg : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString cartella = qEnvironmentVariable("FATTURE_TRACCIA_ISTRUZIONI");
        if (cartella.isEmpty() || qEnvironmentVariableIsEmpty("FATTURE_TEST_PG"))
            GTEST_SKIP() << "nessuna traccia di istruzioni su PostgreSQL";
        for (prova::IstruzioneTracciata &i : prova::leggiTracce(cartella))
            if (i.motore == Motore::PostgreSQL)
                m_tracciate.push_back(std::move(i));
        if (std::none_of(m_tracciate.begin(), m_tracciate.end(),
                         [](const prova::IstruzioneTracciata &i) { return !i.dellaProva() && daSpiegare(i.sql); }))
            GTEST_SKIP() << "la traccia non ha istruzioni su PostgreSQL";
    }
    void TearDown() override
    {
        if (m_db.isValid())
            m_db.close();
        m_db = QSqlDatabase();
        if (!m_nome.isEmpty())
            QSqlDatabase::removeDatabase(m_nome);
    }

    void esegui(const QString &sql)
    {
        QSqlQuery q(m_db);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    // Table `t` filled with `righe` rows as wide as real ones (PostgreSQL reckons the rows of a
    // table never analysed from its pages): each column numbered in its own type.
    void riempi(const QString &t, int righe)
    {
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
        if (!colonne.isEmpty())
            esegui(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM generate_series(1, %4) AS i")
                       .arg(t, colonne.join(u", "), valori.join(u", "))
                       .arg(righe));
    }

    // A new company of the schema with autovacuum off on every table, the growing ones holding
    // 20,000 rows and the scratch tables 500 as the program leaves them when it plans with them
    // (filled and analysed). With `analizzateMeta`, every third growing table analysed before the
    // test writes its states, as autovacuum may have done after the bulk load.
    void preparaDitta(bool analizzateMeta)
    {
        m_nome = prova::nuovoNomeConnessione();
        m_db = Connessione::apri(m_nome, prova::nuovaSorgente(Motore::PostgreSQL), true);
        if (!prova::primoValore(m_db, u"SELECT rolsuper FROM pg_roles WHERE rolname = current_user"_s).toBool())
            GTEST_SKIP() << "le statistiche si scrivono nel catalogo: serve un utente superuser";
        Schema::crea(m_db);
        QSqlQuery q(m_db);
        ASSERT_TRUE(q.exec(u"SELECT tablename, quote_ident(tablename) FROM pg_tables WHERE schemaname = current_schema()"_s));
        QStringList tabelle;
        while (q.next()) {
            tabelle << q.value(1).toString();
            if (righeCrescenti().contains(q.value(0).toString()))
                m_crescenti << q.value(0).toString();
        }
        for (const QString &t : std::as_const(tabelle))
            ASSERT_NO_FATAL_FAILURE(esegui(u"ALTER TABLE %1 SET (autovacuum_enabled = false)"_s.arg(t)));
        m_crescenti.sort();
        // A table the database fills from the tables it mirrors already holds their rows.
        for (const QString &t : std::as_const(m_crescenti))
            if (prova::primoValore(m_db, u"SELECT COUNT(*) FROM "_s + t).toLongLong() == 0) {
                ASSERT_NO_FATAL_FAILURE(riempi(t, 20000));
            }
        // Each growing table is analysed once, all its rows read: what that ANALYZE wrote is then
        // put aside and back as the states ask (shelve/restore), which gives the same statistics
        // as analysing again at every state, in a fraction of the time. With `analizzateMeta`
        // every third table keeps its statistics in place to start with.
        for (qsizetype i = 0; i < m_crescenti.size(); ++i) {
            const QString &t = m_crescenti.at(i);
            ASSERT_NO_FATAL_FAILURE(esegui(u"ANALYZE "_s + t));
            ASSERT_TRUE(q.exec(u"SELECT reltuples, relpages, relallvisible FROM pg_class WHERE oid = '%1'::regclass"_s.arg(t)) &&
                        q.next());
            m_analisi[t] = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
            ASSERT_NO_FATAL_FAILURE(esegui(u"CREATE TABLE %1 (LIKE %2) WITH (autovacuum_enabled = false)"_s.arg(ombra(t), t)));
            m_statisticheAlPosto.insert(t);
            if (!analizzateMeta || i % 3 != 0) {
                ASSERT_NO_FATAL_FAILURE(statisticheAlPosto(t, false));
            }
        }
        static const QRegularExpression crea(QStringLiteral("^\\s*CREATE\\s+(TEMP|TEMPORARY)?\\s*TABLE\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
        for (const prova::IstruzioneTracciata &i : m_tracciate)
            if (crea.match(i.sql).hasMatch())
                QSqlQuery(m_db).exec(i.sql);
        ASSERT_TRUE(q.exec(u"SELECT c.relname FROM pg_class c WHERE c.relkind = 'r' AND c.relpersistence = 't' "
                           "AND c.relnamespace = pg_my_temp_schema()"_s));
        while (q.next())
            m_provvisorie.insert(q.value(0).toString().toLower());
        for (const QString &t : std::as_const(m_provvisorie)) {
            ASSERT_NO_FATAL_FAILURE(riempi(t, 500));
            ASSERT_NO_FATAL_FAILURE(esegui(u"ANALYZE "_s + t));
        }
    }

    // The table that holds a growing table's statistics while they are put aside: its columns are
    // the same, so the rows of the catalog move between the two by their table alone.
    static QString ombra(const QString &t) { return u"ombra_"_s + t; }
    // Puts the statistics of table `t`'s ANALYZE in place (with its counts of rows and pages) or
    // aside, where the planner sees none.
    void statisticheAlPosto(const QString &t, bool alPosto)
    {
        if (m_statisticheAlPosto.contains(t) == alPosto)
            return;
        const QString da = alPosto ? ombra(t) : t, a = alPosto ? t : ombra(t);
        ASSERT_NO_FATAL_FAILURE(esegui(u"UPDATE pg_statistic SET starelid = '%1'::regclass WHERE starelid = '%2'::regclass"_s.arg(a, da)));
        if (alPosto) {
            const std::array<QString, 3> &n = m_analisi.at(t);
            ASSERT_NO_FATAL_FAILURE(esegui(u"UPDATE pg_class SET reltuples = %1, relpages = %2, relallvisible = %3 "
                                           "WHERE oid = '%4'::regclass"_s.arg(n[0], n[1], n[2], t)));
            m_statisticheAlPosto.insert(t);
        } else {
            ASSERT_NO_FATAL_FAILURE(esegui(u"UPDATE pg_class SET reltuples = -1, relpages = 0, relallvisible = 0 "
                                           "WHERE oid = '%1'::regclass"_s.arg(t)));
            m_statisticheAlPosto.remove(t);
        }
    }

    // Writes the statistics of every growing table as `stato` says.
    void scriviStato(const StatoPg &stato)
    {
        int mai = 0;
        for (int i = 0; i < m_crescenti.size(); ++i) {
            const QString &t = m_crescenti.at(i);
            const StatoTabella s = stato.stato(t, i);
            ASSERT_NO_FATAL_FAILURE(statisticheAlPosto(t, s == StatoTabella::Analizzata));
            if (s == StatoTabella::Analizzata)
                continue;
            mai += s == StatoTabella::MaiAnalizzata;
            // What an ANALYZE of the empty table leaves, or no ANALYZE at all.
            ASSERT_NO_FATAL_FAILURE(esegui(u"UPDATE pg_class SET reltuples = %1, relpages = 0, relallvisible = 0 "
                                           "WHERE oid = '%2'::regclass"_s.arg(s == StatoTabella::MaiAnalizzata ? -1 : 0).arg(t)));
        }
        QStringList nomi;
        for (const QString &t : std::as_const(m_crescenti))
            nomi << u"'%1'"_s.arg(t);
        EXPECT_EQ(prova::primoValore(m_db, u"SELECT COUNT(*) FROM pg_class WHERE relkind = 'r' AND reltuples < 0 "
                                           "AND relnamespace = to_regnamespace(current_schema()) AND relname IN (%1)"_s
                                               .arg(nomi.join(u", "_s)))
                      .toInt(),
                  mai)
            << stato.nome.toStdString();
    }

    // The growing tables (scratch ones included) a plan reads whole, `ripetuta` below the inner
    // side of a nested loop: run once for each outer row.
    void visita(const QJsonObject &nodo, bool ripetuta, QSet<QString> &scorse) const
    {
        const QString tipo = nodo.value(u"Node Type"_s).toString();
        const QString tabella = nodo.value(u"Relation Name"_s).toString().toLower();
        if (tipo == u"Seq Scan") {
            if (righeCrescenti().contains(tabella) || (ripetuta && m_provvisorie.contains(tabella)))
                scorse.insert(ripetuta ? tabella + u" a ogni riga di un'altra"_s : tabella);
        }
        for (const QJsonValue &figlio : nodo.value(u"Plans"_s).toArray()) {
            const QJsonObject f = figlio.toObject();
            visita(f, ripetuta || (tipo == u"Nested Loop" && f.value(u"Parent Relationship"_s).toString() == u"Inner"), scorse);
        }
    }

    // The verdict of the statements traced, in the first `quanti` states of the statistics.
    VerdettoPg verdetto(size_t quanti)
    {
        VerdettoPg v;
        std::set<size_t> usate;
        const std::vector<StatoPg> stati(statiPg().begin(), statiPg().begin() + static_cast<std::ptrdiff_t>(quanti));
        for (const StatoPg &stato : stati) {
            scriviStato(stato);
            if (::testing::Test::HasFatalFailure())
                return v;
            for (const prova::IstruzioneTracciata &i : m_tracciate) {
                if (i.dellaProva() || !daSpiegare(i.sql) || segnaposti(i.sql) > i.valori.size())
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
                const bool ok = q.exec(QStringLiteral("EXPLAIN (FORMAT JSON) ") + sql) && q.next();
                QSet<QString> scorse;
                if (ok)
                    visita(QJsonDocument::fromJson(q.value(0).toString().toUtf8()).array().at(0).toObject().value(u"Plan"_s).toObject(),
                           false, scorse);
                const QString forma = prova::formaIstruzione(i.sql);
                QStringList tabelle;
                for (const QString &t : std::as_const(scorse))
                    if (!coperta(Tenute, t.section(u' ', 0, 0), forma, usate) && !coperta(DaCorreggere, t.section(u' ', 0, 0), forma, usate))
                        tabelle << t;
                QStringList piano;
                if (!tabelle.isEmpty() && q.exec(QStringLiteral("EXPLAIN ") + sql))
                    while (q.next())
                        piano << q.value(0).toString().trimmed();
                QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
                if (!ok)
                    continue;
                if (&stato == &stati.front())
                    ++v.lette;
                if (tabelle.isEmpty())
                    continue;
                tabelle.sort();
                v.guasti[forma][stato.nome] = u"scorre "_s + tabelle.join(u", "_s) + u"\n        "_s + piano.join(u" | "_s);
                v.origini[forma] = i.origine;
            }
        }
        return v;
    }

    // The verdict on a company where no table was analysed before the test, the same for every
    // test of the program.
    const VerdettoPg &verdettoDittaNuova()
    {
        static std::optional<VerdettoPg> v;
        if (!v) {
            preparaDitta(false);
            if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped())
                return m_vuoto;
            v = verdetto(statiPg().size());
            chiudi();
        }
        return *v;
    }
    void chiudi()
    {
        TearDown();
        m_nome.clear();
        m_provvisorie.clear();
        m_crescenti.clear();
        m_analisi.clear();
        m_statisticheAlPosto.clear();
    }

    std::vector<prova::IstruzioneTracciata> m_tracciate;
    QString m_nome;
    QSqlDatabase m_db;
    QSet<QString> m_provvisorie;  // the scratch tables (lower case)
    QStringList m_crescenti;  // the growing tables, in alphabetical order
    std::map<QString, std::array<QString, 3>> m_analisi;  // rows, pages, all-visible pages ANALYZE found
    QSet<QString> m_statisticheAlPosto;  // the growing tables whose statistics are in place
    VerdettoPg m_vuoto;
};

TEST_F(PianiPg, NessunaIstruzioneDelProgrammaScorreUnaTabellaCheCresceInNessunoStatoDelleStatistiche)
{
    const VerdettoPg &v = verdettoDittaNuova();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(v.lette, 0u);
    EXPECT_TRUE(v.guasti.empty()) << v.guasti.size() << " istruzioni scorrono una tabella che cresce:" << v.testo();
}

// Autovacuum having analysed a third of the growing tables before the test writes its states: the
// states the test writes are the same, and so is what it finds in them (the first three states,
// never analysed and the two halves of bit 0, are enough to tell).
TEST_F(PianiPg, IlVerdettoNonCambiaSeUnTerzoDelleTabelleEraGiaAnalizzato)
{
    VerdettoPg nuova = verdettoDittaNuova();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(preparaDitta(true));
    const size_t stati = 3;
    const VerdettoPg terzo = verdetto(stati);
    for (auto it = nuova.guasti.begin(); it != nuova.guasti.end();) {
        std::erase_if(it->second, [&](const auto &x) {
            return std::none_of(statiPg().begin(), statiPg().begin() + stati, [&](const StatoPg &s) { return s.nome == x.first; });
        });
        it = it->second.empty() ? nuova.guasti.erase(it) : std::next(it);
    }
    EXPECT_EQ(terzo.lette, nuova.lette);
    EXPECT_TRUE(terzo.guasti == nuova.guasti) << "ditta nuova:" << nuova.testo() << "\nun terzo già analizzato:" << terzo.testo();
}

}  // namespace
}  // namespace pianitest
