/*
 * Builds the SELECT behind the grid of one invoice's lines from a text setting and a fixed set of
 * standard columns. The constructor turns the setting into ColonnaPers items once; Sql() later
 * writes those first, in setting order, then asks AggCampoNonPers for the standard ones, which
 * drops a column the setting has named already. Both paths hand pseudo-columns to NomeColEspr,
 * since they stand for expressions and not for table fields. The lists are not changed after
 * construction, so the const methods can be called in whatever order.
 */
#include "header/ColonneDett.h"

#include "suite/core/Funzioni.h"
#include "suite/core/Piani.h"
#include "suite/core/StatoProgramma.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The five standard expressions (after the lines table's name) whose caption is always fixed.
const std::pair<const char *, const char16_t *> kStd[] = {
    {"UM", u"UM"}, {"Qta", u"Quantità"}, {"ValUnitario", u"Prz_Unitario"}, {"ValTotale", u"Prz_Totale"}, {"ScontoTot", u"Sconto"},
};

QString testo(const QString &t) { return Funzioni::ValSql(t, Funzioni::TipoDato::Testo); }

}  // namespace

// Case is ignored here and in NomeColEspr; a name added to this list needs its expression there as
// well, or Sql() would write an empty column item.
bool ColonneDett::pseudoColonna(const QString &nome)
{
    for (const char *p : {"_Descrizione", "ContoRicavo", "Liv1", "Liv2"})
        if (nome.compare(QLatin1StringView(p), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

ColonneDett::ColonneDett(const QString &impostazione, bool livelli, TabelleDett tabelle)
    : m_tab(std::move(tabelle)), m_livelli(livelli)
{
    const QString valore = impostazione.trimmed();
    m_pers = !valore.isEmpty() && valore != u"-"_s;
    if (!m_pers)
        return;
    // A setting written for the detail window, which reads the working twin, serves here too.
    const QString letto = Funzioni::Sostituisci(valore, m_tab.dettApp + u'.', m_tab.dett + u'.');
    // Taken by value because the item is cut down as its parts are read off.
    for (QString voce : Funzioni::Dividi(letto, u","_s)) {
        ColonnaPers c;
        // The caption goes first, so that a "§" inside it is no width mark. With "Qta§900^Pezzi"
        // the caption is "Pezzi", the width 900 and the expression "Qta", which becomes
        // "FatDett.Qta"; the loop below then replaces the caption by "Quantità".
        if (const qsizetype p = voce.indexOf(u'^'); p >= 0) {
            c.alias = u" as "_s + voce.mid(p + 1).trimmed();
            voce = voce.left(p).trimmed();
        }
        if (const qsizetype p = voce.indexOf(u'§'); p >= 0) {
            c.espr = voce.left(p).trimmed();
            c.larg = Funzioni::ValInt(voce.mid(p + 1));
        } else {
            c.espr = voce.trimmed();
        }
        if (!c.espr.contains(u'.') && !pseudoColonna(c.espr))
            c.espr = m_dett(c.espr);
        // A configured standard column takes its fixed caption whatever the setting says, because
        // larghezzeStd lists the widths under these captions.
        for (const auto &[campo, titolo] : kStd) {
            if (c.espr.compare(m_dett(QString::fromLatin1(campo)), Qt::CaseInsensitive) == 0) {
                c.alias = u" as "_s + QString::fromUtf16(titolo);
                break;
            }
        }
        m_colonne.push_back(std::move(c));
    }
}

QString ColonneDett::AggCampoNonPers(const QString &psNomeCampo, const QString &psCampoAs) const
{
    // The comparison looks at the expression and not at the caption: a configured "fatdett.iva"
    // suppresses the standard column, while "FatDett.Qta * 2" leaves the plain quantity in place.
    if (m_pers)
        for (const ColonnaPers &c : m_colonne)
            if (c.espr.compare(psNomeCampo, Qt::CaseInsensitive) == 0)
                return {};
    if (pseudoColonna(psNomeCampo))
        return u", "_s + NomeColEspr(psNomeCampo);
    if (Funzioni::Vuoto(psCampoAs))
        return u", "_s + psNomeCampo;
    return u", "_s + psNomeCampo + u" as "_s + psCampoAs;
}

QString ColonneDett::NomeColEspr(const QString &psNomeCampo) const
{
    if (psNomeCampo.compare(u"_Descrizione"_s, Qt::CaseInsensitive) == 0) {
        // Joined texts read a missing part as empty, as the lines were always shown.
        return u"CASE WHEN "_s + m_dett(u"TipoRiga"_s) + u" = "_s + testo(u"D"_s) + u" THEN "_s + m_dett(u"NotaSopra"_s) +
               u" WHEN "_s + m_dett(u"TipoRiga"_s) + u" = "_s + testo(u"C"_s) + u" THEN COALESCE("_s + m_dett(u"Comando"_s) +
               u", '') || ' ' || COALESCE("_s + m_dett(u"NotaSopra"_s) + u", '')"_s + u" ELSE COALESCE("_s +
               m_dett(u"Descrizione"_s) + u", Articoli.Descrizione) END as _Descrizione"_s;
    }
    if (psNomeCampo.compare(u"ContoRicavo"_s, Qt::CaseInsensitive) == 0) {
        return u"COALESCE("_s + m_dett(u"GruppoVen"_s) + u", '') || '-' || COALESCE("_s + m_dett(u"MastroVen"_s) +
               u", '') || '-' || COALESCE("_s + m_dett(u"ContoVen"_s) + u", '') as ContoRicavo"_s;
    }
    if (psNomeCampo.compare(u"Liv1"_s, Qt::CaseInsensitive) == 0)
        return SottoQueryLiv(u"1"_s);
    if (psNomeCampo.compare(u"Liv2"_s, Qt::CaseInsensitive) == 0)
        return SottoQueryLiv(u"2"_s);
    return {};
}

// Yields Null unless the line has exactly one row in the level table: the inner count, under its
// own name DL2, makes the where clause false for two or more rows, which would otherwise give a
// scalar subquery several values.
QString ColonneDett::SottoQueryLiv(const QString &psQualeLiv) const
{
    const QString &l = m_tab.liv;
    return u"(select Livello"_s + psQualeLiv + u" from "_s + l + u" where "_s + l + u".Anno = "_s + m_dett(u"Anno"_s) +
           u" and "_s + l + u".NumRif = "_s + m_dett(u"NumRif"_s) + u" and "_s + l + u".RigLiv = "_s + m_dett(u"RigLiv"_s) +
           u" and (select count(*) from "_s + l + u" as DL2 where DL2.Anno = "_s + m_dett(u"Anno"_s) +
           u" and DL2.NumRif = "_s + m_dett(u"NumRif"_s) + u" and DL2.RigLiv = "_s + m_dett(u"RigLiv"_s) + u") = 1) as Liv"_s +
           psQualeLiv;
}

QString ColonneDett::Sql() const
{
    QString colonne;
    if (m_pers) {
        // Configured Liv1 and Liv2 are written here even when m_livelli is off; that flag governs
        // the standard ones below.
        for (const ColonnaPers &c : m_colonne)
            colonne += pseudoColonna(c.espr) ? u", "_s + NomeColEspr(c.espr) : u", "_s + c.espr + c.alias;
    }
    colonne += AggCampoNonPers(m_dett(u"Articolo"_s));
    colonne += AggCampoNonPers(u"_Descrizione"_s);
    colonne += AggCampoNonPers(m_dett(u"UM"_s), u"UM"_s);
    colonne += AggCampoNonPers(m_dett(u"Qta"_s), u"Quantità"_s);
    colonne += AggCampoNonPers(m_dett(u"ValUnitario"_s), u"Prz_Unitario"_s);
    colonne += AggCampoNonPers(m_dett(u"ValTotale"_s), u"Prz_Totale"_s);
    colonne += AggCampoNonPers(m_dett(u"Iva"_s));
    colonne += AggCampoNonPers(m_dett(u"ScontoTot"_s), u"Sconto"_s);
    colonne += AggCampoNonPers(u"ContoRicavo"_s);
    if (m_livelli) {
        colonne += AggCampoNonPers(u"Liv1"_s);
        colonne += AggCampoNonPers(u"Liv2"_s);
    }
    colonne += AggCampoNonPers(m_dett(u"Omaggio"_s));
    colonne += AggCampoNonPers(m_dett(u"NotaSopra"_s));
    colonne += AggCampoNonPers(m_dett(u"NotaSotto"_s));

    // Every line of the invoice, also one whose article is not (or no longer) in the articles;
    // each line's article found by its key however few articles the statistics claim.
    const QString &d = m_tab.dett, &t = m_tab.testa;
    // mid(1) drops the comma that the first item brings along, so an item must start with ", "
    // even when it is the first.
    return u"Select "_s + colonne.mid(1).trimmed() + u" FROM "_s + d + u" LEFT JOIN "_s +
           Piani::PerChiave(stato().motore, u"Articoli"_s) + u" ON Articoli.Articolo = "_s + d +
           u".Articolo INNER JOIN "_s + t + u" ON ("_s + d + u".Anno = "_s + t + u".Anno) AND ("_s + d + u".NumRif = "_s + t +
           u".NumRif) where "_s + d + u".Anno = ? AND "_s + d + u".NumRif = ? ORDER BY "_s + d + u".RigDet"_s;
}

std::vector<std::pair<QString, int>> ColonneDett::larghezzeStd(bool livelli)
{
    // The widths go by the caption Sql() gives the column, so a caption changed there needs the
    // same change here.
    std::vector<std::pair<QString, int>> l = {
        {u"Articolo"_s, 1300}, {u"_Descrizione"_s, 3200}, {u"UM"_s, 350},    {u"Quantità"_s, 800},
        {u"Prz_Unitario"_s, 1000}, {u"Prz_Totale"_s, 1000}, {u"IVA"_s, 350}, {u"Sconto"_s, 900},
        {u"ContoRicavo"_s, 1000}, {u"Omaggio"_s, 350},
    };
    if (livelli) {
        l.emplace_back(u"Liv1"_s, 1000);
        l.emplace_back(u"Liv2"_s, 1000);
    }
    return l;
}
