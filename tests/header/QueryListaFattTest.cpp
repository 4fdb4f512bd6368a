// The invoice list's SELECT from the column settings, without a database: which columns it
// selects and in which order, and how the settings are read.
#include "header/QueryListaFatt.h"
#include "suite/core/StatoProgramma.h"
#include "support/NomiCasi.h"

#include <gtest/gtest.h>

namespace querylistafatttest {
namespace {

namespace {

// The select-list items of a statement made by PrepSql, with their captions.
QStringList titoli(const QueryListaFatt &q)
{
    QStringList out;
    for (const ColonnaLista &c : q.colonne())
        out << (c.titolo.isEmpty() ? QStringLiteral("[") + c.espressione + QStringLiteral("]") : c.titolo);
    return out;
}

const QStringList Base = {"Anno",        "Numero", "Data_Ins.", "Tipo_Doc.", "Documento", "DataDocumento", "Cliente",
                          "Descrizione", "Stato",  "HubInvio",  "Rif.Cliente", "Note",    "StatoSel",      "FattAccomp"};

struct CasoColonne {
    const char *nome;
    const char *listaAggEle;
    QStringList attesi;  // captions, "[expression]" for an extra column without one
};

QStringList conAggiunte(std::initializer_list<std::pair<int, QString>> aggiunte)
{
    QStringList l = Base;
    for (const auto &[pos, titolo] : aggiunte)
        l.insert(pos - 1, titolo);
    return l;
}

class ColonneListaFatt : public ::testing::TestWithParam<CasoColonne> {};

TEST_P(ColonneListaFatt, LeColonneAggiunteStannoAlPostoImpostato)
{
    QueryListaFatt q;
    q.ImpAggiunte(QString::fromUtf8(GetParam().listaAggEle));
    EXPECT_EQ(titoli(q), GetParam().attesi);
}

INSTANTIATE_TEST_SUITE_P(
    Impostazioni, ColonneListaFatt,
    ::testing::Values(
        CasoColonne{"Nessuna", "", Base},
        CasoColonne{"Terza con titolo", "FatTest.Colli,3,600,Colli", conAggiunte({{3, "Colli"}})},
        CasoColonne{"Prima senza titolo", "Colli,1", conAggiunte({{1, "[Colli as _Colli]"}})},
        CasoColonne{"Ultimo posto", "FatTest.Colli,15,,Colli", conAggiunte({{15, "Colli"}})},
        CasoColonne{"Senza posizione", "FatTest.Colli", Base},
        CasoColonne{"Posizione zero", "FatTest.Colli,0,600,Colli", Base},
        CasoColonne{"Oltre l ultima colonna", "FatTest.Colli,16,600,Colli", Base},
        CasoColonne{"Posizione non numerica", "FatTest.Colli,tre,600,Colli", Base},
        CasoColonne{"Due in posti diversi", "FatTest.Colli,2,,Colli§FatTest.Peso,4,,Peso",
                    conAggiunte({{2, "Colli"}, {4, "Peso"}})},
        // Two at the same place stand side by side; every base column still appears once.
        CasoColonne{"Due nello stesso posto", "FatTest.Colli,2,,Colli§FatTest.Peso,2,,Peso",
                    conAggiunte({{2, "Colli"}, {3, "Peso"}})}),
    prova::nomeCaso);

TEST(QueryListaFatt, SenzaImpostazioniSelezionaLeColonneBaseInOrdineDiInserimento)
{
    QueryListaFatt q;
    const QString sql = q.PrepSql(QString());
    EXPECT_TRUE(sql.startsWith(QStringLiteral("Select FatTest.Anno, FatTest.NumRif, FatTest.DataRif, FatTest.FattDocumento, ")));
    EXPECT_FALSE(sql.contains(QStringLiteral(" where ")));
    // The customer's account by its key (on SQLite through the key's index, named).
    EXPECT_TRUE(sql.contains(QStringLiteral(" FROM FatTest LEFT JOIN PianoConti ")));
    EXPECT_TRUE(sql.contains(QStringLiteral(" ON FatTest.GruppoCli = PianoConti.Gruppo")));
    EXPECT_TRUE(sql.endsWith(QStringLiteral(" Order by FatTest.DataRif, FatTest.NumRif")));
    const QString conWhere = q.PrepSql(QStringLiteral("Anno >= ?"));
    EXPECT_TRUE(conWhere.contains(QStringLiteral(" where Anno >= ? Order by ")));
    q.unAnno = true;
    EXPECT_TRUE(q.PrepSql(QString()).endsWith(QStringLiteral(" Order by FatTest.Anno, FatTest.DataRif, FatTest.NumRif")));
    q.osListaOrdin = QStringLiteral("FatTest.NumDoc");
    EXPECT_TRUE(q.PrepSql(QString()).endsWith(QStringLiteral(" Order by FatTest.NumDoc")));
}

// The invoices are read through the index that fits the selection, whatever the statistics
// claim (on SQLite, named): the years of the pinned kind through the list's index; the kind alone
// in the order shown through the entry date's; any other selection by the planner's choice.
TEST(QueryListaFatt, LeFattureSiLeggonoPerLIndiceCheServeAllaSelezione)
{
    const Motore prima = stato().motore;
    stato().motore = Motore::SQLite;
    const QString lista = QStringLiteral(" FROM FatTest AS FatTest INDEXED BY FatTest_Lista LEFT JOIN ");
    const QString perData = QStringLiteral(" FROM FatTest AS FatTest INDEXED BY FatTest_DataRif LEFT JOIN ");
    const QString libera = QStringLiteral(" FROM FatTest LEFT JOIN ");
    const QString tipo = QStringLiteral("FatTest.FattAccomp = 'S'");
    const QString tipoEAnno = tipo + QStringLiteral(" AND Anno >= 2026 AND Anno <= 2026");
    QueryListaFatt q;
    q.conAnno = true;
    q.unAnno = true;
    EXPECT_TRUE(q.PrepSql(tipoEAnno).contains(lista));
    q.osListaOrdin = QStringLiteral("FatTest.PreDoc , FatTest.NumDoc");
    EXPECT_TRUE(q.PrepSql(tipoEAnno).contains(lista));
    EXPECT_TRUE(q.PrepSql(QStringLiteral("Anno >= 2026")).contains(libera));  // no kind pinned
    q.osListaOrdin.clear();
    q.conAnno = q.unAnno = false;
    EXPECT_TRUE(q.PrepSql(tipo).contains(perData));
    EXPECT_TRUE(q.PrepSql(QStringLiteral("FatTest.FattAccomp = ?")).contains(perData));  // the kind bound, as the window does
    EXPECT_TRUE(q.PrepSql(tipo + QStringLiteral(" AND FatTest.PreDoc = 'A'")).contains(libera));
    q.osListaOrdin = QStringLiteral("FatTest.PreDoc , FatTest.NumDoc");
    EXPECT_TRUE(q.PrepSql(tipo).contains(libera));
    q.osListaOrdin.clear();
    // PostgreSQL's planner is held by the statement's form: no index named.
    stato().motore = Motore::PostgreSQL;
    EXPECT_TRUE(q.PrepSql(tipo).contains(libera));
    stato().motore = prima;
}

TEST(QueryListaFatt, LeImpostazioniSiLeggonoConIValoriMancantiAZero)
{
    QueryListaFatt q;
    q.ImpAggiunte(QStringLiteral("FatTest.Colli,3,600,Colli§Peso§Nota,x,y"));
    ASSERT_EQ(q.aggiunte().size(), 3u);
    EXPECT_EQ(q.aggiunte()[0].espressione, QStringLiteral("FatTest.Colli"));
    EXPECT_EQ(q.aggiunte()[0].posizione, 3);
    EXPECT_EQ(q.aggiunte()[0].larghezza, 600);
    EXPECT_EQ(q.aggiunte()[0].titolo, QStringLiteral("Colli"));
    EXPECT_EQ(q.aggiunte()[1].posizione, 0);
    EXPECT_EQ(q.aggiunte()[1].titolo, QString());
    EXPECT_EQ(q.aggiunte()[2].posizione, 0);
    EXPECT_EQ(q.aggiunte()[2].larghezza, 0);
    q.ImpNascoste(QStringLiteral("4, 7,abc,99999999"));
    EXPECT_EQ(q.nascoste(), (QList<int>{4, 7, 0, 0}));
    q.ImpAggiunte(QStringLiteral("  "));
    q.ImpNascoste(QString());
    EXPECT_TRUE(q.aggiunte().empty());
    EXPECT_TRUE(q.nascoste().isEmpty());
}

TEST(QueryListaFatt, UnaColonnaAggiuntaDeveEssereUnaColonnaDelleTabelleDellaLista)
{
    // The archive as the test sees it: FatTest has Colli, PianoConti has Descrizione.
    const auto esiste = [](const QString &tabella, const QString &campo) {
        return (tabella.compare(u"FatTest", Qt::CaseInsensitive) == 0 && campo.compare(u"Colli", Qt::CaseInsensitive) == 0)
               || (tabella.compare(u"PianoConti", Qt::CaseInsensitive) == 0 && campo.compare(u"Descrizione", Qt::CaseInsensitive) == 0);
    };
    QueryListaFatt q;
    q.ImpAggiunte(QStringLiteral(" fattest.colli ,1§Descrizione,2§PianoConti.Descrizione,3§Clienti.Colli,4§Colli;DROP TABLE FatTest,5"
                                 "§(SELECT 1),6§Nulla,7§FatTest.Nulla,8"));
    EXPECT_EQ(q.TieniColonneEsistenti(esiste),
              (QStringList{QStringLiteral("Clienti.Colli"), QStringLiteral("Colli;DROP TABLE FatTest"), QStringLiteral("(SELECT 1)"),
                           QStringLiteral("Nulla"), QStringLiteral("FatTest.Nulla")}));
    ASSERT_EQ(q.aggiunte().size(), 3u);
    EXPECT_EQ(q.aggiunte()[0].espressione, QStringLiteral("fattest.colli"));
    EXPECT_EQ(q.aggiunte()[1].espressione, QStringLiteral("Descrizione"));
    EXPECT_EQ(q.aggiunte()[2].posizione, 3);
}

TEST(QueryListaFatt, SoloClienteEDocumentoHannoUnOrdineProprio)
{
    QueryListaFatt q;
    EXPECT_EQ(q.Ordinamento(QStringLiteral("cliente")), q.espressioneCliente());
    EXPECT_EQ(q.Ordinamento(QStringLiteral("Documento")), QStringLiteral("FatTest.PreDoc , FatTest.NumDoc"));
    EXPECT_EQ(q.Ordinamento(QStringLiteral("NumRif")), QString());
    EXPECT_TRUE(q.Condizione(QStringLiteral("Descrizione"), QString(), QStringLiteral("x"), QString(), Motore::SQLite).isNull());
}

}  // namespace

}  // namespace
}  // namespace querylistafatttest
