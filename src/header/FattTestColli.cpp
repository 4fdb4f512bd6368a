// The transport figures of the header computed from the invoice's stored lines: the package
// count, the weight and the package discount that goes with the count. They read the database and
// write only into the header's boxes; the next header save stores them like typed values.
#include "calc/CalcoliRicercaSconti.h"
#include "common/Ambiente.h"
#include "header/FattTest.h"
#include "header/FattTestInterno.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/Piani.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;
using namespace FattTestInterno;

namespace {

// The empty-key markers of the discount tables.
const QString kVuoto = u"~ç~"_s;

QString tabellaRighe()
{
    const QString t = stato().gsTabDett.trimmed();
    return t.isEmpty() ? u"FatDett"_s : t;
}

QVariantList chiaveFattura(frmFattTest &w)
{
    return {Funzioni::ValInt(w.txt(20)->text()), Funzioni::ValLong(w.txt(10)->text())};
}

// The first row of a read-only query, each column by name; none when it gave no row.
std::optional<QSqlRecord> primaRiga(const QString &sql, const QVariantList &parametri)
{
    QSqlQuery q = stato().gestDb->EseguiParametri(stato().gsKeyDb, sql, parametri);
    std::optional<QSqlRecord> riga;
    if (q.next())
        riga = q.record();
    q.finish();
    return riga;
}

// A failed read is told with the common error box; the boxes stay as they were.
void segnalaErrore(const std::exception &e) { frmMsgCom::MsgErrfrm(erroreDa(e)); }

}  // namespace

std::optional<QVariant> frmFattTest::CalcTotColli()
{
    // One aggregate over the invoice's lines. Deposit articles are no packages; nor is a RAEE
    // levy line, which is the line whose RigLiv another line of the invoice names in RigLivRAEE
    // (the article line points at its levy). Lines without an article, or with a code the
    // article table lacks, count. Sums skip Nulls, so no value at all gives Null.
    const QString d = tabellaRighe();
    const QString sql = u"SELECT SUM(%1.Colli) AS SommaColli, SUM(%1.Qta) AS SommaQta"
                        u" FROM %1 LEFT JOIN %2 ON %1.Articolo = Articoli.Articolo"
                        u" WHERE %1.Anno = ? AND %1.NumRif = ?"
                        u" AND (Articoli.Cauzione IS NULL OR Articoli.Cauzione <> 'S')"
                        u" AND NOT EXISTS (SELECT 1 FROM %1 D2 WHERE D2.Anno = %1.Anno AND D2.NumRif = %1.NumRif"
                        u" AND D2.RigLiv <> %1.RigLiv AND D2.RigLivRAEE = %1.RigLiv)"_s.arg(d, Piani::PerChiave(stato().motore, u"Articoli"_s));
    QVariant colli;
    try {
        const std::optional<QSqlRecord> r = primaRiga(sql, chiaveFattura(*this));
        const QVariant sommaColli = r ? r->value(u"SommaColli"_s) : QVariant();
        const QVariant sommaQta = r ? r->value(u"SommaQta"_s) : QVariant();
        if (uguale(m_imp.msRicalcColli, u"Q"_s))
            colli = sommaQta;
        else if (uguale(m_imp.msRicalcColli, u"C"_s))
            colli = sommaColli;
        else
            // Packages not entered on the lines: the quantities stand for them. No package value
            // at all (Null) is no zero and has no fallback.
            colli = !sommaColli.isNull() && Funzioni::ValDbl(sommaColli) == 0 ? sommaQta : sommaColli;
    } catch (const std::exception &e) {
        segnalaErrore(e);
        return std::nullopt;
    }
    const QString maschera = ogComPag.Campo(u"Colli"_s).maschera.trimmed();
    if (!maschera.isEmpty())
        return QVariant(Funzioni::Formatta(colli, maschera));
    return colli;
}

void frmFattTest::CalcolaPeso()
{
    // The gross weight of each line's articles (or, for goods sold by weight, the converted
    // quantity itself); only lines whose article exists count, deposits and levies included.
    // A conversion factor that is missing or 0 is 1.
    const QString d = tabellaRighe();
    const QString fattore = uguale(m_imp.msCalcolaPesoLordo, u"S"_s) ? u"Articoli.PesoLordo * "_s : QString();
    QString sql = u"SELECT SUM(%2%1.Qta * CASE WHEN %1.FatCon IS NULL OR %1.FatCon = 0 THEN 1 ELSE %1.FatCon END)"
                  u" AS TotPeso FROM %1 CROSS JOIN %3 WHERE Articoli.Articolo = %1.Articolo"
                  u" AND %1.Anno = ? AND %1.NumRif = ?"_s.arg(d, fattore, Piani::PerChiave(stato().motore, u"Articoli"_s));
    QVariantList parametri = chiaveFattura(*this);
    if (!Funzioni::Vuoto(m_imp.msCalcolaPesoUm)) {
        // The units that weigh, each followed by ";": a line counts when its unit followed by
        // ";" occurs anywhere in the list (a blank unit whenever the list is set), any case. The
        // unit is matched as it stands, "%" and "_" included.
        sql += u" AND ? LIKE '%' || UPPER(REPLACE(REPLACE(REPLACE(COALESCE(%1.UM, ''), '\\', '\\\\'),"
               u" '%', '\\%'), '_', '\\_')) || ';%' ESCAPE '\\'"_s.arg(d);
        parametri << m_imp.msCalcolaPesoUm.toUpper();
    }
    QVariant peso;
    try {
        const std::optional<QSqlRecord> r = primaRiga(sql, parametri);
        peso = r ? r->value(u"TotPeso"_s) : QVariant();
    } catch (const std::exception &e) {
        segnalaErrore(e);
        return;
    }
    txt(1210)->setText(
        Funzioni::CreaMaschera(peso.isNull() ? QVariant() : peso, stato().calcoli.giNumDecQtaAz, QString(), false, u"#,##^"_s, u"^"_s));
}

void frmFattTest::CalcScontoColli()
{
    const std::optional<QVariant> colli = CalcTotColli();
    if (!colli)
        return;
    txt(1180)->setText(colli->toString());
    // A credit note counts its packages below zero; its tier is that of as many packages.
    const qint64 numero = std::llabs(static_cast<qint64>(Funzioni::ValLong(txt(1180)->text())));
    QString sql;
    QString sconto;
    try {
        Calcoli::PrepSelSconti(Comune::dittaCorrente(), u"ScoQua"_s, sql, 1, kVuoto, kVuoto, kVuoto,
                               m_imp.msGruppoScontoColli, kVuoto, 0, QString(), numero);
        sql += u" order by DaQuantita desc"_s;
        if (const std::optional<QSqlRecord> r = primaRiga(sql, {}))
            sconto = r->value(u"Sconto"_s).toString();
    } catch (const std::exception &e) {
        segnalaErrore(e);
        return;
    }
    txt(232)->setText(sconto);
}

void frmFattTest::RicalcolaColliPeso()
{
    const QString fatt = m_imp.msCalcolaPesoFatt;
    if (uguale(m_imp.msCalcolaPeso, u"S"_s)
        && ((uguale(m_imp.msCalcolaPesoLordo, u"N"_s) && !uguale(fatt, u"M"_s)) || uguale(osFattAcc, u"S"_s)
            || uguale(fatt, u"S"_s)))
        CalcolaPeso();
    if (m_imp.mbScontoColli) {
        CalcScontoColli();
        SommaScontiPagColli();
    } else if (uguale(m_imp.msRicalcColli, u"Q"_s) || uguale(m_imp.msRicalcColli, u"C"_s)) {
        if (const std::optional<QVariant> colli = CalcTotColli())
            txt(1180)->setText(colli->toString());
    }
}

void frmFattTest::ComColli_Click(int indice)
{
    if (indice == 1180) {
        if (const std::optional<QVariant> colli = CalcTotColli())
            txt(1180)->setText(colli->toString());
        Funzioni::DaiFuoco(txt(1180));
    } else if (indice == 1210) {
        CalcolaPeso();
    }
}
