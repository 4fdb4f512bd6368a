// Quantity and table discount searches, their priorities, and the application of every discount
// source to the boxes of a line.
#include "ProvaCalcDb.h"
#include "calc/CalcoliRicercaSconti.h"
#include "suite/core/GestRec.h"

#include <gtest/gtest.h>

namespace calcoliricercascontitest {
namespace {

using namespace Calcoli;

namespace {

const QString M = QStringLiteral("~ç~");
const QString Mgm = QStringLiteral("~ç");
const QString MTipo = QStringLiteral("~");

// The nine key combinations of a discount query, in the order the query lists them.
struct Chiave {
    QString articolo, gruppo, mastro, conto, artGruppo, artSottoGru, categoria;
};
const Chiave Combinazioni[9] = {
    {"ART-P", "15", "01", "0001", M, M, M},      // 1 article and party
    {"ART-P", Mgm, Mgm, M, M, M, "IMP"},         // 2 article and category
    {"ART-P", Mgm, Mgm, M, M, M, M},             // 3 article only
    {M, "15", "01", "0001", "GRP", "SUB", M},    // 4 party, group and subgroup
    {M, "15", "01", "0001", "GRP", M, M},        // 5 party and group
    {M, Mgm, Mgm, M, "GRP", "SUB", "IMP"},       // 6 category, group and subgroup
    {M, Mgm, Mgm, M, "GRP", M, "IMP"},           // 7 category and group
    {M, Mgm, Mgm, M, "GRP", "SUB", M},           // 8 group and subgroup
    {M, Mgm, Mgm, M, "GRP", M, M},               // 9 group only
};

class ScontiDb : public provacalc::DittaDb {
protected:
    void scoQua(const Chiave &k, double da, const QString &sconto, double prezzo = 0, const QString &tabSost = "N",
                const QString &cliSost = "N", double rid = 0)
    {
        esegui(QStringLiteral("INSERT INTO ScoQua (Articolo, Gruppo, Mastro, Conto, ArtGruppo, ArtSottoGru, Categoria, "
                              "DaQuantita, Prezzo, PrezzoLire, Sconto, ScoTabSost, ScoCliSost, PercRidProvv) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {k.articolo, k.gruppo, k.mastro, k.conto, k.artGruppo, k.artSottoGru, k.categoria, da, prezzo,
                prezzo * 2000, sconto, tabSost, cliSost, rid});
    }
    void sconti(const Chiave &k, const QString &tipo, const QString &sconto, const QString &modo = "M",
                double prezzo = 0, double rid = 0)
    {
        esegui(QStringLiteral("INSERT INTO Sconti (Articolo, Gruppo, Mastro, Conto, ArtGruppo, ArtSottoGru, Categoria, "
                              "Tipo, Prezzo, PrezzoLire, Sconto, SommaSost, PercRidProvv) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {k.articolo, k.gruppo, k.mastro, k.conto, k.artGruppo, k.artSottoGru, k.categoria,
                k.conto == M ? MTipo : tipo, prezzo, prezzo * 2000, sconto, modo, rid});
    }
    // Every key combination in both tables, its discount text being its number.
    void tutteLeCombinazioni()
    {
        for (int i = 0; i < 9; ++i) {
            scoQua(Combinazioni[i], 0, QString::number(i + 1));
            sconti(Combinazioni[i], QStringLiteral("3"), QString::number(i + 1));
        }
    }
    static ChiaviSconto chiaviProva(const QString &conto = QStringLiteral("15-01-0001"), const QString &schema = "1")
    {
        return {QStringLiteral("3"), QStringLiteral("ART-P"), conto, QStringLiteral("IMP"), QStringLiteral("GRP"),
                QStringLiteral("SUB"), schema};
    }
    // The discounts of the rows of the prioritised query, in its order.
    QStringList ordine(const QString &tabella, const ChiaviSconto &k, int filtroTipo, const QVariant &quantita)
    {
        GestRec rec;
        const QString chiaveRec = PrepSqlSconti(ditta(), tabella, rec, k, filtroTipo, quantita);
        QStringList r;
        for (; !rec.FineRec(chiaveRec); rec.VaiSucc(chiaveRec))
            r << rec.LeggiCampoRec(chiaveRec, QStringLiteral("Sconto")).toString();
        rec.ChiudiRec(chiaveRec);
        return r;
    }
};

}  // namespace

TEST_P(ScontiDb, PriorityOfTheKeyCombinationsInBothSchemes)
{
    tutteLeCombinazioni();
    struct Caso {
        const char *nome;
        const char *tabella;
        const char *schema;
        bool parte;
        QVariant quantita;
        QStringList atteso;
    };
    const Caso casi[] = {
        // Scheme "1": the article's category row comes before the party's group rows.
        {"quantità, schema 1", "ScoQua", "1", true, 10, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        // Any other scheme: the party's group rows come before the category row of the article.
        {"quantità, altro schema", "ScoQua", "2", true, 10, {"1", "4", "5", "2", "3", "6", "7", "8", "9"}},
        {"quantità senza parte", "ScoQua", "1", false, 10, {"3", "8", "9"}},
        {"quantità senza parte, altro schema", "ScoQua", "", false, 10, {"3", "8", "9"}},
        // Table discounts: never a row keyed only by the article or only by its group.
        {"tabella, schema 1", "Sconti", "1", true, -1, {"1", "2", "4", "5", "6", "7"}},
        {"tabella, altro schema", "Sconti", "0", true, -1, {"1", "4", "5", "2", "6", "7"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const ChiaviSconto k = chiaviProva(c.parte ? QStringLiteral("15-01-0001") : QString(), QString::fromUtf8(c.schema));
        const int filtroTipo = QString::fromUtf8(c.tabella) == u"Sconti" ? 1 : 0;
        EXPECT_EQ(ordine(QString::fromUtf8(c.tabella), k, filtroTipo, c.quantita), c.atteso);
    }
}

TEST_P(ScontiDb, ArticleRowBeatsGroupRowCategoryBeatsGroupOnlyInSchemeOne)
{
    // The article's own row for the customer, the customer's group row and the category row of
    // the article: what the table-discount search finds for each scheme.
    sconti(Combinazioni[0], QStringLiteral("3"), QStringLiteral("20"));
    sconti(Combinazioni[1], QStringLiteral("3"), QStringLiteral("15"));
    sconti(Combinazioni[4], QStringLiteral("3"), QStringLiteral("10"));
    struct Caso {
        const char *nome;
        bool rigaArticolo;
        const char *schema;
        const char *atteso;
    };
    const Caso casi[] = {
        {"riga articolo, schema 1", true, "1", "20"},
        {"riga articolo, altro schema", true, "2", "20"},
        {"categoria contro gruppo, schema 1", false, "1", "15"},
        {"categoria contro gruppo, altro schema", false, "2", "10"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        if (!c.rigaArticolo)
            esegui(QStringLiteral("DELETE FROM Sconti WHERE Articolo = 'ART-P' AND Conto = '0001'"));
        ScontoTrovato t;
        EXPECT_TRUE(CercaScontoTab(ditta(), chiaviProva(QStringLiteral("15-01-0001"), QString::fromUtf8(c.schema)),
                                   QStringLiteral("Euro"), QString(), t));
        EXPECT_EQ(t.sconto, QString::fromUtf8(c.atteso));
    }
}

TEST_P(ScontiDb, QuantityThresholds)
{
    scoQua(Combinazioni[2], 10, QStringLiteral("5"));
    scoQua(Combinazioni[2], 50, QStringLiteral("12"));
    const std::pair<double, const char *> casi[] = {{30, "5"}, {50, "12"}, {49.99, "5"}, {1000, "12"}, {9.5, "T"}};
    for (const auto &[qta, atteso] : casi) {
        SCOPED_TRACE(qta);
        ScontoTrovato t;
        const bool r = CercaScontoQta(ditta(), chiaviProva(), qta, QStringLiteral("Euro"), QString(), t);
        if (QString::fromUtf8(atteso) == u"T") {
            EXPECT_FALSE(r);  // nothing found and nothing to clear
            EXPECT_EQ(t.modo, QStringLiteral("T"));
        } else {
            EXPECT_TRUE(r);
            EXPECT_EQ(t.sconto, QString::fromUtf8(atteso));
            EXPECT_EQ(t.modo, QStringLiteral("0"));
        }
    }
}

TEST_P(ScontiDb, CercaScontoQtaResults)
{
    // The demo: boxes of screws 5 % from 50 and 10 % from 100 (reduction 10), dowels at a net
    // 2,90 for the hardware shop 15-01-0008 from 20.
    const ChiaviSconto viti{QStringLiteral("3"), QStringLiteral("VIT-M6-30"), QStringLiteral("15-01-0001"),
                            QStringLiteral("IMP"), QStringLiteral("MIN"), QStringLiteral("VIT"), QStringLiteral("1")};
    const ChiaviSconto tasselli{QStringLiteral("3"), QStringLiteral("TAS-8"), QStringLiteral("15-01-0008"),
                                QStringLiteral("RIV"), QStringLiteral("MIN"), QStringLiteral("TAS"), QStringLiteral("1")};
    struct Caso {
        const char *nome;
        ChiaviSconto chiavi;
        QVariant quantita;
        const char *moneta;
        const char *precedente;
        bool risultato;
        ScontoTrovato atteso;
    };
    const Caso casi[] = {
        {"dal 100", viti, 120, "Euro", "", true, {0, "0", "10", 10}},
        {"dal 50", viti, QStringLiteral("60,5"), "Euro", "", true, {0, "0", "5", 0}},
        {"sotto le soglie", viti, 10, "Euro", "", false, {0, "T", "", 0}},
        {"sotto le soglie, casella piena", viti, 10, "Euro", "5", true, {0, "T", "", 0}},
        {"prezzo netto in euro", tasselli, 20, "Euro", "", true, {2.90, "0", "", 0}},
        {"prezzo netto in lire", tasselli, 20, "L.", "", true, {5800, "0", "", 0}},
        {"prezzo netto in dollari", tasselli, 20, "USD", "", true, {0, "0", "", 0}},
        {"quantità zero", viti, 0, "Euro", "", false, {0, "T", "", 0}},
        {"quantità negativa, casella piena", viti, -5, "Euro", "10", true, {0, "T", "", 0}},
    };
    esegui(QStringLiteral("UPDATE ScoQua SET PrezzoLire = 5800 WHERE Articolo = 'TAS-8'"));
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        ScontoTrovato t{7, QStringLiteral("X"), QStringLiteral("X"), 7};
        EXPECT_EQ(CercaScontoQta(ditta(), c.chiavi, c.quantita, QString::fromUtf8(c.moneta),
                                 QString::fromUtf8(c.precedente), t),
                  c.risultato);
        EXPECT_DOUBLE_EQ(t.prezzo, c.atteso.prezzo);
        EXPECT_EQ(t.modo, c.atteso.modo);
        EXPECT_EQ(t.sconto, c.atteso.sconto);
        EXPECT_DOUBLE_EQ(t.ridProvv, c.atteso.ridProvv);
    }
}

TEST_P(ScontiDb, QuantityDiscountModesAndSwitches)
{
    const std::tuple<const char *, const char *, const char *> modi[] = {
        {"N", "N", "0"}, {"N", "S", "1"}, {"S", "N", "2"}, {"s", "s", "3"}};
    for (const auto &[tabSost, cliSost, atteso] : modi) {
        SCOPED_TRACE(atteso);
        esegui(QStringLiteral("DELETE FROM ScoQua WHERE Articolo = 'ART-P'"));
        scoQua(Combinazioni[2], 1, QStringLiteral("5"), 0, QString::fromUtf8(tabSost), QString::fromUtf8(cliSost));
        ScontoTrovato t;
        EXPECT_TRUE(CercaScontoQta(ditta(), chiaviProva(), 3, QStringLiteral("Euro"), QString(), t));
        EXPECT_EQ(t.modo, QString::fromUtf8(atteso));
    }

    // Quantity discounts switched off for the company.
    menu.impostaVar(QStringLiteral("Fat.ScontoQta"), QStringLiteral("n"));
    ScontoTrovato t;
    EXPECT_FALSE(CercaScontoQta(ditta(), chiaviProva(), 3, QStringLiteral("Euro"), QStringLiteral("5"), t));
    EXPECT_EQ(t.modo, QStringLiteral("T"));
    menu.impostaVar(QStringLiteral("Fat.ScontoQta"), QStringLiteral("S"));

    // A table without the reduction column still gives its discount, with the reduction -1.
    esegui(QStringLiteral("ALTER TABLE ScoQua DROP COLUMN PercRidProvv"));
    db.DimenticaSchema(chiave);
    EXPECT_TRUE(CercaScontoQta(ditta(), chiaviProva(), 3, QStringLiteral("Euro"), QString(), t));
    EXPECT_EQ(t.sconto, QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(t.ridProvv, -1);

    // A quantity of 0 runs no query at all; a failing one is shown and answers false.
    esegui(QStringLiteral("DROP TABLE ScoQua"));
    db.DimenticaSchema(chiave);
    provacalc::Messaggi messaggi;
    EXPECT_TRUE(CercaScontoQta(ditta(), chiaviProva(), 0, QStringLiteral("Euro"), QStringLiteral("5"), t));
    EXPECT_TRUE(messaggi.visti().empty());
    EXPECT_FALSE(CercaScontoQta(ditta(), chiaviProva(), 3, QStringLiteral("Euro"), QStringLiteral("5"), t));
    ASSERT_EQ(messaggi.visti().size(), 1u);
    EXPECT_TRUE(messaggi.visti()[0].testo.startsWith(QStringLiteral("Errore(3146): ")));
    EXPECT_EQ(t.modo, QStringLiteral("T"));
}

TEST_P(ScontiDb, CercaScontoTabResults)
{
    // The demo: the builder 15-01-0001 has 10 % on fixings (group MIN); the builders' category
    // IMP 8 % on work clothes (group ABB); the exporter 15-01-0002 a net drill at 139 replacing
    // the other discounts, with a commission reduction of 20.
    struct Caso {
        const char *nome;
        const char *articolo, *conto, *categoria, *gruppo, *tipo, *precedente;
        bool risultato;
        ScontoTrovato atteso;
    };
    const Caso casi[] = {
        {"gruppo del cliente", "VIT-M6-30", "15-01-0001", "IMP", "MIN", "3", "", true, {0, "M", "10", 0}},
        {"categoria", "GIU-LAV", "15-01-0001", "IMP", "ABB", "3", "", true, {0, "M", "8", 0}},
        {"prezzo netto", "TRA-18V", "15-01-0002", "ART", "ELU", "3", "", true, {139, "S", "", 20}},
        {"altro tipo di parte", "VIT-M6-30", "15-01-0001", "IMP", "MIN", "2", "", false, {0, "T", "", 0}},
        {"niente", "SMER-125", "15-01-0001", "IMP", "ELU", "3", "", false, {0, "T", "", 0}},
        {"niente, casella piena", "SMER-125", "15-01-0001", "IMP", "ELU", "3", "4", true, {0, "T", "", 0}},
        {"senza parte", "VIT-M6-30", "", "IMP", "MIN", "3", "", true, {0, "T", "", 0}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const ChiaviSconto k{QString::fromUtf8(c.tipo), QString::fromUtf8(c.articolo), QString::fromUtf8(c.conto),
                             QString::fromUtf8(c.categoria), QString::fromUtf8(c.gruppo), QStringLiteral("X"),
                             QStringLiteral("1")};
        ScontoTrovato t{7, QStringLiteral("X"), QStringLiteral("X"), 7};
        EXPECT_EQ(CercaScontoTab(ditta(), k, QStringLiteral("Euro"), QString::fromUtf8(c.precedente), t), c.risultato);
        EXPECT_DOUBLE_EQ(t.prezzo, c.atteso.prezzo);
        EXPECT_EQ(t.modo, c.atteso.modo);
        EXPECT_EQ(t.sconto, c.atteso.sconto);
        EXPECT_DOUBLE_EQ(t.ridProvv, c.atteso.ridProvv);
    }
}

TEST_P(ScontiDb, PrepSelScontiRefusesOtherTables)
{
    QString sql;
    EXPECT_THROW(PrepSelSconti(ditta(), QStringLiteral("Articoli"), sql, 1, M, M, M, QStringLiteral("GRP"), M, 0,
                               QString(), 3),
                 std::invalid_argument);
    // The packages discount of the header: a group row of ScoQua by the package count.
    PrepSelSconti(ditta(), QStringLiteral("scoqua"), sql, 1, M, M, M, QStringLiteral("GRP"), M, 0, QString(), 3);
    EXPECT_TRUE(sql.startsWith(QStringLiteral("Select 1 as Ord, ScoQua.* from ScoQua Where Articolo = '~ç~'")));
    EXPECT_TRUE(sql.endsWith(QStringLiteral(" and DaQuantita <= 3")));
}

// ---- The application of the discounts to the boxes of a line.

namespace {

// The detail window as the application sees it: its price search gives a mode and a discount.
class FinestraFinta : public FinestraPrezzo {
public:
    explicit FinestraFinta(ScontiRiga &stato) : m_stato(stato) {}
    void CercaPrezzo() override
    {
        ++chiamate;
        m_stato.modoListino = modo;
        m_stato.scontoListino = sconto;
    }
    QString modo = QStringLiteral("M");
    QString sconto;
    int chiamate = 0;

private:
    ScontiRiga &m_stato;
};

struct Caselle : TestiSconto {
    void imposta(const char *c, const char *a, const char *q, const char *t, const char *p)
    {
        *this = {{QString::fromUtf8(c), QString::fromUtf8(a), QString::fromUtf8(q), QString::fromUtf8(t),
                  QString::fromUtf8(p)}};
    }
};

// A line whose discounts were all found already (no search runs): customer 2, article 4, price
// list "M" with 3, document list "S" with 7, no quantity or table discount.
ScontiRiga statoBase()
{
    ScontiRiga s;
    s.scontoCliente = QStringLiteral("2");
    s.scontoArticolo = QStringLiteral("4");
    s.modoListino = QStringLiteral("M");
    s.scontoListino = QStringLiteral("3");
    s.modoListinoDoc = QStringLiteral("S");
    s.scontoListinoDoc = QStringLiteral("7");
    s.qta = {0, QStringLiteral("T"), QString(), 0};
    s.tab = {0, QStringLiteral("T"), QString(), 0};
    return s;
}

ScontiRiga con(ScontiRiga s, const std::function<void(ScontiRiga &)> &f)
{
    f(s);
    return s;
}

}  // namespace

TEST_P(ScontiDb, ImpostaScontiFillsTheBoxesByMode)
{
    struct Caso {
        const char *nome;
        ScontiRiga stato;
        bool azzera;
        // Expected boxes: customer, article, quantity, table, price (the boxes start as
        // "9", "8", "6", "5", "10,00").
        const char *cli, *art, *qta, *tab, *prezzo;
    };
    const auto qta = [](double prezzo, const char *modo) {
        return [=](ScontiRiga &s) { s.qta = {prezzo, QString::fromUtf8(modo), QStringLiteral("15"), 0}; };
    };
    const auto tab = [](double prezzo, const char *modo) {
        return [=](ScontiRiga &s) { s.tab = {prezzo, QString::fromUtf8(modo), QStringLiteral("12"), 0}; };
    };
    const auto listino = [](const char *modo) {
        return [=](ScontiRiga &s) { s.modoListino = QString::fromUtf8(modo); };
    };
    const Caso casi[] = {
        {"promozione Q", con(con(statoBase(), listino("Q")), qta(1.5, "0")), true, "2", "", "", "", "10,00"},
        {"promozione P", con(con(statoBase(), listino("P")), tab(9.9, "S")), true, "", "", "", "", "10,00"},
        {"promozione senza azzerare", con(statoBase(), listino("Q")), false, "9", "8", "", "5", "10,00"},
        {"quantità T, tabella T", statoBase(), true, "2", "4+3", "", "", "10,00"},
        {"quantità 0", con(statoBase(), qta(1.5, "0")), true, "2", "", "15", "", "1,50"},
        {"quantità 1", con(statoBase(), qta(1.5, "1")), true, "", "", "15", "", "1,50"},
        {"quantità 2", con(con(statoBase(), qta(0, "2")), tab(9.9, "M")), true, "2", "", "15", "", "10,00"},
        {"quantità 3", con(con(statoBase(), qta(0, "3")), tab(9.9, "M")), true, "", "", "15", "", "10,00"},
        {"tabella S", con(statoBase(), tab(0, "S")), true, "", "", "", "12", "10,00"},
        {"tabella A", con(statoBase(), tab(0, "A")), true, "", "4+3", "", "12", "10,00"},
        {"tabella C", con(statoBase(), tab(0, "C")), true, "2", "", "", "12", "10,00"},
        {"tabella, altra lettera", con(statoBase(), tab(0, "M")), true, "2", "4+3", "", "12", "10,00"},
        {"tabella con prezzo", con(statoBase(), tab(9.9, "M")), true, "2", "4+3", "", "12", "9,90"},
        // A table discount found while a quantity discount applies: the price stays the quantity's,
        // or what it was.
        {"tabella e quantità con prezzi", con(con(statoBase(), qta(1.5, "0")), tab(9.9, "M")), true, "2", "", "15",
         "12", "1,50"},
        {"tabella con prezzo, quantità senza", con(con(statoBase(), qta(0, "0")), tab(9.9, "M")), true, "2", "", "15",
         "12", "10,00"},
        // Without the reset the filled boxes stay, and a filled table box is not worked again.
        {"senza azzerare", con(statoBase(), tab(9.9, "S")), false, "9", "8", "", "5", "10,00"},
        {"listino L, listino del documento S", con(statoBase(), listino("L")), true, "2", "7", "", "", "10,00"},
        {"listino S", con(statoBase(), listino("S")), true, "2", "3", "", "", "10,00"},
        {"listino 0", con(statoBase(), listino("0")), true, "2", "4", "", "", "10,00"},
        {"listino, altra lettera", con(statoBase(), listino("X")), true, "2", "", "", "", "10,00"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Caselle b;
        b.imposta("9", "8", "6", "5", "10,00");
        ScontiRiga stato = c.stato;
        FinestraFinta finestra(stato);
        ImpostaSconti(ditta(), &finestra, b, chiaviProva(), 10, QStringLiteral("Euro"), stato, 2, c.azzera,
                      true);
        EXPECT_EQ(b.cliente, QString::fromUtf8(c.cli));
        EXPECT_EQ(b.articolo, QString::fromUtf8(c.art));
        EXPECT_EQ(b.quantita, QString::fromUtf8(c.qta));
        EXPECT_EQ(b.tabella, QString::fromUtf8(c.tab));
        EXPECT_EQ(b.prezzo, QString::fromUtf8(c.prezzo));
        EXPECT_EQ(finestra.chiamate, 0);  // the price-list mode was known
    }
}

TEST_P(ScontiDb, ImpostaScontiSearchesWhatIsNotKnownYet)
{
    // A new line of the builder: screws, 120 boxes. Nothing searched yet.
    const ChiaviSconto viti{QStringLiteral("3"), QStringLiteral("VIT-M6-30"), QStringLiteral("15-01-0001"),
                            QStringLiteral("IMP"), QStringLiteral("MIN"), QStringLiteral("VIT"), QStringLiteral("1")};
    ScontiRiga stato;
    stato.scontoCliente = QStringLiteral("2");
    stato.scontoArticolo = QStringLiteral("4");
    FinestraFinta finestra(stato);
    finestra.sconto = QStringLiteral("6");
    Caselle b;
    b.imposta("", "", "", "", "4,80");
    ImpostaSconti(ditta(), &finestra, b, viti, QStringLiteral("120"), QStringLiteral("Euro"), stato, 2, true,
                  true);
    EXPECT_EQ(finestra.chiamate, 1);
    EXPECT_EQ(stato.modoListino, QStringLiteral("M"));
    EXPECT_EQ(b.cliente, QStringLiteral("2"));
    EXPECT_EQ(b.articolo, QString());  // cleared by the quantity discount
    EXPECT_EQ(b.quantita, QStringLiteral("10"));
    EXPECT_EQ(b.tabella, QStringLiteral("10"));
    EXPECT_EQ(b.prezzo, QStringLiteral("4,80"));
    EXPECT_EQ(stato.qta.modo, QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(stato.qta.ridProvv, 10);
    EXPECT_EQ(stato.tab.modo, QStringLiteral("M"));
    EXPECT_DOUBLE_EQ(stato.tab.ridProvv, 0);

    // Quantity mode "2": the table discount is never searched.
    ScontiRiga s2;
    s2.qta = {0, QStringLiteral("2"), QStringLiteral("15"), 0};
    FinestraFinta f2(s2);
    b.imposta("", "", "", "", "");
    ImpostaSconti(ditta(), &f2, b, viti, 120, QStringLiteral("Euro"), s2, 2, true, true);
    EXPECT_EQ(s2.tab.modo, QStringLiteral("N"));
    EXPECT_EQ(b.tabella, QString());

    // A filled table box and no reset: no search either.
    ScontiRiga s3;
    s3.qta = {0, QStringLiteral("T"), QString(), 0};
    FinestraFinta f3(s3);
    b.imposta("", "", "", "5", "");
    ImpostaSconti(ditta(), &f3, b, viti, 120, QStringLiteral("Euro"), s3, 2, false, true);
    EXPECT_EQ(s3.tab.modo, QStringLiteral("N"));
    EXPECT_EQ(b.tabella, QStringLiteral("5"));

    // The level windows: no article discount from the price list, so no call to the window.
    ScontiRiga s4;
    b.imposta("", "8", "", "", "");
    ImpostaSconti(ditta(), nullptr, b, viti, 10, QStringLiteral("Euro"), s4, 2, true, false);
    EXPECT_EQ(b.articolo, QStringLiteral("8"));
    EXPECT_EQ(b.tabella, QStringLiteral("10"));

    // A promotion price: nothing searched, and the reductions not searched become 0.
    ScontiRiga s5;
    s5.modoListino = QStringLiteral("P");
    ImpostaSconti(ditta(), nullptr, b, viti, 120, QStringLiteral("Euro"), s5, 2, true, false);
    EXPECT_EQ(s5.qta.modo, QStringLiteral("N"));
    EXPECT_EQ(s5.tab.modo, QStringLiteral("N"));
    EXPECT_DOUBLE_EQ(s5.qta.ridProvv, 0);
    EXPECT_DOUBLE_EQ(s5.tab.ridProvv, 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, ScontiDb, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace calcoliricercascontitest
