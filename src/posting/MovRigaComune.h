#pragma once
// Small helpers shared by the posting of one line and the warehouse totals: how a field of the
// header, of the line or of a totals row is read, how codes compare, how values are rounded.
#include "calc/CalcoliImpostazioni.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestRec.h"
#include "suite/core/StatoProgramma.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace Movimenti::riga {

// Codes and flags compare without regard to letter case (and to trailing blanks).
inline bool uguale(const QVariant &valore, QStringView codice)
{
    return Funzioni::UgualeTesto(valore.toString().trimmed(), codice);
}

// A numeric field of a result set (Null, missing or no row: 0).
inline double numero(const GestRec &rec, const QString &chiave, const QString &campo)
{
    return Funzioni::ValDbl(rec.LeggiCampoRec(chiave, campo));
}

// A text field of a result set (Null: empty).
inline QString testo(const GestRec &rec, const QString &chiave, const QString &campo)
{
    return rec.LeggiCampoRec(chiave, campo).toString();
}

// To nearest, at the company's decimals of the kind of value.
inline double arrotonda(double valore, int decimali)
{
    return Funzioni::Arrotonda(valore, QStringLiteral("A"), 1, -decimali);
}
inline double arrQta(double v) { return arrotonda(v, stato().calcoli.giNumDecQtaAz); }
inline double arrLire(double v) { return arrotonda(v, stato().calcoli.giNumDecLire); }
inline double arrEuro(double v) { return arrotonda(v, stato().calcoli.giNumDecEuro); }
inline double arrUnitLire(double v) { return arrotonda(v, stato().giNumDecGestLire); }
inline double arrUnitEuro(double v) { return arrotonda(v, stato().giNumDecGestEuro); }

// The level code a row of totals or costs is kept under: blank means "no level".
inline QString codiceLivello(const QVariant &valore)
{
    const QString codice = valore.toString().trimmed();
    return codice.isEmpty() ? Calcoli::MarcatoreVuoto : codice;
}

// What does not change while a run posts its lines, read once for the run instead of once per
// line: the conversion operator of a currency, and the articles already found to have the
// movement's supplier as their usual one (every line after an article's first would read the
// article again only to find nothing to write). A run keeps one while it lasts; without one (a
// line posted on its own) every line reads them.
class MemoriaCorsa {
public:
    MemoriaCorsa();
    ~MemoriaCorsa();
    MemoriaCorsa(const MemoriaCorsa &) = delete;
    MemoriaCorsa &operator=(const MemoriaCorsa &) = delete;

    // The operator of `moneta` (Calcoli::LeggiMoneta), from the run's memory when it has one.
    static QString operatoreMoneta(const QString &moneta);
    // Whether the run found `fornitore` to be the usual supplier of `articolo` already. Only
    // what a read found is kept, never what a line wrote: a line's writes may still be undone,
    // what an earlier commit left is not.
    static bool fornitoreAbituale(const QString &articolo, const QString &fornitore);
    static void ricordaFornitoreAbituale(const QString &articolo, const QString &fornitore);

private:
    MemoriaCorsa *m_fuori;  // the run's memory this one hides, if any
    QHash<QString, QString> m_operatori;
    QHash<QString, QString> m_fornitori;  // article -> its usual supplier as found
};

// The read of the line's warehouse row of `magazzino` (ArticoliProg of the year, warehouse,
// article and levels), as AggArtProg makes it.
GestRec::Lettura letturaProg(const QString &magazzino, const GestRec &rec, const QString &chiaveTes,
                             const QString &chiaveRighe, const QString &tipoRighe, const QString &tabRighe);

}  // namespace Movimenti::riga
