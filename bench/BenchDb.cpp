/*
 * Builds the databases the benchmarks run on and points the program's global state at them.
 * archivioDemo gets a fresh database through apri and nuovaSorgente, fills it with dittaDemo, lets
 * a callback add rows, gathers statistics and hands the same archive to later calls. A
 * StatoArchivio then makes that archive the current company. PostgreSQL databases outlast the
 * process, so their names go into a shared list that rimuoviBasiDati works through, while SQLite
 * files sit in a temporary folder removed at exit.
 */
#include "BenchDb.h"

#include "suite/core/Connessione.h"
#include "common/Schema.h"
#include "demo/DittaDemo.h"
#include "shell/Impostazioni.h"
#include "shell/MsgCom.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/ZedOvoroServizio.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClientFinto.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <map>
#include <stdexcept>
#include <vector>

namespace bench {

namespace {
// The PostgreSQL databases this run made, dropped at its end (rimuoviBasiDati).
std::vector<QString> &basiCreate()
{
    static std::vector<QString> basi;
    return basi;
}
}  // namespace

void dittaDemo(GestDb &db, const QString &chiave, const QDate &oggi, MenuClientFinto &menu)
{
    {
        QSqlDatabase d = db.Database(chiave);
        Schema::crea(d);
        DittaDemo::crea(d, oggi);
    }
    // The company variables go into the menu object and not into the database, so a menu has to
    // stay paired with the database it was filled for.
    const auto variabili = DittaDemo::variabiliDitta(oggi);
    for (auto it = variabili.cbegin(); it != variabili.cend(); ++it)
        menu.impostaVar(it.key(), it.value());
}

Archivio &archivioDemo(Motore motore, const QString &nome, const QDate &oggi, const std::function<void(Archivio &)> &prepara,
                       const QStringList &maiAnalizzate, bool autovacuum)
{
    static std::map<std::pair<Motore, QString>, Archivio *> archivi;  // kept to the end of the program
    // A reference into the map, so the assignment below also fills the cache. Only engine and name
    // form the key: a later call with the same pair gets the first archive, and its date, callback
    // and table list are ignored.
    Archivio *&a = archivi[{motore, nome}];
    if (a)
        return *a;
    a = new Archivio();
    a->chiave = apri(a->db, motore, nome);
    dittaDemo(a->db, a->chiave, oggi, a->menu);
    // Set before `prepara` writes its rows, or the server could analyse these tables during the
    // load.
    for (const QString &t : maiAnalizzate)
        if (motore == Motore::PostgreSQL && !autovacuum)
            a->db.Esegui(a->chiave, QStringLiteral("ALTER TABLE %1 SET (autovacuum_enabled = false)").arg(t));
    prepara(*a);
    if (maiAnalizzate.isEmpty()) {
        a->db.Esegui(a->chiave, QStringLiteral("ANALYZE"));
        return *a;
    }
    QStringList analizzate;
    // Compared without case because PostgreSQL folds unquoted table names to lower case; the
    // quotes then keep each name exactly as the engine reports it.
    for (const QString &t : a->db.Database(a->chiave).tables())
        if (!maiAnalizzate.contains(t, Qt::CaseInsensitive))
            analizzate << u'"' + t + u'"';
    // PostgreSQL takes a list of tables in one ANALYZE, SQLite a single name per statement.
    if (motore == Motore::PostgreSQL) {
        a->db.Esegui(a->chiave, QStringLiteral("ANALYZE ") + analizzate.join(u", "));
    } else {
        for (const QString &t : analizzate)
            a->db.Esegui(a->chiave, QStringLiteral("ANALYZE ") + t);
    }
    return *a;
}

void copiaTestata(Archivio &a, int anno, int numRif, int numero)
{
    // NumRif gets the new number and Stato is left to its column default; every other column, Anno
    // included, is copied, which keeps the copy in the same year.
    const QStringList ct = colonne(a.db, a.chiave, QStringLiteral("FatTest"), {QStringLiteral("NumRif"), QStringLiteral("Stato")});
    a.db.EseguiParametri(a.chiave,
                         QStringLiteral("INSERT INTO FatTest (NumRif, %1) SELECT %2, %1 FROM FatTest WHERE Anno = ? AND NumRif = ?")
                             .arg(ct.join(u", "))
                             .arg(numero),
                         {anno, numRif});
}

int primaFattura(Archivio &a, int anno)
{
    QSqlQuery q = a.db.EseguiParametri(a.chiave, QStringLiteral("SELECT NumRif FROM FatTest WHERE Anno = ? ORDER BY NumRif LIMIT 1"),
                                       {anno});
    if (!q.next())
        throw std::runtime_error("la ditta demo non ha fatture");
    const int n = q.value(0).toInt();
    q.finish();
    return n;
}

StatoArchivio::StatoArchivio(Archivio &a, Motore motore, const QDate &oggi)
{
    statoSuDitta(motore, a.db, a.chiave, a.menu, oggi, a.zed);
    Messaggi::impostaRisponditore([](const MessaggioMostrato &) { return 1; });
}

StatoArchivio::~StatoArchivio()
{
    Messaggi::impostaRisponditore({});
    ::stato().zedOvoro = nullptr;
}

QStringList colonne(GestDb &db, const QString &chiave, const QString &tabella, const QStringList &escluse)
{
    QStringList c;
    // Schema order is kept, so one list can serve both the INSERT columns and the SELECT that
    // feeds them.
    for (const ColonnaSchema &col : db.Tabella(chiave, tabella)->colonne)
        if (!escluse.contains(col.nome, Qt::CaseInsensitive) && !col.autoNumero)
            c << col.nome;
    return c;
}

QString nuovaSorgente(Motore motore, const QString &prefisso)
{
    static QTemporaryDir cartella;
    static int n = 0;
    ++n;
    if (motore == Motore::SQLite) {
        const QString file = QDir(cartella.path()).filePath(QStringLiteral("%1%2.db").arg(prefisso).arg(n));
        const QString nome = QStringLiteral("bench_crea_%1").arg(n);
        Connessione::apri(nome, file, true).close();
        QSqlDatabase::removeDatabase(nome);
        return file;
    }
    const QString base = qEnvironmentVariable("FATTURE_TEST_PG");
    // Process id and counter keep runs sharing a server apart. Lower case matters: CREATE DATABASE
    // folds the unquoted name, while dbname in the connection text is matched exactly.
    const QString nomeDb =
        QStringLiteral("bench_%1_%2_%3").arg(prefisso).arg(QCoreApplication::applicationPid()).arg(n).toLower();
    {
        // The block destroys the query and the handle before removeDatabase, which Qt requires to
        // be called with neither in use.
        QSqlDatabase admin = Connessione::apri(QStringLiteral("bench_admin"), base);
        QSqlQuery q(admin);
        if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template1").arg(nomeDb)))
            throw std::runtime_error("CREATE DATABASE fallito");
        basiCreate().push_back(nomeDb);
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_admin"));
    QString s = base;
    // The server's own dbname is cut out and the new one appended: "host=h dbname=test user=u"
    // ends as "host=h  user=u dbname=bench_…".
    s.replace(QRegularExpression(QStringLiteral("dbname\\s*=\\s*\\S+")), QString());
    return s.trimmed() + QStringLiteral(" dbname=") + nomeDb;
}

QString apri(GestDb &db, Motore motore, const QString &prefisso)
{
    const Esito<QString> aperta = db.ApriDb(nuovaSorgente(motore, prefisso));
    if (!aperta)
        throw std::runtime_error(aperta.testo().toStdString());
    return *aperta;
}

QString serie(Motore motore, int righe, const QString &colonne)
{
    // `righe` must be at least 1: the recursion emits i = 1 before testing the limit, whereas
    // generate_series(1, 0) is empty. With 3 both give 1, 2, 3. The text ends at its FROM clause,
    // so callers can append a CROSS JOIN and a WHERE.
    if (motore == Motore::SQLite)
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                              " SELECT %2 FROM n")
            .arg(righe)
            .arg(colonne);
    return QStringLiteral("SELECT %2 FROM generate_series(1, %1) AS i").arg(righe).arg(colonne);
}

bool conPostgreSQL() { return !qEnvironmentVariableIsEmpty("FATTURE_TEST_PG"); }

void rimuoviBasiDati()
{
    if (basiCreate().empty())
        return;
    {
        // Connects to the database the variable names, since PostgreSQL cannot drop the one a
        // session is connected to.
        QSqlDatabase admin = Connessione::apri(QStringLiteral("bench_admin"), qEnvironmentVariable("FATTURE_TEST_PG"));
        QSqlQuery q(admin);
        // The archives are kept open to the end of the program: their connections end with them.
        for (const QString &nome : basiCreate())
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_admin"));
    basiCreate().clear();
}

std::vector<std::pair<Motore, const char *>> motori()
{
    std::vector<std::pair<Motore, const char *>> m = {{Motore::SQLite, "SQLite"}};
    if (conPostgreSQL())
        m.emplace_back(Motore::PostgreSQL, "PostgreSQL");
    return m;
}

void statoSuDitta(Motore motore, GestDb &db, const QString &chiave, MenuClientFinto &menu, const QDate &oggi,
                  ZedOvoroDb &zed)
{
    // The state keeps the addresses of `db`, `menu` and `zed`, so all three must outlive its use
    // of them.
    StatoProgramma &s = ::stato();
    s.motore = motore;
    s.gestDb = &db;
    s.gsKeyDb = chiave;
    s.menu = &menu;
    s.gtDataLavoro = QDateTime(oggi, QTime(0, 0));
    Impostazioni::ImpTabelle();
    zed.Inizializza(nullptr, &menu, &db, chiave, Qt::white, Qt::red, QStringLiteral("p"), QStringLiteral("dd/mm/yyyy"));
    s.zedOvoro = &zed;
}

}  // namespace bench
