// The detail window opened on an invoice's working copy.
#include "ProvaDett.h"

#include "common/Ambiente.h"
#include "common/Blocchi.h"
#include "support/NomiCasi.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace caricadetttest {
namespace {

// Opens the detail window on an invoice's working copy and checks what it shows at once, in three
// groups: the load itself, the description column of the grid, and an invoice with no rows. The
// lambda given to apri runs when the working copy is filled but not yet loaded, so the tests
// change FatDettApp there and leave the stored rows alone. Stato 1 is a window on an existing row,
// Stato 2 one on a new row.
class CaricaDett : public DettDb {};

TEST_P(CaricaDett, SiApreSullaCopiaDiLavoroEMostraLeRigheInOrdine)
{
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apri(numRif);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const int attese = righe(u"FatDettApp"_s, numRif);
    // More than one row is needed, otherwise the check on which row is shown first would prove
    // nothing.
    ASSERT_GT(attese, 1);
    EXPECT_EQ(w->ogLinPag->NumRighe(), attese);
    EXPECT_EQ(w->ogLinPag->Stato(), 1);
    // The first row by display order is the one shown.
    EXPECT_EQ(w->txt(10)->text(), colonna(u"FatDettApp"_s, u"RigDet"_s, numRif).value(0));
    EXPECT_EQ(w->txt(20)->text(), colonna(u"FatDettApp"_s, u"Articolo"_s, numRif).value(0));
    EXPECT_TRUE(w->windowTitle().startsWith(u"Dettagli Fatture"_s));
    EXPECT_TRUE(messaggi().isEmpty());
}

TEST_P(CaricaDett, LaStessaFinestraSiRicaricaSuUnAltraFatturaConLeSueRighe)
{
    const qint32 prima = fatturaConRighe();
    frmFattDett *w = apri(prima);
    ASSERT_NE(w, nullptr);
    premi(*w, u"Chiudi"_s);
    ASSERT_EQ(testata.ritorni.size(), 1u);
    // Closing has called the header back but the document is still locked; the test frees it in
    // the header's place before loading another invoice.
    Comune::blocchi().SbloccaDoc(&chiaveLock, true);

    // Any other invoice with rows will do; the ordering makes LIMIT 1 pick the lowest number each
    // time.
    const qint32 altra =
        valore(u"SELECT NumRif FROM FatDett WHERE Anno = ? AND NumRif <> ? GROUP BY NumRif ORDER BY NumRif LIMIT 1"_s,
               {kAnno, prima})
            .toInt();
    ASSERT_GT(altra, 0);
    ASSERT_TRUE(ricarica(*w, altra));
    EXPECT_EQ(w->txt(610)->text(), QString::number(altra));
    // Counted on the stored table: the fresh copy must hold this invoice's rows and none left from
    // the previous one.
    EXPECT_EQ(w->ogLinPag->NumRighe(), righe(u"FatDett"_s, altra));
    EXPECT_EQ(w->txt(20)->text(), colonna(u"FatDettApp"_s, u"Articolo"_s, altra).value(0));
    // One binding per field, as after the first load.
    EXPECT_EQ(std::count_if(w->ogLinPag->TuttiCampi().cbegin(), w->ogLinPag->TuttiCampi().cend(),
                            [](const DescrittoreCampo &d) { return d.colonna == u"Qta"; }),
              1);

    premi(*w, u"Chiudi"_s);
    EXPECT_EQ(testata.ritorni.size(), 2u);
}

TEST_P(CaricaDett, RigheIlleggibiliNonApronoLaFinestraERestaUnSoloAvviso)
{
    // The column is renamed inside the lambda because the working table must first be filled under
    // its right name; only the read that follows fails.
    frmFattDett *w = apri(0, [&](Testata::ContestoDettaglio &) {
        // A working table the statement cannot read.
        esegui(u"ALTER TABLE FatDettApp RENAME COLUMN Articolo TO ArticoloX"_s);
    });
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(messaggi().size(), 1);
    // A window that never opened must not call the header back.
    EXPECT_TRUE(testata.ritorni.empty());
}

INSTANTIATE_TEST_SUITE_P(Motori, CaricaDett, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace caricadetttest
}  // namespace provadett

namespace provadett {
namespace caricadetttest {
namespace {

// The grid's description column by row type, read from the working rows as the load finds them.
class DescrizioneGriglia : public DettDb {};

TEST_P(DescrizioneGriglia, OgniTipoDiRigaMostraLaSuaDescrizione)
{
    const qint32 numRif = fatturaConRighe();
    // Offset 2 is the third row by RigDet, the same one that riga(2, ...) changes below.
    const QString artDescr =
        valore(u"SELECT a.Descrizione FROM FatDett d JOIN Articoli a ON a.Articolo = d.Articolo WHERE d.Anno = ? AND "
               "d.NumRif = ? ORDER BY d.RigDet LIMIT 1 OFFSET 2"_s,
               {kAnno, numRif})
            .toString();
    frmFattDett *w = apri(numRif, [&](Testata::ContestoDettaglio &) {
        // Positions count from 0 in RigDet order. The set text is put in before the position, so
        // it must not contain a marker such as %2 itself, or the second arg would fill that too.
        const auto riga = [&](int posizione, const QString &set) {
            esegui(u"UPDATE FatDettApp SET %1 WHERE Anno = ? AND NumRif = ? AND RigDet = (SELECT RigDet FROM FatDettApp "
                   "WHERE Anno = ? AND NumRif = ? ORDER BY RigDet LIMIT 1 OFFSET %2)"_s.arg(set).arg(posizione),
                   {kAnno, numRif, kAnno, numRif});
        };
        riga(0, u"TipoRiga = 'D', NotaSopra = 'Consegna al piano'"_s);
        riga(1, u"TipoRiga = 'C', Comando = 'PA', NotaSopra = NULL"_s);
        // With its own description missing, this row has to fall back on the article's, read
        // above.
        riga(2, u"Descrizione = NULL"_s);
    });
    ASSERT_NE(w, nullptr);
    // An empty expected text would also match a blank cell, so the article must have a
    // description.
    ASSERT_FALSE(artDescr.isEmpty());
    QAbstractItemModel *m = w->dbgRiga->model();
    int c = -1;
    for (int k = 0; k < m->columnCount(); ++k)
        if (m->headerData(k, Qt::Horizontal).toString().compare(u"_Descrizione"_s, Qt::CaseInsensitive) == 0)
            c = k;
    ASSERT_GE(c, 0);
    EXPECT_EQ(m->index(0, c).data().toString(), u"Consegna al piano"_s);
    // The note is NULL, yet the command and the blank that follows it remain: a NULL must not wipe
    // out the whole text.
    EXPECT_EQ(m->index(1, c).data().toString(), u"PA "_s);
    EXPECT_EQ(m->index(2, c).data().toString(), artDescr);
}

INSTANTIATE_TEST_SUITE_P(Motori, DescrizioneGriglia, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace caricadetttest
}  // namespace provadett

namespace provadett {
namespace caricadetttest {
namespace {

// ---- an invoice without lines opens on a new row ready for typing ----

struct CasoSenzaRighe {
    const char16_t *nome;
    const char16_t *ordIns;  // the entry order handed by the header ("" none)
    // Box 20 when the header gives no order, else the first of ordIns: "30,20" gives 30.
    int primo;               // the box the clerk types into first
    const char16_t *testo;   // what the clerk types there at once
};

const CasoSenzaRighe kSenzaRighe[] = {
    {u"SenzaOrdineDiInserimentoSiScriveLArticolo", u"", 20, u"VIT-M6-30"},
    {u"ConOrdineDiInserimentoSiScriveNelSuoPrimoCampo", u"30,20", 30, u"4"},
};

class FatturaSenzaRighe : public DettDbCon<std::tuple<Motore, CasoSenzaRighe>> {
protected:
    const CasoSenzaRighe &caso() const { return std::get<1>(GetParam()); }
};

TEST_P(FatturaSenzaRighe, SiApreSuUnaRigaNuovaCheRiceveCioCheSiScrive)
{
    const CasoSenzaRighe &c = caso();
    const qint32 numRif = fatturaConRighe();
    // Only the working tables are emptied; the stored invoice keeps its rows.
    frmFattDett *w = apri(numRif, [&](Testata::ContestoDettaglio &x) {
        // A new invoice: its header written, no line yet.
        for (const QString &t : {u"FatLivApp"_s, u"FatDettApp"_s})
            esegui(u"DELETE FROM %1 WHERE Anno = ? AND NumRif = ?"_s.arg(t), {kAnno, numRif});
        x.osDettOrdIns = QString::fromUtf16(c.ordIns);
    });
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(w->ogLinPag->NumRighe(), 0);
    EXPECT_EQ(w->ogLinPag->Stato(), 2);
    // Asserted, not just expected, because the keys below go to whatever widget has the focus.
    ASSERT_EQ(QApplication::focusWidget(), w->txt(c.primo));
    // Typed at once, with no "Nuovo" first: the row shows it.
    QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf16(c.testo));
    EXPECT_EQ(w->txt(c.primo)->text(), QString::fromUtf16(c.testo));
    // Tab leaves the box and sets off its checks; once the pending actions are done the text must
    // still be there, the row still new and no message given.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    attendiAzioni(*w);
    EXPECT_EQ(w->txt(c.primo)->text(), QString::fromUtf16(c.testo));
    EXPECT_EQ(w->ogLinPag->Stato(), 2);
    EXPECT_TRUE(messaggi().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Motori, FatturaSenzaRighe, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kSenzaRighe)),
                         prova::nomeMotoreCaso);

}  // namespace
}  // namespace caricadetttest
}  // namespace provadett
