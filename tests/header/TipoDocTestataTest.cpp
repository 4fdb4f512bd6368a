// The document type typed on the header: who the invoice is made out to, its causals and what
// they say (sign, variation note, split payment, withholding, lots), its register prefix,
// warehouse and fixed notes; only the types of the window's kind are accepted.
#include "ProvaCampi.h"

#include "header/FattTestInterno.h"
#include "shell/Impostazioni.h"

#include <QCheckBox>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace tipodoctestatatest {
namespace {

class TipoDocTestataP : public CampiDb {
protected:
    void SetUp() override
    {
        CampiDb::SetUp();
        if (HasFatalFailure())
            return;
        // A causal with a withholding tax and no variation-note rule.
        esegui(u"INSERT INTO Causali (Causale, PercRitAcc, NotaVar, SplitPay, TipoCausale, TipoReg) "
               "VALUES ('RA', 20, NULL, 'N', 'FV', 'V')"_s);
        // Types of the direct window: to a supplier without causal and proposed warehouse; of the
        // margin scheme on an ordinary register; with the withholding causal.
        tipo(u"TS"_s, u"N"_s, u"'2'"_s, u"NULL"_s, u"NULL"_s, u"'N'"_s, u"NULL"_s);
        tipo(u"TM"_s, u"N"_s, u"NULL"_s, u"'FV'"_s, u"'A'"_s, u"'S'"_s, u"'01'"_s);
        tipo(u"TR"_s, u"N"_s, u"NULL"_s, u"'RA'"_s, u"NULL"_s, u"'N'"_s, u"'01'"_s);
        // An accompanying type without fixed notes.
        tipo(u"TA"_s, u"S"_s, u"NULL"_s, u"'FV'"_s, u"NULL"_s, u"'N'"_s, u"'01'"_s);
    }

    void tipo(const QString &codice, const QString &accomp, const QString &aFornitore, const QString &causale,
              const QString &prefisso, const QString &margine, const QString &magazzino)
    {
        esegui(u"INSERT INTO FattDocumenti (FattDocumento, Descrizione, Tipo, FattAccomp, MagCausale, AFornitore, "
               "PrefRegIva, MagProposto, GgScadCli, Segno, Causale, RegimeMargine) VALUES (?, ?, 'F', ?, 'VEN', "_s +
                   aFornitore + u", "_s + prefisso + u", "_s + magazzino + u", 10, '+', "_s + causale + u", "_s + margine +
                   u")"_s,
               {codice, u"Prova "_s + codice, accomp});
    }
};

struct CasoTipo {
    const char *nome;
    const char *codice;
    const char *segno, *notaVar, *causale, *magCausale, *prefisso;
    bool splitPay;
    const char *margine;
    const char *lotti;  // the lot operation of its warehouse causal
};
const CasoTipo kTipi[] = {
    {"FatturaDiVendita", "FT", "+", "N", "FV", "VEN", "A", false, "N", "S"},
    {"NotaDiCreditoCaricaIlReso", "NC", "-", "S", "NC", "RES", "A", false, "N", "C"},
    {"ScissioneDeiPagamenti", "FTSP", "+", "N", "FVSP", "VEN", "A", true, "N", "S"},
    {"RegimeDelMargineSulSuoRegistro", "FM", "+", "N", "FV", "VEN", "M", false, "S", "S"},
    {"SenzaCausaleVariazioneSecondoIlSegno", "TS", "+", "T", "", "VEN", "A", false, "N", "S"},
    {"CausaleSenzaRegolaDiVariazione", "TR", "+", "", "RA", "VEN", "A", false, "N", "S"},
};

TEST_P(TipoDocTestataP, IlTipoDocumentoImpostaCausaliRegistroERegole)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    for (const CasoTipo &c : kTipi) {
        SCOPED_TRACE(c.nome);
        scrivi(*w, 40, QString::fromUtf8(c.codice));
        EXPECT_EQ(w->msSegnoDoc, QString::fromUtf8(c.segno));
        EXPECT_EQ(w->msNotaVar, QString::fromUtf8(c.notaVar));
        EXPECT_EQ(w->msCausaleCont, QString::fromUtf8(c.causale));
        EXPECT_EQ(w->msMagCausale, QString::fromUtf8(c.magCausale));
        EXPECT_EQ(w->txt(50)->text(), QString::fromUtf8(c.prefisso));
        EXPECT_EQ(w->msPrefRegIva, QString::fromUtf8(c.prefisso));
        EXPECT_FALSE(rosso(w->txt(50)));
        EXPECT_EQ(w->mbSplitPay, c.splitPay);
        EXPECT_EQ(w->msRegimeMargine, QString::fromUtf8(c.margine));
        EXPECT_EQ(w->msTipOpeLotto, QString::fromUtf8(c.lotti));
        EXPECT_EQ(w->msQualeImporto, u"L"_s);
    }
}

TEST_P(TipoDocTestataP, UnTipoVersoFornitoreCambiaIntestatarioEChiedeDiConfermareIlConto)
{
    menu.impostaVar(u"Mag.MagPrincipale"_s, u"02"_s);
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->label1(80)->text(), u"Cliente:"_s);
    EXPECT_EQ(w->txt(80)->toolTip(), u"Inserire il Cliente"_s);
    scrivi(*w, 80, u"15010005"_s);
    ASSERT_FALSE(rosso(w->txt(80)));

    scrivi(*w, 40, u"TS"_s);
    EXPECT_EQ(w->txt(86)->text(), u"2"_s);
    EXPECT_EQ(w->label1(80)->text(), u"Fornitore:"_s);
    EXPECT_EQ(w->txt(80)->toolTip(), u"Inserire il Fornitore"_s);
    EXPECT_TRUE(rosso(w->txt(80)));
    // No warehouse of its own: the firm's main one.
    EXPECT_EQ(w->txt(290)->text(), u"02"_s);
    // No causal: the withholding tax is left as it was.
    EXPECT_EQ(w->mdCauPercRitAcc, 0);
}

TEST_P(TipoDocTestataP, LaRitenutaDellaCausaleValeSoloSeIlClienteNonNeHaUnaPropria)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    scrivi(*w, 40, u"TR"_s);
    EXPECT_EQ(w->txt(275)->text(), u"20"_s);
    EXPECT_EQ(w->mdCauPercRitAcc, 20);

    frmFattTest *conRitenuta = nuova();
    ASSERT_NE(conRitenuta, nullptr);
    // What the customer's decoding keeps of a customer with a withholding rate of its own.
    conRitenuta->mdCliPercRitAcc = 4;
    scrivi(*conRitenuta, 275, u"4"_s);
    scrivi(*conRitenuta, 40, u"TR"_s);
    EXPECT_EQ(conRitenuta->txt(275)->text(), u"4"_s);
}

TEST_P(TipoDocTestataP, UnTipoConCausaleTogliLIvaSospesa)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    QCheckBox *sospesa = w->che(280);
    portaPagina(*w, sospesa);
    sospesa->click();
    ASSERT_EQ(w->txt(280)->text(), u"S"_s);
    scrivi(*w, 40, u"NC"_s);
    EXPECT_EQ(w->txt(280)->text(), u"N"_s);
    EXPECT_FALSE(sospesa->isChecked());
}

TEST_P(TipoDocTestataP, UnTipoDelMargineSuUnRegistroOrdinarioSegnaIlPrefisso)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    scrivi(*w, 40, u"TM"_s);
    EXPECT_EQ(w->txt(50)->text(), u"A"_s);
    EXPECT_EQ(pannello(*w, u"Messaggio"_s), u"Prefisso Fattura senza flag regime del margine"_s);
    // The prefix, where the focus went, shows the focus colour; left, it is checked again.
    ASSERT_EQ(QApplication::focusWidget(), w->txt(50));
    QTest::keyClick(w->txt(50), Qt::Key_Tab);
    EXPECT_TRUE(rosso(w->txt(50)));
    EXPECT_EQ(pannello(*w, u"Messaggio"_s), u"Prefisso Fattura senza flag regime del margine"_s);
    EXPECT_TRUE(messaggi().isEmpty());
}

TEST_P(TipoDocTestataP, UnAltroTipoSostituisceLeNoteFisseAncheConNessunaNota)
{
    frmFattTest *w = nuova(u"S"_s);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->txt(530)->text(), u"01"_s);
    scrivi(*w, 40, u"TA"_s);
    EXPECT_TRUE(w->txt(530)->text().isEmpty());
    EXPECT_EQ(w->lab(40)->text(), u"Prova TA"_s);
}

TEST_P(TipoDocTestataP, SoloITipiDelGenereDellaFinestraSiDecodificano)
{
    struct Caso {
        const char *finestra, *proprio, *estraneo, *prefisso;
    };
    // The retail window takes only retail types; the direct one no retail nor accompanying type.
    for (const Caso &c : {Caso{"D", "FD", "FT", "B"}, Caso{"N", "FT", "FD", "A"}, Caso{"N", "FT", "FA", "A"}}) {
        SCOPED_TRACE(std::string(c.finestra) + " " + c.estraneo);
        frmFattTest *w = nuova(QString::fromUtf8(c.finestra));
        ASSERT_NE(w, nullptr);
        scrivi(*w, 40, QString::fromUtf8(c.proprio));
        ASSERT_EQ(w->txt(50)->text(), QString::fromUtf8(c.prefisso));
        const QString descrizione = valore(u"SELECT Descrizione FROM FattDocumenti WHERE FattDocumento = ?"_s,
                                           {QString::fromUtf8(c.estraneo)})
                                        .toString();
        scrivi(*w, 40, QString::fromUtf8(c.estraneo));
        EXPECT_NE(w->lab(40)->text(), descrizione);
        EXPECT_EQ(w->txt(50)->text(), QString::fromUtf8(c.prefisso));
        EXPECT_EQ(w->msPrefRegIva, QString::fromUtf8(c.prefisso));
    }
}

TEST_P(TipoDocTestataP, CercandoIlTipoSiMostraSenzaToccareLaFattura)
{
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    scrivi(*w, 40, u"NC"_s);
    EXPECT_EQ(w->lab(40)->text(), u"Nota di credito"_s);
    EXPECT_TRUE(w->msSegnoDoc.isEmpty());
    EXPECT_TRUE(w->msCausaleCont.isEmpty());
}

TEST_P(TipoDocTestataP, SuUnaFatturaRegistrataIlNuovoTipoPortaIlSuoRegistroEIlSuoSegno)
{
    frmFattTest *w = mostraModificabile();
    ASSERT_NE(w, nullptr);
    scrivi(*w, 40, u"FM"_s);
    EXPECT_EQ(w->txt(50)->text(), u"M"_s);
    EXPECT_EQ(w->msRegimeMargine, u"S"_s);
    scrivi(*w, 40, u"NC"_s);
    EXPECT_EQ(w->txt(50)->text(), u"A"_s);
    EXPECT_EQ(w->msSegnoDoc, u"-"_s);
}

INSTANTIATE_TEST_SUITE_P(Motori, TipoDocTestataP, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace tipodoctestatatest
}  // namespace provatestata
