// A printed invoice shows what it was issued with, whatever changed in the masters since: a VAT
// rate, the customer's payment terms. The clerk opens it, looks at its lines
// (F10, "Solo Visualizzazione") and closes them: the footer keeps the stored figures, the due
// dates open as they are, nothing asks to be saved first, and the invoice is left without a
// question; nothing stored moved.
#include "ProvaFlussi.h"

#include "support/NomiCasi.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace stampatacomeemessatest {
namespace {

struct CasoMaestri {
    const char *nome;
    const char16_t *voce;      // the menu entry of the invoice's kind
    int numRif;                // a printed demo invoice with due dates
    const char16_t *modifica;  // what changed in the masters after it was printed
};

void PrintTo(const CasoMaestri &c, std::ostream *os) { *os << c.nome; }

class StampataComeEmessa : public FlussoCon<std::tuple<Motore, CasoMaestri>> {
protected:
    const CasoMaestri &caso() const { return std::get<1>(GetParam()); }

    // The footer and the withholding base as the clerk reads them.
    static QStringList piede(frmFattTest &w)
    {
        QStringList l;
        for (int i : {130, 140, 150, 160, 170})
            l << w.lab(i)->text();
        l << w.txt(278)->text() << w.lab(278)->text();
        return l;
    }
    // What the invoice was issued with, as stored: totals, packages, weight, discount, the
    // e-invoice's stamp duty, the due dates.
    QStringList registrata()
    {
        const int n = caso().numRif;
        QStringList l = impronta(n);
        for (const QString &c : {u"TotMerce"_s, u"TotSpese"_s, u"TotIva"_s, u"TotImpon"_s, u"TotDocum"_s,
                                 u"ImponRitAcc"_s, u"Colli"_s, u"Peso"_s, u"ScontoPag"_s})
            l << c + u'=' + valore(u"SELECT "_s + c + u" FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, n}).toString();
        l << u"bollo="_s
                 + valore(u"SELECT COALESCE(FEImportoBollo, 0) FROM FatTestFe WHERE Anno = ? AND NumRif = ?"_s, {kAnno, n})
                       .toString();
        return l + scadenzeFattura(n);
    }
};

TEST_P(StampataComeEmessa, MostraIDatiRegistratiESenzaDomande)
{
    const int n = caso().numRif;
    ASSERT_GT(righe(u"FatScadenze"_s, n), 0);
    const QStringList stored = registrata();
    esegui(QString::fromUtf16(caso().modifica));

    frmFattTest *w = avviaProgramma(QString::fromUtf16(caso().voce));
    ASSERT_NE(w, nullptr);
    mostraFattura(*w, n);
    ASSERT_FALSE(w->txt(110)->text().trimmed().isEmpty()) << "la fattura non risulta stampata";
    EXPECT_EQ(centesimi(u"TotDocum"_s, n), qRound64(Funzioni::ValDbl(w->lab(170)->text()) * 100));
    const QStringList prima = piede(*w);
    testi();

    // F10: its lines, only shown; closed.
    QTest::keyClick(w->txt(90), Qt::Key_F10);
    frmFattDett *d = dettaglio(*w);
    ASSERT_NE(d, nullptr) << testi().join(u'|').toStdString();
    azioniFinite(*d);
    EXPECT_TRUE(d->label1(28)->isVisible());
    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);

    // The stored footer, nothing to save: the due dates open as they are.
    EXPECT_EQ(piede(*w), prima);
    EXPECT_TRUE(w->ogComPag.CampiVariati().isEmpty()) << w->ogComPag.CampiVariati().join(u',').toStdString();
    EXPECT_EQ(testi(), QStringList());
    frmFattScadenze *s = finestraScadenze(*w);
    ASSERT_NE(s, nullptr);
    s->close();
    comandoFinito(*w);
    EXPECT_EQ(testi(), QStringList());

    // The clerk leaves the invoice: no question, and the stored invoice is as it was issued.
    premi(*w, u"Ricerca"_s);
    comandoFinito(*w);
    EXPECT_EQ(w->ogComPag.StatoPagina(), 0);
    EXPECT_EQ(testi(), QStringList());
    EXPECT_EQ(registrata(), stored);
}

// Demo invoice 1: 22 %, the customer's terms RB3060 (bank receipts at 30 and 60 days).
const CasoMaestri kCasi[] = {
    {"AliquotaIvaCambiata", u"Fatture accompagnatorie", 1, u"UPDATE TabIva SET Aliquota = 23 WHERE Iva = '22'"},
    {"TerminiConBolliSulleRicevute", u"Fatture accompagnatorie", 1, u"UPDATE PagTipi SET AddBolli = 'S' WHERE PagTipo = 'RB'"},
};

INSTANTIATE_TEST_SUITE_P(Motori, StampataComeEmessa, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasi)),
                         prova::nomeMotoreCaso);

}  // namespace
}  // namespace stampatacomeemessatest
}  // namespace provaflussi
