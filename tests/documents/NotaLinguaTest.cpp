// The language notes of a detail line as the clerk takes them: F11 on an article row lists the
// article's texts per language, and the one chosen becomes the row's lower or upper note with
// the print code that "NotaLinguaDove" names.
#include "detail/ProvaDett.h"
#include "documents/NotaLingua.h"
#include "documents/ServiziDocumenti.h"
#include "suite/core/MenuClient.h"
#include "support/NomiCasi.h"
#include "support/Attesa.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QAbstractItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace notalinguatest {
namespace {

// German text expected in grid row 0. The case table spells the texts out again because its fields
// are plain char16_t pointers.
const QString kTedesco = u"Sechskantschrauben M6x30, verzinkt (100 Stück)"_s;
const QString kInglese = u"Hex head screws M6x30, zinc plated (box of 100)"_s;

// Shared by both suites below, each with its own parameter tuple. As the base depends on P, its
// members are reached through this-> here, while the concrete suites name them directly.
template <class P>
class NotaLinguaCon : public DettDbCon<P> {
protected:
    // Zero until apriConNote picks the invoice; the test's final query then uses it to find the
    // saved row.
    qint32 numRif = 0;

    void SetUp() override
    {
        DettDbCon<P>::SetUp();
        // A fatal failure in the base SetUp ends only that function, so it has to be checked here
        // before going on.
        if (::testing::Test::HasFatalFailure())
            return;
        Documenti::installaNotaLingua();
    }
    void TearDown() override
    {
        // The factory is reached without any fixture object, so a value left in it would outlast
        // this test and reach the next one.
        Dettaglio::fabbricaNotaLingua() = nullptr;
        DettDbCon<P>::TearDown();
    }
    // The invoice with its first row of screws (which have an English and a German text) and
    // notes of its own, its second a text row; "NotaLinguaDove" as given.
    frmFattDett *apriConNote(const QString &dove, const QString &articolo = u"VIT-M6-30"_s)
    {
        this->menu.impostaVar(NomeParPers(u"Vendite"_s, u"NotaLinguaDove"_s), dove);
        numRif = this->fatturaConRighe();
        // The data is put in its final state before the window opens, so that the window loads
        // these values. An empty Stato is also what the level fixture's query takes for a not
        // printed invoice.
        this->esegui(u"UPDATE FatTest SET Stato = NULL WHERE Anno = ? AND NumRif = ?"_s, {DettCore::kAnno, numRif});
        // Removed for the whole invoice, because level rows left behind would stay tied to lines
        // whose article changes just below.
        this->esegui(u"DELETE FROM FatLiv WHERE Anno = ? AND NumRif = ?"_s, {DettCore::kAnno, numRif});
        // Known texts and codes in both notes make an untouched note distinguishable from a
        // replaced one: the cancel cases expect exactly sopra/N and sotto/N again.
        this->esegui(u"UPDATE FatDett SET TipoRiga = 'A', Articolo = ?, NotaSopra = 'sopra', NotaSopraStamp = 'N', "
                     "NotaSotto = 'sotto', NotaSottoStamp = 'N' WHERE Anno = ? AND NumRif = ? AND RigDet = 1"_s,
                     {articolo, DettCore::kAnno, numRif});
        this->esegui(u"UPDATE FatDett SET TipoRiga = 'D', Articolo = NULL WHERE Anno = ? AND NumRif = ? AND RigDet = 2"_s,
                     {DettCore::kAnno, numRif});
        frmFattDett *w = this->apri(numRif);
        // The focus decides where f11 sends its key. A null window is passed on, and the callers
        // stop on it with their own assertion.
        if (w)
            w->txt(30)->setFocus();
        return w;
    }
    // F11 pressed as the clerk presses it; the picker when it opened.
    QPointer<Documenti::frmNotaLingua> f11(frmFattDett &w)
    {
        QWidget *fuoco = QApplication::focusWidget();
        // The key goes to the focused widget only if that belongs to this window; with no focus,
        // or focus elsewhere, the window itself receives it.
        QTest::keyClick(fuoco && fuoco->window() == &w ? fuoco : static_cast<QWidget *>(&w), Qt::Key_F11);
        // Null both when no picker was created and when the window behind the pointer is of
        // another type, so callers need a single check.
        auto *f = w.mFrmNotaLingua ? dynamic_cast<Documenti::frmNotaLingua *>(w.mFrmNotaLingua->finestra()) : nullptr;
        if (f) {
            EXPECT_TRUE(prova::finestraAttiva(f));
        }
        // Returned as a QPointer, which turns null when the picker is destroyed; the test relies
        // on this after the gesture.
        return f;
    }
    // Serves texts and codes alike: 420 and 440 are the upper and lower note, 410 and 430 their
    // print codes.
    static QString nota(frmFattDett &w, int indice) { return w.TestoCampo(indice); }
};

// What the clerk does in the picker.
enum class Gesto { Ok, DoppioClic, Annulla, Chiude };

struct CasoNota {
    const char *nome;
    const char16_t *dove;
    int riga;  // grid row chosen (German first, then English)
    Gesto gesto;
    // Expected state after the gesture. With "A" or "S" the text goes to the lower note with that
    // code; with "AS" it goes to the upper note with code A, and the lower one keeps sotto/N.
    const char16_t *sopra, *sopraStamp, *sotto, *sottoStamp;
    int comboSopra, comboSotto;  // entries shown by the two print-code combos
};

class NotaLingua : public NotaLinguaCon<std::tuple<Motore, CasoNota>> {};

TEST_P(NotaLingua, IlTestoSceltoVaNellaNotaConIlCodiceDiStampa)
{
    const CasoNota &c = std::get<1>(GetParam());
    frmFattDett *w = apriConNote(QString::fromUtf16(c.dove));
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    // Read before F11, since the cases marked -2 compare the combos with these indexes afterwards.
    const int comboSopra = w->cob(410)->currentIndex(), comboSotto = w->cob(430)->currentIndex();
    QPointer<Documenti::frmNotaLingua> f = f11(*w);
    ASSERT_FALSE(f.isNull()) << messaggi().join(u'|').toStdString();
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(f->txt(140)->text(), u"VIT-M6-30"_s);
    EXPECT_EQ(f->lab(140)->text(), w->txt(26)->text());
    const QAbstractItemModel *m = f->GriNote->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->index(0, 0).data().toString(), u"Tedesco"_s);
    EXPECT_EQ(m->index(0, 1).data().toString(), kTedesco);
    EXPECT_EQ(m->index(1, 0).data().toString(), u"Inglese"_s);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), u"Tipo"_s);

    // The row is selected for the cancelling gestures too, so unchanged notes prove that the
    // choice was discarded and not merely missing.
    f->GriNote->setCurrentIndex(m->index(c.riga, 1));
    switch (c.gesto) {
    case Gesto::Ok: QTest::mouseClick(f->comOk, Qt::LeftButton); break;
    case Gesto::DoppioClic: {
        // Item views take mouse events on their viewport, and visualRect gives coordinates
        // relative to it.
        QWidget *vp = f->GriNote->viewport();
        const QPoint p = f->GriNote->visualRect(f->GriNote->model()->index(c.riga, 1)).center();
        QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, p);
        break;
    }
    case Gesto::Annulla: QTest::mouseClick(f->ComAnnulla, Qt::LeftButton); break;
    case Gesto::Chiude: f->close(); break;
    }
    // Deferred deletions normally wait for the event loop, so they are delivered here by hand;
    // otherwise the picker could still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(f.isNull());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(nota(*w, 420), QString::fromUtf16(c.sopra));
    EXPECT_EQ(nota(*w, 410), QString::fromUtf16(c.sopraStamp));
    EXPECT_EQ(nota(*w, 440), QString::fromUtf16(c.sotto));
    EXPECT_EQ(nota(*w, 430), QString::fromUtf16(c.sottoStamp));
    // Only values below -1 mean unchanged. -1 is a real expectation: code X has no entry, so the
    // combo shows no selection while the field still holds X.
    EXPECT_EQ(w->cob(410)->currentIndex(), c.comboSopra < -1 ? comboSopra : c.comboSopra);
    EXPECT_EQ(w->cob(430)->currentIndex(), c.comboSotto < -1 ? comboSotto : c.comboSotto);
    EXPECT_EQ(messaggi(), QStringList());

    // The row's save stores what the window shows.
    premi(*w, u"Salva"_s);
    // The database is read only after the save's actions have settled.
    attendiAzioni(*w);
    // In standard SQL one null operand makes the whole concatenation null, so a missing note or
    // code fails the comparison too. The first case expects sopra|N|, then the English text, then
    // |A.
    EXPECT_EQ(valore(u"SELECT NotaSopra || '|' || NotaSopraStamp || '|' || NotaSotto || '|' || NotaSottoStamp FROM "
                     "FatDettApp WHERE Anno = ? AND NumRif = ? AND RigDet = 1"_s,
                     {kAnno, numRif})
                  .toString(),
              QStringList({QString::fromUtf16(c.sopra), QString::fromUtf16(c.sopraStamp), QString::fromUtf16(c.sotto),
                           QString::fromUtf16(c.sottoStamp)})
                  .join(u'|'));
}

// -2: the combo as it was. The print codes' entries: 0 "N", 1 "A", 2 "S", 3 "E".
INSTANTIATE_TEST_SUITE_P(
    Note, NotaLingua,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoNota{"A nella nota sotto solo sul documento attuale", u"A", 1, Gesto::Ok, u"sopra", u"N",
                     u"Hex head screws M6x30, zinc plated (box of 100)", u"A", -2, 1},
            CasoNota{"AS nella nota sopra con doppio clic", u"AS", 0, Gesto::DoppioClic,
                     u"Sechskantschrauben M6x30, verzinkt (100 Stück)", u"A", u"sotto", u"N", 1, -2},
            CasoNota{"S di un carattere nella nota sotto", u"S", 0, Gesto::Ok, u"sopra", u"N",
                     u"Sechskantschrauben M6x30, verzinkt (100 Stück)", u"S", -2, 2},
            CasoNota{"codice sconosciuto resta senza voce", u"X", 1, Gesto::Ok, u"sopra", u"N",
                     u"Hex head screws M6x30, zinc plated (box of 100)", u"X", -2, -1},
            CasoNota{"Annulla lascia le note", u"A", 1, Gesto::Annulla, u"sopra", u"N", u"sotto", u"N", -2, -2},
            CasoNota{"chiudere lascia le note", u"A", 1, Gesto::Chiude, u"sopra", u"N", u"sotto", u"N", -2, -2})),
    prova::nomeMotoreCaso);

// F11 where no picker opens.
struct CasoSenza {
    const char *nome;
    const char16_t *dove;
    const char16_t *articolo;
    int riga;                  // the row the clerk is on (0-based)
    const char16_t *messaggio;  // nullptr: nothing is said
};

class SenzaNote : public NotaLinguaCon<std::tuple<Motore, CasoSenza>> {};

TEST_P(SenzaNote, F11NonApreNullaELeNoteRestano)
{
    const CasoSenza &c = std::get<1>(GetParam());
    frmFattDett *w = apriConNote(QString::fromUtf16(c.dove), QString::fromUtf16(c.articolo));
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    // Row 1 is the text row that apriConNote left without an article. The note is read after this
    // move because it belongs to the current row.
    w->ogLinPag->Riposiziona(c.riga);
    w->txt(26)->setFocus();
    const QString sotto = nota(*w, 440);
    EXPECT_TRUE(f11(*w).isNull());
    // Stricter than a null result from f11, which a window of another type would also give.
    EXPECT_EQ(w->mFrmNotaLingua, nullptr);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(messaggi(), c.messaggio ? QStringList{QString::fromUtf16(c.messaggio)} : QStringList());
    EXPECT_EQ(nota(*w, 440), sotto);
}

INSTANTIATE_TEST_SUITE_P(
    Senza, SenzaNote,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoSenza{"parametro vuoto", u"", u"VIT-M6-30", 0, nullptr},
                                         CasoSenza{"riga descrittiva", u"A", u"VIT-M6-30", 1, nullptr},
                                         CasoSenza{"articolo senza testi in lingua", u"A", u"TAS-8", 0,
                                                   u"Non ci sono note in lingua disponibili per questo articolo"})),
    prova::nomeMotoreCaso);

}  // namespace
}  // namespace notalinguatest
}  // namespace provadett
