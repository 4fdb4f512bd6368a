// Level conditions, stock quantities, minimum stock, last cost and level captions.
#include "ProvaCalcDb.h"
#include "calc/CalcoliMagazzino.h"

#include <gtest/gtest.h>

namespace calcolimagazzinotest {
namespace {

using namespace Calcoli;

TEST(CodLivello, LeadingBlanksGoAndAnEmptyCodeIsTheMarker)
{
    // The argument must be a variable, since CodLivello trims it in place as well as returning the
    // code. The result and the variable differ for a blank code, where just the result carries the
    // marker.
    QString codice = QStringLiteral("  46 ");
    EXPECT_EQ(CodLivello(codice), QStringLiteral("46 "));
    EXPECT_EQ(codice, QStringLiteral("46 "));  // trailing blanks stay
    QString bianco = QStringLiteral("   ");
    EXPECT_EQ(CodLivello(bianco), QStringLiteral("~ç~"));
    EXPECT_EQ(bianco, QString());  // the caller's variable is left empty, not the marker
}

TEST(TrimDestro, OnlyTrailingBlanksOfATextGo)
{
    EXPECT_EQ(TrimDestro(QStringLiteral("  ART 1  ")), QVariant(QStringLiteral("  ART 1")));
    EXPECT_EQ(TrimDestro(QStringLiteral("   ")), QVariant(QString()));
    // The function takes a variant: a number comes back as it is, not turned into text.
    EXPECT_EQ(TrimDestro(12.5), QVariant(12.5));
    // A null text stays null and does not become an empty one, so a missing value can still be
    // told apart after trimming.
    EXPECT_TRUE(TrimDestro(QVariant(QMetaType(QMetaType::QString))).isNull());
}

namespace {

// Fixture for stock, cost and level tests. Its tests add their own progress rows under codes such
// as PROVA-G, or use articles of the demo data.
class MagazzinoDb : public provacalc::DittaDb {
protected:
    // The amounts combine as on hand = iniz + car - scar and available = on hand + ordFor -
    // impCli. For 10, 5, 3, 4, 6 that is 12 on hand and 12 + 4 - 6 = 10 available.
    void prog(const QString &magazzino, const QString &l1, const QString &l2, double iniz, double car, double scar,
              double ordFor, double impCli, int anno = 2024, const QString &articolo = QStringLiteral("PROVA-G"))
    {
        esegui(QStringLiteral("INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaIniziale, "
                              "QtaCarico, QtaScarico, QtaOrdFor, QtaImpCli) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {anno, magazzino, articolo, l1, l2, iniz, car, scar, ordFor, impCli});
    }
};

}  // namespace

TEST_P(MagazzinoDb, PrepSqlLivWritesTheCodesOnlyWhereTheyCount)
{
    struct Caso {
        const char *gesTaglie;
        int numLivelli;
        // A missing code becomes the marker in PrepSqlLiv, so it asks for rows without that level.
        // In LeggiGiacenza a missing code means the opposite: no condition on that level.
        std::optional<QString> l1, l2;
        int vuoto, forza;
        const char *atteso;
    };
    const QString t46 = QStringLiteral("46"), blu = QStringLiteral("BLU");
    // The order of precedence shows in the cases: a setting other than S in either case gives the
    // markers, then vuoto does, then forza keeps both codes, and only then does numLivelli decide
    // how many of them count. The text starts with " And", ready to follow an existing condition.
    // A quote inside a code is doubled so that it does not end the literal.
    const Caso casi[] = {
        {"S", 2, t46, blu, 0, 0, " And Livello1 = '46' And Livello2 = 'BLU'"},
        {"s", 2, t46, blu, 0, 0, " And Livello1 = '46' And Livello2 = 'BLU'"},
        {"S", 1, t46, blu, 0, 0, " And Livello1 = '46' And Livello2 = '~ç~'"},  // held by one level only
        {"S", 1, t46, blu, 0, -1, " And Livello1 = '46' And Livello2 = 'BLU'"}, // unless forced
        {"S", 0, t46, blu, 0, 0, " And Livello1 = '~ç~' And Livello2 = '~ç~'"},
        {"S", 0, t46, blu, 0, -1, " And Livello1 = '46' And Livello2 = 'BLU'"},
        {"S", 2, t46, blu, 1, -1, " And Livello1 = '~ç~' And Livello2 = '~ç~'"}, // empty flag wins over force
        {"S", 2, std::nullopt, blu, 0, 0, " And Livello1 = '~ç~' And Livello2 = 'BLU'"},
        {"N", 2, t46, blu, 0, -1, " And Livello1 = '~ç~' And Livello2 = '~ç~'"}, // levels not managed
        {"", 2, t46, blu, 0, 0, " And Livello1 = '~ç~' And Livello2 = '~ç~'"},
        {"S", 2, QStringLiteral("O'K"), blu, 0, 0, " And Livello1 = 'O''K' And Livello2 = 'BLU'"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(testing::Message() << c.gesTaglie << " " << c.numLivelli << " " << c.vuoto << " " << c.forza);
        // Must be set before the call, because the result depends on this setting as well as on
        // the arguments.
        menu.impostaVar(QStringLiteral("Mag.GesTaglie"), QString::fromUtf8(c.gesTaglie));
        EXPECT_EQ(PrepSqlLiv(ditta(), c.numLivelli, c.l1, c.l2, c.vuoto, c.forza), QString::fromUtf8(c.atteso));
    }
}

TEST_P(MagazzinoDb, LeggiGiacenzaSumsTheRowsAsked)
{
    const QString M = QStringLiteral("~ç~");
    prog(QStringLiteral("01"), M, M, 10, 5, 3, 4, 6);
    prog(QStringLiteral("02"), M, M, 1, 1, 0, 0, 0);
    // On hand 7 - 2 = 5 and available 5 - 1 = 4. These amounts enter the totals only when no level
    // is asked for or this one is.
    prog(QStringLiteral("01"), QStringLiteral("46"), QStringLiteral("BLU"), 7, 0, 2, 0, 1);
    prog(QStringLiteral("01"), M, M, 100, 0, 0, 0, 0, 2023);  // another year
    struct Caso {
        const char *nome;
        QString magazzino;
        std::optional<QString> l1, l2;
        Giacenza attesa;
    };
    // The expected values are on hand, available and ordered. With both levels missing, warehouse
    // 01 gives 12 + 5 = 17 on hand and 10 + 4 = 14 available. A blank warehouse counts as none
    // given, and a search without rows gives zeros, not an error.
    const Caso casi[] = {
        {"un magazzino, senza livelli", QStringLiteral("01"), M, M, {12, 10, 4}},
        {"tutti i magazzini", QString(), M, M, {14, 12, 4}},
        {"magazzino in bianco", QStringLiteral("  "), M, M, {14, 12, 4}},
        {"ogni livello", QStringLiteral("01"), std::nullopt, std::nullopt, {17, 14, 4}},
        {"un livello", QStringLiteral("01"), QStringLiteral("46"), std::nullopt, {5, 4, 0}},
        {"nessuna riga", QStringLiteral("09"), M, M, {0, 0, 0}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const Giacenza g = LeggiGiacenza(ditta(), QStringLiteral("PROVA-G"), 2024, c.magazzino, c.l1, c.l2);
        EXPECT_DOUBLE_EQ(g.giacenza, c.attesa.giacenza);
        EXPECT_DOUBLE_EQ(g.disponibile, c.attesa.disponibile);
        EXPECT_DOUBLE_EQ(g.ordinato, c.attesa.ordinato);
    }
}

TEST_P(MagazzinoDb, LeggiGiacenzeLivelliReadsEveryPairAtOnce)
{
    const QString M = QStringLiteral("~ç~");
    prog(QStringLiteral("01"), QStringLiteral("46"), QStringLiteral("BLU"), 7, 0, 2, 0, 1);
    prog(QStringLiteral("02"), QStringLiteral("46"), QStringLiteral("blu"), 1, 1, 0, 3, 0);  // the same pair, other case
    prog(QStringLiteral("01"), QStringLiteral("48"), M, -1, 0, 0, 0, 0);
    prog(QStringLiteral("01"), QStringLiteral("50"), QStringLiteral("NER"), 100, 0, 0, 0, 0, 2023);  // another year
    // Warehouse 01: 46/BLU 7 - 2 = 5 on hand, 5 - 1 = 4 available; 48 without colour -1.
    // Every warehouse: 46/BLU 5 + 2 = 7 on hand, 7 + 3 - 1 = 9 available, 3 ordered.
    const auto uno = LeggiGiacenzeLivelli(ditta(), QStringLiteral("PROVA-G"), 2024, QStringLiteral("01"));
    // Two entries: the row of warehouse 02 and the one of 2023 are left out. The check is fatal,
    // so the lookups below do not run on a map of the wrong size.
    ASSERT_EQ(uno.size(), 2u);
    EXPECT_DOUBLE_EQ(uno.at({QStringLiteral("46"), QStringLiteral("BLU")}).giacenza, 5);
    EXPECT_DOUBLE_EQ(uno.at({QStringLiteral("46"), QStringLiteral("BLU")}).disponibile, 4);
    // The keys of the map are in upper case, the marker included: its ç becomes Ç, so a lookup
    // with the plain marker would not find the entry. Negative stock is reported as it is.
    EXPECT_DOUBLE_EQ(uno.at({QStringLiteral("48"), M.toUpper()}).giacenza, -1);
    const auto tutti = LeggiGiacenzeLivelli(ditta(), QStringLiteral("PROVA-G"), 2024, QString());
    const Giacenza g = tutti.at({QStringLiteral("46"), QStringLiteral("BLU")});
    EXPECT_DOUBLE_EQ(g.giacenza, 7);
    EXPECT_DOUBLE_EQ(g.disponibile, 9);
    EXPECT_DOUBLE_EQ(g.ordinato, 3);
    // Each pair as the single read gives it.
    const Giacenza s = LeggiGiacenza(ditta(), QStringLiteral("PROVA-G"), 2024, QString(), QStringLiteral("46"), QStringLiteral("BLU"));
    // The single read, asked for BLU, must also count the row stored as blu, or the two results
    // would differ.
    EXPECT_DOUBLE_EQ(s.giacenza, g.giacenza);
    EXPECT_DOUBLE_EQ(s.disponibile, g.disponibile);
}

TEST_P(MagazzinoDb, LeggiGiacenzeArticoliReadsManyArticlesAsTheSingleReadDoes)
{
    const QString M = QStringLiteral("~ç~");
    prog(QStringLiteral("01"), M, M, 10, 5, 3, 4, 6);
    prog(QStringLiteral("01"), QStringLiteral("46"), QStringLiteral("BLU"), 7, 0, 2, 0, 1);
    prog(QStringLiteral("02"), M, M, 1, 1, 0, 0, 0);
    // Spelt in lower case on purpose: together with the next row it must add up to one article, 3
    // + 2 = 5.
    prog(QStringLiteral("01"), M, M, 3, 0, 0, 0, 0, 2024, QStringLiteral("prova-h"));
    prog(QStringLiteral("01"), QStringLiteral("46"), M, 2, 0, 0, 0, 0, 2024, QStringLiteral("PROVA-H"));
    prog(QStringLiteral("01"), M, M, 100, 0, 0, 0, 0, 2023, QStringLiteral("PROVA-H"));  // another year
    // More codes than one statement takes: the articles with rows come in the second.
    QStringList articoli;
    // The fillers have no rows and push the real codes past the first statement. With a much
    // shorter list the joining of several statements would no longer be tested.
    for (int i = 0; i < 450; ++i)
        articoli << QStringLiteral("NESSUNO-%1").arg(i);
    // PROVA-G is listed twice in different case; its stock must still be counted once.
    articoli << QStringLiteral("prova-g") << QStringLiteral("PROVA-H") << QStringLiteral("PROVA-G");
    for (const QString &magazzino : {QStringLiteral("01"), QString()}) {
        SCOPED_TRACE(magazzino.toStdString());
        const auto tutte = LeggiGiacenzeArticoli(ditta(), articoli, 2024, magazzino);
        // Warehouse 01: PROVA-G 10 + 5 - 3 + 7 - 2 = 17 on hand, 17 + 4 - 6 - 1 = 14 available;
        // every warehouse 2 more. PROVA-H 3 + 2, its two spellings one article.
        ASSERT_EQ(tutte.size(), 2u);
        // The map is keyed by the code in upper case, whatever spelling the list or the rows use.
        // Codes without rows have no entry, hence 2 entries for 453 codes.
        for (const QString &articolo : {QStringLiteral("PROVA-G"), QStringLiteral("PROVA-H")}) {
            // No level is given, so the single read adds up the rows of each level, as the read of
            // many articles does.
            const Giacenza s = LeggiGiacenza(ditta(), articolo, 2024, magazzino, std::nullopt, std::nullopt);
            const Giacenza &g = tutte.at(articolo);
            EXPECT_DOUBLE_EQ(g.giacenza, s.giacenza);
            EXPECT_DOUBLE_EQ(g.disponibile, s.disponibile);
            EXPECT_DOUBLE_EQ(g.ordinato, s.ordinato);
        }
        EXPECT_DOUBLE_EQ(tutte.at(QStringLiteral("PROVA-G")).giacenza, magazzino.isEmpty() ? 19 : 17);
        EXPECT_DOUBLE_EQ(tutte.at(QStringLiteral("PROVA-G")).disponibile, magazzino.isEmpty() ? 16 : 14);
        EXPECT_DOUBLE_EQ(tutte.at(QStringLiteral("PROVA-H")).giacenza, 5);
    }
    // An empty list gives an empty map, not the stock of the whole table.
    EXPECT_TRUE(LeggiGiacenzeArticoli(ditta(), {}, 2024, QString()).empty());
}

TEST_P(MagazzinoDb, LeggiGiacenzaKeepsTheQuantityDecimalsOfTheOrdered)
{
    // Two quantity decimals: stock, availability and the ordered quantity all keep them (the
    // ordered quantity is not cut to whole units).
    const QString M = QStringLiteral("~ç~");
    // 10,5 + 0,125 = 10,625 is exact in binary, so it is a true tie: rounding half to even would
    // give 10,62 instead of 10,63.
    prog(QStringLiteral("01"), M, M, 10.5, 0.125, 0, 4.256, 1.004);
    const Giacenza g = LeggiGiacenza(ditta(), QStringLiteral("PROVA-G"), 2024, QStringLiteral("01"), M, M);
    EXPECT_DOUBLE_EQ(g.giacenza, 10.63);     // 10,625 half up
    EXPECT_DOUBLE_EQ(g.disponibile, 13.88);  // 10,625 + 4,256 - 1,004 from the unrounded sums
    EXPECT_DOUBLE_EQ(g.ordinato, 4.26);
}

TEST_P(MagazzinoDb, LeggiScortaMinFallsBackOnTheArticle)
{
    // The demo: VIT-M6-30 at least 20 in warehouse 01, every stock article 5 of its own.
    esegui(QStringLiteral("UPDATE Articoli SET ScortaMinima = 50 WHERE Articolo = 'SIL-ACR'"));
    esegui(QStringLiteral("INSERT INTO ArtScorte (Articolo, Magazzino, Livello1, Livello2, ScortaMinima) "
                          "VALUES ('TAS-8', '01', '~ç~', '~ç~', 0)"));
    struct Caso {
        const char *articolo, *magazzino;
        QVariant attesa;
    };
    // The warehouse minimum is used when it is there and not 0, otherwise the article's own. It is
    // not the larger of the two: SIL-ACR gives 24 against its own 50. An unknown article gives an
    // invalid variant, which differs from a minimum of 0.
    const Caso casi[] = {
        {"VIT-M6-30", "01", 20.0},
        {"VIT-M6-30", "02", 5.0},   // no row for the warehouse
        {"TAS-8", "01", 5.0},       // a warehouse value of 0 falls back
        {"SIL-ACR", "01", 24.0},    // the warehouse value, although the article's own is larger
        {"NON-ESISTE", "01", QVariant()},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.articolo);
        const QVariant v = LeggiScortaMin(ditta(), QString::fromUtf8(c.articolo), QString::fromUtf8(c.magazzino));
        EXPECT_EQ(v.isValid(), c.attesa.isValid());
        // An invalid variant converts to 0, so the number is compared just where one is expected.
        if (c.attesa.isValid()) {
            EXPECT_DOUBLE_EQ(v.toDouble(), c.attesa.toDouble());
        }
    }
}

TEST_P(MagazzinoDb, UltCostoGivesTheEuroCost)
{
    // Collects the messages shown from here on. UltCosto merely returns one, so each result is
    // passed to mostra to be recorded.
    provacalc::Messaggi messaggi;
    Comune::Messaggi::mostra(UltCosto(ditta(), QStringLiteral("VIT-M6-30"), 2024));
    Comune::Messaggi::mostra(UltCosto(ditta(), QStringLiteral("VIT-M6-30"), 2023));
    esegui(QStringLiteral("INSERT INTO ArticoliCosti (Anno, Articolo, Livello1, Livello2, CostoUltimo) "
                          "VALUES (2024, 'PAN-LAV', '54', '~ç~', 1234.5)"));
    // The row was stored with 54 and no second level, yet the call also names NER. With 1 passed
    // as the number of levels the second code does not count, so the row is found.
    Comune::Messaggi::mostra(UltCosto(ditta(), QStringLiteral("PAN-LAV"), 2024, 1, QStringLiteral("54"), QStringLiteral("NER")));
    Comune::Messaggi::mostra(UltCosto(ditta(), QStringLiteral("PAN-LAV"), 2024));  // without levels: the row without them (12,40)
    // Fatal, because the lines below index the list.
    ASSERT_EQ(messaggi.visti().size(), 4u);
    EXPECT_EQ(messaggi.visti()[0].testo, QStringLiteral("Ultimo Costo: 2,3500"));
    EXPECT_EQ(messaggi.visti()[0].pulsanti, QStringList{QStringLiteral("&Ok")});
    // A year without a cost gives a notice of its own, not a cost of 0.
    EXPECT_EQ(messaggi.visti()[1].testo, QStringLiteral("Ultimo Costo non disponibile"));
    EXPECT_EQ(messaggi.visti()[2].testo, QStringLiteral("Ultimo Costo: 1.234,5000"));
    EXPECT_EQ(messaggi.visti()[3].testo, QStringLiteral("Ultimo Costo: 12,4000"));

    // A failure is shown in place of the cost.
    esegui(QStringLiteral("DROP TABLE ArticoliCosti"));
    // The table is gone by now, so this step has to come after the reads of real costs. The
    // database failure must come back as a message, not leave UltCosto as an exception.
    Comune::Messaggi::mostra(UltCosto(ditta(), QStringLiteral("VIT-M6-30"), 2024));
    ASSERT_EQ(messaggi.visti().size(), 5u);
    // Only the start is compared, which leaves the rest of the text free to differ between
    // engines.
    EXPECT_TRUE(messaggi.visti()[4].testo.startsWith(QStringLiteral("Errore(3146): "))) << messaggi.visti()[4].testo.toStdString();
}

TEST_P(MagazzinoDb, UltCostoShowsNothingItselfAndTellsANoticeFromAnError)
{
    provacalc::Messaggi messaggi;
    const Comune::Messaggi::Messaggio costo = UltCosto(ditta(), QStringLiteral("VIT-M6-30"), 2024);
    EXPECT_EQ(costo.genere, Comune::Messaggi::Messaggio::Genere::Avviso);
    EXPECT_EQ(costo.testo, QStringLiteral("Ultimo Costo: 2,3500"));
    esegui(QStringLiteral("DROP TABLE ArticoliCosti"));
    const Comune::Messaggi::Messaggio guasto = UltCosto(ditta(), QStringLiteral("VIT-M6-30"), 2024);
    // The kind is what lets the caller tell a failed read from an ordinary notice; the text alone
    // would have to be parsed.
    EXPECT_EQ(guasto.genere, Comune::Messaggi::Messaggio::Genere::Errore);
    EXPECT_TRUE(guasto.testo.startsWith(QStringLiteral("Errore(3146): "))) << guasto.testo.toStdString();
    EXPECT_TRUE(messaggi.visti().empty());  // the window shows them, not the calculation
}

TEST_P(MagazzinoDb, MostraDesLivelliNamesTheLevelGroups)
{
    esegui(QStringLiteral("UPDATE Articoli SET LivGruppo1 = NULL, LivGruppo2 = 'COLORI' WHERE Articolo = 'TAS-8'"));
    struct Caso {
        const char *articolo, *gesTaglie, *didascalia1, *didascalia2;
        int numLivelli;  // -7: left as it was
    };
    // The count is the position of the last group, not how many there are: TAS-8 has just a second
    // group and still gives 2. A level without a group keeps its generic caption. For an unknown
    // or blank article, or with the setting at N, both captions are generic and the count is not
    // written.
    const Caso casi[] = {
        {"GIU-LAV", "S", "Taglie:", "Colori:", 2},
        {"PAN-LAV  ", "S", "Taglie:", "Livello 2:", 1},
        {"VIT-M6-30", "S", "Livello 1:", "Livello 2:", 0},
        {"TAS-8", "S", "Livello 1:", "Colori:", 2},  // a second group without a first
        {"NON-ESISTE", "S", "Livello 1:", "Livello 2:", -7},
        {"   ", "S", "Livello 1:", "Livello 2:", -7},
        {"GIU-LAV", "N", "Livello 1:", "Livello 2:", -7},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(testing::Message() << c.articolo << " " << c.gesTaglie);
        menu.impostaVar(QStringLiteral("Mag.GesTaglie"), QString::fromUtf8(c.gesTaglie));
        QString articolo = QString::fromUtf8(c.articolo);
        // -7 is a value no article gives, so finding it afterwards proves that the count was not
        // written.
        int n = -7;
        const DidascalieLivelli d = MostraDesLivelli(ditta(), articolo, n);
        EXPECT_EQ(d.livello1, QString::fromUtf8(c.didascalia1));
        EXPECT_EQ(d.livello2, QString::fromUtf8(c.didascalia2));
        EXPECT_EQ(n, c.numLivelli);
        // The trimming of the code is checked only with the setting at S; nothing is asserted
        // about the variable for N.
        if (QString::fromUtf8(c.gesTaglie) == u"S") {
            EXPECT_EQ(articolo, QString::fromUtf8(c.articolo).trimmed());  // trailing blanks removed
        }
    }
}

// Runs each MagazzinoDb test once per engine; the plain TEST cases above need no database and run
// once.
INSTANTIATE_TEST_SUITE_P(Motori, MagazzinoDb, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace calcolimagazzinotest
