#include "header/UtilDocFattGest.h"

#include "header/api/AvanzoLavoro.h"

#include "common/Blocchi.h"
#include "common/FatturaPresente.h"
#include "common/IntervalliChiave.h"
#include "common/StoriaMatricole.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/Piani.h"

#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

using Comune::DbDitta;
using Comune::Messaggi::Messaggio;

namespace UtilDocFattGest {

namespace {

const QString FineRiga = QStringLiteral("\r\n");

// The save stops on a serial another invoice moves already: the clerk reads why, plainly.
struct MatricolaContesa : std::runtime_error {
    explicit MatricolaContesa(const QString &t) : std::runtime_error(t.toStdString()), testo(t) {}
    QString testo;
};

QString colonnaNumero(ChiaveNum chiave)
{
    return chiave == ChiaveNum::NumRif ? QStringLiteral("NumRif") : QStringLiteral("NumReg");
}

QString quota(const QString &nome) { return u'"' + nome + u'"'; }

std::shared_ptr<const TabellaSchema> tabella(const DbDitta &d, const QString &nome)
{
    auto t = d.db.Tabella(d.chiave, nome.trimmed());
    if (!t)
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Tabella inesistente: %1").arg(nome));
    return t;
}

// Whether the table's key begins with the invoice's year and number (`colNum`).
bool chiavePerFattura(const TabellaSchema &t, const QString &colNum)
{
    return t.chiave.size() >= 2 && t.chiave.at(0).compare(QStringLiteral("Anno"), Qt::CaseInsensitive) == 0 &&
           t.chiave.at(1).compare(colNum, Qt::CaseInsensitive) == 0;
}

// The table as a statement names it, read through its key when the key begins with the invoice's
// year and number (`colNum`): an invoice's rows, never the whole table, whatever few rows the
// statistics claim. A table keyed otherwise is named as it is.
QString perFattura(const DbDitta &d, const TabellaSchema &t, const QString &colNum, const QString &alias = {})
{
    if (chiavePerFattura(t, colNum))
        return Piani::PerChiave(d.db.Motore(d.chiave), quota(t.nome), alias);
    return alias.isEmpty() ? quota(t.nome) : quota(t.nome) + u' ' + alias;
}

// One table's rows of the invoice (of one line, with rigLiv) deleted.
void cancella(const DbDitta &d, const QString &nome, int anno, qint32 numero, ChiaveNum chiave,
              std::optional<qint32> rigLiv = std::nullopt)
{
    const auto t = tabella(d, nome);
    QString sql = QStringLiteral("DELETE FROM %1 WHERE Anno = ? AND %2 = ?")
                      .arg(perFattura(d, *t, colonnaNumero(chiave)), colonnaNumero(chiave));
    QVariantList valori{anno, numero};
    if (rigLiv) {
        sql += QStringLiteral(" AND RigLiv = ?");
        valori << *rigLiv;
    }
    d.db.EseguiParametri(d.chiave, sql, valori);
}

// Display numbers of lines: the number a line had and the one it gets.
using Numerazione = std::vector<std::pair<qint32, qint32>>;

// "CASE <colonna> WHEN ? THEN ? … END" over the pairs, their values appended to `par`.
QString casi(const QString &colonna, const Numerazione &n, QVariantList &par)
{
    QString sql = QStringLiteral("CASE ") + colonna;
    for (const auto &[da, a] : n) {
        sql += QStringLiteral(" WHEN ? THEN ?");
        par << da << a;
    }
    return sql + QStringLiteral(" END");
}

// "?, ?, …" for the first values of the pairs, appended to `par`.
QString elenco(const Numerazione &n, QVariantList &par)
{
    QStringList segni;
    for (const auto &coppia : n) {
        segni << QStringLiteral("?");
        par << coppia.first;
    }
    return segni.join(QStringLiteral(", "));
}

// The links of the invoice's grouped lines to delivery-note lines (FatAccum.FatRigDet names a
// line by its display number) moved from each old number to the new one, in two statements
// whatever the number of lines: first to a negative stand-in, so that no link takes a number
// another link still holds (the number is part of the link's key), then to the number itself.
// A link whose old number two lines shared follows the first pair naming it.
void riportaLegami(const DbDitta &d, int anno, qint32 numero, const Numerazione &n)
{
    Numerazione cambiati;
    for (const auto &[da, a] : n) {
        const bool visto = std::any_of(cambiati.begin(), cambiati.end(), [da](const auto &c) { return c.first == da; });
        if (da != a && !visto)
            cambiati.emplace_back(da, -1 - a);
    }
    if (cambiati.empty())
        return;
    QVariantList par;
    QString sql = QStringLiteral("UPDATE FatAccum SET FatRigDet = ") + casi(QStringLiteral("FatRigDet"), cambiati, par);
    sql += QStringLiteral(" WHERE FatAnno = ? AND FatNumRif = ? AND FatRigDet IN (");
    par << anno << numero;
    sql += elenco(cambiati, par) + u')';
    d.db.EseguiParametri(d.chiave, sql, par);
    d.db.EseguiParametri(d.chiave,
                         QStringLiteral("UPDATE FatAccum SET FatRigDet = -1 - FatRigDet "
                                        "WHERE FatAnno = ? AND FatNumRif = ? AND FatRigDet < 0"),
                         {anno, numero});
}

// A value given by the pairs to a column (the last pair naming it), or nothing.
const Coppia *coppiaDi(const Coppie &coppie, const QString &colonna)
{
    const Coppia *trovata = nullptr;
    for (const Coppia &c : coppie)
        if (c.colonna.trimmed().compare(colonna, Qt::CaseInsensitive) == 0)
            trovata = &c;
    return trovata;
}

// A pair's value as bound: a text is written as text, an empty one included (the engines would
// take a null QString for Null); only a null QVariant writes Null.
QVariant valoreCoppia(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString && v.toString().isNull())
        return QVariant(QStringLiteral(""));
    return v;
}

// What an INSERT … SELECT copying the rows of one invoice of `ts` into `td` writes: the target's
// columns, the value each takes (a source column, or a value bound) and the key the copies end
// up with (the pairs win over the new key, as over any value).
struct Inserimento {
    std::shared_ptr<const TabellaSchema> ts, td;
    QString colNum;
    QStringList colonne, valori;
    QVariantList parametri;
    int annoFinale = 0;
    qint32 numFinale = 0;
};
Inserimento inserimento(const DbDitta &d, const QString &sorgente, const QString &destinazione, ChiaveNum chiave,
                        const Coppie &coppie, int annoNuovo, qint32 numNuovo)
{
    Inserimento ins;
    const auto ts = ins.ts = tabella(d, sorgente);
    const auto td = ins.td = tabella(d, destinazione);
    const QString colNum = ins.colNum = colonnaNumero(chiave);
    for (const Coppia &c : coppie)
        if (!td->colonna(c.colonna.trimmed()))
            throw ErroreDb(NumErr::ErroreMotore,
                           QStringLiteral("Campo inesistente: %1.%2").arg(destinazione, c.colonna));

    const Coppia *pAnno = coppiaDi(coppie, QStringLiteral("Anno"));
    const Coppia *pNum = coppiaDi(coppie, colNum);
    const int annoFinale = ins.annoFinale = pAnno ? Funzioni::ValInt(pAnno->valore) : annoNuovo;
    const qint32 numFinale = ins.numFinale = pNum ? Funzioni::ValLong(pNum->valore) : numNuovo;

    QStringList &colonne = ins.colonne, &valori = ins.valori;
    QVariantList &parametri = ins.parametri;
    for (const ColonnaSchema &c : td->colonne) {
        QString valore;
        if (const Coppia *p = coppiaDi(coppie, c.nome)) {
            valore = QStringLiteral("?");
            parametri << valoreCoppia(p->valore);
        } else if (c.nome.compare(QStringLiteral("Anno"), Qt::CaseInsensitive) == 0) {
            valore = QStringLiteral("?");
            parametri << annoFinale;
        } else if (c.nome.compare(colNum, Qt::CaseInsensitive) == 0) {
            valore = QStringLiteral("?");
            parametri << numFinale;
        } else if (c.autoNumero) {
            continue;  // the engine numbers the new rows
        } else if (const ColonnaSchema *s = ts->colonna(c.nome)) {
            valore = quota(s->nome);
        } else {
            continue;  // a column the source lacks stays Null (or its default)
        }
        colonne << quota(c.nome);
        valori << valore;
    }
    return ins;
}

// The rows of (anno, numero) of `sorgente` inserted into `destinazione` with one statement; the
// key columns and the pairs take the given values. With `sostituisci` the target rows of the
// key the copies end up with are deleted first. Nothing is touched when the source is empty.
int copia(const DbDitta &d, int anno, qint32 numero, const QString &sorgente, const QString &destinazione,
          ChiaveNum chiave, const Coppie &coppie, int annoNuovo, qint32 numNuovo, bool sostituisci)
{
    const Inserimento ins = inserimento(d, sorgente, destinazione, chiave, coppie, annoNuovo, numNuovo);
    const auto &ts = ins.ts;
    const auto &td = ins.td;
    const QString &colNum = ins.colNum;
    const int annoFinale = ins.annoFinale;
    const qint32 numFinale = ins.numFinale;
    QVariantList parametri = ins.parametri;
    parametri << anno << numero;

    Transazione t(d.db, d.chiave);
    if (sostituisci)
        // Only when the source has rows of the invoice: an empty source touches nothing.
        d.db.EseguiParametri(d.chiave,
                             QStringLiteral("DELETE FROM %1 WHERE Anno = ? AND %2 = ? AND EXISTS "
                                            "(SELECT 1 FROM %3 WHERE Anno = ? AND %2 = ?)")
                                 .arg(perFattura(d, *td, colNum), colNum, perFattura(d, *ts, colNum)),
                             {annoFinale, numFinale, anno, numero});
    try {
        d.db.EseguiParametri(d.chiave,
                             QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE Anno = ? AND %5 = ?")
                                 .arg(quota(td->nome), ins.colonne.join(u", "), ins.valori.join(u", "), perFattura(d, *ts, colNum),
                                      colNum),
                             parametri);
    } catch (const ErroreDb &e) {
        throw ErroreCopiaRighe(e.numero(), e.testo());
    }
    const int copiate = static_cast<int>(d.db.RigheToccate(d.chiave));
    t.conferma();
    return copiate;
}

using Comune::RigheBlocco;

// The rows of the invoice of the archive table copied into its working copy, which holds none of
// them, in the order of the key, RigheBlocco at a time: each block the rows past the last key the
// working copy holds, both read through their key; `traBlocchi` runs between two blocks. A
// table keyed otherwise goes in one statement. Runs in the caller's transaction.
void copiaInLavoro(const DbDitta &d, int anno, qint32 numero, const TabellaRighe &r, const std::function<void()> &traBlocchi)
{
    const Inserimento ins = inserimento(d, r.archivio, r.lavoro, r.chiave, {}, anno, numero);
    const QStringList resto = ins.ts->chiave.mid(2);
    if (!chiavePerFattura(*ins.ts, ins.colNum) || !chiavePerFattura(*ins.td, ins.colNum) || resto.isEmpty() ||
        ins.td->chiave.mid(2) != resto) {
        copia(d, anno, numero, r.archivio, r.lavoro, r.chiave, {}, anno, numero, false);
        return;
    }
    QStringList colonne, segni, discendenti;
    for (const QString &c : resto) {
        colonne << quota(c);
        segni << QStringLiteral("?");
        discendenti << quota(c) + QStringLiteral(" DESC");
    }
    const QString inserisci = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE Anno = ? AND %5 = ? ")
                                  .arg(quota(ins.td->nome), ins.colonne.join(u", "), ins.valori.join(u", "),
                                       perFattura(d, *ins.ts, ins.colNum), ins.colNum);
    const QString blocco = QStringLiteral("ORDER BY %1 LIMIT %2").arg(colonne.join(u", ")).arg(RigheBlocco);
    const QString dopo = QStringLiteral("AND (%1) > (%2) ").arg(colonne.join(u", "), segni.join(u", "));
    const QString ultima = QStringLiteral("SELECT %1 FROM %2 WHERE Anno = ? AND %3 = ? ORDER BY %4 LIMIT 1")
                               .arg(colonne.join(u", "), perFattura(d, *ins.td, ins.colNum), ins.colNum,
                                    discendenti.join(u", "));
    QVariantList dalla;  // the last key copied
    for (;;) {
        QVariantList par = ins.parametri;
        par << anno << numero << dalla;
        try {
            d.db.EseguiPreparata(d.chiave, inserisci + (dalla.isEmpty() ? QString() : dopo) + blocco, par)->finish();
        } catch (const ErroreDb &e) {
            throw ErroreCopiaRighe(e.numero(), e.testo());
        }
        if (d.db.RigheToccate(d.chiave) < RigheBlocco)
            return;
        const auto q = d.db.EseguiPreparata(d.chiave, ultima, {ins.annoFinale, ins.numFinale});
        if (!q->next())
            throw ErroreDb(NumErr::NessunRecordCorrente, QStringLiteral("Copia di lavoro di %1 incompleta").arg(r.lavoro));
        dalla.clear();
        for (int i = 0; i < resto.size(); ++i)
            dalla << q->value(i);
        q->finish();
        if (traBlocchi)
            traBlocchi();
    }
}

// "a.c and w.c hold the same value": Null equal to Null only, texts compared letter by letter
// (the columns themselves compare without regard to case, and a change of case is a change).
QString stessoValore(const ColonnaSchema &c, Motore motore)
{
    const QString a = QStringLiteral("a.") + quota(c.nome), w = QStringLiteral("w.") + quota(c.nome);
    if (motore == Motore::SQLite)
        return QStringLiteral("%1 IS %2 COLLATE BINARY").arg(a, w);
    if (c.genere == GenereColonna::Testo)
        return QStringLiteral("CAST(%1 AS TEXT) IS NOT DISTINCT FROM CAST(%2 AS TEXT)").arg(a, w);
    return QStringLiteral("%1 IS NOT DISTINCT FROM %2").arg(a, w);
}

// The working rows of (anno, numero) put in place of the archive's, touching only what differs,
// in two steps: `cancellaDiverse` deletes the archive rows with no identical working row,
// `inserisciMancanti` then inserts the working rows whose key the archive no longer holds. The result is the one of
// deleting every archive row and copying every working row back, because the key is unique in
// both tables: a kept archive row is the identical twin of exactly one working row, so the rows
// to insert are as many as the working rows less the kept ones. A table without a key, or with a
// column the copy would not carry as it stands (numbered by the engine, or missing from the
// working copy), goes the full way. The caller's transaction, with one UnaLetturaPerParte held
// over both steps of every table (on PostgreSQL a setting for the whole comparison, not one per
// statement).
// On PostgreSQL the comparison of an invoice's working rows with its stored ones reads each side
// once (a hash or merge anti-join) for as long as it lives. Planned on statistics taken before the
// invoice had its rows (a serial file brings thousands to one line), a nested loop would read, for
// each row, every row of the invoice on the line, those the statement itself is inserting included.
class UnaLetturaPerParte {
public:
    explicit UnaLetturaPerParte(const DbDitta &d) : m_d(d), m_pg(d.db.Motore(d.chiave) == ::Motore::PostgreSQL)
    {
        if (m_pg)
            m_d.db.Esegui(m_d.chiave, QStringLiteral("SET LOCAL enable_nestloop = off"));
    }
    ~UnaLetturaPerParte()
    {
        if (m_pg && m_d.db.LivelloTrans(m_d.chiave) > 0) {
            try {
                m_d.db.Esegui(m_d.chiave, QStringLiteral("SET LOCAL enable_nestloop = on"));
            } catch (...) {
                // A transaction that failed meanwhile takes the setting with it.
            }
        }
    }
    UnaLetturaPerParte(const UnaLetturaPerParte &) = delete;
    UnaLetturaPerParte &operator=(const UnaLetturaPerParte &) = delete;

private:
    const DbDitta &m_d;
    bool m_pg;
};

class Differenze {
public:
    Differenze(const DbDitta &d, const TabellaRighe &r)
        : m_d(d), m_ta(tabella(d, r.archivio)), m_tw(tabella(d, r.lavoro)), m_r(r), m_colNum(colonnaNumero(r.chiave))
    {
        m_intera = m_ta->chiave.isEmpty();
        for (const ColonnaSchema &c : m_ta->colonne)
            m_intera = m_intera || c.autoNumero || !m_tw->colonna(c.nome);
        for (const QString &k : m_ta->chiave) {
            m_ugualeChiave << QStringLiteral("a.%1 = w.%1").arg(quota(k));
            // The invoice's own columns are the same for all its rows: the rest tells them apart.
            if (k.compare(QStringLiteral("Anno"), Qt::CaseInsensitive) != 0 && k.compare(m_colNum, Qt::CaseInsensitive) != 0)
                m_resto << k;
        }
    }

    // Deletes the archive rows of the invoice that have no identical working row (`archivio`:
    // how many the archive held), remembering the keys it deleted.
    // With `traBlocchi` (run between two blocks) a long invoice's stored rows are compared a
    // block at a time by their key, each block with the working rows of its own range.
    void cancellaDiverse(int anno, qint32 numero, qint64 archivio, const std::function<void()> &traBlocchi = {})
    {
        m_archivio = archivio;
        if (m_intera) {
            cancella(m_d, m_ta->nome, anno, numero, m_r.chiave);
            return;
        }
        const Motore motore = m_d.db.Motore(m_d.chiave);
        QStringList uguali = m_ugualeChiave, chiaveTolta;
        for (const ColonnaSchema &c : m_ta->colonne)
            // A whole-number key column is already equal by the key's own comparison.
            if (c.genere != GenereColonna::Intero || !m_ta->chiave.contains(c.nome, Qt::CaseInsensitive))
                uguali << stessoValore(c, motore);
        for (const QString &k : m_resto)
            chiaveTolta << quota(k);
        if (chiaveTolta.isEmpty())
            chiaveTolta << QStringLiteral("1");  // a row counts even with nothing to tell it by
        // SQLite matches the rows faster as a join whose unmatched rows name those to delete. The
        // invoice's own columns go on the delete too: statistics taken while the table was small
        // would otherwise have it walk every row of every invoice to look each one up in the list.
        // Both sides go through their primary key's index: statistics that call a table small
        // would have SQLite scan the working table once for each stored row.
        QStringList diLavoro, inArchivio;
        for (const QString &c : m_resto) {
            diLavoro << QStringLiteral("w.") + quota(c);
            inArchivio << QStringLiteral("a.") + quota(c);
        }
        // The stored rows of the range `r` (all of them without) that no working row of it matches.
        const auto cancellaIn = [&](const Comune::IntervalloChiave *r) {
            QVariantList par{anno, numero}, parA, parW;
            const QString rangeA = r ? r->condizione(inArchivio, parA) : QString();
            const QString rangeW = r ? r->condizione(diLavoro, parW) : QString();
            QString sql;
            if (motore == Motore::SQLite) {
                sql = QStringLiteral("DELETE FROM %1 WHERE Anno = ? AND %2 = ? AND rowid IN (SELECT a.rowid FROM %3 "
                                     "LEFT JOIN %4 ON %5%6 WHERE a.Anno = ? AND a.%2 = ?%7 AND w.rowid IS NULL) RETURNING %8")
                          .arg(perFattura(m_d, *m_ta, m_colNum), m_colNum, perFattura(m_d, *m_ta, m_colNum, QStringLiteral("a")),
                               perFattura(m_d, *m_tw, m_colNum, QStringLiteral("w")), uguali.join(u" AND "), rangeW, rangeA,
                               chiaveTolta.join(u", "));
                par << parW << anno << numero << parA;
            } else {
                sql = QStringLiteral("DELETE FROM %1 AS a WHERE a.Anno = ? AND a.%2 = ?%3 AND NOT EXISTS (SELECT 1 FROM %4 w "
                                     "WHERE %5%6) RETURNING %7")
                          .arg(quota(m_ta->nome), m_colNum, rangeA, quota(m_tw->nome), uguali.join(u" AND "),
                               r ? QStringLiteral(" AND w.Anno = ? AND w.%1 = ?").arg(m_colNum) + rangeW : QString(),
                               chiaveTolta.join(u", "));
                par << parA;
                if (r)
                    par << anno << numero << parW;
            }
            const auto q = m_d.db.EseguiPreparata(m_d.chiave, sql, par);
            while (q->next()) {
                QVariantList chiave;
                for (int i = 0; i < m_resto.size(); ++i)
                    chiave << q->value(i);
                m_tolte.push_back(std::move(chiave));
            }
            q->finish();
            return true;
        };
        if (!traBlocchi || archivio <= RigheBlocco || m_resto.isEmpty() || !chiavePerFattura(*m_ta, m_colNum) ||
            !chiavePerFattura(*m_tw, m_colNum) || m_ta->chiave.mid(2) != m_resto || m_tw->chiave.mid(2) != m_resto) {
            cancellaIn(nullptr);
            return;
        }
        Comune::PerIntervalliDiChiave(
            m_d, perFattura(m_d, *m_ta, m_colNum, QStringLiteral("a")), QStringLiteral("a.Anno = ? AND a.%1 = ?").arg(m_colNum),
            {anno, numero}, inArchivio, RigheBlocco, [&](const Comune::IntervalloChiave &r) { return cancellaIn(&r); },
            traBlocchi);
    }

    // Inserts the working rows (`lavoro`: how many the working copy holds) whose key the archive
    // no longer holds. Most saves change a few rows: those of the keys just deleted are tried
    // first, and the working rows are matched against the archive only when more are due, a
    // block of RigheBlocco working rows at a time by their key when a callback `traBlocchi` is
    // given (run between two blocks) and the table is keyed by the invoice.
    void inserisciMancanti(int anno, qint32 numero, qint64 lavoro, const std::function<void()> &traBlocchi = {})
    {
        if (m_intera) {
            m_cambiata = true;
            CopiaRigheDoc(m_d, anno, numero, m_r.lavoro, m_r.archivio, m_r.chiave);
            return;
        }
        const qint64 tenute = m_archivio - static_cast<qint64>(m_tolte.size());
        qint64 dovute = lavoro - tenute;
        // Every stored row kept and none to add: the stored rows are the working ones.
        m_cambiata = !m_tolte.empty() || dovute > 0;
        if (dovute <= 0)
            return;
        QStringList colonne, valori;
        for (const ColonnaSchema &c : m_ta->colonne) {
            colonne << quota(c.nome);
            valori << QStringLiteral("w.") + quota(c.nome);
        }
        const QString inserisci = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE w.Anno = ? AND w.%5 = ?")
                                      .arg(quota(m_ta->nome), colonne.join(u", "), valori.join(u", "),
                                           perFattura(m_d, *m_tw, m_colNum, QStringLiteral("w")), m_colNum);
        try {
            if (!m_tolte.empty() && m_tolte.size() <= MaxChiaviTolte && !m_resto.isEmpty()) {
                QVariantList par{anno, numero};
                m_d.db.EseguiParametri(m_d.chiave, inserisci + QStringLiteral(" AND ") + traLeTolte(par), par);
                dovute -= m_d.db.RigheToccate(m_d.chiave);
                if (dovute <= 0)
                    return;
            }
            // Its text is the same at every save: kept prepared, as the delete and the counts.
            const QString mancanti = QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE %2)")
                                         .arg(perFattura(m_d, *m_ta, m_colNum, QStringLiteral("a")),
                                              m_ugualeChiave.join(u" AND "));
            if (!traBlocchi || lavoro <= RigheBlocco || !chiavePerFattura(*m_tw, m_colNum) || m_tw->chiave.mid(2) != m_resto) {
                m_d.db.EseguiPreparata(m_d.chiave, inserisci + QStringLiteral(" AND ") + mancanti, {anno, numero})->finish();
                return;
            }
            // The working rows by their key, a block at a time, each matched against the stored
            // rows of its own range only (the same rows by the key's equality: said outright, it
            // keeps each block's reading of the stored side to the block).
            QStringList diLavoro, inArchivio;
            for (const QString &c : m_resto) {
                diLavoro << QStringLiteral("w.") + quota(c);
                inArchivio << QStringLiteral("a.") + quota(c);
            }
            const QString inBlocco = QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE %2 AND a.Anno = ? AND a.%3 = ?")
                                         .arg(perFattura(m_d, *m_ta, m_colNum, QStringLiteral("a")),
                                              m_ugualeChiave.join(u" AND "), m_colNum);
            Comune::PerIntervalliDiChiave(
                m_d, perFattura(m_d, *m_tw, m_colNum, QStringLiteral("w")), QStringLiteral("w.Anno = ? AND w.%1 = ?").arg(m_colNum),
                {anno, numero}, diLavoro, RigheBlocco,
                [&](const Comune::IntervalloChiave &r) {
                    QVariantList par{anno, numero};
                    QString sql = inserisci + r.condizione(diLavoro, par) + QStringLiteral(" AND ") + inBlocco;
                    par << anno << numero;
                    sql += r.condizione(inArchivio, par) + u')';
                    m_d.db.EseguiPreparata(m_d.chiave, sql, par)->finish();
                    return true;
                },
                traBlocchi);
        } catch (const ErroreDb &e) {
            throw ErroreCopiaRighe(e.numero(), e.testo());
        }
    }

    // After inserisciMancanti: whether the stored rows changed (rows deleted or added).
    bool cambiata() const { return m_cambiata; }

private:
    // Beyond this many deleted keys the working rows are matched against the archive at once.
    static constexpr size_t MaxChiaviTolte = 100;

    // "The working row's key is one of the deleted ones", the keys' values appended to `par`.
    QString traLeTolte(QVariantList &par) const
    {
        QStringList casi;
        for (const QVariantList &chiave : m_tolte) {
            QStringList uguali;
            for (int i = 0; i < m_resto.size(); ++i) {
                uguali << QStringLiteral("w.%1 = ?").arg(quota(m_resto[i]));
                par << chiave[i];
            }
            casi << uguali.join(u" AND ");
        }
        return u'(' + casi.join(u" OR ") + u')';
    }

    const DbDitta &m_d;
    std::shared_ptr<const TabellaSchema> m_ta, m_tw;
    const TabellaRighe &m_r;
    QString m_colNum;
    bool m_intera = false;
    QStringList m_ugualeChiave;  // the rows of the same key, found by the key's index
    QStringList m_resto;         // the key's columns other than the invoice's own
    qint64 m_archivio = 0;
    std::vector<QVariantList> m_tolte;
    bool m_cambiata = true;
};

// Which of the five tables hold rows of the invoice, in the archive and in the working copy, in
// the order of tabelleRighe(): one statement, so that the tables an invoice does not use (most
// have no serials, lots or e-invoice lines) cost nothing more. With `contare` it says how many
// rows each holds, otherwise 1 for some. With `legami` the same statement also says whether the
// invoice's grouped lines have links to delivery-note lines.
struct Presenza {
    qint64 archivio = 0, lavoro = 0;
};
struct Presenze {
    std::vector<Presenza> tabelle;
    bool legami = false;
};
Presenze presenze(const DbDitta &d, int anno, qint32 numero, bool legami = false, bool contare = false)
{
    const QString esiste = QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM %1 WHERE %2 = ? AND %3 = ?) THEN 1 ELSE 0 END");
    const QString quante = QStringLiteral("(SELECT count(*) FROM %1 WHERE %2 = ? AND %3 = ?)");
    QStringList prove;
    QVariantList par;
    for (const TabellaRighe &r : tabelleRighe())
        for (const QString &nome : {r.archivio, r.lavoro}) {
            prove << (contare ? quante : esiste).arg(quota(tabella(d, nome)->nome), QStringLiteral("Anno"), colonnaNumero(r.chiave));
            par << anno << numero;
        }
    if (legami) {
        prove << esiste.arg(QStringLiteral("FatAccum"), QStringLiteral("FatAnno"), QStringLiteral("FatNumRif"));
        par << anno << numero;
    }
    const auto q = d.db.EseguiPreparata(d.chiave, QStringLiteral("SELECT ") + prove.join(u", "), par);
    Presenze out;
    out.tabelle.resize(tabelleRighe().size());
    if (q->next()) {
        for (size_t i = 0; i < out.tabelle.size(); ++i) {
            out.tabelle[i].archivio = q->value(static_cast<int>(2 * i)).toLongLong();
            out.tabelle[i].lavoro = q->value(static_cast<int>(2 * i + 1)).toLongLong();
        }
        out.legami = legami && q->value(static_cast<int>(2 * out.tabelle.size())).toInt() != 0;
    }
    q->finish();
    return out;
}

DbDitta dittaDi(Comune::GestoreBlocchi &blocchi) { return DbDitta{blocchi.db(), blocchi.chiaveDb(), blocchi.menu()}; }

// Writes a new state into the lock row held under the key; throws when it cannot.
void statoBlocco(Comune::GestoreBlocchi &blocchi, const QString &stato, QString &chiaveLock)
{
    const Comune::ManigliaBlocco *m = blocchi.maniglia(chiaveLock);
    int modo = 0;
    QString utente, gestione, varie;
    Comune::ErroreBlocco errore;
    const int r = blocchi.BloccaDoc(stato, m ? m->tipo : QString(), m ? m->anno : 0, m ? m->numReg : 0, modo, false,
                                    chiaveLock, QString(), utente, gestione, varie, false, QString(), 0, 0, 0, nullptr,
                                    &errore);
    if (r != Comune::EsitoBlocco::Preso)
        throw ErroreDb(errore.numero ? errore.numero : NumErr::NessunRecordCorrente, errore.testo);
}

// Whether the table holds rows of invoice (anno, numero) only (or none): four look-ups on its
// key for a row before or after the invoice's. False for a table not keyed by the invoice first.
bool soloDellaFattura(const DbDitta &d, const TabellaSchema &t, int anno, qint32 numero, const QString &colNum)
{
    if (!chiavePerFattura(t, colNum))
        return false;
    const QString tab = perFattura(d, t, colNum);
    const auto q = d.db.EseguiPreparata(
        d.chiave,
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE Anno < ?) OR EXISTS (SELECT 1 FROM %1 WHERE Anno = ? AND %2 < ?) "
                       "OR EXISTS (SELECT 1 FROM %1 WHERE Anno = ? AND %2 > ?) OR EXISTS (SELECT 1 FROM %1 WHERE Anno > ?)")
            .arg(tab, colNum),
        {anno, anno, numero, anno, numero, anno});
    const bool altre = q->next() && q->value(0).toInt() != 0;
    q->finish();
    return !altre;
}

// A working table's rows of the invoice (of one line, with rigLiv) deleted. On SQLite a table
// that holds this invoice's rows only, as a single desk's working tables do, is emptied by a
// DELETE without condition: the engine then frees its pages whole instead of taking the rows out
// one by one and writing each page it touched (with secure_delete at FAST, as every connection
// sets it, it writes none of them). The look and the delete run inside the caller's
// transaction, which SQLite begins IMMEDIATE: no other desk adds a row in between.
// With `traBlocchi` the rows of the whole invoice go a block at a time in the order of the key
// (a line may hold tens of thousands of serials), the callback run between two blocks.
void svuotaApp(const DbDitta &d, const QString &nome, int anno, qint32 numero, ChiaveNum chiave,
               std::optional<qint32> rigLiv = std::nullopt, const std::function<void()> &traBlocchi = {})
{
    if (!rigLiv && d.db.Motore(d.chiave) == ::Motore::SQLite && d.db.LivelloTrans(d.chiave) > 0) {
        const auto t = tabella(d, nome);
        if (soloDellaFattura(d, *t, anno, numero, colonnaNumero(chiave))) {
            d.db.Esegui(d.chiave, QStringLiteral("DELETE FROM ") + quota(t->nome));
            return;
        }
    }
    const QString colNum = colonnaNumero(chiave);
    if (const auto t = tabella(d, nome); !rigLiv && traBlocchi && chiavePerFattura(*t, colNum) && t->chiave.size() > 2) {
        QStringList resto;
        for (const QString &c : t->chiave.mid(2))
            resto << quota(c);
        const QString dove = QStringLiteral("Anno = ? AND %1 = ?").arg(colNum), tab = perFattura(d, *t, colNum);
        Comune::PerIntervalliDiChiave(
            d, tab, dove, {anno, numero}, resto, RigheBlocco,
            [&](const Comune::IntervalloChiave &r) {
                QVariantList par{anno, numero};
                const QString sql = QStringLiteral("DELETE FROM ") + tab + QStringLiteral(" WHERE ") + dove + r.condizione(resto, par);
                d.db.EseguiPreparata(d.chiave, sql, par)->finish();
                return true;
            },
            traBlocchi);
        return;
    }
    cancella(d, nome, anno, numero, chiave, rigLiv);
}

void cancellaApp(const DbDitta &d, int anno, qint32 numero, const TabelleApp &t, std::optional<qint32> rigLiv,
                 const std::function<void()> &traBlocchi = {})
{
    // Levels, lines, serials, lots, e-invoice lines; the lines always for the whole invoice.
    if (!t.liv.isEmpty())
        svuotaApp(d, t.liv, anno, numero, ChiaveNum::NumRif, rigLiv, traBlocchi);
    if (!t.dett.isEmpty())
        svuotaApp(d, t.dett, anno, numero, ChiaveNum::NumRif, std::nullopt, traBlocchi);
    if (!t.matr.isEmpty())
        svuotaApp(d, t.matr, anno, numero, ChiaveNum::NumRif, rigLiv, traBlocchi);
    if (!t.rintr.isEmpty())
        svuotaApp(d, t.rintr, anno, numero, ChiaveNum::NumReg, rigLiv, traBlocchi);
    if (!t.detFe.isEmpty())
        svuotaApp(d, t.detFe, anno, numero, ChiaveNum::NumRif, rigLiv, traBlocchi);
}

// The working tables of `t` that hold rows of the invoice (the five in the order of
// tabelleRighe(): lines, levels, serials, lots, e-invoice lines); the others left out.
TabelleApp soloCon(TabelleApp t, const std::vector<Presenza> &p)
{
    QString *nomi[] = {&t.dett, &t.liv, &t.matr, &t.rintr, &t.detFe};
    for (size_t i = 0; i < p.size() && i < std::size(nomi); ++i)
        if (!p[i].lavoro)
            nomi[i]->clear();
    return t;
}

}  // namespace

const std::vector<TabellaRighe> &tabelleRighe()
{
    static const std::vector<TabellaRighe> tabelle{
        {QStringLiteral("FatDett"), QStringLiteral("FatDettApp"), ChiaveNum::NumRif},
        {QStringLiteral("FatLiv"), QStringLiteral("FatLivApp"), ChiaveNum::NumRif},
        {QStringLiteral("FatMatr"), QStringLiteral("FatMatrApp"), ChiaveNum::NumRif},
        {QStringLiteral("FattRintraccia"), QStringLiteral("FattRintracciaApp"), ChiaveNum::NumReg},
        {QStringLiteral("FatDetFe"), QStringLiteral("FatDetFeApp"), ChiaveNum::NumRif},
    };
    return tabelle;
}

int RinumeraRigDet(const DbDitta &ditta, int anno, qint32 numero, const QString &tabellaRighe)
{
    const DbDitta &d = ditta;
    const auto t = tabella(d, tabellaRighe);
    Transazione tr(d.db, d.chiave);
    QSqlQuery q = d.db.EseguiParametri(
        d.chiave,
        QStringLiteral("SELECT RigLiv, RigDet FROM %1 WHERE Anno = ? AND NumRif = ? "
                       "ORDER BY CASE WHEN RigDet IS NULL THEN 1 ELSE 0 END, RigDet, RigLiv")
            .arg(perFattura(d, *t, QStringLiteral("NumRif"))),
        {anno, numero});
    Numerazione righe;   // RigLiv → new number, of the lines whose number changes
    Numerazione legami;  // old number → new one
    for (qint32 n = 1; q.next(); ++n) {
        const qint32 rigLiv = q.value(0).toInt();
        const QVariant vecchio = q.value(1);
        if (vecchio.isNull() || vecchio.toInt() != n)
            righe.emplace_back(rigLiv, n);
        if (!vecchio.isNull())
            legami.emplace_back(vecchio.toInt(), n);
    }
    q.finish();
    if (!righe.empty()) {
        QVariantList par;
        QString sql = QStringLiteral("UPDATE %1 SET RigDet = ").arg(perFattura(d, *t, QStringLiteral("NumRif"))) +
                      casi(QStringLiteral("RigLiv"), righe, par);
        sql += QStringLiteral(" WHERE Anno = ? AND NumRif = ? AND RigLiv IN (");
        par << anno << numero;
        sql += elenco(righe, par) + u')';
        d.db.EseguiParametri(d.chiave, sql, par);
    }
    if (Funzioni::UgualeTesto(t->nome, tabelleRighe().front().archivio))
        riportaLegami(d, anno, numero, legami);
    tr.conferma();
    return static_cast<int>(righe.size());
}

void RiportaLegamiDaApp(const DbDitta &ditta, int anno, qint32 numero)
{
    const TabellaRighe &r = tabelleRighe().front();
    QSqlQuery q = ditta.db.EseguiParametri(
        ditta.chiave,
        QStringLiteral("SELECT a.RigDet, w.RigDet FROM %1 a INNER JOIN %2 w ON w.Anno = a.Anno AND w.NumRif = a.NumRif "
                       "AND w.RigLiv = a.RigLiv WHERE a.Anno = ? AND a.NumRif = ? "
                       "AND a.RigDet IS NOT NULL AND w.RigDet IS NOT NULL AND a.RigDet <> w.RigDet "
                       // An invoice without links (the most) skips the matching of its lines.
                       "AND EXISTS (SELECT 1 FROM FatAccum WHERE FatAnno = ? AND FatNumRif = ?) ORDER BY a.RigLiv")
            .arg(quota(tabella(ditta, r.archivio)->nome), quota(tabella(ditta, r.lavoro)->nome)),
        {anno, numero, anno, numero});
    Numerazione legami;
    while (q.next())
        legami.emplace_back(q.value(0).toInt(), q.value(1).toInt());
    q.finish();
    riportaLegami(ditta, anno, numero, legami);
}

int CopiaRigheDoc(const DbDitta &ditta, int anno, qint32 numero, const QString &sorgente, const QString &destinazione,
                  ChiaveNum chiave, const Coppie &coppie)
{
    return copia(ditta, anno, numero, sorgente, destinazione, chiave, coppie, anno, numero, true);
}

int DuplRigheDoc(const DbDitta &ditta, int annoSorg, qint32 numSorg, int annoNuovo, qint32 numNuovo,
                 const QString &sorgente, const QString &destinazione, const Coppie &coppie)
{
    return copia(ditta, annoSorg, numSorg, sorgente, destinazione, ChiaveNum::NumRif, coppie, annoNuovo, numNuovo,
                 false);
}

Messaggio messaggioCopia(const std::exception &errore)
{
    if (const auto *m = dynamic_cast<const MatricolaContesa *>(&errore))
        return Comune::Messaggi::avviso(m->testo);
    if (dynamic_cast<const ErroreCopiaRighe *>(&errore))
        return Messaggio{Messaggio::Genere::Errore,
                         QStringLiteral("Errore %1 nel trasferimento dati dall'archivio di appoggio")
                                 .arg(Funzioni::NumErrore(errore)) +
                             FineRiga + QStringLiteral("Verificare il problema ed usare il programma di ripristino")};
    return Comune::Messaggi::errore(errore);
}

TabelleApp TabelleApp::tutte()
{
    return TabelleApp{QStringLiteral("FatDettApp"), QStringLiteral("FatLivApp"), QStringLiteral("FatMatrApp"),
                      QStringLiteral("FattRintracciaApp"), QStringLiteral("FatDetFeApp")};
}

bool CancRigheApp(const DbDitta &ditta, int anno, qint32 numero, const TabelleApp &tabelle,
                  std::optional<qint32> rigLiv, bool verificaFine)
{
    if (verificaFine) {
        // Only working tables may be emptied this way: a wrong name refuses before anything goes.
        for (const QString &nome : {tabelle.liv, tabelle.dett, tabelle.matr, tabelle.rintr, tabelle.detFe})
            if (!nome.isEmpty() && !nome.trimmed().endsWith(QStringLiteral("app"), Qt::CaseInsensitive)) {
                Comune::Messaggi::avvisa(QStringLiteral("Nome File non valido"));
                return false;
            }
    }
    Transazione t(ditta.db, ditta.chiave);
    cancellaApp(ditta, anno, numero, tabelle, rigLiv);
    t.conferma();
    return true;
}

bool ScartaCopia(Comune::GestoreBlocchi &blocchi, int anno, qint32 numero, const QString &chiaveLock,
                 const std::function<void()> &prima)
{
    const DbDitta d = dittaDi(blocchi);
    // The rows are this program's only while a lock row of its own is there: another desk may
    // edit its own copy under the same year and number.
    const auto scarta = [&](const QString &chiave) {
        Transazione t(d.db, d.chiave);
        blocchi.VerificaTenuto(chiave);
        if (prima)
            prima();
        cancellaApp(d, anno, numero, TabelleApp::tutte(), std::nullopt);
        t.conferma();
    };
    try {
        scarta(chiaveLock);
        return true;
    } catch (const ErroreDb &e) {
        if (e.numero() != NumErr::NessunRecordCorrente) {
            Comune::Messaggi::mostra(messaggioCopia(e));
            return false;
        }
        // This program's lock was taken away. When nobody holds the invoice now, no other desk
        // edits a copy of it: the rows go under a lock taken for it here. Another program's lock
        // means they may be that program's copy: nothing is written.
        const Comune::ManigliaBlocco *m = blocchi.maniglia(chiaveLock);
        QString presa, utente, gestione = QStringLiteral("F"), varie;
        int modo = -1;
        bool scartata = false;
        if (blocchi.BloccaDoc(QStringLiteral("0"), m ? m->tipo : QStringLiteral("F"), anno, numero, modo, false, presa,
                              QString(), utente, gestione, varie) == Comune::EsitoBlocco::Preso) {
            try {
                scarta(presa);
                scartata = true;
            } catch (const std::exception &altro) {
                Comune::Messaggi::mostra(messaggioCopia(altro));
            }
        } else {
            Comune::Messaggi::mostra(messaggioCopia(e));
        }
        blocchi.SbloccaDoc(&presa, true);
        return scartata;
    } catch (const std::exception &e) {
        Comune::Messaggi::mostra(messaggioCopia(e));
    }
    return false;
}

bool CopiaDocInApp(Comune::GestoreBlocchi &blocchi, const QString &tipo, const QString &descrizione, int anno,
                   qint32 numero, const QString &gestione, QString &chiaveLock, const std::function<void()> &traBlocchi)
{
    int modo = -1;
    QString utente, gest = gestione, varie;
    if (blocchi.BloccaDoc(QStringLiteral("0"), tipo, anno, numero, modo, true, chiaveLock, descrizione, utente, gest,
                          varie) != Comune::EsitoBlocco::Preso)
        return false;

    const DbDitta d = dittaDi(blocchi);
    Messaggio errore;
    try {
        Transazione t(d.db, d.chiave);
        // No working copy of an invoice another desk deleted: its lines would be saved without it.
        Comune::VerificaFattura(d, anno, numero, blocchi.impronta(chiaveLock));
        // What the copy starts from: should the lock be lost and taken again later, the copy goes
        // on only while nobody stored the invoice meanwhile.
        blocchi.RicordaCopia(chiaveLock, Comune::StatoArchiviato(d, anno, numero));
        const std::vector<Presenza> p = presenze(d, anno, numero).tabelle;
        // Working rows under a lock just taken were left by an edit that never ended: what
        // followed them is set right once the stored rows are back in their place. A lock taken
        // over from a gone program says how far that one got: an edit under way ("7" the copy
        // complete, "B" and "8" its write-back) or none.
        const Comune::ManigliaBlocco *m = blocchi.maniglia(chiaveLock);
        static const QStringList inModifica{QStringLiteral("7"), QStringLiteral("B"), QStringLiteral("8")};
        const bool modificaInterrotta =
            !m || m->statoRipreso.isNull() || inModifica.contains(m->statoRipreso.trimmed(), Qt::CaseInsensitive);
        std::function<void()> dopoAvanzo;
        if (const Testata::RipresaAvanzo &ripresa = Testata::ripresaAvanzo();
            ripresa && modificaInterrotta &&
            std::any_of(p.begin(), p.end(), [](const Presenza &x) { return x.lavoro != 0; }))
            dopoAvanzo = ripresa(static_cast<int16_t>(anno), numero);
        cancellaApp(d, anno, numero, soloCon(TabelleApp::tutte(), p), std::nullopt);
        // The working rows were emptied just above: nothing to replace.
        const std::vector<TabellaRighe> &tabelle = tabelleRighe();
        for (size_t i = 0; i < tabelle.size(); ++i)
            if (p[i].archivio)
                copiaInLavoro(d, anno, numero, tabelle[i], traBlocchi);
        if (dopoAvanzo)
            dopoAvanzo();
        statoBlocco(blocchi, QStringLiteral("7"), chiaveLock);
        t.conferma();
        return true;
    } catch (const std::exception &e) {
        errore = messaggioCopia(e);
    }
    // Nothing was prepared: the lock taken for it goes too, before the user reads why.
    blocchi.SbloccaDoc(&chiaveLock, false);
    Comune::Messaggi::mostra(errore);
    return false;
}

EsitoSalvaApp SalvaDocDaApp(Comune::GestoreBlocchi &blocchi, int anno, qint32 numero, const QString &chiaveLock,
                            bool svuotaRighe, const QStringList &fileLetti, const std::function<void()> &conLeRighe,
                            const std::function<void()> &traBlocchi)
{
    const DbDitta d = dittaDi(blocchi);
    QString chiave = chiaveLock;
    try {
        Transazione t(d.db, d.chiave);
        // On PostgreSQL the invoice's rows are read through their key's index row by row, never
        // by a bitmap, for the rest of this transaction: an index scan marks the entries of rows
        // that earlier closes deleted as dead as it passes them, and the next close skips them; a
        // bitmap scan visits every one again at each close until the table is vacuumed, and the
        // working tables' rows come and go by the thousand at each edit.
        if (d.db.Motore(d.chiave) == ::Motore::PostgreSQL)
            d.db.Esegui(d.chiave, QStringLiteral("SET LOCAL enable_bitmapscan = off"));
        // The invoice the copy was made from, still there: nothing is written for one deleted
        // meanwhile, nor onto a new invoice that took its number.
        Comune::VerificaFattura(d, anno, numero, blocchi.impronta(chiaveLock));
        statoBlocco(blocchi, QStringLiteral("B"), chiave);
        // A table with rows on one side only needs no comparison; with none, no statement.
        const Presenze presenti = presenze(d, anno, numero, true, true);
        const std::vector<Presenza> &p = presenti.tabelle;
        const std::vector<TabellaRighe> &tabelle = tabelleRighe();
        // The serials' table, when the working copy has serials: the saves that write serials
        // queue before any of them is written.
        std::optional<size_t> serie;
        for (size_t i = 0; i < tabelle.size(); ++i)
            if (p[i].lavoro && tabelle[i].archivio == QLatin1String("FatMatr"))
                serie = i;
        if (serie)
            Comune::AccodaSalvataggiMatricole(d, tabelle[*serie].archivio);
        // The links of grouped lines, when there are any, follow the display numbers the working
        // copy gave them.
        if (presenti.legami)
            RiportaLegamiDaApp(d, anno, numero);
        // Only the rows that differ are rewritten, the stored ones first: a working table the
        // user emptied leaves no stored row.
        std::vector<std::optional<Differenze>> differenze(tabelle.size());
        // Held over every comparison, the deletes and the inserts alike; none without working rows.
        std::optional<UnaLetturaPerParte> perParte;
        if (std::any_of(p.begin(), p.end(), [](const Presenza &x) { return x.lavoro != 0; }))
            perParte.emplace(d);
        for (size_t i = 0; i < tabelle.size(); ++i) {
            if (p[i].lavoro) {
                differenze[i].emplace(d, tabelle[i]);
                if (p[i].archivio)
                    differenze[i]->cancellaDiverse(anno, numero, p[i].archivio, traBlocchi);
            } else if (p[i].archivio) {
                cancella(d, tabelle[i].archivio, anno, numero, tabelle[i].chiave);
            }
        }
        statoBlocco(blocchi, QStringLiteral("8"), chiave);
        // From here until the working copy is emptied none of its rows is added or changed: the
        // walks over a long one (the copy back, the two checks of its serials, the emptying) cut
        // it at the same ends, read once.
        std::optional<Comune::StessiIntervalli> stessiIntervalli(std::in_place);
        for (size_t i = 0; i < tabelle.size(); ++i)
            if (differenze[i])
                differenze[i]->inserisciMancanti(anno, numero, p[i].lavoro, traBlocchi);
        perParte.reset();
        // A serial that two lines of the invoice (the lines are the first table), or another
        // invoice not yet posted, move the same way stops the save (all of it is rolled back).
        // Serials stored as they stand were checked by the save that stored them: only a save
        // that writes serials checks them.
        if (serie && differenze[*serie]->cambiata()) {
            const TabellaRighe &t = tabelle[*serie];
            if (const auto doppia = Comune::MatricolaSuDueRighe(d, t.lavoro, tabelle.front().lavoro, anno, numero, traBlocchi))
                throw MatricolaContesa(Comune::TestoMatricolaDoppia(*doppia));
            if (const auto contesa = Comune::MatricolaInAltraFattura(d, anno, numero, t.lavoro, t.archivio, traBlocchi))
                throw MatricolaContesa(Comune::TestoMatricolaContesa(*contesa));
        }
        // Unless asked, the detail window empties the lines and levels after this returns true.
        TabelleApp resto = TabelleApp::tutte();
        if (!svuotaRighe) {
            resto.dett.clear();
            resto.liv.clear();
        }
        cancellaApp(d, anno, numero, soloCon(resto, p), std::nullopt, traBlocchi);
        stessiIntervalli.reset();
        // The files the lines came from, committed with them. A row left by a file whose deletion
        // was never confirmed goes first: the name may be the new file's now.
        for (const QString &file : fileLetti) {
            DimenticaFileLetto(d, anno, numero, file);
            d.db.EseguiParametri(d.chiave, QStringLiteral("INSERT INTO FatFileLetti (Anno, NumRif, File) VALUES (?, ?, ?)"),
                                 {anno, numero, file});
        }
        if (conLeRighe)
            conLeRighe();
        t.conferma();
        return {true, false};
    } catch (const Comune::FatturaCancellata &e) {
        // Rolled back already; the caller discards the working copy (what the edit changed
        // elsewhere, the lots, goes back with it).
        Comune::Messaggi::avvisa(e.testo());
        return {false, true};
    } catch (const std::exception &e) {
        Comune::Messaggi::mostra(messaggioCopia(e));
    }
    return {};
}

QStringList FileLettiSalvati(const DbDitta &d, int anno, qint32 numero)
{
    QSqlQuery q = d.db.EseguiParametri(d.chiave, QStringLiteral("SELECT File FROM FatFileLetti WHERE Anno = ? AND NumRif = ?"),
                                       {anno, numero});
    QStringList file;
    while (q.next())
        file << q.value(0).toString();
    q.finish();
    return file;
}

void DimenticaFileLetto(const DbDitta &d, int anno, qint32 numero, const QString &file)
{
    d.db.EseguiParametri(d.chiave, QStringLiteral("DELETE FROM FatFileLetti WHERE Anno = ? AND NumRif = ? AND File = ?"),
                         {anno, numero, file});
}

EsitoCanc CancDocFatt(Comune::GestoreBlocchi &blocchi, const QString &tipo, int anno, qint32 numero,
                      QString &chiaveLock, bool nuovoBlocco, const std::optional<CancTestata> &testata)
{
    if (nuovoBlocco) {
        int modo = -1;
        QString utente, gestione = tipo.trimmed(), varie;
        if (blocchi.BloccaDoc(QStringLiteral("6"), tipo, anno, numero, modo, true, chiaveLock,
                              QStringLiteral("Il movimento"), utente, gestione, varie) != Comune::EsitoBlocco::Preso)
            return EsitoCanc::InUso;
    }

    const DbDitta d = dittaDi(blocchi);
    int fallimenti = 0;
    for (;;) {
        try {
            NumeroDoc::EsitoRecupero recupero = NumeroDoc::EsitoRecupero::Nessuno;
            Transazione t(d.db, d.chiave);
            // The header row locked first: a write of the other desk for this invoice either
            // committed before or waits, and finds it gone.
            Comune::VerificaFattura(d, anno, numero);
            // A lock taken away meanwhile (by hand, by another desk) deletes nothing.
            statoBlocco(blocchi, QStringLiteral("6"), chiaveLock);
            if (testata && testata->primaDelleRighe)
                testata->primaDelleRighe();
            for (const QString &nome : {QStringLiteral("FatDett"), QStringLiteral("FatLiv"), QStringLiteral("FatMatr")})
                cancella(d, nome, anno, numero, ChiaveNum::NumRif);
            cancella(d, QStringLiteral("FattRintraccia"), anno, numero, ChiaveNum::NumReg);
            for (const QString &nome : {QStringLiteral("FatDetFe"), QStringLiteral("FatTestFe"),
                                        QStringLiteral("FatSpese"), QStringLiteral("FatScadenze")})
                cancella(d, nome, anno, numero, ChiaveNum::NumRif);
            if (Funzioni::UgualeTesto(tipo.trimmed(), u"F"))
                d.db.EseguiParametri(d.chiave, QStringLiteral("DELETE FROM FatAccum WHERE FatAnno = ? AND FatNumRif = ?"),
                                     {anno, numero});
            if (testata) {
                d.db.EseguiParametri(d.chiave, QStringLiteral("DELETE FROM FatTest WHERE Anno = ? AND NumRif = ?"),
                                     {anno, numero});
                if (testata->dopoLeRighe)
                    testata->dopoLeRighe();
                // Last: the number goes back only together with everything above.
                recupero = NumeroDoc::RestituisciNumero(d, testata->numero);
            }
            t.conferma();
            if (testata)
                testata->log.scrivi(testata->numero, recupero);
            return EsitoCanc::Cancellato;
        } catch (const NumeroDoc::ErroreNumeratoreInUso &) {
            // Asked with the transaction rolled back; "&Si" runs the whole deletion again.
            if (NumeroDoc::RiprovaNumeratore(fallimenti))
                continue;
            testata->log.scrivi(testata->numero, NumeroDoc::EsitoRecupero::Errore);
        } catch (const std::exception &e) {
            Comune::Messaggi::MsgErrfrm(e);
        }
        break;
    }
    if (nuovoBlocco)
        blocchi.SbloccaDoc(&chiaveLock, false);
    return EsitoCanc::Fallito;
}

std::optional<ChiaveFattura> ConfermaDupl(int anno, qint32 numRif)
{
    if (Comune::Messaggi::chiedi(QStringLiteral("Confermi duplicazione della fattura"),
                                 {QStringLiteral("&Si"), QStringLiteral("&Annulla")}, 1) != 1)
        return std::nullopt;
    return ChiaveFattura{anno, numRif};
}

}  // namespace UtilDocFattGest
