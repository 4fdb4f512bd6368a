// The serial statements of a clerk's day read through their keys whatever the planner's
// statistics say: a serial file loaded onto one line, a serial entered by hand, the search of
// compatible serials, the first save and a close with nothing changed, while ten other invoices
// not yet posted hold serials of their own. Under each kind of misleading statistics no table of
// serials (FatMatr, FatMatrApp, the stock history's MovMagMatr) and no invoice header (FatTest)
// is scanned once per serial:
//  - SQLite: every statement of the path is traced and its plan read (EXPLAIN QUERY PLAN); a scan
//    of those tables is refused in a statement run for each serial, or as an inner loop or a
//    correlated subquery of any statement;
//  - PostgreSQL: the rows the path reads from those tables (pg_stat_xact_user_tables, the path run
//    inside one transaction) stay within twenty for each serial of the invoice and of the others,
//    where one walk of the other invoices' serials per serial of the invoice reads ten times more.
#include "common/StoriaMatricole.h"
#include "detail/MatricoleRiga.h"
#include "header/ProvaRigheDoc.h"
#include "header/UtilDocFattGest.h"
#include "suite/core/GestDb.h"
#include "suite/core/SondaIstruzioni.h"

#include <QLibrary>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>

#include <dlfcn.h>

#include <functional>
#include <map>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace matricolepianitest {

namespace {

const QDate Oggi(2026, 3, 14);
constexpr int Anno = 2026;
constexpr int Serie = 200;          // the serials of the file
constexpr int AltreFatture = 10;    // other invoices not yet posted ...
constexpr int PerAltraFattura = 2000;  // ... each holding as many serials

// The statements the SQLite connection runs while a tracer is alive: their text as prepared and
// as run (with the values bound), through the engine's own functions, found in the Qt driver's
// plugin as the program's SQLite reader finds them.
class Tracciatore {
public:
    explicit Tracciatore(const QSqlDatabase &db)
    {
        const QSqlDriver *driver = db.driver();
        const void *tabella = *reinterpret_cast<void *const *>(driver);
        Dl_info info{};
        if (!dladdr(tabella, &info) || !info.dli_fname)
            return;
        m_plugin.setFileName(QFile::decodeName(info.dli_fname));
        if (!m_plugin.load())
            return;
        m_traccia = reinterpret_cast<Traccia>(m_plugin.resolve("sqlite3_trace_v2"));
        m_espansa = reinterpret_cast<Testo>(m_plugin.resolve("sqlite3_expanded_sql"));
        m_testo = reinterpret_cast<Testo>(m_plugin.resolve("sqlite3_sql"));
        m_libera = reinterpret_cast<Libera>(m_plugin.resolve("sqlite3_free"));
        const QVariant h = driver->handle();
        m_db = *static_cast<void *const *>(h.constData());
        if (m_traccia && m_espansa && m_testo && m_libera && m_db)
            m_traccia(m_db, Istruzione, &Tracciatore::richiamo, this);
    }
    ~Tracciatore()
    {
        if (attivo())
            m_traccia(m_db, 0, nullptr, nullptr);
    }
    Tracciatore(const Tracciatore &) = delete;
    Tracciatore &operator=(const Tracciatore &) = delete;

    bool attivo() const { return m_traccia && m_espansa && m_testo && m_libera && m_db; }
    // How many times each statement text ran, and each text as run (values bound).
    std::map<QString, int> volte;
    std::map<QString, QString> eseguite;

private:
    using Richiamo = int (*)(unsigned, void *, void *, void *);
    using Traccia = int (*)(void *, unsigned, Richiamo, void *);
    using Testo = char *(*)(void *);
    using Libera = void (*)(void *);
    static constexpr unsigned Istruzione = 0x01;  // SQLITE_TRACE_STMT

    static int richiamo(unsigned tipo, void *ctx, void *istruzione, void *)
    {
        auto *t = static_cast<Tracciatore *>(ctx);
        if (tipo != Istruzione || !istruzione)
            return 0;
        const QString testo = QString::fromUtf8(t->m_testo(istruzione));
        char *espansa = t->m_espansa(istruzione);
        ++t->volte[testo];
        t->eseguite.emplace(testo, espansa ? QString::fromUtf8(espansa) : testo);
        t->m_libera(espansa);
        return 0;
    }

    QLibrary m_plugin;
    Traccia m_traccia = nullptr;
    Testo m_espansa = nullptr, m_testo = nullptr;
    Libera m_libera = nullptr;
    void *m_db = nullptr;
};

// The tables a serial statement must never scan once per serial, in small letters.
const std::set<QString> &tabelleDiChiave()
{
    static const std::set<QString> t{u"fatmatr"_s, u"fatmatrapp"_s, u"movmagmatr"_s, u"fattest"_s};
    return t;
}

// The tables of a statement by their names and aliases, in small letters.
std::map<QString, QString> tabelleDi(const QString &sql)
{
    static const QRegularExpression re(uR"re((?:FROM|JOIN|UPDATE|INTO)\s+"?(\w+)"?(?:\s+(?:AS\s+)?(\w+))?)re"_s,
                                       QRegularExpression::CaseInsensitiveOption);
    static const std::set<QString> parole{u"where"_s, u"indexed"_s, u"inner"_s, u"left"_s, u"cross"_s, u"join"_s,
                                          u"on"_s,    u"group"_s,   u"order"_s, u"limit"_s, u"set"_s,   u"select"_s,
                                          u"values"_s, u"returning"_s, u"natural"_s, u"not"_s};
    std::map<QString, QString> r;
    for (auto it = re.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString tabella = m.captured(1).toLower(), alias = m.captured(2).toLower();
        r.emplace(tabella, tabella);
        if (!alias.isEmpty() && !parole.contains(alias))
            r[alias] = tabella;
    }
    return r;
}

// The scans of a table of tabelleDiChiave() that the plan of `sql` runs once per row of another
// table (an inner loop, a correlated subquery), or at all when the statement ran `volte` times
// for the serials: each as the plan's line.
QStringList scansionePerRiga(GestDb &db, const QString &chiave, const QString &sql, int volte)
{
    QSqlQuery q = db.EseguiParametri(chiave, u"EXPLAIN QUERY PLAN "_s + sql, {});
    struct Riga {
        int id, padre;
        QString dettaglio;
    };
    std::vector<Riga> piano;
    while (q.next())
        piano.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(3).toString()});
    q.finish();
    const std::map<QString, QString> tabelle = tabelleDi(sql);
    const auto rigaDi = [&](int id) -> const Riga * {
        for (const Riga &r : piano)
            if (r.id == id)
                return &r;
        return nullptr;
    };
    static const QRegularExpression scan(u"^SCAN (\\w+)"_s);
    QStringList r;
    for (const Riga &riga : piano) {
        const QRegularExpressionMatch m = scan.match(riga.dettaglio);
        if (!m.hasMatch())
            continue;
        const auto t = tabelle.find(m.captured(1).toLower());
        if (t == tabelle.end() || !tabelleDiChiave().contains(t->second))
            continue;
        // An outer loop before it at its level, or a correlated subquery around it.
        bool perRiga = volte > 3;
        for (const Riga &altra : piano)
            perRiga = perRiga || (altra.padre == riga.padre && altra.id < riga.id &&
                                  (altra.dettaglio.startsWith(u"SCAN"_s) || altra.dettaglio.startsWith(u"SEARCH"_s)));
        for (const Riga *p = rigaDi(riga.padre); p && !perRiga; p = rigaDi(p->padre))
            perRiga = p->dettaglio.startsWith(u"CORRELATED"_s);
        if (perRiga)
            r << riga.dettaglio;
    }
    return r;
}

// A serial file's codes are all serials, never asked about.
struct Finestra : Dettaglio::FinestraMatricoleCodice {
    QString ArtUltRiga(const QString &, const QString &, QString &, QString &, qint32 &rigLiv) override
    {
        rigLiv = -1;
        return {};
    }
    QString ChiediArt(const QString &, const QString &, const QString &articolo, const QString &, bool, bool, const QDate &,
                      const QString &, QString &, QString &) override
    {
        return articolo;
    }
};

class MatricolePiani : public prova_righe::RigheDocProva {
protected:
    // A SELECT of `colonne` (which read the counter i) for i from 1 to `n`.
    QString serie(int n, const QString &colonne) const
    {
        if (motore() == Motore::SQLite)
            return u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT %2 FROM n"_s.arg(n).arg(colonne);
        return u"SELECT %2 FROM generate_series(1, %1) AS i"_s.arg(n).arg(colonne);
    }

    // The other invoices not yet posted, each selling serials of its own.
    void altreFatture()
    {
        for (int f = 1; f <= AltreFatture; ++f) {
            const int numero = 900 + f;
            esegui(u"INSERT INTO FatTest (Anno, NumRif, PreDoc, NumDoc, DataDoc) VALUES (?, ?, '', ?, ?)"_s, {Anno, numero, numero, Oggi});
            esegui(u"INSERT INTO FatMatr (Anno, NumRif, RigLiv, Matricola, TipOpe, ChiaveMatr) "_s +
                   serie(PerAltraFattura, u"%1, %2, 1, 'ALTRA%2-' || i, 'S', 'altra%2-' || i"_s.arg(Anno).arg(numero)));
        }
    }

    // Invoice `numero`: one stored line of a serial-tracked article, quantity Serie, and the
    // article's serials loaded into stock by one movement.
    void fatturaConArticolo(int numero)
    {
        const QString articolo = u"TRA-%1"_s.arg(numero);
        esegui(u"INSERT INTO FatTest (Anno, NumRif, PreDoc, NumDoc, DataDoc) VALUES (?, ?, '', ?, ?)"_s, {Anno, numero, numero, Oggi});
        esegui(u"INSERT INTO Articoli (Articolo, Descrizione) VALUES (?, 'Trapano')"_s, {articolo});
        esegui(u"INSERT INTO FatDett (Anno, NumRif, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, ValUnitario, ValTotale) "
               "VALUES (?, ?, 1, 10, 'A', ?, 'Trapano', ?, 10, ?)"_s,
               {Anno, numero, articolo, Serie, 10 * Serie});
        esegui(u"INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (2025, ?, ?)"_s, {numero, QDate(2025, 6, 1)});
        esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (2025, ?, 1, ?)"_s, {numero, articolo});
        esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) "_s +
               serie(Serie, u"2025, %1, 1, 'P%1-' || i, 'C'"_s.arg(numero)));
    }

    // The clerk's path on invoice `numero`: the working copy, the serial file loaded onto its
    // line, a serial entered by hand, the search of compatible serials, the first save, then the
    // working copy again and a close with nothing changed.
    void percorso(int numero)
    {
        const QString articolo = u"TRA-%1"_s.arg(numero);
        const Comune::DbDitta d = ditta();
        const Dettaglio::DocMatricole doc{u"FatDettApp"_s, u"FatMatrApp"_s, Anno, numero, u"FatMatr"_s, {}};
        QString chiave;
        prova::Risposte r;
        ASSERT_TRUE(UtilDocFattGest::CopiaDocInApp(*blocchi, u"F"_s, u"la Fattura"_s, Anno, numero, u"F"_s, chiave))
            << r.mostrati.join(u'\n').toStdString();

        Dettaglio::ProfiloMatricole profilo;
        profilo.matrSuUltRiga = u"N"_s;
        Dettaglio::ImpostazioniMatricole imp;
        imp.tipOpe = u"S"_s;
        imp.matrUnica = u"S"_s;
        imp.matrSegnTipOpe = u"S"_s;
        imp.dataDoc = Oggi;
        Finestra finestra;
        Dettaglio::ClassificaCodice classifica(d, profilo, imp, finestra);
        std::vector<QString> codici;
        for (int i = 1; i <= Serie; ++i)
            codici.push_back(u"P%1-%2"_s.arg(numero).arg(i));
        const std::vector<Dettaglio::MatricolaLetta> lette = classifica.MatricoleDaElenco(codici);
        int inserite = 0;
        for (const Dettaglio::EsitoMatrIns &e : Dettaglio::InserisciMatricole(d, doc, lette, u"S"_s, {}))
            inserite += e == Dettaglio::EsitoMatrIns::Inserita;
        EXPECT_EQ(inserite, Serie);

        // One more by hand, then one another invoice holds.
        const std::optional<Dettaglio::RigaMatricola> riga = Dettaglio::MatrRigLiv(d, doc, articolo, -1);
        ASSERT_TRUE(riga);
        EXPECT_EQ(Dettaglio::MatrIns(d, doc, riga->rigLiv, u"P%1-MANO"_s.arg(numero), u"S"_s, riga, {}, {}, {}),
                  Dettaglio::EsitoMatrIns::Inserita);
        EXPECT_EQ(Dettaglio::MatrIns(d, doc, riga->rigLiv, u"ALTRA901-7"_s, u"S"_s, riga, {}, {}, {}),
                  Dettaglio::EsitoMatrIns::InAltraFattura);

        // The stock holds none of its serials to sell but those the file took.
        Comune::CercaMatricoleCompatibili(d, articolo, u"S"_s, QString(), {Oggi, 0, 0},
                                          Comune::FatturaMatricole{u"FatMatr"_s, Anno, numero});

        EXPECT_TRUE(UtilDocFattGest::SalvaDocDaApp(*blocchi, Anno, numero, chiave, true).salvato);
        blocchi->SbloccaDoc(&chiave, true);
        ASSERT_TRUE(UtilDocFattGest::CopiaDocInApp(*blocchi, u"F"_s, u"la Fattura"_s, Anno, numero, u"F"_s, chiave));
        EXPECT_TRUE(UtilDocFattGest::SalvaDocDaApp(*blocchi, Anno, numero, chiave, true).salvato);
        blocchi->SbloccaDoc(&chiave, true);
    }

    // SQLite: the path traced, then the plan of each statement on the serial tables read.
    void percorsoConPiani(int numero)
    {
        Tracciatore traccia(a->db.Database(a->chiave));
        ASSERT_TRUE(traccia.attivo());
        percorso(numero);
        int lette = 0;
        for (const auto &[testo, eseguita] : traccia.eseguite) {
            static const QRegularExpression serie(u"FatMatr|MovMagMatr"_s, QRegularExpression::CaseInsensitiveOption);
            static const QRegularExpression lettura(u"^\\s*(SELECT|INSERT|UPDATE|DELETE|WITH)"_s,
                                                    QRegularExpression::CaseInsensitiveOption);
            if (!serie.match(testo).hasMatch() || !lettura.match(testo).hasMatch())
                continue;
            ++lette;
            const QStringList scansioni = scansionePerRiga(a->db, a->chiave, eseguita, traccia.volte.at(testo));
            EXPECT_TRUE(scansioni.isEmpty()) << "eseguita " << traccia.volte.at(testo) << " volte: " << testo.toStdString()
                                             << "\n" << scansioni.join(u'\n').toStdString();
        }
        EXPECT_GT(lette, 10);
    }

    // PostgreSQL: the rows the path reads from each table, inside one transaction undone at its end.
    void percorsoConLetture(int numero)
    {
        Transazione t(a->db, a->chiave);
        percorso(numero);
        QSqlQuery q = a->db.EseguiParametri(
            a->chiave,
            u"SELECT relname, COALESCE(seq_tup_read, 0) + COALESCE(idx_tup_fetch, 0) FROM pg_stat_xact_user_tables "
            "WHERE relname IN ('fatmatr', 'fatmatrapp', 'fattest', 'movmagmatr') ORDER BY relname"_s,
            {});
        // A few rows for each serial of the invoice and of the others: one walk of the other
        // invoices' serials per serial of the invoice reads Serie / 20 times as many.
        const qint64 limite = 20 * (Serie + AltreFatture * PerAltraFattura);
        int tabelle = 0;
        while (q.next()) {
            ++tabelle;
            EXPECT_LE(q.value(1).toLongLong(), limite) << q.value(0).toString().toStdString();
        }
        q.finish();
        EXPECT_EQ(tabelle, 4);
    }

    // SQLite's statistics of the serial tables claiming two rows each, as taken while they were small.
    void statisticheVecchie()
    {
        esegui(u"ANALYZE"_s);
        const QString tabelle = u"('FatMatr', 'FatMatrApp', 'MovMagMatr')"_s;
        esegui(u"DELETE FROM sqlite_stat1 WHERE tbl IN "_s + tabelle);
        esegui(u"INSERT INTO sqlite_stat1 (tbl, idx, stat) SELECT tbl_name, name, '2 1 1 1 1' FROM sqlite_master "
               "WHERE type = 'index' AND tbl_name IN "_s + tabelle);
        esegui(u"ANALYZE sqlite_master"_s);
    }
    // SQLite's statistics of the key indexes taken before the program filled the keys: every
    // stored serial with the one empty key.
    void statisticheChiaviVuote()
    {
        esegui(u"ANALYZE"_s);
        const int righe = conta(u"SELECT COUNT(*) FROM FatMatr"_s);
        esegui(u"DELETE FROM sqlite_stat1 WHERE idx IN ('FatMatr_ChiaveMatr', 'FatMatrApp_ChiaveMatr')"_s);
        esegui(u"INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES ('FatMatr', 'FatMatr_ChiaveMatr', '%1 %1'), "
               "('FatMatrApp', 'FatMatrApp_ChiaveMatr', '%1 %1')"_s.arg(righe));
        esegui(u"ANALYZE sqlite_master"_s);
    }
};

TEST_P(MatricolePiani, OgniMatricolaSiCercaPerChiaveConStatisticheSbagliate)
{
    if (motore() == Motore::PostgreSQL)
        // Never analysed while the test runs: autovacuum kept off the tables the statistics concern.
        for (const QString &t : {u"FatMatr"_s, u"FatMatrApp"_s, u"FatTest"_s})
            esegui(u"ALTER TABLE %1 SET (autovacuum_enabled = false)"_s.arg(t));
    altreFatture();
    fatturaConArticolo(1);
    fatturaConArticolo(2);
    fatturaConArticolo(3);
    if (motore() == Motore::SQLite) {
        {
            SCOPED_TRACE("StatVecchie");
            statisticheVecchie();
            percorsoConPiani(1);
        }
        SCOPED_TRACE("StatChiaviVuote");
        statisticheChiaviVuote();
        percorsoConPiani(2);
        return;
    }
    {
        SCOPED_TRACE("MaiAnalizzate");
        EXPECT_EQ(conta(u"SELECT COUNT(*) FROM pg_class WHERE relname IN ('fatmatr', 'fatmatrapp', 'fattest') AND reltuples < 0"_s), 3);
        percorsoConLetture(1);
    }
    {
        SCOPED_TRACE("LavoroAnalizzatoVuoto");
        esegui(u"ANALYZE FatMatrApp"_s);
        percorsoConLetture(2);
    }
    // The headers analysed with the firm's posted invoices, the serials not yet: the invoices not
    // yet posted look like one, the stored serials like a handful.
    SCOPED_TRACE("SerialiMaiAnalizzate");
    esegui(u"INSERT INTO FatTest (Anno, NumRif, PreDoc, NumDoc, DataDoc, NumMovim, AnnoMovim) "_s +
           serie(500, u"2025, i, '', i, '2025-06-01', i, 2025"_s));
    esegui(u"ANALYZE FatTest"_s);
    percorsoConLetture(3);
}

// An article sold for years: 3,000 serials loaded and sold, then 150 loaded and still in stock.
// The first screen of the search sets the sold ones aside reading the index of the mirror of the
// stock serials alone, which carries each movement's type and date: no row of the movements
// (MovMagMatr, MovMagTes) is read for them, nor a row of the mirror's table.
//  - SQLite: every statement that walks the mirror reads it through its covering index and reads
//    no other table;
//  - PostgreSQL: the rows read from the movements' tables are those that reading the histories of
//    the free serials alone reads (and a few more), where a look-up per sold movement reads
//    thousands more of each.
TEST_P(MatricolePiani, LaPrimaSchermataScartaLeVenduteDallIndiceDelloSpecchio)
{
    esegui(u"INSERT INTO Articoli (Articolo, Descrizione) VALUES ('TRAPANO', 'Trapano')"_s);
    esegui(u"INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (2025, 1, ?), (2025, 2, ?)"_s,
           {QDate(2025, 2, 1), QDate(2025, 3, 1)});
    esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (2025, 1, 1, 'TRAPANO'), (2025, 2, 1, 'TRAPANO')"_s);
    for (const auto &[numReg, prefisso, tipo, quante] :
         {std::tuple{1, "V", "C", 3000}, {2, "V", "S", 3000}, {1, "W", "C", 150}})
        esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) "_s +
               serie(quante, u"2025, %1, 1, '%2-' || (10000 + i), '%3'"_s.arg(numReg).arg(QLatin1StringView(prefisso),
                                                                                        QLatin1StringView(tipo))));
    std::vector<Comune::MatricolaCompatibile> schermata;
    const auto primaSchermata = [&] {
        Comune::RicercaMatricoleCompatibili ricerca(ditta(), u"TRAPANO"_s, u"S"_s, u"S"_s, {Oggi});
        schermata = ricerca.prossime(100);
    };
    if (motore() == Motore::SQLite) {
        Tracciatore traccia(a->db.Database(a->chiave));
        ASSERT_TRUE(traccia.attivo());
        primaSchermata();
        int specchio = 0;
        for (const auto &[testo, eseguita] : traccia.eseguite) {
            if (!testo.contains(u"MovMagMatrArt"_s, Qt::CaseInsensitive))
                continue;
            ++specchio;
            const std::map<QString, QString> tabelle = tabelleDi(eseguita);
            QSqlQuery q = a->db.EseguiParametri(a->chiave, u"EXPLAIN QUERY PLAN "_s + eseguita, {});
            static const QRegularExpression lettura(u"^(?:SCAN|SEARCH) (\\w+)"_s);
            while (q.next()) {
                const QString riga = q.value(3).toString();
                const QRegularExpressionMatch m = lettura.match(riga);
                const auto t = m.hasMatch() ? tabelle.find(m.captured(1).toLower()) : tabelle.end();
                if (t == tabelle.end())
                    continue;
                EXPECT_EQ(t->second, u"movmagmatrart"_s) << riga.toStdString() << "\n" << testo.toStdString();
                EXPECT_TRUE(riga.contains(u"COVERING INDEX"_s)) << riga.toStdString() << "\n" << testo.toStdString();
            }
        }
        EXPECT_GT(specchio, 2);
    } else {
        // The rows `f` reads from the movements' tables, inside a transaction undone at its end:
        // the counts grow from those the session has not yet reported (the writes' triggers').
        const auto letture = [&](const std::function<void()> &f) {
            const auto conte = [&](std::map<QString, qint64> &r, int segno) {
                QSqlQuery q = a->db.EseguiParametri(
                    a->chiave,
                    u"SELECT relname, COALESCE(seq_tup_read, 0) + COALESCE(idx_tup_fetch, 0) FROM "
                    "pg_stat_xact_user_tables WHERE relname IN ('movmagmatr', 'movmagtes')"_s,
                    {});
                while (q.next())
                    r[q.value(0).toString()] += segno * q.value(1).toLongLong();
                q.finish();
            };
            Transazione t(a->db, a->chiave);
            std::map<QString, qint64> r;
            conte(r, -1);
            f();
            conte(r, 1);
            return r;
        };
        std::vector<QString> libere;
        for (int i = 1; i <= 150; ++i)
            libere.push_back(u"W-%1"_s.arg(10000 + i));
        const std::map<QString, qint64> storie = letture([&] { Comune::StorieMatricole(ditta(), libere); });
        // Four pages of the mirror (256, 1,024 and 4,096 rows, then the rest), each ended and
        // proved by the one statement that reads it, and the rows of the free serials read once:
        // a page read twice costs a long sold run twice its time.
        int specchio = 0;
        SondaIstruzioni::traccia([&](Motore, const QString &sql, const QVariantList &, const char *) {
            specchio += sql.contains(u"MovMagMatrArt"_s, Qt::CaseInsensitive);
        });
        const std::map<QString, qint64> schermata = letture(primaSchermata);
        SondaIstruzioni::traccia({});
        EXPECT_LE(specchio, 5);
        ASSERT_EQ(storie.size(), 2u);
        for (const auto &[tabella, righe] : schermata)
            EXPECT_LE(righe, storie.at(tabella) + 100) << tabella.toStdString();
    }
    ASSERT_EQ(schermata.size(), 100u);
    EXPECT_EQ(schermata.front().matricola + u'|' + schermata.front().precedente, u"W-10001|01/02/2025 - C"_s);
    EXPECT_EQ(schermata.back().matricola, u"W-10100"_s);
}

INSTANTIATE_TEST_SUITE_P(Motori, MatricolePiani, prova::motori(), prova::nomeMotore);

}  // namespace

}  // namespace matricolepianitest
