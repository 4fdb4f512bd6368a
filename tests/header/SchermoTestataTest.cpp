// The header window on the smallest screen it is drawn for, 1280 × 800: the descriptions decoded
// beside the codes, above the pages and on each page, are read whole, the longest of their tables
// included.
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
    int pagina;       // the page that shows it; -1: above the pages
    int casella;      // the description's index
    const char *sql;  // the longest description of its table
};

void PrintTo(const CasoDescrizione &c, std::ostream *os) { *os << c.nome; }

const CasoDescrizione CasiDescrizione[] = {
    {"Tipo documento", -1, 40, "SELECT Descrizione FROM FattDocumenti ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Cliente", -1, 80, "SELECT Descrizione FROM PianoConti ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Listino", 0, 200, "SELECT Descrizione FROM Listini ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Condizione di pagamento", 0, 220, "SELECT Descrizione FROM Pagamenti ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Banca", 0, 250, "SELECT Descrizione FROM Banche ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Iva", 0, 270, "SELECT Descrizione FROM TabIva ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Modalita di pagamento", 0, 422,
     "SELECT Descrizione FROM Decodifiche WHERE TipoTab = 'FEModPag' ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Moneta", 1, 400, "SELECT Descrizione FROM Monete ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Agente", 1, 480, "SELECT RagSoc FROM Agenti ORDER BY LENGTH(RagSoc) DESC LIMIT 1"},
    {"Secondo agente", 1, 500, "SELECT RagSoc FROM Agenti ORDER BY LENGTH(RagSoc) DESC LIMIT 1"},
    {"Contratto", 1, 1400, "SELECT Descrizione FROM Contratti ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Lingua", 2, 560, "SELECT Descrizione FROM Lingue ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Indirizzo amministrativo", 2, 595, "SELECT RagSoc FROM IndSped ORDER BY LENGTH(RagSoc) DESC LIMIT 1"},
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
    if (c.pagina >= 0)
        w->TasPagine->setCurrentIndex(c.pagina);
    QTest::qWait(20);
    const QString lunga = valore(QString::fromLatin1(c.sql)).toString();
    ASSERT_FALSE(lunga.isEmpty());
    QLabel *l = w->lab(c.casella);
    l->setText(lunga);
    QTest::qWait(5);
    EXPECT_LE(l->fontMetrics().horizontalAdvance(lunga), l->contentsRect().width())
        << lunga.toStdString() << " in " << w->width();
    ASSERT_TRUE(l->isVisible());
    EXPECT_EQ(l->visibleRegion().boundingRect(), l->rect()) << lunga.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Schermo1280x800, SchermoTestata,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(CasiDescrizione)), prova::nomeMotoreCaso);

}  // namespace
}  // namespace schermotestatatest
