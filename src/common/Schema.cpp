#include "common/Schema.h"

#include "suite/core/Connessione.h"
#include "suite/core/Errori.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace Schema {

namespace {

const QString kTabellaDimensioni = QStringLiteral("SchemaCampi");

struct Colonna {
    QString nome;
    QString tipo;    // one of the source's types, upper case
    int dimensione;  // 0 = none
    QString resto;   // DEFAULT ..., NOT NULL, as written
};

struct Tabella {
    QString nome;  // without quotes
    bool quotata = false;
    // Came after the first companies were made: an older company gets it when it is next opened.
    bool aggiunta = false;
    QList<Colonna> colonne;
    QStringList chiave;
};

struct Indice {
    QString nome;
    QString tabella;
    bool unico = false;
    QString colonne;  // the list as written
};

// One step of the creation, in source order: a table or an index.
struct Passo {
    bool tabella;
    qsizetype indice;
};

struct Progetto {
    QList<Tabella> tabelle;
    QList<Indice> indici;
    QList<Passo> passi;
};

[[noreturn]] void erroreSorgente(int riga, const QString &testo)
{
    throw ErroreDb(NumErr::ErroreMotore,
                   QStringLiteral("Sorgente dello schema non valida (riga %1): %2").arg(riga).arg(testo));
}

// Splits a list at the commas outside parentheses and quotes.
QStringList dividiVoci(const QString &s)
{
    QStringList voci;
    QString corrente;
    int livello = 0;
    bool inApici = false;
    for (const QChar c : s) {
        if (c == u'\'')
            inApici = !inApici;
        else if (!inApici && c == u'(')
            ++livello;
        else if (!inApici && c == u')')
            --livello;
        if (c == u',' && livello == 0 && !inApici) {
            voci << corrente.trimmed();
            corrente.clear();
        } else {
            corrente += c;
        }
    }
    if (!corrente.trimmed().isEmpty())
        voci << corrente.trimmed();
    return voci;
}

QStringList dividiNomi(const QString &s)
{
    QStringList nomi;
    for (const QString &n : s.split(u','))
        nomi << n.trimmed();
    return nomi;
}

const Tabella *cercaTabella(const Progetto &p, const QString &nome)
{
    for (const Tabella &t : p.tabelle)
        if (t.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString senzaApici(const QString &nome)
{
    return nome.startsWith(u'"') ? nome.mid(1, nome.size() - 2) : nome;
}

Tabella leggiTabella(int riga, const QString &nomeScritto, const QString &corpo)
{
    static const QRegularExpression reColonna(
        QStringLiteral("^(\\w+)\\s+([A-Za-z0-9]+)(?:\\s*\\(\\s*(\\d+)\\s*\\))?(?:\\s+(.*))?$"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression reChiave(QStringLiteral("^PRIMARY\\s+KEY\\s*\\((.*)\\)$"),
                                             QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::DotMatchesEverythingOption);
    static const QSet<QString> tipi{QStringLiteral("TESTO"),  QStringLiteral("FLAG"),
                                    QStringLiteral("MEMO"),   QStringLiteral("INT16"),
                                    QStringLiteral("INT32"),  QStringLiteral("INT64"),
                                    QStringLiteral("DOPPIO"), QStringLiteral("VALUTA"),
                                    QStringLiteral("DATA"),   QStringLiteral("DATAORA"),
                                    QStringLiteral("IDRIGA"), QStringLiteral("CHIAVE")};
    Tabella t;
    t.nome = senzaApici(nomeScritto);
    t.quotata = nomeScritto.startsWith(u'"');
    bool conIdRiga = false;
    for (const QString &voce : dividiVoci(corpo)) {
        const auto k = reChiave.match(voce);
        if (k.hasMatch()) {
            if (!t.chiave.isEmpty())
                erroreSorgente(riga, QStringLiteral("%1: due chiavi primarie").arg(t.nome));
            t.chiave = dividiNomi(k.captured(1));
            continue;
        }
        const auto m = reColonna.match(voce);
        if (!m.hasMatch())
            erroreSorgente(riga, QStringLiteral("%1: voce non riconosciuta \"%2\"").arg(t.nome, voce));
        Colonna c{m.captured(1), m.captured(2), 0, m.captured(4).simplified()};
        if (!tipi.contains(c.tipo))
            erroreSorgente(riga, QStringLiteral("%1.%2: tipo sconosciuto %3").arg(t.nome, c.nome, c.tipo));
        if (!m.captured(3).isEmpty()) {
            if (c.tipo != u"TESTO" && c.tipo != u"MEMO")
                erroreSorgente(riga, QStringLiteral("%1.%2: il tipo %3 non ha dimensione")
                                         .arg(t.nome, c.nome, c.tipo));
            c.dimensione = m.captured(3).toInt();
        } else if (c.tipo == u"FLAG") {
            c.dimensione = 1;
        }
        conIdRiga = conIdRiga || c.tipo == u"IDRIGA";
        t.colonne << c;
    }
    if (t.colonne.isEmpty())
        erroreSorgente(riga, QStringLiteral("%1: nessuna colonna").arg(t.nome));
    if (conIdRiga && !t.chiave.isEmpty())
        erroreSorgente(riga, QStringLiteral("%1: IDRIGA è già la chiave primaria").arg(t.nome));
    for (const QString &k : std::as_const(t.chiave)) {
        const bool esiste = std::any_of(t.colonne.cbegin(), t.colonne.cend(), [&](const Colonna &c) {
            return c.nome.compare(k, Qt::CaseInsensitive) == 0;
        });
        if (!esiste)
            erroreSorgente(riga, QStringLiteral("%1: la chiave nomina la colonna assente %2").arg(t.nome, k));
    }
    return t;
}

Progetto leggiProgetto(const QString &sorgente)
{
    static const QRegularExpression reCopia(
        QStringLiteral("^\\s*--\\s*@copia\\s+(\\w+)\\s+FROM\\s+(\\w+)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reAggiunta(QStringLiteral("^\\s*--\\s*@aggiunta\\s*$"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reTabella(
        QStringLiteral("^CREATE\\s+TABLE\\s+(\"\\w+\"|\\w+)\\s*\\((.*)\\)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression reIndice(
        QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(\\w+)\\s+ON\\s+(\"\\w+\"|\\w+)\\s*\\((.*)\\)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);

    Progetto p;
    auto aggiungiTabella = [&p](int riga, Tabella t) {
        if (cercaTabella(p, t.nome))
            erroreSorgente(riga, QStringLiteral("tabella %1 definita due volte").arg(t.nome));
        p.tabelle << std::move(t);
        p.passi << Passo{true, p.tabelle.size() - 1};
    };
    auto aggiungiIndice = [&p](int riga, Indice i) {
        for (const Indice &x : std::as_const(p.indici))
            if (x.nome.compare(i.nome, Qt::CaseInsensitive) == 0)
                erroreSorgente(riga, QStringLiteral("indice %1 definito due volte").arg(i.nome));
        p.indici << std::move(i);
        p.passi << Passo{false, p.indici.size() - 1};
    };

    QString istruzione;
    int inizio = 0;
    int aggiunta = 0;  // the line of an "@aggiunta" waiting for its table
    const QStringList righe = sorgente.split(u'\n');
    for (int n = 0; n < righe.size(); ++n) {
        const int riga = n + 1;
        QString testo = righe[n];
        if (reAggiunta.match(testo).hasMatch()) {
            if (!istruzione.trimmed().isEmpty() || aggiunta > 0)
                erroreSorgente(riga, QStringLiteral("@aggiunta fuori posto"));
            aggiunta = riga;
            continue;
        }
        const auto copia = reCopia.match(testo);
        if (copia.hasMatch()) {
            if (!istruzione.trimmed().isEmpty())
                erroreSorgente(riga, QStringLiteral("@copia dentro un'istruzione"));
            if (aggiunta > 0)
                erroreSorgente(aggiunta, QStringLiteral("@aggiunta non seguita da CREATE TABLE"));
            const Tabella *origine = cercaTabella(p, copia.captured(2));
            if (!origine)
                erroreSorgente(riga, QStringLiteral("@copia da una tabella non definita sopra: %1")
                                         .arg(copia.captured(2)));
            Tabella nuova = *origine;
            nuova.nome = copia.captured(1);
            nuova.quotata = false;
            const QString vecchio = origine->nome;
            aggiungiTabella(riga, nuova);
            const QList<Indice> indici = p.indici;
            for (const Indice &i : indici) {
                if (i.tabella.compare(vecchio, Qt::CaseInsensitive) != 0)
                    continue;
                Indice j = i;
                j.tabella = nuova.nome;
                j.nome = nuova.nome + i.nome.mid(vecchio.size());
                aggiungiIndice(riga, j);
            }
            continue;
        }
        const qsizetype commento = testo.indexOf(QStringLiteral("--"));
        if (commento >= 0)
            testo.truncate(commento);
        if (testo.trimmed().isEmpty())
            continue;
        if (istruzione.isEmpty())
            inizio = riga;
        istruzione += testo + u'\n';
        const QString fine = testo.trimmed();
        if (!fine.endsWith(u';'))
            continue;
        QString s = istruzione.trimmed();
        s.chop(1);
        s = s.trimmed();
        istruzione.clear();

        const auto t = reTabella.match(s);
        if (t.hasMatch()) {
            Tabella tabella = leggiTabella(inizio, t.captured(1), t.captured(2));
            tabella.aggiunta = aggiunta > 0;
            aggiunta = 0;
            aggiungiTabella(inizio, std::move(tabella));
            continue;
        }
        if (aggiunta > 0)
            erroreSorgente(aggiunta, QStringLiteral("@aggiunta non seguita da CREATE TABLE"));
        const auto i = reIndice.match(s);
        if (i.hasMatch()) {
            Indice indice{i.captured(2), senzaApici(i.captured(3)), !i.captured(1).isEmpty(),
                          i.captured(4).simplified()};
            const Tabella *tab = cercaTabella(p, indice.tabella);
            if (!tab)
                erroreSorgente(inizio, QStringLiteral("indice %1 su una tabella non definita sopra")
                                           .arg(indice.nome));
            indice.tabella = tab->nome;
            if (!indice.nome.startsWith(tab->nome + u'_', Qt::CaseInsensitive))
                erroreSorgente(inizio, QStringLiteral("il nome dell'indice %1 deve cominciare con %2_")
                                           .arg(indice.nome, tab->nome));
            aggiungiIndice(inizio, indice);
            continue;
        }
        erroreSorgente(inizio, QStringLiteral("attese CREATE TABLE o CREATE INDEX"));
    }
    if (!istruzione.trimmed().isEmpty())
        erroreSorgente(inizio, QStringLiteral("istruzione senza \";\" finale"));
    if (aggiunta > 0)
        erroreSorgente(aggiunta, QStringLiteral("@aggiunta non seguita da CREATE TABLE"));
    // Sized texts keep their sizes in SchemaCampi, which the source must then create.
    if (!cercaTabella(p, kTabellaDimensioni)) {
        for (const Tabella &t : std::as_const(p.tabelle))
            for (const Colonna &c : t.colonne)
                if (c.dimensione > 0)
                    erroreSorgente(righe.size(), QStringLiteral("%1.%2 ha una dimensione ma manca la tabella %3")
                                                     .arg(t.nome, c.nome, kTabellaDimensioni));
    }
    return p;
}

QString leggiRisorsa(const QString &percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Sorgente dello schema non trovata: %1").arg(percorso));
    return QString::fromUtf8(f.readAll());
}

const Progetto &progettoDitta()
{
    static const Progetto p = leggiProgetto(leggiRisorsa(QStringLiteral(":/db/schema.sql")));
    return p;
}

QString tipoSql(Motore m, const QString &tipo)
{
    const bool pg = m == Motore::PostgreSQL;
    if (tipo == u"TESTO" || tipo == u"FLAG" || tipo == u"MEMO")
        return pg ? QStringLiteral("citext") : QStringLiteral("TEXT COLLATE NOCASE");
    // A key the program folds itself compares byte by byte: neither engine folds it again at
    // every comparison of its index (on PostgreSQL the folding of citext, and a locale's rules,
    // made each insert and look-up of tens of thousands of serials several times dearer).
    if (tipo == u"CHIAVE")
        return pg ? QStringLiteral("text COLLATE \"C\"") : QStringLiteral("TEXT");
    if (tipo == u"INT16")
        return QStringLiteral("SMALLINT");
    if (tipo == u"INT32")
        return QStringLiteral("INTEGER");
    if (tipo == u"INT64")
        return QStringLiteral("BIGINT");
    if (tipo == u"DOPPIO")
        return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    if (tipo == u"VALUTA")
        return QStringLiteral("NUMERIC(19,4)");
    if (tipo == u"DATA")
        return QStringLiteral("DATE");
    if (tipo == u"DATAORA")
        return QStringLiteral("TIMESTAMP");
    // IDRIGA: the row number the engine gives, the table's primary key.
    return pg ? QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
              : QStringLiteral("INTEGER PRIMARY KEY");
}

QString nomeSql(const Tabella &t)
{
    return t.quotata ? u'"' + t.nome + u'"' : t.nome;
}

QString sqlTabella(Motore m, const Tabella &t)
{
    QStringList voci;
    for (const Colonna &c : t.colonne) {
        QString v = c.nome + u' ' + tipoSql(m, c.tipo);
        if (!c.resto.isEmpty())
            v += u' ' + c.resto;
        const bool inChiave = std::any_of(t.chiave.cbegin(), t.chiave.cend(), [&](const QString &k) {
            return k.compare(c.nome, Qt::CaseInsensitive) == 0;
        });
        if (inChiave && !c.resto.contains(QStringLiteral("NOT NULL"), Qt::CaseInsensitive))
            v += QStringLiteral(" NOT NULL");
        voci << v;
    }
    if (!t.chiave.isEmpty())
        voci << QStringLiteral("PRIMARY KEY (%1)").arg(t.chiave.join(QStringLiteral(", ")));
    return QStringLiteral("CREATE TABLE %1 (\n    %2\n)").arg(nomeSql(t), voci.join(QStringLiteral(",\n    ")));
}

QString sqlIndice(const Progetto &p, const Indice &i)
{
    const Tabella *t = cercaTabella(p, i.tabella);
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(i.unico ? QStringLiteral("UNIQUE ") : QString(), i.nome, nomeSql(*t), i.colonne);
}

QString testoErrore(const QSqlQuery &q)
{
    const QSqlError e = q.lastError();
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// Runs one statement; a failure says what it was about and carries the engine's text.
void esegui(QSqlQuery &q, const QString &sql, const QString &cosa)
{
    if (!q.exec(sql))
        throw ErroreDb(NumErr::ErroreMotore, cosa + QStringLiteral(": ") + testoErrore(q));
}

QString creazioneDi(const QString &tabella)
{
    return QStringLiteral("Creazione della tabella %1 non riuscita").arg(tabella);
}

// Names (lower case) of the tables, or of the indexes, already in the database.
enum class Oggetti { Tabelle, Indici };
QSet<QString> esistentiNelDb(QSqlDatabase &db, Motore m, Oggetti quali)
{
    const bool tabelle = quali == Oggetti::Tabelle;
    QSqlQuery q(db);
    const QString sql =
        m == Motore::PostgreSQL
            ? (tabelle ? QStringLiteral("SELECT table_name FROM information_schema.tables "
                                        "WHERE table_schema = current_schema()")
                       : QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()"))
            : QStringLiteral("SELECT name FROM sqlite_master WHERE type = '%1'")
                  .arg(tabelle ? QStringLiteral("table") : QStringLiteral("index"));
    if (!q.exec(sql))
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Lettura %1 esistenti non riuscita: %2")
                                                 .arg(tabelle ? QStringLiteral("delle tabelle")
                                                              : QStringLiteral("degli indici"),
                                                      testoErrore(q)));
    QSet<QString> nomi;
    while (q.next())
        nomi.insert(q.value(0).toString().toLower());
    return nomi;
}

QSet<QString> tabelleEsistenti(QSqlDatabase &db, Motore m)
{
    return esistentiNelDb(db, m, Oggetti::Tabelle);
}

// The columns (lower case, "table.column") of the database's tables, in one statement.
QSet<QString> colonneEsistenti(QSqlDatabase &db, Motore m)
{
    QSqlQuery q(db);
    const QString sql = m == Motore::PostgreSQL
                            ? QStringLiteral("SELECT table_name, column_name FROM information_schema.columns "
                                             "WHERE table_schema = current_schema()")
                            : QStringLiteral("SELECT m.name, c.name FROM sqlite_master m, pragma_table_info(m.name) c "
                                             "WHERE m.type = 'table'");
    if (!q.exec(sql))
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Lettura delle colonne esistenti non riuscita: %1").arg(testoErrore(q)));
    QSet<QString> nomi;
    while (q.next())
        nomi.insert(q.value(0).toString().toLower() + u'.' + q.value(1).toString().toLower());
    return nomi;
}

// MovMagMatrArt mirrors MovMagMatr with the article of each serial's movement line and the
// registration date of its movement. The database keeps it, so that it follows every write to
// the three tables whoever makes it (the suite's other programs write the stock tables too): a
// serial written before or after its line, a line deleted, moved or given another article, a
// serial deleted, rewritten or given another type, a header written before or after its lines,
// moved, dated again or deleted. A company that gains the table, or the columns it gained since,
// gets it filled from the movements it already holds, in the same transaction.
const QString kMatricoleArticolo = QStringLiteral("MovMagMatrArt");
// The columns the mirror gained after it first shipped: a company without them has the mirror of
// an earlier form, filled again when it is next opened.
const QString kColonneStatoMatricole[] = {QStringLiteral("TipOpe"), QStringLiteral("DataReg")};
// The index the mirror had before it: the reads now go through a wider one.
const QString kIndiceArticoloVecchio = QStringLiteral("MovMagMatrArt_Articolo");

// PostgreSQL: the plans of a row's trigger function, made once for any row.
constexpr QLatin1StringView kPianoUnico("force_generic_plan");

// The mirror's triggers: their names (after "MovMagMatrArt_") with the table each follows.
constexpr std::pair<const char *, const char *> kRegoleMatricole[] = {
    {"MatrIns", "MovMagMatr"}, {"MatrDel", "MovMagMatr"}, {"MatrUpd", "MovMagMatr"},
    {"DettIns", "MovMagDett"}, {"DettDel", "MovMagDett"}, {"DettUpd", "MovMagDett"},
    {"TesIns", "MovMagTes"},   {"TesDel", "MovMagTes"},   {"TesUpd", "MovMagTes"}};

// `schema` (PostgreSQL): the company's schema, as current_schema() names it.
QStringList regoleMatricoleArticolo(Motore m, const QString &schema)
{
    const bool pg = m == Motore::PostgreSQL;
    // On PostgreSQL the functions name the company's tables with its schema, so that they act on
    // them whatever the search path of the session whose write fires them. A row's function keeps
    // the search path of the session (changed for every call, it cost a plan made again for every
    // row a posting writes) and sets one thing for its run: each statement is planned once for
    // any row. Left to choose, PostgreSQL weighs a plan for the row's own values against the one
    // for any at every call, and where most of the lines belong to a few movements it finds the
    // general one dearer and plans again for every serial a posting writes, a fifth of the work.
    const QString in = pg ? QStringLiteral("\"%1\".").arg(QString(schema).replace(u'"', QStringLiteral("\"\""))) : QString();
    const QString specchio = in + QStringLiteral("MovMagMatrArt");
    // The statements of a trigger over the rows `r` it follows: NEW or OLD of a row's trigger, or
    // on PostgreSQL the rows of the statement (`da`: the transition table, as r). A serial's row
    // written is given its line's article; a line written gives its article to its serials; a row
    // gone takes its serials, or the line's, along. On PostgreSQL a row there already (the same
    // serial in another case on the same line) becomes the new one, as SQLite's REPLACE does.
    const QString scrivi = (pg ? QStringLiteral("INSERT INTO ") : QStringLiteral("INSERT OR REPLACE INTO ")) + specchio;
    const QString fine = pg ? QStringLiteral(" ON CONFLICT (Anno, NumReg, RigLiv, Matricola) DO UPDATE SET Matricola = "
                                             "EXCLUDED.Matricola, Articolo = EXCLUDED.Articolo, TipOpe = EXCLUDED.TipOpe, "
                                             "DataReg = EXCLUDED.DataReg;")
                            : QStringLiteral(";");
    // A serial's line and its movement's header read by their keys: SQLite would rather scan the
    // rows its statistics call few, once for every serial a posting writes.
    const QString righe = pg ? in + QStringLiteral("MovMagDett d") : QStringLiteral("MovMagDett AS d INDEXED BY sqlite_autoindex_MovMagDett_1");
    const QString testate = pg ? in + QStringLiteral("MovMagTes t") : QStringLiteral("MovMagTes AS t INDEXED BY sqlite_autoindex_MovMagTes_1");
    const auto dataDi = [&](const QString &r) {
        return QStringLiteral("(SELECT t.DataReg FROM %1 WHERE t.Anno = %2.Anno AND t.NumReg = %2.NumReg)").arg(testate, r);
    };
    // `nuova`: the serial was just inserted. The mirror follows every write to its serials, whose
    // key is its own, so no row of it is there yet: PostgreSQL writes it with no arbiter, whose
    // lookup of the key would compare serials without regard to case once more for every serial
    // a posting writes.
    const auto daMatricole = [&](const QString &r, bool nuova = false) {
        return QStringLiteral("%1 (Anno, NumReg, RigLiv, Matricola, Articolo, TipOpe, DataReg) SELECT %2.Anno, %2.NumReg, "
                              "%2.RigLiv, %2.Matricola, d.Articolo, %2.TipOpe, %4 FROM %3 WHERE d.Anno = %2.Anno AND "
                              "d.NumReg = %2.NumReg AND d.RigLiv = %2.RigLiv AND d.Articolo IS NOT NULL")
                   .arg(scrivi, r, righe, dataDi(r)) + (pg && nuova ? QStringLiteral(";") : fine);
    };
    const auto daRiga = [&](const QString &r, const QString &da = {}) {
        return QStringLiteral("%1 (Anno, NumReg, RigLiv, Matricola, Articolo, TipOpe, DataReg) SELECT m.Anno, m.NumReg, "
                              "m.RigLiv, m.Matricola, %2.Articolo, m.TipOpe, %5 FROM %3%4MovMagMatr m WHERE m.Anno = %2.Anno AND "
                              "m.NumReg = %2.NumReg AND m.RigLiv = %2.RigLiv AND %2.Articolo IS NOT NULL")
                   .arg(scrivi, r, da, in, dataDi(QStringLiteral("m"))) + fine;
    };
    // A header's date given to the serials of its movement (`data`: none, the header gone).
    const auto datata = [&](const QString &r, const QString &data, const QString &da = {}) {
        return QStringLiteral("UPDATE %1 SET DataReg = %2 %3WHERE MovMagMatrArt.Anno = %4.Anno AND MovMagMatrArt.NumReg = "
                              "%4.NumReg;")
            .arg(specchio, data, da.isEmpty() ? QString() : QStringLiteral("FROM %1 ").arg(da), r);
    };
    const auto togli = [&](const QString &r, bool matricola, const QString &da = {}) {
        return QStringLiteral("DELETE FROM %4 %2WHERE MovMagMatrArt.Anno = %1.Anno AND MovMagMatrArt.NumReg = "
                              "%1.NumReg AND MovMagMatrArt.RigLiv = %1.RigLiv%3;")
            .arg(r, da.isEmpty() ? QString() : QStringLiteral("USING %1 ").arg(da),
                 matricola ? QStringLiteral(" AND MovMagMatrArt.Matricola = %1.Matricola").arg(r) : QString(), specchio);
    };
    const QString nuove = QStringLiteral("nuove n"), vecchie = QStringLiteral("vecchie o");
    // PostgreSQL: the serials a statement deleted. A line left with none (a movement or a line
    // deleted whole, as posting and its undoing do) loses its rows by the line's key, a range of
    // the mirror's key read with no serial compared; a serial's own lookup compares serials
    // without regard to case all the way down the key, a cost that once per serial outweighed
    // the delete itself many times. Only when some line keeps serials are the rows taken one by
    // one (those of the lines emptied are gone by then).
    const auto togliMatricole = [&] {
        const QString riga = QStringLiteral("%1.Anno = r.Anno AND %1.NumReg = r.NumReg AND %1.RigLiv = r.RigLiv");
        return QStringLiteral("DECLARE r record; parziali boolean := false; BEGIN FOR r IN SELECT DISTINCT o.Anno, "
                              "o.NumReg, o.RigLiv FROM vecchie o LOOP IF EXISTS (SELECT 1 FROM %1MovMagMatr m WHERE %2) "
                              "THEN parziali := true; ELSE DELETE FROM %3 WHERE %4; END IF; END LOOP; IF parziali THEN %5 "
                              "END IF; END;")
            .arg(in, riga.arg(QStringLiteral("m")), specchio, riga.arg(QStringLiteral("MovMagMatrArt")), togli(QStringLiteral("o"), true, vecchie));
    };
    // An update fires its trigger only when a column the mirror copies changed (a serial's or an
    // article's letters' case included): posting rewrites its lines' values by the thousand.
    const auto cambiata = [pg](std::initializer_list<const char *> colonne) {
        QStringList r;
        for (const char *c : colonne)
            r << (pg ? QStringLiteral("OLD.%1::text IS DISTINCT FROM NEW.%1::text")
                     : QStringLiteral("OLD.%1 IS NOT NEW.%1 COLLATE BINARY")).arg(QLatin1StringView(c));
        return QStringLiteral("WHEN (%1)").arg(r.join(QStringLiteral(" OR ")));
    };
    struct Regola {
        QString nome, evento, tabella;
        QString perRiga;        // the body over NEW and OLD
        QString perIstruzione;  // on PostgreSQL, over the statement's rows; none: by row there too
        QString quando;         // the condition of a row's trigger
    };
    const Regola regole[] = {
        {QStringLiteral("MatrIns"), QStringLiteral("INSERT"), QStringLiteral("MovMagMatr"),
         daMatricole(QStringLiteral("NEW"), true), {}, {}},
        {QStringLiteral("MatrDel"), QStringLiteral("DELETE"), QStringLiteral("MovMagMatr"), togli(QStringLiteral("OLD"), true),
         togliMatricole(), {}},
        {QStringLiteral("MatrUpd"), QStringLiteral("UPDATE OF Anno, NumReg, RigLiv, Matricola, TipOpe"), QStringLiteral("MovMagMatr"),
         togli(QStringLiteral("OLD"), true) + u' ' + daMatricole(QStringLiteral("NEW")), {},
         cambiata({"Anno", "NumReg", "RigLiv", "Matricola", "TipOpe"})},
        {QStringLiteral("DettIns"), QStringLiteral("INSERT"), QStringLiteral("MovMagDett"), daRiga(QStringLiteral("NEW")), {}, {}},
        {QStringLiteral("DettDel"), QStringLiteral("DELETE"), QStringLiteral("MovMagDett"), togli(QStringLiteral("OLD"), false),
         togli(QStringLiteral("o"), false, vecchie), {}},
        {QStringLiteral("DettUpd"), QStringLiteral("UPDATE OF Anno, NumReg, RigLiv, Articolo"), QStringLiteral("MovMagDett"),
         togli(QStringLiteral("OLD"), false) + u' ' + daRiga(QStringLiteral("NEW")), {},
         cambiata({"Anno", "NumReg", "RigLiv", "Articolo"})},
        // A header written before its serials has none to date; one without a date changes nothing.
        {QStringLiteral("TesIns"), QStringLiteral("INSERT"), QStringLiteral("MovMagTes"),
         datata(QStringLiteral("NEW"), QStringLiteral("NEW.DataReg")), {}, QStringLiteral("WHEN (NEW.DataReg IS NOT NULL)")},
        {QStringLiteral("TesDel"), QStringLiteral("DELETE"), QStringLiteral("MovMagTes"),
         datata(QStringLiteral("OLD"), QStringLiteral("NULL")), datata(QStringLiteral("o"), QStringLiteral("NULL"), vecchie), {}},
        {QStringLiteral("TesUpd"), QStringLiteral("UPDATE OF Anno, NumReg, DataReg"), QStringLiteral("MovMagTes"),
         datata(QStringLiteral("OLD"), QStringLiteral("NULL")) + u' ' + datata(QStringLiteral("NEW"), QStringLiteral("NEW.DataReg")),
         {}, cambiata({"Anno", "NumReg", "DataReg"})},
    };
    // PostgreSQL: deletes, which take a movement's rows by the thousand in one statement, handled
    // once per statement over the rows it removed, their functions looking rows up through their
    // keys only (a plan made for a statement of one row is kept for one of thousands, and the other
    // way round); inserts, which a record set's copy makes a row at a time, and updates of the
    // columns that matter, row by row: a statement's trigger costs a table of its rows even for one.
    QStringList r;
    for (const Regola &g : regole) {
        const QString nome = QStringLiteral("MovMagMatrArt_") + g.nome;
        if (!pg) {
            r << QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 %4 BEGIN %5 END")
                     .arg(nome, g.evento, g.tabella, g.quando, g.perRiga);
            continue;
        }
        const bool perIstruzione = !g.perIstruzione.isEmpty();
        r << QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql %3"
                            "AS $corpo$ BEGIN %2 RETURN NULL; END $corpo$")
                 .arg(nome, perIstruzione ? g.perIstruzione : g.perRiga,
                      perIstruzione ? QStringLiteral("SET enable_seqscan = off SET search_path FROM CURRENT ")
                                    : QStringLiteral("SET plan_cache_mode = %1 ").arg(kPianoUnico));
        r << QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 %4 EXECUTE FUNCTION %1()")
                 .arg(nome, g.evento, g.tabella,
                      !perIstruzione ? QStringLiteral("FOR EACH ROW ") + g.quando
                      : g.evento == u"INSERT" ? QStringLiteral("REFERENCING NEW TABLE AS nuove FOR EACH STATEMENT")
                                              : QStringLiteral("REFERENCING OLD TABLE AS vecchie FOR EACH STATEMENT"));
    }
    return r;
}

// The schema the connection creates its tables in (PostgreSQL; none on SQLite).
QString schemaCorrente(QSqlQuery &q, Motore m)
{
    if (m != Motore::PostgreSQL)
        return {};
    esegui(q, QStringLiteral("SELECT current_schema()"), creazioneDi(kMatricoleArticolo));
    return q.next() ? q.value(0).toString() : QString();
}

// The mirror's triggers made in their present form, in place of any of an earlier one.
void rifaiRegoleMatricole(QSqlQuery &q, Motore m)
{
    const QString cosa = creazioneDi(kMatricoleArticolo);
    // PostgreSQL notes each trigger not there to drop: a new company has none. Its transaction
    // is always open here.
    if (m == Motore::PostgreSQL)
        esegui(q, QStringLiteral("SET LOCAL client_min_messages = warning"), cosa);
    for (const auto &[regola, tabella] : kRegoleMatricole)
        esegui(q, QStringLiteral("DROP TRIGGER IF EXISTS MovMagMatrArt_%1").arg(QLatin1StringView(regola)) +
                      (m == Motore::PostgreSQL ? QStringLiteral(" ON %1").arg(QLatin1StringView(tabella)) : QString()),
               cosa);
    for (const QString &regola : regoleMatricoleArticolo(m, schemaCorrente(q, m)))
        esegui(q, regola, cosa);
}

// The triggers that keep the mirror, and the mirror filled again from the movements there.
void creaMatricoleArticolo(QSqlQuery &q, Motore m)
{
    const QString cosa = creazioneDi(kMatricoleArticolo);
    rifaiRegoleMatricole(q, m);
    esegui(q, QStringLiteral("DELETE FROM MovMagMatrArt"), cosa);
    esegui(q, QStringLiteral("INSERT INTO MovMagMatrArt (Anno, NumReg, RigLiv, Matricola, Articolo, TipOpe, DataReg) SELECT "
                             "m.Anno, m.NumReg, m.RigLiv, m.Matricola, d.Articolo, m.TipOpe, t.DataReg FROM MovMagMatr m "
                             "JOIN MovMagDett d ON d.Anno = m.Anno AND d.NumReg = m.NumReg AND d.RigLiv = m.RigLiv "
                             "LEFT JOIN MovMagTes t ON t.Anno = m.Anno AND t.NumReg = m.NumReg WHERE d.Articolo IS NOT NULL"),
           cosa);
}

// PostgreSQL: whether the mirror's triggers are of an earlier form of this program (the serial's
// insert followed once per statement, a row's function with other settings for its run, or one
// whose body is not the one this program writes now), which the company keeps until they are made again.
bool regoleMatricoleVecchie(QSqlDatabase &db)
{
    QSqlQuery q(db);
    const QString cosa = creazioneDi(kMatricoleArticolo);
    esegui(q, QStringLiteral("SELECT COUNT(*) FROM pg_trigger t JOIN pg_proc p ON p.oid = t.tgfoid WHERE t.tgrelid = "
                             "to_regclass(quote_ident(current_schema()) || '.movmagmatr') AND t.tgname = "
                             "'movmagmatrart_matrins' AND (t.tgtype & 1) = 1 AND p.proconfig = ARRAY['plan_cache_mode=%1']")
                  .arg(kPianoUnico),
           cosa);
    if (!q.next() || q.value(0).toInt() == 0)
        return true;
    // Each function's body as made now, by its name as the catalogue keeps it.
    QHash<QString, QString> corpi;
    const QString crea = QStringLiteral("CREATE OR REPLACE FUNCTION ");
    for (const QString &r : regoleMatricoleArticolo(Motore::PostgreSQL, schemaCorrente(q, Motore::PostgreSQL)))
        if (r.startsWith(crea))
            corpi.insert(r.mid(crea.size()).section(u'(', 0, 0).toLower(), r.section(QStringLiteral("$corpo$"), 1, 1));
    esegui(q, QStringLiteral("SELECT p.proname, p.prosrc FROM pg_proc p WHERE p.pronamespace = (SELECT n.oid FROM "
                             "pg_namespace n WHERE n.nspname = current_schema()) AND p.proname LIKE 'movmagmatrart\\_%'"),
           cosa);
    while (q.next()) {
        const auto c = corpi.constFind(q.value(0).toString());
        if (c != corpi.cend() && *c == q.value(1).toString())
            corpi.erase(c);
    }
    return !corpi.isEmpty();
}

enum class SeEsistono { Rifiuta, LasciaSeComplete };

// Creates the project's tables and indexes on a connection whose transaction is already open (the
// caller ends it); `rifiuto` is the refusal when the database already holds some of them. False
// when the rule left a complete database as it was.
bool creaNellaTransazione(QSqlDatabase &db, const Progetto &p, SeEsistono regola, const QString &rifiuto)
{
    const Motore m = Connessione::motoreDi(db);
    QSqlQuery q(db);
    const QSet<QString> esistenti = tabelleEsistenti(db, m);
    qsizetype gia = 0;
    for (const Tabella &t : p.tabelle)
        gia += esistenti.contains(t.nome.toLower()) ? 1 : 0;
    if (gia > 0) {
        if (regola == SeEsistono::LasciaSeComplete && gia == p.tabelle.size())
            return false;
        throw ErroreDb(NumErr::ErroreMotore, rifiuto);
    }
    // citext may already be there (installed in the template, or by another company); asking
    // first spares the privilege CREATE EXTENSION needs and the server's notice.
    if (m == Motore::PostgreSQL) {
        const QString cosa = QStringLiteral("Installazione dell'estensione citext non riuscita");
        esegui(q, QStringLiteral("SELECT 1 FROM pg_extension WHERE extname = 'citext'"), cosa);
        if (!q.next())
            esegui(q, QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"), cosa);
    }
    for (const Passo &passo : p.passi) {
        if (passo.tabella) {
            const Tabella &t = p.tabelle[passo.indice];
            esegui(q, sqlTabella(m, t), creazioneDi(t.nome));
        } else {
            const Indice &i = p.indici[passo.indice];
            esegui(q, sqlIndice(p, i), creazioneDi(i.tabella));
        }
    }
    if (cercaTabella(p, kMatricoleArticolo))
        creaMatricoleArticolo(q, m);
    // One statement for all the sizes: names are plain identifiers (checked by the parser),
    // sizes numbers, so they go in as literals.
    QStringList righe;
    for (const Tabella &t : p.tabelle)
        for (const Colonna &c : t.colonne)
            if (c.dimensione > 0)
                righe << QStringLiteral("('%1', '%2', %3)").arg(t.nome, c.nome).arg(c.dimensione);
    if (!righe.isEmpty())
        esegui(q, QStringLiteral("INSERT INTO %1 (Tabella, Campo, Dimensione) VALUES %2")
                      .arg(kTabellaDimensioni, righe.join(QStringLiteral(", "))),
               creazioneDi(kTabellaDimensioni));
    return true;
}

// Runs `crea` in a transaction of its own: committed when it answers true, rolled back when it
// answers false or fails. What `crea` answered.
template <class F>
bool inTransazione(QSqlDatabase &db, F crea)
{
    if (!db.isOpen())
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Database non aperto"));
    const Motore m = Connessione::motoreDi(db);
    QSqlQuery q(db);
    if (!q.exec(m == Motore::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")))
        throw ErroreDb(NumErr::ErroreMotore,
                       QStringLiteral("Impossibile iniziare la creazione dello schema: %1").arg(testoErrore(q)));
    try {
        if (!crea()) {
            q.exec(QStringLiteral("ROLLBACK"));
            return false;
        }
        if (!q.exec(QStringLiteral("COMMIT")))
            throw ErroreDb(NumErr::ErroreMotore,
                           QStringLiteral("Conferma della creazione dello schema non riuscita: %1").arg(testoErrore(q)));
        return true;
    } catch (...) {
        QSqlQuery annulla(db);
        annulla.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// The same in a transaction of its own: all or nothing.
void applica(QSqlDatabase &db, const Progetto &p, SeEsistono regola, const QString &rifiuto)
{
    inTransazione(db, [&] { return creaNellaTransazione(db, p, regola, rifiuto); });
}

// The tables added to the schema (and their indexes) that a company holding `esistenti` lacks;
// none when it lacks a table of the schema it was made with (it is no whole company).
Progetto aggiunteMancanti(const Progetto &p, const QSet<QString> &esistenti)
{
    Progetto mancanti;
    for (const Passo &passo : p.passi) {
        if (passo.tabella) {
            const Tabella &t = p.tabelle[passo.indice];
            if (esistenti.contains(t.nome.toLower()))
                continue;
            if (!t.aggiunta)
                return {};
            mancanti.tabelle << t;
            mancanti.passi << Passo{true, mancanti.tabelle.size() - 1};
        } else if (const Indice &i = p.indici[passo.indice]; cercaTabella(mancanti, i.tabella)) {
            mancanti.indici << i;
            mancanti.passi << Passo{false, mancanti.indici.size() - 1};
        }
    }
    return mancanti;
}

const QString kGiaDitta = QStringLiteral("Il database contiene già le tabelle della ditta");

}  // namespace

void crea(QSqlDatabase &db)
{
    applica(db, progettoDitta(), SeEsistono::Rifiuta, kGiaDitta);
}

void creaInTransazione(QSqlDatabase &db)
{
    if (!db.isOpen())
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Database non aperto"));
    creaNellaTransazione(db, progettoDitta(), SeEsistono::Rifiuta, kGiaDitta);
}

bool completa(QSqlDatabase &db)
{
    const Progetto &p = progettoDitta();
    struct Mancanze {
        bool intera = false;
        Progetto tabelle;              // tables added to the schema since, with their indexes
        QList<const Indice *> indici;  // indexes added since to tables the company has
        // Columns added since to tables the company has.
        QList<std::pair<const Tabella *, const Colonna *>> colonne;
        // PostgreSQL: the mirror's triggers in an earlier form, made again.
        bool regole = false;
        // The mirror without the columns it gained since: its triggers made again, its rows
        // written again with them.
        bool specchio = false;
        bool nessuna() const
        {
            return tabelle.tabelle.isEmpty() && indici.isEmpty() && colonne.isEmpty() && !regole && !specchio;
        }
    };
    const auto leggi = [&] {
        const Motore m = Connessione::motoreDi(db);
        const QSet<QString> esistenti = tabelleEsistenti(db, m);
        Mancanze r;
        r.intera = std::all_of(p.tabelle.cbegin(), p.tabelle.cend(),
                               [&](const Tabella &t) { return esistenti.contains(t.nome.toLower()); });
        r.tabelle = aggiunteMancanti(p, esistenti);
        if (r.intera || !r.tabelle.tabelle.isEmpty()) {
            const QSet<QString> indici = esistentiNelDb(db, m, Oggetti::Indici);
            for (const Indice &i : p.indici)
                if (esistenti.contains(i.tabella.toLower()) && !indici.contains(i.nome.toLower()))
                    r.indici << &i;
            const QSet<QString> colonne = colonneEsistenti(db, m);
            for (const Tabella &t : p.tabelle)
                if (esistenti.contains(t.nome.toLower()))
                    for (const Colonna &c : t.colonne)
                        if (!colonne.contains(t.nome.toLower() + u'.' + c.nome.toLower()))
                            r.colonne.push_back({&t, &c});
            r.specchio = std::any_of(std::cbegin(kColonneStatoMatricole), std::cend(kColonneStatoMatricole),
                                     [&](const QString &c) {
                                         return esistenti.contains(kMatricoleArticolo.toLower()) &&
                                                !colonne.contains(kMatricoleArticolo.toLower() + u'.' + c.toLower());
                                     });
            r.regole = !r.specchio && m == Motore::PostgreSQL && esistenti.contains(kMatricoleArticolo.toLower()) &&
                       regoleMatricoleVecchie(db);
        }
        return r;
    };
    if (!db.isOpen())
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Database non aperto"));
    // Looked at first outside a transaction: a whole company, the usual case, takes no write lock.
    if (const Mancanze prima = leggi(); prima.nessuna())
        return prima.intera;
    inTransazione(db, [&] {
        // Read again under the lock: another program may have completed it meanwhile.
        const Mancanze mancanze = leggi();
        if (mancanze.nessuna())
            return false;
        if (!mancanze.tabelle.tabelle.isEmpty())
            creaNellaTransazione(db, mancanze.tabelle, SeEsistono::Rifiuta, kGiaDitta);
        // An index added to the schema for a table the company already had: without it the reads
        // it serves would walk the whole table.
        QSqlQuery q(db);
        // A column added to a table the company already had, empty in its rows (whoever reads it
        // fills what it needs), before the indexes that may cover it.
        const Motore m = Connessione::motoreDi(db);
        for (const auto &[t, c] : mancanze.colonne) {
            QString definizione = c->nome + u' ' + tipoSql(m, c->tipo);
            if (!c->resto.isEmpty())
                definizione += u' ' + c->resto;
            esegui(q, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(nomeSql(*t), definizione), creazioneDi(t->nome));
        }
        // Filled before its new index is built; the old one, which the reads no longer take, goes.
        if (mancanze.specchio) {
            esegui(q, QStringLiteral("DROP INDEX IF EXISTS %1").arg(kIndiceArticoloVecchio), creazioneDi(kMatricoleArticolo));
            creaMatricoleArticolo(q, m);
        }
        for (const Indice *i : mancanze.indici)
            esegui(q, sqlIndice(p, *i), creazioneDi(i->tabella));
        if (mancanze.regole)
            rifaiRegoleMatricole(q, m);
        return true;
    });
    return leggi().intera;
}

void crea(QSqlDatabase &db, const QString &sorgente)
{
    applica(db, leggiProgetto(sorgente), SeEsistono::Rifiuta, kGiaDitta);
}

void creaComune(QSqlDatabase &db)
{
    static const Progetto p = leggiProgetto(leggiRisorsa(QStringLiteral(":/db/comune.sql")));
    applica(db, p, SeEsistono::LasciaSeComplete,
            QStringLiteral("Il database comune contiene solo una parte delle sue tabelle"));
}

QStringList tabelle()
{
    QStringList nomi;
    for (const Tabella &t : progettoDitta().tabelle)
        nomi << t.nome;
    return nomi;
}

int dimensioneCampo(const QSqlDatabase &db, const QString &tabella, const QString &campo)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT Dimensione FROM %1 WHERE Tabella = ? AND Campo = ?").arg(kTabellaDimensioni));
    q.addBindValue(tabella);
    q.addBindValue(campo);
    if (!q.exec())
        throw ErroreDb(NumErr::ErroreMotore,
                       QStringLiteral("Lettura della dimensione di %1.%2 non riuscita: %3").arg(tabella, campo, testoErrore(q)));
    return q.next() ? q.value(0).toInt() : 0;
}

QString tipoTesto(Motore m) { return tipoSql(m, QStringLiteral("TESTO")); }

}  // namespace Schema
