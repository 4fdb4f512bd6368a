// Due dates from payment terms: every start rule and step, excluded months, the VAT treatments,
// the three modes, and the conditions reported as errors.
#include "ProvaPiede.h"
#include "calc/ScadUtil.h"

#include <gtest/gtest.h>

namespace scadutiltest {
namespace {

using namespace provapiede;

namespace {

QDate d(const char *testo) { return QDate::fromString(QString::fromLatin1(testo), QStringLiteral("dd/MM/yyyy")); }

struct Termini {
    QString decorrenza;
    QString periodicita;
    int numScad = 1;
    QString trattamIva;
    int giornoFisso = 0;
    int numGgMm = 1;
    std::vector<std::pair<int, double>> rate;  // Periodo, Percentuale of each instalment
};
// Start rule, step, number of due dates, VAT treatment, fixed day, months or days per step,
// (Periodo, Percentuale) of each instalment.
Termini T(const char *decorrenza, const char *periodicita, int numScad, const char *trattamIva = "N",
          int giornoFisso = 0, int numGgMm = 1, std::vector<std::pair<int, double>> rate = {})
{
    return Termini{QString::fromLatin1(decorrenza), QString::fromLatin1(periodicita), numScad,
                   QString::fromLatin1(trattamIva), giornoFisso, numGgMm, std::move(rate)};
}

// The charge per due date of mode 1: percentage, rounding unit and mode, minimum, maximum.
struct SpesaScad {
    Valuta perc;
    Valuta unita;
    QString modo = QStringLiteral("S");
    double minimo = 0, massimo = 0;
};

struct Esclusi {
    int mese1 = 0, giorno1 = 0, mese2 = 0, giorno2 = 0;
};

using ScadUtil::SpeseScadenze;

using Risultato = ScadUtil::RisultatoScadenze;

class ScadUtilTest : public Prova {
protected:
    QString pagamento(const Termini &t)
    {
        const QString codice = nuovoCodice(QStringLiteral("P"));
        std::vector<std::pair<QString, QVariant>> c = {
            {QStringLiteral("Pagamento"), codice},     {QStringLiteral("Descrizione"), codice},
            {QStringLiteral("NumScad"), t.numScad},    {QStringLiteral("PagTipo"), QStringLiteral("BB")},
            {QStringLiteral("Decorrenza"), t.decorrenza}, {QStringLiteral("Periodicita"), t.periodicita},
            {QStringLiteral("TrattamIva"), t.trattamIva}, {QStringLiteral("GiornoFisso"), t.giornoFisso},
            {QStringLiteral("NumGGMM"), t.numGgMm}};
        for (int i = 0; i < 12; ++i) {
            const bool c0 = i < static_cast<int>(t.rate.size());
            c.push_back({QStringLiteral("Periodo%1").arg(i + 1), c0 ? t.rate[static_cast<size_t>(i)].first : 0});
            c.push_back({QStringLiteral("Percentuale%1").arg(i + 1), c0 ? t.rate[static_cast<size_t>(i)].second : 0.0});
        }
        inserisci(QStringLiteral("Pagamenti"), c);
        return codice;
    }
    // A customer of group 15, ledger 09 with those excluded months; returns its account.
    QString cliente(const Esclusi &e = {})
    {
        const QString conto = nuovoCodice(QString());
        inserisci(QStringLiteral("PianoConti"), {{QStringLiteral("Gruppo"), QStringLiteral("15")},
                                                 {QStringLiteral("Mastro"), QStringLiteral("09")},
                                                 {QStringLiteral("Conto"), conto},
                                                 {QStringLiteral("Descrizione"), QStringLiteral("Cliente ") + conto},
                                                 {QStringLiteral("MeseNoEf1"), e.mese1},
                                                 {QStringLiteral("GioMesSucc1"), e.giorno1},
                                                 {QStringLiteral("MeseNoEf2"), e.mese2},
                                                 {QStringLiteral("GioMesSucc2"), e.giorno2}});
        return conto;
    }
    Risultato calcola(const QDate &data, double importo, double iva, const QString &pag, const QString &conto,
                      SpeseScadenze modo = SpeseScadenze::Nessuna, std::vector<double> spese = {},
                      const SpesaScad &s = SpesaScad())
    {
        ScadUtil::RichiestaScadenze rq;
        rq.dataDoc = data;
        rq.importo = importo;
        rq.iva = iva;
        rq.pagamento = pag;
        rq.gruppo = QStringLiteral("15");
        rq.mastro = QStringLiteral("09");
        rq.conto = conto;
        rq.numDec = 2;
        rq.spese = modo;
        rq.percSpesa = s.perc;
        rq.arrotSpesa = s.unita;
        rq.tipoArrot = s.modo;
        rq.spesaMin = s.minimo;
        rq.spesaMax = s.massimo;
        rq.speseDate = std::move(spese);
        return ScadUtil::CalcScadenze(ditta(), rq);
    }
};

void verifica(const Risultato &r, const std::vector<const char *> &date, const std::vector<double> &importi)
{
    ASSERT_EQ(r.errori.numero(), 0) << r.errori.testo().toStdString();
    ASSERT_TRUE(r.valido());
    ASSERT_EQ(r.date.size(), date.size());
    ASSERT_EQ(r.importi.size(), importi.size());
    for (size_t i = 0; i < date.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(r.date[i], d(date[i]));
        EXPECT_NEAR(r.importi[i], importi[i], 1e-9);
    }
}

}  // namespace

TEST_P(ScadUtilTest, StartRulesStepsAndSplits)
{
    const QString cli = cliente();
    struct Caso {
        const char *nome;
        Termini termini;
        const char *data;
        const char *decorrenza;
        std::vector<const char *> scadenze;
        std::vector<double> importi;
    };
    // Net 1000.00 and VAT 220.00 throughout.
    const std::vector<Caso> casi = {
        // End of month: 31/03 + 1 month = 30/04, then month ends. 1220 / 3 = 406.67, the last takes
        // 1220 - 2 x 406.67 = 406.66.
        {"F, M", T("F", "M", 3), "15/03/2024", "31/03/2024", {"30/04/2024", "31/05/2024", "30/06/2024"},
         {406.67, 406.67, 406.66}},
        // VAT with the first instalment: 1000 / 3 = 333.33, last 333.34; the first + 220 = 553.33.
        {"F, M, P", T("F", "M", 3, "P"), "15/03/2024", "31/03/2024", {"30/04/2024", "31/05/2024", "30/06/2024"},
         {553.33, 333.33, 333.34}},
        // VAT alone first, then 1000 in two.
        {"F, M, U", T("F", "M", 3, "U"), "15/03/2024", "31/03/2024", {"30/04/2024", "31/05/2024", "30/06/2024"},
         {220.00, 500.00, 500.00}},
        // "U" with one due date is "P": one instalment of 1220.
        {"F, M, U of one", T("F", "M", 1, "U"), "15/03/2024", "31/03/2024", {"30/04/2024"}, {1220.00}},
        // No due dates: one on the document date, whatever the start rule says.
        {"NumScad 0", T("F", "M", 0), "15/03/2024", "15/03/2024", {"15/03/2024"}, {1220.00}},
        // A fixed day after the reference date's day: that day of the next month; before it, this
        // month's; equal to it, the reference date itself.
        {"D, day 5", T("D", "M", 2, "N", 5), "20/03/2024", "05/04/2024", {"05/05/2024", "05/06/2024"}, {610, 610}},
        {"D, day 25", T("D", "M", 2, "N", 25), "20/03/2024", "25/03/2024", {"25/04/2024", "25/05/2024"}, {610, 610}},
        {"D, day 20", T("D", "M", 2, "N", 20), "20/03/2024", "20/03/2024", {"20/04/2024", "20/05/2024"}, {610, 610}},
        // End of next month, in a leap year: 29/02, then 31/03 and 30/04.
        {"S, M", T("S", "M", 2), "15/01/2024", "29/02/2024", {"31/03/2024", "30/04/2024"}, {610, 610}},
        // 30 calendar days, across the leap February: 14/02, 15/03.
        {"D, G 30", T("D", "G", 2, "N", 0, 30), "15/01/2024", "15/01/2024", {"14/02/2024", "15/03/2024"}, {610, 610}},
        // Own months per instalment, stepped from the previous due date; own percentages, the last
        // taking the rest: 1220 x 30 % = 366, 1220 - 366 = 854.
        {"F, T 1+2", T("F", "T", 2, "N", 0, 0, {{1, 30}, {2, 70}}), "10/01/2024", "31/01/2024",
         {"29/02/2024", "30/04/2024"}, {366.00, 854.00}},
        // 30 % three times: the last takes 1220 - 732 = 488, whatever its percentage says.
        {"F, T 30/30/30", T("F", "T", 3, "N", 0, 0, {{1, 30}, {1, 30}, {1, 30}}), "10/01/2024", "31/01/2024",
         {"29/02/2024", "31/03/2024", "30/04/2024"}, {366.00, 366.00, 488.00}},
        // Percentages 0: equal shares.
        {"F, T 0/0/0", T("F", "T", 3, "N", 0, 0, {{1, 0}, {1, 0}, {1, 0}}), "10/01/2024", "31/01/2024",
         {"29/02/2024", "31/03/2024", "30/04/2024"}, {406.67, 406.67, 406.66}},
        // Own days per instalment.
        {"D, A 30+30", T("D", "A", 2, "N", 0, 0, {{30, 50}, {30, 50}}), "10/01/2024", "10/01/2024",
         {"09/02/2024", "10/03/2024"}, {610, 610}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const Risultato r = calcola(d(c.data), 1000, 220, pagamento(c.termini), cli);
        verifica(r, c.scadenze, c.importi);
        EXPECT_EQ(r.decorrenza, d(c.decorrenza));
    }
}

TEST_P(ScadUtilTest, ExcludedMonthsMoveTheDueDate)
{
    struct Caso {
        const char *nome;
        Termini termini;
        Esclusi esclusi;
        const char *decorrenza;
        std::vector<const char *> scadenze;
    };
    const std::vector<Caso> casi = {
        // August moved to 10 September; the next date keeps the unmoved schedule (31/08 + 1 month).
        {"GioMesSucc 10", T("F", "M", 3), {8, 10}, "30/06/2024", {"31/07/2024", "10/09/2024", "30/09/2024"}},
        // Without a day of its own the August date moves a month and the schedule with it.
        {"GioMesSucc 0", T("F", "M", 3), {8, 0}, "30/06/2024", {"31/07/2024", "30/09/2024", "31/10/2024"}},
        // A fixed day: end of June + 10 days = 10/07; 10/08 is excluded and becomes 10/09.
        {"fixed day", T("F", "M", 3, "N", 10), {8, 0}, "10/07/2024", {"10/09/2024", "10/10/2024", "10/11/2024"}},
        // The customer's own day wins over the fixed day; the next date comes before it.
        {"fixed day and GioMesSucc 15", T("F", "M", 3, "N", 10), {8, 15}, "10/07/2024",
         {"15/09/2024", "10/09/2024", "10/10/2024"}},
        // Moved onto the date of the next instalment: two instalments on one date are valid.
        {"same date twice", T("F", "M", 3, "N", 10), {8, 10}, "10/07/2024",
         {"10/09/2024", "10/09/2024", "10/10/2024"}},
        // The second pair applies to its own month.
        {"second pair", T("F", "M", 3), {12, 0, 8, 5}, "30/06/2024", {"31/07/2024", "05/09/2024", "30/09/2024"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const Risultato r = calcola(d("20/06/2024"), 1000, 220, pagamento(c.termini), cliente(c.esclusi));
        verifica(r, c.scadenze, {406.67, 406.67, 406.66});
        EXPECT_EQ(r.decorrenza, d(c.decorrenza));
    }
    // NumScad 0 ignores the excluded months: March stays March.
    const Risultato r = calcola(d("15/03/2024"), 1000, 220, pagamento(T("F", "M", 0)), cliente({3, 10}));
    verifica(r, {"15/03/2024"}, {1220});
}

TEST_P(ScadUtilTest, ExpensesPerDueDate)
{
    const QString cli = cliente();
    // Mode 2: the expenses 2 + 2 + 2 come out of 1006 before the split and back on each date.
    {
        const Risultato r = calcola(d("15/03/2024"), 1006, 220, pagamento(T("F", "M", 3)), cli, SpeseScadenze::Date, {2, 2, 2});
        verifica(r, {"30/04/2024", "31/05/2024", "30/06/2024"}, {408.67, 408.67, 408.66});
    }
    // Mode 1: 1.5 % of each final instalment, up to a tenth, between 5.05 and 8:
    //   553.33 x 1.5 % = 8.29995 -> 8.3 -> 8.00 (maximum; taken after the VAT joined the first)
    //   333.33 x 1.5 % = 4.99995 -> 5.0 -> 5.05 (minimum)
    //   333.34 x 1.5 % = 5.0001  -> 5.1
    const SpesaScad spesa{V("1.5"), V("0.1"), QStringLiteral("S"), 5.05, 8};
    {
        const Risultato r = calcola(d("15/03/2024"), 1000, 220, pagamento(T("F", "M", 3, "P")), cli, SpeseScadenze::Addebito, {}, spesa);
        verifica(r, {"30/04/2024", "31/05/2024", "30/06/2024"}, {561.33, 338.38, 338.44});
        ASSERT_EQ(r.spese.size(), 3u);
        EXPECT_DOUBLE_EQ(r.spese[0], 8);
        EXPECT_DOUBLE_EQ(r.spese[1], 5.05);
        EXPECT_DOUBLE_EQ(r.spese[2], 5.1);
    }
    // With "U" the first charge is on the VAT alone: 220 x 1.5 % = 3.3 -> 5.05; 500 -> 7.5.
    {
        const Risultato r = calcola(d("15/03/2024"), 1000, 220, pagamento(T("F", "M", 3, "U")), cli, SpeseScadenze::Addebito, {}, spesa);
        verifica(r, {"30/04/2024", "31/05/2024", "30/06/2024"}, {225.05, 507.5, 507.5});
    }
    // A single due date: the charge on the whole amount, 1220 x 1.5 % = 18.3 -> 8.
    {
        const Risultato r = calcola(d("15/03/2024"), 1000, 220, pagamento(T("F", "M", 0)), cli, SpeseScadenze::Addebito, {}, spesa);
        verifica(r, {"15/03/2024"}, {1228});
    }
    // A rounding unit of 0 rounds to the currency: 406.67 x 1.5 % = 6.10005 -> 6.11 (not 7).
    {
        const Risultato r = calcola(d("15/03/2024"), 1000, 220, pagamento(T("F", "M", 3)), cli, SpeseScadenze::Addebito, {},
                                    SpesaScad{V("1.5"), Valuta(), QStringLiteral("S"), 0, 0});
        ASSERT_EQ(r.errori.numero(), 0);
        EXPECT_DOUBLE_EQ(r.spese[0], 6.11);
        EXPECT_NEAR(r.importi[0], 412.78, 1e-9);
    }
    // Mode 2 with fewer expenses than due dates is an error, not a silent 0.
    {
        const Risultato r = calcola(d("15/03/2024"), 1004, 220, pagamento(T("F", "M", 3)), cli, SpeseScadenze::Date, {2, 2});
        EXPECT_EQ(r.errori.numero(), 1);
        EXPECT_TRUE(r.errori.testo().endsWith(QStringLiteral(" in Calcolo scadenze\r\n"))) << r.errori.testo().toStdString();
    }
}

TEST_P(ScadUtilTest, WhatCannotBeStoredIsReported)
{
    const QString cli = cliente();
    // An empty payment code: no due dates, no error.
    {
        const Risultato r = calcola(d("15/03/2024"), 1000, 220, QString(), cli);
        EXPECT_FALSE(r.valido());
        EXPECT_EQ(r.errori.numero(), 0);
        EXPECT_TRUE(r.errori.testo().isEmpty());
        EXPECT_EQ(r.date.size(), 0u);
    }
    struct Caso {
        const char *nome;
        QString pagamento;
        QString conto;
        QString messaggio;
    };
    const std::vector<Caso> casi = {
        {"unknown payment", QStringLiteral("NESSUNO"), cli, QStringLiteral("Manca il pagamento con codice :NESSUNO")},
        {"unknown customer", pagamento(T("F", "M", 2)), QStringLiteral("9999"),
         QStringLiteral("Manca il cliente con codice :15-09-9999")},
        {"negative count", pagamento(T("F", "M", -1)), cli, QString()},
        {"unknown step", pagamento(T("F", "X", 2)), cli, QStringLiteral("Periodicità non gestita")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const Risultato r = calcola(d("15/03/2024"), 1000, 220, c.pagamento, c.conto);
        EXPECT_EQ(r.errori.numero(), 1) << r.errori.testo().toStdString();
        EXPECT_FALSE(r.valido());
        EXPECT_TRUE(r.date.empty() && r.importi.empty() && r.spese.empty()) << "no half-made schedule";
        if (!c.messaggio.isEmpty()) {
            EXPECT_EQ(r.errori.testo(),
                      QStringLiteral("Errore n°0 : ") + c.messaggio + QStringLiteral(" in Calcolo scadenze\r\n"));
        }
    }
}

TEST(ScadUtil, ErrorTextKeepsThirtyEntries)
{
    ScadUtil::ErroriScadenze s;
    for (int i = 1; i <= 31; ++i)
        s.aggiungi(i, QStringLiteral("errore %1").arg(i));
    EXPECT_EQ(s.numero(), 31);
    EXPECT_EQ(s.testo().count(QStringLiteral("\r\n")), 30);
    EXPECT_TRUE(s.testo().startsWith(QStringLiteral("Errore n°1 : errore 1 in Calcolo scadenze\r\n")));
    EXPECT_TRUE(s.testo().endsWith(QStringLiteral("Errore n°30 : errore 30 in Calcolo scadenze\r\n..............")));
    s.aggiungi(32, QStringLiteral("oltre"));
    EXPECT_EQ(s.numero(), 32);
    EXPECT_FALSE(s.testo().contains(QStringLiteral("oltre")));
}

TEST(ScadUtil, LimitaMinMax)
{
    struct Caso {
        double minimo, massimo, valore, atteso;
    };
    const Caso casi[] = {
        {5, 10, 3, 5},    {5, 10, 12, 10},   {5, 10, 7, 7},  {0, 0, 3, 3},   {0, 10, -4, -4}, {-1, -1, 50, 50},
        {8, 4, 6, 8},     // the minimum is tested first and wins
        {8, 4, 9, 4},
        {5, 10, 4.999999999, 4.999999999},  // equal to the bound at eight decimals: unchanged
    };
    for (const Caso &c : casi)
        EXPECT_DOUBLE_EQ(ScadUtil::LimitaMinMax(c.minimo, c.massimo, c.valore), c.atteso)
            << c.minimo << " " << c.massimo << " " << c.valore;
}

INSTANTIATE_TEST_SUITE_P(Motori, ScadUtilTest, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace scadutiltest
