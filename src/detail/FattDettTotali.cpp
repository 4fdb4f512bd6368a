// The goods totals above the grid and the numbers of a new row.
//
// One rule says which rows count in the goods totals, the same the invoice footer applies: article
// and goods rows ("A", "M") that are no gift. "S" (gift) and "I" (gift charged with its VAT only)
// are gifts; any other value of Omaggio, a blank one included, is goods. The rule is written once
// for the rows of the working table (SQL) and once for a row in hand (the entry controls or the
// engine's record); both compare without regard to case, as the flag columns do.
#include "detail/FattDett.h"

#include "calc/CalcoliValute.h"
#include "detail/FattDettInterno.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// The counted rows of the working table, as a condition on its columns. The flag columns compare
// without regard to case on both engines; a Null gift flag is goods.
const QString &condizioneConta()
{
    static const QString c = QStringLiteral("TipoRiga IN ('A', 'M') AND (Omaggio IS NULL OR Omaggio NOT IN ('S', 'I'))");
    return c;
}

bool lettera(const QString &testo, QStringView c) { return Funzioni::UgualeTesto(testo, c); }

// The highest number a row may take: rows are parked 10000 and 20000 places on while they move.
constexpr qint32 MaxRigDet = 9999;

}  // namespace

bool frmFattDett::RigaContaNeiTotali(const QString &tipoRiga, const QString &omaggio)
{
    return (lettera(tipoRiga, u"A") || lettera(tipoRiga, u"M")) && !lettera(omaggio, u"S") && !lettera(omaggio, u"I");
}

qint16 frmFattDett::AnnoDoc() const { return Funzioni::ValInt(txt(600)->text()); }

qint32 frmFattDett::NumRifDoc() const { return Funzioni::ValLong(txt(610)->text()); }

void frmFattDett::CalcTotDocum()
{
    const StatoProgramma &g = stato();
    const QString &c = condizioneConta();
    // The sums read the counted rows only, their rule tested once per row. The highest row id and
    // the count of every row come from the key's index without reading the rows. The count is of
    // the rows the grid lists: every working row once for each header row of the invoice (the
    // grid's inner join; the header's key makes that one), its article joined by the article's
    // key adding none.
    const QString testata = FattDettInterno::oppure(g.gsTabTesta, QStringLiteral("FatTest"));
    const QVariant anno = AnnoDoc(), numRif = NumRifDoc();
    QSqlQuery q = g.gestDb->EseguiParametri(
        g.gsKeyDb,
        QStringLiteral("SELECT (SELECT MAX(RigLiv) FROM %2 WHERE Anno = ? AND NumRif = ?) AS MaxRigLiv"
                       ", SUM(ValTotale) AS TotDocum, SUM(Qta) AS TotQta"
                       ", (SELECT COUNT(*) FROM %2 WHERE Anno = ? AND NumRif = ?)"
                       " * (SELECT COUNT(*) FROM %3 WHERE Anno = ? AND NumRif = ?) AS RigheGriglia"
                       " FROM %2 WHERE Anno = ? AND NumRif = ? AND %1")
            .arg(c, g.gsTabDettApp, testata),
        {anno, numRif, anno, numRif, anno, numRif, anno, numRif});
    mlMaxRigLiv = 0;
    mcTotMerce = Valuta();
    mdTotQta = 0;
    mlRigheGriglia = 0;
    if (q.next()) {
        mlMaxRigLiv = Funzioni::ValLong(q.value(0));
        mcTotMerce = Funzioni::ValCur(q.value(1));
        mdTotQta = Funzioni::ValDbl(q.value(2));
        mlRigheGriglia = q.value(3).toLongLong();
    }
    q.finish();
    MostraTotali(QStringLiteral("#,##^"));
}

void frmFattDett::MostraTotali(const QString &schemaMerce)
{
    const ImpostazioniCalcoli &c = stato().calcoli;
    // The other currency follows the goods total as the label shows it.
    const Valuta merce = Funzioni::ArrotondaImporto(mcTotMerce, contesto.oiNumDecMon);
    lab(288)->setText(Funzioni::CreaMaschera(merce.aDouble(), contesto.oiNumDecMon, QString(), false, schemaMerce,
                                             QStringLiteral("0")));
    Calcoli::ArgConvValuta a;
    a.importo = merce.aDouble();
    a.cambio = Funzioni::ValDbl(contesto.osCambio);
    a.operatore = contesto.osMonOper;
    if (!Funzioni::Vuoto(contesto.osMoneta))
        a.moneta = contesto.osMoneta;
    a.arrotLire = a.arrotEuro = a.arrotMoneta = true;
    const Calcoli::EsitoConvValuta e = Calcoli::ConvValuta(a);
    const QString moneta = contesto.osMoneta.trimmed();
    // A document in lire, or in a foreign currency where the company keeps euro, shows euro; a
    // document in euro, or in a foreign currency where the company keeps lire, shows lire.
    const bool inEuro = Funzioni::UgualeTesto(moneta, c.gsCodLira) ||
                        (Funzioni::UgualeTesto(c.gsMoneta, c.gsCodEuro) && !Funzioni::UgualeTesto(moneta, c.gsCodEuro));
    lab(285)->setText(inEuro ? Funzioni::CreaMaschera(e.euro, c.giNumDecEuro, QString(), false, QStringLiteral("#,##^"),
                                                      QStringLiteral("0"))
                             : Funzioni::CreaMaschera(e.lire, c.giNumDecLire, QString(), false, QStringLiteral("#,###"),
                                                      QStringLiteral("^")));
    lab(289)->setText(
        Funzioni::CreaMaschera(mdTotQta, c.giNumDecQtaAz, QString(), false, QStringLiteral("#,##0"), QStringLiteral("^")));
}

void frmFattDett::TotaliRigaCambiata(Valuta valPrec, double qtaPrec, bool contaOra, Valuta valOra, double qtaOra,
                                     const QString &schemaMerce)
{
    // What the row counted before always goes; what it holds now comes in only when it counts.
    mcTotMerce -= valPrec;
    mdTotQta -= qtaPrec;
    if (contaOra) {
        mcTotMerce += valOra;
        mdTotQta += qtaOra;
    }
    MostraTotali(schemaMerce);
}

QString frmFattDett::RicUltNum()
{
    const StatoProgramma &g = stato();
    QSqlQuery q = g.gestDb->EseguiParametri(
        g.gsKeyDb,
        QStringLiteral("SELECT MAX(RigDet), MAX(RigLiv) FROM %1 WHERE Anno = ? AND NumRif = ?").arg(g.gsTabDettApp),
        {AnnoDoc(), NumRifDoc()});
    qint32 ultimaRigDet = 0, maxRigLiv = 0;
    if (q.next()) {
        ultimaRigDet = Funzioni::ValLong(q.value(0));
        maxRigLiv = Funzioni::ValLong(q.value(1));
    }
    q.finish();
    // The id goes past every id handed out since the last count (rows added meanwhile) and every
    // id stored (rows pasted meanwhile): never one another row has.
    const qint32 rigLiv = std::max(mlMaxRigLiv, maxRigLiv) + 1;
    const qint32 inFondo = ultimaRigDet + 1;
    if (inFondo > MaxRigDet)
        return QStringLiteral("Il documento ha già il numero massimo di righe (%1)").arg(MaxRigDet);

    // The engine's key check, on the numbers the row will have at the end of the list (free by
    // construction, also when the row goes in the middle).
    const QString rigDetPrima = txt(10)->text();
    const QString rigLivPrima = lab(15)->text();
    txt(10)->setText(QString::number(inFondo));
    lab(15)->setText(QString::number(rigLiv));
    const QString verifica = ogLinPag->VerificaChiave(true, QString());
    if (!verifica.isEmpty()) {
        txt(10)->setText(rigDetPrima);
        lab(15)->setText(rigLivPrima);
        return verifica;
    }
    if (miPosIns > 0 && miPosIns < inFondo) {
        // Room at miPosIns: the rows from there on move one place down.
        SpostaRighe(QStringLiteral("RigDet"), g.gsTabDettApp, miPosIns, 1, 10000);
        txt(10)->setText(QString::number(miPosIns));
    }
    mlMaxRigLiv = rigLiv;
    return {};
}
