// The header's list beside the windows opened over an invoice (its detail, its expenses): the
// list stays on screen and can be read and scrolled, but while a window works on the invoice the
// header shows, no choice in the list moves the header off it; the clerk reads why. What the
// window then stores is totalled on its own invoice, and the other invoice keeps its totals.
#include "ProvaFlussi.h"

#include "documents/SpeseDoc.h"
#include "support/Attesa.h"
#include "support/Tastiera.h"

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace finestresullafatturatest {
namespace {

// The demo company's invoice 4 has a line of 24 SIL-ACR; invoice 8 is another customer's.
constexpr int kQuattro = 4, kOtto = 8;

QString rifiuto(int numRif)
{
    return u"La fattura n. %1/%2 ha finestre aperte: chiuderle prima di passare a un'altra fattura"_s.arg(numRif).arg(kAnno);
}

// The ways the clerk chooses a row of the list.
enum class Scelta { Seleziona, Clic, DoppioClic, Invio };

struct CasoLista {
    const char *nome;
    bool spese;  // the window over the header: the expenses (else the detail)
    Scelta scelta;
};

void PrintTo(const CasoLista &c, std::ostream *os) { *os << c.nome; }

// The fixture of both tables: parameter the engine, or the engine and a case.
template <class P>
class FinestreSullaFatturaCore : public FlussoCon<P> {
protected:
    using FlussoCore::avviaProgramma;
    using FlussoCore::cella;
    using FlussoCore::dettaglio;
    using FlussoCore::listaCercata;
    using FlussoCore::mostraFattura;
    using FlussoCore::premi;
    using FlussoCore::rigaDi;
    using FlussoCore::testi;
    using FlussoCore::valore;

    // The program on invoice `numRif`, the list opened beside it and searched, then the window of
    // `spese` opened from the header as the clerk does: the header clicked, its command pressed.
    frmFattTest *conListaEFinestra(int numRif, bool spese)
    {
        frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
        if (!w)
            return nullptr;
        mostraFattura(*w, numRif);
        lista = listaCercata(*w);
        if (!lista)
            return nullptr;
        attiva(*w);
        premi(*w, spese ? u"Spese"_s : u"Dettaglio"_s);
        finestra = spese ? w->ofrmSpeseDoc : static_cast<QWidget *>(dettaglio(*w));
        if (!finestra || !finestra->isVisible()) {
            ADD_FAILURE() << "la finestra non si è aperta: " << testi().join(u'|').toStdString();
            return nullptr;
        }
        return w;
    }

    // The clerk chooses the row of invoice `numRif` in the list, the way `scelta` says; the texts
    // the program showed for it.
    QStringList scegli(int numRif, Scelta scelta)
    {
        const int riga = rigaDi(*lista, numRif);
        EXPECT_GE(riga, 0);
        attiva(*lista);
        const QModelIndex i = lista->ogComlin.modello()->index(riga, 2);
        lista->dbgRiga->scrollTo(i);
        lista->dbgRiga->setFocus(Qt::MouseFocusReason);
        lista->dbgRiga->setCurrentIndex(i);
        switch (scelta) {
        case Scelta::Seleziona: lista->tolComlin->pulsante(u"Seleziona"_s)->trigger(); break;
        case Scelta::Clic:
            QTest::mouseClick(lista->dbgRiga->viewport(), Qt::LeftButton, {}, lista->dbgRiga->visualRect(i).center());
            break;
        case Scelta::DoppioClic:
            // Where a click only moves the cursor, as the installation may want it.
            stato().gbLisClickNoSel = true;
            QTest::mouseClick(lista->dbgRiga->viewport(), Qt::LeftButton, {}, lista->dbgRiga->visualRect(i).center());
            QTest::mouseDClick(lista->dbgRiga->viewport(), Qt::LeftButton, {}, lista->dbgRiga->visualRect(i).center());
            break;
        case Scelta::Invio: QTest::keyClick(lista->dbgRiga, Qt::Key_Return); break;
        }
        // The list hands the row over once the event of the choice is over.
        QStringList visti;
        prova::attendi([&] {
            visti += testi();
            return !visti.isEmpty() || !lista->isVisible();
        }, 3000);
        return visti + testi();
    }

    // Amounts in cents of invoice `numRif`: the goods total its lines add up to, and the columns.
    qint64 sommaRighe(int numRif)
    {
        return qRound64(valore(u"SELECT SUM(ValTotale) FROM FatDett WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numRif})
                            .toDouble() * 100);
    }

    QPointer<frmFattTestLis> lista;
    QPointer<QWidget> finestra;
};

class ListaSottoLeFinestre : public FinestreSullaFatturaCore<std::tuple<Motore, CasoLista>> {
protected:
    const CasoLista &caso() const { return std::get<1>(GetParam()); }
};

TEST_P(ListaSottoLeFinestre, LaSceltaNellaListaNonSpostaLaTestataEDiceCheCiSonoFinestreAperte)
{
    frmFattTest *w = conListaEFinestra(kQuattro, caso().spese);
    ASSERT_NE(w, nullptr);
    const QStringList prima = impronta(kQuattro);
    const QString totale = w->lab(170)->text();

    EXPECT_EQ(scegli(kOtto, caso().scelta), QStringList{rifiuto(kQuattro)});
    // Nothing moved: the header on invoice 4, greyed under its window, the list where it was.
    EXPECT_EQ(w->txt(10)->text(), QString::number(kQuattro));
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
    EXPECT_EQ(w->lab(170)->text(), totale);
    EXPECT_FALSE(w->isEnabled());
    ASSERT_TRUE(finestra && finestra->isVisible());
    EXPECT_EQ(w->sottoFinestraAperta().finestra, finestra.data());
    ASSERT_TRUE(lista->isVisible());
    EXPECT_TRUE(lista->isEnabled());
    // The list is read and scrolled as before.
    lista->dbgRiga->scrollToBottom();
    EXPECT_EQ(lista->dbgRiga->verticalScrollBar()->value(), lista->dbgRiga->verticalScrollBar()->maximum());

    // The window closed, the same choice moves the header.
    attiva(*finestra);
    if (caso().spese)
        prova::premi(qobject_cast<frmSpeseDoc *>(finestra.data())->tolComlin, u"Chiudi"_s);
    else
        premi(*qobject_cast<frmFattDett *>(finestra.data()), u"Chiudi"_s);
    comandoFinito(*w);
    // After its lines the header opens the invoice's due dates: closed as they are.
    if (frmFattScadenze *s = finestraScadenze(*w))
        s->close();
    ASSERT_TRUE(w->isEnabled()) << testi().join(u'|').toStdString();
    EXPECT_EQ(impronta(kQuattro), prima);
    testi();
    EXPECT_EQ(scegli(kOtto, caso().scelta), QStringList());
    EXPECT_EQ(w->txt(10)->text(), QString::number(kOtto));
}

const CasoLista kCasiLista[] = {
    {"DettaglioSeleziona", false, Scelta::Seleziona},
    {"DettaglioDoppioClic", false, Scelta::DoppioClic},
    {"DettaglioClic", false, Scelta::Clic},
    {"DettaglioInvio", false, Scelta::Invio},
    {"SpeseSeleziona", true, Scelta::Seleziona},
    {"SpeseDoppioClic", true, Scelta::DoppioClic},
};

INSTANTIATE_TEST_SUITE_P(Motori, ListaSottoLeFinestre,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasiLista)), prova::nomeMotoreCaso);

class FinestreSullaFattura : public FinestreSullaFatturaCore<Motore> {};

TEST_P(FinestreSullaFattura, ChiusoIlDettaglioLeDueFattureHannoITotaliDelleLoroRighe)
{
    frmFattTest *w = conListaEFinestra(kQuattro, false);
    ASSERT_NE(w, nullptr);
    const QStringList otto = impronta(kOtto);
    const qint64 merceOtto = centesimi(u"TotMerce"_s, kOtto);
    const qint64 merce = centesimi(u"TotMerce"_s, kQuattro), documento = centesimi(u"TotDocum"_s, kQuattro);
    ASSERT_EQ(merce, sommaRighe(kQuattro));

    // The clerk's report: the list's row 8 chosen under the detail of invoice 4.
    EXPECT_EQ(scegli(kOtto, Scelta::Seleziona), QStringList{rifiuto(kQuattro)});
    ASSERT_EQ(w->txt(10)->text(), QString::number(kQuattro));

    // In the detail, SIL-ACR from 24 to 25, saved, closed.
    auto *d = qobject_cast<frmFattDett *>(finestra.data());
    ASSERT_NE(d, nullptr);
    vaiARiga(*d, u"SIL-ACR"_s);
    ASSERT_EQ(d->txt(20)->text(), u"SIL-ACR"_s);
    scrivi(*d, 30, u"25"_s);
    esci(*d, 30);
    premi(*d, u"Salva"_s);
    azioniFinite(*d);
    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);
    EXPECT_EQ(testi(), QStringList());

    // 24 x 3,95 = 94,80 became 25 x 3,95 = 98,75: invoice 4's totals follow its lines (the
    // invoice is out of the VAT's scope: its total moves by the same 3,95).
    EXPECT_EQ(sommaRighe(kQuattro), merce + 395) << righeFattura(kQuattro).join(u' ').toStdString();
    EXPECT_EQ(centesimi(u"TotMerce"_s, kQuattro), merce + 395);
    EXPECT_EQ(centesimi(u"TotDocum"_s, kQuattro), documento + 395);
    EXPECT_EQ(w->txt(10)->text(), QString::number(kQuattro));
    // Invoice 8 is as it was, its totals its lines'.
    EXPECT_EQ(impronta(kOtto), otto);
    EXPECT_EQ(centesimi(u"TotMerce"_s, kOtto), merceOtto);
    EXPECT_EQ(merceOtto, sommaRighe(kOtto));
    // The due dates that open after the lines are invoice 4's.
    if (frmFattScadenze *s = finestraScadenze(*w)) {
        EXPECT_EQ(s->contesto.osNumRif, QString::number(kQuattro));
    }
}

TEST_P(FinestreSullaFattura, LaSpesaScrittaSottoLaListaVaNelTotaleDellaSuaFattura)
{
    frmFattTest *w = conListaEFinestra(kOtto, true);
    ASSERT_NE(w, nullptr);
    const QStringList quattro = impronta(kQuattro);
    ASSERT_EQ(centesimi(u"TotDocum"_s, kOtto), 53700);

    EXPECT_EQ(scegli(kQuattro, Scelta::Seleziona), QStringList{rifiuto(kOtto)});
    ASSERT_EQ(w->txt(10)->text(), QString::number(kOtto));

    // A TR expense of 25,00, saved, the window closed.
    auto *s = qobject_cast<frmSpeseDoc *>(finestra.data());
    ASSERT_NE(s, nullptr);
    attiva(*s);
    s->dbgRiga->setFocus();
    prova::premi(s->tolComlin, u"Nuovo"_s);
    cella(*s, u"Spesa"_s, u"TR"_s);
    ASSERT_EQ(s->ogComlin()->modello()->testo(s->ogComlin()->RigaCorrente(), s->colonna(u"Importo"_s)), u"25,00"_s);
    prova::premi(s->tolComlin, u"Salva"_s);
    prova::premi(s->tolComlin, u"Chiudi"_s);
    comandoFinito(*w);
    EXPECT_EQ(testi(), QStringList());

    EXPECT_TRUE(speseFattura(kOtto).join(u' ').contains(u"|25.00"_s)) << speseFattura(kOtto).join(u' ').toStdString();
    EXPECT_EQ(centesimi(u"TotDocum"_s, kOtto), 56200);
    EXPECT_EQ(w->lab(170)->text(), u"562,00"_s);
    EXPECT_EQ(impronta(kQuattro), quattro);
}

INSTANTIATE_TEST_SUITE_P(Motori, FinestreSullaFattura, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace finestresullafatturatest
}  // namespace provaflussi
