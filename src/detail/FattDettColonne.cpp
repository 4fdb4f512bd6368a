#include "detail/FattDett.h"

#include "detail/FattDettInterno.h"
#include "suite/core/Funzioni.h"
#include "suite/core/Piani.h"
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

// Where a standard column comes from: the working table, the article, or a computed column.
enum class Origine { Dett, Articoli, Calcolata };

struct ColonnaStandard {
    Origine origine;
    const char16_t *nome;
    bool soloBeneUsato = false;
};

// The standard columns, in the grid's order.
constexpr ColonnaStandard kStandard[] = {
    {Origine::Dett, u"Anno"}, {Origine::Dett, u"NumRif"}, {Origine::Dett, u"RigDet"}, {Origine::Dett, u"RigLiv"},
    {Origine::Dett, u"TipoRiga"}, {Origine::Dett, u"Articolo"}, {Origine::Dett, u"Comando"},
    {Origine::Calcolata, u"_Descrizione"},
    {Origine::Dett, u"Descrizione"}, {Origine::Dett, u"UM"}, {Origine::Dett, u"Qta"}, {Origine::Dett, u"ValUnitario"},
    {Origine::Dett, u"ValTotale"}, {Origine::Dett, u"BeneUsato", true}, {Origine::Dett, u"ScontoTot"},
    {Origine::Dett, u"Iva"},
    {Origine::Calcolata, u"ContoRicavo"},
    {Origine::Dett, u"GruppoVen"}, {Origine::Dett, u"MastroVen"}, {Origine::Dett, u"ContoVen"},
    {Origine::Dett, u"CentroDiCosto"}, {Origine::Dett, u"ScontoCli"}, {Origine::Dett, u"ScontoArt"},
    {Origine::Dett, u"ScontoTab"}, {Origine::Dett, u"ScontoQuant"}, {Origine::Dett, u"FlScontoPag"},
    {Origine::Dett, u"Promozione"}, {Origine::Dett, u"FatCon"}, {Origine::Dett, u"Colli"}, {Origine::Dett, u"Omaggio"},
    {Origine::Dett, u"PercProvv1"}, {Origine::Dett, u"PercProvv2"},
    {Origine::Calcolata, u"Val_Mon_Corr"},
    {Origine::Dett, u"DoveStampoDesLung"}, {Origine::Dett, u"NotaSopraStamp"}, {Origine::Dett, u"NotaSopra"},
    {Origine::Dett, u"NotaSottoStamp"}, {Origine::Dett, u"NotaSotto"}, {Origine::Dett, u"FattDocumentoProv"},
    {Origine::Dett, u"AnnoRifProv"}, {Origine::Dett, u"NumRifProv"}, {Origine::Dett, u"RigaRifProv"},
    {Origine::Dett, u"QtaProv"}, {Origine::Dett, u"Lunghezza"}, {Origine::Dett, u"Larghezza"},
    {Origine::Dett, u"Altezza"}, {Origine::Dett, u"ValLire"}, {Origine::Dett, u"ValEuro"},
    {Origine::Dett, u"DescPers1"}, {Origine::Dett, u"DescPers2"}, {Origine::Dett, u"DescPers3"},
    {Origine::Dett, u"DescPers4"}, {Origine::Dett, u"CopiaTaglia"}, {Origine::Dett, u"Riepilogativa"},
    {Origine::Dett, u"TipoProv"},
    {Origine::Articoli, u"ArtMag"},
    {Origine::Dett, u"CompGiornMens"}, {Origine::Dett, u"DataCompDa"}, {Origine::Dett, u"DataCompA"},
    {Origine::Dett, u"SoggRitAcc"}, {Origine::Dett, u"RigLivRAEE"}, {Origine::Dett, u"Contratto"},
    {Origine::Dett, u"PreDocOrig"}, {Origine::Dett, u"NumDocOrig"}, {Origine::Dett, u"DataDocOrig"},
    {Origine::Dett, u"FETipoCesPrest"},
};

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
        const bool lire = uguale(stato().calcoli.gsMoneta, stato().calcoli.gsCodLira);
        return u"%1.%2 AS Val_Mon_Corr"_s.arg(t, lire ? u"ValLire"_s : u"ValEuro"_s);
    }
    return {};
}

QString frmFattDett::PrepSql()
{
    const QString t = tabDett();
    const QString h = tabTesta();
    // The statement is a few KB long: it is written into one buffer, column by column.
    QString sql;
    sql.reserve(4096);
    sql += u"SELECT "_s;
    bool prima = true;
    const auto separa = [&] {
        if (!prima)
            sql += u", "_s;
        prima = false;
    };
    if (mbOrdCol)
        for (qsizetype i = 0; i < msOrdColCampo.size(); ++i) {
            const QString &c = msOrdColCampo[i];
            separa();
            if (calcolata(c))
                sql += NomeColEspr(c);
            else
                sql += c + msOrdColAs.value(i);
        }
    const bool beneUsato = uguale(contesto.osRegimeMargine, u"S"_s);
    QString nome;  // the column's full name, for the configured list
    for (const ColonnaStandard &c : kStandard) {
        if (c.soloBeneUsato && !beneUsato)
            continue;
        nome.clear();
        if (c.origine == Origine::Dett)
            nome += t + u'.';
        else if (c.origine == Origine::Articoli)
            nome += u"Articoli."_s;
        nome += QStringView(c.nome);
        // A column of the configured list is there already.
        if (mbOrdCol
            && std::any_of(msOrdColCampo.cbegin(), msOrdColCampo.cend(), [&](const QString &o) { return uguale(o, nome); }))
            continue;
        separa();
        if (c.origine == Origine::Calcolata)
            sql += NomeColEspr(nome);
        else
            sql += nome;
    }
    const QString anno = Funzioni::ValSql(txt(600)->text(), Funzioni::TipoDato::Intero);
    const QString numRif = Funzioni::ValSql(txt(610)->text(), Funzioni::TipoDato::Lungo);
    // Each line's article found by its key however few articles the statistics claim.
    const QString articoli = Piani::PerChiave(stato().motore, u"Articoli"_s);
    for (const QString &pezzo : {u" FROM "_s, t, u" LEFT JOIN "_s, articoli, u" ON Articoli.Articolo = "_s, t,
                                 u".Articolo INNER JOIN "_s,
                                 h, u" ON ("_s, t, u".Anno = "_s, h, u".Anno) AND ("_s, t, u".NumRif = "_s, h,
                                 u".NumRif) WHERE "_s, t, u".Anno = "_s, anno, u" AND "_s, t, u".NumRif = "_s, numRif,
                                 u" ORDER BY "_s, t, u".RigDet"_s})
        sql += pezzo;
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
