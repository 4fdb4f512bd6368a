/*
 * These tests run the form helpers on real Qt widgets and check text, colour, focus and return
 * value together. The background colour carries state between helpers: `EsciCampo` leaves the
 * error colour on a wrong box, and `VerCampiForm` later finds wrong boxes by that colour alone.
 * Tests that change the working date or rely on the shared colours mostly hold a `ContestoSalvato`
 * for their duration. The working date is fixed wherever a date is typed without its year, so that
 * the expected year is known. Modal windows are closed by timers queued before the blocking call.
 */
#include "suite/core/Errori.h"
#include "suite/core/FunzioniDate.h"
#include "suite/ui/CampiLegati.h"
#include "suite/ui/FunzioniUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>
#include <ostream>
#include "support/NomiCasi.h"
#include "support/StatoProva.h"

namespace funzioniuitest {
namespace {

using namespace Funzioni;

namespace {

// A test that changes the program's state changes a state of its own.
using ContestoSalvato = prova::StatoProprio;

// ---- entry and exit treatment ----

TEST(EntraEsciCampo, IlNumeroVaEVieneTraFormaDiModificaEMaschera)
{
    ContestoSalvato salvato;
    // Given only to `EntraCampo`; `EsciCampo` gets no colour, yet must put this one back, so it
    // has to be remembered between the two calls.
    const QColor sfondo(236, 236, 236);
    QLineEdit box;
    box.setText(QStringLiteral("1234,5"));

    EntraCampo(&box, TipoCampo::Doppio, sfondo);
    EXPECT_EQ(ColoreSfondo(&box), stato().colFocus);
    EXPECT_TRUE(EsciCampo(&box, TipoCampo::Doppio, QStringLiteral("#,##0.00")));
    EXPECT_EQ(box.text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(ColoreSfondo(&box), sfondo);

    EntraCampo(&box, TipoCampo::Doppio, sfondo);
    // Entering removes the group dot but keeps the decimals the mask added, so 1.234,50 is edited
    // as 1234,50 and a second exit gives the same text again.
    EXPECT_EQ(box.text(), QStringLiteral("1234,50"));
    EXPECT_TRUE(EsciCampo(&box, TipoCampo::Doppio, QStringLiteral("#,##0.00")));
    EXPECT_EQ(box.text(), QStringLiteral("1.234,50"));

    // A plain "1.07" as settings write numbers reads as one point zero seven.
    box.setText(QStringLiteral("1.07"));
    // The dot counts as a decimal sign here, with two digits after it, while the "40.000" of the
    // table below reads as forty thousand.
    EXPECT_TRUE(EsciCampo(&box, TipoCampo::Doppio, QStringLiteral("#,##0.00")));
    EXPECT_EQ(box.text(), QStringLiteral("1,07"));
}

TEST(EntraEsciCampo, UnNumeroErratoRestaNelColoreDiErroreFinoAllaCorrezione)
{
    ContestoSalvato salvato;
    const QColor sfondo(236, 236, 236);
    QLineEdit box;
    EntraCampo(&box, TipoCampo::Doppio, sfondo);
    box.setText(QStringLiteral("12a"));
    EXPECT_FALSE(EsciCampo(&box, TipoCampo::Doppio, QStringLiteral("#,##0.00")));
    EXPECT_EQ(ColoreSfondo(&box), stato().colErrore);
    // The wrong text stays as typed, so the user can correct it instead of starting over.
    EXPECT_EQ(box.text(), QStringLiteral("12a"));

    // Entering again keeps the mark; a right value clears it.
    EntraCampo(&box, TipoCampo::Doppio, sfondo);
    // If entry painted the focus colour here, the mark would be lost before the value was put
    // right. The original background must also survive this second entry, as the last check of the
    // test shows.
    EXPECT_EQ(ColoreSfondo(&box), stato().colErrore);
    box.setText(QStringLiteral("12"));
    EXPECT_TRUE(EsciCampo(&box, TipoCampo::Doppio, QStringLiteral("#,##0.00")));
    EXPECT_EQ(box.text(), QStringLiteral("12,00"));
    EXPECT_EQ(ColoreSfondo(&box), sfondo);
}

TEST(EntraEsciCampo, CasiPerTipo)
{
    ContestoSalvato salvato;
    // Supplies the year for dates typed without one: "12/3" becomes 12/03/2026.
    stato().gtDataLavoro = QDateTime(QDate(2026, 6, 15), QTime(0, 0));
    struct Caso {
        TipoCampo tipo;
        const char *maschera;
        const char *digitato;
        bool giusto;
        // The text expected after leaving the box; in the refused rows it equals what was typed.
        const char *testo;
    };
    // The value 12,5 under a whole-number mask must give 13, which also tells rounding halves up
    // from rounding them to the even digit, which would give 12. 40000 is refused as `Intero`,
    // whose 16-bit limit is 32767, but accepted as `Lungo`.
    const Caso casi[] = {
        {TipoCampo::Intero, "0", "-5", true, "-5"},
        {TipoCampo::Intero, "0", "12,5", false, "12,5"},     // a whole kind refuses decimals
        {TipoCampo::Intero, "0", "40000", false, "40000"},   // beyond 16 bits
        {TipoCampo::Lungo, "#", "40.000", true, "40000"},
        {TipoCampo::Byte, "0", "-1", false, "-1"},
        {TipoCampo::Valuta, "#", "12,5", true, "13"},        // a whole-number mask rounds
        {TipoCampo::Valuta, "", "1.234,5", true, "1234,5"},  // no mask: as typed, without groups
        {TipoCampo::Doppio, "#,##0.00", "", true, ""},       // blank is right
        {TipoCampo::Doppio, "#,##0.00", "1,2,3", false, "1,2,3"},
        {TipoCampo::Data, "", "12/3", true, "12/03/2026"},
        {TipoCampo::Data, "", "31/02", false, "31/02"},
        {TipoCampo::Testo, "", "qualsiasi testo", true, "qualsiasi testo"},
    };
    for (const Caso &c : casi) {
        QLineEdit box;
        EntraCampo(&box, c.tipo, QColor(1, 2, 3));
        box.setText(QString::fromUtf8(c.digitato));
        // The typed text is added to each check, so a failure names the row of the table it came
        // from.
        EXPECT_EQ(EsciCampo(&box, c.tipo, QString::fromUtf8(c.maschera)), c.giusto) << c.digitato;
        EXPECT_EQ(box.text(), QString::fromUtf8(c.testo)) << c.digitato;
        EXPECT_EQ(ColoreSfondo(&box), c.giusto ? QColor(1, 2, 3) : stato().colErrore) << c.digitato;
    }
}

TEST(EntraEsciCampo, UnCodiceInUnaCasellaNumericaNonCambia)
{
    // Some windows give every box the numeric entry treatment, codes included.
    for (const char *codice : {"001.100", "A.123", "12.34.5", "LOTTO-7", "1.5"}) {
        // None of these is a number with well-formed thousands groups, so entry must leave the
        // dots alone. Stripping them blindly would turn the code 001.100 into 001100.
        QLineEdit box;
        box.setText(QString::fromUtf8(codice));
        EntraCampo(&box, TipoCampo::Valuta);
        EXPECT_EQ(box.text(), QString::fromUtf8(codice));
    }
    QLineEdit box;
    // The counterpart of the loop above: these dots do separate groups of three digits, so they
    // go, while the sign and the decimals stay.
    box.setText(QStringLiteral("-1.234.567,25"));
    EntraCampo(&box, TipoCampo::Valuta);
    EXPECT_EQ(box.text(), QStringLiteral("-1234567,25"));
}

TEST(EntraEsciCampo, UnTestoConservaIlSegnoDiErrore)
{
    ContestoSalvato salvato;
    QLineEdit box;
    // The mark is set from outside, before entry, as a check other than the type check would do.
    // Any text is right for `Testo`, so exit returns true but must not take that as a reason to
    // clear the mark.
    ImpColoreSfondo(&box, stato().colErrore);
    EntraCampo(&box, TipoCampo::Testo, QColor(9, 9, 9));
    EXPECT_TRUE(EsciCampo(&box, TipoCampo::Testo));
    EXPECT_EQ(ColoreSfondo(&box), stato().colErrore);
    // With the focus colour on the box, exit restores the background. It is the colour given at
    // entry, which was remembered even though the box was showing the error colour at the time.
    ImpColoreSfondo(&box, stato().colFocus);
    EXPECT_TRUE(EsciCampo(&box, TipoCampo::Testo));
    EXPECT_EQ(ColoreSfondo(&box), QColor(9, 9, 9));
}

// ---- colours set on a control ----

// A colour given to a text box inside a panel: the colours given in turn, the panel's own colour
// before and after (invalid: none), and the colour the box must show at the end.
struct CasoColore {
    const char *nome;
    // The setter under test; a plain function pointer, so the same test body serves both the
    // background and the text colour.
    void (*imposta)(QWidget *, const QColor &);
    QPalette::ColorRole ruolo;
    // A default `QColor` is invalid, so `{}` in a case skips the step of colouring the panel.
    QColor pannelloPrima;
    QList<QColor> dati;
    QColor pannelloDopo;
    QColor atteso;
};

// GoogleTest uses this to print a failing parameter by its name instead of as raw bytes.
void PrintTo(const CasoColore &c, std::ostream *os) { *os << c.nome; }

// These two adapters give setters with different parameters the one signature `imposta` needs.
// `testo` makes the box editable, so the cases expect the first colour and not the gray.
void sfondo(QWidget *w, const QColor &c) { ImpColoreSfondo(w, c); }
void testo(QWidget *w, const QColor &c) { Legame::impostaModificabile(w, true, c, QColor(Qt::gray)); }

class ColoreDelControllo : public ::testing::TestWithParam<CasoColore> {};

TEST_P(ColoreDelControllo, IlControlloMostraLUltimoColoreDatoGli)
{
    const CasoColore &c = GetParam();
    QWidget pannello;
    auto *box = new QLineEdit(&pannello);
    // Changes one role in a copy of the palette and sets it back, leaving the other roles as they
    // were.
    const auto colora = [&](QWidget *w, const QColor &col) {
        QPalette p = w->palette();
        p.setColor(c.ruolo, col);
        w->setPalette(p);
    };
    if (c.pannelloPrima.isValid())
        colora(&pannello, c.pannelloPrima);
    for (const QColor &col : c.dati)
        c.imposta(box, col);
    // Qt hands a parent's palette change down to a child for the roles the child has not set
    // itself. The box therefore keeps its colour only if the setter really recorded it as the
    // box's own.
    if (c.pannelloDopo.isValid())
        colora(&pannello, c.pannelloDopo);
    EXPECT_EQ(box->palette().color(c.ruolo), c.atteso);
}

const QColor kRosso(200, 0, 0), kBlu(0, 0, 200), kVerde(0, 160, 0);

// Two cases give the box the colour the panel already has and then turn the panel green. A setter
// that skipped the work because the colour looked right already would let the green through. The
// third case reads the Window role instead of Base, so a background must reach both.
INSTANTIATE_TEST_SUITE_P(
    Colori, ColoreDelControllo,
    ::testing::Values(
        CasoColore{"sfondo dato due volte uguale", sfondo, QPalette::Base, {}, {kRosso, kRosso}, {}, kRosso},
        CasoColore{"sfondo nuovo dopo lo stesso due volte", sfondo, QPalette::Base, {}, {kRosso, kRosso, kBlu}, {}, kBlu},
        CasoColore{"sfondo tornato al primo", sfondo, QPalette::Window, {}, {kRosso, kBlu, kRosso}, {}, kRosso},
        CasoColore{"sfondo uguale a quello del pannello resta quando il pannello cambia", sfondo, QPalette::Base, kRosso,
                   {kRosso}, kVerde, kRosso},
        CasoColore{"testo dato due volte uguale", testo, QPalette::Text, {}, {kBlu, kBlu}, {}, kBlu},
        CasoColore{"testo nuovo dopo lo stesso due volte", testo, QPalette::Text, {}, {kBlu, kBlu, kRosso}, {}, kRosso},
        CasoColore{"testo uguale a quello del pannello resta quando il pannello cambia", testo, QPalette::Text, kBlu,
                   {kBlu}, kVerde, kBlu}),
    prova::nomeCaso);

// ---- field check ----

class FinestraCampi : public ::testing::Test {
protected:
    // Starts the box in the normal colour, so a form counts no errors until a test paints one. The
    // name ends in an underscore and a number, the part `VerCampiForm` reports as the index. The
    // box belongs to `genitore`.
    QLineEdit *campo(QWidget *genitore, const QString &nome)
    {
        auto *w = new QLineEdit(genitore);
        w->setObjectName(nome);
        ImpColoreSfondo(w, stato().colNormale);
        return w;
    }

    // Declared before `form`, so it is destroyed after it: the test's own state is still in place
    // while the controls go away.
    ContestoSalvato salvato;
    QWidget form;
};

TEST_F(FinestraCampi, VerCampiFormTrovaIlPrimoCampoErrato)
{
    campo(&form, QStringLiteral("txt_10"));
    QLineEdit *t20 = campo(&form, QStringLiteral("txt_20"));
    auto *pagina = new QWidget(&form);
    pagina->hide();  // a field on a hidden page still counts
    QLineEdit *liv3 = campo(pagina, QStringLiteral("txtLiv_3"));
    auto *evid = new QWidget(&form);
    // The container's object name is what the "-PicEvid" filter further down refers to.
    evid->setObjectName(QStringLiteral("PicEvid"));
    QLineEdit *t900 = campo(evid, QStringLiteral("txt_900"));
    auto *senzaIndice = new QLabel(&form);
    senzaIndice->setObjectName(QStringLiteral("labTitolo"));

    const QColor errore = stato().colErrore;
    QString nome;
    // Starts at -1 so the check for 0 proves that the call writes the index even when it finds
    // nothing.
    int indice = -1;
    EXPECT_EQ(VerCampiForm(&form, errore, nome, indice), 0);
    EXPECT_EQ(nome, QString());
    EXPECT_EQ(indice, 0);

    ImpColoreSfondo(senzaIndice, errore);  // not an element of a control array
    ImpColoreSfondo(liv3, errore);
    // The label is in the error colour too, but its name has no number, so only the box on the
    // hidden page is counted.
    EXPECT_EQ(VerCampiForm(&form, errore, nome, indice), 1);
    // The name comes back in lower case and without its number: "txtLiv_3" gives "txtliv" and 3.
    EXPECT_EQ(nome, QStringLiteral("txtliv"));
    EXPECT_EQ(indice, 3);

    ImpColoreSfondo(t20, errore);
    ImpColoreSfondo(t900, errore);
    // The return value counts all three marked boxes, while the name and index describe just one
    // of them, `txt_20`.
    EXPECT_EQ(VerCampiForm(&form, errore, nome, indice), 3);
    EXPECT_EQ(nome, QStringLiteral("txt"));
    EXPECT_EQ(indice, 20);

    // "-PicEvid" leaves the fields inside that container out.
    ImpColoreSfondo(t20, stato().colNormale);
    ImpColoreSfondo(liv3, stato().colNormale);
    // `nome` works both ways: on the way in a leading minus names a container to leave out, on the
    // way out it holds the field found. `txt_900` is now the only box marked, so leaving out its
    // container brings the count to 0.
    nome = QStringLiteral("-PicEvid");
    EXPECT_EQ(VerCampiForm(&form, errore, nome, indice), 0);
    // Without this the next call could still be given a filter; blank means the whole form is
    // searched, and `txt_900` counts again.
    nome.clear();
    EXPECT_EQ(VerCampiForm(&form, errore, nome, indice), 1);
    EXPECT_EQ(indice, 900);
}

TEST_F(FinestraCampi, IlColoreLasciatoDaEsciCampoEVistoDaVerCampiForm)
{
    QLineEdit *prezzo = campo(&form, QStringLiteral("txt_60"));
    EntraCampo(prezzo, TipoCampo::Doppio, stato().colNormale);
    prezzo->setText(QStringLiteral("dieci"));
    // The result is ignored on purpose: the colour left on the box is the only thing that tells
    // `VerCampiForm` about the wrong value.
    EsciCampo(prezzo, TipoCampo::Doppio, QStringLiteral("#,##0.00"));
    QString nome;
    int indice = 0;
    EXPECT_EQ(VerCampiForm(&form, stato().colErrore, nome, indice), 1);
    EXPECT_EQ(indice, 60);
}

// ---- values, focus and combos ----

TEST(Controlli, ValoreEVuoto)
{
    QLineEdit box;
    QLabel lab(QStringLiteral("Totale"));
    QCheckBox chk;
    chk.setTristate(true);
    EXPECT_TRUE(Vuoto(&box));
    box.setText(QStringLiteral("  "));
    EXPECT_TRUE(Vuoto(&box));
    box.setText(QStringLiteral("0"));
    EXPECT_FALSE(Vuoto(&box));
    // The cast picks the overload that takes a widget; a null widget counts as blank.
    EXPECT_TRUE(Vuoto(static_cast<QWidget *>(nullptr)));
    EXPECT_EQ(ValoreControllo(&lab), QVariant(QStringLiteral("Totale")));
    EXPECT_EQ(ValoreControllo(&chk).toInt(), 0);
    chk.setCheckState(Qt::PartiallyChecked);
    // The numbering is not Qt's own, where partially checked is 1 and checked is 2. Here partial
    // is 2 and checked is 1, so casting the Qt state directly would swap them.
    EXPECT_EQ(ValoreControllo(&chk).toInt(), 2);
    chk.setCheckState(Qt::Checked);
    EXPECT_EQ(ValoreControllo(&chk).toInt(), 1);
}

TEST(Controlli, DaiFuocoSoloAUnControlloVisibileEAbilitato)
{
    QWidget finestra;
    auto *a = new QLineEdit(&finestra);
    auto *b = new QLineEdit(&finestra);
    auto *nascosto = new QLineEdit(&finestra);
    nascosto->hide();
    // A child of a window that is not shown is not visible either, so without this `DaiFuoco`
    // would have no box to accept.
    finestra.show();
    EXPECT_TRUE(DaiFuoco(b));
    // Asks the window which child holds its focus, which works even if the window is not the
    // active one on the desktop.
    EXPECT_EQ(finestra.focusWidget(), b);
    EXPECT_FALSE(ImpFocus(nascosto));
    a->setEnabled(false);
    EXPECT_FALSE(AbilCampo(a));
    // A refused request must leave the focus where it was, not merely return false.
    EXPECT_EQ(finestra.focusWidget(), b);
    EXPECT_FALSE(DaiFuoco(nullptr));
}

TEST(Combo, DaTestoEDaCodice)
{
    QComboBox agenti;
    agenti.addItem(QStringLiteral("A - Agente"), QStringLiteral("A"));
    agenti.addItem(QStringLiteral("B - Banca"), QStringLiteral("B"));
    agenti.addItem(QStringLiteral("AB - Altro"), QStringLiteral("AB"));
    // The one entry with a blank code and no " - " in its text; the checks on blank values below
    // depend on it.
    agenti.addItem(QStringLiteral("Standard"), QString());

    // "ab" must find "AB - Altro" at 2, whatever the case of the letters, and not stop at "A -
    // Agente" at 0.
    EXPECT_EQ(ComboDaTesto(&agenti, QStringLiteral("ab")), 2);  // the whole code, not its start
    EXPECT_EQ(TestoDaCombo(&agenti), QStringLiteral("AB"));
    EXPECT_EQ(ComboDaTesto(&agenti, QStringLiteral(" b ")), 1);
    EXPECT_EQ(CodiceDaCombo(&agenti), QStringLiteral("B"));
    // A code that is not in the list also clears the selection, so the previous choice cannot be
    // taken for the answer.
    EXPECT_EQ(ComboDaTesto(&agenti, QStringLiteral("Z")), -1);
    EXPECT_EQ(agenti.currentIndex(), -1);
    EXPECT_EQ(TestoDaCombo(&agenti), QString());
    EXPECT_EQ(CodiceDaCombo(&agenti), QString());
    // A blank text finds nothing, even though an entry with a blank code exists. Searching by code
    // treats blank as a value like the others and finds that entry at 3.
    EXPECT_EQ(ComboDaTesto(&agenti, QString()), -1);

    EXPECT_EQ(ComboDaCodice(&agenti, QStringLiteral("a")), 0);
    EXPECT_EQ(ComboDaCodice(&agenti, QString()), 3);  // the entry whose code is blank
    // With no separator in the entry, the whole text is returned; for "AB - Altro" it was just the
    // part before it.
    EXPECT_EQ(TestoDaCombo(&agenti), QStringLiteral("Standard"));
    EXPECT_EQ(ComboDaCodice(&agenti, QStringLiteral("X")), -1);
}

TEST(Controlli, AzzeraControlliSvuotaLeCaselleENonLeDidascalie)
{
    QWidget form;
    auto *box = new QLineEdit(QStringLiteral("testo"), &form);
    auto *combo = new QComboBox(&form);
    combo->addItems({QStringLiteral("A - Uno"), QStringLiteral("B - Due")});
    // Set away from the cleared value, like the other controls here, so the checks show a real
    // change.
    combo->setCurrentIndex(1);
    auto *chk = new QCheckBox(&form);
    chk->setChecked(true);
    auto *note = new QPlainTextEdit(QStringLiteral("note"), &form);
    auto *lab = new QLabel(QStringLiteral("Stato:"), &form);

    AzzeraControlli(&form);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_FALSE(chk->isChecked());
    EXPECT_TRUE(note->toPlainText().isEmpty());
    EXPECT_EQ(lab->text(), QStringLiteral("Stato:"));

    // One combo alone, as the list window clears its state combo.
    combo->setCurrentIndex(0);
    // The argument can be the control itself and not just a container of controls.
    AzzeraControlli(combo);
    EXPECT_EQ(combo->currentIndex(), -1);
}

// ---- grids ----

class Griglia : public ::testing::Test {
protected:
    void SetUp() override
    {
        modello.setHorizontalHeaderLabels({QStringLiteral("DataScad"), QStringLiteral("Descrizione"),
                                           QStringLiteral("Importo"), QStringLiteral("Anno"),
                                           QStringLiteral("DataTesto")});
        QList<QStandardItem *> riga;
        // One row with a value of each kind the grid treats differently: a real date, text with a
        // line break, a decimal, a whole number, and a date held as ISO text.
        for (const QVariant &v : {QVariant(QDate(2026, 3, 12)), QVariant(QStringLiteral("riga uno\nriga due")),
                                  QVariant(1234.5), QVariant(2026), QVariant(QStringLiteral("2026-04-01"))}) {
            auto *it = new QStandardItem;
            // `QStandardItem` keeps one value for the edit and display roles, so the value stored
            // here, with its type, is also what `mostrato` reads.
            it->setData(v, Qt::EditRole);
            riga << it;
        }
        modello.appendRow(riga);
        vista.setModel(&modello);
    }

    // Asks the delegate directly for the text, without painting. The C locale is passed so that
    // Italian dates and decimal commas can come only from the delegate.
    QString mostrato(int colonna)
    {
        auto *d = qobject_cast<QStyledItemDelegate *>(vista.itemDelegate());
        return d->displayText(modello.index(0, colonna).data(Qt::DisplayRole), QLocale::c());
    }

    QStandardItemModel modello;
    QTableView vista;
};

TEST_F(Griglia, FormColGrigliaMostraDateENumeriAllItaliana)
{
    FormColGriglia(nullptr, &vista, QStringLiteral("M"), QStringLiteral("999/99/9999"), QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(mostrato(0), QStringLiteral("12/03/2026"));
    // The line break becomes a space, so the text fits a single grid row.
    EXPECT_EQ(mostrato(1), QStringLiteral("riga uno riga due"));
    EXPECT_EQ(mostrato(2), QStringLiteral("1.234,5"));
    // A whole number gets no group dot, otherwise a year would show as 2.026; the decimal in the
    // column before it does get one.
    EXPECT_EQ(mostrato(3), QStringLiteral("2026"));
    // Text in ISO form is recognised as a date and shown like one, although the model holds a
    // string.
    EXPECT_EQ(mostrato(4), QStringLiteral("01/04/2026"));
    auto *d = qobject_cast<QStyledItemDelegate *>(vista.itemDelegate());
    EXPECT_EQ(d->displayText(QDateTime(QDate(2026, 3, 12), QTime(10, 5)), QLocale::c()),
              QStringLiteral("12/03/2026 10:05:00"));
    // In binary the sum is slightly more than 0.3; the display must round that tail away.
    EXPECT_EQ(d->displayText(0.1 + 0.2, QLocale::c()), QStringLiteral("0,3"));

    // Called again (the grid is refilled) it formats the same way.
    FormColGrigliaRec(nullptr, &vista);
    EXPECT_EQ(mostrato(2), QStringLiteral("1.234,5"));
}

TEST_F(Griglia, UnaDataSiModificaComeGgMmAaaaEMantieneIlSuoTipo)
{
    ContestoSalvato salvato;
    stato().gtDataLavoro = QDateTime(QDate(2026, 6, 15), QTime(0, 0));
    FormColGriglia(nullptr, &vista);
    QAbstractItemDelegate *d = vista.itemDelegate();
    QStyleOptionViewItem opt;
    // Column 0 holds a real date and column 4 the same kind of value as text; both are edited
    // alike but must be written back in their own type.
    for (int col : {0, 4}) {
        const QModelIndex idx = modello.index(0, col);
        const QVariant prima = idx.data(Qt::EditRole);
        // The editor's parent is the viewport, but the pointer deletes it at the end of each pass,
        // which also takes it off its parent.
        std::unique_ptr<QWidget> editor(d->createEditor(vista.viewport(), opt, idx));
        auto *box = qobject_cast<QLineEdit *>(editor.get());
        ASSERT_NE(box, nullptr);
        d->setEditorData(box, idx);
        EXPECT_EQ(box->text(), col == 0 ? QStringLiteral("12/03/2026") : QStringLiteral("01/04/2026"));

        box->setText(QStringLiteral("31/02/2026"));  // not written
        d->setModelData(box, &modello, idx);
        // An impossible date leaves the model as it was, rather than blanking the cell or storing
        // the wrong text.
        EXPECT_EQ(idx.data(Qt::EditRole), prima);

        box->setText(QStringLiteral("5/7"));
        d->setModelData(box, &modello, idx);
        // "5/7" is the fifth of July of the working year 2026. It goes back as a `QDate` in the
        // first column and as "2026-07-05" in the text one.
        const QVariant atteso = col == 0 ? QVariant(QDate(2026, 7, 5)) : QVariant(QStringLiteral("2026-07-05"));
        EXPECT_EQ(idx.data(Qt::EditRole), atteso);
    }
}

TEST_F(Griglia, IndColonnaScriveNellaRigaCorrente)
{
    // The function writes to the view's current row, so before one is chosen there is nowhere to
    // write and it must answer false.
    EXPECT_FALSE(IndColonna(&vista, QStringLiteral("Descrizione"), QStringLiteral("x")));  // no current row
    vista.setCurrentIndex(modello.index(0, 0));
    // The column is found by its header text without regard to case.
    EXPECT_TRUE(IndColonna(&vista, QStringLiteral("descrizione"), QStringLiteral("Bonifico")));
    EXPECT_EQ(modello.index(0, 1).data(), QVariant(QStringLiteral("Bonifico")));
    // A null value must reach the cell as null, not as an empty string, hence the check with
    // `isNull`.
    EXPECT_TRUE(IndColonna(&vista, QStringLiteral("Descrizione"), QVariant(QMetaType::fromType<QString>())));
    EXPECT_TRUE(modello.index(0, 1).data().isNull());
    EXPECT_FALSE(IndColonna(&vista, QStringLiteral("NonEsiste"), 1));
}

// ---- windows ----

class FinestraDiProva : public QWidget, public FinestraCaricabile {
public:
    // Counts the attempt before it can fail, and reports failure by throwing, as `MostraForm` has
    // to be able to catch it.
    void carica() override
    {
        ++caricamenti;
        if (fallisci)
            throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("tabella mancante"));
    }
    int caricamenti = 0;
    bool fallisci = false;
};

TEST(MostraForm, CaricaUnaVoltaEMostra)
{
    FinestraDiProva f;
    EsitoMostra e = MostraForm(&f, -1, 0);
    EXPECT_TRUE(e.mostrata);
    EXPECT_TRUE(f.isVisible());
    f.hide();
    e = MostraForm(&f);
    EXPECT_TRUE(e.mostrata);
    // Hiding the window and showing it again must not load it a second time, which would throw
    // away what the user had on screen.
    EXPECT_EQ(f.caricamenti, 1);
    EXPECT_FALSE(VerModale({&f}));
}

TEST(MostraForm, UnCaricamentoFallitoNonMostraLaFinestra)
{
    FinestraDiProva f;
    f.fallisci = true;
    const EsitoMostra e = MostraForm(&f, -1, 0);
    // The exception does not leave `MostraForm`: its number and text arrive in the result, and the
    // window stays hidden.
    EXPECT_FALSE(e.mostrata);
    EXPECT_EQ(e.errore, NumErr::ErroreMotore);
    EXPECT_EQ(e.testo, QStringLiteral("tabella mancante"));
    EXPECT_FALSE(f.isVisible());

    const EsitoMostra nulla = MostraForm(nullptr);
    EXPECT_FALSE(nulla.mostrata);
    // A null window is reported as an error in the result too; the exact number is left open.
    EXPECT_NE(nulla.errore, 0);
}

TEST(MostraForm, ModaleAttendeLaChiusuraEVerModaleLoVede)
{
    QDialog dlg;
    bool modaleDurante = false;
    // Queued before the call because `MostraForm` does not return until the dialog closes. The
    // timer fires in the dialog's own event loop, notes that a modal window is up, and accepts it.
    QTimer::singleShot(0, &dlg, [&] {
        modaleDurante = VerModale();
        dlg.accept();
    });
    const EsitoMostra e = MostraForm(&dlg, -1, 1);
    EXPECT_TRUE(e.mostrata);
    EXPECT_EQ(e.risultato, QDialog::Accepted);
    EXPECT_TRUE(modaleDurante);
    EXPECT_FALSE(VerModale());

    // A window shown modal without waiting is seen as modal while it is on screen.
    QWidget w;
    // The same arguments on a plain widget return at once, so `VerModale` is given the window to
    // look at, and it counts only while visible.
    MostraForm(&w, -1, 1);
    EXPECT_TRUE(VerModale({&w}));
    w.hide();
    EXPECT_FALSE(VerModale({&w}));
}

TEST(ScegliFont, DaIlCarattereSceltoENienteSeSiAnnulla)
{
    const QFont iniziale(QStringLiteral("Arial"), 10);
    // The font dialog blocks as well, so its answer is queued first; cancelling must give an empty
    // optional and not the initial font.
    QTimer::singleShot(0, [] {
        if (auto *d = qobject_cast<QFontDialog *>(QApplication::activeModalWidget()))
            d->reject();
    });
    EXPECT_FALSE(ScegliFont(iniziale, QStringLiteral("Scegliere il font per la stampa")).has_value());

    QFont nelDialogo;
    QString titolo;
    QTimer::singleShot(0, [&] {
        if (auto *d = qobject_cast<QFontDialog *>(QApplication::activeModalWidget())) {
            titolo = d->windowTitle();
            // Read while the dialog still exists. The result is compared with this font and not
            // with `iniziale`, so the test does not need Arial to be installed.
            nelDialogo = d->currentFont();
            d->accept();
        }
    });
    const std::optional<QFont> scelto = ScegliFont(iniziale, QStringLiteral("Scegliere il font per la stampa"));
    ASSERT_TRUE(scelto.has_value());
    EXPECT_EQ(*scelto, nelDialogo);
    EXPECT_EQ(titolo, QStringLiteral("Scegliere il font per la stampa"));
}

TEST(SvuotaCollezione, SvuotaOgniContenitore)
{
    QMap<QString, int> riepilogo{{QStringLiteral("L1"), 3}, {QStringLiteral("L2"), 4}};
    // Works on the container itself, passed by name, whatever its element type; here a map with
    // two entries.
    SvuotaCollezione(riepilogo);
    EXPECT_TRUE(riepilogo.isEmpty());
}

// ---- dates and times typed in a box ----

TEST(VerData, SuUnaCasellaRiscriveIlTesto)
{
    ContestoSalvato salvato;
    stato().gtDataLavoro = QDateTime(QDate(2026, 6, 15), QTime(0, 0));
    QLineEdit box;
    box.setText(QStringLiteral("7/8"));
    // The day comes first, so "7/8" is the seventh of August. The return value is the date's
    // serial number, and the box is rewritten in full as 07/08/2026.
    EXPECT_EQ(VerData(&box), SerialeData(QDate(2026, 8, 7)));
    EXPECT_EQ(box.text(), QStringLiteral("07/08/2026"));
    box.setText(QStringLiteral("31/02"));
    // A day that doesn't exist gives the special code instead of a serial, and the box keeps what
    // was typed.
    EXPECT_EQ(VerData(&box), DataNonValida);
    EXPECT_EQ(box.text(), QStringLiteral("31/02"));
}

TEST(VerDataTxt, ReazioniColoreFocusELimite)
{
    ContestoSalvato salvato;
    stato().gtDataLavoro = QDateTime(QDate(2026, 6, 15), QTime(0, 0));
    const QColor normale(240, 240, 240);
    QWidget finestra;
    auto *box = new QLineEdit(&finestra);
    auto *altro = new QLineEdit(&finestra);
    finestra.show();
    // Puts the focus on another box, so that the checks can tell whether `VerDataTxt` moved it.
    altro->setFocus();

    // colour only
    box->setText(QStringLiteral("31/04/2026"));
    QString msg;
    // April has 30 days, so this reads as a date but not a valid one. The "xx" further down can't
    // be read as a date and gets a code of its own.
    EXPECT_EQ(VerDataTxt(box, Reazione::Colore, normale, &msg), DataNonValida);
    EXPECT_EQ(ColoreSfondo(box), QColor(stato().colErrore));
    EXPECT_NE(finestra.focusWidget(), box);
    EXPECT_EQ(msg, QStringLiteral("Data non valida"));

    // focus only, the colour stays as it was
    ImpColoreSfondo(box, normale);
    box->setText(QStringLiteral("xx"));
    EXPECT_EQ(VerDataTxt(box, Reazione::Fuoco, normale), DataIllegibile);
    EXPECT_EQ(ColoreSfondo(box), normale);
    EXPECT_EQ(finestra.focusWidget(), box);

    // both
    altro->setFocus();
    // The box still holds "xx" from the step before; only the focus is moved away and the reaction
    // changed.
    EXPECT_EQ(VerDataTxt(box, Reazione::ColoreEFuoco, normale), DataIllegibile);
    EXPECT_EQ(ColoreSfondo(box), QColor(stato().colErrore));
    EXPECT_EQ(finestra.focusWidget(), box);

    // A right date repaints the box normal and is normalised.
    box->setText(QStringLiteral("1/1"));
    EXPECT_EQ(VerDataTxt(box, Reazione::Colore, normale), SerialeData(QDate(2026, 1, 1)));
    EXPECT_EQ(box->text(), QStringLiteral("01/01/2026"));
    EXPECT_EQ(ColoreSfondo(box), normale);

    // The lowest accepted date: equal passes, one day earlier is refused.
    const QDate minima(2020, 1, 1);
    // Emptied first because a right date is expected to leave no message, and the text of an
    // earlier failure would hide that.
    msg.clear();
    box->setText(QStringLiteral("01/01/2020"));
    EXPECT_EQ(VerDataTxt(box, Reazione::Colore, normale, &msg, minima), SerialeData(minima));
    EXPECT_TRUE(msg.isEmpty());
    box->setText(QStringLiteral("31/12/2019"));
    // A date below the limit gives the same code as an impossible one; only the message tells the
    // two apart.
    EXPECT_EQ(VerDataTxt(box, Reazione::Colore, normale, &msg, minima), DataNonValida);
    EXPECT_EQ(msg, QStringLiteral("Data troppo piccola"));
    EXPECT_EQ(ColoreSfondo(box), QColor(stato().colErrore));

    // A blank box is never compared and takes the context's normal colour by default.
    msg.clear();
    box->clear();
    // An invalid `QColor` asks for the shared normal colour. The box is still in the error colour
    // from the step above, so the repaint shows. Blank gives `DataVuota` even with a minimum set.
    EXPECT_EQ(VerDataTxt(box, Reazione::Colore, QColor(), &msg, minima), DataVuota);
    EXPECT_EQ(ColoreSfondo(box), QColor(stato().colNormale));
    EXPECT_TRUE(msg.isEmpty());
}

TEST(VerOraTxt, MessaggiEColori)
{
    ContestoSalvato salvato;
    const QColor normale(250, 250, 250);
    QLineEdit box;

    box.setText(QStringLiteral("25:10"));
    QString msg;
    // The argument after the reaction says whether a time is required: 0 accepts a blank box, 1
    // refuses it with a message.
    EXPECT_EQ(VerOraTxt(&box, QStringLiteral("hh:mm"), Reazione::Colore, 0, normale, &msg).stato, EsitoOra::NonValida);
    EXPECT_EQ(msg, QStringLiteral("Ora non valida"));
    EXPECT_EQ(ColoreSfondo(&box), QColor(stato().colErrore));
    EXPECT_EQ(box.text(), QStringLiteral("25:10"));

    box.clear();
    EXPECT_EQ(VerOraTxt(&box, QStringLiteral("hh:mm"), Reazione::Colore, 1, normale, &msg).stato, EsitoOra::Vuota);
    EXPECT_EQ(msg, QStringLiteral("Ora Obbligatoria"));

    // An optional blank time is accepted as typed and repainted normal.
    msg.clear();
    // The same blank box that was refused a moment ago is now right, and its state says the text
    // was left as typed rather than `Vuota`.
    EXPECT_EQ(VerOraTxt(&box, QStringLiteral("hh:mm"), Reazione::Colore, 0, normale, &msg).stato, EsitoOra::ComeScritta);
    EXPECT_TRUE(msg.isEmpty());
    EXPECT_EQ(ColoreSfondo(&box), normale);

    box.setText(QStringLiteral("815"));
    // Digits without a colon are split from the right: "815" is 8 hours and 15 minutes and is
    // written back as 08:15.
    const EsitoOra e = VerOraTxt(&box, QStringLiteral("hh:mm"), Reazione::Colore, 0, normale, &msg);
    EXPECT_TRUE(e.valida());
    EXPECT_EQ(box.text(), QStringLiteral("08:15"));
    EXPECT_EQ(ColoreSfondo(&box), normale);
}

TEST(VerIntervallo, SulleCaselle)
{
    QLineEdit da, a;
    da.setText(QStringLiteral("15/03/2026"));
    a.setText(QStringLiteral("14/03/2026"));
    // Answers 1 when the first date is later than the second, here 15 against 14 March, and 0 when
    // they are in order. The result is thus an error flag, not a success flag.
    EXPECT_EQ(VerIntervallo(&da, &a, TipoDato::Data), 1);
    a.setText(QStringLiteral("16/03/2026"));
    EXPECT_EQ(VerIntervallo(&da, &a, TipoDato::Data), 0);
}

}  // namespace

}  // namespace
}  // namespace funzioniuitest
