// A clerk pricing a detail row: the unit price from the customer's price list (or the base list)
// less the zone discount in the document's currency, the quantity discount, a promotion price;
// the discounts typed joined into the total discount; the amount, the unit price or the quantity
// derived from the other two; the promotion question of an article priced by size and colour.
#include "ProvaDett.h"
#include "support/NomiCasi.h"

#include "suite/core/FunzioniNumeri.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <optional>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace prezzodetttest {
namespace {

// The invoice of a customer without table discounts, on the reseller list, in euro, in March.
void documentoInEuro(Testata::ContestoDettaglio &c)
{
    c.osIntest = u"15-01-0003"_s;
    c.osIntTipo = u"3"_s;
    c.osCategoria.clear();
    c.osListino = u"L1"_s;
    c.osListIvato = u"N"_s;
    c.osPrzIvato = u"N"_s;
    c.obCercaListBase = false;
    c.osMoneta = u"Euro"_s;
    c.osCambio = u"1"_s;
    c.osMonOper = u"/"_s;
    c.osDataRif = u"14/03/2025"_s;
    c.osScontoClie.clear();
    c.oiNumDecMon = 2;
    c.oiNumDecMonGes = 2;
    c.oiRidPercAgenti = -1;
}

template <class P>
class PrezzoDb : public DettDbCon<P> {
protected:
    static bool rosso(QWidget *w) { return Funzioni::ColoreSfondo(w) == QColor::fromRgba(stato().colErrore); }
    static void esci(frmFattDett &w, int indice) { QTest::keyClick(w.BoxCampo(indice), Qt::Key_Tab); }
    // A new row of the invoice the context describes.
    frmFattDett *nuovaRiga(const std::function<void(Testata::ContestoDettaglio &)> &adatta)
    {
        frmFattDett *w = this->apri(0, [&](Testata::ContestoDettaglio &c) {
            documentoInEuro(c);
            if (adatta)
                adatta(c);
        });
        if (!w)
            return nullptr;
        this->premi(*w, u"Nuovo"_s);
        this->attendiAzioni(*w);
        return w;
    }
    // Types a value and leaves the field with Tab.
    void scrivi(frmFattDett &w, int indice, const QString &testo)
    {
        this->digita(w, indice, testo);
        esci(w, indice);
    }
    // Ten screws at 4,80 typed by the clerk.
    void dieciViti(frmFattDett &w)
    {
        scrivi(w, 20, u"VIT-M6-30"_s);
        scrivi(w, 30, u"10"_s);
        scrivi(w, 60, u"4,80"_s);
    }
    // F2 in the unit price: the price and the discounts searched again.
    static void cercaPrezzo(frmFattDett &w)
    {
        w.txt(60)->setFocus();
        QTest::keyClick(w.txt(60), Qt::Key_F2);
    }
};

// ---- price from the price list ----

struct CasoListino {
    const char *nome;
    QString moneta, cambio, listino;
    bool listinoBase;             // retry in the base list (L1) when the document's list has no price
    double zona, zonaLire;        // the header's zone discount, in euro and in lire
    QString articolo, qta;
    QString prezzo, scontoQta, scontoTot, importo, euro, promozione;
};

class PrezzoListino : public PrezzoDb<std::tuple<Motore, CasoListino>> {};

TEST_P(PrezzoListino, F2FillsPriceDiscountsAndAmountOfTheTypedArticle)
{
    const CasoListino &c = std::get<1>(GetParam());
    testata.odZonaSconto = c.zona;
    testata.odZonaScontoLire = c.zonaLire;
    frmFattDett *w = nuovaRiga([&](Testata::ContestoDettaglio &k) {
        k.osMoneta = c.moneta;
        k.osCambio = c.cambio;
        k.osListino = c.listino;
        k.obCercaListBase = c.listinoBase;
        k.osListBase = u"L1"_s;
        k.osListBaseIvato = u"N"_s;
    });
    ASSERT_NE(w, nullptr);
    scrivi(*w, 20, c.articolo);
    ASSERT_FALSE(rosso(w->txt(20)));
    scrivi(*w, 30, c.qta);
    cercaPrezzo(*w);
    EXPECT_EQ(w->txt(60)->text(), c.prezzo);
    EXPECT_EQ(w->txt(120)->text(), c.scontoQta);
    EXPECT_EQ(w->txt(80)->text(), c.scontoTot);
    EXPECT_EQ(w->txt(70)->text(), c.importo);
    // The euro value as the engine's mask of the column shows it.
    EXPECT_EQ(w->lab(300)->text(), Funzioni::Formatta(Funzioni::ValDbl(c.euro), w->ogLinPag->MascheraCampo(u"ValEuro"_s)));
    EXPECT_EQ(w->txt(175)->text(), c.promozione);
    EXPECT_EQ(w->che(175)->isChecked(), c.promozione == u"S"_s);
    EXPECT_FALSE(rosso(w->txt(80)));
}

INSTANTIATE_TEST_SUITE_P(
    Prezzi, PrezzoListino,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoListino{"ten screws at the reseller price", u"Euro"_s, u"1"_s, u"L1"_s, false, 0, 0, u"VIT-M6-30"_s,
                        u"10"_s, u"4,80"_s, u""_s, u""_s, u"48,00"_s, u"48"_s, u"N"_s},
            CasoListino{"sixty screws take the quantity discount", u"Euro"_s, u"1"_s, u"L1"_s, false, 0, 0,
                        u"VIT-M6-30"_s, u"60"_s, u"4,80"_s, u"5"_s, u"5"_s, u"273,60"_s, u"273,6"_s, u"N"_s},
            CasoListino{"dowels in March are a promotion", u"Euro"_s, u"1"_s, u"L1"_s, false, 0, 0, u"TAS-8"_s,
                        u"10"_s, u"2,90"_s, u""_s, u""_s, u"29,00"_s, u"29"_s, u"S"_s},
            CasoListino{"a list without the article falls back to the base list", u"Euro"_s, u"1"_s, u"LX"_s, true, 0,
                        0, u"VIT-M6-30"_s, u"10"_s, u"4,80"_s, u""_s, u""_s, u"48,00"_s, u"48"_s, u"N"_s},
            CasoListino{"without the base list the price stays nought", u"Euro"_s, u"1"_s, u"LX"_s, false, 0, 0,
                        u"VIT-M6-30"_s, u"10"_s, u"0,00"_s, u""_s, u""_s, u""_s, u"0"_s, u"N"_s},
            CasoListino{"the euro zone discount lowers a euro price", u"Euro"_s, u"1"_s, u"L1"_s, false, 1, 1936.27,
                        u"VIT-M6-30"_s, u"10"_s, u"3,80"_s, u""_s, u""_s, u"38,00"_s, u"38"_s, u"N"_s},
            CasoListino{"a zone discount larger than the price leaves it at nought", u"Euro"_s, u"1"_s, u"L1"_s, false,
                        5, 0, u"TAS-8"_s, u"10"_s, u"0,00"_s, u""_s, u""_s, u""_s, u"0"_s, u"S"_s},
            CasoListino{"the zone discount of a dollar invoice is taken at the dollar rate", u"USD"_s, u"1,1"_s,
                        u"LUSD"_s, false, 1, 1936.27, u"VIT-M6-30"_s, u"10"_s, u"4,40"_s, u""_s, u""_s, u"44,00"_s,
                        u"40"_s, u"N"_s})),
    prova::nomeMotoreCaso);

// ---- discounts typed by the clerk ----

struct CasoSconti {
    const char *nome;
    bool scontoPagInDet;   // the header applies the payment discount in the lines
    bool cauzione;         // a deposit article while deposits take no discount
    QString articolo, cliente, quantita, tabella;  // fields 110, 100, 120, 90 as typed
    bool scontoPag;        // the row takes the payment discount (2)
    QString totale, percentuale, importo;
};

class ScontiDigitati : public PrezzoDb<std::tuple<Motore, CasoSconti>> {};

TEST_P(ScontiDigitati, JoinTheTotalDiscountAndTheAmountFollows)
{
    const CasoSconti &c = std::get<1>(GetParam());
    frmFattDett *w = nuovaRiga([&](Testata::ContestoDettaglio &k) {
        k.obScontoPagInDet = c.scontoPagInDet;
        k.osScontoPag = u"2"_s;
        k.osCauzAttNoSconti = u"S"_s;
    });
    ASSERT_NE(w, nullptr);
    dieciViti(*w);
    // A row takes the payment discount by default: when the header applies it in the lines it is
    // already in the total discount the article's discounts brought.
    ASSERT_EQ(w->txt(80)->text(), c.scontoPagInDet ? u"2"_s : QString());
    ASSERT_EQ(w->txt(70)->text(), c.scontoPagInDet ? u"47,04"_s : u"48,00"_s);
    w->msCauzione = c.cauzione ? u"S"_s : u"N"_s;
    if (w->che(75)->isChecked() != c.scontoPag)
        w->che(75)->click();
    const std::pair<int, QString> digitati[] = {{110, c.articolo}, {100, c.cliente}, {120, c.quantita}, {90, c.tabella}};
    for (const auto &[campo, testo] : digitati)
        scrivi(*w, campo, testo);
    EXPECT_EQ(w->txt(80)->text(), c.totale);
    EXPECT_EQ(Funzioni::ValDbl(w->lab(80)->text()), Funzioni::ValDbl(c.percentuale));
    EXPECT_EQ(w->txt(70)->text(), c.importo);
}

INSTANTIATE_TEST_SUITE_P(
    Sconti, ScontiDigitati,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoSconti{"article and quantity discounts cascade and a nought is left out", false, false, u"10"_s,
                       u""_s, u"5"_s, u"0"_s, false, u"10+5"_s, u"14,5"_s, u"41,04"_s},
            CasoSconti{"the four discounts in their order", false, false, u"10"_s, u"5"_s, u"3"_s, u"2"_s, false,
                       u"10+5+3+2"_s, u"18,7237"_s, u"39,01"_s},
            CasoSconti{"the payment discount counts when the header applies it in the lines", true, false, u"10"_s,
                       u""_s, u""_s, u""_s, true, u"10+2"_s, u"11,8"_s, u"42,34"_s},
            CasoSconti{"the payment discount is left out when the header keeps it", false, false, u"10"_s, u""_s,
                       u""_s, u""_s, true, u"10"_s, u"10"_s, u"43,20"_s},
            CasoSconti{"a deposit takes no discount", false, true, u"10"_s, u"5"_s, u""_s, u""_s, false, u""_s, u"0"_s,
                       u"48,00"_s})),
    prova::nomeMotoreCaso);

class ScontoTotale : public PrezzoDb<Motore> {};

TEST_P(ScontoTotale, AWrongCascadeIsRedNotSaveableAsValidAndLeavesTheAmountUndiscounted)
{
    frmFattDett *w = nuovaRiga({});
    ASSERT_NE(w, nullptr);
    dieciViti(*w);
    scrivi(*w, 80, u"10"_s);
    EXPECT_EQ(w->txt(70)->text(), u"43,20"_s);
    scrivi(*w, 80, u"10+-5"_s);
    EXPECT_TRUE(rosso(w->txt(80)));
    EXPECT_EQ(w->TestoMessaggio(), u"Sconto non valido"_s);
    EXPECT_EQ(Funzioni::ValDbl(w->lab(80)->text()), 0.0);
    EXPECT_EQ(w->txt(70)->text(), u"48,00"_s);
    scrivi(*w, 80, u"10+5"_s);
    EXPECT_FALSE(rosso(w->txt(80)));
    EXPECT_EQ(w->txt(70)->text(), u"41,04"_s);
}

TEST_P(ScontoTotale, AQuantityReachingADiscountBreakBringsItInAndOneBelowTakesItAway)
{
    frmFattDett *w = nuovaRiga({});
    ASSERT_NE(w, nullptr);
    scrivi(*w, 20, u"VIT-M6-30"_s);
    scrivi(*w, 30, u"10"_s);
    cercaPrezzo(*w);
    ASSERT_EQ(w->txt(70)->text(), u"48,00"_s);
    scrivi(*w, 30, u"100"_s);
    EXPECT_EQ(w->txt(120)->text(), u"10"_s);
    EXPECT_EQ(w->txt(80)->text(), u"10"_s);
    EXPECT_EQ(w->txt(70)->text(), u"432,00"_s);
    scrivi(*w, 30, u"20"_s);
    EXPECT_EQ(w->txt(120)->text(), QString());
    EXPECT_EQ(w->txt(80)->text(), QString());
    EXPECT_EQ(w->txt(70)->text(), u"96,00"_s);
}

TEST_P(ScontoTotale, ANetPriceOfTheDiscountTableReplacesTheListPriceAndLowersTheCommission)
{
    frmFattDett *w = nuovaRiga([](Testata::ContestoDettaglio &k) {
        k.osIntest = u"15-01-0002"_s;
        k.osEstrProv = u"T"_s;
        k.odPercProvv1 = 5;
        k.oiRidPercAgenti = 2;
    });
    ASSERT_NE(w, nullptr);
    scrivi(*w, 20, u"TRA-18V"_s);
    scrivi(*w, 30, u"2"_s);
    w->ProvvigioniDaTestata(true);
    cercaPrezzo(*w);
    EXPECT_EQ(w->txt(60)->text(), u"139,00"_s);
    EXPECT_EQ(w->txt(90)->text(), QString());
    EXPECT_EQ(w->txt(80)->text(), QString());
    EXPECT_EQ(w->txt(70)->text(), u"278,00"_s);
    // The table row carries a commission reduction of 20 %.
    EXPECT_EQ(Funzioni::ValDbl(w->txt(180)->text()), 4.0);
}

INSTANTIATE_TEST_SUITE_P(Motori, ScontoTotale, prova::motori(), prova::nomeMotore);

// ---- the amount fields kept in step ----

struct CasoImporto {
    const char *nome;
    std::vector<std::pair<int, QString>> digitati;  // fields typed in this order (they keep the text typed)
    QString qta, prezzo, importo;
};

class ImportoRiga : public PrezzoDb<std::tuple<Motore, CasoImporto>> {};

TEST_P(ImportoRiga, TheThirdValueFollowsTheTwoTyped)
{
    const CasoImporto &c = std::get<1>(GetParam());
    frmFattDett *w = nuovaRiga({});
    ASSERT_NE(w, nullptr);
    scrivi(*w, 20, u"VIT-M6-30"_s);
    for (const auto &[campo, testo] : c.digitati)
        scrivi(*w, campo, testo);
    EXPECT_EQ(w->txt(30)->text(), c.qta);
    EXPECT_EQ(w->txt(60)->text(), c.prezzo);
    EXPECT_EQ(w->txt(70)->text(), c.importo);
}

INSTANTIATE_TEST_SUITE_P(
    Importi, ImportoRiga,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoImporto{"the quantity from amount and unit price", {{30, u""_s}, {60, u"4"_s}, {70, u"12"_s}}, u"3"_s,
                        u"4"_s, u"12"_s},
            CasoImporto{"the unit price from the amount when the quantity comes",
                        {{60, u""_s}, {70, u"10"_s}, {30, u"4"_s}}, u"4"_s, u"2,50"_s, u"10"_s},
            CasoImporto{"the unit price from the amount raised by the discount",
                        {{80, u"20"_s}, {30, u"4"_s}, {70, u"10"_s}}, u"4"_s, u"3,13"_s, u"10"_s},
            CasoImporto{"a full discount derives no quantity", {{30, u""_s}, {80, u"100"_s}, {60, u"4"_s}, {70, u"12"_s}},
                        u""_s, u"4"_s, u"12"_s})),
    prova::nomeMotoreCaso);

// ---- promotion of an article priced by size and colour ----

struct CasoPromozione {
    const char *nome;
    QString listino, dataRif;
    int risposta;  // 1 "Si", 2 "No"
    bool domanda;  // the question is asked
    QString promozione, scontoCliente;
};

class PromozioneLivelli : public PrezzoDb<std::tuple<Motore, CasoPromozione>> {};

TEST_P(PromozioneLivelli, AsksWhetherTheRowCountsAsAPromotion)
{
    const CasoPromozione &c = std::get<1>(GetParam());
    frmFattDett *w = nuovaRiga([&](Testata::ContestoDettaglio &k) {
        k.osListino = c.listino;
        k.osDataRif = c.dataRif;
        k.osScontoClie = u"5"_s;
    });
    ASSERT_NE(w, nullptr);
    // The dowels priced by size: their prices come per level, so the clerk is asked instead.
    esegui(u"UPDATE Articoli SET LivGruppo1 = 'TG' WHERE Articolo = 'TAS-8'"_s);
    stato().gsGesTaglie = u"S"_s;
    struct Ripristina {
        ~Ripristina() { stato().gsGesTaglie.clear(); }
    } ripristina;
    messaggi();
    // The question comes as the clerk leaves the article code, before the row's discounts are
    // searched: the customer discount of the header follows the answer.
    risposte = {c.risposta};
    scrivi(*w, 20, u"TAS-8"_s);
    const QStringList m = messaggi();
    if (c.domanda)
        EXPECT_EQ(m, QStringList{u"Ci sono livelli con prezzo in promozione\r\nConsidero questo dettaglio in promozione?"_s});
    else
        EXPECT_TRUE(m.isEmpty());
    EXPECT_EQ(w->txt(175)->text(), c.promozione);
    EXPECT_EQ(w->che(175)->isChecked(), c.promozione == u"S"_s);
    EXPECT_EQ(w->txt(100)->text(), c.scontoCliente);
    // The total discount the row takes follows: the article has no other discount.
    EXPECT_EQ(w->txt(80)->text(), c.scontoCliente);
}

INSTANTIATE_TEST_SUITE_P(
    Promozioni, PromozioneLivelli,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoPromozione{"yes makes the row a promotion without customer discount", u"L1"_s, u"14/03/2025"_s, 1,
                           true, u"S"_s, u""_s},
            CasoPromozione{"no leaves the row as it was", u"L1"_s, u"14/03/2025"_s, 2, true, u"N"_s, u"5"_s},
            CasoPromozione{"the last day of the promotion still counts", u"L1"_s, u"31/03/2025"_s, 1, true, u"S"_s,
                           u""_s},
            CasoPromozione{"the day after asks nothing", u"L1"_s, u"01/04/2025"_s, 1, false, u"N"_s, u"5"_s},
            CasoPromozione{"another price list asks nothing", u"L2"_s, u"14/03/2025"_s, 1, false, u"N"_s, u"5"_s})),
    prova::nomeMotoreCaso);

// ---- agents' commissions ----

struct CasoProvvigione {
    const char *nome;
    QString modo;                   // the header's commission mode of agent 1
    double dopoArticolo;            // field 180 once the article and the header gave theirs
    std::optional<double> dopoSconto;  // field 180 once the clerk typed a 20 % discount
};

class ProvvigioneAgente : public PrezzoDb<std::tuple<Motore, CasoProvvigione>> {};

TEST_P(ProvvigioneAgente, ComesFromArticleOrHeaderAndFallsWithTheDiscount)
{
    const CasoProvvigione &c = std::get<1>(GetParam());
    frmFattDett *w = nuovaRiga([&](Testata::ContestoDettaglio &k) {
        k.osEstrProv = c.modo;
        k.odPercProvv1 = 5;
        k.oiRidPercAgenti = 2;
    });
    ASSERT_NE(w, nullptr);
    dieciViti(*w);
    // The article's own commission, then the header's, as the reading of an applied article does.
    w->ProvvigioniDaArticolo(8);
    w->ProvvigioniDaTestata(true);
    EXPECT_EQ(Funzioni::ValDbl(w->txt(180)->text()), c.dopoArticolo);
    if (!c.dopoSconto)
        return;
    scrivi(*w, 110, u"20"_s);
    EXPECT_EQ(Funzioni::ValDbl(w->txt(180)->text()), *c.dopoSconto);
}

INSTANTIATE_TEST_SUITE_P(
    Provvigioni, ProvvigioneAgente,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoProvvigione{"from the article", u"A"_s, 8, std::nullopt},
                                         CasoProvvigione{"none for the agent", u"N"_s, 0, 0.0},
                                         CasoProvvigione{"from the header lowered by a quarter at twenty per cent",
                                                         u"T"_s, 5, 3.75})),
    prova::nomeMotoreCaso);

// ---- last purchase cost on F4 in the unit price ----

struct CostoRiga {
    int anno;
    QString livello1, livello2;
    double costo;
};
struct CasoCosto {
    const char *nome;
    QString mostraCosto;  // the program parameter "Fatture" / "MostraCostoUltimo"
    QString articolo;     // typed before the key; blank leaves the article empty
    std::vector<CostoRiga> costi;  // the article's rows of ArticoliCosti (its demo rows are removed)
    Qt::KeyboardModifiers modificatori;
    QStringList messaggi;  // shown by the key
};

class CostoUltimo : public PrezzoDb<std::tuple<Motore, CasoCosto>> {
protected:
    // The window of a new row with the setting as the case has it, the article typed.
    frmFattDett *rigaConArticolo(const CasoCosto &c)
    {
        menu.impostaParPers(u"Fatture"_s, u"MostraCostoUltimo"_s, c.mostraCosto);
        frmFattDett *w = nuovaRiga({});
        if (w && !c.articolo.isEmpty())
            scrivi(*w, 20, c.articolo);
        return w;
    }
    static void premiF4(frmFattDett &w, Qt::KeyboardModifiers modificatori = Qt::NoModifier)
    {
        w.txt(60)->setFocus();
        QTest::keyClick(w.txt(60), Qt::Key_F4, modificatori);
    }
};

TEST_P(CostoUltimo, F4ShowsTheYearsCostOfTheRowWithoutLevels)
{
    const CasoCosto &c = std::get<1>(GetParam());
    esegui(u"DELETE FROM ArticoliCosti WHERE Articolo = 'VIT-M6-30'"_s);
    for (const CostoRiga &r : c.costi)
        esegui(u"INSERT INTO ArticoliCosti (Anno, Articolo, Livello1, Livello2, CostoUltimo) VALUES (?, 'VIT-M6-30', ?, ?, ?)"_s,
               {r.anno, r.livello1, r.livello2, r.costo});
    // Unit values of the company currency with four decimals.
    stato().calcoli.giNumDecGestMon = 4;
    frmFattDett *w = rigaConArticolo(c);
    ASSERT_NE(w, nullptr);
    messaggi();
    premiF4(*w, c.modificatori);
    EXPECT_EQ(messaggi(), c.messaggi);
    // The key changes nothing of the row.
    EXPECT_EQ(w->txt(20)->text(), c.articolo);
    EXPECT_EQ(w->ogLinPag->Stato(), 2);
}

const QString Senza = u"~ç~"_s;

INSTANTIATE_TEST_SUITE_P(
    Costi, CostoUltimo,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoCosto{"the cost of the year in thousands with four decimals", u"S"_s, u"VIT-M6-30"_s,
                      {{2025, Senza, Senza, 1234.5}, {2024, Senza, Senza, 7}}, Qt::NoModifier,
                      {u"Ultimo Costo: 1.234,5000"_s}},
            CasoCosto{"a cost below one", u"S"_s, u"VIT-M6-30"_s, {{2025, Senza, Senza, 0.0375}}, Qt::NoModifier,
                      {u"Ultimo Costo: 0,0375"_s}},
            CasoCosto{"only a cost of the year before is not available", u"S"_s, u"VIT-M6-30"_s,
                      {{2024, Senza, Senza, 7}}, Qt::NoModifier, {u"Ultimo Costo non disponibile"_s}},
            CasoCosto{"costs of levels only are not available", u"S"_s, u"VIT-M6-30"_s,
                      {{2025, u"54"_s, Senza, 9}, {2025, u"54"_s, u"NER"_s, 11}}, Qt::NoModifier,
                      {u"Ultimo Costo non disponibile"_s}},
            CasoCosto{"the row without levels beside the level rows", u"S"_s, u"VIT-M6-30"_s,
                      {{2025, u"54"_s, Senza, 9}, {2025, Senza, Senza, 12.4}}, Qt::NoModifier,
                      {u"Ultimo Costo: 12,4000"_s}},
            CasoCosto{"the setting off shows nothing", u"N"_s, u"VIT-M6-30"_s, {{2025, Senza, Senza, 5}},
                      Qt::NoModifier, {}},
            CasoCosto{"a blank article shows nothing", u"S"_s, QString(), {{2025, Senza, Senza, 5}}, Qt::NoModifier,
                      {}},
            CasoCosto{"with Shift the key does nothing", u"S"_s, u"VIT-M6-30"_s, {{2025, Senza, Senza, 5}},
                      Qt::ShiftModifier, {}})),
    prova::nomeMotoreCaso);

class CostoUltimoGuasto : public CostoUltimo {};

TEST_P(CostoUltimoGuasto, AFailedReadIsShownAsAnErrorAndTheRowGoesOn)
{
    frmFattDett *w = rigaConArticolo(std::get<1>(GetParam()));
    ASSERT_NE(w, nullptr);
    esegui(u"DROP TABLE ArticoliCosti"_s);
    messaggi();
    premiF4(*w);
    const QStringList m = messaggi();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].startsWith(u"Errore(3146): "_s)) << m[0].toStdString();
    // The clerk carries on with the row.
    scrivi(*w, 30, u"4"_s);
    EXPECT_EQ(Funzioni::ValDbl(w->txt(30)->text()), 4.0);
    EXPECT_EQ(w->ogLinPag->Stato(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Costi, CostoUltimoGuasto,
    ::testing::Combine(prova::motori(), ::testing::Values(CasoCosto{"cost table missing", u"S"_s, u"VIT-M6-30"_s, {},
                                                                    Qt::NoModifier, {}})),
    prova::nomeMotoreCaso);

}  // namespace
}  // namespace prezzodetttest
}  // namespace provadett
