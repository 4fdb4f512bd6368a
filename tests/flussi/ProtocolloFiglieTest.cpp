// The one child-window protocol, whoever opens: a window of the grid template (the expenses
// window) opened by the invoice header and by the detail window of the same invoice, loaded or
// failing to load, closed once or twice. The opener's callback runs exactly once for a window
// that opened and never for one that failed; the opener is disabled exactly while its child is
// open, and answers it as its open sub-window, the innermost the shell brings forward.
#include "ProvaFlussi.h"

#include "documents/SpeseDoc.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace protocollofiglietest {
namespace {

struct CasoProtocollo {
    const char *nome;
    bool dalDettaglio;  // the opener: the detail window (else the header)
    bool caricata;      // the window loads (else its rows cannot be read)
    int chiusure;       // closes attempted
};

void PrintTo(const CasoProtocollo &c, std::ostream *os) { *os << c.nome; }

using ProtocolloFiglie = FlussoCon<std::tuple<Motore, CasoProtocollo>>;

TEST_P(ProtocolloFiglie, RichiamoUnaVoltaApritoreDisabilitatoSoloMentreEAperta)
{
    const CasoProtocollo &caso = std::get<1>(this->GetParam());
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    const int numRif = fatturaAccompagnatoria(*w);
    FinestraBase *apritore = w;
    frmFattDett *d = nullptr;
    if (caso.dalDettaglio) {
        premi(*w, u"Dettaglio"_s);
        d = dettaglio(*w);
        ASSERT_NE(d, nullptr) << testi().join(u'|').toStdString();
        apritore = d;
    }
    testi();

    frmSpeseDoc griglia;
    griglia.contesto.osAnnoRif = QString::number(kAnno);
    griglia.contesto.osNumRif = QString::number(numRif);
    int ritorni = 0;
    const bool aperta = apritore->apriFiglia(&griglia, [&] { ++ritorni; }, [&] {
        return griglia.TabellaStd(caso.caricata ? u"FatSpese"_s : u"TabellaCheNonCE"_s, true);
    });

    EXPECT_EQ(aperta, caso.caricata);
    EXPECT_EQ(ritorni, 0);
    if (caso.caricata) {
        EXPECT_TRUE(griglia.isVisible());
        EXPECT_FALSE(apritore->isEnabled());
        EXPECT_EQ(apritore->sottoFinestraAperta().finestra, &griglia);
        EXPECT_EQ(FinestraBase::finestraInterna(w), &griglia);
        EXPECT_TRUE(testi().isEmpty());
    } else {
        // Said why, not shown, and the opener carries on at once.
        EXPECT_EQ(testi().size(), 1);
        EXPECT_FALSE(griglia.isVisible());
        EXPECT_TRUE(apritore->isEnabled());
        EXPECT_EQ(apritore->sottoFinestraAperta().finestra, nullptr);
    }

    for (int i = 0; i < caso.chiusure; ++i)
        griglia.close();
    EXPECT_EQ(ritorni, caso.caricata ? 1 : 0);
    EXPECT_TRUE(apritore->isEnabled());
    EXPECT_EQ(apritore->sottoFinestraAperta().finestra, nullptr);
    EXPECT_EQ(apritore->sottoFinestraAperta().tipo, -1);
    // The detail window is again the header's open one, and the innermost.
    EXPECT_EQ(FinestraBase::finestraInterna(w), caso.dalDettaglio ? static_cast<QWidget *>(d) : w);

    if (d)
        premi(*d, u"Chiudi"_s);
    comandoFinito(*w);
    EXPECT_EQ(w->oiInDett, -1);
    EXPECT_TRUE(w->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Motori, ProtocolloFiglie,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoProtocollo{"testata_chiusa_una_volta", false, true, 1},
                                         CasoProtocollo{"testata_chiusa_due_volte", false, true, 2},
                                         CasoProtocollo{"testata_caricamento_fallito", false, false, 2},
                                         CasoProtocollo{"dettaglio_chiusa_una_volta", true, true, 1},
                                         CasoProtocollo{"dettaglio_chiusa_due_volte", true, true, 2},
                                         CasoProtocollo{"dettaglio_caricamento_fallito", true, false, 2})),
    prova::nomeMotoreCaso);

}  // namespace
}  // namespace protocollofiglietest
}  // namespace provaflussi
