// Posting of one movement line.
#include "calc/CalcoliMagazzino.h"
#include "calc/CalcoliValute.h"
#include "common/Ambiente.h"
#include "posting/MovRigaComune.h"
#include "posting/Movimenti.h"
#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestRec.h"
#include "suite/core/StatoProgramma.h"

#include <QString>
#include <optional>

namespace Movimenti {

using namespace riga;
using Funzioni::TipoDato;

namespace riga {

namespace {
thread_local MemoriaCorsa *g_memoria = nullptr;
}  // namespace

MemoriaCorsa::MemoriaCorsa() : m_fuori(g_memoria) { g_memoria = this; }

MemoriaCorsa::~MemoriaCorsa() { g_memoria = m_fuori; }

QString MemoriaCorsa::operatoreMoneta(const QString &moneta)
{
    if (!g_memoria)
        return Calcoli::LeggiMoneta(Comune::dittaCorrente(), moneta).operatore;
    const auto it = g_memoria->m_operatori.constFind(moneta);
    if (it != g_memoria->m_operatori.constEnd())
        return *it;
    const QString operatore = Calcoli::LeggiMoneta(Comune::dittaCorrente(), moneta).operatore;
    g_memoria->m_operatori.insert(moneta, operatore);
    return operatore;
}

bool MemoriaCorsa::fornitoreAbituale(const QString &articolo, const QString &fornitore)
{
    if (!g_memoria)
        return false;
    const auto it = g_memoria->m_fornitori.constFind(articolo);
    return it != g_memoria->m_fornitori.constEnd() && *it == fornitore;
}

void MemoriaCorsa::ricordaFornitoreAbituale(const QString &articolo, const QString &fornitore)
{
    if (g_memoria)
        g_memoria->m_fornitori.insert(articolo, fornitore);
}

}  // namespace riga

namespace {

// The result sets a line opens live only for the line: they are closed however the line ends
// (an error leaving early included), so a retried line starts from nothing.
class InsiemiDellaRiga {
public:
    explicit InsiemiDellaRiga(GestRec &rec) : m_rec(rec) {}
    ~InsiemiDellaRiga()
    {
        for (const QString *chiave : {&prog, &costi}) {
            try {
                m_rec.ChiudiRec(*chiave);
            } catch (...) {
                // Closing never decides the line's result.
            }
        }
    }
    InsiemiDellaRiga(const InsiemiDellaRiga &) = delete;
    InsiemiDellaRiga &operator=(const InsiemiDellaRiga &) = delete;

    QString prog;   // ArticoliProg, opened by AggArtProg
    QString costi;  // ArticoliCosti of the article

private:
    GestRec &m_rec;
};

// The line's table: un-posting always works on the archive, posting on the working tables when
// the run says so.
QString tabellaRighe(const QString &oper, bool archivio, bool dettaglio)
{
    const bool app = !uguale(oper, QStringLiteral("D")) && !archivio;
    const QString base = dettaglio ? QStringLiteral("MovMagDett") : QStringLiteral("MovMagLiv");
    return app ? base + QStringLiteral("App") : base;
}

// Quantity, values and unit values of the line, for every later step of the line.
void fissaValori(const GestRec &rec, const QString &chiaveTes, const QString &chiaveRighe, const QString &tab,
                 ValoriRigaMov &v)
{
    const QString p = tab + u'.';
    const double qtaAggMag = numero(rec, chiaveRighe, p + QStringLiteral("QtaAggMag"));
    const double qta = numero(rec, chiaveRighe, p + QStringLiteral("Qta"));
    v.mdQtaAggMag = arrQta(qtaAggMag);
    v.mdValLire = numero(rec, chiaveRighe, p + QStringLiteral("ValLire"));
    v.mdValEuro = numero(rec, chiaveRighe, p + QStringLiteral("ValEuro"));

    if (v.mdQtaAggMag != 0 && qtaAggMag != qta) {
        // The stock quantity converts the entered one: values per unit of stock quantity.
        v.mdValUnitLire = arrUnitLire(v.mdValLire / v.mdQtaAggMag);
        v.mdValUnitEuro = arrUnitEuro(v.mdValEuro / v.mdQtaAggMag);
        return;
    }
    const Comune::DbDitta ditta = Comune::dittaCorrente();
    // A movement without a currency is in the company's.
    QString moneta = testo(rec, chiaveTes, QStringLiteral("Moneta")).trimmed();
    if (moneta.isEmpty())
        moneta = stato().calcoli.gsMoneta;
    Calcoli::ArgConvValuta arg;
    arg.importo = rec.LeggiCampoRec(chiaveRighe, p + QStringLiteral("ValUnitario"));
    arg.cambio = rec.LeggiCampoRec(chiaveTes, QStringLiteral("Cambio"));
    arg.operatore = MemoriaCorsa::operatoreMoneta(moneta);
    arg.moneta = moneta;
    arg.arrotLire = arg.arrotEuro = arg.arrotMoneta = true;
    arg.decLire = stato().giNumDecGestLire;
    arg.decEuro = stato().giNumDecGestEuro;
    const Calcoli::EsitoConvValuta e = Calcoli::ConvValuta(arg, &ditta);
    // The conversion hands an amount already in a currency back as it was given: the unit
    // values are kept at their decimals whatever the currency.
    v.mdValUnitLire = arrUnitLire(e.lire);
    v.mdValUnitEuro = arrUnitEuro(e.euro);
}

// The read of the article's cost row of the year, by the levels its costs are held by.
GestRec::Lettura letturaCosti(const GestRec &rec, const QString &chiaveTes, const QString &chiaveRighe,
                              const QString &tab, bool dettaglio)
{
    const Comune::DbDitta ditta = Comune::dittaCorrente();
    const QString p = tab + u'.';
    const QString livelli =
        dettaglio ? Calcoli::PrepSqlLiv(ditta, 0)
                  : Calcoli::PrepSqlLiv(ditta, Funzioni::ValInt(rec.LeggiCampoRec(chiaveRighe, QStringLiteral("Articoli.FlagLivLis"))),
                                        codiceLivello(rec.LeggiCampoRec(chiaveRighe, p + QStringLiteral("Livello1"))),
                                        codiceLivello(rec.LeggiCampoRec(chiaveRighe, p + QStringLiteral("Livello2"))));
    return {QStringLiteral("Select * from ArticoliCosti Where Anno = ? And Articolo = ?") + livelli
                + QStringLiteral(" Order By Anno, Articolo"),  // through the key (suite/core/Piani.h)
            {Funzioni::ValDb(rec.LeggiCampoRec(chiaveTes, QStringLiteral("MovMagTes.Anno")), TipoDato::Intero),
             testo(rec, chiaveRighe, p + QStringLiteral("Articolo"))}};
}

// The article's cost row of the year; it may hold no row.
QString apriCosti(GestRec &rec, const QString &chiaveTes, const QString &chiaveRighe, const QString &tab,
                  bool dettaglio)
{
    const Comune::DbDitta ditta = Comune::dittaCorrente();
    // Read once per line with other values: a statement kept prepared, bound again.
    const GestRec::Lettura l = letturaCosti(rec, chiaveTes, chiaveRighe, tab, dettaglio);
    return rec.ApriRec(ditta.db, ditta.chiave, QString(), l.sql, l.valori, GestRec::Dynaset);
}

// Whether the line moves stock: stock items only, not by an order or commitment causal, and
// through its level rows for an article held by levels.
bool muoveMagazzino(const GestRec &rec, const QString &chiaveTes, const QString &chiaveRighe, const QString &tipoRighe)
{
    if (!uguale(rec.LeggiCampoRec(chiaveRighe, QStringLiteral("Articoli.ArtMag")), QStringLiteral("S")))
        return false;
    const QVariant tipoMov = rec.LeggiCampoRec(chiaveTes, QStringLiteral("MagCausali.TipoMov"));
    if (uguale(tipoMov, QStringLiteral("O")) || uguale(tipoMov, QStringLiteral("D")))
        return false;
    return !uguale(tipoRighe, QStringLiteral("D"))
        || Funzioni::Vuoto(rec.LeggiCampoRec(chiaveRighe, QStringLiteral("Articoli.LivGruppo1")), TipoDato::Testo);
}

int rigaMov(const QString &oper, bool archivio, GestRec &rec, const QString &chiaveTes, const QString &chiaveRighe,
            const QString &tipoRighe, bool aggForArt, int16_t modoValScar, double &valScaLire, double &valSca,
            bool aggProg, bool aggCosti, double &totMov, QString &modoRip, ValoriRigaMov *valoriFuori)
{
    // The values of this line only: a line never sees what the previous one left.
    ValoriRigaMov valori;
    struct Consegna {
        const ValoriRigaMov &valori;
        ValoriRigaMov *fuori;
        ~Consegna()
        {
            if (fuori)
                *fuori = valori;
        }
    } consegna{valori, valoriFuori};

    const auto causale = [&](const QString &flag) { return rec.LeggiCampoRec(chiaveTes, QStringLiteral("MagCausali.") + flag); };

    if (!muoveMagazzino(rec, chiaveTes, chiaveRighe, tipoRighe))
        return 0;
    const QVariant tipoMov = causale(QStringLiteral("TipoMov"));
    const bool dettaglio = uguale(tipoRighe, QStringLiteral("D"));

    const QString tab = tabellaRighe(oper, archivio, dettaglio);
    fissaValori(rec, chiaveTes, chiaveRighe, tab, valori);

    InsiemiDellaRiga insiemi(rec);
    insiemi.costi = apriCosti(rec, chiaveTes, chiaveRighe, tab, dettaglio);

    double varGiac = 0;
    int16_t segnoMedio = 0;
    const bool provMag = uguale(causale(QStringLiteral("Prov")), QStringLiteral("M"));
    const bool destMag = uguale(causale(QStringLiteral("Dest")), QStringLiteral("M"));
    const auto magazzino = [&](const QString &campo, bool inverti) {
        return AggArtProg(testo(rec, chiaveTes, campo), inverti, oper, rec, chiaveTes, chiaveRighe, tipoRighe, tab,
                          insiemi.prog, insiemi.costi, varGiac, segnoMedio, aggForArt, modoValScar, valScaLire, valSca,
                          valori);
    };
    if (aggProg && provMag) {
        if (const int r = magazzino(QStringLiteral("MovMagTes.MagazzinoProv"), false); r != 0)
            return r;
    }
    // Between two managed warehouses the destination takes in what the source gives out.
    if (aggProg && destMag) {
        if (const int r = magazzino(QStringLiteral("MovMagTes.MagazzinoDest"), provMag); r != 0)
            return r;
    }

    const bool costi = aggCosti && !uguale(causale(QStringLiteral("CarScar")), QStringLiteral("N"))
                       && !uguale(tipoMov, QStringLiteral("I"))
                       && (Funzioni::ValInt(causale(QStringLiteral("QualeProgrQta"))) == 0
                           || !uguale(tipoMov, QStringLiteral("V")));
    if (!costi)
        return 0;
    if (totMov == -1) {
        totMov = 0;
        modoRip.clear();
    }
    AggArtCosti(oper, rec, chiaveTes, chiaveRighe, tipoRighe, tab, insiemi.costi, varGiac, segnoMedio, totMov, modoRip,
                valori);
    const bool fornitore = uguale(causale(QStringLiteral("Prov")), QStringLiteral("F"))
                           || uguale(causale(QStringLiteral("Dest")), QStringLiteral("F"));
    if (uguale(oper, QStringLiteral("A")) && stato().calcoli.gesArtFor && fornitore)
        return AggArtFor(rec, chiaveTes, chiaveRighe, tipoRighe, tab, totMov, modoRip);
    return 0;
}

}  // namespace

std::vector<GestRec::Lettura> LettureRigaMov(const QString &oper, bool archivio, const GestRec &rec,
                                             const QString &chiaveTes, const QString &chiaveRighe,
                                             const QString &tipoRighe)
{
    if (!muoveMagazzino(rec, chiaveTes, chiaveRighe, tipoRighe))
        return {};
    const bool dettaglio = uguale(tipoRighe, QStringLiteral("D"));
    const QString tab = tabellaRighe(oper, archivio, dettaglio);
    std::vector<GestRec::Lettura> letture{letturaCosti(rec, chiaveTes, chiaveRighe, tab, dettaglio)};
    // The first warehouse row the line reads: the source's, else the destination's. The other
    // one of a transfer is read after the first is written (it may be the same row).
    const auto gestito = [&](const char16_t *flag) {
        return uguale(rec.LeggiCampoRec(chiaveTes, QStringLiteral("MagCausali.") + QString::fromUtf16(flag)),
                      QStringLiteral("M"));
    };
    const QString magazzino = gestito(u"Prov") ? QStringLiteral("MovMagTes.MagazzinoProv")
                            : gestito(u"Dest") ? QStringLiteral("MovMagTes.MagazzinoDest")
                                               : QString();
    if (!magazzino.isEmpty())
        letture.push_back(letturaProg(testo(rec, chiaveTes, magazzino), rec, chiaveTes, chiaveRighe, tipoRighe, tab));
    return letture;
}

int AggRigaMov(const QString &oper, bool archivio, GestRec &rec, const QString &chiaveTes, const QString &chiaveRighe,
               const QString &tipoRighe, bool aggForArt, int16_t modoValScar, double &valScaLire, double &valSca,
               bool aggProg, bool aggCosti, double &totMov, QString &modoRip, ValoriRigaMov *valoriFuori)
{
    try {
        return rigaMov(oper, archivio, rec, chiaveTes, chiaveRighe, tipoRighe, aggForArt, modoValScar, valScaLire,
                       valSca, aggProg, aggCosti, totMov, modoRip, valoriFuori);
    } catch (const ErroreDb &e) {
        // The line creates a totals, costs, supplier or price row only after finding none: a
        // duplicate key means another user created it meanwhile. The row is in use by another,
        // and the retry finds it and updates it.
        if (e.numero() == NumErr::ChiaveDuplicata)
            throw ErroreDb(NumErr::RecordBloccato, e.testo());
        throw;
    }
}

}  // namespace Movimenti
