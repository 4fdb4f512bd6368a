#include "suite/core/GestRec.h"

#include "suite/core/FunzioniNumeri.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/LettorePg.h"
#include "suite/core/LettoreSqlite.h"
#include "suite/core/NumeroTesto.h"
#include "suite/core/ScritturaNellaTransazione.h"
#include "suite/core/SondaIstruzioni.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QSqlField>
#include <QSqlRecord>
#include <QSet>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace {

// ---------------------------------------------------------------------------------------------
// Just enough of the SELECT text to know the tables of the FROM clause (order and aliases) and
// the aliases of the select list. The engine reports the base table of every column; this
// fills in what it does not: aliases the callers qualify names with, the column a renamed item
// comes from, which table comes first.

struct Token {
    enum Tipo { Ident, Stringa, Numero, Simbolo } tipo = Simbolo;
    QString testo;     // identifiers without their quotes
    bool citato = false;
    bool parola(const char *p) const
    {
        return tipo == Ident && !citato && testo.compare(QLatin1String(p), Qt::CaseInsensitive) == 0;
    }
    bool simbolo(char c) const { return tipo == Simbolo && testo.size() == 1 && testo[0] == QLatin1Char(c); }
};

// Walks the tokens of a statement, skipping blanks and comments: f(tipo, testo, citato) for each,
// the text as written (a literal's without its quotes, its doubled quotes left as they are; an
// identifier's without its quotes).
template <class F>
void scorriToken(QStringView s, F &&f)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype fine = s.indexOf(u"*/", i + 2);
            i = fine < 0 ? n : fine + 2;
        } else if (c == u'\'') {
            const qsizetype a = ++i;
            qsizetype fine = n;
            while (i < n) {
                if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        i += 2;
                        continue;
                    }
                    fine = i++;
                    break;
                }
                ++i;
            }
            f(Token::Stringa, s.sliced(a, fine - a), false);
        } else if (c == u'"' || c == u'[' || c == u'`') {
            const QChar chiusa = c == u'[' ? QChar(u']') : c;
            const qsizetype a = ++i;
            while (i < n && s[i] != chiusa)
                ++i;
            f(Token::Ident, s.sliced(a, i - a), true);
            ++i;
        } else if (c.isLetter() || c == u'_') {
            const qsizetype a = i;
            while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_' || s[i] == u'$'))
                ++i;
            f(Token::Ident, s.sliced(a, i - a), false);
        } else if (c.isDigit()) {
            const qsizetype a = i;
            while (i < n && (s[i].isDigit() || s[i] == u'.'))
                ++i;
            f(Token::Numero, s.sliced(a, i - a), false);
        } else {
            f(Token::Simbolo, s.sliced(i, 1), false);
            ++i;
        }
    }
}

std::vector<Token> tokenizza(const QString &s)
{
    std::vector<Token> out;
    scorriToken(s, [&out](Token::Tipo tipo, QStringView testo, bool citato) {
        Token t{tipo, testo.toString(), citato};
        if (tipo == Token::Stringa)
            t.testo.replace(u"''"_s, u"'"_s);
        out.push_back(std::move(t));
    });
    return out;
}

// The form of a statement: its words and symbols with every text and number written the same
// way, so that the statements of one reading that differ only in their values share it. No
// value decides which table a column of the result comes from. Written in one pass straight
// from the text (it is made at every opening of a result set).
QString formaIstruzione(const QString &sql)
{
    QString forma;
    forma.reserve(sql.size() + 16);
    scorriToken(sql, [&forma](Token::Tipo tipo, QStringView testo, bool citato) {
        switch (tipo) {
        case Token::Stringa:
            forma += u"'' ";
            return;
        case Token::Numero:
            forma += u"0 ";
            return;
        case Token::Ident:
        case Token::Simbolo:
            if (citato)
                forma += u'"';
            forma += testo;
            forma += citato ? u"\" " : u" ";
            return;
        }
    });
    return forma;
}

struct VoceSelect {
    QString qualificatore;  // "T" of "T.Col" / "T.*"
    QString colonna;        // "Col" of a plain column reference
    QString alias;
    bool stella = false;
};

struct TabellaFrom {
    QString alias;   // as written (the table name itself when there is none)
    QString tabella; // empty for a derived table
};

struct AnalisiSelect {
    std::vector<VoceSelect> voci;
    std::vector<TabellaFrom> from;
};

bool parolaChiave(const Token &t)
{
    static const char *const parole[] = {"LEFT", "RIGHT", "INNER", "OUTER", "FULL", "CROSS", "JOIN",
                                         "ON", "USING", "WHERE", "GROUP", "ORDER", "HAVING", "LIMIT",
                                         "UNION", "NATURAL", "OFFSET", "EXCEPT", "INTERSECT", "WINDOW",
                                         "FOR", "AS", "FROM", "SELECT"};
    for (const char *p : parole)
        if (t.parola(p))
            return true;
    return false;
}

// Index just past the parenthesis that closes the one at `i`.
size_t saltaParentesi(const std::vector<Token> &tk, size_t i)
{
    int livello = 0;
    for (; i < tk.size(); ++i) {
        if (tk[i].simbolo('('))
            ++livello;
        else if (tk[i].simbolo(')') && --livello == 0)
            return i + 1;
    }
    return tk.size();
}

VoceSelect leggiVoce(const std::vector<Token> &v)
{
    VoceSelect voce;
    if (v.empty())
        return voce;
    size_t fine = v.size();
    // A trailing "AS alias", or an alias right after a closing parenthesis, a literal or a name.
    if (fine >= 2 && v[fine - 2].parola("AS") && v[fine - 1].tipo == Token::Ident) {
        voce.alias = v[fine - 1].testo;
        fine -= 2;
    } else if (fine >= 2 && v[fine - 1].tipo == Token::Ident && !parolaChiave(v[fine - 1])
               && (v[fine - 2].simbolo(')') || v[fine - 2].tipo == Token::Stringa
                   || v[fine - 2].tipo == Token::Numero
                   || (v[fine - 2].tipo == Token::Ident && !parolaChiave(v[fine - 2])))) {
        voce.alias = v[fine - 1].testo;
        fine -= 1;
    }
    if (fine == 1 && v[0].simbolo('*')) {
        voce.stella = true;
    } else if (fine == 3 && v[0].tipo == Token::Ident && v[1].simbolo('.') && v[2].simbolo('*')) {
        voce.stella = true;
        voce.qualificatore = v[0].testo;
    } else if (fine == 1 && v[0].tipo == Token::Ident) {
        voce.colonna = v[0].testo;
    } else if (fine == 3 && v[0].tipo == Token::Ident && v[1].simbolo('.') && v[2].tipo == Token::Ident) {
        voce.qualificatore = v[0].testo;
        voce.colonna = v[2].testo;
    }
    return voce;
}

AnalisiSelect analizza(const QString &sql)
{
    AnalisiSelect a;
    const std::vector<Token> tk = tokenizza(sql);
    size_t i = 0;
    while (i < tk.size() && !tk[i].parola("SELECT"))
        i = tk[i].simbolo('(') ? i + 1 : i + 1;
    if (i >= tk.size())
        return a;
    ++i;
    if (i < tk.size() && (tk[i].parola("DISTINCT") || tk[i].parola("ALL")))
        ++i;
    // Select list, up to the FROM of this level.
    std::vector<Token> voce;
    while (i < tk.size()) {
        if (tk[i].parola("FROM"))
            break;
        if (tk[i].simbolo('(')) {
            const size_t f = saltaParentesi(tk, i);
            voce.insert(voce.end(), tk.begin() + static_cast<std::ptrdiff_t>(i),
                        tk.begin() + static_cast<std::ptrdiff_t>(f));
            i = f;
            continue;
        }
        if (tk[i].simbolo(',')) {
            a.voci.push_back(leggiVoce(voce));
            voce.clear();
        } else {
            voce.push_back(tk[i]);
        }
        ++i;
    }
    a.voci.push_back(leggiVoce(voce));
    if (i >= tk.size())
        return a;
    ++i;
    // FROM clause: table references follow FROM, a comma or JOIN; parentheses around joins
    // (written the old way) only group; a parenthesis where a table is due and that opens a
    // SELECT is a derived table; any other parenthesis belongs to a condition and is skipped.
    bool tabellaAttesa = true;
    int gruppi = 0;
    while (i < tk.size()) {
        const Token &t = tk[i];
        if (gruppi == 0
            && (t.parola("WHERE") || t.parola("GROUP") || t.parola("ORDER") || t.parola("HAVING")
                || t.parola("LIMIT") || t.parola("UNION") || t.parola("OFFSET") || t.parola("EXCEPT")
                || t.parola("INTERSECT") || t.parola("WINDOW") || t.parola("FOR")))
            break;
        if (t.simbolo('(')) {
            if (tabellaAttesa && i + 1 < tk.size() && tk[i + 1].parola("SELECT")) {
                i = saltaParentesi(tk, i);
                TabellaFrom d;
                if (i < tk.size() && tk[i].parola("AS"))
                    ++i;
                if (i < tk.size() && tk[i].tipo == Token::Ident && !parolaChiave(tk[i]))
                    d.alias = tk[i++].testo;
                a.from.push_back(d);
                tabellaAttesa = false;
            } else if (tabellaAttesa) {
                ++gruppi;
                ++i;
            } else {
                i = saltaParentesi(tk, i);
            }
            continue;
        }
        if (t.simbolo(')')) {
            if (gruppi > 0)
                --gruppi;
            ++i;
            continue;
        }
        if (t.simbolo(',') || t.parola("JOIN")) {
            tabellaAttesa = true;
            ++i;
            continue;
        }
        if (t.parola("ON") || t.parola("USING")) {
            tabellaAttesa = false;
            ++i;
            continue;
        }
        if (tabellaAttesa && t.tipo == Token::Ident && !parolaChiave(t)) {
            TabellaFrom f;
            f.tabella = t.testo;
            ++i;
            if (i + 1 < tk.size() && tk[i].simbolo('.') && tk[i + 1].tipo == Token::Ident) {
                f.tabella = tk[i + 1].testo;  // schema.table
                i += 2;
            }
            if (i < tk.size() && tk[i].parola("AS"))
                ++i;
            if (i < tk.size() && tk[i].tipo == Token::Ident && !parolaChiave(tk[i]))
                f.alias = tk[i++].testo;
            else
                f.alias = f.tabella;
            a.from.push_back(f);
            tabellaAttesa = false;
            continue;
        }
        ++i;
    }
    return a;
}

// ---------------------------------------------------------------------------------------------
// Values

}  // namespace

// How a column's values are read back, and what a result knows of a column: named outside the
// anonymous namespace because the description of a result, declared for the connection's cache,
// holds its columns and must be the same type in every file that names it.
namespace gestrec {
enum class Lettura { Grezzo, Intero, Decimale, Testo, Data, DataOra, Forma };
}  // namespace gestrec
using gestrec::Lettura;

namespace {

Lettura daGenere(GenereColonna g)
{
    switch (g) {
    case GenereColonna::Intero: return Lettura::Intero;
    case GenereColonna::Decimale: return Lettura::Decimale;
    case GenereColonna::Testo: return Lettura::Testo;
    case GenereColonna::Data: return Lettura::Data;
    case GenereColonna::DataOra: return Lettura::DataOra;
    case GenereColonna::Altro: break;
    }
    return Lettura::Grezzo;
}

Lettura daTipoQt(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        return Lettura::Intero;
    case QMetaType::Double: case QMetaType::Float:
        return Lettura::Decimale;
    case QMetaType::QDate:
        return Lettura::Data;
    case QMetaType::QDateTime:
        return Lettura::DataOra;
    case QMetaType::QString:
        return Lettura::Testo;
    default:
        return Lettura::Grezzo;
    }
}

bool cifre(const QString &s, qsizetype da, qsizetype a)
{
    for (qsizetype i = da; i < a; ++i)
        if (!s[i].isDigit())
            return false;
    return true;
}

// "yyyy-MM-dd", "yyyy-MM-dd hh:mm[:ss[.zzz]]" (or with "T"): a date or a date-time; else nothing.
QVariant dataDaTesto(const QString &s, bool conOra)
{
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-' || !cifre(s, 0, 4) || !cifre(s, 5, 7) || !cifre(s, 8, 10))
        return QVariant();
    const QDate d(s.left(4).toInt(), s.mid(5, 2).toInt(), s.mid(8, 2).toInt());
    if (!d.isValid())
        return QVariant();
    if (s.size() == 10)
        return conOra ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(d);
    if (s.size() < 16 || (s[10] != u' ' && s[10] != u'T') || s[13] != u':')
        return QVariant();
    QString resto = s.mid(11);
    if (resto.endsWith(u'Z'))
        resto.chop(1);
    QTime t = QTime::fromString(resto, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QTime::fromString(resto.left(8), QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(resto.left(5), QStringLiteral("HH:mm"));
    if (!t.isValid())
        return QVariant();
    return conOra ? QVariant(QDateTime(d, t)) : QVariant(d);
}

// Significant digits of a plain number text: up to 15 survive a double unchanged.
bool entraInDouble(const QString &s)
{
    int n = 0;
    bool inizio = true;
    for (const QChar c : s) {
        if (!c.isDigit())
            continue;
        if (inizio && c == u'0')
            continue;
        inizio = false;
        ++n;
    }
    // Trailing zeros after the point do not count ("12.3400").
    if (s.contains(u'.')) {
        for (qsizetype i = s.size() - 1; i >= 0 && s[i] == u'0'; --i)
            --n;
    }
    return n <= 15;
}

QVariant leggi(const QVariant &v, Lettura l)
{
    if (v.isNull() || !v.isValid())
        return v;
    const int id = v.typeId();
    switch (l) {
    case Lettura::Grezzo:
        return v;
    case Lettura::Testo:
        return v;
    case Lettura::Intero:
        switch (id) {
        case QMetaType::LongLong: return v;
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
            return QVariant(v.toLongLong());
        case QMetaType::ULongLong: return QVariant(static_cast<qlonglong>(v.toULongLong()));
        case QMetaType::Double: {
            const double d = v.toDouble();
            return d == std::floor(d) && std::abs(d) < 9.0e15 ? QVariant(static_cast<qlonglong>(d)) : v;
        }
        case QMetaType::QString: {
            bool ok = false;
            const qlonglong n = v.toString().toLongLong(&ok);
            return ok ? QVariant(n) : v;
        }
        default: return v;
        }
    case Lettura::Decimale:
        switch (id) {
        case QMetaType::Double: return v;
        case QMetaType::LongLong: case QMetaType::Int: case QMetaType::ULongLong: case QMetaType::UInt:
            return QVariant(v.toDouble());
        case QMetaType::QString: {
            const QString s = v.toString();
            if (!entraInDouble(s))
                return v;
            bool ok = false;
            const double d = s.toDouble(&ok);
            return ok ? QVariant(d) : v;
        }
        default: return v;
        }
    case Lettura::Data:
        if (id == QMetaType::QDate)
            return v;
        if (id == QMetaType::QDateTime)
            return v.toDateTime().date();
        if (id == QMetaType::QString) {
            const QVariant d = dataDaTesto(v.toString(), false);
            return d.isValid() ? d : v;
        }
        return v;
    case Lettura::DataOra:
        if (id == QMetaType::QDateTime)
            return v;
        if (id == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        if (id == QMetaType::QString) {
            const QVariant d = dataDaTesto(v.toString(), true);
            return d.isValid() ? d : v;
        }
        return v;
    case Lettura::Forma:
        if (id == QMetaType::QString) {
            const QString s = v.toString();
            if (s.size() == 10) {
                const QVariant d = dataDaTesto(s, false);
                return d.isValid() ? d : v;
            }
            if (s.size() >= 16 && s.size() <= 29) {
                const QVariant d = dataDaTesto(s, true);
                return d.isValid() ? d : v;
            }
        }
        return v;
    }
    return v;
}

QVariant nullo() { return QVariant(QMetaType::fromType<QString>()); }

QString testoData(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QString testoDataOra(const QDateTime &dt)
{
    return dt.time().msec() != 0 ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                                 : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

[[noreturn]] void rifiuta(const ColonnaSchema &c, const QVariant &v, const QString &motivo)
{
    throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Valore non valido per il campo %1 (%2): %3")
                                             .arg(c.nome, v.toString(), motivo));
}

double numeroDa(const ColonnaSchema &c, const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? -1.0 : 0.0;
    case QMetaType::QString: {
        const auto norm = NumeroTesto::normalizza(v.toString());
        if (!norm)
            rifiuta(c, v, QStringLiteral("non è un numero"));
        return norm->toDouble();
    }
    default: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            rifiuta(c, v, QStringLiteral("non è un numero"));
        return d;
    }
    }
}

// The name of a field in a message, from the name the caller wrote ("Tab.Col" or "Col"); worked
// out only when a message needs it.
QString nomeCampo(const QString &scritto, const ColonnaSchema &c)
{
    const QString nome = scritto.trimmed().section(u'.', -1);
    return nome.isEmpty() ? c.nome : nome;
}

QDateTime dataOraDaTestoUtente(const QString &testo)
{
    // Dates are read as everywhere else in the program, two-digit years and ISO texts included.
    if (const auto d = Funzioni::LeggiDataOra(testo))
        return d->dataOra;
    const QString s = testo.trimmed();
    // A time of day alone is kept on the day the suite has always used for it.
    for (const char *f : {"H:mm:ss", "H:mm"}) {
        const QTime t = QTime::fromString(s, QLatin1String(f));
        if (t.isValid())
            return QDateTime(QDate(1899, 12, 30), t);
    }
    return QDateTime();
}

// The value to bind for a column: empty text and empty values as Null (when asked), numbers and
// dates read from the program's texts, dates as ISO text (one form on both engines), ranges kept;
// a text made fit for SQL (Funzioni::TestoPerDb), within the column's length, and in a key
// column in the one form of a code (Funzioni::FormaCodice).
// `nome` is the field's name in a message: as the caller wrote it, without a table qualifier
// (PostgreSQL's catalogue spells names in lower case), the column's own name when empty.
QVariant perScrittura(const QVariant &v, const ColonnaSchema *c, bool vuotoNullo, const QString &nome = QString())
{
    if (!v.isValid() || v.isNull())
        return nullo();
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
        return vuotoNullo ? nullo() : v;
    if (!c) {
        if (v.typeId() == QMetaType::QDate)
            return testoData(v.toDate());
        if (v.typeId() == QMetaType::QDateTime)
            return testoDataOra(v.toDateTime());
        return v;
    }
    switch (c->genere) {
    case GenereColonna::Intero: {
        const double d = numeroDa(*c, v);
        const double r = std::nearbyint(d);  // ties to even, as the suite converts to integers
        const double lim = c->bitInteri == 16 ? 32767.0 : c->bitInteri == 32 ? 2147483647.0 : 9.2e18;
        if (!std::isfinite(r) || r > lim || r < -lim - 1.0)
            rifiuta(*c, v, QStringLiteral("fuori dall'intervallo del campo"));
        return QVariant(static_cast<qlonglong>(r));
    }
    case GenereColonna::Decimale:
        if (v.typeId() == QMetaType::QString) {
            const auto norm = NumeroTesto::normalizza(v.toString());
            if (!norm)
                rifiuta(*c, v, QStringLiteral("non è un numero"));
            return *norm;  // exact: the engine reads the plain text
        }
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            return v;
        return QVariant(numeroDa(*c, v));
    case GenereColonna::Testo: {
        QString s;
        if (v.typeId() == QMetaType::QDate)
            s = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        else if (v.typeId() == QMetaType::QDateTime)
            s = v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        else
            s = v.toString();
        s = Funzioni::TestoPerDb(s);
        if (c->chiave) {
            // A code is kept in the one form it is looked up by.
            s = Funzioni::FormaCodice(s);
            if (s.isEmpty())
                return vuotoNullo ? nullo() : QVariant(s);
        }
        const int massimo = c->massimoCaratteri();
        if (massimo > 0 && s.size() > massimo)
            throw ErroreDb(NumErr::ErroreMotore,
                           QStringLiteral("Il campo %1 è troppo lungo (massimo %2 %3)")
                               .arg(nomeCampo(nome, *c), QString::number(massimo),
                                    massimo == 1 ? QStringLiteral("carattere") : QStringLiteral("caratteri")));
        return s;
    }
    case GenereColonna::Data:
    case GenereColonna::DataOra: {
        // A date into a date column is its own text: no date-time (and no time zone) to go through.
        if (c->genere == GenereColonna::Data && v.typeId() == QMetaType::QDate) {
            if (!v.toDate().isValid())
                rifiuta(*c, v, QStringLiteral("non è una data"));
            return testoData(v.toDate());
        }
        QDateTime dt;
        if (v.typeId() == QMetaType::QDate)
            dt = QDateTime(v.toDate(), QTime(0, 0));
        else if (v.typeId() == QMetaType::QDateTime)
            dt = v.toDateTime();
        else if (v.typeId() == QMetaType::QTime)
            dt = QDateTime(QDate(1899, 12, 30), v.toTime());
        else if (v.typeId() == QMetaType::QString)
            dt = dataOraDaTestoUtente(v.toString());
        if (!dt.isValid())
            rifiuta(*c, v, QStringLiteral("non è una data"));
        return c->genere == GenereColonna::Data ? testoData(dt.date()) : testoDataOra(dt);
    }
    case GenereColonna::Altro:
        break;
    }
    if (v.typeId() == QMetaType::QDate)
        return testoData(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return testoDataOra(v.toDateTime());
    return v;
}

// A value read, bound back to compare with what the row holds now.
QVariant perConfronto(const QVariant &grezzo)
{
    if (!grezzo.isValid() || grezzo.isNull())
        return nullo();
    if (grezzo.typeId() == QMetaType::QDate)
        return testoData(grezzo.toDate());
    if (grezzo.typeId() == QMetaType::QDateTime)
        return grezzo.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return grezzo;
}

QString cita(const QString &nome)
{
    QString s = nome;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

}  // namespace

// ---------------------------------------------------------------------------------------------

namespace gestrec {

struct Colonna {
    QString etichetta;
    QString tabella;       // base table as the catalogue spells it; empty for an expression
    QString origine;       // its column in that table; empty when not known
    const ColonnaSchema *schema = nullptr;  // set when the column can be written
    std::shared_ptr<const TabellaSchema> tabSchema;
    Lettura lettura = Lettura::Grezzo;
    int rango = 0;         // position of its table in the FROM clause
};

}  // namespace gestrec
using gestrec::Colonna;

namespace {

class ModelloRec;

// A column of a result as the engine reports it.
struct CampoRisultato {
    QString nome;
    QString tabella;  // base table, empty for an expression
    int tipoQt = 0;   // the driver's kind of value (used on PostgreSQL only)
};

}  // namespace

// What a result set knows of its columns: made from the statement and the columns the engine
// reports, then kept by the connection for the statement's form and shared by every set opened
// with a statement of that form whose columns are the same.
struct DescrizioneRisultato {
    QByteArray firma;  // the columns' names, tables (and kinds on PostgreSQL) it was made from
    std::vector<Colonna> colonne;
    QHash<QString, QList<int>> perNome;         // lower-case label -> columns, preferred first
    QHash<QString, QList<int>> perQualificato;  // lower-case "q.name" -> columns, preferred first
    QHash<QString, QString> tabellaDiAlias;     // lower-case FROM alias -> table (empty: derived)
    QStringList tabelleFrom;                    // FROM tables in order, as written
};

struct GestRec::Insieme {
    GestDb *db = nullptr;
    std::weak_ptr<const int> vita;
    QString conn;
    QString sql;
    int tipo = GestRec::Dynaset;
    Motore motore = Motore::SQLite;

    std::shared_ptr<const DescrizioneRisultato> descr;  // never null once opened
    mutable QHash<QString, int> cache;          // name as the caller spells it -> column
    mutable qint64 risoluzioni = 0;

    std::vector<std::vector<QVariant>> righe;
    qint64 pos = 0;
    bool suCancellata = false;  // the current row was deleted: VaiSucc stays on the one that followed

    enum class Modo { Nessuna, Modifica, Nuovo } modo = Modo::Nessuna;
    std::vector<QVariant> buffer;
    std::vector<char> scritto;
    struct Extra {
        std::shared_ptr<const TabellaSchema> tabella;
        const ColonnaSchema *colonna;
        QVariant valore;
    };
    std::vector<Extra> extra;
    qint64 ultimoMod = -1;

    std::unique_ptr<QAbstractTableModel> modello;

    bool corrente() const { return !suCancellata && pos >= 0 && pos < static_cast<qint64>(righe.size()); }
    int risolvi(const QString &nome) const;
    void annullaModifica()
    {
        modo = Modo::Nessuna;
        buffer.clear();
        scritto.clear();
        extra.clear();
    }
    GestDb &gestore() const
    {
        if (vita.expired() || !db || !db->Aperta(conn))
            throw ErroreDb(NumErr::ErroreMotore,
                           QStringLiteral("La connessione del result set non è più aperta"));
        return *db;
    }
    std::shared_ptr<const TabellaSchema> tabellaPrincipale() const;
    std::shared_ptr<const TabellaSchema> tabellaPerQualificatore(const QString &q) const;
};

namespace {

class ModelloRec : public QAbstractTableModel {
public:
    explicit ModelloRec(GestRec::Insieme *s) : m_s(s) {}
    int rowCount(const QModelIndex &p = QModelIndex()) const override
    {
        return p.isValid() ? 0 : static_cast<int>(m_s->righe.size());
    }
    int columnCount(const QModelIndex &p = QModelIndex()) const override
    {
        return p.isValid() ? 0 : static_cast<int>(m_s->descr->colonne.size());
    }
    QVariant data(const QModelIndex &i, int ruolo = Qt::DisplayRole) const override
    {
        if (!i.isValid() || (ruolo != Qt::DisplayRole && ruolo != Qt::EditRole))
            return QVariant();
        const auto r = static_cast<size_t>(i.row());
        const auto c = static_cast<size_t>(i.column());
        if (r >= m_s->righe.size() || c >= m_s->descr->colonne.size())
            return QVariant();
        return leggi(m_s->righe[r][c], m_s->descr->colonne[c].lettura);
    }
    QVariant headerData(int sezione, Qt::Orientation o, int ruolo = Qt::DisplayRole) const override
    {
        if (ruolo != Qt::DisplayRole)
            return QVariant();
        if (o == Qt::Horizontal && sezione >= 0 && static_cast<size_t>(sezione) < m_s->descr->colonne.size())
            return m_s->descr->colonne[static_cast<size_t>(sezione)].etichetta;
        return o == Qt::Vertical ? QVariant(sezione + 1) : QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        return i.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    void inizioReset() { beginResetModel(); }
    void fineReset() { endResetModel(); }
    void inizioTogli(int r) { beginRemoveRows(QModelIndex(), r, r); }
    void fineTogli() { endRemoveRows(); }
    void inizioAggiungi(int r) { beginInsertRows(QModelIndex(), r, r); }
    void fineAggiungi() { endInsertRows(); }
    void cambiata(int r)
    {
        if (!m_s->descr->colonne.empty())
            emit dataChanged(index(r, 0), index(r, static_cast<int>(m_s->descr->colonne.size()) - 1));
    }

private:
    GestRec::Insieme *m_s;
};

ModelloRec *modelloDi(const GestRec::Insieme &s) { return static_cast<ModelloRec *>(s.modello.get()); }

}  // namespace

int GestRec::Insieme::risolvi(const QString &nome) const
{
    const auto it = cache.constFind(nome);
    if (it != cache.constEnd())
        return *it;
    ++risoluzioni;
    const QString n = nome.trimmed().toLower();
    auto primo = [](const QList<int> &l) { return l.isEmpty() ? -1 : l.first(); };
    int r = primo(descr->perNome.value(n));
    const qsizetype punto = n.lastIndexOf(u'.');
    if (r < 0 && punto > 0) {
        const QString q = n.left(punto);
        const QString c = n.mid(punto + 1);
        r = primo(descr->perQualificato.value(q + u'.' + c));
        if (r < 0) {
            const QList<int> soli = descr->perNome.value(c);
            if (soli.size() == 1)
                r = soli.first();
        }
        if (r < 0) {
            // Archive table asked of a working copy, or the other way round.
            const QString altra = q.endsWith(QStringLiteral("app")) ? q.chopped(3) : q + QStringLiteral("app");
            r = primo(descr->perQualificato.value(altra + u'.' + c));
        }
        if (r < 0)
            r = primo(descr->perNome.value(c));
    }
    cache.insert(nome, r);
    return r;
}

std::shared_ptr<const TabellaSchema> GestRec::Insieme::tabellaPrincipale() const
{
    for (const QString &t : descr->tabelleFrom)
        if (auto s = db->Tabella(conn, t))
            return s;
    for (const Colonna &c : descr->colonne)
        if (c.tabSchema)
            return c.tabSchema;
    return nullptr;
}

std::shared_ptr<const TabellaSchema> GestRec::Insieme::tabellaPerQualificatore(const QString &q) const
{
    const QString ql = q.toLower();
    QString t = descr->tabellaDiAlias.value(ql, q);
    if (t.isEmpty())
        return nullptr;
    if (auto s = db->Tabella(conn, t))
        return s;
    const QString altra = ql.endsWith(QStringLiteral("app")) ? t.chopped(3) : t + QStringLiteral("App");
    return db->Tabella(conn, altra);
}

// ---------------------------------------------------------------------------------------------

// Answers read ahead with the beginning of a transaction, each for one statement with its values
// bound on one connection, taken once.
struct GestRec::LettureTenute {
    struct Voce {
        const GestDb *db;
        QString connessione;
        QString sql;
        LettorePg::Letterali valori;
        std::optional<LettorePg> risposta;
    };
    std::vector<Voce> voci;

    // The answer kept for the statement and values, handed over; nothing when none is.
    std::optional<LettorePg> prendi(const GestDb &db, const QString &connessione, const QString &sql,
                                    const LettorePg::Letterali &valori)
    {
        for (Voce &v : voci) {
            if (v.risposta && v.db == &db && v.sql == sql && v.connessione == connessione
                && v.valori.testi == valori.testi && v.valori.nulli == valori.nulli && v.valori.tipi == valori.tipi) {
                std::optional<LettorePg> r(std::move(v.risposta));
                v.risposta.reset();
                return r;
            }
        }
        return std::nullopt;
    }
};

GestRec::GestRec() = default;

GestRec::~GestRec()
{
    while (!m_insiemi.empty())
        ChiudiRec(m_insiemi.begin()->first);
}

GestRec::Insieme &GestRec::insieme(const QString &chiave) const
{
    const auto it = m_insiemi.find(chiave);
    if (it == m_insiemi.end())
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Result set non aperto: \"%1\"").arg(chiave));
    return *it->second;
}

bool GestRec::Aperto(const QString &chiave) const { return m_insiemi.count(chiave) > 0; }

namespace {

// The name of result column `i` as the statement spells it. PostgreSQL folds an unquoted name
// to lower case ("ScontoTot" comes back "scontotot") where SQLite reports it as written: a grid
// heads its columns with these names, so each takes its alias or its column's name from the
// select list when that is the same name. Where the list and the columns match one to one the
// item in the same place is taken (two items may share a name); with a "*" among them the name
// is looked for among the items. A column the list does not name (of a "*", an expression
// without alias) keeps the engine's name.
QString comeScritta(const AnalisiSelect &a, int n, int i, const QString &nome)
{
    const auto scritto = [](const VoceSelect &v) { return v.alias.isEmpty() ? v.colonna : v.alias; };
    const bool stella = std::any_of(a.voci.cbegin(), a.voci.cend(), [](const VoceSelect &v) { return v.stella; });
    if (!stella && static_cast<int>(a.voci.size()) == n) {
        const QString s = scritto(a.voci[static_cast<size_t>(i)]);
        return s.compare(nome, Qt::CaseInsensitive) == 0 ? s : nome;
    }
    for (const VoceSelect &v : a.voci)
        if (const QString s = scritto(v); !s.isEmpty() && s.compare(nome, Qt::CaseInsensitive) == 0)
            return s;
    return nome;
}

// The description of a result: the tables of the FROM clause and their aliases, then each column
// with the table and column it comes from, its kind, the qualifiers it answers to and its rank
// among the FROM tables, and the names it answers to, preferred column first.
std::shared_ptr<const DescrizioneRisultato> descrivi(GestDb &db, const QString &connessione, Motore motore,
                                                     const QString &sql, const std::vector<CampoRisultato> &campi,
                                                     QByteArray firma)
{
    auto d = std::make_shared<DescrizioneRisultato>();
    d->firma = std::move(firma);
    const int n = static_cast<int>(campi.size());
    const AnalisiSelect a = analizza(sql);
    for (const TabellaFrom &f : a.from) {
        d->tabellaDiAlias.insert(f.alias.toLower(), f.tabella);
        if (!f.tabella.isEmpty())
            d->tabelleFrom << f.tabella;
    }
    QHash<QString, const VoceSelect *> perAlias;
    QHash<QString, QStringList> qualificatoriDi;  // column name -> qualifiers written before it
    for (const VoceSelect &v : a.voci) {
        if (!v.alias.isEmpty())
            perAlias.insert(v.alias.toLower(), &v);
        else if (!v.colonna.isEmpty() && !v.qualificatore.isEmpty())
            qualificatoriDi[v.colonna.toLower()] << v.qualificatore.toLower();
    }

    d->colonne.resize(static_cast<size_t>(n));
    std::vector<QStringList> qualificatori(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Colonna &c = d->colonne[static_cast<size_t>(i)];
        const CampoRisultato &f = campi[static_cast<size_t>(i)];
        c.etichetta = comeScritta(a, n, i, f.nome);
        const QString etichettaL = c.etichetta.toLower();
        QString origine = c.etichetta;
        QStringList &ql = qualificatori[static_cast<size_t>(i)];
        if (const VoceSelect *v = perAlias.value(etichettaL)) {
            origine = v->colonna;
            if (!v->qualificatore.isEmpty())
                ql << v->qualificatore.toLower();
        }
        if (!f.tabella.isEmpty() && !origine.isEmpty()) {
            c.tabSchema = db.Tabella(connessione, f.tabella);
            if (c.tabSchema) {
                c.tabella = c.tabSchema->nome;
                c.schema = c.tabSchema->colonna(origine);
                if (c.schema)
                    c.origine = c.schema->nome;
            } else {
                c.tabella = f.tabella;
            }
        }
        if (c.schema)
            c.lettura = daGenere(c.schema->genere);
        else if (motore == Motore::PostgreSQL)
            c.lettura = daTipoQt(f.tipoQt);
        else
            c.lettura = Lettura::Forma;
        // Qualifiers it answers to: its table, the FROM aliases of its table, and the qualifiers
        // written before its name in the select list that name a derived table.
        const QString tabL = c.tabella.toLower();
        if (!tabL.isEmpty())
            ql << tabL;
        for (auto it = d->tabellaDiAlias.constBegin(); it != d->tabellaDiAlias.constEnd(); ++it)
            if (!tabL.isEmpty() && it.value().toLower() == tabL)
                ql << it.key();
        for (const QString &qq : qualificatoriDi.value(etichettaL)) {
            const auto it = d->tabellaDiAlias.constFind(qq);
            if (it == d->tabellaDiAlias.constEnd() || it->isEmpty())
                ql << qq;
        }
        ql.removeDuplicates();
        c.rango = static_cast<int>(a.from.size());
        for (size_t r = 0; r < a.from.size(); ++r) {
            const TabellaFrom &tf = a.from[r];
            if ((!tabL.isEmpty() && tf.tabella.toLower() == tabL) || ql.contains(tf.alias.toLower())) {
                c.rango = static_cast<int>(r);
                break;
            }
        }
    }
    // Names, preferred column first: earlier FROM table, then earlier in the select list.
    std::vector<int> ordine(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        ordine[static_cast<size_t>(i)] = i;
    std::stable_sort(ordine.begin(), ordine.end(), [&](int x, int y) {
        return d->colonne[static_cast<size_t>(x)].rango < d->colonne[static_cast<size_t>(y)].rango;
    });
    for (int i : ordine) {
        const Colonna &c = d->colonne[static_cast<size_t>(i)];
        const QString e = c.etichetta.toLower();
        d->perNome[e] << i;
        QStringList nomi{e};
        if (!c.origine.isEmpty() && c.origine.toLower() != e)
            nomi << c.origine.toLower();
        for (const QString &qq : qualificatori[static_cast<size_t>(i)])
            for (const QString &nn : nomi)
                d->perQualificato[qq + u'.' + nn] << i;
    }
    return d;
}

// Adds the value of column `i` to the row being read. A text equal to the one above it shares
// that copy: codes, flags and accounts repeat down the rows of a document, and each copy of its
// own would cost an allocation.
void aggiungiValore(std::vector<QVariant> &riga, const std::vector<std::vector<QVariant>> &righe, int i, QVariant v)
{
    if (!righe.empty() && v.typeId() == QMetaType::QString) {
        const QVariant &sopra = righe.back()[static_cast<size_t>(i)];
        if (sopra.typeId() == QMetaType::QString && sopra.isNull() == v.isNull()
            && *static_cast<const QString *>(sopra.constData()) == *static_cast<const QString *>(v.constData())) {
            riga[static_cast<size_t>(i)] = sopra;
            return;
        }
    }
    riga[static_cast<size_t>(i)] = std::move(v);
}

// Forms of statements whose results hold values the reader of the server's answers does not
// convert as the Qt driver does (times, date-times, bytes): read through the driver.
std::mutex g_mutexSoloDriver;
QSet<QString> g_soloDriver;

bool soloDriver(const QString &forma)
{
    std::lock_guard lock(g_mutexSoloDriver);
    return g_soloDriver.contains(forma);
}

void aggiungiFirma(QByteArray &firma, QByteArrayView nome, QByteArrayView tabella)
{
    firma.append(nome);
    firma.append('\0');
    firma.append(tabella);
    firma.append('\0');
}

}  // namespace

QString GestRec::ApriRec(GestDb &db, const QString &connessione, const QString &chiave, const QString &sql,
                         int tipo, std::source_location chiamante)
{
    const SondaIstruzioni::Origine origine(chiamante);
    return apri(db, connessione, chiave, sql, nullptr, tipo);
}

QString GestRec::ApriRec(GestDb &db, const QString &connessione, const QString &chiave, const QString &sql,
                         const QVariantList &valori, int tipo, std::source_location chiamante)
{
    const SondaIstruzioni::Origine origine(chiamante);
    return apri(db, connessione, chiave, sql, &valori, tipo);
}

void GestRec::IniziaTransConLetture(GestDb &db, const QString &connessione, const std::vector<Lettura> &letture,
                                    std::source_location chiamante)
{
    const SondaIstruzioni::Origine origine(chiamante);
    DimenticaLetture();
    db.IniziaTransInsieme(connessione, [&](const QString &inizio, bool &iniziata) {
        if (letture.empty())
            return false;
        const QSqlDatabase qdb = db.Database(connessione);
        if (!LettorePg::libera(qdb))
            return false;
        std::vector<LottoPg::Istruzione> istruzioni;
        istruzioni.push_back({inizio, {}, std::nullopt, false});
        auto tenute = std::make_unique<LettureTenute>();
        for (const Lettura &l : letture) {
            if (soloDriver(formaIstruzione(l.sql)))
                continue;
            std::optional<LettorePg::Letterali> legati = LettorePg::comeLetterali(qdb, l.valori);
            if (!legati)
                continue;
            istruzioni.push_back({l.sql, {}, *legati, true});
            tenute->voci.push_back({&db, connessione, l.sql, std::move(*legati), std::nullopt});
        }
        LottoPg lotto(qdb, istruzioni);
        lotto.prendi(0);  // the beginning: its refusal is thrown, nothing after it ran
        iniziata = true;
        for (size_t i = 0; i < tenute->voci.size(); ++i)
            if (std::optional<LettorePg> r = lotto.prendi(static_cast<int>(i) + 1))
                tenute->voci[i].risposta.emplace(std::move(*r));
        m_letture = std::move(tenute);
        return true;
    });
}

void GestRec::DimenticaLetture() { m_letture.reset(); }

QString GestRec::apri(GestDb &db, const QString &connessione, const QString &chiave, const QString &sql,
                      const QVariantList *valori, int tipo)
{
    if (!db.Aperta(connessione))
        throw ErroreDb(NumErr::ErroreMotore,
                       QStringLiteral("Connessione al database non aperta: \"%1\"").arg(connessione));
    const Motore motore = db.Motore(connessione);
    const QSqlDatabase qdb = db.Database(connessione);
    // The description of the columns is kept by the connection for the form of the statement.
    const QString forma = formaIstruzione(sql);
    std::shared_ptr<const DescrizioneRisultato> descr = db.Descrizione(connessione, forma);
    QByteArray firma;
    std::vector<CampoRisultato> campi;
    std::vector<std::vector<QVariant>> righe;
    int n = 0;
    auto nonSelect = [&sql] {
        return ErroreDb(NumErr::ErroreMotore, QStringLiteral("Il result set richiede una SELECT: %1").arg(sql));
    };

    // On PostgreSQL a read with bound values runs as a statement kept prepared by the server
    // session, its values bound with the types they had written into the text, and its answer
    // taken as the driver would give it.
    std::optional<LettorePg> pg;
    if (motore == Motore::PostgreSQL && valori && !soloDriver(forma) && LettorePg::libera(qdb)) {
        if (const std::optional<LettorePg::Letterali> legati = LettorePg::comeLetterali(qdb, *valori)) {
            // Read ahead with the transaction's beginning (IniziaTransConLetture), or now.
            std::optional<LettorePg> tenuta = m_letture && db.LivelloTrans(connessione) > 0
                                                  ? m_letture->prendi(db, connessione, sql, *legati)
                                                  : std::nullopt;
            if (tenuta)
                pg.emplace(std::move(*tenuta));
            else
                pg.emplace(qdb, sql, *legati);
            for (int i = 0; i < pg->colonne(); ++i)
                if (!pg->tipoNoto(i)) {
                    {
                        std::lock_guard lock(g_mutexSoloDriver);
                        g_soloDriver.insert(forma);
                    }
                    pg.reset();  // read again through the driver, this time and the next ones
                    break;
                }
        }
    }

    if (pg) {
        LettorePg &l = *pg;
        n = l.colonne();
        if (n == 0)
            throw nonSelect();
        campi.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            CampoRisultato &c = campi[static_cast<size_t>(i)];
            c.nome = l.nome(i);
            c.tabella = LettorePg::nomeTabella(qdb, l.tabella(i));
            c.tipoQt = l.tipoQt(i);
            aggiungiFirma(firma, c.nome.toUtf8(), c.tabella.toUtf8());
            firma.append(QByteArray::number(c.tipoQt)).append('\0');
        }
        righe.reserve(static_cast<size_t>(l.righe()));
        while (l.prossima()) {
            std::vector<QVariant> riga(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                aggiungiValore(riga, righe, i, l.valoreQt(i));
            righe.push_back(std::move(riga));
        }
    } else if (motore == Motore::SQLite && LettoreSqlite::descriveTabelle(qdb)) {
        // Straight from the engine, inside the caller's transaction like the Qt driver.
        std::optional<LettoreSqlite> lettore;
        if (valori) {
            // The kept statement counts itself.
            lettore.emplace(qdb, db.Preparata(connessione, sql, *valori), *valori);
        } else {
            lettore.emplace(qdb, sql);  // traced by the reader
            GestDb::ContaIstruzione();
        }
        LettoreSqlite &l = *lettore;
        n = l.colonne();
        if (n == 0)
            throw nonSelect();
        firma.reserve(n * 24);
        for (int i = 0; i < n; ++i)
            aggiungiFirma(firma, l.nomeColonna(i), l.tabellaColonna(i));
        if (!descr || descr->firma != firma) {
            campi.resize(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                // The Qt driver leaves the quotes out of the names it reports; so does this.
                campi[static_cast<size_t>(i)].nome = QString::fromUtf8(l.nomeColonna(i)).remove(u'"');
                campi[static_cast<size_t>(i)].tabella = QString::fromUtf8(l.tabellaColonna(i)).remove(u'"');
            }
        }
        // The bytes of the text above in each column: an equal text shares that row's copy (codes,
        // flags and accounts repeat down the rows of a document), compared before converting.
        std::vector<std::string> sopra(static_cast<size_t>(n));
        std::vector<char> sopraTesto(static_cast<size_t>(n), 0);
        while (l.prossima()) {
            std::vector<QVariant> riga(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                const auto ui = static_cast<size_t>(i);
                if (!l.eTesto(i)) {
                    riga[ui] = l.valore(i);
                    sopraTesto[ui] = 0;
                    continue;
                }
                const QByteArrayView b = l.grezzo(i);
                if (sopraTesto[ui] && QByteArrayView(sopra[ui]) == b) {
                    riga[ui] = righe.back()[ui];
                    continue;
                }
                riga[ui] = QVariant(QString::fromUtf8(b));
                sopra[ui].assign(b.data(), static_cast<size_t>(b.size()));
                sopraTesto[ui] = 1;
            }
            righe.push_back(std::move(riga));
        }
    } else {
        // The rows are read once, forward only: the driver keeps no copy of its own beside ours.
        // The PostgreSQL driver names a column's table only for a result it received whole, so
        // there the columns are described by an empty result of the same statement first, once
        // per form of the statement (the connection keeps the tables found). Inside a
        // transaction, where a failed description would spoil it, and for a statement that
        // cannot be described so, the rows are read whole.
        // Bound values are written into the text as the driver's own literals (see sqlConValori).
        const QString testo = valori ? sqlConValori(qdb, sql, *valori) : sql;
        std::optional<QStringList> tabelleColonne;
        bool avanti = true;
        if (motore == Motore::PostgreSQL && db.LivelloTrans(connessione) > 0) {
            avanti = false;
        } else if (motore == Motore::PostgreSQL) {
            tabelleColonne = db.TabelleRisultato(connessione, forma);
            if (!tabelleColonne) {
                QSqlQuery d(qdb);
                QString corpo = testo.trimmed();
                while (corpo.endsWith(u';'))
                    corpo.chop(1);
                GestDb::ContaIstruzione();
                avanti = d.exec(QStringLiteral("SELECT * FROM (") + corpo + QStringLiteral("\n) AS descrizione_colonne LIMIT 0"))
                         && d.isSelect();
                if (avanti) {
                    const QSqlRecord descrizione = d.record();
                    tabelleColonne.emplace();
                    for (int i = 0; i < descrizione.count(); ++i)
                        tabelleColonne->append(descrizione.field(i).tableName());
                    db.TieniTabelleRisultato(connessione, forma, tabelleColonne);
                }
                d.finish();
            }
        }
        QSqlQuery q(qdb);
        q.setForwardOnly(avanti);
        if (motore == Motore::PostgreSQL)
            q.setNumericalPrecisionPolicy(QSql::HighPrecision);  // NUMERIC as exact text
        GestDb::ContaIstruzione(motore, testo);
        if (!q.exec(testo))
            throw erroreDaSql(q.lastError(), motore);
        if (!q.isSelect())
            throw nonSelect();
        const QSqlRecord rec = q.record();
        n = rec.count();
        const bool tabelleTenute = tabelleColonne && tabelleColonne->size() == n;
        if (tabelleColonne && !tabelleTenute) {
            // The tables changed under the form kept: described again next time.
            db.TieniTabelleRisultato(connessione, forma, std::nullopt);
        }
        campi.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const QSqlField f = rec.field(i);
            CampoRisultato &c = campi[static_cast<size_t>(i)];
            c.nome = f.name();
            c.tabella = tabelleTenute ? tabelleColonne->at(i) : f.tableName();
            c.tipoQt = f.metaType().id();
            aggiungiFirma(firma, c.nome.toUtf8(), c.tabella.toUtf8());
            if (motore == Motore::PostgreSQL)
                firma.append(QByteArray::number(c.tipoQt)).append('\0');
        }
        while (q.next()) {
            std::vector<QVariant> riga(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                aggiungiValore(riga, righe, i, q.value(i));
            righe.push_back(std::move(riga));
        }
        if (q.lastError().isValid() && q.lastError().type() != QSqlError::NoError)
            throw erroreDaSql(q.lastError(), motore);
        q.finish();
    }
    if (!descr || descr->firma != firma) {
        descr = descrivi(db, connessione, motore, sql, campi, std::move(firma));
        db.TieniDescrizione(connessione, forma, descr);
    }

    QString k = chiave;
    if (k.trimmed().isEmpty()) {
        do
            k = QStringLiteral("Rec%1").arg(++m_prossimo);
        while (m_insiemi.count(k));
    }
    auto &posto = m_insiemi[k];
    if (!posto)
        posto = std::make_unique<Insieme>();
    Insieme &s = *posto;
    ModelloRec *modello = modelloDi(s);
    if (modello)
        modello->inizioReset();

    s.db = &db;
    s.vita = db.vita();
    s.conn = connessione;
    s.sql = sql;
    s.tipo = tipo;
    s.motore = motore;
    s.descr = std::move(descr);
    s.cache.clear();
    s.risoluzioni = 0;
    s.righe = std::move(righe);
    s.pos = 0;
    s.suCancellata = false;
    s.annullaModifica();
    s.ultimoMod = -1;

    if (modello)
        modello->fineReset();
    return k;
}

void GestRec::ChiudiRec(const QString &chiave)
{
    const auto it = m_insiemi.find(chiave);
    if (it == m_insiemi.end())
        return;
    m_insiemi.erase(it);
}

bool GestRec::SenzaRec(const QString &chiave) const { return insieme(chiave).righe.empty(); }

bool GestRec::FineRec(const QString &chiave) const
{
    const Insieme &s = insieme(chiave);
    return s.pos >= static_cast<qint64>(s.righe.size());
}

bool GestRec::InizioRec(const QString &chiave) const
{
    const Insieme &s = insieme(chiave);
    return s.righe.empty() || s.pos < 0;
}

namespace {
void sposta(GestRec::Insieme &s, qint64 nuova)
{
    s.annullaModifica();
    s.suCancellata = false;
    const auto n = static_cast<qint64>(s.righe.size());
    s.pos = std::clamp<qint64>(nuova, -1, n);
}
}  // namespace

void GestRec::VaiPrimo(const QString &chiave) { sposta(insieme(chiave), 0); }

void GestRec::VaiSucc(const QString &chiave)
{
    Insieme &s = insieme(chiave);
    sposta(s, s.suCancellata ? s.pos : s.pos + 1);
}

void GestRec::VaiPrec(const QString &chiave)
{
    Insieme &s = insieme(chiave);
    sposta(s, s.pos - 1);
}

void GestRec::VaiUltimo(const QString &chiave)
{
    Insieme &s = insieme(chiave);
    sposta(s, static_cast<qint64>(s.righe.size()) - 1);
    if (s.righe.empty())
        s.pos = 0;
}

void GestRec::VaiPos(const QString &chiave, qint64 posizione)
{
    Insieme &s = insieme(chiave);
    sposta(s, posizione < 0 ? static_cast<qint64>(s.righe.size()) : posizione);
}

qint64 GestRec::PosAss(const QString &chiave) const { return insieme(chiave).pos; }

qint64 GestRec::NumRec(const QString &chiave) const { return static_cast<qint64>(insieme(chiave).righe.size()); }

bool GestRec::DescrizioneComune(const QString &a, const QString &b) const
{
    return insieme(a).descr == insieme(b).descr;
}

qint64 GestRec::RisoluzioniNomi(const QString &chiave) const { return insieme(chiave).risoluzioni; }

bool GestRec::EsisteCampoRec(const QString &chiave, const QString &campo) const
{
    return insieme(chiave).risolvi(campo) >= 0;
}

QVariant GestRec::LeggiCampoGrezzo(const QString &chiave, const QString &campo) const
{
    const Insieme &s = insieme(chiave);
    const int i = s.risolvi(campo);
    if (i < 0) {
        // A column written into the row being edited that the query did not select.
        if (s.modo != Insieme::Modo::Nessuna) {
            const qsizetype punto = campo.lastIndexOf(u'.');
            const QString c = punto >= 0 ? campo.mid(punto + 1) : campo;
            for (const auto &e : s.extra)
                if (Funzioni::UgualeTesto(e.colonna->nome, c.trimmed()))
                    return leggi(e.valore, daGenere(e.colonna->genere));
        }
        return nullo();
    }
    const auto ui = static_cast<size_t>(i);
    if (s.modo != Insieme::Modo::Nessuna)
        return leggi(s.buffer[ui], s.descr->colonne[ui].lettura);
    if (!s.corrente())
        return nullo();
    return leggi(s.righe[static_cast<size_t>(s.pos)][ui], s.descr->colonne[ui].lettura);
}

QVariant GestRec::LeggiCampoRec(const QString &chiave, const QString &campo,
                                std::optional<Funzioni::TipoDato> tipo) const
{
    const QVariant v = LeggiCampoGrezzo(chiave, campo);
    if (v.isValid() && !v.isNull())
        return v;
    if (!tipo || !Funzioni::TipoNumerico(*tipo))
        return QString();
    return *tipo <= Funzioni::TipoDato::Lungo ? QVariant(0) : QVariant(0.0);
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

void scrivibile(const GestRec::Insieme &s)
{
    if (s.tipo == GestRec::Snapshot)
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Il result set è di sola lettura"));
}

// A write's statement is kept by the connection and bound again: a set writes rows of the same
// shape over and over (a posting run writes the same totals row once per line), and its text
// depends only on the columns written and on which compared values are Null, never on the values.
std::shared_ptr<QSqlQuery> esegui(const GestRec::Insieme &s, const QString &sql, const QVariantList &valori)
{
    return s.gestore().EseguiPreparata(s.conn, sql, valori);
}

// "col" compared with a bound value: a key column by plain equality, so the key's index serves
// the search (a primary key is never Null; a unique index standing for one may hold a Null, which
// is compared as any other column); any other null-safely, so that a Null read compares equal to
// a Null stored.
QString confronto(const GestRec::Insieme &s, const ColonnaSchema &c, const QVariant &valore, bool chiave)
{
    QString col = cita(c.nome);
    if (s.motore == Motore::PostgreSQL && c.genere == GenereColonna::DataOra)
        col = QStringLiteral("date_trunc('milliseconds', %1)").arg(col);
    if (chiave && valore.isValid() && !valore.isNull())
        return col + QStringLiteral(" = ?");
    return col + (s.motore == Motore::SQLite ? QStringLiteral(" IS ?") : QStringLiteral(" IS NOT DISTINCT FROM ?"));
}

// The columns of s holding the key of table t, in key order: the key columns must have been read.
std::vector<int> colonneChiave(const GestRec::Insieme &s, const TabellaSchema &t)
{
    if (t.chiave.isEmpty())
        throw ErroreDb(NumErr::ErroreMotore,
                       QStringLiteral("La tabella %1 non ha una chiave: impossibile scrivere il record").arg(t.nome));
    std::vector<int> colonne;
    for (const QString &k : t.chiave) {
        int trovata = -1;
        for (size_t j = 0; j < s.descr->colonne.size() && trovata < 0; ++j)
            if (s.descr->colonne[j].schema && Funzioni::UgualeTesto(s.descr->colonne[j].tabella, t.nome) && Funzioni::UgualeTesto(s.descr->colonne[j].origine, k))
                trovata = static_cast<int>(j);
        if (trovata < 0)
            throw ErroreDb(NumErr::ErroreMotore,
                           QStringLiteral("Il campo chiave %1.%2 non è tra i campi letti: impossibile scrivere il record")
                               .arg(t.nome, k));
        colonne.push_back(trovata);
    }
    return colonne;
}

// Key values of table t in the current row of s, and their conditions.
QVariantList valoriChiave(const GestRec::Insieme &s, const TabellaSchema &t, const std::vector<QVariant> &riga,
                          QStringList &condizioni)
{
    QVariantList valori;
    const std::vector<int> colonne = colonneChiave(s, t);
    for (size_t i = 0; i < colonne.size(); ++i) {
        const QVariant v = perConfronto(riga[static_cast<size_t>(colonne[i])]);
        condizioni << confronto(s, *t.colonna(t.chiave.at(static_cast<qsizetype>(i))), v, true);
        valori << v;
    }
    return valori;
}

thread_local int g_scrittureNellaTransazione = 0;

// The level a write runs in: one of its own, unless a scope lets it run straight in the
// transaction the connection has open.
void livelloScrittura(std::optional<Transazione> &tr, GestDb &db, const QString &conn)
{
    if (g_scrittureNellaTransazione == 0 || db.LivelloTrans(conn) == 0)
        tr.emplace(db, conn);
}

}  // namespace

ScritturaNellaTransazione::Ambito::Ambito() { ++g_scrittureNellaTransazione; }
ScritturaNellaTransazione::Ambito::~Ambito() { --g_scrittureNellaTransazione; }
bool ScritturaNellaTransazione::attiva() { return g_scrittureNellaTransazione > 0; }

void GestRec::ModificaRec(const QString &chiave)
{
    Insieme &s = insieme(chiave);
    scrivibile(s);
    if (!s.corrente())
        throw ErroreDb(NumErr::NessunRecordCorrente, QStringLiteral("Nessun record corrente"));
    s.annullaModifica();
    s.modo = Insieme::Modo::Modifica;
    s.buffer = s.righe[static_cast<size_t>(s.pos)];
    s.scritto.assign(s.descr->colonne.size(), 0);
}

void GestRec::NuovoRec(const QString &chiave)
{
    Insieme &s = insieme(chiave);
    scrivibile(s);
    s.annullaModifica();
    s.modo = Insieme::Modo::Nuovo;
    s.buffer.assign(s.descr->colonne.size(), nullo());
    s.scritto.assign(s.descr->colonne.size(), 0);
}

namespace {

void scriviInterno(GestRec::Insieme &s, const QString &campo, const QVariant &valore, bool vuotoNullo)
{
    if (s.modo == GestRec::Insieme::Modo::Nessuna)
        throw ErroreDb(NumErr::ErroreMotore,
                       QStringLiteral("Scrittura del campo %1 senza ModificaRec o NuovoRec").arg(campo));
    const int i = s.risolvi(campo);
    if (i >= 0 && s.descr->colonne[static_cast<size_t>(i)].schema) {
        const auto ui = static_cast<size_t>(i);
        s.buffer[ui] = perScrittura(valore, s.descr->colonne[ui].schema, vuotoNullo, campo);
        s.scritto[ui] = 1;
        return;
    }
    // A column of a table of the set that the query did not select.
    const QString nome = campo.trimmed();
    const qsizetype punto = nome.lastIndexOf(u'.');
    std::shared_ptr<const TabellaSchema> t;
    QString col = nome;
    if (punto > 0) {
        t = s.tabellaPerQualificatore(nome.left(punto));
        col = nome.mid(punto + 1);
    } else {
        for (const QString &tf : s.descr->tabelleFrom) {
            auto ts = s.db->Tabella(s.conn, tf);
            if (ts && ts->colonna(col)) {
                t = ts;
                break;
            }
        }
    }
    const ColonnaSchema *cs = t ? t->colonna(col) : nullptr;
    if (!cs)
        throw ErroreDb(NumErr::ErroreMotore,
                       QStringLiteral("Campo %1 non trovato o non aggiornabile").arg(campo));
    const QVariant v = perScrittura(valore, cs, vuotoNullo, col);
    for (auto &e : s.extra)
        if (e.colonna == cs) {
            e.valore = v;
            return;
        }
    s.extra.push_back({t, cs, v});
}

}  // namespace

void GestRec::ScriviCampoRec(const QString &chiave, const QString &campo, const QVariant &valore)
{
    Insieme &s = insieme(chiave);
    s.gestore();
    scriviInterno(s, campo, valore, true);
}

// What a write of one shape needs besides its values, worked out once: a set writes rows of the
// same shape over and over (a posting run writes a totals row, a costs row and its line once per
// line), and the statement, the columns holding the key and the place of each returned value in
// the row depend only on the set's description, the columns written and which key values are
// Null, never on the values themselves.
struct GestRec::MemoriaScritture {
    struct Tabella {
        std::shared_ptr<const TabellaSchema> schema;
        std::vector<int> chiavi;                  // columns of the set holding the key, in key order
        std::vector<std::pair<int, int>> ritorno; // (position in RETURNING, column of the set)
        QString ritornate;                        // the RETURNING list
        QHash<quint64, QString> testi;            // statement by the Null key values (one bit each)
    };
    struct Forma {
        std::shared_ptr<const DescrizioneRisultato> descr;  // keeps the addresses in the shape valid
        std::vector<Tabella> tabelle;                       // in the order the tables are written
    };
    // Past this many shapes the memory starts over.
    static constexpr qsizetype Massimo = 512;
    QHash<QByteArray, std::shared_ptr<Forma>> forme;
};

namespace {

// The columns of the set that come from table t, each as the engine returns it: RETURNING lists
// those columns only (each once), in the set's order, and the returned row is laid into the set
// by position.
void colonneRitornate(const DescrizioneRisultato &d, const TabellaSchema &t, GestRec::MemoriaScritture::Tabella &out)
{
    QStringList nomi;
    std::vector<const ColonnaSchema *> viste;
    for (size_t j = 0; j < d.colonne.size(); ++j) {
        const Colonna &c = d.colonne[j];
        if (!c.schema || !Funzioni::UgualeTesto(c.tabella, t.nome))
            continue;
        const ColonnaSchema *cs = t.colonna(c.origine);
        if (!cs)
            continue;
        const auto it = std::find(viste.begin(), viste.end(), cs);
        const int posto = static_cast<int>(it - viste.begin());
        if (it == viste.end()) {
            viste.push_back(cs);
            nomi << cita(cs->nome);
        }
        out.ritorno.emplace_back(posto, static_cast<int>(j));
    }
    // A set holding none of the table's columns still learns whether the row was found.
    if (nomi.isEmpty())
        nomi << cita(t.colonna(t.chiave.isEmpty() ? t.colonne.front().nome : t.chiave.front())->nome);
    out.ritornate = nomi.join(QStringLiteral(", "));
}

// Runs a write of shape t and lays the row it returns into `riga`; false when no row came back.
// On SQLite the kept statement is stepped straight on the driver's connection (see
// LettoreSqlite): the Qt driver would describe every returned column again at each run, which
// costs more than the write itself; the values come back as the driver would give them.
bool scriviRiga(const GestRec::Insieme &s, const QString &sql, const QVariantList &valori,
                const GestRec::MemoriaScritture::Tabella &t, std::vector<QVariant> &riga)
{
    GestDb &db = s.gestore();
    if (s.motore == Motore::SQLite) {
        const QSqlDatabase qdb = db.Database(s.conn);
        const auto diretto = [&valori] {
            for (const QVariant &v : valori)
                switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
                case QMetaType::UnknownType: case QMetaType::Bool: case QMetaType::Int: case QMetaType::LongLong:
                case QMetaType::Double: case QMetaType::QString:
                    break;
                default:
                    return false;
                }
            return true;
        };
        if (LettoreSqlite::disponibile(qdb) && diretto()) {
            QVariantList perDb;
            perDb.reserve(valori.size());
            for (const QVariant &v : valori)
                perDb << Funzioni::ValorePerDb(v);
            LettoreSqlite l(qdb, db.Preparata(s.conn, sql, perDb), perDb);
            const bool trovata = l.prossima();
            if (trovata)
                for (const auto &[posto, j] : t.ritorno)
                    riga[static_cast<size_t>(j)] = l.valore(posto);
            while (l.prossima()) {
            }
            return trovata;
        }
    }
    const std::shared_ptr<QSqlQuery> q = esegui(s, sql, valori);
    const bool trovata = q->next();
    if (trovata)
        for (const auto &[posto, j] : t.ritorno)
            riga[static_cast<size_t>(j)] = q->value(posto);
    while (q->next()) {
    }
    q->finish();
    return trovata;
}

// Runs a write that returns nothing; the rows it touched.
qint64 scriviSoltanto(const GestRec::Insieme &s, const QString &sql, const QVariantList &valori)
{
    esegui(s, sql, valori)->finish();
    return s.gestore().RigheToccate(s.conn);
}

}  // namespace

void GestRec::AggiornaRec(const QString &chiave) { aggiorna(chiave, true); }

void GestRec::AggiornaRecSenzaRilettura(const QString &chiave) { aggiorna(chiave, false); }

void GestRec::aggiorna(const QString &chiave, bool rileggi)
{
    Insieme &s = insieme(chiave);
    if (s.modo == Insieme::Modo::Nessuna)
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("AggiornaRec senza ModificaRec o NuovoRec"));
    GestDb &db = s.gestore();

    // Written columns grouped by table, in the order the tables are first written.
    struct Scrittura {
        const ColonnaSchema *colonna;
        QVariant valore;
        int indice;  // column of the set, -1 for one the query did not select
    };
    std::vector<std::pair<std::shared_ptr<const TabellaSchema>, std::vector<Scrittura>>> perTabella;
    auto gruppo = [&](const std::shared_ptr<const TabellaSchema> &t) -> std::vector<Scrittura> & {
        for (auto &g : perTabella)
            if (g.first == t || Funzioni::UgualeTesto(g.first->nome, t->nome))
                return g.second;
        perTabella.emplace_back(t, std::vector<Scrittura>{});
        return perTabella.back().second;
    };
    // The shape of the write: the set's description, new or edited, the columns written.
    QByteArray forma;
    forma.reserve(64);
    const auto aggiungi = [&forma](const auto &valore) {
        forma.append(reinterpret_cast<const char *>(&valore), sizeof valore);
    };
    aggiungi(s.descr.get());
    aggiungi(s.modo);
    aggiungi(rileggi);
    for (size_t j = 0; j < s.descr->colonne.size(); ++j)
        if (s.scritto[j]) {
            gruppo(s.descr->colonne[j].tabSchema).push_back({s.descr->colonne[j].schema, s.buffer[j], static_cast<int>(j)});
            aggiungi(static_cast<int>(j));
        }
    for (const auto &e : s.extra) {
        gruppo(e.tabella).push_back({e.colonna, e.valore, -1});
        aggiungi(e.tabella.get());
        aggiungi(e.colonna);
    }
    if (!m_scritture)
        m_scritture = std::make_unique<MemoriaScritture>();
    std::shared_ptr<MemoriaScritture::Forma> f = m_scritture->forme.value(forma);
    if (f && f->tabelle.size() != perTabella.size())
        f.reset();
    const auto tieni = [this, &forma](const std::shared_ptr<MemoriaScritture::Forma> &nuova) {
        if (m_scritture->forme.size() >= MemoriaScritture::Massimo)
            m_scritture->forme.clear();
        m_scritture->forme.insert(forma, nuova);
    };

    ModelloRec *modello = modelloDi(s);
    if (s.modo == Insieme::Modo::Nuovo) {
        if (perTabella.size() > 1)
            throw ErroreDb(NumErr::ErroreMotore,
                           QStringLiteral("Un nuovo record può essere scritto in una sola tabella"));
        if (!f) {
            const std::shared_ptr<const TabellaSchema> t =
                perTabella.empty() ? s.tabellaPrincipale() : perTabella.front().first;
            if (!t)
                throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Tabella del nuovo record non trovata"));
            auto nuova = std::make_shared<MemoriaScritture::Forma>();
            nuova->descr = s.descr;
            MemoriaScritture::Tabella ft;
            ft.schema = t;
            colonneRitornate(*s.descr, *t, ft);
            // SQLite: a failed row is undone by the level the write runs in (its own, or the
            // caller's that a failure rolls back), so the statement need not be undoable alone.
            // Left to abort, an insert that fires a trigger (the stock serials' mirror follows every
            // serial written) keeps a journal of every page it touches, which more than doubled the
            // cost of posting serials.
            const QString inserisci =
                s.motore == Motore::SQLite ? QStringLiteral("INSERT OR FAIL INTO") : QStringLiteral("INSERT INTO");
            QString sql;
            if (perTabella.empty()) {
                sql = QStringLiteral("%1 %2 DEFAULT VALUES").arg(inserisci, cita(t->nome));
            } else {
                QStringList colonne, segni;
                for (const Scrittura &w : perTabella.front().second) {
                    colonne << cita(w.colonna->nome);
                    segni << QStringLiteral("?");
                }
                sql = QStringLiteral("%1 %2 (%3) VALUES (%4)")
                          .arg(inserisci, cita(t->nome), colonne.join(QStringLiteral(", ")), segni.join(QStringLiteral(", ")));
            }
            ft.testi.insert(0, rileggi ? sql + QStringLiteral(" RETURNING ") + ft.ritornate : sql);
            nuova->tabelle.push_back(std::move(ft));
            tieni(nuova);
            f = std::move(nuova);
        }
        const MemoriaScritture::Tabella &ft = f->tabelle.front();
        QVariantList valori;
        if (!perTabella.empty()) {
            valori.reserve(static_cast<qsizetype>(perTabella.front().second.size()));
            for (const Scrittura &w : perTabella.front().second)
                valori << w.valore;
        }
        std::optional<Transazione> tr;
        livelloScrittura(tr, db, s.conn);
        std::vector<QVariant> riga(s.descr->colonne.size());
        for (size_t j = 0; j < s.descr->colonne.size(); ++j)
            riga[j] = s.scritto[j] ? s.buffer[j] : nullo();
        if (rileggi)
            scriviRiga(s, ft.testi.value(0), valori, ft, riga);
        else
            scriviSoltanto(s, ft.testi.value(0), valori);
        if (tr)
            tr->conferma();
        const int nuova = static_cast<int>(s.righe.size());
        if (modello)
            modello->inizioAggiungi(nuova);
        s.righe.push_back(std::move(riga));
        if (modello)
            modello->fineAggiungi();
        s.ultimoMod = nuova;
        s.annullaModifica();
        return;
    }

    // Editing the current row.
    if (!s.corrente())
        throw ErroreDb(NumErr::NessunRecordCorrente, QStringLiteral("Nessun record corrente"));
    if (perTabella.empty()) {
        s.ultimoMod = s.pos;
        s.annullaModifica();
        return;
    }
    std::vector<QVariant> &riga = s.righe[static_cast<size_t>(s.pos)];
    if (!f) {
        auto nuova = std::make_shared<MemoriaScritture::Forma>();
        nuova->descr = s.descr;
        for (const auto &[t, scritture] : perTabella) {
            MemoriaScritture::Tabella ft;
            ft.schema = t;
            ft.chiavi = colonneChiave(s, *t);
            colonneRitornate(*s.descr, *t, ft);
            nuova->tabelle.push_back(std::move(ft));
        }
        tieni(nuova);
        f = std::move(nuova);
    }
    // The row as written and returned, laid into the set only once every table took its write.
    std::vector<QVariant> scritta = riga;
    {
        std::optional<Transazione> tr;
        livelloScrittura(tr, db, s.conn);
        for (size_t g = 0; g < perTabella.size(); ++g) {
            const auto &[t, scritture] = perTabella[g];
            MemoriaScritture::Tabella &ft = f->tabelle[g];
            QVariantList valori;
            valori.reserve(static_cast<qsizetype>(scritture.size() * 2 + ft.chiavi.size()));
            for (const Scrittura &w : scritture)
                valori << w.valore;
            // The key, by value; a Null key value changes the statement (it is compared with IS).
            quint64 nulle = 0;
            for (size_t i = 0; i < ft.chiavi.size(); ++i) {
                QVariant v = perConfronto(riga[static_cast<size_t>(ft.chiavi[i])]);
                if (v.isNull() && i < 64)
                    nulle |= quint64(1) << i;
                valori << std::move(v);
            }
            // Optimistic check: every written column still holds what was read.
            for (const Scrittura &w : scritture)
                if (w.indice >= 0 && !w.colonna->chiave)
                    valori << perConfronto(riga[static_cast<size_t>(w.indice)]);
            auto testo = ft.testi.constFind(nulle);
            if (testo == ft.testi.constEnd() || ft.chiavi.size() > 64) {
                QStringList set, chiave, condizioni;
                for (const Scrittura &w : scritture)
                    set << cita(w.colonna->nome) + QStringLiteral(" = ?");
                for (size_t i = 0; i < ft.chiavi.size(); ++i)
                    chiave << confronto(s, *t->colonna(t->chiave.at(static_cast<qsizetype>(i))),
                                        perConfronto(riga[static_cast<size_t>(ft.chiavi[i])]), true);
                // SQLite finds the row through its key's index only while the key is the whole
                // condition: a term beside it (the check below) lets statistics that claim a
                // handful of rows make the update a pass over the whole table. There the row is
                // named by its rowid, found by the key in a subquery ordered as the key's index,
                // which that index alone gives.
                if (s.motore == Motore::SQLite)
                    condizioni << QStringLiteral("rowid = (SELECT rowid FROM %1 WHERE %2 ORDER BY %3)")
                                      .arg(cita(t->nome), chiave.join(QStringLiteral(" AND ")), cita(t->chiave.first()));
                else
                    condizioni << chiave;
                for (const Scrittura &w : scritture)
                    if (w.indice >= 0 && !w.colonna->chiave)
                        condizioni << confronto(s, *w.colonna, QVariant(), false);
                QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                  .arg(cita(t->nome), set.join(QStringLiteral(", ")), condizioni.join(QStringLiteral(" AND ")));
                if (rileggi)
                    sql += QStringLiteral(" RETURNING ") + ft.ritornate;
                testo = ft.testi.insert(nulle, sql);
            }
            const bool trovata = rileggi ? scriviRiga(s, *testo, valori, ft, scritta) : scriviSoltanto(s, *testo, valori) > 0;
            if (!trovata)
                throw ErroreDb(NumErr::ModificatoDaAltri,
                               QStringLiteral("Il record di %1 è stato modificato o cancellato da un altro utente")
                                   .arg(t->nome));
        }
        if (tr)
            tr->conferma();
    }
    if (rileggi) {
        riga = std::move(scritta);
    } else {
        for (size_t j = 0; j < s.descr->colonne.size(); ++j)
            if (s.scritto[j])
                riga[j] = s.buffer[j];
    }
    s.ultimoMod = s.pos;
    s.annullaModifica();
    if (modello)
        modello->cambiata(static_cast<int>(s.pos));
}

void GestRec::CancellaRec(const QString &chiave)
{
    Insieme &s = insieme(chiave);
    scrivibile(s);
    if (!s.corrente())
        throw ErroreDb(NumErr::NessunRecordCorrente, QStringLiteral("Nessun record corrente"));
    GestDb &db = s.gestore();
    s.annullaModifica();
    // The row goes from the first table of the FROM clause whose key was read.
    const std::vector<QVariant> &riga = s.righe[static_cast<size_t>(s.pos)];
    std::shared_ptr<const TabellaSchema> t;
    QStringList condizioni;
    QVariantList valori;
    QStringList candidate = s.descr->tabelleFrom;
    for (const Colonna &c : s.descr->colonne)
        if (c.tabSchema)
            candidate << c.tabSchema->nome;
    QString motivo;
    for (const QString &nome : candidate) {
        auto ts = db.Tabella(s.conn, nome);
        if (!ts)
            continue;
        try {
            QStringList cc;
            valori = valoriChiave(s, *ts, riga, cc);
            condizioni = cc;
            t = ts;
            break;
        } catch (const ErroreDb &e) {
            if (motivo.isEmpty())
                motivo = e.testo();
        }
    }
    if (!t)
        throw ErroreDb(NumErr::ErroreMotore,
                       motivo.isEmpty() ? QStringLiteral("Impossibile cancellare: tabella non trovata") : motivo);
    {
        std::optional<Transazione> tr;
        livelloScrittura(tr, db, s.conn);
        esegui(s, QStringLiteral("DELETE FROM %1 WHERE %2").arg(cita(t->nome), condizioni.join(QStringLiteral(" AND "))),
               valori)
            ->finish();
        if (tr)
            tr->conferma();
    }
    // A row already gone (deleted by someone else) leaves the set all the same.
    ModelloRec *modello = modelloDi(s);
    const int r = static_cast<int>(s.pos);
    if (modello)
        modello->inizioTogli(r);
    s.righe.erase(s.righe.begin() + static_cast<std::ptrdiff_t>(s.pos));
    if (modello)
        modello->fineTogli();
    if (s.ultimoMod == s.pos)
        s.ultimoMod = -1;
    else if (s.ultimoMod > s.pos)
        --s.ultimoMod;
    s.suCancellata = true;
}

void GestRec::VaiUltimoMod(const QString &chiave)
{
    Insieme &s = insieme(chiave);
    if (s.ultimoMod < 0 || s.ultimoMod >= static_cast<qint64>(s.righe.size()))
        throw ErroreDb(NumErr::NessunRecordCorrente, QStringLiteral("Nessun record scritto nel result set"));
    sposta(s, s.ultimoMod);
}

// ---------------------------------------------------------------------------------------------
// Copies

namespace {

void copiaRiga(GestRec::Insieme &da, GestRec::Insieme &a)
{
    if (!da.corrente())
        throw ErroreDb(NumErr::NessunRecordCorrente, QStringLiteral("Nessun record corrente da copiare"));
    a.gestore();
    const std::shared_ptr<const TabellaSchema> t = a.tabellaPrincipale();
    if (!t)
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Tabella di destinazione non trovata"));
    const std::shared_ptr<const TabellaSchema> origine = da.db ? da.tabellaPrincipale() : nullptr;
    const bool stessaTabella = origine && Funzioni::UgualeTesto(origine->nome, t->nome);
    const std::vector<QVariant> &riga = da.righe[static_cast<size_t>(da.pos)];
    for (const ColonnaSchema &c : t->colonne) {
        if (c.autoNumero && stessaTabella)
            continue;  // a new row of the same table takes a new number
        const int i = da.risolvi(c.nome);
        if (i < 0)
            continue;
        // Copied as stored (an empty text stays empty), into the target's column of that table.
        const QVariant v = perScrittura(riga[static_cast<size_t>(i)], &c, false);
        int j = -1;
        for (size_t k = 0; k < a.descr->colonne.size() && j < 0; ++k)
            if (a.descr->colonne[k].schema && Funzioni::UgualeTesto(a.descr->colonne[k].tabella, t->nome) && Funzioni::UgualeTesto(a.descr->colonne[k].origine, c.nome))
                j = static_cast<int>(k);
        if (j >= 0) {
            a.buffer[static_cast<size_t>(j)] = v;
            a.scritto[static_cast<size_t>(j)] = 1;
        } else {
            a.extra.push_back({t, &c, v});
        }
    }
}

}  // namespace

void GestRec::CopiaRighe(const QString &sorgente, const QString &destinazione)
{
    Insieme *a = nullptr;
    try {
        Insieme &da = insieme(sorgente);
        a = &insieme(destinazione);
        NuovoRec(destinazione);
        copiaRiga(da, *a);
    } catch (const ErroreDb &) {
        if (a)
            a->annullaModifica();
        throw;
    }
}

void GestRec::CopiaTabella(const QString &sorgente, const QString &destinazione)
{
    Insieme *da = nullptr;
    Insieme *a = nullptr;
    qint64 pos = 0;
    size_t righePrima = 0;
    try {
        da = &insieme(sorgente);
        a = &insieme(destinazione);
        pos = da->pos;
        righePrima = a->righe.size();
        Transazione tr(a->gestore(), a->conn);
        // A failure undoes the whole copy below: its rows need no level of their own each.
        const ScritturaNellaTransazione::Ambito nellaCopia;
        for (qint64 p = 0; p < static_cast<qint64>(da->righe.size()); ++p) {
            sposta(*da, p);
            NuovoRec(destinazione);
            copiaRiga(*da, *a);
            AggiornaRec(destinazione);
        }
        tr.conferma();
        sposta(*da, pos);
    } catch (const ErroreDb &) {
        if (a) {
            // Nothing was kept: the rows added to the target set go as well.
            a->annullaModifica();
            if (a->righe.size() > righePrima) {
                ModelloRec *modello = modelloDi(*a);
                if (modello)
                    modello->inizioReset();
                a->righe.resize(righePrima);
                if (modello)
                    modello->fineReset();
                if (a->ultimoMod >= static_cast<qint64>(righePrima))
                    a->ultimoMod = -1;
            }
        }
        if (da)
            sposta(*da, pos);
        throw;
    }
}

QAbstractItemModel *GestRec::RecordsetDao(const QString &chiave)
{
    Insieme &s = insieme(chiave);
    if (!s.modello)
        s.modello = std::make_unique<ModelloRec>(&s);
    return s.modello.get();
}
