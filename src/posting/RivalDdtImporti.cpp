// The line amounts of a revalued delivery-note movement: the working lines that an invoice billed
// get back the unit value and total they had on their delivery note, with the lire and euro
// values converted at the movement's own currency and rate (the delivery note's, which the
// saved total is in).
#include "posting/RivalDdt.h"

#include "calc/CalcoliValute.h"
#include "common/Ambiente.h"
#include "suite/core/Errori.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/GestDb.h"
#include "suite/core/GestRec.h"

#include <QSqlQuery>
#include <exception>
#include <tuple>

namespace Ripristino {
namespace {

using Funzioni::TipoDato;

// Where a movement line came from: year, number and line of its delivery note.
using Provenienza = std::tuple<qint64, qint64, qint64>;

std::optional<Provenienza> provenienza(const GestRec &rec, const QString &chiave, const QString &tabella)
{
    const QVariant a = rec.LeggiCampoGrezzo(chiave, tabella + QStringLiteral(".AnnoRifProv"));
    const QVariant n = rec.LeggiCampoGrezzo(chiave, tabella + QStringLiteral(".NumRifProv"));
    const QVariant r = rec.LeggiCampoGrezzo(chiave, tabella + QStringLiteral(".RigaRifProv"));
    if (a.isNull() || n.isNull() || r.isNull())
        return std::nullopt;
    return Provenienza{a.toLongLong(), n.toLongLong(), r.toLongLong()};
}

// The currency of a movement and the rate its saved totals are in: the rate saved before an
// invoice's took its place, or, when none was saved, the one it carries (never replaced).
struct ValutaMov {
    QVariant cambio;
    QString operatore;
    QString moneta;
};
ValutaMov valutaMovimento(const QVariant &anno, const QVariant &numero)
{
    const Comune::DbDitta d = Comune::dittaCorrente();
    QSqlQuery q = d.db.EseguiParametri(
        d.chiave,
        QStringLiteral("SELECT MovMagTes.Moneta, MovMagTes.Cambio, MovMagTes.CambioDocOrig, Monete.Operatore"
                       " FROM MovMagTes LEFT JOIN Monete ON MovMagTes.Moneta = Monete.Moneta"
                       " WHERE MovMagTes.Anno = ? AND MovMagTes.NumReg = ?"
                       " ORDER BY MovMagTes.Anno, MovMagTes.NumReg"),  // through the key (suite/core/Piani.h)
        {anno, numero});
    if (!q.next()) {
        q.finish();
        throw ErroreDb(NumErr::NessunRecordCorrente, QStringLiteral("Nessun record corrente."));
    }
    ValutaMov v;
    v.moneta = q.value(0).toString();
    const QVariant orig = q.value(2);
    v.cambio = !orig.isNull() && Funzioni::Arrotonda(Funzioni::ValDbl(orig), QStringLiteral("A"), 1, -8) != 0
                   ? orig
                   : q.value(1);
    v.operatore = q.value(3).toString();
    q.finish();
    return v;
}

// One working line back to its delivery note's values, when it carries an invoice's.
void ripristinaRiga(GestRec &rec, const QString &righe, const ValutaMov &valuta)
{
    const QVariant unitOrig = rec.LeggiCampoGrezzo(righe, QStringLiteral("ValUnitDocOrig"));
    if (Funzioni::Arrotonda(Funzioni::ValDbl(unitOrig), QStringLiteral("A"), 1, -8) <= 0)
        return;
    const QVariant totOrig = rec.LeggiCampoGrezzo(righe, QStringLiteral("ValTotDocOrig"));
    if (totOrig.isNull())
        throw ErroreNumerato(94, QStringLiteral("Uso non valido di Null"));
    const double totale = Funzioni::ValDbl(totOrig);

    Calcoli::ArgConvValuta arg;
    arg.importo = totale;
    arg.cambio = valuta.cambio;
    arg.operatore = valuta.operatore;
    arg.moneta = valuta.moneta;
    arg.arrotLire = true;
    arg.arrotEuro = true;
    const Calcoli::EsitoConvValuta conv = Calcoli::ConvValuta(arg);

    rec.ModificaRec(righe);
    rec.ScriviCampoRec(righe, QStringLiteral("ValUnitario"), unitOrig);
    rec.ScriviCampoRec(righe, QStringLiteral("ValTotale"), totale);
    rec.ScriviCampoRec(righe, QStringLiteral("ValLire"), conv.lire);
    rec.ScriviCampoRec(righe, QStringLiteral("ValEuro"), conv.euro);
    rec.ScriviCampoRec(righe, QStringLiteral("ValUnitDocOrig"), 0.0);
    rec.ScriviCampoRec(righe, QStringLiteral("ValTotDocOrig"), 0.0);
    rec.AggiornaRec(righe);
}

// Walks the working lines and the pairing rows (both in delivery-note line order) together: a
// working line with at least one pairing row is restored once. The whole provenance is compared,
// so a movement that holds the lines of more than one delivery note is walked in step too.
void aggImporti(Rivalutazione &r, const QString &sqlAbbinamento, const QString &righe, GestRec &rec,
                const QVariant &anno, const QVariant &numero)
{
    const Comune::DbDitta d = Comune::dittaCorrente();
    QString abbinate;
    try {
        abbinate = rec.ApriRec(d.db, d.chiave, QString(), sqlAbbinamento, GestRec::Snapshot);
        if (!rec.SenzaRec(abbinate)) {
            const ValutaMov valuta = valutaMovimento(anno, numero);
            rec.VaiPrimo(righe);
            rec.VaiPrimo(abbinate);
            while (!rec.FineRec(righe) && !rec.FineRec(abbinate)) {
                const std::optional<Provenienza> riga = provenienza(rec, righe, QStringLiteral("MovMagDettApp"));
                if (!riga) {  // a line from no delivery note pairs with nothing
                    rec.VaiSucc(righe);
                    continue;
                }
                const std::optional<Provenienza> abb = provenienza(rec, abbinate, QStringLiteral("MovMagDettApp"));
                if (!abb || *abb < *riga) {
                    rec.VaiSucc(abbinate);
                } else if (*riga < *abb) {
                    rec.VaiSucc(righe);
                } else {
                    ripristinaRiga(rec, righe, valuta);
                    rec.VaiSucc(righe);
                    rec.VaiSucc(abbinate);
                }
            }
        }
    } catch (const std::exception &e) {
        r.LogErrAggFat(Funzioni::NumErrore(e), Funzioni::DescrizioneErrore(e));
    }
    rec.ChiudiRec(abbinate);
}

// The pairing of the movement's working lines with invoice lines through `join` (the tables after
// MovMagDettApp), then the restore of the paired lines; `passo` names the step in the log.
void aggImportiMov(Rivalutazione &r, const QString &passo, const QString &join, const QString &righe, GestRec &rec,
                   const QString &lista)
{
    r.ImpostaPassoAgg(passo);
    QString sql;
    QVariant anno, numero;
    try {
        anno = rec.LeggiCampoRec(lista, QStringLiteral("DdtTest.AnnoMovim"));
        numero = rec.LeggiCampoRec(lista, QStringLiteral("DdtTest.NumMovim"));
        sql = QStringLiteral("SELECT MovMagDettApp.Anno, MovMagDettApp.NumReg, MovMagDettApp.RigReg,"
                             " MovMagDettApp.AnnoRifProv, MovMagDettApp.NumRifProv, MovMagDettApp.RigaRifProv,"
                             " FatDett.Anno AS FatAnno, FatDett.NumRif AS FatNumRif, FatDett.RigLiv AS FatRigLiv"
                             " FROM MovMagDettApp") +
              join + QStringLiteral(" WHERE MovMagDettApp.Anno = ") +
              Funzioni::ValSql(anno, TipoDato::Intero) +
              QStringLiteral(" AND MovMagDettApp.NumReg = ") +
              Funzioni::ValSql(numero, TipoDato::Lungo) +
              QStringLiteral(" ORDER BY MovMagDettApp.AnnoRifProv, MovMagDettApp.NumRifProv, MovMagDettApp.RigaRifProv");
    } catch (const std::exception &e) {
        r.LogErrAggFat(Funzioni::NumErrore(e), Funzioni::DescrizioneErrore(e));
        return;
    }
    aggImporti(r, sql, righe, rec, anno, numero);
}

}  // namespace

// The level rows keep their values: nothing saves level amounts to put back.
void Rivalutazione::AggImpMovSenzaAcc(const QString &chiaveRighe, const QString &, GestRec &rec,
                                      const QString &chiaveLista, const QString &)
{
    aggImportiMov(*this, QStringLiteral("Aggiornamento degli importi nei movimenti generati da evasione senza accumulo di "
                                 "articoli uguali"),
                  QStringLiteral(" INNER JOIN FatDett ON MovMagDettApp.TipoProv = FatDett.TipoProv"
                                 " AND MovMagDettApp.AnnoRifProv = FatDett.AnnoRifProv"
                                 " AND MovMagDettApp.NumRifProv = FatDett.NumRifProv"
                                 " AND MovMagDettApp.RigaRifProv = FatDett.RigaRifProv"),
                  chiaveRighe, rec, chiaveLista);
}

void Rivalutazione::AggImpMovConAcc(const QString &chiaveRighe, const QString &, GestRec &rec,
                                    const QString &chiaveLista, const QString &)
{
    aggImportiMov(*this, QStringLiteral("Aggiornamento degli importi nei movimenti generati da evasione con accumulo di "
                                 "articoli uguali"),
                  QStringLiteral(" INNER JOIN DdtDett ON MovMagDettApp.RigaRifProv = DdtDett.RigLiv"
                                 " AND MovMagDettApp.NumRifProv = DdtDett.NumRif"
                                 " AND MovMagDettApp.AnnoRifProv = DdtDett.Anno"
                                 " INNER JOIN FatAccum ON FatAccum.DdtRigDet = DdtDett.RigLiv"
                                 " AND FatAccum.DdtNumRif = DdtDett.NumRif AND FatAccum.DdtAnno = DdtDett.Anno"
                                 " INNER JOIN FatDett ON FatDett.RigLiv = FatAccum.FatRigDet"
                                 " AND FatDett.NumRif = FatAccum.FatNumRif AND FatDett.Anno = FatAccum.FatAnno"),
                  chiaveRighe, rec, chiaveLista);
}

}  // namespace Ripristino
