// The menu brings the program forward while the clerk works in the accrual window of a line: the
// window that comes forward is that one, the innermost open under the header, not the detail
// window it covers nor the header.
#include "ProvaFlussi.h"

#include "detail/FinestraCompetenza.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace finestrainternatest {
namespace {

struct CasoComando {
    const char *nome;
    const char16_t *parola;
    QVariant param;
    int risposta;  // to the question the command may ask
    QVariant ritorno;
};

void PrintTo(const CasoComando &c, std::ostream *os) { *os << c.nome; }

using FinestraInterna = FlussoCon<std::tuple<Motore, CasoComando>>;

TEST_P(FinestraInterna, VieneAvantiLaFinestraDiCompetenzaDellaRiga)
{
    const CasoComando &caso = std::get<1>(this->GetParam());
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    fatturaAccompagnatoria(*w);
    premi(*w, u"Dettaglio"_s);
    frmFattDett *d = dettaglio(*w);
    ASSERT_NE(d, nullptr) << testi().join(u'|').toStdString();
    ASSERT_EQ(d->txt(20)->text(), u"VIT-M6-30"_s);

    // "Date competenza" on the first line: the accrual window opens over the disabled detail window.
    QTest::mouseClick(d->com.at(117), Qt::LeftButton);
    ASSERT_TRUE(d->mFrmCompetenza);
    QPointer<QWidget> competenza = d->mFrmCompetenza->finestra();
    ASSERT_TRUE(competenza && competenza->isVisible());
    EXPECT_FALSE(d->isEnabled());

    // The clerk moved away: the three windows are behind others.
    competenza->hide();
    d->hide();
    testi();
    risposte = {caso.risposta};
    EXPECT_EQ(menu->comando(QString::fromUtf16(caso.parola), caso.param, u"FatAcc"_s), caso.ritorno);
    EXPECT_TRUE(competenza->isVisible());
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(w->oiInDett, 1);
    EXPECT_TRUE(d->mFrmCompetenza);

    // Closed, the accrual window leaves the detail window as the one that comes forward.
    competenza->close();
    ASSERT_TRUE(prova::attendi([&] { return d->isEnabled(); }, 2000));
    d->hide();
    risposte = {caso.risposta};
    menu->comando(QString::fromUtf16(caso.parola), caso.param, u"FatAcc"_s);
    EXPECT_TRUE(d->isVisible());
    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);
}

INSTANTIATE_TEST_SUITE_P(
    Motori, FinestraInterna,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoComando{"passaa", u"passaa", QVariant(u"frmfatttestacc"_s), 1, QVariant(QString())},
                                         CasoComando{"fine_annullata", u"fine", QVariant(), 2, QVariant(u"No Chiudi"_s)})),
    prova::nomeMotoreCaso);

}  // namespace
}  // namespace finestrainternatest
}  // namespace provaflussi
