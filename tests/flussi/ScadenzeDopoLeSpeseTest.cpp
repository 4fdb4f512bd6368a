// The expenses of an invoice with due dates: when what the clerk saved there moves the invoice's
// stored total, closing the window leads to the due dates, shown as they are (not rebuilt), once
// and after the expenses window has gone; an expenses window that left the total as it was opens
// nothing.
#include "ProvaFlussi.h"

#include "support/NomiCasi.h"
#include "support/Tastiera.h"

#include <QAction>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace scadenzedopolesspesetest {
namespace {

// Demo invoice 8: not printed, terms BB30 with its due date, a shipping charge by weight.
constexpr int kOtto = 8;

struct CasoSpese {
    const char *nome;
    const char16_t *spesa;  // the expense added and saved (none: the window closed as it is)
    qint64 aumento;         // what the stored total moves by, in cents
};

void PrintTo(const CasoSpese &c, std::ostream *os) { *os << c.nome; }

class ScadenzeDopoLeSpese : public FlussoCon<std::tuple<Motore, CasoSpese>> {
protected:
    const CasoSpese &caso() const { return std::get<1>(GetParam()); }
};

TEST_P(ScadenzeDopoLeSpese, ChiuseLeSpeseLoScadenziarioSiApreSoloSeIlTotaleSiEMosso)
{
    ASSERT_GT(righe(u"FatScadenze"_s, kOtto), 0);
    const QStringList scadenze = scadenzeFattura(kOtto);
    const qint64 totale = centesimi(u"TotDocum"_s, kOtto);
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    mostraFattura(*w, kOtto);
    premi(*w, u"Spese"_s);
    QPointer<frmSpeseDoc> s = qobject_cast<frmSpeseDoc *>(w->ofrmSpeseDoc);
    ASSERT_TRUE(s && s->isVisible()) << testi().join(u'|').toStdString();
    attiva(*s);
    s->dbgRiga->setFocus();
    if (caso().spesa) {
        prova::premi(s->tolComlin, u"Nuovo"_s);
        cella(*s, u"Spesa"_s, QString::fromUtf16(caso().spesa));
        prova::premi(s->tolComlin, u"Salva"_s);
    }
    prova::premi(s->tolComlin, u"Chiudi"_s);
    comandoFinito(*w);
    EXPECT_EQ(testi(), QStringList());
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(centesimi(u"TotDocum"_s, kOtto), totale + caso().aumento);

    frmFattScadenze *sc = finestraScadenze(*w);
    if (caso().aumento == 0) {
        EXPECT_EQ(sc, nullptr);
        EXPECT_TRUE(w->isEnabled());
        return;
    }
    // The due dates of the new total are the clerk's to rebuild: shown as stored, over the header.
    ASSERT_NE(sc, nullptr);
    EXPECT_EQ(sc->contesto.osNumRif, QString::number(kOtto));
    EXPECT_EQ(w->sottoFinestraAperta().finestra, sc);
    EXPECT_EQ(scadenzeFattura(kOtto), scadenze);
    sc->close();
    comandoFinito(*w);
    // Once: closed, nothing opens them again.
    QCoreApplication::processEvents();
    EXPECT_EQ(finestraScadenze(*w), nullptr);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(testi(), QStringList());
}

const CasoSpese kCasi[] = {
    {"SpesaDiTrasportoAggiunta", u"TR", 2500},
    {"NessunaSpesaCambiata", nullptr, 0},
};

INSTANTIATE_TEST_SUITE_P(Motori, ScadenzeDopoLeSpese, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasi)),
                         prova::nomeMotoreCaso);

}  // namespace
}  // namespace scadenzedopolesspesetest
}  // namespace provaflussi
