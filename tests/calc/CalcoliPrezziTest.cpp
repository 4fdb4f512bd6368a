// The article price search on the demo company (working date 15/03/2024, inside the March
// promotion of the dowels TAS-8 on list L1).
#include "ProvaCalcDb.h"
#include "calc/CalcoliPrezzi.h"

#include <gtest/gtest.h>

namespace calcoliprezzitest {
namespace {

using namespace Calcoli;

namespace {

class PrezziDb : public provacalc::DittaDb {
protected:
    // A line of a customer invoice in euro on the reseller list, without VAT and without levels.
    static RichiestaPrezzo riga(const char *articolo, const char *listino = "L1")
    {
        RichiestaPrezzo r;
        r.qualeImporto = QStringLiteral("L");
        r.tipoParte = QStringLiteral("3");
        r.conto = QStringLiteral("15-01-0001");
        r.annoCosti = 2024;
        r.articolo = QString::fromUtf8(articolo);
        r.listino = QString::fromUtf8(listino);
        r.listinoIvato = QStringLiteral("N");
        r.rigaIvata = QStringLiteral("N");
        r.dataRif = QStringLiteral("15/03/2024");
        r.moneta = QStringLiteral("Euro");
        r.decimali = 4;
        r.fattoreConv = 1;
        r.um = QStringLiteral("CF");
        r.aliquotaIva = 22;
        return r;
    }

    struct Caso {
        const char *nome;
        RichiestaPrezzo richiesta;
        double prezzo;
        const char *modo;
        const char *sconto;
    };
    void prova(const std::vector<Caso> &casi)
    {
        for (const Caso &c : casi) {
            SCOPED_TRACE(c.nome);
            QString sconto = QStringLiteral("prima"), modo = QStringLiteral("prima");
            const std::optional<double> p = CercaPrezzoArt(ditta(), c.richiesta, sconto, modo);
            ASSERT_TRUE(p.has_value());
            EXPECT_DOUBLE_EQ(*p, c.prezzo);
            EXPECT_EQ(modo, QString::fromUtf8(c.modo));
            EXPECT_EQ(sconto, QString::fromUtf8(c.sconto));
        }
    }
};

RichiestaPrezzo con(RichiestaPrezzo r, const std::function<void(RichiestaPrezzo &)> &f)
{
    f(r);
    return r;
}

}  // namespace

TEST_P(PrezziDb, PriceListRowOfTheDate)
{
    // A period of the screws on L1 that starts after the working date.
    esegui(QStringLiteral("INSERT INTO ArtListini (Articolo, Livello1, Livello2, Listino, DataInizio, DataFine, Prezzo, "
                          "PrezzoLire, Sconto, ScoSomSost) VALUES ('VIT-M6-30', '~ç~', '~ç~', 'L1', ?, ?, 5.05, 9778, "
                          "'3+2', 'S')"),
           {QDate(2024, 6, 1), QDate(9999, 12, 31)});
    prova({
        // The row says "L" and has no discount: the list's mode and discount.
        {"listino rivenditori", riga("VIT-M6-30"), 4.80, "M", ""},
        {"listino imprese, sconto del listino", riga("VIT-M6-30", "L2"), 4.80, "M", "5"},
        {"periodo dell'anno prima", con(riga("VIT-M6-30"), [](auto &r) { r.dataRif = QStringLiteral("01/06/2023"); }),
         4.60, "M", ""},
        // The row starting after the date is ignored; once it starts, its own mode and discount.
        {"periodo futuro ignorato", riga("VIT-M6-30"), 4.80, "M", ""},
        {"periodo futuro iniziato", con(riga("VIT-M6-30"), [](auto &r) { r.dataRif = QDate(2024, 7, 1); }), 5.05,
         "S", "3+2"},
        {"prima di ogni periodo", con(riga("VIT-M6-30"), [](auto &r) { r.dataRif = QStringLiteral("31/12/2022"); }), 0,
         "M", ""},
        {"in lire", con(riga("VIT-M6-30"), [](auto &r) { r.moneta = QStringLiteral("L."), r.decimali = 0; }), 9294,
         "M", ""},
        {"listino in bianco", con(riga("VIT-M6-30"), [](auto &r) { r.listino = QStringLiteral("   "); }), 0, "M", ""},
        {"articolo senza prezzo", riga("NON-ESISTE"), 0, "M", ""},
    });
}

TEST_P(PrezziDb, VatIsAddedOrTakenOffToMatchTheLine)
{
    prova({
        // The public list includes VAT: 7,90 / 1,22 = 6,4754 for a line without it; 6,48 + 1,43 of
        // VAT would exceed 7,90, so the taxable part is truncated.
        {"listino ivato, riga netta", con(riga("VIT-M6-30", "LIVA"), [](auto &r) { r.listinoIvato = QStringLiteral("S"), r.decimali = 2; }),
         6.47, "M", ""},
        {"listino netto, riga ivata", con(riga("VIT-M6-30"), [](auto &r) { r.rigaIvata = QStringLiteral("S"), r.decimali = 2; }),
         5.86, "M", ""},  // 4,80 + 1,056 rounded
        {"entrambi ivati", con(riga("VIT-M6-30", "LIVA"), [](auto &r) { r.listinoIvato = r.rigaIvata = QStringLiteral("s"); }),
         7.90, "M", ""},
        // A blank list searches nothing: the price 0 stays "without VAT" and gains none.
        {"listino in bianco, riga ivata", con(riga("VIT-M6-30", ""), [](auto &r) { r.rigaIvata = QStringLiteral("S"); }), 0,
         "M", ""},
    });
}

TEST_P(PrezziDb, PromotionRunningOnTheDate)
{
    provacalc::Messaggi messaggi;
    prova({
        {"promozione di marzo", riga("TAS-8"), 2.90, "Q", ""},
        {"ultimo giorno compreso", con(riga("TAS-8"), [](auto &r) { r.dataRif = QStringLiteral("31/03/2024"); }), 2.90,
         "Q", ""},
        {"finita il giorno prima", con(riga("TAS-8"), [](auto &r) { r.dataRif = QStringLiteral("01/04/2024"); }), 3.20,
         "M", ""},
        {"in lire", con(riga("TAS-8"), [](auto &r) { r.moneta = QStringLiteral("L."), r.decimali = 0; }), 5615, "Q", ""},
        {"altro listino", riga("TAS-8", "L2"), 3.20, "M", "5"},
    });
    // The promotion asks to be announced, each time it is found.
    ASSERT_EQ(messaggi.visti().size(), 3u);
    EXPECT_EQ(messaggi.visti()[0].testo,
              QStringLiteral("Articolo con prezzo in promozione: \r\nPromozione di marzo: tasselli in nylon a 2,90 euro"));

    // Two promotions on the date: the one that started last, here without the customer discount
    // and without a notice; "s" announces like "S".
    esegui(QStringLiteral("INSERT INTO ArtLisPromozioni (Articolo, Listino, Livello1, Livello2, DataInizioProm, "
                          "DataFineProm, PromPrezzo, PromPrezzoLire, ScontoClie, MessProm, Descrizione) VALUES "
                          "('TAS-8', 'L1', '~ç~', '~ç~', ?, ?, 2.70, 5228, 'N', 'N', 'Settimana del tassello')"),
           {QDate(2024, 3, 10), QDate(2024, 3, 20)});
    prova({{"promozione più recente", riga("TAS-8"), 2.70, "P", ""},
           {"dopo la più recente", con(riga("TAS-8"), [](auto &r) { r.dataRif = QDate(2024, 3, 21); }), 2.90, "Q", ""}});
    EXPECT_EQ(messaggi.visti().size(), 4u);
    esegui(QStringLiteral("UPDATE ArtLisPromozioni SET MessProm = 's' WHERE DataInizioProm = ?"), {QDate(2024, 3, 10)});
    prova({{"annuncio minuscolo", riga("TAS-8"), 2.70, "P", ""}});
    ASSERT_EQ(messaggi.visti().size(), 5u);
    EXPECT_EQ(messaggi.visti()[4].testo, QStringLiteral("Articolo con prezzo in promozione: \r\nSettimana del tassello"));
}

TEST_P(PrezziDb, CostsAndTheSupplierArticle)
{
    // The screws are bought from 40-01-0001 by the box (CF) at 2,35 euro; the year's costs are the
    // same 2,35 (lire 4550).
    const auto fornitore = [](const char *um, double fattore = 2) {
        return con(riga("VIT-M6-30"), [=](auto &r) {
            r.qualeImporto = QStringLiteral("u");
            r.tipoParte = QStringLiteral("2");
            r.conto = QStringLiteral("40-01-0001");
            r.um = QString::fromUtf8(um);
            r.fattoreConv = fattore;
        });
    };
    prova({
        // The supplier's cost is in the line's unit already: no conversion factor.
        {"articolo del fornitore", fornitore("CF"), 2.35, "M", ""},
        {"conto senza trattini", con(fornitore("CF"), [](auto &r) { r.conto = QStringLiteral("40010001"); }), 2.35, "M", ""},
        {"fornitore in lire", con(fornitore("CF"), [](auto &r) { r.moneta = QStringLiteral("L."), r.decimali = 0; }), 4550,
         "M", ""},
        // Another unit of measure: the year's last cost times the factor.
        {"altra unità di misura", fornitore("PZ"), 4.70, "M", ""},
        {"altro fornitore", con(fornitore("CF"), [](auto &r) { r.conto = QStringLiteral("40-01-0002"); }), 4.70, "M", ""},
        {"un cliente", con(fornitore("CF"), [](auto &r) { r.tipoParte = QStringLiteral("3"); }), 4.70, "M", ""},
        {"costo medio", con(fornitore("CF"), [](auto &r) { r.qualeImporto = QStringLiteral("M"); }), 4.70, "M", ""},
        {"costo in lire", con(fornitore("PZ"), [](auto &r) { r.moneta = QStringLiteral("L."), r.decimali = 0; }), 9100,
         "M", ""},
        {"costo in dollari", con(fornitore("PZ"), [](auto &r) { r.moneta = QStringLiteral("USD"); }), 0, "M", ""},
        {"costi di un altro anno", con(fornitore("PZ"), [](auto &r) { r.annoCosti = 2023; }), 0, "M", ""},
    });

    // A supplier's cost in a currency that is neither the document's nor its lire/euro twin:
    // no price, and no falling back on the year's costs.
    esegui(QStringLiteral("UPDATE ArticoliFor SET Moneta = 'USD' WHERE Articolo = 'VIT-M6-30'"));
    prova({{"fornitore in dollari", fornitore("CF"), 0, "M", ""}});
    // Supplier articles not managed: the year's costs.
    stato().calcoli.gesArtFor = false;
    prova({{"articoli del fornitore non gestiti", fornitore("CF"), 4.70, "M", ""}});
}

TEST_P(PrezziDb, LevelsOfTheArticle)
{
    // The trousers are priced by size (FlagLivLis 1): size 54 costs more.
    const auto pantalone = [](std::optional<int> flag, const char *taglia) {
        return con(riga("PAN-LAV"), [=](auto &r) {
            r.flagLivelli = flag;
            r.livello1 = QString::fromUtf8(taglia);
            r.livello2 = QStringLiteral("BLU");
        });
    };
    prova({
        {"taglia 54", pantalone(1, "54"), 26.50, "M", ""},
        {"taglia 46", pantalone(1, "46"), 24.00, "M", ""},
        // No levels to consider: only the rows without levels, which the trousers do not have.
        {"senza livelli", pantalone(std::nullopt, "54"), 0, "M", ""},
        {"livelli -1", pantalone(-1, "54"), 0, "M", ""},
    });
    menu.impostaVar(QStringLiteral("Mag.GesTaglie"), QStringLiteral("N"));
    prova({{"livelli non gestiti", pantalone(1, "54"), 0, "M", ""}});
}

TEST_P(PrezziDb, AFailureIsShownAndWritesNoResult)
{
    provacalc::Messaggi messaggi;
    esegui(QStringLiteral("DROP TABLE ArtLisPromozioni"));
    QString sconto = QStringLiteral("10"), modo = QStringLiteral("S");
    EXPECT_FALSE(CercaPrezzoArt(ditta(), riga("VIT-M6-30"), sconto, modo).has_value());
    EXPECT_EQ(sconto, QStringLiteral("10"));
    EXPECT_EQ(modo, QStringLiteral("S"));
    ASSERT_EQ(messaggi.visti().size(), 1u);
    EXPECT_TRUE(messaggi.visti()[0].testo.startsWith(QStringLiteral("Errore(3146): ")));
    // The costs do not read the dropped table.
    EXPECT_DOUBLE_EQ(*CercaPrezzoArt(ditta(), con(riga("VIT-M6-30"), [](auto &r) { r.qualeImporto = QStringLiteral("M"); }),
                                     sconto, modo),
                     2.35);
}

INSTANTIATE_TEST_SUITE_P(Motori, PrezziDb, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace calcoliprezzitest
