// Warehouse progressive totals: one movement line applied to (or taken away from) the ArticoliProg
// row of one warehouse, as the movement's causal directs.
#include "calc/CalcoliMagazzino.h"
#include "common/Ambiente.h"
#include "posting/MovRigaComune.h"
#include "posting/Movimenti.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestRec.h"
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace Movimenti {

using namespace riga;
using Funzioni::TipoDato;

namespace {

QString variabile(const Comune::DbDitta &ditta, const QString &nome)
{
    return ditta.menu ? ditta.menu->LeggiVar(nome, QString()).toString() : QString();
}

// The levels the warehouse row is kept under: a level row's own when the company manages levels,
// "no level" otherwise. The row is searched and, when missing, created under the same levels, so
// a second posting finds the row the first one made.
std::pair<QString, QString> livelliRiga(const Comune::DbDitta &ditta, const GestRec &rec, const QString &chiaveRighe,
                                        const QString &tab, bool dettaglio)
{
    if (dettaglio || !uguale(variabile(ditta, QStringLiteral("Mag.GesTaglie")), QStringLiteral("S")))
        return {Calcoli::MarcatoreVuoto, Calcoli::MarcatoreVuoto};
    return {codiceLivello(rec.LeggiCampoRec(chiaveRighe, tab + QStringLiteral(".Livello1"))),
            codiceLivello(rec.LeggiCampoRec(chiaveRighe, tab + QStringLiteral(".Livello2")))};
}

// The unload unit values (Lire, Euro) of a posting, at the valuation the causal asks for; the
// average value of the warehouse row's initial stock when that gives no Euro value.
std::pair<double, double> valoriScarico(const GestRec &rec, const QString &valorizz, const QString &chiaveCosti,
                                        const QString &chiaveProg)
{
    double ul = 0, ue = 0;
    // Without the article's cost row its costs count as 0.
    const auto costo = [&](const QString &colonna) {
        return !chiaveCosti.trimmed().isEmpty() && rec.Aperto(chiaveCosti) ? numero(rec, chiaveCosti, colonna) : 0.0;
    };
    if (uguale(valorizz, QStringLiteral("C"))) {
        const double qta = costo(QStringLiteral("QtaMedioC"));
        if (qta != 0) {
            ul = costo(QStringLiteral("ValMedioCLire")) / qta;
            ue = costo(QStringLiteral("ValMedioC")) / qta;
        }
    } else if (uguale(valorizz, QStringLiteral("P"))) {
        ul = costo(QStringLiteral("MedioPonderaleLire"));
        ue = costo(QStringLiteral("MedioPonderale"));
    } else if (uguale(valorizz, QStringLiteral("U"))) {
        ul = costo(QStringLiteral("CostoUltimoLire"));
        ue = costo(QStringLiteral("CostoUltimo"));
    }
    const double qtaIniz = numero(rec, chiaveProg, QStringLiteral("QtaIniziale"));
    if (ue == 0 && qtaIniz != 0) {
        ul = numero(rec, chiaveProg, QStringLiteral("ValInizialeLire")) / qtaIniz;
        ue = numero(rec, chiaveProg, QStringLiteral("ValIniziale")) / qtaIniz;
    }
    return {arrUnitLire(ul), arrUnitEuro(ue)};
}

// Moves the row's date column forward to the movement's date; never back.
void avanzaData(GestRec &rec, const QString &chiaveProg, const QString &colonna, const QVariant &dataReg)
{
    const QDate nuova = dataReg.toDate();
    if (!nuova.isValid())
        return;
    const QDate attuale = rec.LeggiCampoGrezzo(chiaveProg, colonna).toDate();
    if (!attuale.isValid() || nuova > attuale)
        rec.ScriviCampoRec(chiaveProg, colonna, nuova);
}

// The article's usual supplier becomes the movement's supplier account. The article is written
// through a result set of its own, by its key, whatever columns the line query carries.
void aggiornaFornitoreAbituale(GestRec &rec, const Comune::DbDitta &ditta, const QString &chiaveTes,
                               const QString &articolo)
{
    constexpr std::pair<const char16_t *, const char16_t *> kCampi[] = {
        {u"GruppoForAb", u"MovMagTes.GruppoCliFor"},
        {u"MastroForAb", u"MovMagTes.MastroCliFor"},
        {u"ContoForAb", u"MovMagTes.ContoCliFor"}};
    // The movement's supplier account; one with a part missing never counts as already there.
    QString fornitore;
    bool completo = true;
    for (const auto &campi : kCampi) {
        const QVariant v = rec.LeggiCampoGrezzo(chiaveTes, QString::fromUtf16(campi.second));
        completo = completo && !v.isNull();
        fornitore += v.toString() + u'\x1f';
    }
    if (completo && MemoriaCorsa::fornitoreAbituale(articolo, fornitore))
        return;
    const QString chiave = rec.ApriRec(
        ditta.db, ditta.chiave, QString(),
        QStringLiteral("Select Articolo, GruppoForAb, MastroForAb, ContoForAb from Articoli Where Articolo = ?"),
        {articolo}, GestRec::Dynaset);
    struct Chiudi {
        GestRec &rec;
        const QString &chiave;
        ~Chiudi() { rec.ChiudiRec(chiave); }
    } chiudi{rec, chiave};
    if (rec.SenzaRec(chiave))
        return;
    // Already the movement's supplier (every line of a purchase after its first): nothing to write.
    bool uguali = true;
    for (const auto &[articoli, testata] : kCampi) {
        const QVariant ora = rec.LeggiCampoGrezzo(chiave, QString::fromUtf16(articoli));
        const QVariant nuovo = rec.LeggiCampoGrezzo(chiaveTes, QString::fromUtf16(testata));
        uguali = uguali && !ora.isNull() && !nuovo.isNull() && ora.toString() == nuovo.toString();
    }
    if (uguali) {
        MemoriaCorsa::ricordaFornitoreAbituale(articolo, fornitore);
        return;
    }
    rec.ModificaRec(chiave);
    for (const auto &[articoli, testata] : kCampi)
        rec.ScriviCampoRec(chiave, QString::fromUtf16(articoli), rec.LeggiCampoRec(chiaveTes, QString::fromUtf16(testata)));
    rec.AggiornaRec(chiave);
}

// The read of the warehouse row of the year, warehouse, article and levels.
GestRec::Lettura letturaRigaProg(const Comune::DbDitta &ditta, const QVariant &anno, const QString &magazzino,
                                 const QString &articolo, const QString &livello1, const QString &livello2)
{
    return {QStringLiteral("Select * from ArticoliProg Where Anno = ? And Magazzino = ? And Articolo = ?")
                + Calcoli::PrepSqlLiv(ditta, 2, livello1, livello2)
                + QStringLiteral(" Order By Anno, Magazzino, Articolo"),  // through the key (suite/core/Piani.h)
            {Funzioni::ValDb(anno, TipoDato::Intero), magazzino, articolo}};
}

}  // namespace

GestRec::Lettura riga::letturaProg(const QString &magazzino, const GestRec &rec, const QString &chiaveTes,
                                   const QString &chiaveRighe, const QString &tipoRighe, const QString &tabRighe)
{
    const Comune::DbDitta ditta = Comune::dittaCorrente();
    const auto [livello1, livello2] =
        livelliRiga(ditta, rec, chiaveRighe, tabRighe, uguale(tipoRighe, QStringLiteral("D")));
    return letturaRigaProg(ditta, rec.LeggiCampoRec(chiaveTes, QStringLiteral("MovMagTes.Anno")), magazzino,
                           rec.LeggiCampoRec(chiaveRighe, tabRighe + QStringLiteral(".Articolo")).toString(), livello1,
                           livello2);
}

int AggArtProg(const QString &magazzino, bool inverti, const QString &oper, GestRec &rec, const QString &chiaveTes,
               const QString &chiaveRighe, const QString &tipoRighe, const QString &tabRighe, QString &chiaveProg,
               const QString &chiaveCosti, double &varGiac, int16_t &segnoMedio, bool aggForArt, int16_t modoValScar,
               double &valScaLire, double &valSca, ValoriRigaMov &v)
{
    const auto causale = [&](const QString &flag) { return rec.LeggiCampoRec(chiaveTes, QStringLiteral("MagCausali.") + flag); };
    const auto campoRiga = [&](const QString &col) { return rec.LeggiCampoRec(chiaveRighe, tabRighe + u'.' + col); };
    const auto prog = [&](const QString &col) { return numero(rec, chiaveProg, col); };
    const auto scriviProg = [&](const QString &col, double valore) { rec.ScriviCampoRec(chiaveProg, col, valore); };

    const double q = v.mdQtaAggMag;
    const bool disagg = uguale(oper, QStringLiteral("D"));
    const double d = disagg ? -1 : 1;

    segnoMedio = 0;
    QString k = causale(QStringLiteral("CarScar")).toString().trimmed().toUpper();
    if (inverti && (k == u"C" || k == u"S"))
        k = k == u"C" ? QStringLiteral("S") : QStringLiteral("C");

    // The row of the year, warehouse, article and levels.
    const Comune::DbDitta ditta = Comune::dittaCorrente();
    const bool dettaglio = uguale(tipoRighe, QStringLiteral("D"));
    const auto [livello1, livello2] = livelliRiga(ditta, rec, chiaveRighe, tabRighe, dettaglio);
    const QVariant anno = rec.LeggiCampoRec(chiaveTes, QStringLiteral("MovMagTes.Anno"));
    const QString articolo = campoRiga(QStringLiteral("Articolo")).toString();
    const GestRec::Lettura lettura = letturaRigaProg(ditta, anno, magazzino, articolo, livello1, livello2);
    if (!chiaveProg.trimmed().isEmpty())
        rec.ChiudiRec(chiaveProg);
    chiaveProg = rec.ApriRec(ditta.db, ditta.chiave, QString(), lettura.sql, lettura.valori, GestRec::Dynaset);

    double giacPrima = 0;
    if (rec.SenzaRec(chiaveProg)) {
        // Un-posting never creates a row: nothing was posted there.
        if (disagg)
            return 0;
        rec.NuovoRec(chiaveProg);
        rec.ScriviCampoRec(chiaveProg, QStringLiteral("Anno"), anno);
        rec.ScriviCampoRec(chiaveProg, QStringLiteral("Magazzino"), magazzino);
        rec.ScriviCampoRec(chiaveProg, QStringLiteral("Articolo"), articolo);
        rec.ScriviCampoRec(chiaveProg, QStringLiteral("Livello1"), livello1);
        rec.ScriviCampoRec(chiaveProg, QStringLiteral("Livello2"), livello2);
    } else {
        giacPrima = prog(QStringLiteral("QtaIniziale")) + prog(QStringLiteral("QtaCarico")) - prog(QStringLiteral("QtaScarico"));
        rec.ModificaRec(chiaveProg);
    }

    const QVariant tipoMov = causale(QStringLiteral("TipoMov"));
    const bool iniziale = uguale(tipoMov, QStringLiteral("V"));
    const bool medioCar = uguale(causale(QStringLiteral("AggMedioCar")), QStringLiteral("S"));
    const QString segno = causale(QStringLiteral("Segno")).toString().trimmed();
    const bool negativo = segno == u"-";
    const int16_t quale = Funzioni::ValInt(causale(QStringLiteral("QualeProgrQta")));

    if (k != u"N") {
        bool dataCarico = false, dataScarico = false;
        double segnoVal = d;  // V: the direction of the line's unload valuation
        if (iniziale) {
            segnoVal = 0;
            if (quale == 0) {
                // The initial stock is replaced, not added to: posting and un-posting alike.
                if (medioCar)
                    segnoMedio = 1;
                v.mdQtaInizPrec = prog(QStringLiteral("QtaIniziale"));
                v.mdValInizPrec = prog(QStringLiteral("ValIniziale"));
                v.mdValInizLirePrec = prog(QStringLiteral("ValInizialeLire"));
                scriviProg(QStringLiteral("QtaIniziale"), arrQta(q));
                scriviProg(QStringLiteral("ValInizialeLire"), arrLire(v.mdValLire));
                scriviProg(QStringLiteral("ValIniziale"), arrEuro(v.mdValEuro));
                dataCarico = true;
            }
        } else if (k == u"C" || k == u"S") {
            const bool carico = k == u"C";
            double s = d;
            if (carico) {
                if (negativo)
                    s = -d;
                else
                    segnoVal = -d;
            } else if (negativo) {
                s = segnoVal = -d;
            }
            const QString pre = carico ? QStringLiteral("Carico") : QStringLiteral("Scarico");
            scriviProg(QStringLiteral("Qta") + pre, arrQta(s * q + prog(QStringLiteral("Qta") + pre)));
            scriviProg(QStringLiteral("Val") + pre + QStringLiteral("Lire"),
                       arrLire(s * v.mdValLire + prog(QStringLiteral("Val") + pre + QStringLiteral("Lire"))));
            scriviProg(QStringLiteral("Val") + pre, arrEuro(s * v.mdValEuro + prog(QStringLiteral("Val") + pre)));
            if (medioCar)
                segnoMedio = static_cast<int16_t>(carico ? s : -s);
            (carico ? dataCarico : dataScarico) = true;
        }

        const QVariant dataReg = rec.LeggiCampoRec(chiaveTes, QStringLiteral("DataReg"));
        if (dataCarico)
            avanzaData(rec, chiaveProg, QStringLiteral("DataUltCarico"), dataReg);
        if (dataScarico)
            avanzaData(rec, chiaveProg, QStringLiteral("DataUltScarico"), dataReg);

        const QString valorizz = causale(QStringLiteral("ValorizzScarico")).toString();
        if (segnoVal != 0 && !uguale(valorizz, QStringLiteral("N"))) {
            // Un-posting takes out what the posting put in, at the unit values it stored in the line.
            const auto [ul, ue] = disagg ? std::pair{Funzioni::ValDbl(campoRiga(QStringLiteral("ValScaricoLire"))),
                                                     Funzioni::ValDbl(campoRiga(QStringLiteral("ValScarico")))}
                                         : valoriScarico(rec, valorizz, chiaveCosti, chiaveProg);
            scriviProg(QStringLiteral("ValScaUCLire"), arrLire(segnoVal * ul * q + prog(QStringLiteral("ValScaUCLire"))));
            scriviProg(QStringLiteral("ValScaUC"), arrEuro(segnoVal * ue * q + prog(QStringLiteral("ValScaUC"))));
            if (!disagg) {
                if (modoValScar == 1) {
                    valScaLire = ul;
                    valSca = ue;
                } else {
                    rec.ModificaRec(chiaveRighe);
                    rec.ScriviCampoRec(chiaveRighe, tabRighe + QStringLiteral(".ValScaricoLire"), ul);
                    rec.ScriviCampoRec(chiaveRighe, tabRighe + QStringLiteral(".ValScarico"), ue);
                    rec.AggiornaRec(chiaveRighe);
                }
            }
        }

        const bool daFornitore = uguale(causale(QStringLiteral("Prov")), QStringLiteral("F"))
                                 || uguale(causale(QStringLiteral("Dest")), QStringLiteral("F"));
        if (daFornitore && aggForArt && uguale(variabile(ditta, QStringLiteral("Mag.AggForArt")), QStringLiteral("S")))
            aggiornaFornitoreAbituale(rec, ditta, chiaveTes, articolo);
    }

    // The auxiliary counters move whatever the load or unload kind.
    if (quale > 0) {
        const QString n = causale(QStringLiteral("QualeProgrQta")).toString().trimmed();
        if (iniziale) {
            scriviProg(QStringLiteral("ProgrQtaIniz") + n, q);
        } else {
            const bool provMag = uguale(causale(QStringLiteral("Prov")), QStringLiteral("M"));
            const bool positivo = segno == u"+";
            const bool inverso = (k == u"C" && negativo) || (k == u"S" && positivo)
                                 || (k != u"C" && k != u"S" && provMag && positivo)
                                 || (k != u"C" && k != u"S" && !provMag && negativo);
            const double p = inverso ? -d : d;
            scriviProg(QStringLiteral("ProgrQta") + n, arrQta(p * q + prog(QStringLiteral("ProgrQta") + n)));
        }
    }

    varGiac = arrQta(prog(QStringLiteral("QtaIniziale")) + prog(QStringLiteral("QtaCarico")) - prog(QStringLiteral("QtaScarico"))
                     - giacPrima);
    // The row is left once written (the line closes it, or the next warehouse opens its own):
    // nothing is read back.
    rec.AggiornaRecSenzaRilettura(chiaveProg);
    return 0;
}

}  // namespace Movimenti
