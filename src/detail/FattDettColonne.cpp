#include "detail/FattDett.h"

#include "detail/FattDettInterno.h"
#include "suite/core/Funzioni.h"
#include "suite/core/StatoProgramma.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <exception>

using namespace Qt::Literals::StringLiterals;
using namespace FattDettInterno;

// The SELECT of the grid's rows and the personalisation of its columns.
//
// The grid lists the invoice's working rows joined with their article (a row without one keeps
// Null article columns) and the invoice's header. A configured column list puts its columns first
// in its order; the window's standard columns follow, each once.

namespace {

QString tabDett() { return oppure(stato().gsTabDettApp, u"FatDettApp"_s); }
QString tabTesta() { return oppure(stato().gsTabTesta, u"FatTest"_s); }

// The computed columns, known by name.
const QStringList kCalcolate = {u"_Descrizione"_s, u"ContoRicavo"_s, u"Val_Mon_Corr"_s};
bool calcolata(const QString &nome)
{
    return std::any_of(kCalcolate.cbegin(), kCalcolate.cend(), [&](const QString &c) { return uguale(c, nome); });
}

// The standard columns, in the grid's order; "" before a name: of the working table.
QStringList colonneStandard(bool beneUsato)
{
    const QString t = tabDett() + u'.';
    QStringList out;
    const auto mia = [&](std::initializer_list<const char16_t *> nomi) {
        for (const char16_t *n : nomi)
            out << t + QString::fromUtf16(n);
    };
    mia({u"Anno", u"NumRif", u"RigDet", u"RigLiv", u"TipoRiga", u"Articolo", u"Comando"});
    out << u"_Descrizione"_s;
    mia({u"Descrizione", u"UM", u"Qta", u"ValUnitario", u"ValTotale"});
    if (beneUsato)
        mia({u"BeneUsato"});
    mia({u"ScontoTot", u"Iva"});
    out << u"ContoRicavo"_s;
    mia({u"GruppoVen", u"MastroVen", u"ContoVen", u"CentroDiCosto", u"ScontoCli", u"ScontoArt", u"ScontoTab",
         u"ScontoQuant", u"FlScontoPag", u"Promozione", u"FatCon", u"Colli", u"Omaggio", u"PercProvv1", u"PercProvv2"});
    out << u"Val_Mon_Corr"_s;
    mia({u"DoveStampoDesLung", u"NotaSopraStamp", u"NotaSopra", u"NotaSottoStamp", u"NotaSotto", u"FattDocumentoProv",
         u"AnnoRifProv", u"NumRifProv", u"RigaRifProv", u"QtaProv", u"Lunghezza", u"Larghezza", u"Altezza", u"ValLire",
         u"ValEuro", u"DescPers1", u"DescPers2", u"DescPers3", u"DescPers4", u"CopiaTaglia", u"Riepilogativa",
         u"TipoProv"});
    out << u"Articoli.ArtMag"_s;
    mia({u"CompGiornMens", u"DataCompDa", u"DataCompA", u"SoggRitAcc", u"RigLivRAEE", u"Contratto", u"PreDocOrig",
         u"NumDocOrig", u"DataDocOrig", u"FETipoCesPrest"});
    return out;
}

}  // namespace

QString frmFattDett::NomeColEspr(const QString &psNomeCampo)
{
    const QString t = tabDett();
    if (uguale(psNomeCampo, u"_Descrizione"_s))
        // A descriptive row shows its note above, a command row its command, a blank and the note,
        // any other row its own description or, when it has none, the article's.
        return u"CASE WHEN %1.TipoRiga = %2 THEN %1.NotaSopra"
               " WHEN %1.TipoRiga = %3 THEN COALESCE(%1.Comando, '') || ' ' || COALESCE(%1.NotaSopra, '')"
               " ELSE COALESCE(%1.Descrizione, Articoli.Descrizione) END AS _Descrizione"_s
            .arg(t, Funzioni::ValSql(u"D"_s, Funzioni::TipoDato::Testo), Funzioni::ValSql(u"C"_s, Funzioni::TipoDato::Testo));
    if (uguale(psNomeCampo, u"ContoRicavo"_s))
        return u"(COALESCE(%1.GruppoVen, '') || '-' || COALESCE(%1.MastroVen, '') || '-' || COALESCE(%1.ContoVen, ''))"
               " AS ContoRicavo"_s.arg(t);
    if (uguale(psNomeCampo, u"Val_Mon_Corr"_s)) {
        // The amount in the company's currency: both codes are the company's, known here.
        const bool lire = uguale(stato().calcoli.moneta, stato().calcoli.codLira);
        return u"%1.%2 AS Val_Mon_Corr"_s.arg(t, lire ? u"ValLire"_s : u"ValEuro"_s);
    }
    return {};
}

QString frmFattDett::AggCampoNonPers(const QString &psNomeCampo, const QString &psCampoAs)
{
    if (mbOrdCol
        && std::any_of(msOrdColCampo.cbegin(), msOrdColCampo.cend(), [&](const QString &c) { return uguale(c, psNomeCampo); }))
        return {};
    if (!calcolata(psNomeCampo))
        return u", "_s + psNomeCampo + (Funzioni::Vuoto(psCampoAs) ? QString() : u" AS "_s + psCampoAs);
    return u", "_s + NomeColEspr(psNomeCampo);
}

QString frmFattDett::PrepSql()
{
    QString colonne;
    if (mbOrdCol)
        for (qsizetype i = 0; i < msOrdColCampo.size(); ++i) {
            const QString &c = msOrdColCampo[i];
            colonne += calcolata(c) ? u", "_s + NomeColEspr(c) : u", "_s + c + msOrdColAs.value(i);
        }
    const bool beneUsato = uguale(contesto.osRegimeMargine, u"S"_s);
    for (const QString &c : colonneStandard(beneUsato))
        colonne += AggCampoNonPers(c, QString());

    const QString t = tabDett();
    const QString h = tabTesta();
    const QString sql = u"SELECT "_s + colonne.mid(1).trimmed() + u" FROM "_s + t + u" LEFT JOIN Articoli ON Articoli.Articolo = "_s
                        + t + u".Articolo INNER JOIN "_s + h + u" ON ("_s + t + u".Anno = "_s + h + u".Anno) AND ("_s + t
                        + u".NumRif = "_s + h + u".NumRif) WHERE "_s + t + u".Anno = "_s
                        + Funzioni::ValSql(txt(600)->text(), Funzioni::TipoDato::Intero) + u" AND "_s + t + u".NumRif = "_s
                        + Funzioni::ValSql(txt(610)->text(), Funzioni::TipoDato::Lungo) + u" ORDER BY "_s + t + u".RigDet"_s;
    CalcTotDocum();
    return sql;
}

void frmFattDett::PersColonne()
{
    // Each step on its own: a column the grid lacks, or a setting that cannot be read, leaves the
    // others as they are.
    const auto passo = [](auto &&f) {
        try {
            f();
        } catch (const std::exception &) {
        }
    };
    const std::pair<const char16_t *, int> larghezze[] = {
        {u"Articolo", 1700},    {u"_Descrizione", 3700}, {u"UM", 350},   {u"Qta", 800},
        {u"ValUnitario", 1000}, {u"ValTotale", 1000},    {u"ScontoTot", 800}, {u"CentroDiCosto", 1300},
        {u"ContoRicavo", 1000}, {u"FatCon", 800},        {u"Riepilogativa", 400}, {u"Contratto", 800}};
    for (const auto &[nome, larg] : larghezze)
        passo([&] { ogLinPag->ColProp(QString::fromUtf16(nome), larg); });
    if (mbOrdCol)
        for (size_t i = 0; i < miOrdColLarg.size(); ++i)
            if (miOrdColLarg[i] >= 1)
                passo([&] { ogLinPag->ColProp(static_cast<int>(i), miOrdColLarg[i]); });
    const std::pair<const char16_t *, const QString *> dimensioni[] = {
        {u"Lunghezza", &msLabLung}, {u"Larghezza", &msLabLarg}, {u"Altezza", &msLabAlt}};
    for (const auto &[nome, testo] : dimensioni)
        if (!Funzioni::Vuoto(*testo))
            passo([&] { ogLinPag->ColTitolo(QString::fromUtf16(nome), *testo); });
    const StatoProgramma &s = stato();
    const QString *pers[] = {&s.gsDescPersDet1, &s.gsDescPersDet2, &s.gsDescPersDet3, &s.gsDescPersDet4};
    for (int n = 0; n < 4; ++n) {
        const QString colonna = u"DescPers%1"_s.arg(n + 1);
        passo([&] {
            if (Funzioni::Vuoto(*pers[n]))
                ogLinPag->ColNascondi(colonna);
            else
                ogLinPag->ColTitolo(colonna, *pers[n]);
        });
    }
    passo([&] { ogLinPag->ColTitolo(u"CompGiornMens"_s, u"TipoCompetenza"_s); });
    for (const char16_t *nome : {u"GruppoVen", u"MastroVen", u"ContoVen", u"CopiaTaglia", u"TipoProv", u"PreDocOrig",
                                 u"NumDocOrig", u"DataDocOrig"})
        passo([&] { ogLinPag->ColNascondi(QString::fromUtf16(nome)); });
}
