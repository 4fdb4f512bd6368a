// Deleting rows of a printed invoice: its goods rows stay, whatever kind of invoice it is (a
// summary invoice, one with an origin, one that loads lots); its text rows may go.
#include "ProvaDett.h"

#include "support/NomiCasi.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace cancellastampatatest {
namespace {

// Checks which rows the detail window lets go once its context marks the invoice as printed. For
// each case the stored rows are rewritten so that one is goods and one is text, the window is
// opened with the case's context, the chosen row is selected and Cancella is pressed. The result
// is read twice, from the row count of the working copy and from the refusal message, and both
// must tell the same story.
struct CasoCancStampata {
    const char *nome;
    const char16_t *stato, *riepilogativa, *provenienza, *lottoTipOpe;
    int riga;        // 0: the screws row ("A"), 1: a text row ("D")
    bool cancellata;
};

class CancellaStampata : public DettDbCon<std::tuple<Motore, CasoCancStampata>> {};

TEST_P(CancellaStampata, LeRigheDiMerceDiUnaFatturaStampataRestano)
{
    const CasoCancStampata &c = std::get<1>(GetParam());
    const qint32 numRif = fatturaConRighe();
    esegui(u"DELETE FROM FatLiv WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numRif});
    // The stored rows lose their summary and origin marks, so what kind of invoice a case has
    // comes only from the context set in the lambda below.
    esegui(u"UPDATE FatDett SET Riepilogativa = NULL, AnnoRifProv = NULL, NumRifProv = NULL WHERE Anno = ? AND NumRif = ?"_s,
           {kAnno, numRif});
    esegui(u"UPDATE FatDett SET TipoRiga = 'A', Articolo = 'VIT-M6-30' WHERE Anno = ? AND NumRif = ? AND RigDet = 1"_s,
           {kAnno, numRif});
    esegui(u"UPDATE FatDett SET TipoRiga = 'D', Articolo = NULL WHERE Anno = ? AND NumRif = ? AND RigDet = 2"_s,
           {kAnno, numRif});
    frmFattDett *w = apri(numRif, [&](Testata::ContestoDettaglio &ctx) {
        ctx.osStato = QString::fromUtf16(c.stato);
        ctx.osRiepilogativa = QString::fromUtf16(c.riepilogativa);
        ctx.osProvenienza = QString::fromUtf16(c.provenienza);
        ctx.osLottoTipOpe = QString::fromUtf16(c.lottoTipOpe);
    });
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    // The local variable hides the fixture's method of the same name even inside its own
    // initializer, hence this->.
    const int righe = this->righe(u"FatDettApp"_s, numRif);
    w->ogLinPag->Riposiziona(c.riga);
    ASSERT_EQ(w->txt(18)->text(), c.riga == 0 ? u"A"_s : u"D"_s);
    // Takes out the messages given so far, so the list read after the press holds only what the
    // deletion said.
    messaggi();
    risposte = {1};

    premi(*w, u"Cancella"_s);
    attendiAzioni(*w);

    EXPECT_EQ(this->righe(u"FatDettApp"_s, numRif), c.cancellata ? righe - 1 : righe);
    const QStringList m = messaggi();
    // Refusal and message go together: the printed goods row stays with the message, the unprinted
    // one goes without it.
    EXPECT_EQ(m.contains(u"Documento stampato: Impossibile cancellare righe di articoli"_s), !c.cancellata)
        << m.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Stampate, CancellaStampata,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoCancStampata{"ordinaria stampata tiene la riga di merce", u"S", u"N", u"", u"S", 0, false},
            CasoCancStampata{"riepilogativa stampata tiene la riga di merce", u"S", u"S", u"", u"S", 0, false},
            CasoCancStampata{"con provenienza stampata tiene la riga di merce", u"S", u"N", u"D", u"S", 0, false},
            CasoCancStampata{"di carico stampata tiene la riga di merce", u"S", u"N", u"", u"C", 0, false},
            CasoCancStampata{"riepilogativa stampata lascia andare la riga descrittiva", u"S", u"S", u"", u"S", 1, true},
            CasoCancStampata{"riepilogativa non stampata lascia andare la riga di merce", u"", u"S", u"", u"S", 0, true})),
    prova::nomeMotoreCaso);

}  // namespace
}  // namespace cancellastampatatest
}  // namespace provadett
