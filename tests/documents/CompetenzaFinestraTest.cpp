// The accrual window as the clerk uses it: the kind chosen, the period typed, the quotas shown
// for the accounting year, the checks of "&Ok" and the question of "&Annulla".
#include "ProvaCompetenza.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provacomp {
namespace competenzafinestratest {
namespace {

// ---- the quotas of a period ----

struct CasoQuote {
    const char16_t *nome;
    int opzione;  // 1 daily, 2 monthly
    const char16_t *da, *a;
    const char16_t *importo;
    int annoFattura;
    Esercizio esercizio;
    const char16_t *precedenti, *corrente, *successivi;  // as shown ("" for no quota)
};

class Quote : public CompDb<std::tuple<Motore, CasoQuote>> {};

TEST_P(Quote, SiVedonoPerGliAnniDelPeriodo)
{
    const CasoQuote &c = std::get<1>(GetParam());
    impostaEsercizio(c.esercizio);
    Dettaglio::DatiCompetenza d;
    d.oiAnno = c.annoFattura;
    d.osImporto = QString::fromUtf16(c.importo);
    auto w = apriFinestra(d);
    scriviPeriodo(*w, c.opzione, QString::fromUtf16(c.da), QString::fromUtf16(c.a));
    EXPECT_EQ(w->lab(30)->text(), QString::fromUtf16(c.precedenti));
    EXPECT_EQ(w->lab(40)->text(), QString::fromUtf16(c.corrente));
    EXPECT_EQ(w->lab(50)->text(), QString::fromUtf16(c.successivi));
    EXPECT_TRUE(messaggi().isEmpty());
}

// The company's year 2024 runs from 01/01/2024 to 31/12/2024 unless a case says otherwise;
// amounts have two decimals and an amount is shown without its zero decimals ("1.000").
const Esercizio k2024{2024, QDate(2024, 1, 1), QDate(2024, 12, 31)};
const Esercizio kLuglio{2024, QDate(2024, 7, 1), QDate(2025, 6, 30)};

// A line of 1.200,00 of an invoice of 2024 with its accrual kind and period, on the company's
// year 2024, in the window.
template <class P>
std::unique_ptr<Documenti::FrmCompetenza> apriSuRiga(CompDb<P> &f, const QString &tipo, const QString &da = QString(),
                                                     const QString &a = QString())
{
    f.impostaEsercizio(k2024);
    Dettaglio::DatiCompetenza d;
    d.oiAnno = 2024;
    d.osImporto = QStringLiteral("1.200,00");
    d.osTipoComp = tipo;
    d.osDataCompDa = da;
    d.osDataCompA = a;
    return f.apriFinestra(d);
}

INSTANTIATE_TEST_SUITE_P(
    Competenza, Quote,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            // 12 months; Nov and Dec 2023 before the year: 1200 / 12 x 2.
            CasoQuote{u"mensile con due mesi dell anno prima", 2, u"01/11/2023", u"31/10/2024", u"1.200,00", 2024, k2024,
                      u"200", u"1.000", u""},
            // Jul 2024 - Jun 2025: Jan-Jun 2025 after the year, 1200 / 12 x 6.
            CasoQuote{u"mensile con sei mesi dell anno dopo", 2, u"01/07/2024", u"30/06/2025", u"1.200,00", 2024, k2024,
                      u"", u"600", u"600"},
            // 24 months, 6 before, 6 after: 2400 / 24 x 6 each side.
            CasoQuote{u"mensile a cavallo di tre anni", 2, u"01/07/2023", u"30/06/2025", u"2.400,00", 2024, k2024, u"600",
                      u"1.200", u"600"},
            // Nov 2023 to Nov 2024 are 13 calendar months whatever the days: 1300 / 13 x 2.
            CasoQuote{u"mensile conta i mesi di calendario", 2, u"15/11/2023", u"14/11/2024", u"1.300,00", 2024, k2024,
                      u"200", u"1.100", u""},
            // 3 months: 100 / 3 = 33,33 rounded; the current year keeps the remainder 66,67.
            CasoQuote{u"mensile il resto dell arrotondamento all anno corrente", 2, u"01/12/2023", u"29/02/2024",
                      u"100,00", 2024, k2024, u"33,33", u"66,67", u""},
            // 62 days, 31 of them in January 2025: 620 / 62 x 31.
            CasoQuote{u"giornaliera con gennaio dopo", 1, u"01/12/2024", u"31/01/2025", u"620,00", 2024, k2024, u"",
                      u"310", u"310"},
            // 366 days (2024 is a leap year), 61 of them in Nov and Dec 2023: 1000 / 366 x 61 = 166,67.
            CasoQuote{u"giornaliera con un anno bisestile", 1, u"01/11/2023", u"31/10/2024", u"1.000,00", 2024, k2024,
                      u"166,67", u"833,33", u""},
            // All of the period before the year: the whole amount; the current year's 0 shows blank.
            CasoQuote{u"periodo tutto prima dell anno", 2, u"01/01/2023", u"31/12/2023", u"1.000,00", 2024, k2024,
                      u"1.000", u"", u""},
            // All of the period after the year: the whole amount.
            CasoQuote{u"periodo tutto dopo l anno", 1, u"01/02/2025", u"28/02/2025", u"280,00", 2024, k2024, u"", u"",
                      u"280"},
            // The invoice of 2025 counts on the year 2025: Jul-Dec 2025 in it, Jan-Jun 2026 after.
            CasoQuote{u"fattura di un altro anno usa il suo anno", 2, u"01/07/2025", u"30/06/2026", u"1.200,00", 2025,
                      k2024, u"", u"600", u"600"},
            // A year from July to June moved to the invoice year 2025 runs 01/07/2025 - 30/06/2026:
            // Jan-Jun 2025 before it (1200 / 12 x 6), Jul-Dec 2025 in it, nothing after.
            CasoQuote{u"anno da luglio a giugno spostato all anno della fattura", 2, u"01/01/2025", u"31/12/2025",
                      u"1.200,00", 2025, kLuglio, u"600", u"600", u""},
            // The same year, the invoice in it: Jul 2024 - Jun 2025 is the whole period.
            CasoQuote{u"anno da luglio a giugno dell anno corrente", 2, u"01/07/2024", u"30/06/2025", u"1.200,00", 2024,
                      kLuglio, u"", u"1.200", u""},
            // A period that ends before it starts splits nothing.
            CasoQuote{u"periodo rovesciato nessuna quota", 2, u"01/06/2024", u"01/03/2024", u"1.200,00", 2024, k2024, u"",
                      u"", u""},
            CasoQuote{u"periodo di un giorno", 1, u"05/05/2024", u"05/05/2024", u"50,00", 2024, k2024, u"", u"50", u""})),
    prova::nomeMotoreCaso);

// ---- the kind the window opens on ----

struct CasoTipo {
    const char16_t *nome;
    const char16_t *tipo;
    int opzione;
    bool dateAttive;
};

class TipoIniziale : public CompDb<std::tuple<Motore, CasoTipo>> {};

TEST_P(TipoIniziale, SceltoDalTipoDellaRiga)
{
    const CasoTipo &c = std::get<1>(GetParam());
    auto w = apriSuRiga(*this, QString::fromUtf16(c.tipo), u"01/11/2023"_s, u"31/10/2024"_s);
    EXPECT_TRUE(w->Opt[static_cast<size_t>(c.opzione)]->isChecked());
    EXPECT_EQ(w->txt(10)->isEnabled(), c.dateAttive);
    EXPECT_EQ(w->txt(10)->text(), c.dateAttive ? u"01/11/2023"_s : QString());
    EXPECT_EQ(w->txt(20)->text(), c.dateAttive ? u"31/10/2024"_s : QString());
    // Quotas only for a kind with its dates. By months 1200 / 12 x 2 before the year; by days
    // 1200 / 366 x 61 = 200 as well: the current year keeps 1.000 either way.
    EXPECT_EQ(w->lab(40)->text(), c.dateAttive ? u"1.000"_s : QString());
}

INSTANTIATE_TEST_SUITE_P(Competenza, TipoIniziale,
                         ::testing::Combine(prova::motori(),
                                            ::testing::Values(CasoTipo{u"mensile", u"M", 2, true},
                                                              CasoTipo{u"giornaliera", u"G", 1, true},
                                                              CasoTipo{u"minuscola non e un tipo", u"m", 0, false},
                                                              CasoTipo{u"nessuna", u"", 0, false})),
                         prova::nomeMotoreCaso);

// ---- choosing the kind again ----

using FinestraComp = CompDb<Motore>;

TEST_P(FinestraComp, NessunaSvuotaLeDateEUnTipoRimetteQuelleDellaRiga)
{
    auto w = apriSuRiga(*this, u"M"_s, u"01/11/2023"_s, u"31/10/2024"_s);
    scriviData(*w, 10, u"01/01/2024"_s);
    EXPECT_EQ(w->lab(30)->text(), QString());
    scegli(*w, 0);
    EXPECT_EQ(w->txt(10)->text(), QString());
    EXPECT_FALSE(w->txt(20)->isEnabled());
    EXPECT_EQ(w->lab(40)->text(), QString());
    scegli(*w, 2);
    EXPECT_EQ(w->txt(10)->text(), u"01/11/2023"_s);
    EXPECT_EQ(w->txt(20)->text(), u"31/10/2024"_s);
    EXPECT_EQ(w->lab(30)->text(), u"200"_s);
}

TEST_P(FinestraComp, UnaDataSbagliataDiventaRossaESvuotaLeQuote)
{
    auto w = apriSuRiga(*this, u"M"_s, u"01/11/2023"_s, u"31/10/2024"_s);
    ASSERT_EQ(w->lab(40)->text(), u"1.000"_s);
    scriviData(*w, 20, u"31/13/2024"_s);
    EXPECT_TRUE(rosso(w->txt(20)));
    EXPECT_EQ(w->lab(30)->text(), QString());
    EXPECT_EQ(w->lab(40)->text(), QString());
    scriviData(*w, 20, u"311024"_s);
    EXPECT_FALSE(rosso(w->txt(20)));
    EXPECT_EQ(w->txt(20)->text(), u"31/10/2024"_s);
    EXPECT_EQ(w->lab(40)->text(), u"1.000"_s);
}

TEST_P(FinestraComp, UnaDataSottoLaMinimaEDetta)
{
    stato().gsDataMinima = u"01/01/2000"_s;
    auto w = apriSuRiga(*this, QString());
    scegli(*w, 2);
    scriviData(*w, 10, u"01/01/1999"_s);
    EXPECT_EQ(messaggi(), QStringList{u"Data troppo piccola"_s});
    EXPECT_TRUE(rosso(w->txt(10)));
}

// ---- "&Ok" refuses what is incomplete ----

struct CasoRifiuto {
    const char16_t *nome;
    const char16_t *da, *a;
    const char16_t *messaggio;
    int campoConFuoco;
};

class OkRifiuta : public CompDb<std::tuple<Motore, CasoRifiuto>> {};

TEST_P(OkRifiuta, ERestaAperta)
{
    const CasoRifiuto &c = std::get<1>(GetParam());
    auto w = apriSuRiga(*this, QString());
    scriviPeriodo(*w, 1, QString::fromUtf16(c.da), QString::fromUtf16(c.a));
    messaggi();
    QTest::mouseClick(w->comOk, Qt::LeftButton);
    EXPECT_EQ(messaggi(), QStringList{QString::fromUtf16(c.messaggio)});
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->dati.obOk);
    EXPECT_EQ(QApplication::focusWidget(), w->txt(c.campoConFuoco));
}

INSTANTIATE_TEST_SUITE_P(
    Competenza, OkRifiuta,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoRifiuto{u"manca la data da", u"", u"31/10/2024", u"data mancante o non valida", 10},
                                         CasoRifiuto{u"data a sbagliata", u"01/11/2023", u"32/10/2024",
                                                     u"data mancante o non valida", 20},
                                         CasoRifiuto{u"data da dopo la data a", u"02/03/2024", u"01/03/2024",
                                                     u"data Da maggiore della data A", 20})),
    prova::nomeMotoreCaso);

TEST_P(FinestraComp, OkRendeTipoEDateComeScritte)
{
    auto w = apriSuRiga(*this, QString());
    scriviPeriodo(*w, 1, u"1/3/24"_s, u"01/03/2024"_s);
    QTest::mouseClick(w->comOk, Qt::LeftButton);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->dati.obOk);
    EXPECT_EQ(w->dati.osTipoComp, u"G"_s);
    EXPECT_EQ(w->dati.osDataCompDa, u"01/03/2024"_s);
    EXPECT_EQ(w->dati.osDataCompA, u"01/03/2024"_s);
}

TEST_P(FinestraComp, OkConNessunaNonGuardaLeDate)
{
    auto w = apriSuRiga(*this, u"G"_s, u"01/03/2024"_s, u"31/03/2024"_s);
    scegli(*w, 0);
    QTest::mouseClick(w->comOk, Qt::LeftButton);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_TRUE(w->dati.obOk);
    EXPECT_EQ(w->dati.osTipoComp, QString());
    EXPECT_EQ(w->dati.osDataCompDa, QString());
    EXPECT_EQ(w->dati.osDataCompA, QString());
}

TEST_P(FinestraComp, AnnullaChiedeEConNoRestaAperta)
{
    auto w = apriSuRiga(*this, QString());
    scegli(*w, 2);
    scriviData(*w, 10, u"01/01/2024"_s);
    messaggi();
    risposte = {2};
    QTest::mouseClick(w->ComAnnulla, Qt::LeftButton);
    EXPECT_EQ(messaggi(), QStringList{u"Confermi uscita senza salvataggio dei dati"_s});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->txt(10)->text(), u"01/01/2024"_s);
    EXPECT_TRUE(w->Opt[2]->isChecked());
    risposte = {1};
    QTest::mouseClick(w->ComAnnulla, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->dati.obOk);
}

INSTANTIATE_TEST_SUITE_P(Competenza, FinestraComp, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace competenzafinestratest
}  // namespace provacomp
