// A cooperative's member customer: the installation names the customer's class attribute that marks
// members and books members' sales on the article's members' account. The clerk makes the
// accompanying invoice of the paths for a member and for an ordinary customer; the article line
// of each takes its revenue account from the right columns of the article.
#include "ProvaFlussi.h"
#include "menu/ServerMenu.h"
#include "suite/core/MenuClient.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace {

struct CasoSocio {
    const char *nome;
    QString marca;  // the customer's class attribute 1
    QString conto;  // the revenue account of the article line
};

class Socio : public FlussoCon<std::tuple<Motore, CasoSocio>> {};

TEST_P(Socio, LaRigaDiUnSocioPrendeIlContoRicaviDeiSoci)
{
    const CasoSocio &c = std::get<1>(GetParam());
    // Members are marked "S" in class attribute 1, and their sales go to the members' accounts.
    menu->nelFilo([](Menu::ServerMenu &s) {
        s.stato().impostaVar(NomeParPers(u"Conferim"_s, u"ClasseRegConf"_s), u"1"_s);
        s.stato().impostaVar(NomeParPers(u"Vendite"_s, u"RicavoSoci"_s), u"S"_s);
    });
    esegui(u"UPDATE PianoConti SET PdcClasseAttr1 = ?, GruppoContr = NULL, MastroContr = NULL, ContoContr = NULL "
           "WHERE Gruppo = '15' AND Mastro = '01' AND Conto = '0008'"_s,
           {c.marca});
    esegui(u"UPDATE Articoli SET GruppoMerVen = '60', MastroMerVen = '01', ContoMerVen = '0001', "
           "GruppoMerVenSoci = '60', MastroMerVenSoci = '01', ContoMerVenSoci = '0003' WHERE Articolo = 'VIT-M6-30'"_s);
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    const int n = fatturaAccompagnatoria(*w);
    ASSERT_GT(n, 0) << testi().join(u'|').toStdString();
    EXPECT_EQ(valore(u"SELECT GruppoVen || '-' || MastroVen || '-' || ContoVen FROM FatDett "
                     "WHERE Anno = ? AND NumRif = ? AND Articolo = 'VIT-M6-30'"_s,
                     {kAnno, n})
                  .toString(),
              c.conto);
}

INSTANTIATE_TEST_SUITE_P(Clienti, Socio,
                         ::testing::Combine(prova::motori(),
                                            ::testing::Values(CasoSocio{"socio", u"S"_s, u"60-01-0003"_s},
                                                              CasoSocio{"cliente_ordinario", u"N"_s, u"60-01-0001"_s})),
                         prova::nomeMotoreCaso);

}  // namespace
}  // namespace provaflussi
