// Supplier article data: the last purchase of an article from a supplier (date, currency, unit
// cost with its share of the movement's expenses, unit of measure), kept up to date by the
// posting of movement lines that involve a supplier.
#include "posting/Movimenti.h"

#include "calc/CalcoliMagazzino.h"
#include "common/Ambiente.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/GestRec.h"
#include "suite/core/MenuClient.h"

#include <QDate>
#include <QVariant>
#include <optional>

namespace Movimenti {

int16_t AggArtFor(GestRec &rec, const QString &chiaveTes, const QString &chiaveRiga, const QString &tipoRiga,
                  const QString &tabRiga, double totMov, const QString &modoSpese)
{
    using Funzioni::TipoDato;
    const Comune::DbDitta ditta = Comune::dittaCorrente();
    const bool dettaglio = Funzioni::UgualeTesto(tipoRiga.trimmed(), u"D");
    const QString tabQta = dettaglio ? QStringLiteral("MovMagDett") : QStringLiteral("MovMagLiv");
    auto tes = [&](const QString &campo) { return rec.LeggiCampoRec(chiaveTes, campo); };
    auto riga = [&](const QString &campo) { return rec.LeggiCampoRec(chiaveRiga, campo); };
    auto rigaNum = [&](const QString &campo) {
        return rec.LeggiCampoRec(chiaveRiga, campo, TipoDato::Doppio).toDouble();
    };

    // 1. A return (negative stock quantity) or a line without a unit value tells nothing of a purchase.
    const double valUnit = rigaNum(tabQta + QStringLiteral(".ValUnitario"));
    const double qtaAggMag = rigaNum(tabQta + QStringLiteral(".QtaAggMag"));
    if (qtaAggMag < 0 || valUnit <= 0)
        return 0;

    // 2-3. The row of the article, its levels and the movement's supplier.
    const QString articolo = riga(tabRiga + QStringLiteral(".Articolo")).toString();
    const int flagLivLis = static_cast<int>(Funzioni::ValInt(riga(QStringLiteral("Articoli.FlagLivLis"))));
    const QString l1 = riga(tabRiga + QStringLiteral(".Livello1")).toString();
    const QString l2 = riga(tabRiga + QStringLiteral(".Livello2")).toString();
    // A blank level is no level: the marker, both in the query and in a new row.
    auto livello = [](const QString &l) {
        return l.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(l.trimmed());
    };
    const QString condLivelli =
        dettaglio ? Calcoli::PrepSqlLiv(ditta, flagLivLis, QString(), QString(), 1, 0)
                  : Calcoli::PrepSqlLiv(ditta, flagLivLis, livello(l1), livello(l2), 0, 0);
    const QString gruppo = tes(QStringLiteral("GruppoCliFor")).toString();
    const QString mastro = tes(QStringLiteral("MastroCliFor")).toString();
    const QString conto = tes(QStringLiteral("ContoCliFor")).toString();
    const QString k = rec.ApriRec(
        ditta.db, ditta.chiave, QString(),
        QStringLiteral("SELECT * FROM ArticoliFor WHERE Articolo = ") + Funzioni::ValSql(articolo, TipoDato::Testo) +
            condLivelli + QStringLiteral(" AND GruppoFor = ") + Funzioni::ValSql(gruppo, TipoDato::Testo) +
            QStringLiteral(" AND MastroFor = ") + Funzioni::ValSql(mastro, TipoDato::Testo) +
            QStringLiteral(" AND ContoFor = ") + Funzioni::ValSql(conto, TipoDato::Testo) +
            QStringLiteral(" ORDER BY Articolo"),  // through the key (suite/core/Piani.h)
        GestRec::Dynaset);
    // The set is ours: closed whatever happens (a failure still reaches the line's handler).
    struct Chiudi {
        GestRec &rec;
        const QString &k;
        ~Chiudi() { rec.ChiudiRec(k); }
    } chiudi{rec, k};

    // 4. A new row under the levels the article keeps prices by; a found row only for a movement
    //    not older than its last purchase.
    const QDate dataReg = tes(QStringLiteral("DataReg")).toDate();
    if (rec.SenzaRec(k)) {
        rec.NuovoRec(k);
        rec.ScriviCampoRec(k, QStringLiteral("Articolo"), articolo);
        // The levels the query above asked for, so that the next posting finds this row (with
        // levels not managed by the company that is the marker, as the query says).
        const bool perLivelli = !dettaglio && ditta.menu &&
                                Funzioni::UgualeTesto(
                                    ditta.menu->LeggiVar(QStringLiteral("Mag.GesTaglie"), QString()).toString().trimmed(),
                                    u"S");
        const QString vuoto = Calcoli::MarcatoreVuoto;
        const QString t1 = l1.trimmed(), t2 = l2.trimmed();
        rec.ScriviCampoRec(k, QStringLiteral("Livello1"), perLivelli && flagLivLis >= 1 && !t1.isEmpty() ? t1 : vuoto);
        rec.ScriviCampoRec(k, QStringLiteral("Livello2"), perLivelli && flagLivLis >= 2 && !t2.isEmpty() ? t2 : vuoto);
        rec.ScriviCampoRec(k, QStringLiteral("GruppoFor"), gruppo);
        rec.ScriviCampoRec(k, QStringLiteral("MastroFor"), mastro);
        rec.ScriviCampoRec(k, QStringLiteral("ContoFor"), conto);
    } else {
        const QDate ultimo = rec.LeggiCampoGrezzo(k, QStringLiteral("DataUltAcq")).toDate();
        if (ultimo.isValid() && dataReg < ultimo)
            return 0;
        rec.ModificaRec(k);
    }

    // 5-8. The purchase.
    rec.ScriviCampoRec(k, QStringLiteral("Moneta"), tes(QStringLiteral("Moneta")));
    const double spese = CalcSpeseRiga(
        tes(QStringLiteral("MagCausali.RipartSpese")).toString(),
        rec.LeggiCampoRec(chiaveTes, QStringLiteral("MovMagTes.ImportoSpese"), TipoDato::Doppio).toDouble(), totMov,
        modoSpese, rigaNum(QStringLiteral("MovMagDett.Qta")), rigaNum(QStringLiteral("MovMagDett.ValTotale")), valUnit,
        rigaNum(QStringLiteral("MovMagDett.Qta")));
    rec.ScriviCampoRec(k, QStringLiteral("CostoUltimo"), valUnit + spese);
    rec.ScriviCampoRec(k, QStringLiteral("UltUM"), riga(tabQta + QStringLiteral(".UM")));
    rec.ScriviCampoRec(k, QStringLiteral("DataUltAcq"), dataReg);
    rec.AggiornaRec(k);
    return 0;
}

}  // namespace Movimenti
