#include "suite/core/FunzioniNumeri.h"

#include "suite/core/Errori.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/NumeroTesto.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>

namespace Funzioni {

namespace {

bool eTesto(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::QString || t == QMetaType::QByteArray || t == QMetaType::QChar;
}

bool eNumero(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool eData(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

bool nulloOVuoto(const QVariant &v) { return !v.isValid() || v.isNull(); }

// The common texts of a figure shown by a window, "12", "-3" or "120,50" (digits, at most one
// decimal comma, no thousands mark, at most 15 digits), read without the general parse. The
// digits make an integer that a double holds exactly, and one division by an exact power of ten
// rounds as the general parse does. Nothing for any other text.
std::optional<double> numeroSemplice(const QString &t)
{
    const qsizetype n = t.size();
    qsizetype i = 0;
    const bool meno = n > 0 && t[0] == u'-';
    if (meno)
        ++i;
    int64_t m = 0;
    int cifre = 0, decimali = 0;
    bool virgola = false, primaDellaVirgola = false;
    for (; i < n; ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9') {
            if (++cifre > 15)
                return std::nullopt;
            m = m * 10 + (c - u'0');
            if (virgola)
                ++decimali;
            else
                primaDellaVirgola = true;
        } else if (c == u',' && !virgola && primaDellaVirgola) {
            virgola = true;
        } else {
            return std::nullopt;
        }
    }
    if (cifre == 0 || (virgola && decimali == 0))
        return std::nullopt;
    static constexpr double potenze[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double d = static_cast<double>(m) / potenze[decimali];
    return meno ? -d : d;
}

// A number read from a variant, or nothing when it is blank or not a number.
std::optional<double> numeroDi(const QVariant &v)
{
    if (nulloOVuoto(v))
        return std::nullopt;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    if (eNumero(v))
        return v.toDouble();
    if (eTesto(v)) {
        if (v.typeId() == QMetaType::QString)
            if (const auto d = numeroSemplice(*static_cast<const QString *>(v.constData())))
                return d;
        const auto c = NumeroTesto::normalizza(v.toString());
        if (!c)
            return std::nullopt;
        bool ok = false;
        const double d = QLocale::c().toDouble(*c, &ok);
        if (!ok)
            return std::nullopt;
        return d;
    }
    return std::nullopt;
}

// Rounds half away from zero and checks the range of the target type.
template <typename T>
T interoDi(const QVariant &v, const char *nome)
{
    const double d = numeroDi(v).value_or(0.0);
    const double r = std::round(d);
    if (!(r >= static_cast<double>(std::numeric_limits<T>::min())
          && r <= static_cast<double>(std::numeric_limits<T>::max())))
        throw std::out_of_range(std::string("Valore fuori dall'intervallo di ") + nome + ": "
                                + QString::number(d, 'g', 17).toStdString());
    return static_cast<T>(r);
}

// A two-digit year becomes the year with those last two digits between 80 years before and 19
// years after the working date's year, as typed dates are completed.
int annoCompleto(int aa)
{
    QDate w = stato().gtDataLavoro.date();
    if (!w.isValid())
        w = QDate::currentDate();
    const int base = w.year() - 80;
    return base + (((aa - base) % 100) + 100) % 100;
}

}  // namespace

std::optional<DataOraLetta> LeggiDataOra(const QString &testo)
{
    static const QRegularExpression iso(QStringLiteral(
        R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[T ](\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3})\d*)?)?)?(?:Z|[+-]\d{2}(?::?\d{2})?)?$)"));
    static const QRegularExpression ita(QStringLiteral(
        R"(^(\d{1,2})([/.-])(\d{1,2})\2(\d{4}|\d{2})(?:\s+(\d{1,2})[:.](\d{2})(?:[:.](\d{2}))?)?$)"));
    const QString s = testo.trimmed();
    int g = 0, m = 0, a = 0, oo = 0, mm = 0, ss = 0, ms = 0;
    bool conOra = false;
    if (const auto r = iso.match(s); r.hasMatch()) {
        a = r.captured(1).toInt();
        m = r.captured(2).toInt();
        g = r.captured(3).toInt();
        conOra = r.capturedLength(4) > 0;
        oo = r.captured(4).toInt();
        mm = r.captured(5).toInt();
        ss = r.captured(6).toInt();
        ms = r.captured(7).leftJustified(3, u'0').toInt();
    } else if (const auto r2 = ita.match(s); r2.hasMatch()) {
        g = r2.captured(1).toInt();
        m = r2.captured(3).toInt();
        a = r2.captured(4).toInt();
        if (r2.capturedLength(4) == 2)
            a = annoCompleto(a);
        conOra = r2.capturedLength(5) > 0;
        oo = r2.captured(5).toInt();
        mm = r2.captured(6).toInt();
        ss = r2.captured(7).toInt();
    } else {
        return std::nullopt;
    }
    const QDate d(a, m, g);
    const QTime t(oo, mm, ss, ms);
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return DataOraLetta{QDateTime(d, t), conOra};
}

namespace {

std::optional<DataOraLetta> dataOraDi(const QVariant &v)
{
    if (nulloOVuoto(v))
        return std::nullopt;
    if (v.typeId() == QMetaType::QDate) {
        const QDate d = v.toDate();
        if (!d.isValid())
            return std::nullopt;
        return DataOraLetta{QDateTime(d, QTime(0, 0)), false};
    }
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return std::nullopt;
        return DataOraLetta{dt, true};
    }
    if (eTesto(v))
        return LeggiDataOra(v.toString());
    return std::nullopt;
}

[[noreturn]] void fuoriIntervallo(double d)
{
    throw std::out_of_range("Valore fuori dall'intervallo dell'arrotondamento: "
                            + QString::number(d, 'g', 17).toStdString());
}

QString testoC(double d)
{
    std::array<char, 64> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), d);
    return QString::fromLatin1(buf.data(), r.ptr - buf.data());
}

QString testoC(float f)
{
    std::array<char, 64> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), f);
    return QString::fromLatin1(buf.data(), r.ptr - buf.data());
}

void controllaFinito(double d)
{
    if (!std::isfinite(d))
        throw std::invalid_argument("Numero non rappresentabile in SQL");
}

QString quotaTesto(QString s)
{
    s = TestoPerDb(s);
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

// The text a value stands for in a text column.
QString testoDi(const QVariant &v)
{
    if (nulloOVuoto(v))
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        return testoC(v.toDouble()).replace(u'.', stato().gsSepDec);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    default:
        return v.toString();
    }
}

bool logicoDi(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (eTesto(v)) {
        const QString s = v.toString().trimmed().toLower();
        if (s == u"true" || s == u"vero" || s == u"s" || s == u"si" || s == u"sì")
            return true;
    }
    return numeroDi(v).value_or(0.0) != 0.0;
}

// --- rounding ---------------------------------------------------------------------------------

enum class ModoArrot { Vicino, Su, Giu, VersoZero, Nessuno };

ModoArrot modoDi(const QString &modo)
{
    const QString m = modo.trimmed();
    if (m.compare(u"Nessuno", Qt::CaseInsensitive) == 0)
        return ModoArrot::Nessuno;
    if (m.isEmpty())
        return ModoArrot::Vicino;
    switch (m.at(0).toUpper().unicode()) {
    case 'S':
        return ModoArrot::Su;
    case 'I':
        return ModoArrot::Giu;
    case 'T':
        return ModoArrot::VersoZero;
    default:
        return ModoArrot::Vicino;
    }
}

double potenza10(int n)
{
    static const std::array<double, 23> p = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return n >= 0 && n < static_cast<int>(p.size()) ? p[static_cast<size_t>(n)] : std::pow(10.0, n);
}

// A quotient of the value by the unit from 2^53 on is a whole number in a double (or is no
// longer finite): the value is too large to carry any digit at the unit and is its own
// multiple of it. Scaling it back and forth would only add noise, or overflow.
bool senzaCifreAllUnita(double q) { return !(std::fabs(q) < 9007199254740992.0); }

// The multiple k of the unit 1 / 10^scala, back at the scale of the value.
double multiplo(double k, int scala) { return scala >= 0 ? k / potenza10(scala) : k * potenza10(-scala); }

double applica(double q, ModoArrot modo)
{
    // Binary noise first: 22.000000000000004 is 22 and 267.49999999999997 is 267.5. The quotient
    // is rounded at 9 decimals, or at 15 significant digits when it is too large to carry 9.
    const double assoluto = std::fabs(q);
    if (q != 0 && assoluto < 1e15) {
        // Below 999 999 the quotient has at most six digits before the point, so 9 decimals.
        const int cifre = assoluto < 999999 ? 6 : CifreIntere(assoluto);
        const int dec = std::min(9, 15 - cifre);
        if (dec > 0)
            q = std::round(q * potenza10(dec)) / potenza10(dec);
    }
    switch (modo) {
    case ModoArrot::Su:
        return std::ceil(q);
    case ModoArrot::Giu:
        return std::floor(q);
    case ModoArrot::VersoZero:
        return std::trunc(q);
    default:
        return std::round(q);  // ties away from zero
    }
}

// --- masks ------------------------------------------------------------------------------------

struct MascheraNumero {
    bool migliaia = false;
    int cifreIntere = 0;    // digits always shown in the integer part
    int decimaliFissi = 0;  // decimals always shown
    int decimali = 0;       // decimals at most
};

MascheraNumero leggiMaschera(QStringView maschera)
{
    MascheraNumero m;
    const qsizetype punto = maschera.indexOf(u'.');
    const QStringView intera = punto < 0 ? maschera : maschera.left(punto);
    const QStringView dec = punto < 0 ? QStringView() : maschera.mid(punto + 1);
    for (QChar c : intera) {
        if (c == u',')
            m.migliaia = true;
        else if (c == u'0')
            ++m.cifreIntere;
    }
    int n = 0;
    for (QChar c : dec) {
        if (c == u'0' || c == u'#' || c == u'^') {
            ++n;
            if (c == u'0')
                m.decimaliFissi = n;
        }
    }
    m.decimali = n;
    return m;
}

bool eMascheraData(const QString &maschera)
{
    bool lettere = false;
    for (QChar c : maschera) {
        const QChar l = c.toLower();
        if (l == u'#' || l == u'0' || l == u'^')
            return false;
        if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u'n' || l == u's')
            lettere = true;
    }
    return lettere;
}

QString formattaNumero(double valore, const MascheraNumero &m)
{
    const double r = ArrotondaDecimali(valore, m.decimali);
    // The digits of the rounded value, read in place and written out once: figures are written
    // by the hundred when a window fills.
    const QString testo = QString::number(std::fabs(r), 'f', m.decimali);
    const QStringView t(testo);
    const qsizetype p = t.indexOf(u'.');
    const QStringView intera = p < 0 ? t : t.left(p);
    QStringView dec = p < 0 ? QStringView() : t.mid(p + 1);
    while (dec.size() > m.decimaliFissi && dec.endsWith(u'0'))
        dec.chop(1);
    // With no digit always shown, a value that rounds to 0 shows nothing.
    if (intera == u"0" && dec.isEmpty() && m.cifreIntere == 0)
        return {};
    const qsizetype zeri = std::max<qsizetype>(0, m.cifreIntere - intera.size());
    const qsizetype cifre = zeri + intera.size();
    const QString &sepDec = stato().gsSepDec;
    QString out;
    out.reserve(1 + cifre + cifre / 3 + sepDec.size() + dec.size());
    if (r < 0)
        out += u'-';
    // Thousands grouped from the right, by a point before each group of three but the first.
    for (qsizetype i = 0; i < cifre; ++i) {
        if (m.migliaia && i > 0 && (cifre - i) % 3 == 0)
            out += u'.';
        out += i < zeri ? QChar(u'0') : intera[i - zeri];
    }
    if (!dec.isEmpty()) {
        out += sepDec;
        out += dec;
    }
    return out;
}

// A date/time mask in the suite's letters (d, m, y, h, n, s) as a Qt format. "m" is minutes
// right after an hour or right before seconds, as in "hh:mm" and "mm:ss"; a month elsewhere.
QString formatoQt(const QString &maschera)
{
    struct Pezzo {
        QChar lettera;  // lower case, or 0 for a run of separators
        QString testo;
    };
    QList<Pezzo> pezzi;
    for (qsizetype i = 0; i < maschera.size();) {
        const QChar c = maschera.at(i).toLower();
        qsizetype j = i + 1;
        if (c.isLetter()) {
            while (j < maschera.size() && maschera.at(j).toLower() == c)
                ++j;
            pezzi.append({c, maschera.mid(i, j - i)});
        } else {
            while (j < maschera.size() && !maschera.at(j).isLetter())
                ++j;
            pezzi.append({QChar(), maschera.mid(i, j - i)});
        }
        i = j;
    }
    auto lettera = [&](qsizetype k) { return k >= 0 && k < pezzi.size() ? pezzi[k].lettera : QChar(); };
    QString out;
    for (qsizetype k = 0; k < pezzi.size(); ++k) {
        const Pezzo &p = pezzi[k];
        const auto n = p.testo.size();
        if (p.lettera.isNull()) {
            out += p.testo;
        } else if (p.lettera == u'd' || p.lettera == u'y' || p.lettera == u's') {
            out += QString(n, p.lettera);
        } else if (p.lettera == u'h') {
            out += QString(n, u'H');
        } else if (p.lettera == u'n') {
            out += QString(n, u'm');
        } else if (p.lettera == u'm') {
            const bool minuti = lettera(k - 2) == u'h' || lettera(k - 1) == u'h' || lettera(k + 2) == u's'
                                || lettera(k + 1) == u's';
            out += QString(n, minuti ? u'm' : u'M');
        } else {
            out += u'\'' + p.testo + u'\'';
        }
    }
    return out;
}

QString formattaData(const QVariant &valore, const QString &maschera)
{
    const QString fmt = formatoQt(maschera);
    if (valore.typeId() == QMetaType::QTime)
        return valore.toTime().isValid() ? valore.toTime().toString(fmt) : QString();
    if (const auto d = dataOraDi(valore))
        return d->dataOra.toString(fmt);
    if (eTesto(valore)) {
        // A time typed on its own ("9:30", "09.30.15").
        static const QRegularExpression ora(QStringLiteral(R"(^(\d{1,2})[:.](\d{2})(?:[:.](\d{2}))?$)"));
        if (const auto r = ora.match(valore.toString().trimmed()); r.hasMatch()) {
            const QTime t(r.captured(1).toInt(), r.captured(2).toInt(), r.captured(3).toInt());
            if (t.isValid())
                return t.toString(fmt);
        }
        return valore.toString();
    }
    return QString();
}

// Account code split the way the whole program splits it: group = first two characters; with a
// dash in the code the ledger is characters 4-5 and the account from 7, else 3-4 and from 5.
void dividiConto(const QString &codice, QString &gruppo, QString &mastro, QString &conto)
{
    gruppo = codice.left(2);
    if (codice.contains(u'-')) {
        mastro = codice.mid(3, 2);
        conto = codice.mid(6);
    } else {
        mastro = codice.mid(2, 2);
        conto = codice.mid(4);
    }
}

QString contoVisibile(const QString &testo)
{
    QString g, m, c;
    dividiConto(testo.trimmed(), g, m, c);
    QString out = g;
    if (!m.isEmpty())
        out += u'-' + m;
    if (!c.isEmpty())
        out += u'-' + c;
    return out;
}

bool eConto(const QString &tipo) { return tipo.trimmed().compare(u"Conto", Qt::CaseInsensitive) == 0; }

template <typename Meglio>
QVariant estremo(const QVariantList &valori, Meglio meglio)
{
    QVariant scelto;
    for (const QVariant &v : valori) {
        if (nulloOVuoto(v))
            continue;
        if (!scelto.isValid()) {
            scelto = v;
            continue;
        }
        int cmp = 0;
        if (eData(v) && eData(scelto)) {
            const QDateTime a = v.toDateTime(), b = scelto.toDateTime();
            cmp = a < b ? -1 : (b < a ? 1 : 0);
        } else {
            const double a = ValDbl(v), b = ValDbl(scelto);
            cmp = a < b ? -1 : (b < a ? 1 : 0);
        }
        if (meglio(cmp))
            scelto = v;
    }
    if (!scelto.isValid()) {
        // Nothing but blanks: Null when there was a Null, else Empty.
        for (const QVariant &v : valori)
            if (v.isValid())
                return v;
    }
    return scelto;
}

}  // namespace

// --- blank test and conversions ---------------------------------------------------------------

bool Vuoto(const QVariant &valore, TipoDato tipo, bool zeroVuoto)
{
    if (nulloOVuoto(valore))
        return true;
    if (tipo == TipoDato::Data)
        return !dataOraDi(valore).has_value();
    if (eTesto(valore) && valore.toString().trimmed().isEmpty())
        return true;
    if (zeroVuoto) {
        if (const auto n = numeroDi(valore); n && *n == 0.0)
            return true;
    }
    return false;
}

int16_t ValInt(const QVariant &valore) { return interoDi<int16_t>(valore, "16 bit"); }

int32_t ValLong(const QVariant &valore) { return interoDi<int32_t>(valore, "32 bit"); }

double ValDbl(const QVariant &valore) { return numeroDi(valore).value_or(0.0); }

float ValSing(const QVariant &valore)
{
    const double d = ValDbl(valore);
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        throw std::out_of_range("Valore fuori dall'intervallo della precisione singola");
    return static_cast<float>(d);
}

Valuta ValCur(const QVariant &valore)
{
    if (nulloOVuoto(valore))
        return {};
    if (eTesto(valore))
        return Valuta::daTesto(valore.toString()).value_or(Valuta{});
    if (eNumero(valore))
        return Valuta::daVariant(valore);
    return {};
}

QDate ValData(const QVariant &valore, bool)
{
    if (const auto d = dataOraDi(valore))
        return d->dataOra.date();
    return {};
}

QVariant ValDb(const QVariant &valore, TipoDato tipo)
{
    const bool vuoto = Vuoto(valore, tipo);
    switch (tipo) {
    case TipoDato::Testo:
        return vuoto ? QVariant(QMetaType::fromType<QString>()) : QVariant(testoDi(valore));
    case TipoDato::Intero:
        return vuoto ? QVariant(QMetaType::fromType<int>()) : QVariant(static_cast<int>(ValInt(valore)));
    case TipoDato::Lungo:
        return vuoto ? QVariant(QMetaType::fromType<int>()) : QVariant(ValLong(valore));
    case TipoDato::Singolo:
    case TipoDato::Doppio:
        return vuoto ? QVariant(QMetaType::fromType<double>()) : QVariant(ValDbl(valore));
    case TipoDato::Importo:
        return vuoto ? QVariant(QMetaType::fromType<QString>()) : QVariant(ValCur(valore).aTestoSql());
    case TipoDato::Data: {
        const auto d = dataOraDi(valore);
        if (!d)
            return QVariant(QMetaType::fromType<QDate>());
        return d->conOra ? QVariant(d->dataOra) : QVariant(d->dataOra.date());
    }
    case TipoDato::Logico:
        return vuoto ? QVariant(QMetaType::fromType<bool>()) : QVariant(logicoDi(valore));
    default:
        throw std::invalid_argument("Codice di tipo sconosciuto: " + std::to_string(static_cast<int>(tipo)));
    }
}

// --- SQL literals -----------------------------------------------------------------------------

QString ValSql(const QVariant &valore, TipoDato tipo) { return ValSql(valore, tipo, stato().motore); }

QString ValSql(const QVariant &valore, TipoDato tipo, Motore /*motore*/)
{
    // Both engines take the same literals: standard strings (no backslash escapes; PostgreSQL
    // with standard_conforming_strings on), ISO dates, numbers with a point, TRUE/FALSE.
    static const QString nullo = QStringLiteral("NULL");
    if (tipo == TipoDato::Testo)
        return quotaTesto(testoDi(valore));
    const bool vuoto = Vuoto(valore, tipo);
    switch (tipo) {
    case TipoDato::Intero:
        return vuoto ? nullo : QString::number(ValInt(valore));
    case TipoDato::Lungo:
        return vuoto ? nullo : QString::number(ValLong(valore));
    case TipoDato::Singolo: {
        if (vuoto)
            return nullo;
        const float f = ValSing(valore);
        controllaFinito(f);
        return testoC(f);
    }
    case TipoDato::Doppio: {
        if (vuoto)
            return nullo;
        const double d = ValDbl(valore);
        controllaFinito(d);
        return testoC(d);
    }
    case TipoDato::Importo:
        return vuoto ? nullo : ValCur(valore).aTesto();
    case TipoDato::Data: {
        const auto d = dataOraDi(valore);
        if (!d)
            return nullo;
        return u'\''
               + d->dataOra.toString(d->conOra ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"))
               + u'\'';
    }
    case TipoDato::Logico:
        return vuoto ? nullo : (logicoDi(valore) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    default:
        throw std::invalid_argument("Codice di tipo sconosciuto: " + std::to_string(static_cast<int>(tipo)));
    }
}

QString EscapeLike(const QString &testo)
{
    QString out;
    out.reserve(testo.size() + 4);
    for (QChar c : testo) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

// --- rounding ---------------------------------------------------------------------------------

double Arrotonda(double valore, const QString &modo, double passo, int esponente)
{
    if (!std::isfinite(valore))
        fuoriIntervallo(valore);
    const ModoArrot m = modoDi(modo);
    if (m == ModoArrot::Nessuno)
        return valore;
    if (!(passo > 0))
        passo = 1;
    // The step as a whole number over a power of ten (0.05 = 5 / 10^2), so that the unit and the
    // result are computed from exact integers and one correctly rounded division.
    int decPasso = -1;
    double passoIntero = 0;
    for (int d = 0; d <= 9; ++d) {
        const double x = passo * potenza10(d);
        if (std::fabs(x - std::round(x)) <= 1e-9 * std::max(1.0, x)) {
            decPasso = d;
            passoIntero = std::round(x);
            break;
        }
    }
    double r = 0;
    if (decPasso >= 0 && passoIntero < 9e15) {
        const int scala = decPasso - esponente;  // u = passoIntero / 10^scala
        const double q = scala >= 0 ? valore * potenza10(scala) / passoIntero
                                    : valore / (passoIntero * potenza10(-scala));
        if (senzaCifreAllUnita(q))
            return valore;
        r = multiplo(applica(q, m) * passoIntero, scala);
    } else {
        const double u = passo * std::pow(10.0, esponente);
        const double q = valore / u;
        if (senzaCifreAllUnita(q))
            return valore;
        r = applica(q, m) * u;
    }
    if (!std::isfinite(r))
        fuoriIntervallo(r);
    return r + 0.0;  // no negative zero
}

int CifreIntere(double valore)
{
    const auto logaritmo = [valore] { return static_cast<int>(std::floor(std::log10(valore))) + 1; };
    constexpr int ultima = 22;  // 10^22, the last power of ten a double holds exactly
    if (!(valore >= 1 && valore < potenza10(ultima)))
        return logaritmo();
    int cifre = 1;
    while (valore >= potenza10(cifre))
        ++cifre;
    // 10^(cifre - 1) <= valore < 10^cifre. The logarithm is off by at most a few units in the
    // last place of its result (below 10^-14 up to 22): it falls on the same side of an
    // integer unless the value is within about that of a power, where it is asked.
    constexpr double vicino = 1e-12;
    const double sotto = potenza10(cifre - 1), sopra = potenza10(cifre);
    if (valore - sotto <= sotto * vicino || sopra - valore <= sopra * vicino)
        return logaritmo();
    return cifre;
}

double ArrotondaDecimali(double valore, int decimali)
{
    // Arrotonda at a step of 1: the step is the whole number 1 over 10^0, the unit 1 / 10^decimali;
    // a division or product by that 1 changes no double.
    if (!std::isfinite(valore))
        fuoriIntervallo(valore);
    const double q = decimali >= 0 ? valore * potenza10(decimali) : valore / potenza10(-decimali);
    if (senzaCifreAllUnita(q))
        return valore;
    const double r = multiplo(applica(q, ModoArrot::Vicino), decimali);
    if (!std::isfinite(r))
        fuoriIntervallo(r);
    return r + 0.0;  // no negative zero
}

double Arrotonda(const QVariant &valore, const QString &modo, double passo, int esponente)
{
    return Arrotonda(ValDbl(valore), modo, passo, esponente);
}

Valuta ArrotondaImporto(Valuta importo, int decimali)
{
    // A whole multiple of the unit below 10^15 ten-thousandths comes back from the double and
    // from the rounding unchanged; beyond that a double no longer carries every ten-thousandth.
    static constexpr std::array<int64_t, 5> unita = {10000, 1000, 100, 10, 1};
    constexpr int64_t limite = 1'000'000'000'000'000;
    const int64_t g = importo.grezzo();
    if (decimali >= 0 && decimali <= 4 && g > -limite && g < limite && g % unita[static_cast<size_t>(decimali)] == 0)
        return importo;
    return Valuta::daDouble(Arrotonda(importo.aDouble(), QStringLiteral("A"), 1, -decimali));
}

double CalcImporto(Valuta numeratore, Valuta denominatore)
{
    return numeratore.diviso(denominatore).value_or(0.0);
}

// --- masks ------------------------------------------------------------------------------------

QString Formatta(const QVariant &valore, const QString &maschera)
{
    if (eConto(maschera))
        return nulloOVuoto(valore) ? QString() : contoVisibile(testoDi(valore));
    if (nulloOVuoto(valore) || (eTesto(valore) && valore.toString().trimmed().isEmpty()))
        return QString();
    if (eMascheraData(maschera))
        return formattaData(valore, maschera);
    const auto n = numeroDi(valore);
    if (!n || !std::isfinite(*n))
        return eTesto(valore) ? valore.toString() : QString();
    return formattaNumero(*n, leggiMaschera(maschera));
}

QString TogliFormato(const QString &testo, const QString &tipo)
{
    if (!eConto(tipo))
        return testo;
    QString g, m, c;
    dividiConto(testo.trimmed(), g, m, c);
    return g + m + c;
}

QString CreaMaschera(const QVariant &valore, int decimali, const QString &opzione, bool soloMaschera,
                     const QString &schemaIntero, const QString &carDecimale)
{
    decimali = std::clamp(decimali, 0, 15);
    const QString opz = opzione.trimmed();
    QChar car = carDecimale.trimmed().isEmpty() ? QChar(u'0') : carDecimale.trimmed().at(0);
    if (opz == u"0")
        car = u'0';
    QString maschera;
    maschera.reserve(1 + schemaIntero.size() + 1 + decimali);
    if (opz == u"#")
        maschera += u'#';
    maschera += schemaIntero;
    if (decimali > 0) {
        maschera += u'.';
        maschera.resize(maschera.size() + decimali, car);
    }
    return soloMaschera ? maschera : Formatta(valore, maschera);
}

QString MascheraDenaro(const QString &maschera)
{
    if (maschera.isEmpty())
        return QStringLiteral("#,##0.00^^");
    QString m = maschera;
    const qsizetype punto = m.indexOf(u'.');
    if (punto < 0)
        return m;
    int fissi = 0;
    for (qsizetype i = punto + 1; i < m.size() && fissi < 2; ++i)
        if (m[i] == u'^' || m[i] == u'#' || m[i] == u'0') {
            m[i] = u'0';
            ++fissi;
        }
    return m;
}

QVariant Massimo(const QVariantList &valori)
{
    return estremo(valori, [](int cmp) { return cmp > 0; });
}

QVariant Minimo(const QVariantList &valori)
{
    return estremo(valori, [](int cmp) { return cmp < 0; });
}

int NumErrore(int numero) { return numero; }

int NumErrore(const std::exception &errore)
{
    if (const auto *n = dynamic_cast<const ErroreNumerato *>(&errore))
        return n->numero();
    if (dynamic_cast<const std::bad_alloc *>(&errore))
        return 7;
    if (dynamic_cast<const std::overflow_error *>(&errore) || dynamic_cast<const std::out_of_range *>(&errore))
        return 6;
    if (dynamic_cast<const std::invalid_argument *>(&errore))
        return 13;
    return 5;
}

void DividiConto(const QString &codice, QString &gruppo, QString &mastro, QString &conto)
{
    dividiConto(codice, gruppo, mastro, conto);
}

QString DescrizioneErrore(const std::exception &errore)
{
    if (const auto *n = dynamic_cast<const ErroreNumerato *>(&errore))
        return n->testo();
    return QString::fromUtf8(errore.what());
}

}  // namespace Funzioni
