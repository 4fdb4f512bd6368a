// The grid-window template on the demo company's expense rows: a small window built on it, driven
// as the clerk drives a grid window (toolbar, keys, cells, headings), then the database, the
// window's state and its caller's callbacks.
#include "documents/GrigliaDoc.h"
#include "header/ProvaTestata.h"
#include "suite/core/Domande.h"
#include "suite/core/Piani.h"
#include "suite/core/StatoProgramma.h"
#include "support/Attesa.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace spesedocgrigliatest {
namespace {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kAnno = 2025;

// The window that opens a grid window as its child: a record of its callbacks.
struct ChiamanteFinto {
    FinestraBase finestra;
    int ritorni = 0;
};

// A window on the template: the expense rows of one invoice, an amount that must not be blank,
// a code "ZZ" refused by the cell check, the key columns completed on a new row.
class GrigliaProva : public GrigliaDoc {
public:
    GrigliaProva() : GrigliaDoc(u"Prova"_s) {}
    int numRif = 0;

protected:
    QString sqlRighe(const QString &t) override
    {
        return u"SELECT Anno, NumRif, Riga, %1.Spesa, Spese.Descrizione, %1.Importo, %1.Importo * 2 AS Doppio "
               "FROM Spese INNER JOIN %4 ON Spese.Spesa = %1.Spesa WHERE Anno = %2 AND NumRif = %3"_s
            .arg(t)
            .arg(kAnno)
            .arg(numRif)
            // The document's expenses through their index on the document, as the program's own
            // expenses window reads them.
            .arg(Piani::PerIndice(stato().motore, t, t + u"_Spesa"_s));
    }
    void PersColonne() override
    {
        for (const QString &k : {u"Anno"_s, u"NumRif"_s, u"Riga"_s})
            ogComlin()->ColNascondi(k);
    }
    void preparaBarra() override { tolComlin->aggiungi(u"Nascosto"_s, u"(E) Nascosto"_s); tolComlin->mostra(u"Nascosto"_s, false); }
    bool DatiValidi(int col, bool, bool) override
    {
        return ogComlin()->modello()->nomeColonna(col) != u"Spesa"_s || ogComlin()->Valore(col).toString() != u"ZZ"_s;
    }
    bool VerifUpdate() override { return !ogComlin()->Valore(u"Importo"_s).toString().trimmed().isEmpty(); }
    bool CompletaRiga(bool nuova) override
    {
        if (nuova) {
            ogComlin()->IndColonna(u"Anno"_s, kAnno);
            ogComlin()->IndColonna(u"NumRif"_s, numRif);
            ogComlin()->IndColonna(u"Riga"_s, 90);
        }
        return true;
    }
    bool comandoProprio(const QString &k) override
    {
        if (k == u"Nascosto"_s) {
            ++nascostiEseguiti;
            return true;
        }
        return GrigliaDoc::comandoProprio(k);
    }
public:
    int nascostiEseguiti = 0;
};

class GrigliaDocP : public provatestata::TestataDb {
protected:
    void SetUp() override
    {
        provatestata::TestataDb::SetUp();
        // The grid engine's notices reach the clerk as the program shows them.
        m_interlocutore = Domande::imposta(&InterlocutoreMsgCom());
        // Invoice 77: three expense rows of its own.
        for (const auto &[riga, spesa, importo] : {std::tuple{1, "TR", 3.0}, {2, "INC", 1.0}, {3, "TR", 2.0}})
            esegui(u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa, Importo) VALUES (?, 77, ?, ?, ?)"_s,
                   {kAnno, riga, QString::fromLatin1(spesa), importo});
        w = std::make_unique<GrigliaProva>();
    }
    void TearDown() override
    {
        w.reset();
        provatestata::TestataDb::TearDown();
        Domande::imposta(m_interlocutore);
    }
    // Opens the window on invoice `numRif`, as the header does, and gives it the keyboard.
    bool apriSu(int numRif, int abilRW = 1)
    {
        w->numRif = numRif;
        w->osCaption = u" Fatture di Accompagnamento"_s;
        w->oiAbilRW = abilRW;
        if (!apriDa(u"FatSpese"_s))
            return false;
        w->ImpAbilRW(abilRW);
        EXPECT_TRUE(prova::finestraAttiva(w.get()));
        w->dbgRiga->setFocus();
        return true;
    }
    // The window opened as the opener's child, its rows from `tabella`.
    bool apriDa(const QString &tabella)
    {
        return chiamante.finestra.apriFiglia(w.get(), [this] { ++chiamante.ritorni; },
                                             [this, tabella] { return w->TabellaStd(tabella, true); });
    }
    int righe(int numRif) { return valore(u"SELECT COUNT(*) FROM FatSpese WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numRif}).toInt(); }
    void premiBarra(const QString &k)
    {
        QAction *a = w->tolComlin->pulsante(k);
        ASSERT_NE(a, nullptr);
        a->trigger();
    }
    // A new row, the code typed into its first cell (the editor, still open, given back).
    QLineEdit *nuovaRigaDigitando(const QString &codice)
    {
        premiBarra(u"Nuovo"_s);
        auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (e)
            QTest::keyClicks(e, codice);
        return e;
    }

    ChiamanteFinto chiamante;
    std::unique_ptr<GrigliaProva> w;
    Domande::Interlocutore *m_interlocutore = nullptr;
};

TEST_P(GrigliaDocP, SiApreSulleRigheDellaFatturaEAllaChiusuraRichiamaUnaVoltaSola)
{
    ASSERT_TRUE(apriSu(77));
    EXPECT_TRUE(w->windowTitle().startsWith(u"Prova Fatture di Accompagnamento"_s));
    EXPECT_EQ(w->oiLoadOk, 1);
    EXPECT_EQ(w->oiNumKey, 3);
    EXPECT_EQ(w->txtRiga->text(), u"1 / 3"_s);
    EXPECT_EQ(w->ogComlin()->modello()->rowCount(), 3);
    // "VaiA" goes with the bookmark.
    EXPECT_FALSE(w->tolComlin->pulsante(u"VaiA"_s)->isEnabled());
    premiBarra(u"Punta"_s);
    EXPECT_FALSE(w->ovfrmBookmark().isEmpty());
    EXPECT_TRUE(w->tolComlin->pulsante(u"VaiA"_s)->isEnabled());

    premiBarra(u"Chiudi"_s);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(chiamante.ritorni, 1);
    EXPECT_EQ(w->ogComlin(), nullptr);
    w->close();
    EXPECT_EQ(chiamante.ritorni, 1);

    // The window kept by its caller opens afresh on another invoice.
    esegui(u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa, Importo) VALUES (?, 78, 1, 'TR', 3)"_s, {kAnno});
    ASSERT_TRUE(apriSu(78));
    EXPECT_EQ(w->txtRiga->text(), u"1 / 1"_s);
    premiBarra(u"Chiudi"_s);
    EXPECT_EQ(chiamante.ritorni, 2);
}

TEST_P(GrigliaDocP, UnaRigaCheNonSiPuoScrivereTieneApertaLaFinestraSenzaRichiamare)
{
    ASSERT_TRUE(apriSu(77));
    const int n = righe(77);
    QLineEdit *e = nuovaRigaDigitando(u"TR"_s);
    ASSERT_NE(e, nullptr);
    QTest::keyClick(e, Qt::Key_Return);
    premiBarra(u"Chiudi"_s);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(chiamante.ritorni, 0);
    EXPECT_EQ(righe(77), n);

    premiBarra(u"Annulla"_s);
    premiBarra(u"Chiudi"_s);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(chiamante.ritorni, 1);
}

TEST_P(GrigliaDocP, UnaCellaRifiutataFaCadereIlComandoPremutoMentreSiScrive)
{
    ASSERT_TRUE(apriSu(77));
    const int n = righe(77);
    ASSERT_NE(nuovaRigaDigitando(u"ZZ"_s), nullptr);
    premiBarra(u"Salva"_s);
    // The command did not run: the row is still new, the cell keeps what was typed.
    EXPECT_EQ(righe(77), n);
    EXPECT_TRUE(w->ogComlin()->modello()->nuovaInCorso());
    ASSERT_TRUE(prova::attendi([&] { return qobject_cast<QLineEdit *>(QApplication::focusWidget()) != nullptr; }, 2000));
    EXPECT_EQ(qobject_cast<QLineEdit *>(QApplication::focusWidget())->text(), u"ZZ"_s);

    // Once the event has ended the next command runs again; Esc has undone the cell.
    ASSERT_TRUE(prova::attendi([&] { return w->comandiAmmessi(); }, 2000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    premiBarra(u"Annulla"_s);
    EXPECT_FALSE(w->ogComlin()->modello()->nuovaInCorso());
}

TEST_P(GrigliaDocP, InSolaLetturaNonSiScriveNulla)
{
    ASSERT_TRUE(apriSu(77, 0));
    for (const char *k : {"Nuovo", "Salva", "Cancella"})
        EXPECT_FALSE(w->tolComlin->pulsante(QString::fromLatin1(k))->isEnabled()) << k;
    const QVariant prima = valore(u"SELECT Importo FROM FatSpese WHERE Anno = ? AND NumRif = 77 AND Riga = 1"_s, {kAnno});
    w->dbgRiga->setCurrentIndex(w->ogComlin()->modello()->index(0, w->colonna(u"Importo"_s)));
    QTest::keyClicks(w->dbgRiga, u"99"_s);
    QTest::keyClick(w->dbgRiga, Qt::Key_Delete);
    premiBarra(u"Chiudi"_s);
    EXPECT_EQ(valore(u"SELECT Importo FROM FatSpese WHERE Anno = ? AND NumRif = 77 AND Riga = 1"_s, {kAnno}), prima);
    EXPECT_EQ(righe(77), 3);
    EXPECT_EQ(chiamante.ritorni, 1);
}

TEST_P(GrigliaDocP, AltConLaLetteraDiUnPulsanteNascostoNonFaNulla)
{
    ASSERT_TRUE(apriSu(77));
    QTest::keyClick(w->dbgRiga, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(w->nascostiEseguiti, 0);
    w->tolComlin->mostra(u"Nascosto"_s, true);
    QTest::keyClick(w->dbgRiga, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(w->nascostiEseguiti, 1);
    // Alt + H is "Chiudi".
    QTest::keyClick(w->dbgRiga, Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(chiamante.ritorni, 1);
}

TEST_P(GrigliaDocP, IlClicSullaTestataOrdinaLeRigheOLoDichiaImpossibile)
{
    ASSERT_TRUE(apriSu(77));
    ModelloRighe *m = w->ogComlin()->modello();
    const int importo = w->colonna(u"Importo"_s);
    QTest::mouseClick(w->dbgRiga->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(w->dbgRiga->horizontalHeader()->sectionViewportPosition(importo) + 5, 5));
    EXPECT_EQ(m->valore(0, w->colonna(u"Spesa"_s)).toString(), u"INC"_s);
    EXPECT_TRUE(w->osSql.contains(u"ORDER BY"_s, Qt::CaseInsensitive));
    messaggi();

    const int doppio = w->colonna(u"Doppio"_s);
    QTest::mouseClick(w->dbgRiga->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(w->dbgRiga->horizontalHeader()->sectionViewportPosition(doppio) + 5, 5));
    EXPECT_EQ(messaggi(), QStringList{u"Impossibile ordinare su questo campo"_s});
}

TEST_P(GrigliaDocP, UnaFinestraCheNonLeggeLeRigheLoDiceENonRichiama)
{
    w->numRif = 77;
    EXPECT_FALSE(apriDa(u"TabellaCheNonCE"_s));
    EXPECT_EQ(w->oiLoadOk, -1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->ogComlin(), nullptr);
    const QStringList m = messaggi();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].startsWith(u"Errore("_s)) << m[0].toStdString();
    w->close();
    EXPECT_EQ(chiamante.ritorni, 0);

    // The same window loads on the next request.
    ASSERT_TRUE(apriSu(77));
    EXPECT_EQ(w->txtRiga->text(), u"1 / 3"_s);
}

INSTANTIATE_TEST_SUITE_P(Motori, GrigliaDocP, prova::motori(), prova::nomeMotore);

}  // namespace

}  // namespace
}  // namespace spesedocgrigliatest
