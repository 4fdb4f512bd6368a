// A printed invoice whose packages, weight and package discount the installation works out from
// the lines: the clerk opens its lines and closes them without a change. The header shows what
// is stored, as it did before, asks nothing on the way to the due dates, is not marked changed
// and leaves the invoice without a question; the stored row is as it was.
#include "ProvaFlussi.h"

#include "menu/ServerMenu.h"
#include "support/NomiCasi.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace stampatadoporighetest {
namespace {

// Demo invoice 1: accompanying, printed, 4 packages stored, lines of many pieces.
constexpr int kStampata = 1;

struct CasoStampata {
    const char *nome;
    bool scontoColli;  // the package discount from the packages' band, else packages and weight
};

void PrintTo(const CasoStampata &c, std::ostream *os) { *os << c.nome; }

class StampataDopoLeRighe : public FlussoCon<std::tuple<Motore, CasoStampata>> {
protected:
    const CasoStampata &caso() const { return std::get<1>(GetParam()); }

    // The header's boxes of packages, weight and discounts, as the clerk reads them.
    static QStringList caselle(frmFattTest &w)
    {
        QStringList l;
        for (int i : {1180, 1210, 230, 232, 234})
            l << w.txt(i)->text();
        return l;
    }
    // The stored columns they show.
    QStringList registrata()
    {
        QStringList l;
        for (const QString &c : {u"Colli"_s, u"Peso"_s, u"ScontoPag"_s, u"LiberoTest2"_s, u"TotDocum"_s})
            l << valore(u"SELECT "_s + c + u" FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kStampata})
                     .toString();
        return l;
    }
};

TEST_P(StampataDopoLeRighe, LaTestataMostraCioCheERegistratoESenzaDomande)
{
    const bool sconto = caso().scontoColli;
    menu->nelFilo([sconto](Menu::ServerMenu &s) {
        s.stato().impostaVar(NomeParPers(u"Vendite"_s, u"RicalcColli"_s), u"q"_s);
        s.stato().impostaVar(NomeParPers(u"Fatture"_s, u"CalcolaPeso"_s), u"S"_s);
        s.stato().impostaVar(NomeParPers(u"Fatture"_s, u"CalcolaPesoLordo"_s), u"S"_s);
        if (sconto)
            s.stato().impostaVar(NomeParPers(u"Fatture"_s, u"GruppoScontoColli"_s), u"COLLI"_s);
    });
    // Bands of the package discount: 5% from 10 packages.
    for (const auto &[da, percento] : {std::pair{0, u"1"_s}, std::pair{10, u"5"_s}})
        esegui(u"INSERT INTO ScoQua (Articolo, Gruppo, Mastro, Conto, ArtGruppo, ArtSottoGru, Categoria, DaQuantita, "
               u"Sconto) VALUES ('~ç~', '~ç', '~ç', '~ç~', 'COLLI', '~ç~', '~ç~', ?, ?)"_s,
               {da, percento});
    const QStringList stored = registrata();
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    mostraFattura(*w, kStampata);
    ASSERT_FALSE(w->txt(110)->text().trimmed().isEmpty()) << "la fattura non risulta stampata";
    ASSERT_EQ(w->txt(1180)->text(), u"4"_s);
    if (sconto) {
        EXPECT_EQ(w->label1(232)->text(), u"Sconto Colli:"_s);
    }
    const QStringList prima = caselle(*w);
    testi();

    premi(*w, u"Dettaglio"_s);
    frmFattDett *d = dettaglio(*w);
    ASSERT_NE(d, nullptr) << testi().join(u'|').toStdString();
    azioniFinite(*d);
    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);

    // Nothing recounted, nothing to save first: the due dates' window opens as it would.
    EXPECT_EQ(caselle(*w), prima);
    EXPECT_TRUE(w->ogComPag.CampiVariati().isEmpty()) << w->ogComPag.CampiVariati().join(u',').toStdString();
    EXPECT_FALSE(testi().contains(u"Salvare la testata prima di passare alla gestione Scadenze"_s));
    if (frmFattScadenze *s = finestraScadenze(*w))
        s->close();
    comandoFinito(*w);
    testi();

    // The clerk leaves the invoice: no question, and the stored row is as it was.
    premi(*w, u"Ricerca"_s);
    comandoFinito(*w);
    EXPECT_EQ(w->ogComPag.StatoPagina(), 0);
    EXPECT_TRUE(testi().isEmpty());
    EXPECT_EQ(registrata(), stored);
}

const CasoStampata kCasi[] = {{"ColliEPesoDalleRighe", false}, {"ScontoColliDallaFascia", true}};

INSTANTIATE_TEST_SUITE_P(Motori, StampataDopoLeRighe, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasi)),
                         prova::nomeMotoreCaso);

}  // namespace
}  // namespace stampatadoporighetest
}  // namespace provaflussi
