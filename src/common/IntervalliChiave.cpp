/*
 * Walks the rows a condition selects in consecutive ranges of their key, so that a caller can
 * handle them a block at a time. PerIntervalliDiChiave reads the first key, then looks up the last
 * key of each range, hands the range to the callback and starts the next one just past that key.
 * IntervalloChiave::condizione writes a range as SQL, both for those lookups and for the caller's
 * own statements. While a StessiIntervalli lives on the thread, a completed walk leaves its keys
 * there under a signature, and a later walk with the same signature takes them instead of
 * querying.
 */
#include "common/IntervalliChiave.h"

#include "suite/core/GestDb.h"

#include <QRegularExpression>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace Comune {

namespace {

// "(c1, c2) op (?, ?)", or "c1 op ?" for one column.
QString confronto(const QStringList &colonne, const QString &op, const QVariantList &chiave, qsizetype da,
                  QVariantList &valori)
{
    // Columns before `da` are already bound by equality and are left out. Text and values grow
    // together: columns (a, b, c) from 1 with ">" give "(b, c) > (?, ?)" and append the values of
    // b and c.
    const QStringList parte = colonne.mid(da);
    QStringList segni;
    for (qsizetype i = da; i < colonne.size(); ++i) {
        segni << u"?"_s;
        valori << chiave.at(i);
    }
    if (parte.size() == 1)
        return parte.front() + u' ' + op + u" ?"_s;
    return u'(' + parte.join(u", "_s) + u") "_s + op + u" ("_s + segni.join(u", "_s) + u')';
}

// The innermost StessiIntervalli alive on this thread; null means that walks neither look up nor
// remember anything.
thread_local StessiIntervalli *stessiIntervalli = nullptr;

// What tells a walk apart whatever a statement calls its table: the table's name and the
// connection, the condition and the key's columns without the alias, quotes or case, the values
// with their types, the block size.
QString firmaGiro(const DbDitta &d, const QString &tabella, const QString &dove, const QVariantList &valori,
                  const QStringList &chiave, int righe)
{
    // The first word is the table's name; the alias is the word after AS, or else the second word,
    // or else the name itself. Both "Righe AS r" and "Righe r" give the name "righe" and the alias
    // "r".
    const QStringList parti = tabella.simplified().split(u' ');
    const auto senzaApici = [](QString t) { return t.remove(u'"').toLower(); };
    const QString nome = senzaApici(parti.front());
    qsizetype as = 1;
    while (as < parti.size() && parti.at(as).compare(u"AS"_s, Qt::CaseInsensitive) != 0)
        ++as;
    const QString alias = as + 1 < parti.size() ? senzaApici(parti.at(as + 1))
                          : parti.size() > 1    ? senzaApici(parti.at(1))
                                                : nome;
    // Strips the qualifier from columns, so "r.Anno" and "Righe.Anno" both sign as "anno". The
    // names are escaped because they go into a pattern.
    QRegularExpression prefisso(u"\\b(?:"_s + QRegularExpression::escape(alias) + u"|"_s + QRegularExpression::escape(nome) +
                                u")\\."_s);
    const auto pulito = [&](const QString &t) { return senzaApici(t).remove(prefisso).simplified(); };
    QStringList firma{d.chiave, nome, pulito(dove), QString::number(righe)};
    for (const QString &c : chiave)
        firma << pulito(c);
    // The type goes in with the text, so the number 1 and the string "1" give different
    // signatures.
    for (const QVariant &v : valori)
        firma << QString::number(v.typeId()) + u':' + v.toString();
    return firma.join(u'\x1f');
}

}  // namespace

// Objects may nest: the newest one serves the walks and its destructor puts the previous one back,
// so they must end in the reverse order of their creation, on the same thread.
StessiIntervalli::StessiIntervalli() : m_prima(stessiIntervalli) { stessiIntervalli = this; }

StessiIntervalli::~StessiIntervalli() { stessiIntervalli = m_prima; }

const std::vector<QVariantList> *StessiIntervalli::fini(const QString &firma) const
{
    // The pointer leads into the map, so it must not outlive this object.
    const auto it = m_fini.find(firma);
    return it == m_fini.end() ? nullptr : &it->second;
}

void StessiIntervalli::ricorda(const QString &firma, std::vector<QVariantList> fini) { m_fini[firma] = std::move(fini); }

QString IntervalloChiave::condizione(const QStringList &colonne, QVariantList &valori) const
{
    // Types must match as well as values, since QVariant can find an int and a double equal. Ends
    // (5, 10) excluded and (5, 30) on columns (x, y) give " AND x = ? AND y > ? AND y <= ?" with
    // 5, 10, 30.
    qsizetype uguali = 0;  // the leading columns both ends hold alike
    if (a)
        while (uguali < colonne.size() && da.at(uguali) == a->at(uguali) && da.at(uguali).typeId() == a->at(uguali).typeId())
            ++uguali;
    QString r;
    for (qsizetype i = 0; i < uguali; ++i) {
        r += u" AND "_s + colonne.at(i) + u" = ?"_s;
        valori << da.at(i);
    }
    // Both ends are one key value, as in a first range with `righe` 1; the equalities already say
    // everything.
    if (uguali == colonne.size())
        return r;
    r += u" AND "_s + confronto(colonne, daIncluso ? u">="_s : u">"_s, da, uguali, valori);
    if (a) {
        r += u" AND "_s + confronto(colonne, u"<="_s, *a, uguali, valori);
        // The row comparisons already imply these bounds, which are there for the index. They
        // include both ends even when `da` is excluded: after (1, 8), the row (1, 9) still belongs
        // to the range.
        if (colonne.size() - uguali > 1) {
            r += u" AND "_s + colonne.at(uguali) + u" >= ? AND "_s + colonne.at(uguali) + u" <= ?"_s;
            valori << da.at(uguali) << a->at(uguali);
        }
    }
    return r;
}

void PerIntervalliDiChiave(const DbDitta &d, const QString &tabella, const QString &dove, const QVariantList &valori,
                           const QStringList &chiave, int righe,
                           const std::function<bool(const IntervalloChiave &)> &blocco,
                           const std::function<void()> &traBlocchi)
{
    const QString elenco = chiave.join(u", "_s);
    // "1 = 1" gives the " AND …" text of condizione something to follow when there is no
    // condition.
    const QString testa = u"SELECT "_s + elenco + u" FROM "_s + tabella + u" WHERE "_s + (dove.isEmpty() ? u"1 = 1"_s : dove);
    const auto leggi = [&](const QString &sql, const QVariantList &par) {
        std::optional<QVariantList> r;
        const auto q = d.db.EseguiPreparata(d.chiave, sql, par);
        if (q->next()) {
            r.emplace();
            for (qsizetype i = 0; i < chiave.size(); ++i)
                *r << q->value(static_cast<int>(i));
        }
        q->finish();
        return r;
    };
    // The ends of a walk over the same rows gone through already, or none to read.
    const QString firma = stessiIntervalli ? firmaGiro(d, tabella, dove, valori, chiave, righe) : QString();
    const std::vector<QVariantList> *noti = stessiIntervalli ? stessiIntervalli->fini(firma) : nullptr;
    // The first row, then each range's last: `righe` rows on from where the range starts (and the
    // rows of that last key value with it, the end being included).
    const std::optional<QVariantList> prima =
        noti ? std::optional<QVariantList>(noti->front()) : leggi(testa + u" ORDER BY "_s + elenco + u" LIMIT 1"_s, valori);
    if (!prima)
        return;
    IntervalloChiave r{*prima, true, std::nullopt};
    // Starts with the first row, so its size is also the index in `noti` of the next range's end.
    std::vector<QVariantList> fini{*prima};
    for (;;) {
        if (noti) {
            r.a = fini.size() < noti->size() ? std::optional<QVariantList>(noti->at(fini.size())) : std::nullopt;
        } else {
            QVariantList par = valori;
            const QString inizio = IntervalloChiave{r.da, r.daIncluso, std::nullopt}.condizione(chiave, par);
            // With 2000 rows a block the offset is 1999, the last row of the block. 4500 rows with
            // distinct keys give ends at 2000 and 4000, then an open range. With exactly 4000 the
            // open range still comes, empty, so `blocco` must accept a range without rows.
            par << righe - 1;
            r.a = leggi(testa + inizio + u" ORDER BY "_s + elenco + u" LIMIT 1 OFFSET ?"_s, par);
        }
        if (!blocco(r))
            return;
        if (!r.a) {
            if (stessiIntervalli && !noti)
                stessiIntervalli->ricorda(firma, std::move(fini));
            return;
        }
        fini.push_back(*r.a);
        r.da = *r.a;
        // Rows equal to the end were taken by "<=", so the next range must leave them out or they
        // would be handled twice.
        r.daIncluso = false;
        if (traBlocchi)
            traBlocchi();
    }
}

}  // namespace Comune
