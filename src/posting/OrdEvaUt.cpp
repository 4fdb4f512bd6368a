#include "posting/OrdEvaUt.h"

#include "calc/CalcoliIva.h"
#include "suite/core/Errori.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"

#include <QSqlQuery>
#include <QVariantList>
#include <vector>

namespace Ripristino {
namespace {

// Level columns of an article without levels hold this marker.
const QString kSenzaLivello = QStringLiteral("~ç~");
// A bill of materials deeper than this contains itself: its walk would never end.
constexpr int kProfonditaMassima = 32;

bool uguale(const QString &a, const char16_t *b)
{
    return Funzioni::UgualeTesto(a.trimmed(), QStringView(b));
}

double arrotQta(double q)
{
    return Funzioni::Arrotonda(q, QStringLiteral("A"), 1, -stato().calcoli.giNumDecQtaAz);
}

// The share of a row's value that a quantity carries.
Valuta quota(Valuta valore, Valuta q, Valuta qta)
{
    if (q == qta)
        return valore;
    const std::optional<double> rapporto = q.diviso(qta);
    // An ordered quantity of 0 has no proportional value: the commitment moves without one.
    return rapporto ? Valuta::daDouble(valore.aDouble() * *rapporto) : Valuta();
}

struct Legame {
    QString figlio;
    double qta = 0;
    QString um, artUm, artUmVen;
    double fatConVen = 0, fatConAcq = 0;
    int distBase = 0;
};

void AggImpCompProg(const Comune::DbDitta &ditta, int anno, const QString &componente, double variazione,
                    const QString &magazzino)
{
    // Components carry quantities only, and the kit names no level of them: the change goes once
    // per warehouse and year, to the component's row without levels. Readers of the stock sum a
    // component's level rows, so moving each of them would count the change once per row.
    ditta.db.EseguiParametri(ditta.chiave,
                             QStringLiteral("UPDATE ArticoliProg SET QtaImpCli = COALESCE(QtaImpCli, 0) + ? "
                                            "WHERE Anno >= ? AND Magazzino = ? AND Articolo = ? "
                                            "AND Livello1 = ? AND Livello2 = ?"),
                             {variazione, anno, magazzino, componente, kSenzaLivello, kSenzaLivello});
}

// The components of one kit: each gets (b - a), its link quantity and unit applied.
void AggImpComp(const Comune::DbDitta &ditta, int anno, const QString &kit, double a, double b,
                const QString &magazzino, int profondita)
{
    if (profondita > kProfonditaMassima)
        throw ErroreNumerato(NumErr::ErroreMotore,
                             QStringLiteral("La distinta base dell'articolo %1 contiene se stessa").arg(kit));
    std::vector<Legame> legami;
    {
        QSqlQuery q = ditta.db.EseguiParametri(
            ditta.chiave,
            QStringLiteral("SELECT ArtLegami.ArticoloFiglio, ArtLegami.Qta, ArtLegami.UM, Articoli.ArtUM, "
                           "Articoli.ArtUMVen, Articoli.FatConVen, Articoli.FatConAcq, Articoli.DistBase "
                           "FROM ArtLegami LEFT JOIN Articoli ON ArtLegami.ArticoloFiglio = Articoli.Articolo "
                           // The article's key closes the order (suite/core/Piani.h).
                           "WHERE ArtLegami.ArticoloPadre = ? ORDER BY ArtLegami.ArticoloFiglio, Articoli.Articolo"),
            {kit});
        while (q.next())
            legami.push_back({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toString(),
                              q.value(3).toString(), q.value(4).toString(), q.value(5).toDouble(),
                              q.value(6).toDouble(), q.value(7).toInt()});
    }
    for (const Legame &l : legami) {
        double qa = arrotQta(l.qta * a), qb = arrotQta(l.qta * b);
        const double fattore = Funzioni::UgualeTesto(l.artUm, l.um)      ? 1.0
                               : Funzioni::UgualeTesto(l.artUmVen, l.um) ? l.fatConVen
                                                                          : l.fatConAcq;
        qa *= fattore;
        qb *= fattore;
        if (l.distBase == 1 || l.distBase == 2)
            AggImpComp(ditta, anno, l.figlio, qa, qb, magazzino, profondita + 1);
        else
            AggImpCompProg(ditta, anno, l.figlio, arrotQta(qb) - arrotQta(qa), magazzino);
    }
}

}  // namespace

void AggImpegni(const Comune::DbDitta &ditta, const RigaImpegno &r)
{
    if (!uguale(r.artMag, u"S") || uguale(r.carScar, u"N"))
        return;
    const bool senzaLiv1 = r.livello1.trimmed().isEmpty();
    const QString liv1 = senzaLiv1 ? kSenzaLivello : r.livello1;
    const QString liv2 = senzaLiv1 || r.livello2.trimmed().isEmpty() ? kSenzaLivello : r.livello2;

    // A row fulfilled before commits again what is left of it, not what the document took.
    const Valuta q = r.evasaPrima ? r.qta - r.qtaEvasaDopo : r.qtaDocumento;
    Valuta v = quota(r.valEuro, q, r.qta);
    Valuta l = quota(r.valLire, q, r.qta);
    if ((uguale(r.tipoIva, u"0") || uguale(r.tipoIva, u"1")) && uguale(r.prezziIvati, u"S")) {
        v = Valuta::daDouble(Calcoli::ScorporaIva(v.aDouble(), r.aliquota, stato().calcoli.giNumDecEuro));
        l = Valuta::daDouble(Calcoli::ScorporaIva(l.aDouble(), r.aliquota, stato().calcoli.giNumDecLire));
    }

    // The row of the order's year and those of every later year; a commitment that ends at zero
    // or below keeps no value.
    const double dq = q.aDouble();
    ditta.db.EseguiParametri(
        ditta.chiave,
        QStringLiteral("UPDATE ArticoliProg SET QtaImpCli = COALESCE(QtaImpCli, 0) + ?, "
                       "ValImpCli = CASE WHEN COALESCE(QtaImpCli, 0) + ? < 0.000000005 THEN 0 "
                       "ELSE COALESCE(ValImpCli, 0) + ? END, "
                       "ValImpCliLire = CASE WHEN COALESCE(QtaImpCli, 0) + ? < 0.000000005 THEN 0 "
                       "ELSE COALESCE(ValImpCliLire, 0) + ? END "
                       "WHERE Anno >= ? AND Magazzino = ? AND Articolo = ? AND Livello1 = ? AND Livello2 = ?"),
        {dq, dq, v.aDouble(), dq, l.aDouble(), r.anno, r.magazzino, r.articolo, liv1, liv2});
    // No total of the article: its components are left alone too.
    if (ditta.db.RigheToccate(ditta.chiave) == 0)
        return;

    if (!senzaLiv1 || r.magCausaleDiBa.trimmed().isEmpty() || !ditta.menu ||
        !uguale(ditta.menu->LeggiVar(QStringLiteral("Ditta.InstDiBa"), QString()).toString(), u"S"))
        return;
    const QString magComp = r.magScaricoComp.trimmed().isEmpty() ? r.magazzino : r.magScaricoComp;
    // The kit's change b - a: what is left to deliver of it before and after.
    const double b = r.evasaPrima ? -r.qtaEvasaDopo.aDouble() : r.qtaEvasaPrima.aDouble();
    const double a = r.evasaPrima ? -r.qta.aDouble() : r.qtaEvasaDopo.aDouble();
    AggImpComp(ditta, r.anno, r.articolo, a, b, magComp, 0);
}

}  // namespace Ripristino
