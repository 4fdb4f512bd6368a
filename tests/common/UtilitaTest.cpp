// The small shared routines: the account kind of the account search and the comparison of
// rounded amounts as tables of cases; combos with value arrays; option groups; loaded windows,
// the hourglass and the windows hidden during a search; the structure questions and the scratch
// rows on each engine.
#include "common/UtilitaDb.h"
#include "common/ui/UtilitaUi.h"
#include "ProvaComune.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>

using namespace Comune;

namespace {

TEST(Utilita, TipoDiContoDellaRicerca)
{
    // Input first, then what is expected: tipoRic, testo and tasto go in, while tipo, testoDopo,
    // flag and fuori are compared with what comes out. testo is both, since the routine rewrites
    // it in place.
    struct Caso {
        QVariant tipoRic;
        const char *testo;
        int tasto;
        const char *tipo, *testoDopo;
        bool flag;
        const char *fuori;
    };
    // A leading letter in the text chooses the type and is removed: c gives 3, f gives 2, g gives
    // 1 in either case, and no letter gives 0. A type already fixed, as with 2 or "c3", leaves the
    // text alone, so "g77" stays whole. An "x" in front turns the flag off, and in "xqz" the
    // letters left over come back in fuori.
    const Caso casi[] = {
        {QStringLiteral("c"), "c1234", 0, "3", "1234", true, ""},
        {-3, "", Qt::Key_F2, "3", "", true, ""},
        {-3, "f55", 0, "2", "55", true, ""},
        {-3, "123", 0, "0", "123", true, ""},
        {QStringLiteral("-4"), "", Qt::Key_F2, "0", "", true, ""},
        {2, "g1", 0, "2", "g1", true, ""},
        {QStringLiteral("xg"), "", Qt::Key_F2, "0", "", false, ""},
        {QStringLiteral("c3"), "", Qt::Key_F2, "3", "", true, ""},
        {QStringLiteral("c3"), "g77", 0, "3", "g77", true, ""},
        {QStringLiteral("xc"), "c9", 0, "3", "9", false, ""},
        {QStringLiteral("x"), "", Qt::Key_F2, "0", "", false, ""},
        {QStringLiteral("q"), "G12", 0, "1", "12", true, ""},
        {QStringLiteral("q"), "12", 0, "0", "12", true, ""},
        {QStringLiteral("xqz"), "", 0, "0", "", false, "qz"},
    };
    for (const Caso &c : casi) {
        QString testo = QString::fromUtf8(c.testo), tipo, fuori;
        // Starts as the opposite of the expected value, so a routine that forgot to set it would
        // fail.
        bool flag = !c.flag;
        TipoContoRic(c.tipoRic, testo, c.tasto, tipo, flag, fuori);
        const std::string nome = c.tipoRic.toString().toStdString() + "/" + c.testo + "/" + std::to_string(c.tasto);
        EXPECT_EQ(tipo, QString::fromUtf8(c.tipo)) << nome;
        EXPECT_EQ(testo, QString::fromUtf8(c.testoDopo)) << nome;
        EXPECT_EQ(flag, c.flag) << nome;
        EXPECT_EQ(fuori, QString::fromUtf8(c.fuori)) << nome;
    }
}

TEST(Utilita, ConfrontoDiImportiArrotondati)
{
    // A null value that still has the string type, unlike QVariant(), which has no type at all.
    const QVariant nullo(QMetaType(QMetaType::QString));
    struct Caso {
        QVariant a, b;
        int posti, atteso;
    };
    // Negative places count decimals: at -2, 10.004 and 10.001 both round to 10.00, while 10.006
    // becomes 10.01 and is greater. Text with a decimal comma compares as a number. An empty
    // string or an untyped value equals a null on the right, but two typed nulls give 1.
    const Caso casi[] = {
        {10.004, 10.001, -2, 0}, {10.006, 10.001, -2, 1}, {3, 5, -8, -1}, {5, 3, -8, 1},
        {QString(), nullo, -8, 0}, {QVariant(), nullo, -8, 0}, {0, nullo, -8, 1}, {nullo, nullo, -8, 1},
        {QStringLiteral("1,5"), 1.5, -8, 0}, {0.123456789, 0.12345679, -8, 0},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(ConfrValArrot(c.a, c.b, c.posti), c.atteso) << c.a.toString().toStdString() << " " << c.b.toString().toStdString();
    EXPECT_EQ(VeroDaMeno1(-1), -1);
    EXPECT_EQ(VeroDaMeno1(1), 0);
    EXPECT_EQ(VeroDaMeno1(0), 0);
}

TEST(Utilita, CombinateConArrayDiValori)
{
    QComboBox c;
    c.addItems({QStringLiteral("Uno"), QStringLiteral("Due"), QStringLiteral("Tre")});
    const QVariantList valori{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    c.setCurrentIndex(1);
    EXPECT_EQ(ValoreCombo(&c, valori).toString(), QStringLiteral("B"));
    // With nothing selected there is no position to look up in the array, and the value is empty.
    c.setCurrentIndex(-1);
    EXPECT_EQ(ValoreCombo(&c, valori).toString(), QString());

    c.setCurrentIndex(2);
    // The search ignores case and returns the position in the array. The first flag moves the
    // combo there, and the second clears the selection when the value is not found.
    EXPECT_EQ(PosizCombo(&c, QStringLiteral("b"), valori, true, false), 1);
    EXPECT_EQ(c.currentIndex(), 1);
    EXPECT_EQ(PosizCombo(&c, QStringLiteral("Z"), valori, true, false), -1);
    EXPECT_EQ(c.currentIndex(), 1);
    EXPECT_EQ(PosizCombo(&c, QStringLiteral("Z"), valori, true, true), -1);
    EXPECT_EQ(c.currentIndex(), -1);
    // With the first flag off the position is only reported, and the combo keeps its state.
    EXPECT_EQ(PosizCombo(&c, QStringLiteral("C"), valori, false, false), 2);
    EXPECT_EQ(c.currentIndex(), -1);
}

TEST(Utilita, UnGruppoDiOpzioniRestaSenzaScelta)
{
    QWidget w;
    // The buttons are declared after their parent and so are destroyed before it. The other way
    // round, the parent would try to delete objects that live on the stack.
    QRadioButton a(&w), b(&w);
    QButtonGroup g;
    g.addButton(&a);
    g.addButton(&b);
    b.setChecked(true);
    // Qt does not let the checked button of an exclusive group be unchecked directly, so emptying
    // the choice takes more than setChecked(false).
    SvuotaLista(&g);
    EXPECT_FALSE(a.isChecked());
    EXPECT_FALSE(b.isChecked());
    a.setChecked(true);
    EXPECT_TRUE(a.isChecked());  // the group works as before
    SvuotaLista(QList<QAbstractButton *>{&a, &b});
    EXPECT_FALSE(a.isChecked());
}

// A window that may ask to be hidden while a search is open.
class FinestraNascondibile : public QWidget, public NascostaInRicerca {};

TEST(Utilita, FinestreCaricateClessidraEFinestreNascosteDallaRicerca)
{
    FinestraNascondibile uno, due;
    QWidget muta;
    uno.setObjectName(QStringLiteral("frmFattTest"));
    uno.setWindowTitle(QStringLiteral("Fatture accompagnatorie"));
    due.setObjectName(QStringLiteral("frmFattTest"));
    due.setWindowTitle(QStringLiteral("Fatture dirette"));
    // Neither window has been shown yet: existing is enough to count as loaded. Case is ignored.
    EXPECT_TRUE(FormCaricata(QStringLiteral("FRMFATTTEST")));
    EXPECT_FALSE(FormCaricata(QStringLiteral("frmAltro")));
    // Two windows share the object name, so a part of the title tells them apart.
    const int i = IndiceForm(QStringLiteral("frmfatttest"), QStringLiteral("dirett"));
    ASSERT_GE(i, 0);
    // The index refers to the application's current list of top-level windows. It holds only until
    // a window is created or destroyed.
    EXPECT_EQ(QApplication::topLevelWidgets()[i], &due);
    EXPECT_EQ(IndiceForm(QStringLiteral("frmFattTest"), QStringLiteral("dettagl")), -1);

    EXPECT_FALSE(ClessidraAttiva());
    Clessidra(true);
    Clessidra(true);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Qt stacks override cursors, but two requests here are undone by a single release, and a
    // further release does nothing.
    Clessidra(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    Clessidra(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    uno.oiNoHelp = 1;
    due.oiNoHelp = 0;
    uno.show();
    due.show();
    muta.show();
    // Of the visible windows only the one that asked with 1 is hidden, and its value becomes 2. A
    // value of 0, or a window without NascostaInRicerca, is left alone.
    NascondiFormRic();
    EXPECT_FALSE(uno.isVisible());
    EXPECT_EQ(uno.oiNoHelp, 2);
    EXPECT_TRUE(due.isVisible());
    EXPECT_TRUE(muta.isVisible());
}

class UtilitaDbTest : public prova_comune::DittaProva {};

TEST_P(UtilitaDbTest, StrutturaDelDatabaseERigheDiAppoggio)
{
    // Table and field names are matched whatever their case. A field sought in a table that does
    // not exist gives false, not an error.
    EXPECT_TRUE(EsisteTabellaDb(QStringLiteral("fattest")));
    EXPECT_TRUE(EsisteCampoDb(QStringLiteral("FatTest"), QStringLiteral("numrif")));
    EXPECT_FALSE(EsisteCampoDb(QStringLiteral("FatTest"), QStringLiteral("Inesistente")));
    EXPECT_FALSE(EsisteCampoDb(QStringLiteral("Inesistente"), QStringLiteral("NumRif")));
    // The same table is found without a key, so here it is the unknown key that gives false.
    EXPECT_FALSE(EsisteTabellaDb(QStringLiteral("FatTest"), QStringLiteral("ChiaveSbagliata")));
    EXPECT_TRUE(EsisteTabellaDb(QStringLiteral("LockGest"), a->chiave));

    const auto riga = [&](const char *u, const char *p, const char *c) {
        esegui(QStringLiteral("INSERT INTO AppoggioTemp (Utente, IdProgramma, IdCampo) VALUES (?, ?, ?)"),
               {QString::fromUtf8(u), QString::fromUtf8(p), QString::fromUtf8(c)});
    };
    riga("ROSSI", "LottiListaSel1", "a");
    riga("ROSSI", "LottiListaSel1", "b");
    riga("ROSSI", "Altro", "a");
    riga("BIANCHI", "LottiListaSel1", "a");
    // Both user and program must match: of the four rows two go, and the other program's row and
    // the other user's remain. Zero means success.
    EXPECT_EQ(CancAppoggioTemp(QStringLiteral("ROSSI"), QStringLiteral("LottiListaSel1")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AppoggioTemp")), 2);
    EXPECT_FALSE(ClessidraAttiva());

    prova_comune::Risposte r;
    // With the table gone the deletion has to fail. The call then returns 1, shows one message and
    // still puts the hourglass away.
    esegui(QStringLiteral("DROP TABLE AppoggioTemp"));
    EXPECT_EQ(CancAppoggioTemp(QStringLiteral("ROSSI"), QStringLiteral("Altro")), 1);
    EXPECT_EQ(r.mostrati.size(), 1);
    EXPECT_FALSE(ClessidraAttiva());
}

INSTANTIATE_TEST_SUITE_P(Motori, UtilitaDbTest, prova::motori(), prova::nomeMotore);

}  // namespace
