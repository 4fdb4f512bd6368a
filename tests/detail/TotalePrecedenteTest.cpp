// F5 in a line's amount: what the customer was invoiced for the article on every other invoice,
// each invoice in its own currency, added up in euro and shown in this document's currency.
#include "ProvaDett.h"

#include "shell/Impostazioni.h"
#include "support/NomiCasi.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace totaleprecedentetest {
namespace {

struct CasoTotale {
    const char *nome;
    const char16_t *moneta, *cambio, *operatore;  // the document's currency; blank: the company's
    double atteso;
};

class TotalePrecedente : public DettDbCon<std::tuple<Motore, CasoTotale>> {};

TEST_P(TotalePrecedente, F5SommaGliImportiInEuroDelleAltreFatture)
{
    const CasoTotale &c = std::get<1>(GetParam());
    Impostazioni::ImpVarAzienda();
    const qint32 numRif = fatturaConRighe();
    QSqlQuery q = db.EseguiParametri(chiave, u"SELECT GruppoCli, MastroCli, ContoCli FROM FatTest WHERE Anno = ? AND NumRif = ?"_s,
                                     {kAnno, numRif});
    ASSERT_TRUE(q.next());
    const QVariantList cliente{q.value(0), q.value(1), q.value(2)};
    q.finish();
    // Only the rows written here hold the spray.
    esegui(u"UPDATE FatDett SET Articolo = 'SIL-ACR' WHERE Articolo = 'LUB-SPR'"_s);
    const auto fattura = [&](int anno, qint32 numero, const QString &moneta, double totale, double euro) {
        esegui(u"INSERT INTO FatTest (Anno, NumRif, GruppoCli, MastroCli, ContoCli, Moneta) VALUES (?, ?, ?, ?, ?, ?)"_s,
               QVariantList{anno, numero} + cliente + QVariantList{moneta});
        esegui(u"INSERT INTO FatDett (Anno, NumRif, RigDet, RigLiv, TipoRiga, Articolo, ValTotale, ValEuro) "
               "VALUES (?, ?, 1, 1, 'A', 'LUB-SPR', ?, ?)"_s,
               {anno, numero, totale, euro});
    };
    // 100 € and 110 $ worth 100 €: 200 €. This invoice's own row (999) does not count.
    fattura(kAnno - 1, 9001, u"Euro"_s, 100, 100);
    fattura(kAnno - 1, 9002, u"USD"_s, 110, 100);
    esegui(u"UPDATE FatDett SET Articolo = 'LUB-SPR', ValTotale = 999, ValEuro = 999 WHERE Anno = ? AND NumRif = ? AND RigDet = 1"_s,
           {kAnno, numRif});

    frmFattDett *w = apri(numRif, [&](Testata::ContestoDettaglio &ctx) {
        if (!QString::fromUtf16(c.moneta).isEmpty()) {
            ctx.osMoneta = QString::fromUtf16(c.moneta);
            ctx.osCambio = QString::fromUtf16(c.cambio);
            ctx.osMonOper = QString::fromUtf16(c.operatore);
        }
    });
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    premi(*w, u"Nuovo"_s);
    attendiAzioni(*w);
    digita(*w, 20, u"LUB-SPR"_s);
    QTest::keyClick(w->txt(20), Qt::Key_Tab);
    w->txt(70)->setFocus();
    QTest::keyClick(w->txt(70), Qt::Key_F5);

    EXPECT_DOUBLE_EQ(Funzioni::ValDbl(w->txt(70)->text()), c.atteso) << w->txt(70)->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Totali, TotalePrecedente,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoTotale{"documento in euro", u"", u"", u"", 200},
                                         // 1,1 $ to the euro (a dollar amount divided by the rate
                                         // is euro): 200 € are 220 $.
                                         CasoTotale{"documento in dollari", u"USD", u"1,1", u"/", 220})),
    prova::nomeMotoreCaso);

}  // namespace
}  // namespace totaleprecedentetest
}  // namespace provadett
