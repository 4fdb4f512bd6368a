/*
 * Turns an SQL statement into rows a grid can count, page and write back. The SorgenteSql
 * constructor splits off the ORDER BY, then matches the select list and the FROM tables with the
 * database schema to learn which table and field each result column comes from. Reading wraps or
 * extends that split statement; writing builds INSERT, UPDATE and DELETE for one work table,
 * chosen through the key columns in m_chiave. The text helpers look only at the top level of the
 * statement, so subqueries, function arguments and quoted text do not mislead them.
 */
#include "suite/ui/SorgenteRighe.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace {

// Positions of the top-level (outside quotes and parentheses) occurrences of a keyword.
QList<qsizetype> paroleAlto(const QString &sql, const QString &parola)
{
    // In "SELECT a, (SELECT b FROM t) FROM u" the word "from" gives only position 28: the one at
    // 20 lies inside parentheses.
    QList<qsizetype> out;
    int livello = 0;
    // Null means outside quotes; otherwise it holds the character that must close them. A doubled
    // quote, as in 'it''s', closes and reopens at once, so the text stays covered.
    QChar virgolette;
    const qsizetype n = sql.size(), m = parola.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (!virgolette.isNull()) {
            if (c == virgolette)
                virgolette = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            virgolette = c;
            continue;
        }
        if (c == u'(') {
            ++livello;
            continue;
        }
        if (c == u')') {
            --livello;
            continue;
        }
        if (livello != 0 || i + m > n)
            continue;
        if (sql.mid(i, m).compare(parola, Qt::CaseInsensitive) != 0)
            continue;
        // Whole words only: "order" is not found in "reorder" or "order_id". The underscore is
        // tested apart because isLetterOrNumber does not include it.
        const bool primaOk = i == 0 || !(sql.at(i - 1).isLetterOrNumber() || sql.at(i - 1) == u'_');
        const bool dopoOk = i + m >= n || !(sql.at(i + m).isLetterOrNumber() || sql.at(i + m) == u'_');
        if (primaOk && dopoOk)
            out << i;
    }
    return out;
}

// Splits at top-level commas.
QStringList dividiVirgole(const QString &s)
{
    // "a, coalesce(b, c), 'x,y'" gives three pieces. Quotes are followed inside parentheses too,
    // so a parenthesis within a literal does not shift the level.
    QStringList out;
    int livello = 0;
    QChar virgolette;
    QString pezzo;
    for (const QChar c : s) {
        if (!virgolette.isNull()) {
            pezzo += c;
            if (c == virgolette)
                virgolette = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            virgolette = c;
        else if (c == u'(')
            ++livello;
        else if (c == u')')
            --livello;
        else if (c == u',' && livello == 0) {
            out << pezzo.trimmed();
            pezzo.clear();
            continue;
        }
        pezzo += c;
    }
    // An empty piece after the last comma is dropped, but one between two commas is kept, so the
    // later items do not change position.
    if (!pezzo.trimmed().isEmpty())
        out << pezzo.trimmed();
    return out;
}

// Matches a plain column reference. "t.campo" captures t and campo; "campo" alone captures it
// first and leaves the second group empty, which is how leggiColonne tells the two apart. A call,
// a number or a quoted name does not match.
const QRegularExpression &identificatore()
{
    static const QRegularExpression re(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)(?:\\.([A-Za-z_][A-Za-z0-9_]*))?$"));
    return re;
}

// Words that cannot be a table's alias: in "a LEFT JOIN b" they keep LEFT from being read as the
// alias of a.
bool parolaChiave(const QString &p)
{
    static const QStringList parole = {QStringLiteral("inner"), QStringLiteral("left"), QStringLiteral("right"),
                                       QStringLiteral("full"), QStringLiteral("outer"), QStringLiteral("cross"),
                                       QStringLiteral("join"), QStringLiteral("on"), QStringLiteral("where"),
                                       QStringLiteral("group"), QStringLiteral("order"), QStringLiteral("having"),
                                       QStringLiteral("limit"), QStringLiteral("as"), QStringLiteral("using")};
    return parole.contains(p.toLower());
}

// The window's statement `corpo` with its own order `ordine`, where SQLite plans it: that order,
// on the key the window reads by, keeps SQLite to the key's index whatever its statistics say
// (suite/core/Piani.h), for the count and the reading of the columns as for the pages.
// PostgreSQL counts without it.
QString ordinato(GestDb &db, const QString &chiaveDb, const QString &corpo, const QString &ordine)
{
    if (ordine.isEmpty() || db.Motore(chiaveDb) != Motore::SQLite)
        return corpo;
    return corpo + QStringLiteral(" ORDER BY ") + ordine;
}

}  // namespace

// ---- SorgenteRighe ----

void SorgenteRighe::inserisci(const QVariantList &)
{
    // Base behaviour of the three writing methods: a source is read-only unless it supplies its
    // own, as SorgenteSql does.
    throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Le righe di questa griglia non si possono scrivere"));
}

void SorgenteRighe::aggiorna(const QVariantList &, const QVariantList &, const QList<int> &)
{
    throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Le righe di questa griglia non si possono scrivere"));
}

void SorgenteRighe::cancella(const QVariantList &)
{
    throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Le righe di questa griglia non si possono scrivere"));
}

// Case is ignored, and when two columns share a name the first one is found; -1 when there is
// none.
int SorgenteRighe::colonna(const QString &nome) const
{
    for (int i = 0; i < numeroColonne(); ++i)
        if (info(i).nome.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---- SorgenteSql ----

void SorgenteSql::dividiOrdine(const QString &sql, QString &corpo, QString &ordine)
{
    const QList<qsizetype> pos = paroleAlto(sql, QStringLiteral("order"));
    // Taken from the end, so the last ORDER followed by BY is the statement's own. "SELECT a FROM
    // t ORDER BY a DESC" gives corpo "SELECT a FROM t" and ordine "a DESC".
    for (auto it = pos.crbegin(); it != pos.crend(); ++it) {
        const QString dopo = sql.mid(*it + 5).trimmed();
        if (dopo.startsWith(QStringLiteral("by"), Qt::CaseInsensitive) && (dopo.size() == 2 || dopo.at(2).isSpace())) {
            corpo = sql.left(*it).trimmed();
            ordine = dopo.mid(2).trimmed();
            return;
        }
    }
    corpo = sql.trimmed();
    ordine.clear();
}

std::vector<std::pair<QString, QString>> SorgenteSql::vociSelect(const QString &sql)
{
    // Pairs of expression and alias in select order, the alias empty when none is written. The
    // list is empty when the statement has no top-level SELECT or FROM.
    std::vector<std::pair<QString, QString>> out;
    const QList<qsizetype> sel = paroleAlto(sql, QStringLiteral("select"));
    const QList<qsizetype> from = paroleAlto(sql, QStringLiteral("from"));
    if (sel.isEmpty() || from.isEmpty())
        return out;
    QString lista = sql.mid(sel.first() + 6, from.first() - sel.first() - 6).trimmed();
    if (lista.startsWith(QStringLiteral("distinct "), Qt::CaseInsensitive))
        lista = lista.mid(9).trimmed();
    for (const QString &voce : dividiVirgole(lista)) {
        // "expr AS alias", or "expr alias" when the last word follows a plain expression.
        const QList<qsizetype> as = paroleAlto(voce, QStringLiteral("as"));
        // The AS of a CAST sits inside parentheses and is not seen here: "CAST(a AS int) AS b"
        // gives the expression "CAST(a AS int)" and the alias "b".
        if (!as.isEmpty()) {
            out.emplace_back(voce.left(as.last()).trimmed(), voce.mid(as.last() + 2).trimmed());
            continue;
        }
        // "t.a nome" splits into t.a and nome, while "a + b" stays whole, because what precedes b
        // ends in an operator.
        static const QRegularExpression spazioAlias(QStringLiteral("^(.*[A-Za-z0-9_)\\]])\\s+([A-Za-z_][A-Za-z0-9_]*)$"));
        const auto m = spazioAlias.match(voce);
        if (m.hasMatch() && !identificatore().match(voce).hasMatch() && !voce.endsWith(u')'))
            out.emplace_back(m.captured(1).trimmed(), m.captured(2));
        else
            out.emplace_back(voce, QString());
    }
    return out;
}

SorgenteSql::SorgenteSql(GestDb &db, const QString &chiaveDb, const QString &sql, const QVariantList &parametri)
    : m_db(db), m_chiaveDb(chiaveDb), m_sql(sql), m_parametri(parametri)
{
    // This must come first: leggiColonne works on the m_corpo and m_ordine it fills.
    dividiOrdine(sql, m_corpo, m_ordine);
    leggiColonne();
}

void SorgenteSql::leggiColonne()
{
    // FROM tables and their aliases.
    std::vector<std::pair<QString, QString>> from;  // table, alias
    const QList<qsizetype> pf = paroleAlto(m_corpo, QStringLiteral("from"));
    if (!pf.isEmpty()) {
        // The clause ends at the nearest of these words after FROM, or at the end of the body.
        // ORDER is not among them because m_corpo no longer contains it.
        qsizetype fine = m_corpo.size();
        for (const char *p : {"where", "group", "having", "limit", "union"})
            for (qsizetype pos : paroleAlto(m_corpo, QString::fromLatin1(p)))
                if (pos > pf.first() && pos < fine)
                    fine = pos;
        const QString clausola = m_corpo.mid(pf.first() + 4, fine - pf.first() - 4);
        static const QRegularExpression parole(QStringLiteral("[A-Za-z_][A-Za-z0-9_.]*|\\(|\\)|,|="));
        QStringList t;
        for (auto it = parole.globalMatch(clausola); it.hasNext();)
            t << it.next().captured(0);
        for (qsizetype i = 0; i < t.size(); ++i) {
            // A table name can stand only first, after a comma or after JOIN. "fatture f JOIN
            // clienti AS c ON f.id = c.id" gives (fatture, f) and (clienti, c); the words of the
            // ON condition are passed over.
            const bool inizio = i == 0 || t.at(i - 1) == u',' || t.at(i - 1).compare(QStringLiteral("join"), Qt::CaseInsensitive) == 0;
            if (!inizio || parolaChiave(t.at(i)) || t.at(i) == u'(')
                continue;
            QString alias;
            qsizetype j = i + 1;
            if (j < t.size() && t.at(j).compare(QStringLiteral("as"), Qt::CaseInsensitive) == 0)
                ++j;
            if (j < t.size() && !parolaChiave(t.at(j)) && t.at(j) != u',' && t.at(j) != u'(' && t.at(j) != u')')
                alias = t.at(j);
            from.emplace_back(t.at(i), alias);
            m_tabelleFrom << t.at(i);
        }
    }
    // Turns an alias or a table name into the table name. An unknown qualifier comes back
    // unchanged and is then tried as a table name.
    auto risolvi = [&](const QString &q) -> QString {
        for (const auto &[tab, al] : from)
            if (tab.compare(q, Qt::CaseInsensitive) == 0 || al.compare(q, Qt::CaseInsensitive) == 0)
                return tab;
        return q;
    };

    // LIMIT 0 yields the column names without reading rows. The parameters are still bound, since
    // their placeholders remain in the text.
    QSqlQuery q = m_db.EseguiParametri(m_chiaveDb, ordinato(m_db, m_chiaveDb, m_corpo, m_ordine) + QStringLiteral(" LIMIT 0"), m_parametri);
    const QSqlRecord rec = q.record();
    const auto voci = vociSelect(m_corpo);
    // A star expands to several columns, so the select items no longer line up with the result by
    // position. Each column is then known only by the name the result gives it. COUNT(*) does not
    // count as a star, as it ends in a parenthesis.
    const bool stella = std::any_of(voci.begin(), voci.end(), [](const auto &v) { return v.first.endsWith(u'*'); });
    m_info.clear();
    for (int i = 0; i < rec.count(); ++i) {
        InfoColonna c;
        c.nome = rec.fieldName(i);
        QString qualificatore, campo;
        if (!stella && i < static_cast<int>(voci.size())) {
            c.espressione = voci[static_cast<size_t>(i)].first;
            const auto m = identificatore().match(c.espressione);
            if (m.hasMatch()) {
                if (m.captured(2).isEmpty())
                    campo = m.captured(1);
                else {
                    qualificatore = m.captured(1);
                    campo = m.captured(2);
                }
            }
            // The name as the statement writes it (PostgreSQL reports it in lower case).
            const QString alias = voci[static_cast<size_t>(i)].second;
            if (!alias.isEmpty())
                c.nome = alias;
            else if (!campo.isEmpty())
                c.nome = campo;
        } else {
            campo = c.nome;
            c.espressione = c.nome;
        }
        // A computed expression has no campo, so it keeps an empty table and field and info()
        // reports it as not writable.
        if (!campo.isEmpty()) {
            if (!qualificatore.isEmpty()) {
                c.tabella = risolvi(qualificatore);
            } else {
                // An unqualified field belongs to the first FROM table whose schema has it.
                for (const auto &[tab, al] : from) {
                    auto s = m_db.Tabella(m_chiaveDb, tab);
                    if (s && s->colonna(campo)) {
                        c.tabella = tab;
                        break;
                    }
                }
            }
            // The schema has the last word: it supplies the names as it spells them and the type.
            // A column it does not know loses its table, so tabellaLavoro cannot pick that table
            // through it.
            auto s = c.tabella.isEmpty() ? nullptr : m_db.Tabella(m_chiaveDb, c.tabella);
            if (const ColonnaSchema *cs = s ? s->colonna(campo) : nullptr) {
                c.campo = cs->nome;
                c.tabella = s->nome;
                c.genere = cs->genere;
                c.denaro = cs->denaro;
                c.dimensione = cs->dimensione;
            } else {
                c.tabella.clear();
            }
        }
        m_info.push_back(c);
    }
}

QString SorgenteSql::tabellaLavoro() const
{
    // The first key column with a known table decides which table is written; failing that, the
    // first table of FROM, or an empty string when there is none.
    for (int k : m_chiave)
        if (k >= 0 && k < numeroColonne() && !m_info[static_cast<size_t>(k)].tabella.isEmpty())
            return m_info[static_cast<size_t>(k)].tabella;
    return m_tabelleFrom.value(0);
}

InfoColonna SorgenteSql::info(int colonna) const
{
    if (colonna < 0 || colonna >= numeroColonne())
        return {};
    InfoColonna c = m_info[static_cast<size_t>(colonna)];
    // Worked out at each call, so it follows m_chiave. With the key in fatture, a column joined
    // from clienti can be shown but not written.
    c.aggiornabile = !c.campo.isEmpty() && c.tabella.compare(tabellaLavoro(), Qt::CaseInsensitive) == 0;
    return c;
}

qint64 SorgenteSql::conta()
{
    QSqlQuery q = m_db.EseguiParametri(m_chiaveDb, QStringLiteral("SELECT COUNT(*) FROM (") + ordinato(m_db, m_chiaveDb, m_corpo, m_ordine) + QStringLiteral(") conta_righe"),
                                       m_parametri);
    // Kept so that inserisci and cancella can adjust the total without counting again.
    m_conta = q.next() ? q.value(0).toLongLong() : 0;
    return m_conta;
}

std::vector<QVariantList> SorgenteSql::leggi(qint64 primo, int quanti)
{
    std::vector<QVariantList> out;
    if (quanti <= 0)
        return out;
    // Without an order of its own the rows are paged in the order of their columns, so that
    // every page is the same each time it is read.
    QString ordine = m_ordine;
    if (ordine.isEmpty()) {
        QStringList n;
        // ORDER BY accepts column positions counted from 1: three columns give "1,2,3".
        for (int i = 1; i <= numeroColonne(); ++i)
            n << QString::number(i);
        ordine = n.join(u',');
    }
    QVariantList par = m_parametri;
    // These follow the statement's own parameters, in the order of the placeholders LIMIT and
    // OFFSET: leggi(200, 50) adds 50 and 200, and reads the 201st to the 250th row.
    par << quanti << primo;
    QSqlQuery q = m_db.EseguiParametri(m_chiaveDb, m_corpo + QStringLiteral(" ORDER BY ") + ordine + QStringLiteral(" LIMIT ? OFFSET ?"),
                                       par);
    const int n = q.record().count();
    while (q.next()) {
        QVariantList riga;
        riga.reserve(n);
        for (int i = 0; i < n; ++i)
            riga << q.value(i);
        out.push_back(std::move(riga));
    }
    return out;
}

QVariantList SorgenteSql::parametriChiave(const QVariantList &valori, QStringList &condizioni) const
{
    QVariantList par;
    // Without key columns there would be no condition to tell the row from the others.
    if (m_chiave.isEmpty())
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("La griglia non ha colonne chiave: impossibile scrivere la riga"));
    for (int k : m_chiave) {
        const InfoColonna c = info(k);
        if (!c.aggiornabile)
            throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Colonna chiave non scrivibile: %1").arg(c.nome));
        // valori is indexed by column number, not by position in the key, so callers pass a list
        // laid out like a whole row.
        const QVariant v = valori.value(k);
        // In SQL "= NULL" is never true, so a null key part becomes IS NULL and binds nothing.
        // Keys a = 7 and b null give "a = ?" and "b IS NULL", with 7 as the one parameter.
        if (!v.isValid() || v.isNull()) {
            condizioni << c.campo + QStringLiteral(" IS NULL");
        } else {
            condizioni << c.campo + QStringLiteral(" = ?");
            par << v;
        }
    }
    return par;
}

void SorgenteSql::inserisci(const QVariantList &riga)
{
    QStringList colonne, segni;
    QVariantList valori;
    for (int i = 0; i < numeroColonne(); ++i) {
        const InfoColonna c = info(i);
        const QVariant v = riga.value(i);
        // Null cells are left out of the INSERT, so the database applies its own default to those
        // fields.
        if (!c.aggiornabile || !v.isValid() || v.isNull())
            continue;
        colonne << c.campo;
        segni << QStringLiteral("?");
        valori << v;
    }
    m_db.EseguiParametri(m_chiaveDb,
                         QStringLiteral("INSERT INTO ") + tabellaLavoro() + QStringLiteral(" (") + colonne.join(u',') +
                             QStringLiteral(") VALUES (") + segni.join(u',') + u')',
                         valori, GestDb::Savepoint);
    // A negative total is left alone; only one already counted is moved.
    if (m_conta >= 0)
        ++m_conta;
}

void SorgenteSql::aggiorna(const QVariantList &chiaveOriginale, const QVariantList &riga, const QList<int> &cambiate)
{
    QStringList set, condizioni;
    QVariantList valori;
    for (int i = 0; i < numeroColonne(); ++i) {
        const InfoColonna c = info(i);
        // An empty cambiate means every writable column. Unlike in inserisci, nulls are written
        // here, so a cell can be emptied.
        if (!c.aggiornabile || (!cambiate.isEmpty() && !cambiate.contains(i)))
            continue;
        set << c.campo + QStringLiteral(" = ?");
        valori << riga.value(i);
    }
    if (set.isEmpty())
        return;
    // The SET values come first and the key values after, as their placeholders do. The original
    // key finds the row even when the key itself changes: from 5 to 8 binds 8, then 5.
    valori << parametriChiave(chiaveOriginale, condizioni);
    m_db.EseguiParametri(m_chiaveDb,
                         QStringLiteral("UPDATE ") + tabellaLavoro() + QStringLiteral(" SET ") + set.join(QStringLiteral(", ")) +
                             QStringLiteral(" WHERE ") + condizioni.join(QStringLiteral(" AND ")),
                         valori, GestDb::Savepoint);
    // Zero means that no row has the original key any more; more than one means that the key
    // columns do not single out a row. Both raise the same error.
    if (m_db.RigheToccate(m_chiaveDb) != 1)
        throw ErroreDb(NumErr::ModificatoDaAltri, QStringLiteral("La riga è stata modificata o cancellata da un altro utente"));
}

void SorgenteSql::cancella(const QVariantList &chiave)
{
    QStringList condizioni;
    // The same key conditions as in aggiorna, so a missing or non-writable key column throws
    // before anything is deleted.
    const QVariantList par = parametriChiave(chiave, condizioni);
    m_db.EseguiParametri(m_chiaveDb,
                         QStringLiteral("DELETE FROM ") + tabellaLavoro() + QStringLiteral(" WHERE ") + condizioni.join(QStringLiteral(" AND ")),
                         par, GestDb::Savepoint);
    // The remembered total does not go below zero.
    if (m_conta > 0)
        --m_conta;
}
