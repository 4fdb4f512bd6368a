/*
 * Turns typed dates and times into checked QDate and QTime values, and does month arithmetic and
 * from/to checks. VerData passes its text to leggiData, which cuts it into day, month and year;
 * componi completes these from the working date and has ValData parse them. VerOra cuts times in a
 * similar way but checks the ranges itself. The only state shared with the rest of the program is
 * read through stato().
 */
#include "suite/core/FunzioniDate.h"

#include "suite/core/StatoProgramma.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/NumeroTesto.h"

#include <QStringList>

namespace Funzioni {

namespace {

const QDate kOrigineSeriale(1899, 12, 30);
// A lower limit would let serials collide with the statuses: 30/12/1899 would give 0, which is
// DataVuota.
constexpr int kAnnoMin = 1900;
constexpr int kAnnoMax = 9999;

QDate dataRiferimento()
{
    const QDate d = stato().gtDataLavoro.date();
    return d.isValid() ? d : QDate::currentDate();
}

bool soloCifre(QStringView s)
{
    if (s.isEmpty())
        return false;
    // Compares with ASCII digits because QChar::isDigit also accepts the digits of other scripts.
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A default Lettura means unreadable, so a plain "return {}" in the readers below reports
// DataIllegibile.
struct Lettura {
    int stato = DataIllegibile;
    QDate data;
};

// Day, month and year texts; a missing month or year is the working date's. The date itself,
// two-digit years included, is read by ValData, as every date text of the program is.
Lettura componi(const QString &gg, const QString &mm, const QString &aa)
{
    if (gg.isEmpty() || gg.size() > 2 || mm.size() > 2 || aa.size() == 3 || aa.size() > 4)
        return {};
    const QDate rif = dataRiferimento();
    const QString mese = mm.isEmpty() ? QString::number(rif.month()) : mm;
    // A one-digit year is padded, "5" to "05", because ValData reads only years of two or four
    // digits.
    const QString anno = aa.isEmpty() ? QString::number(rif.year()) : aa.rightJustified(aa.size() == 1 ? 2 : aa.size(), u'0');
    const QDate d = ValData(QString(gg + u'/' + mese + u'/' + anno));
    // A completed date can still fail: "31" typed while the working date is in April becomes 31/4
    // and gives DataNonValida.
    if (!d.isValid() || d.year() < kAnnoMin || d.year() > kAnnoMax)
        return {DataNonValida, {}};
    return {SerialeData(d), d};
}

Lettura leggiData(const QString &testo)
{
    const QString s = testo.trimmed();
    if (s.isEmpty())
        return {DataVuota, {}};
    if (soloCifre(s)) {
        switch (s.size()) {
        case 1:
        case 2: return componi(s, {}, {});
        case 4: return componi(s.left(2), s.mid(2, 2), {});
        case 6: return componi(s.left(2), s.mid(2, 2), s.mid(4));
        case 8: return componi(s.left(2), s.mid(2, 2), s.mid(4));
        default: return {};
        }
    }
    QStringList parti;
    QString parte;
    for (QChar c : s) {
        // Separators may be mixed: "12/3-26" is accepted, since componi joins the pieces again
        // with slashes.
        if (c == u'/' || c == u'-' || c == u'.') {
            parti << parte;
            parte.clear();
        } else if (c >= u'0' && c <= u'9') {
            parte += c;
        } else {
            return {};
        }
    }
    parti << parte;
    if (parti.size() < 2 || parti.size() > 3)
        return {};
    // Without this check "12/" would reach componi with an empty month and be silently completed
    // from the working date.
    for (const QString &p : parti)
        if (p.isEmpty())
            return {};
    return componi(parti[0], parti[1], parti.size() == 3 ? parti[2] : QString());
}

// A number from a value: numbers as they are, texts read tolerantly; nothing when not a number.
std::optional<double> numeroDa(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return v.toDouble();
    default: break;
    }
    // A text that is no number gives nothing rather than 0, so VerIntervallo can leave the
    // interval open.
    const std::optional<QString> c = NumeroTesto::normalizza(v.toString());
    return c ? NumeroTesto::leggiC(*c) : std::nullopt;
}

bool separatoreOra(QChar c)
{
    return c == u':' || c == u'.' || c == u',' || c == u' ' || stato().gsSepOra.contains(c);
}

}  // namespace

int SerialeData(const QDate &d)
{
    return d.isValid() ? static_cast<int>(kOrigineSeriale.daysTo(d)) : 0;
}

int VerData(QString &testo, QString *msg)
{
    const Lettura l = leggiData(testo);
    if (l.stato == DataVuota) {
        testo.clear();
    } else if (l.data.isValid()) {
        testo = l.data.toString(QStringLiteral("dd/MM/yyyy"));
    } else if (msg) {
        *msg = QStringLiteral("Data non valida");
    }
    return l.stato;
}

QString EsitoOra::messaggio() const
{
    if (stato == Vuota)
        return QStringLiteral("Ora Obbligatoria");
    if (stato == NonValida)
        return QStringLiteral("Ora non valida");
    return {};
}

EsitoOra VerOra(QString &testo, const QString &formato, int obbligatoria)
{
    // Starts as NonValida, so each early return below reports a wrong time and leaves testo as
    // typed.
    EsitoOra esito;
    const QString s = testo.trimmed();
    if (s.isEmpty()) {
        esito.stato = obbligatoria ? EsitoOra::Vuota : EsitoOra::ComeScritta;
        return esito;
    }
    QStringList parti{QString()};
    for (QChar c : s) {
        if (separatoreOra(c))
            parti << QString();
        else if (c >= u'0' && c <= u'9')
            parti.last() += c;
        else
            return esito;
    }
    QString h, m, sec;
    if (parti.size() == 1) {
        const QString &d = parti[0];
        // An odd count means a one-digit hour: "93015" splits into 9, 30 and 15. For "9" the
        // minutes and seconds stay empty and toInt makes them 0.
        const qsizetype oreCifre = d.size() % 2 ? 1 : 2;  // "930" is 9:30, "0930" 09:30
        if (d.size() > 6)
            return esito;
        h = d.left(oreCifre);
        m = d.mid(oreCifre, 2);
        sec = d.mid(oreCifre + 2, 2);
    } else if (parti.size() <= 3) {
        for (const QString &p : parti)
            if (p.isEmpty() || p.size() > 2)
                return esito;
        h = parti[0];
        m = parti[1];
        sec = parti.size() == 3 ? parti[2] : QString();
    } else {
        return esito;
    }
    const int ore = h.toInt(), minuti = m.toInt(), secondi = sec.toInt();
    if (ore > 23 || minuti > 59 || secondi > 59)
        return esito;
    // Seconds are range-checked before being dropped, so "9:30:75" is refused even with "hh:mm".
    const bool conSecondi = formato.contains(u's', Qt::CaseInsensitive);
    esito.stato = EsitoOra::Valida;
    esito.ora = QTime(ore, minuti, conSecondi ? secondi : 0);
    esito.testo = esito.ora.toString(formato.isEmpty() ? QStringLiteral("hh:mm:ss") : formato);
    testo = esito.testo;
    return esito;
}

QDate CreaData(int g, int m, int a)
{
    // Months first (whole years carried), then days, as the day arithmetic of dates does.
    const int mesi = m - 1;
    // Integer division truncates towards zero, so negative months need rounding down by hand:
    // month 0 gives mesi -1 and anni -1, hence month 12 of the year before.
    const int anni = mesi >= 0 ? mesi / 12 : -((-mesi + 11) / 12);
    const QDate primo(a + anni, mesi - anni * 12 + 1, 1);
    if (!primo.isValid())
        return {};
    return primo.addDays(static_cast<qint64>(g) - 1);
}

QDate FineMese(const QDate &d)
{
    return d.isValid() ? QDate(d.year(), d.month(), d.daysInMonth()) : QDate();
}

int VerIntervallo(const QVariant &da, const QVariant &a, TipoDato tipo)
{
    if (Vuoto(da) || Vuoto(a))
        return 0;
    switch (tipo) {
    case TipoDato::Intero:
    case TipoDato::Lungo:
    case TipoDato::Singolo:
    case TipoDato::Doppio:
    case TipoDato::Importo: {
        const std::optional<double> x = numeroDa(da), y = numeroDa(a);
        return x && y && *x > *y ? 1 : 0;
    }
    case TipoDato::Data: {
        // ValData drops the time of day, so two moments of the same day are never out of order.
        const QDate x = ValData(da), y = ValData(a);
        return x.isValid() && y.isValid() && x > y ? 1 : 0;
    }
    default:
        // Digits in texts compare character by character: from "9" to "10" gives 1, because "9"
        // sorts after "1".
        return QString::compare(da.toString().trimmed(), a.toString().trimmed(), Qt::CaseInsensitive) > 0
                   ? 1
                   : 0;
    }
}

}  // namespace Funzioni
