// The header window on the smallest screen it is drawn for, 1280 × 800: the descriptions decoded
// beside the codes of the customer page are read whole, the longest of their tables included.
#include "ProvaTestata.h"
#include "support/NomiCasi.h"
#include "support/Schermi.h"

#include <QLabel>
#include <QScreen>
#include <QTest>

namespace schermotestatatest {
namespace {

using namespace Qt::Literals::StringLiterals;

struct CasoDescrizione {
    const char *nome;
    int casella;      // the description's index
    const char *sql;  // the longest description of its table
};

void PrintTo(const CasoDescrizione &c, std::ostream *os) { *os << c.nome; }

const CasoDescrizione CasiDescrizione[] = {
    {"Condizione di pagamento", 220, "SELECT Descrizione FROM Pagamenti ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Banca", 250, "SELECT Descrizione FROM Banche ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
};

using SchermoTestata = provatestata::TestataDbCon<std::tuple<Motore, CasoDescrizione>>;

TEST_P(SchermoTestata, LaDescrizionePiuLungaSiLeggeIntera)
{
    if (!prova::suOffscreen())
        GTEST_SKIP() << "the 1280 x 800 screen is the offscreen platform's";
    const CasoDescrizione &c = std::get<1>(GetParam());
    QScreen *schermo = prova::schermo1280x800();
    ASSERT_NE(schermo, nullptr);
    frmFattTest *w = mostra(u"S"_s, 4);
    ASSERT_NE(w, nullptr);
    w->setScreen(schermo);
    w->move(schermo->availableGeometry().topLeft());
    QTest::qWait(20);
    const QString lunga = valore(QString::fromLatin1(c.sql)).toString();
    ASSERT_FALSE(lunga.isEmpty());
    QLabel *l = w->lab(c.casella);
    l->setText(lunga);
    QTest::qWait(5);
    EXPECT_LE(l->fontMetrics().horizontalAdvance(lunga), l->contentsRect().width())
        << lunga.toStdString() << " in " << w->width();
}

INSTANTIATE_TEST_SUITE_P(Schermo1280x800, SchermoTestata,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(CasiDescrizione)), prova::nomeMotoreCaso);

}  // namespace
}  // namespace schermotestatatest
