/*
 * Splits a bar code into an article and one or two levels. The first lunArticolo characters stand
 * for the article and the rest for its levels. DecodCodBarre rebuilds from the first part the full
 * code an article would have in each symbology and looks it up; livelloDaCodice then takes the
 * levels off the rest, one group at a time. The first symbology for which all these steps succeed
 * gives the result.
 */
#include "detail/CodiceABarre.h"

#include "calc/BarCode.h"

#include "shell/Impostazioni.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/Piani.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Dettaglio {

namespace {

bool vuoto(const QVariant &v) { return Funzioni::Vuoto(v); }

// One level of group `gruppo` off the front of `resto`; `resto` loses its characters only when
// the level exists.
bool livelloDaCodice(GestDb &db, const QString &chiaveDb, QString &resto, const QString &gruppo, QString &codice,
                     QString &descrizione)
{
    QSqlQuery g = db.EseguiParametri(chiaveDb, u"SELECT LunCodBarre FROM LivGruppi WHERE LivGruppo = ?"_s, {gruppo});
    if (!g.next())
        return false;
    // A NULL length reads as 0 and ends the attempt like a negative one; it would take no
    // characters off the rest.
    const int lunghezza = g.value(0).toInt();
    g.finish();
    if (lunghezza <= 0)
        return false;
    const QString parte = resto.left(lunghezza);
    QSqlQuery l = db.EseguiParametri(chiaveDb,
                                     u"SELECT Livelli.Livello, Livelli.Descrizione FROM "_s +
                                         Piani::PerIndice(db.Motore(chiaveDb), u"Livelli"_s, u"Livelli_LivBarCode"_s) +
                                         u" CROSS JOIN "_s + Piani::PerChiave(db.Motore(chiaveDb), u"LivComp"_s) +
                                         u" WHERE Livelli.Livello = LivComp.Livello AND LivComp.LivGruppo = ? AND "
                                         "Livelli.LivBarCode = ? LIMIT 1"_s,
                                     {gruppo, parte});
    if (!l.next())
        return false;
    codice = l.value(0).toString();
    descrizione = l.value(1).toString();
    l.finish();
    resto = resto.mid(lunghezza);
    return true;
}

}  // namespace

std::optional<ArticoloDaCodice> DecodCodBarre(GestDb &db, const QString &chiaveDb, int lunArticolo, const QString &codice)
{
    // At least one character must remain after the article, since a result needs its first level.
    if (lunArticolo < 0 || codice.size() <= lunArticolo)
        return std::nullopt;
    const QString parteArticolo = codice.left(lunArticolo);
    for (const QString &simbologia : {u"13"_s, u"E8"_s, u"12"_s, u"39"_s}) {
        const QString prefisso = Impostazioni::PrefCodBarLiv(simbologia);
        QString candidato = prefisso + parteArticolo;
        // The EAN codes take their check digit, and exist only at their own length.
        const int cifreEan = simbologia == u"13"_s ? 12 : simbologia == u"E8"_s ? 7 : 0;
        if (cifreEan != 0) {
            // Only digits make an EAN code: the dispatcher would take the number that anything
            // else begins with, the code of another article.
            const bool cifre = std::all_of(candidato.cbegin(), candidato.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
            // With a prefix of 2 digits an article part of 10 makes the 12 that "13" needs; a part
            // of 9 makes 11, and the symbology is dropped through the empty candidate.
            candidato = candidato.size() == cifreEan && cifre ? BarCode::CreaBarCode(simbologia, candidato, false) : QString();
        }
        if (vuoto(candidato))
            continue;
        QSqlQuery q = db.EseguiParametri(chiaveDb,
                                         // Through the index on the code, however its statistics look.
                                         u"SELECT Articolo, Descrizione, LivGruppo1, LivGruppo2 FROM "_s +
                                             Piani::PerIndice(db.Motore(chiaveDb), u"Articoli"_s, u"Articoli_BarCode"_s) +
                                             u" WHERE BarCode = ? AND LivGruppo1 IS NOT NULL ORDER BY Articolo LIMIT 1"_s,
                                         {candidato});
        if (!q.next())
            continue;
        ArticoloDaCodice r;
        r.articolo = q.value(0).toString();
        r.descrizione = q.value(1).toString();
        const QString gruppo1 = q.value(2).toString(), gruppo2 = q.value(3).toString();
        q.finish();
        // A fresh copy for each symbology, as a failed attempt may already have taken the first
        // level off. With lunArticolo 10, a code of 16 characters and groups of 3 each, the rest
        // has 6: the first level takes 3 and the second finds the other 3 at the front.
        QString resto = codice.mid(lunArticolo);
        if (!livelloDaCodice(db, chiaveDb, resto, gruppo1, r.livello1, r.descLivello1))
            continue;
        // An article with a second group must have its second level too; otherwise r, first level
        // included, is dropped and the next symbology is tried.
        if (!vuoto(gruppo2) && !livelloDaCodice(db, chiaveDb, resto, gruppo2, r.livello2, r.descLivello2))
            continue;
        return r;
    }
    return std::nullopt;
}

}  // namespace Dettaglio
