#include "common/StoriaMatricole.h"

#include "common/IntervalliChiave.h"
#include "common/Schema.h"
#include "common/TabelleCodici.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/Piani.h"

#include <QSqlQuery>

#include <algorithm>
#include <set>
#include <tuple>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace Comune {

namespace {

bool uguale(const QString &a, const QString &b) { return Funzioni::UgualeTesto(a.trimmed(), b.trimmed()); }

QString testo(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

std::optional<QDate> data(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    const QDate d = Funzioni::ValData(v);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

QString dataTesto(const QDate &d) { return d.toString(u"dd/MM/yyyy"_s); }

// Where a movement stands against the operation: before it (or on its date, after it when the
// operation has no movement of its own), after it, or neither (the operation's own movement).
enum class Lato { Prima, Dopo, Nessuno };
Lato lato(const QDate &d, qint32 numReg, int anno, const PosizioneMov &pos)
{
    if (pos.conMovimento() && numReg == pos.numReg && anno == pos.anno)
        return Lato::Nessuno;
    if (d < pos.data)
        return Lato::Prima;
    if (d > pos.data)
        return Lato::Dopo;
    if (!pos.conMovimento())
        return Lato::Prima;
    return numReg < pos.numReg ? Lato::Prima : numReg > pos.numReg ? Lato::Dopo : Lato::Nessuno;
}

QString descMovimento(const QString &inizio, const MovMatricola &m)
{
    return inizio + u" numero "_s + QString::number(m.numReg) + u" in data "_s + dataTesto(*m.dataReg) +
           u" con stato '"_s + DescTipoMovMatr(m.tipOpe, false) + u"'"_s;
}

QString vicino(const QDate &d, const QString &tipo) { return dataTesto(d) + u" - "_s + tipo; }

// The key's index of a serial table, which every look-up of a serial reads through.
QString indiceChiave(const QString &tabMatr) { return tabMatr + u"_ChiaveMatr"_s; }

// The stored serials (`tabMatr`, as f) of an invoice not yet posted, other than invoice
// `anno`/`numRif`, that hold the serial of key `chiave` with type `tipo` (each an SQL expression,
// a parameter or a column of the statement around): the FROM and WHERE of the one comparison of a
// serial with another invoice's, for the save and for every place a serial is entered. The stored
// serials are read through their key alone (on SQLite through the key's index named, which its
// planner would otherwise leave for a scan of a table its statistics call small), and each row
// found asks for its header by the header's key in a scalar subquery, which no planner turns into
// a join: no plan can walk the invoices not yet posted and read every serial of each.
QString daAltraFattura(::Motore motore, const QString &tabMatr, const QString &chiave, const QString &tipo,
                       const QString &anno, const QString &numRif)
{
    return u" FROM "_s + Piani::PerIndice(motore, tabMatr, indiceChiave(tabMatr), u"f"_s) + u" WHERE f.ChiaveMatr = "_s +
           chiave + u" AND f.TipOpe = "_s + tipo + u" AND NOT (f.Anno = "_s + anno + u" AND f.NumRif = "_s + numRif +
           u") AND (SELECT COALESCE(t.NumMovim, 0) FROM FatTest t WHERE t.Anno = f.Anno AND t.NumRif = f.NumRif) = 0"_s;
}

// Column `colonna` of the first of those rows, by invoice (ordered by expressions: a planner
// ordering by the invoice's columns could walk the table's primary key, in that order, instead of
// looking the serial up); with `qualsiasi`, of any of them.
QString primaAltraFattura(::Motore motore, const QString &colonna, const QString &tabMatr, const QString &chiave,
                          const QString &tipo, const QString &anno, const QString &numRif, bool qualsiasi = false)
{
    return u"SELECT "_s + colonna + daAltraFattura(motore, tabMatr, chiave, tipo, anno, numRif) +
           (qualsiasi ? u""_s : u" ORDER BY f.Anno + 0, f.NumRif + 0"_s) + u" LIMIT 1"_s;
}

}  // namespace

namespace {

// A serial's movements with their line, header and article: outer joins, so that a movement whose
// header or article record is gone still tells that the serial was moved with that article. The
// columns (the stored serial last), then the FROM and WHERE that read the movements of the serials
// `matricole` picks (a condition on MovMagMatr.Matricola) after a first table of the caller's
// (`primo`, none for none), and the order: newest first, movements without a header last.
const QString kColonneStoria =
    u"MovMagDett.Articolo, Articoli.Articolo, Articoli.LivGruppo1, Articoli.LivGruppo2, MovMagMatr.TipOpe, "
    "MovMagTes.DataReg, MovMagMatr.Anno, MovMagMatr.NumReg, MovMagMatr.RigLiv, MovMagMatr.Matricola"_s;
QString tabelleStoria(::Motore motore, const QString &primo, const QString &matricole)
{
    if (motore == ::Motore::SQLite) {
        // The movements by the index on the serial, the rest by their keys, whatever the statistics say.
        const QString movimenti = Piani::PerIndice(motore, u"MovMagMatr"_s, u"MovMagMatr_Matricola"_s);
        return u" FROM "_s + (primo.isEmpty() ? movimenti : primo + u" CROSS JOIN "_s + movimenti) + u" INNER JOIN "_s +
               Piani::PerChiave(motore, u"MovMagDett"_s) +
               u" ON MovMagMatr.Anno = MovMagDett.Anno AND MovMagMatr.NumReg = MovMagDett.NumReg "
               "AND MovMagMatr.RigLiv = MovMagDett.RigLiv LEFT JOIN "_s +
               Piani::PerChiave(motore, u"MovMagTes"_s) +
               u" ON MovMagTes.Anno = MovMagDett.Anno AND MovMagTes.NumReg = MovMagDett.NumReg LEFT JOIN "_s +
               Piani::PerChiave(motore, u"Articoli"_s) + u" ON Articoli.Articolo = MovMagDett.Articolo WHERE "_s +
               matricole;
    }
    // PostgreSQL joins tables it never analysed by a pass over each: every table is read here by
    // a subquery of its own per row before it (LATERAL, kept whole by OFFSET 0), which only its
    // index serves.
    const QString movimenti = u"(SELECT MovMagMatr.TipOpe, MovMagMatr.Anno, MovMagMatr.NumReg, MovMagMatr.RigLiv, "
                              "MovMagMatr.Matricola FROM MovMagMatr WHERE "_s +
                              matricole + u" OFFSET 0) MovMagMatr"_s;
    return u" FROM "_s + (primo.isEmpty() ? movimenti : primo + u" CROSS JOIN LATERAL "_s + movimenti) +
           u" CROSS JOIN LATERAL (SELECT MovMagDett.Anno, MovMagDett.NumReg, MovMagDett.Articolo FROM MovMagDett "
           "WHERE MovMagDett.Anno = MovMagMatr.Anno AND MovMagDett.NumReg = MovMagMatr.NumReg "
           "AND MovMagDett.RigLiv = MovMagMatr.RigLiv OFFSET 0) MovMagDett "
           "LEFT JOIN LATERAL (SELECT MovMagTes.DataReg FROM MovMagTes WHERE MovMagTes.Anno = MovMagDett.Anno "
           "AND MovMagTes.NumReg = MovMagDett.NumReg OFFSET 0) MovMagTes ON TRUE "
           "LEFT JOIN LATERAL (SELECT Articoli.Articolo, Articoli.LivGruppo1, Articoli.LivGruppo2 FROM Articoli "
           "WHERE Articoli.Articolo = MovMagDett.Articolo OFFSET 0) Articoli ON TRUE"_s;
}
const QString kOrdineStoria =
    u"MovMagTes.DataReg DESC NULLS LAST, MovMagMatr.NumReg DESC, MovMagMatr.Anno DESC, MovMagMatr.RigLiv DESC"_s;

// The movement of the row `q` stands on, its columns from `da` on.
MovMatricola movimentoLetto(const QSqlQuery &q, int da)
{
    MovMatricola m;
    m.articolo = testo(q.value(da));
    m.inAnagrafica = !q.value(da + 1).isNull();
    m.livGruppo1 = testo(q.value(da + 2));
    m.livGruppo2 = testo(q.value(da + 3));
    m.tipOpe = testo(q.value(da + 4)).trimmed();
    m.dataReg = data(q.value(da + 5));
    m.anno = q.value(da + 6).toInt();
    m.numReg = q.value(da + 7).toInt();
    m.rigLiv = q.value(da + 8).toInt();
    return m;
}
QString matricolaLetta(const QSqlQuery &q, int da) { return testo(q.value(da + 9)); }

// The stock history stores no key of its serials, and each engine's own equality folds case its
// own way (SQLite's ASCII letters only, PostgreSQL's as its locale does): a serial is looked up in
// the index on the serial in the forms it may have been stored in (as typed, in capitals, in small
// letters, each with the serial's key; three at most, those that differ beyond the ASCII letters'
// case), and a movement is kept when its stored serial is one of those forms but for the ASCII
// letters' case, which either engine's equality reaches: both engines give the same history.
QString asciiMinuscolo(QString t)
{
    for (QChar &c : t)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return t;
}
constexpr int kForme = 3;
struct FormeMatricola {
    std::vector<QString> forme;   // to look up, as they are
    std::vector<QString> chiavi;  // the same, the ASCII letters in small letters
    bool raggiunta(const QString &letta) const
    {
        return std::ranges::find(chiavi, asciiMinuscolo(letta)) != chiavi.end();
    }
};
FormeMatricola formeCercate(const QString &matricola)
{
    const QString t = matricola.trimmed(), chiave = ChiaveMatricola(t);
    FormeMatricola r;
    for (const QString &f : {t, t.toUpper(), t.toLower()})
        if (ChiaveMatricola(f) == chiave && std::ranges::find(r.chiavi, asciiMinuscolo(f)) == r.chiavi.end()) {
            r.forme.push_back(f);
            r.chiavi.push_back(asciiMinuscolo(f));
        }
    return r;
}

}  // namespace

std::vector<MovMatricola> StoriaMatricola(const DbDitta &d, const QString &matricola)
{
    // One statement whatever the forms: the last one stands in for those missing.
    const QString sql = u"SELECT "_s + kColonneStoria +
                        tabelleStoria(d.db.Motore(d.chiave), QString(), u"MovMagMatr.Matricola IN (?, ?, ?)"_s) +
                        u" ORDER BY "_s + kOrdineStoria;
    const FormeMatricola forme = formeCercate(matricola);
    QVariantList par;
    for (size_t i = 0; i < kForme; ++i)
        par << forme.forme[std::min(i, forme.forme.size() - 1)];
    std::shared_ptr<QSqlQuery> q = d.db.EseguiPreparata(d.chiave, sql, par);
    std::vector<MovMatricola> r;
    while (q->next())
        if (forme.raggiunta(matricolaLetta(*q, 0)))
            r.push_back(movimentoLetto(*q, 0));
    q->finish();
    return r;
}

std::vector<std::vector<MovMatricola>> StorieMatricole(const DbDitta &d, const std::vector<QString> &matricole)
{
    std::vector<std::vector<MovMatricola>> r(matricole.size());
    if (matricole.empty())
        return r;
    // The serials' forms go into a scratch table whose text compares as the company's do (the
    // engine's own equality, as for one serial), which drives a look-up of each in the index on
    // the serial.
    std::vector<FormeMatricola> forme;
    std::vector<std::pair<qint64, QString>> cercate;
    forme.reserve(matricole.size());
    for (size_t j = 0; j < matricole.size(); ++j) {
        forme.push_back(formeCercate(matricole[j]));
        for (const QString &f : forme.back().forme)
            cercate.emplace_back(static_cast<qint64>(j), f);
    }
    d.db.Esegui(d.chiave, u"CREATE TEMPORARY TABLE IF NOT EXISTS StorieCercate (Ordine INTEGER, Matricola "_s +
                              Schema::tipoTesto(d.db.Motore(d.chiave)) + u")"_s);
    d.db.Esegui(d.chiave, u"DELETE FROM StorieCercate"_s);
    InserisciABlocchi(d, u"INSERT INTO StorieCercate (Ordine, Matricola) VALUES "_s, u"(?, ?)"_s, cercate.size(),
                      [&](size_t j, QVariantList &par) { par << cercate[j].first << cercate[j].second; });
    d.db.Esegui(d.chiave, u"ANALYZE StorieCercate"_s);
    QSqlQuery q = d.db.EseguiParametri(d.chiave,
                                       u"SELECT l.Ordine, "_s + kColonneStoria +
                                           tabelleStoria(d.db.Motore(d.chiave), u"StorieCercate l"_s,
                                                         u"MovMagMatr.Matricola = l.Matricola"_s) +
                                           u" ORDER BY l.Ordine, "_s + kOrdineStoria,
                                       {});
    // Two forms of one serial that the engine takes as equal meet the same stored row twice: it
    // is kept once, as the look-up of the serial on its own gives it.
    std::set<std::tuple<qint64, int, qint32, qint32, QString>> visti;
    while (q.next()) {
        const qint64 j = q.value(0).toLongLong();
        const QString letta = matricolaLetta(q, 1);
        if (!forme[static_cast<size_t>(j)].raggiunta(letta))
            continue;
        MovMatricola m = movimentoLetto(q, 1);
        if (visti.emplace(j, m.anno, m.numReg, m.rigLiv, letta).second)
            r[static_cast<size_t>(j)].push_back(std::move(m));
    }
    q.finish();
    return r;
}

StatiMatricola CercaStati(const std::vector<MovMatricola> &storia, const QString &articolo, const PosizioneMov &pos)
{
    StatiMatricola s;
    // The history runs newest first: the first movement before is the latest one, the last
    // movement after is the earliest one.
    for (const MovMatricola &m : storia) {
        if (!m.completo() || !uguale(m.articolo, articolo))
            continue;
        switch (lato(*m.dataReg, m.numReg, m.anno, pos)) {
        case Lato::Prima:
            if (!s.precedente)
                s.precedente = m;
            break;
        case Lato::Dopo: s.successivo = m; break;
        case Lato::Nessuno: break;
        }
    }
    return s;
}

std::optional<QString> CercaAltroArt(const std::vector<MovMatricola> &storia, const QString &articolo)
{
    for (const MovMatricola &m : storia)
        if (!uguale(m.articolo, articolo))
            return m.articolo;
    return std::nullopt;
}

QString TestoIncompatibilita(const QString &tipOpe, const QString &guastoNoScar, const StatiMatricola &stati)
{
    const QString prec = stati.precedente ? stati.precedente->tipOpe : QString();
    const QString succ = stati.successivo ? stati.successivo->tipOpe : QString();
    switch (VerTipoMovMatr(tipOpe, prec, succ, guastoNoScar, stati.successivo.has_value())) {
    case 1:
        if (!stati.precedente)
            return u"Mancano movimenti precedenti necessari per compatibilità con l'inserimento di questo movimento"_s;
        return descMovimento(u"Incompatibilità con movimento precedente"_s, *stati.precedente);
    case 2: return descMovimento(u"Incompatibilità con movimento Successivo"_s, *stati.successivo);
    default: return {};
    }
}

QString TestoStati(const StatiMatricola &stati)
{
    QStringList righe;
    if (stati.precedente)
        righe << descMovimento(u"Movimento precedente"_s, *stati.precedente);
    if (stati.successivo)
        righe << descMovimento(u"Movimento Successivo"_s, *stati.successivo);
    if (righe.isEmpty())
        return u"Non è stato trovato nessun movimento con questa matricola"_s;
    return righe.join(u'\n');
}

namespace {

// Rows of the article's serials the first page reads, and the most a page reads: a page grows
// fourfold each time, so that a long run of serials that do not qualify costs few statements.
constexpr int kPrimaPagina = 256;
constexpr int kPaginaMassima = 4096;
// The most a page reads where the proof sets aside the serials that cannot qualify: a statement
// reads such a page from the index alone, so that a long run of serials sold costs a few.
constexpr int kPaginaProvataMassima = 32768;

// A code that either engine's equality and order of a company's text compare as the program
// does (SQLite folds the ASCII letters alone, PostgreSQL's citext as its locale does; the
// program trims and folds the whole of Unicode): printable ASCII with no blank around.
bool confrontoSemplice(const QString &t)
{
    return !t.isEmpty() && t.front() != u' ' && t.back() != u' ' &&
           std::ranges::all_of(t, [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7e; });
}

}  // namespace

RicercaMatricoleCompatibili::RicercaMatricoleCompatibili(const DbDitta &d, const QString &articolo,
                                                         const QString &tipOpe, const QString &guastoNoScar,
                                                         const PosizioneMov &pos,
                                                         const std::optional<FatturaMatricole> &fattura)
    : m_d(d), m_articolo(articolo.trimmed()), m_tipOpe(tipOpe), m_pos(pos), m_fattura(fattura),
      m_righePagina(kPrimaPagina)
{
    m_ammessiPrima = VerTipoMovMatrCod(tipOpe, guastoNoScar, m_ancheNessuno, false);
    bool nessunoDopo = false;
    m_ammessiDopo = VerTipoMovMatrCod(tipOpe, guastoNoScar, nessunoDopo, true);
    m_prova = confrontoSemplice(m_articolo) && pos.data.isValid();
}

std::optional<QString> RicercaMatricoleCompatibili::provaPagina(std::unordered_set<QString> &candidati,
                                                                std::optional<QString> &prima)
{
    const ::Motore motore = m_d.db.Motore(m_d.chiave);
    const bool pg = motore == ::Motore::PostgreSQL;
    // Per serial as the engine groups its forms, out of the page's rows in the index's order:
    // whether every row may take part in the proof (a simple form, a header's date, not the
    // operation's own movement) and the greatest of the rows' dates, each with a mark when its
    // type is one the operation may follow. The serial is out of the list when every row may take
    // part, its latest date lies before the operation's and every row of that date has a type of
    // one letter the operation may not follow: whichever of them the history takes as the
    // latest, the history would leave the serial out too. Anything else is left to the history.
    // Forms SQLite takes as one differ in the ASCII letters' case alone, so that the group's form
    // tells whether all are simple. citext's may differ in more: a form that is not all ASCII
    // (the Kelvin sign's small letter is k) is longer in bytes than one that is, so that forms all
    // of one length with a simple one among them are all simple. PostgreSQL gives the rows' least
    // length (-1 when a row cannot take part) with the greatest; SQLite 1 when every row can.
    const QString propria = m_pos.conMovimento() ? u"p.Anno = ? AND p.NumReg = ?"_s : u"1 = 0"_s;
    const QString prova = pg ? u"octet_length(p.Matricola::text) ELSE -1"_s : u"1 ELSE 0"_s;
    const QString tipo = pg ? u"p.TipOpe::text"_s : u"p.TipOpe"_s;
    // SQLite: a type of one character, not a blank, outside the letters and digits of ASCII the
    // operation may follow, either case, in a class of GLOB's (SQLite's UPPER folds ASCII alone).
    const bool classe = std::ranges::all_of(m_ammessiPrima, [](QChar c) {
        return c.unicode() < 0x80 && c.isLetterOrNumber();
    });
    const QString fermo =
        !pg && classe ? u"p.TipOpe GLOB '[^ %1%2]'"_s.arg(m_ammessiPrima.toUpper(), m_ammessiPrima.toLower())
                      : u"LENGTH(%1) = 1 AND %1 <> ' ' AND "_s.arg(tipo) +
                            (pg ? u"POSITION(UPPER(%1) IN ?) = 0"_s : u"INSTR(?, UPPER(%1)) = 0"_s).arg(tipo);
    // PostgreSQL: the days from 2000 doubled, plus one for a type the operation may follow;
    // SQLite: the date as stored followed by 0 or 1, which proves only as an ISO date.
    const QString ultimo = pg ? u"MAX((p.DataReg - DATE '2000-01-01') * 2 + CASE WHEN "_s + fermo + u" THEN 0 ELSE 1 END)"_s
                              : u"MAX(p.DataReg || CASE WHEN "_s + fermo + u" THEN '0' ELSE '1' END)"_s;
    const QString gruppo = pg ? u"lower(p.Matricola::text) COLLATE \"C\""_s : u"lower(p.Matricola)"_s;
    const qint64 giorniOperazione = QDate(2000, 1, 1).daysTo(m_pos.data);
    const QString dataOperazione = m_pos.data.toString(Qt::ISODate);

    struct Gruppo {
        QString matricola, forma;
        bool escluso;
    };
    for (;;) {
        const int righe = m_righePagina;
        m_righePagina = std::min(m_righePagina * 4, kPaginaProvataMassima);
        QVariantList parPropria;
        if (m_pos.conMovimento())
            parPropria << m_pos.anno << m_pos.numReg;
        const QVariantList parFermo = fermo.contains(u'?') ? QVariantList{m_ammessiPrima.toUpper()} : QVariantList{};
        const QString tutteProvano =
            u"MIN(CASE WHEN p.DataReg IS NOT NULL AND NOT ("_s + propria + u") THEN "_s + prova + u" END)"_s;
        std::vector<Gruppo> gruppi;
        // The page's last row's serial, where the page does not reach the article's end.
        std::optional<QString> fine;
        if (pg) {
            // The page's first rows as the index scan gives them, grouped in one statement (a walk
            // to the page's end would cost as much as the proof). Back come the serials left, and
            // where the page is full its last two: the last may have rows past the page.
            QVariantList par = parPropria + parFermo + parFermo;
            par << giorniOperazione * 2 << m_articolo;
            QString dove = u" WHERE y.Articolo = ?"_s;
            if (m_ultima) {
                dove += u" AND y.Matricola > ?"_s;
                par << *m_ultima;
            }
            par << righe << righe << righe;
            QSqlQuery q = m_d.db.EseguiParametri(
                m_d.chiave,
                u"SELECT u.g, u.gruppo, u.n, u.corsa, u.lasciata FROM (SELECT s.*, SUM(s.n) OVER w AS corsa, LEAD(s.n) "
                "OVER w AS dopo FROM (SELECT p.Matricola AS g, "_s + gruppo + u" AS gruppo, COUNT(*) AS n, CASE WHEN "
                "p.Matricola::text ~ '^[!-~]([ -~]*[!-~])?$' AND "_s + tutteProvano +
                u" = MAX(octet_length(p.Matricola::text)) AND MOD("_s + ultimo + u", 2) = 0 AND "_s + ultimo +
                u" < ? THEN 0 ELSE 1 END AS lasciata FROM (SELECT y.Matricola, y.DataReg, y.TipOpe, y.Anno, y.NumReg FROM "_s +
                    Piani::PerIndice(motore, u"MovMagMatrArt"_s, u"MovMagMatrArt_ArticoloStato"_s, u"y"_s) + dove +
                    u" ORDER BY y.Articolo, y.Matricola LIMIT ?) p GROUP BY p.Matricola ORDER BY p.Matricola) s WINDOW w AS "
                    "(ORDER BY s.g ROWS UNBOUNDED PRECEDING)) u WHERE u.lasciata = 1 OR u.corsa >= ? OR u.corsa + u.dopo "
                    ">= ? ORDER BY u.g"_s,
                par);
            qint64 n = 0, corsa = 0;
            while (q.next()) {
                n = q.value(2).toLongLong();
                corsa = q.value(3).toLongLong();
                gruppi.push_back({testo(q.value(0)), testo(q.value(1)), q.value(4).toInt() == 0});
            }
            q.finish();
            if (corsa == righe) {
                // The last serial is walked with the next page, unless it is the page's only one,
                // whose rows a page twice as large reads again.
                if (n == righe) {
                    m_righePagina = std::max(m_righePagina, righe * 2);
                    continue;
                }
                gruppi.pop_back();
                fine = gruppi.back().matricola;
            }
        } else {
            // SQLite walks to the page's end for next to nothing, then groups the rows up to it
            // straight from the index (grouping a subquery's rows would cost it a sort), and gives
            // back only the serials left: a row of the result costs it more than a row read.
            fine = fineDellaPagina(righe);
            QVariantList par{m_articolo};
            QString dove = u" WHERE p.Articolo = ?"_s;
            if (m_ultima) {
                dove += u" AND p.Matricola > ?"_s;
                par << *m_ultima;
            }
            if (fine) {
                dove += u" AND p.Matricola <= ?"_s;
                par << *fine;
            }
            par << parPropria << parFermo << parFermo << dataOperazione;
            QSqlQuery q = m_d.db.EseguiParametri(
                m_d.chiave,
                u"SELECT p.Matricola, "_s + gruppo + u" FROM "_s +
                    Piani::PerIndice(motore, u"MovMagMatrArt"_s, u"MovMagMatrArt_ArticoloStato"_s, u"p"_s) + dove +
                    u" GROUP BY p.Matricola HAVING NOT ("_s + tutteProvano +
                    u" = 1 AND NOT (p.Matricola GLOB '*[^ -~]*' OR p.Matricola GLOB ' *' OR p.Matricola GLOB '* ' OR "
                    "p.Matricola = '') AND "_s + ultimo + u" GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]0' AND "_s +
                    ultimo + u" < ?) ORDER BY p.Matricola"_s,
                par);
            while (q.next())
                gruppi.push_back({testo(q.value(0)), testo(q.value(1)), false});
            q.finish();
        }
        // The page ends after the serials whose histories a screen reads at most.
        size_t presi = 0;
        while (presi < gruppi.size() && static_cast<int>(candidati.size()) < kPrimaPagina)
            if (const Gruppo &g = gruppi[presi++]; !g.escluso) {
                if (!prima)
                    prima = g.matricola;
                candidati.insert(g.forma);
            }
        return presi < gruppi.size() ? gruppi[presi - 1].matricola : fine;
    }
}

std::optional<QString> RicercaMatricoleCompatibili::fineDellaPagina(int righe)
{
    const ::Motore motore = m_d.db.Motore(m_d.chiave);
    QVariantList par{m_articolo};
    QString dove = u" WHERE Articolo = ?"_s;
    if (m_ultima) {
        dove += u" AND Matricola > ?"_s;
        par << *m_ultima;
    }
    par << righe - 1;
    QSqlQuery q = m_d.db.EseguiParametri(
        m_d.chiave,
        u"SELECT Matricola FROM "_s + Piani::PerIndice(motore, u"MovMagMatrArt"_s, u"MovMagMatrArt_ArticoloStato"_s) + dove +
            u" ORDER BY Articolo, Matricola LIMIT 1 OFFSET ?"_s,
        par);
    std::optional<QString> limite;
    if (q.next())
        limite = testo(q.value(0));
    q.finish();
    return limite;
}

std::vector<QString> RicercaMatricoleCompatibili::righeDellaPagina(const std::optional<QString> &limite,
                                                                    const std::unordered_set<QString> *candidati,
                                                                    const std::optional<QString> &prima)
{
    const ::Motore motore = m_d.db.Motore(m_d.chiave);
    const bool pg = motore == ::Motore::PostgreSQL;
    QVariantList par{m_articolo};
    QString dove = u" WHERE y.Articolo = ?"_s;
    if (prima) {
        dove += u" AND y.Matricola >= ?"_s;
        par << *prima;
    } else if (m_ultima) {
        dove += u" AND y.Matricola > ?"_s;
        par << *m_ultima;
    }
    if (limite) {
        dove += u" AND y.Matricola <= ?"_s;
        par << *limite;
    }
    // The forms of a serial the engine takes as one, as it compares them: by their small letters
    // (SQLite's lower() folds the ASCII letters alone, as its NOCASE does; citext compares what
    // PostgreSQL's lower() gives), byte by byte, as the proof names them.
    const QString gruppo = pg ? u"lower(y.Matricola::text) COLLATE \"C\""_s : u"lower(y.Matricola)"_s;
    QSqlQuery q = m_d.db.EseguiParametri(
        m_d.chiave,
        u"SELECT y.Matricola, "_s + gruppo + u" FROM "_s +
            Piani::PerIndice(motore, u"MovMagMatrArt"_s, u"MovMagMatrArt_ArticoloStato"_s, u"y"_s) + dove +
            u" ORDER BY y.Articolo, y.Matricola"_s,
        par);
    std::vector<QString> r;
    while (q.next())
        if (!candidati || candidati->contains(testo(q.value(1))))
            r.push_back(testo(q.value(0)));
    q.finish();
    return r;
}

void RicercaMatricoleCompatibili::leggiPagina()
{
    // Where the page ends: the serial of its last row, in the order of the index on article and
    // serial, which reads no row of another article nor one walked already; none past the
    // article's last row. The forms of that serial the engine takes as one come in the page too.
    // Where the proof runs, the same statement ends the page and proves its serials.
    // PostgreSQL would rather read the article's rows past the last page and sort them than walk
    // the index to the page's end: the page is read in a transaction of its own that reads the
    // tables through their indexes alone.
    const bool pg = m_d.db.Motore(m_d.chiave) == ::Motore::PostgreSQL;
    std::optional<Transazione> t;
    if (pg) {
        t.emplace(m_d.db, m_d.chiave);
        m_d.db.Esegui(m_d.chiave, u"SET LOCAL enable_seqscan = off"_s);
        m_d.db.Esegui(m_d.chiave, u"SET LOCAL enable_bitmapscan = off"_s);
    }
    std::optional<std::unordered_set<QString>> candidati;
    std::optional<QString> limite, prima;
    if (m_prova)
        limite = provaPagina(candidati.emplace(), prima);
    else {
        limite = fineDellaPagina(m_righePagina);
        m_righePagina = std::min(m_righePagina * 4, kPaginaMassima);
    }

    std::vector<QString> nuove;
    if (!candidati || !candidati->empty())
        for (QString &m : righeDellaPagina(limite, candidati ? &*candidati : nullptr, prima))
            if (m_viste.insert(ChiaveMatricola(m)).second)
                nuove.push_back(std::move(m));
    m_ultima = limite;
    m_finita = !limite;

    const auto in = [](const QString &insieme, const QString &tipo) {
        return tipo.size() == 1 && insieme.contains(tipo, Qt::CaseInsensitive);
    };
    const std::vector<std::vector<MovMatricola>> storie = StorieMatricole(m_d, nuove);
    for (size_t i = 0; i < nuove.size(); ++i) {
        // The latest movement of the article up to the operation and the earliest after it: the
        // history runs newest first.
        const MovMatricola *prima = nullptr, *dopo = nullptr;
        for (const MovMatricola &m : storie[i]) {
            if (!m.dataReg || !uguale(m.articolo, m_articolo))
                continue;
            switch (lato(*m.dataReg, m.numReg, m.anno, m_pos)) {
            case Lato::Prima:
                if (!prima)
                    prima = &m;
                break;
            case Lato::Dopo: dopo = &m; break;
            case Lato::Nessuno: break;
            }
        }
        const QString tipoPrima = prima ? prima->tipOpe.toUpper() : QString();
        const QString tipoDopo = dopo ? dopo->tipOpe.toUpper() : QString();
        const bool dopoOk = !dopo || in(m_ammessiDopo, tipoDopo);
        const bool primaOk = prima ? in(m_ammessiPrima, tipoPrima) : (m_ancheNessuno && dopo);
        if (primaOk && dopoOk)
            m_pronte.push_back({nuove[i], prima ? vicino(*prima->dataReg, tipoPrima) : QString(),
                                dopo ? vicino(*dopo->dataReg, tipoDopo) : QString()});
    }
    if (t)
        t->conferma();
}

std::vector<MatricolaCompatibile> RicercaMatricoleCompatibili::prossime(int quante)
{
    std::vector<MatricolaCompatibile> r;
    while (static_cast<int>(r.size()) < quante && !finita()) {
        std::vector<MatricolaCompatibile> prese;
        while (static_cast<int>(r.size() + prese.size()) < quante && !finita()) {
            if (m_pronte.empty()) {
                leggiPagina();
                if (m_traLePagine)
                    m_traLePagine();
                continue;
            }
            prese.push_back(std::move(m_pronte.front()));
            m_pronte.pop_front();
        }
        // Those another invoice not yet posted holds to move the same way go, compared by their
        // key as every check compares serials: the history stores no key, so the keys of the
        // serials taken go into the scratch table, and one statement looks each up in the stored
        // serials' index.
        std::unordered_map<qint64, MatricolaContesa> tenute;
        if (m_fattura && !prese.empty()) {
            std::vector<QString> chiavi;
            chiavi.reserve(prese.size());
            for (const MatricolaCompatibile &m : prese)
                chiavi.push_back(ChiaveMatricola(m.matricola));
            ScriviChiaviLette(m_d, chiavi);
            tenute = AltreFattureConChiaviLette(m_d, m_fattura->tabMatr, m_fattura->anno, m_fattura->numRif, m_tipOpe);
        }
        for (size_t i = 0; i < prese.size(); ++i)
            if (!tenute.contains(static_cast<qint64>(i)))
                r.push_back(std::move(prese[i]));
    }
    return r;
}

std::vector<MatricolaCompatibile> CercaMatricoleCompatibili(const DbDitta &d, const QString &articolo,
                                                            const QString &tipOpe, const QString &guastoNoScar,
                                                            const PosizioneMov &pos,
                                                            const std::optional<FatturaMatricole> &fattura)
{
    RicercaMatricoleCompatibili ricerca(d, articolo, tipOpe, guastoNoScar, pos, fattura);
    std::vector<MatricolaCompatibile> r;
    while (!ricerca.finita())
        for (MatricolaCompatibile &m : ricerca.prossime(1000))
            r.push_back(std::move(m));
    return r;
}

void ScriviChiaviLette(const DbDitta &d, const std::vector<QString> &chiavi)
{
    // The key column takes the type of the stored keys: on PostgreSQL a plain text compared with
    // a citext column would make the citext one text, and its index could not serve.
    d.db.Esegui(d.chiave, u"CREATE TEMPORARY TABLE IF NOT EXISTS MatricoleLette AS SELECT RigLiv AS Ordine, ChiaveMatr AS "
                          "Chiave FROM FatMatr WHERE 1 = 0"_s);
    d.db.Esegui(d.chiave, u"DELETE FROM MatricoleLette"_s);
    InserisciABlocchi(d, u"INSERT INTO MatricoleLette (Ordine, Chiave) VALUES "_s, u"(?, ?)"_s, chiavi.size(),
                      [&](size_t j, QVariantList &par) { par << static_cast<qint64>(j) << chiavi[j]; });
    d.db.Esegui(d.chiave, u"ANALYZE MatricoleLette"_s);
}

std::unordered_map<qint64, MatricolaContesa> AltreFattureConChiaviLette(const DbDitta &d, const QString &tabMatr,
                                                                        int anno, qint32 numRif, const QString &tipOpe)
{
    CompletaChiaviMatricole(d, tabMatr);
    // Each key read looks for a stored serial of another invoice through the key's index, one
    // scalar subquery per key (which no planner turns into a join that walks the invoices not yet
    // posted); only those found are asked for that invoice, the first by number.
    const ::Motore motore = d.db.Motore(d.chiave);
    const auto prima = [&](const QString &colonna, bool qualsiasi) {
        return u"("_s + primaAltraFattura(motore, colonna, tabMatr, u"l.Chiave"_s, u"?"_s, u"?"_s, u"?"_s, qualsiasi) + u")"_s;
    };
    QSqlQuery q = d.db.EseguiParametri(d.chiave,
                                       u"SELECT l.Ordine, "_s + prima(u"f.Anno"_s, false) + u", "_s + prima(u"f.NumRif"_s, false) +
                                           u" FROM MatricoleLette l WHERE "_s + prima(u"f.Anno"_s, true) +
                                           u" IS NOT NULL ORDER BY l.Ordine"_s,
                                       {tipOpe, anno, numRif, tipOpe, anno, numRif, tipOpe, anno, numRif});
    std::unordered_map<qint64, MatricolaContesa> r;
    while (q.next())
        r.try_emplace(q.value(0).toLongLong(), MatricolaContesa{QString(), q.value(1).toInt(), q.value(2).toInt()});
    q.finish();
    return r;
}

namespace {

// Whether `cerca` (a "SELECT 1 FROM … WHERE …" of values `valori`) followed by `resto` finds a
// row in some range of the rows of `tabella` that `dove` selects (its values `valoriDove`),
// walked a block at a time in the order of `chiave` (PerIntervalliDiChiave), `traBlocchi` between
// two blocks; the first block that holds one stops the walk.
bool trovataABlocchi(const DbDitta &d, const QString &tabella, const QString &dove, const QVariantList &valoriDove,
                     const QStringList &chiave, const QString &cerca, const QVariantList &valori, const QString &resto,
                     const std::function<void()> &traBlocchi)
{
    bool trovata = false;
    PerIntervalliDiChiave(
        d, tabella, dove, valoriDove, chiave, RigheBlocco,
        [&](const IntervalloChiave &r) {
            QVariantList par = valori;
            const QString sql = cerca + r.condizione(chiave, par) + resto + u" LIMIT 1"_s;
            const auto q = d.db.EseguiPreparata(d.chiave, sql, par);
            trovata = q->next();
            q->finish();
            return !trovata;
        },
        traBlocchi);
    return trovata;
}

}  // namespace

std::optional<MatricolaContesa> MatricolaInAltraFattura(const DbDitta &d, int anno, qint32 numRif,
                                                        const QString &tabMatrApp, const QString &tabMatr,
                                                        const std::function<void()> &traBlocchi)
{
    AccodaSalvataggiMatricole(d, tabMatr);
    CompletaChiaviMatricole(d, tabMatrApp);
    CompletaChiaviMatricole(d, tabMatr);
    // The first serial of the working copy another invoice holds, then that invoice, as for a
    // serial entered.
    // Each serial of the working copy, read by the invoice's key, looks for the serial in the other
    // invoices as a serial entered does, once.
    const ::Motore motore = d.db.Motore(d.chiave);
    const QString tabella = Piani::PerChiave(motore, tabMatrApp, u"a"_s);
    const QString tenuta =
        u"("_s + primaAltraFattura(motore, u"f.Anno"_s, tabMatr, u"a.ChiaveMatr"_s, u"a.TipOpe"_s, u"a.Anno"_s, u"a.NumRif"_s, true) +
        u") IS NOT NULL"_s;
    if (traBlocchi) {
        // A block of the copy's rows at a time by their key (line, serial); the first block that
        // holds one stops the walk.
        const QStringList chiave{u"a.RigLiv"_s, u"a.Matricola"_s};
        if (!trovataABlocchi(d, tabella, u"a.Anno = ? AND a.NumRif = ?"_s, {anno, numRif}, chiave,
                             u"SELECT 1 FROM "_s + tabella + u" WHERE a.Anno = ? AND a.NumRif = ?"_s, {anno, numRif},
                             u" AND "_s + tenuta, traBlocchi))
            return std::nullopt;
    }
    QSqlQuery q = d.db.EseguiParametri(
        d.chiave, u"SELECT a.Matricola, a.TipOpe FROM "_s + tabella + u" WHERE a.Anno = ? AND a.NumRif = ? AND "_s + tenuta +
                      u" ORDER BY a.Matricola LIMIT 1"_s,
        {anno, numRif});
    if (!q.next())
        return std::nullopt;
    const QString matricola = testo(q.value(0)), tipOpe = testo(q.value(1));
    q.finish();
    return AltraFatturaConMatricola(d, tabMatr, anno, numRif, matricola, tipOpe);
}

void AccodaSalvataggiMatricole(const DbDitta &d, const QString &tabMatr)
{
    // SQLite's write transactions already follow one another; PostgreSQL's read what was
    // committed before each statement, so the saves of serials queue on the table's lock.
    if (d.db.Motore(d.chiave) == ::Motore::PostgreSQL)
        d.db.Esegui(d.chiave, u"LOCK TABLE "_s + tabMatr + u" IN SHARE ROW EXCLUSIVE MODE"_s);
}

QString TestoMatricolaContesa(const MatricolaContesa &m)
{
    return TestoMatricolaInAltraFattura(m) + u": salvataggio annullato"_s;
}

std::optional<MatricolaContesa> AltraFatturaConMatricola(const DbDitta &d, const QString &tabMatr, int anno,
                                                         qint32 numRif, const QString &matricola, const QString &tipOpe)
{
    CompletaChiaviMatricole(d, tabMatr);
    std::shared_ptr<QSqlQuery> q = d.db.EseguiPreparata(
        d.chiave, primaAltraFattura(d.db.Motore(d.chiave), u"f.Anno, f.NumRif"_s, tabMatr, u"?"_s, u"?"_s, u"?"_s, u"?"_s),
        {ChiaveMatricola(matricola), tipOpe, anno, numRif});
    std::optional<MatricolaContesa> r;
    if (q->next())
        r = MatricolaContesa{matricola, q->value(0).toInt(), q->value(1).toInt()};
    q->finish();
    return r;
}

QString TestoMatricolaInAltraFattura(const MatricolaContesa &m)
{
    return u"La matricola %1 è già nella fattura n. %2/%3 non ancora scaricata dal magazzino"_s.arg(m.matricola)
        .arg(m.numRif)
        .arg(m.anno);
}

// A serial and a movement type as the rule of one serial on two lines compares them, on either
// engine: the serial by its key (ChiaveMatr, worked out here: SQLite's own case folding stops at
// ASCII and SQL's TRIM at the blank), the type trimmed, in capitals, none the same as an empty
// one (on SQLite COALESCE and TRIM give up the column's case-blind collation; on PostgreSQL TRIM
// gives text, not citext).
QString ChiaveMatricola(const QString &matricola) { return matricola.trimmed().toCaseFolded(); }
QString EspressioneChiaveTipo(const QString &valore) { return u"UPPER(TRIM(COALESCE("_s + valore + u", '')))"_s; }

void InserisciABlocchi(const DbDitta &d, const QString &testa, const QString &segnaposto, size_t n,
                       const std::function<void(size_t j, QVariantList &par)> &valori)
{
    constexpr size_t Blocco = 100;
    for (size_t i = 0; i < n; i += Blocco) {
        const size_t k = std::min(Blocco, n - i);
        QStringList segnaposti;
        QVariantList par;
        for (size_t j = i; j < i + k; ++j) {
            segnaposti << segnaposto;
            valori(j, par);
        }
        d.db.EseguiParametri(d.chiave, testa + segnaposti.join(u", "_s), par);
    }
}

void CompletaChiaviMatricole(const DbDitta &d, const QString &tabMatr)
{
    // Through the index on the key, whatever its statistics say (taken before the keys were
    // filled, they call it useless): none, as a rule, costs one look-up.
    const QString tabella = Piani::PerIndice(d.db.Motore(d.chiave), tabMatr, indiceChiave(tabMatr));
    QSqlQuery q = d.db.EseguiParametri(
        d.chiave, u"SELECT Anno, NumRif, RigLiv, Matricola FROM "_s + tabella + u" WHERE ChiaveMatr IS NULL"_s, {});
    struct Riga {
        QVariant anno, numRif, rigLiv, matricola;
    };
    std::vector<Riga> righe;
    while (q.next())
        righe.push_back({q.value(0), q.value(1), q.value(2), q.value(3)});
    q.finish();
    if (righe.empty())
        return;
    // Many at once (a company whose serials were stored before the key, or by another program):
    // the keys go into a scratch table by the hundred, and one statement takes them over.
    d.db.Esegui(d.chiave, u"CREATE TEMPORARY TABLE IF NOT EXISTS ChiaviMatricole (Anno INTEGER, NumRif INTEGER, "
                          "RigLiv INTEGER, Matricola TEXT, Chiave TEXT)"_s);
    d.db.Esegui(d.chiave, u"CREATE INDEX IF NOT EXISTS ChiaviMatricole_Riga ON ChiaviMatricole (Anno, NumRif, RigLiv, Matricola)"_s);
    d.db.Esegui(d.chiave, u"DELETE FROM ChiaviMatricole"_s);
    InserisciABlocchi(d, u"INSERT INTO ChiaviMatricole (Anno, NumRif, RigLiv, Matricola, Chiave) VALUES "_s,
                      u"(?, ?, ?, ?, ?)"_s, righe.size(), [&](size_t j, QVariantList &par) {
                          const Riga &r = righe[j];
                          par << r.anno << r.numRif << r.rigLiv << r.matricola << ChiaveMatricola(testo(r.matricola));
                      });
    d.db.Esegui(d.chiave, u"ANALYZE ChiaviMatricole"_s);
    d.db.Esegui(d.chiave, u"UPDATE "_s + tabella +
                              u" SET ChiaveMatr = (SELECT c.Chiave FROM ChiaviMatricole c WHERE c.Anno = "_s + tabMatr +
                              u".Anno AND c.NumRif = "_s + tabMatr + u".NumRif AND c.RigLiv = "_s + tabMatr +
                              u".RigLiv AND c.Matricola = CAST("_s + tabMatr + u".Matricola AS TEXT)) WHERE ChiaveMatr IS NULL"_s);
}

namespace {

const auto chiaveTipo = EspressioneChiaveTipo;

struct RigaDiMatricola {
    QString matricola;
    qint32 rigLiv = 0;
    int rigDet = 0;
};

// The rows of the invoice's serials that are `matricola` with type `tipOpe`, on lines other than
// `esclusa`, with the numbers of their lines, in display order; a row whose line is gone is left
// out. One look-up on the index, whatever the invoice's size, then one read by key per row found.
std::vector<RigaDiMatricola> righeConMatricola(const DbDitta &d, const QString &tabMatr, const QString &tabDett, int anno,
                                               qint32 numRif, const QString &matricola, const QString &tipOpe,
                                               std::optional<qint32> esclusa)
{
    // The invoice's columns go in as expressions: compared as themselves they would offer the
    // primary key (every serial of the invoice), which a planner misled by the statistics of a
    // working table taken when it was nearly empty prefers.
    std::shared_ptr<QSqlQuery> q = d.db.EseguiPreparata(
        d.chiave,
        u"SELECT Matricola, RigLiv FROM "_s + Piani::PerIndice(d.db.Motore(d.chiave), tabMatr, indiceChiave(tabMatr)) +
            u" WHERE ChiaveMatr = ? AND "_s + chiaveTipo(u"TipOpe"_s) +
            u" = "_s + chiaveTipo(u"?"_s) + u" AND Anno + 0 = ? AND NumRif + 0 = ?"_s,
        {ChiaveMatricola(matricola), tipOpe, anno, numRif});
    std::vector<RigaDiMatricola> r;
    while (q->next())
        if (const qint32 rigLiv = q->value(1).toInt(); rigLiv != esclusa)
            r.push_back({testo(q->value(0)), rigLiv, 0});
    q->finish();
    std::erase_if(r, [&](RigaDiMatricola &m) {
        std::shared_ptr<QSqlQuery> n = d.db.EseguiPreparata(
            d.chiave, u"SELECT RigDet FROM "_s + tabDett + u" WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s,
            {anno, numRif, m.rigLiv});
        const bool c = n->next();
        if (c)
            m.rigDet = n->value(0).toInt();
        n->finish();
        return !c;
    });
    std::sort(r.begin(), r.end(), [](const RigaDiMatricola &x, const RigaDiMatricola &y) {
        return std::pair(x.rigDet, x.rigLiv) < std::pair(y.rigDet, y.rigLiv);
    });
    return r;
}

}  // namespace

std::optional<int> RigaConMatricola(const DbDitta &d, const QString &tabMatr, const QString &tabDett, int anno,
                                    qint32 numRif, qint32 rigLiv, const QString &matricola, const QString &tipOpe)
{
    // The serial being entered is not in the table yet: only the other lines' rows are looked at.
    CompletaChiaviMatricole(d, tabMatr);
    const std::vector<RigaDiMatricola> r = righeConMatricola(d, tabMatr, tabDett, anno, numRif, matricola, tipOpe, rigLiv);
    return r.empty() ? std::nullopt : std::optional<int>(r.front().rigDet);
}

bool MatricolaNellaRiga(const DbDitta &d, const QString &tabMatr, int anno, qint32 numRif, qint32 rigLiv,
                        const QString &matricola, const std::optional<QString> &riga)
{
    // The row itself is told by its stored serial as read: the table's key allows no other row
    // with that text. The invoice's columns go in as expressions, as above.
    CompletaChiaviMatricole(d, tabMatr);
    std::shared_ptr<QSqlQuery> q = d.db.EseguiPreparata(
        d.chiave,
        u"SELECT Matricola FROM "_s + Piani::PerIndice(d.db.Motore(d.chiave), tabMatr, indiceChiave(tabMatr)) +
            u" WHERE ChiaveMatr = ? AND Anno + 0 = ? AND NumRif + 0 = ? AND RigLiv + 0 = ?"_s,
        {ChiaveMatricola(matricola), anno, numRif, rigLiv});
    bool c = false;
    while (!c && q->next())
        c = !riga || testo(q->value(0)) != *riga;
    q->finish();
    return c;
}

QString TestoMatricolaInRiga(int riga) { return u"Matricola già inserita nella riga %1"_s.arg(riga); }

QString TestoMatricolaGiaInserita(const QString &matricola) { return u"Matricola già inserita: "_s + matricola; }

std::optional<MatricolaDoppia> MatricolaSuDueRighe(const DbDitta &d, const QString &tabMatr, const QString &tabDett,
                                                   int anno, qint32 numRif, const std::function<void()> &traBlocchi)
{
    // One pass over the invoice's serials, read by the invoice's key, grouped as the rule compares them: the serials that more
    // than one line holds with one type, the one on the earliest line first ...
    CompletaChiaviMatricole(d, tabMatr);
    const QString serie = u"ChiaveMatr"_s, tipo = chiaveTipo(u"TipOpe"_s);
    const QString raggruppa = u" GROUP BY "_s + serie + u", "_s + tipo + u" HAVING MIN(RigLiv) <> MAX(RigLiv)"_s;
    if (traBlocchi) {
        // A block of the invoice's rows at a time by their key (line, serial), each row looking
        // for its serial on another line of the invoice through the index on the serial's key
        // (the invoice's columns as expressions, so that they never drive); only when a block
        // holds one is the first one looked for below.
        const ::Motore motore = d.db.Motore(d.chiave);
        const QString tabella = Piani::PerChiave(motore, tabMatr, u"a"_s);
        const QString altraRiga = u" AND (SELECT 1 FROM "_s + Piani::PerIndice(motore, tabMatr, indiceChiave(tabMatr), u"b"_s) +
                                  u" WHERE b.ChiaveMatr = a.ChiaveMatr AND "_s + chiaveTipo(u"b.TipOpe"_s) + u" = "_s +
                                  chiaveTipo(u"a.TipOpe"_s) +
                                  u" AND b.Anno + 0 = a.Anno AND b.NumRif + 0 = a.NumRif AND b.RigLiv <> a.RigLiv LIMIT 1) IS NOT NULL"_s;
        if (!trovataABlocchi(d, tabella, u"a.Anno = ? AND a.NumRif = ?"_s, {anno, numRif}, {u"a.RigLiv"_s, u"a.Matricola"_s},
                             u"SELECT 1 FROM "_s + tabella + u" WHERE a.Anno = ? AND a.NumRif = ?"_s, {anno, numRif}, altraRiga,
                             traBlocchi))
            return std::nullopt;
    }
    QSqlQuery q = d.db.EseguiParametri(d.chiave,
                                       u"SELECT "_s + serie + u", "_s + tipo + u", MIN(RigLiv) FROM "_s +
                                           Piani::PerIndice(d.db.Motore(d.chiave), tabMatr, Piani::IndiceChiave(tabMatr)) +
                                           u" WHERE Anno = ? AND NumRif = ?"_s + raggruppa + u" ORDER BY 3, 1, 2"_s,
                                       {anno, numRif});
    std::vector<std::pair<QString, QString>> doppie;
    while (q.next())
        doppie.emplace_back(testo(q.value(0)), testo(q.value(1)));
    q.finish();
    // ... then the first two lines of the first one: the rows of a line that is gone do not count.
    for (const auto &[matricola, tipOpe] : doppie) {
        const std::vector<RigaDiMatricola> righe =
            righeConMatricola(d, tabMatr, tabDett, anno, numRif, matricola, tipOpe, std::nullopt);
        for (const RigaDiMatricola &altra : righe)
            if (altra.rigLiv != righe.front().rigLiv)
                return MatricolaDoppia{righe.front().matricola.trimmed(), righe.front().rigDet, altra.rigDet};
    }
    return std::nullopt;
}

QString TestoMatricolaDoppia(const MatricolaDoppia &m)
{
    return u"La matricola %1 è già inserita nella riga %2 e nella riga %3: salvataggio annullato"_s.arg(m.matricola)
        .arg(m.riga)
        .arg(m.altraRiga);
}

}  // namespace Comune
