// A clerk's day in one run of the program: invoices made, closed and opened again, other
// invoices' lines looked at, a row searched with "Trova", the windows of a line opened and closed
// on one line and another. Every window opened again shows exactly what a window built anew shows
// on the same invoice or line: the detail's grid bound and filled, with its headings, the boxes
// on the current row, nothing left of an earlier invoice or line.
#include "FinestreDiRiga.h"
#include "ProvaFlussi.h"

#include "documents/FattScadenze.h"
#include "header/FattTestLis.h"
#include "header/GrigliaDett.h"
#include "menu/ServerMenu.h"
#include "print/ComlinStampa.h"
#include "shell/Chiusura.h"
#include "suite/ui/LinPag.h"
#include "suite/ui/FinestreStampa.h"
#include "suite/ui/PannelloCerca.h"
#include "support/Attesa.h"
#include "support/FinestraDi.h"
#include "support/Istantanea.h"
#include "support/Tastiera.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace sessionetest {
namespace {

// The demo company's invoices of 2025 are numbers 1 to 8: a new one is number 9.
constexpr int kNuova = 9;

// What the detail's grid shows: its headings, then each row's cells.
QStringList griglia(const QTableView &g)
{
    const QAbstractItemModel *m = g.model();
    if (!m)
        return {u"<nessun modello>"_s};
    QStringList titoli;
    for (int c = 0; c < m->columnCount(); ++c)
        if (!g.isColumnHidden(c))
            titoli << m->headerData(c, Qt::Horizontal).toString();
    QStringList out{titoli.join(u'|')};
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList celle;
        for (int c = 0; c < m->columnCount(); ++c)
            if (!g.isColumnHidden(c))
                celle << m->index(r, c).data().toString();
        out << celle.join(u'|');
    }
    return out;
}

// Whether some row of the grid shows `testo` in one of its cells.
bool inGriglia(const QTableView &g, const QString &testo)
{
    const QAbstractItemModel *m = g.model();
    for (int r = 0; m && r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->index(r, c).data().toString() == testo)
                return true;
    return false;
}

class Sessione : public Flusso {
protected:
    // "Dettaglio" on the invoice the header shows: the detail window once its opening has run.
    frmFattDett *apriDettaglio(frmFattTest &w)
    {
        premi(w, u"Dettaglio"_s);
        frmFattDett *d = dettaglio(w);
        if (!d)
            ADD_FAILURE() << "il dettaglio non si è aperto: " << testi().join(u'|').toStdString();
        return d;
    }
    void chiudiDettaglio(frmFattTest &w, frmFattDett &d)
    {
        premi(d, u"Chiudi"_s);
        comandoFinito(w);
        // Lines written back on an invoice with due dates: the header opens them to be looked at.
        if (frmFattScadenze *s = finestraScadenze(w)) {
            s->close();
            comandoFinito(w);
        }
        EXPECT_EQ(w.oiInDett, -1) << testi().join(u'|').toStdString();
    }
    // "Lista" on the header, the list searched and "Stampa" on it: the list's print dialog,
    // shown (null, the failure reported, when it is not).
    FrmComlinStampa *listaStampata(frmFattTest &w, frmFattTestLis *&l)
    {
        prova::premi(w.tolComPag, u"Lista"_s);
        l = w.ofrmFattTestLis;
        if (!l || !l->isVisible()) {
            ADD_FAILURE() << "la lista non si è aperta";
            return nullptr;
        }
        EXPECT_TRUE(prova::finestraAttiva(l));
        l->tolComlin->pulsante(u"Ricerca"_s)->trigger();
        l->tolComlin->pulsante(u"Stampa"_s)->trigger();
        auto *dialogo = dynamic_cast<FrmComlinStampa *>(FinestreStampa::finestre().dialogo);
        if (!dialogo || !dialogo->isVisible()) {
            ADD_FAILURE() << "la stampa della lista non si è aperta";
            return nullptr;
        }
        return dialogo;
    }
    // "Trova": the clerk looks for `articolo` in the grid's "Articolo" column.
    void trova(frmFattDett &d, const QString &articolo)
    {
        premi(d, u"Trova"_s);
        PannelloCerca *p = d.ogLinPag->pannelloCerca();
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->isVisible());
        p->cobCerca()->setCurrentIndex(p->cobCerca()->findText(u"Articolo"_s, Qt::MatchFixedString));
        ASSERT_GE(p->cobCerca()->currentIndex(), 0);
        prova::digita(p->txtCerca(), articolo);
        auto *cerca = p->findChild<QPushButton *>(u"ComCerca"_s);
        ASSERT_NE(cerca, nullptr);
        QTest::mouseClick(cerca, Qt::LeftButton);
        azioniFinite(d);
        EXPECT_EQ(d.txt(20)->text(), articolo) << testi().join(u'|').toStdString();
    }

    // The open detail window shows what a detail window built now and loaded on the same
    // invoice shows (its own first row current, as after an opening).
    ::testing::AssertionResult comeNuovo(frmFattDett &d)
    {
        const QStringList tenuta = prova::istantanea(d);
        QStringList nuova;
        {
            frmFattDett f;
            f.contesto = d.contesto;
            if (!f.Carica())
                return ::testing::AssertionFailure() << "il dettaglio nuovo non si carica";
            // Shown and made active as the header shows the kept one.
            f.show();
            attiva(f);
            azioniFinite(f);
            nuova = prova::istantanea(f);
            f.hide();
        }
        attiva(d);
        return prova::stessaVista(tenuta, nuova);
    }

    // A new accompanying invoice of the program just started, its detail open with two lines typed:
    // ten screws and two hand tools.
    frmFattDett *nuovaDiDueRighe(frmFattTest *&w)
    {
        w = avviaProgramma(u"Fatture accompagnatorie"_s);
        if (!w)
            return nullptr;
        frmFattDett *d = nuovaConDettaglio(*w, u"15-01-0008"_s);
        if (!d)
            return nullptr;
        rigaArticolo(*d, u"VIT-M6-30"_s, u"10"_s);
        rigaArticolo(*d, u"MAN-FAI"_s, u"2"_s);
        return d;
    }
    // The invoice's detail opened again: its two lines in the grid, all as on a window built anew.
    frmFattDett *riaperto(frmFattTest &w)
    {
        frmFattDett *d = apriDettaglio(w);
        if (!d)
            return nullptr;
        mostraLeRighe(*d, {u"VIT-M6-30"_s, u"MAN-FAI"_s});
        EXPECT_TRUE(comeNuovo(*d));
        return d;
    }

    // The detail window shows the invoice's rows with their headings, the boxes on its current row.
    static void mostraLeRighe(frmFattDett &d, const QStringList &articoli)
    {
        ASSERT_NE(d.dbgRiga->model(), nullptr);
        const QAbstractItemModel *m = d.dbgRiga->model();
        EXPECT_GE(m->rowCount(), articoli.size()) << griglia(*d.dbgRiga).join(u'\n').toStdString();
        EXPECT_GT(m->columnCount(), 0);
        EXPECT_EQ(d.dbgRiga->horizontalHeader()->count(), m->columnCount());
        const int articolo = [&] {
            for (int c = 0; c < m->columnCount(); ++c)
                // (On PostgreSQL a column without a title of its own is headed in lower case.)
                if (m->headerData(c, Qt::Horizontal).toString().compare(u"Articolo"_s, Qt::CaseInsensitive) == 0)
                    return c;
            return -1;
        }();
        ASSERT_GE(articolo, 0) << griglia(*d.dbgRiga).join(u'\n').toStdString();
        for (const QString &a : articoli)
            EXPECT_TRUE(inGriglia(*d.dbgRiga, a)) << a.toStdString() << "\n" << griglia(*d.dbgRiga).join(u'\n').toStdString();
        // The boxes show the grid's current row.
        const QModelIndex corrente = d.dbgRiga->currentIndex();
        ASSERT_TRUE(corrente.isValid());
        EXPECT_EQ(d.txt(20)->text(), m->index(corrente.row(), articolo).data().toString());
    }
};

// An invoice of two lines made, closed and opened again twice; another invoice's lines; a new
// invoice's empty detail: each opening shows what a window built for it shows.
TEST_P(Sessione, IlDettaglioRiapertoMostraSempreComeUnoNuovo)
{
    frmFattTest *w = nullptr;
    frmFattDett *d = nuovaDiDueRighe(w);
    ASSERT_NE(d, nullptr);
    chiudiDettaglio(*w, *d);
    ASSERT_EQ(w->txt(10)->text().toInt(), kNuova);

    for (int volta = 1; volta <= 2; ++volta) {
        SCOPED_TRACE(volta);
        d = riaperto(*w);
        ASSERT_NE(d, nullptr);
        ASSERT_FALSE(HasFatalFailure());
        // The clerk moves to the second line: the boxes follow.
        vaiARiga(*d, u"MAN-FAI"_s);
        EXPECT_EQ(d->txt(20)->text(), u"MAN-FAI"_s);
        chiudiDettaglio(*w, *d);
    }

    // Another invoice: the demo's invoice 8, a work jacket by size and colour and screws
    // (nothing of invoice 9 shows).
    mostraFattura(*w, 8);
    d = apriDettaglio(*w);
    ASSERT_NE(d, nullptr);
    mostraLeRighe(*d, {u"GIU-LAV"_s, u"VIT-M6-30"_s});
    EXPECT_FALSE(inGriglia(*d->dbgRiga, u"MAN-FAI"_s));
    EXPECT_TRUE(comeNuovo(*d));
    ASSERT_FALSE(HasFatalFailure());
    // The jacket's line current: its description, stock and levels on the boxes.
    vaiARiga(*d, u"GIU-LAV"_s);
    EXPECT_TRUE(d->txt(26)->text().startsWith(u"Giubbotto"_s)) << d->txt(26)->text().toStdString();
    chiudiDettaglio(*w, *d);

    // A new invoice: its detail opens on a new row, nothing of the earlier ones on its boxes,
    // labels or grid (the grid holds the new row only).
    premi(*w, u"Ricerca"_s);
    comandoFinito(*w);
    d = nuovaConDettaglio(*w, u"15-01-0006"_s);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ogLinPag->NumRighe(), 0);
    EXPECT_EQ(d->ogLinPag->Stato(), 2);
    EXPECT_EQ(d->dbgRiga->model() ? d->dbgRiga->model()->rowCount() : -1, 1);
    EXPECT_TRUE(d->txt(20)->text().isEmpty());
    EXPECT_TRUE(d->txt(26)->text().isEmpty());
    EXPECT_TRUE(comeNuovo(*d));
    // The clerk types the article at once, with no "Nuovo" first: the row takes it, and its
    // quantity after it is saved as the invoice's first line.
    ASSERT_EQ(QApplication::focusWidget(), d->txt(20));
    QTest::keyClicks(d->txt(20), u"VIT-M6-30"_s);
    esci(*d, 20);
    EXPECT_EQ(d->txt(20)->text(), u"VIT-M6-30"_s);
    scrivi(*d, 30, u"3"_s);
    esci(*d, 30);
    premi(*d, u"Salva"_s);
    azioniFinite(*d);
    EXPECT_EQ(d->ogLinPag->NumRighe(), 1);
    chiudiDettaglio(*w, *d);
    EXPECT_EQ(testi(), QStringList());
    // Mario Rossi buys at the public list with VAT, LIVA: 3 x 7,90 = 23,70.
    EXPECT_EQ(righeFattura(w->txt(10)->text().toInt()), QStringList{u"A|VIT-M6-30|3.00|7.90||22|23.70"_s});
}

// "Trova" on a row, the detail closed with its find panel open; the invoice's detail opened twice
// more: the grid is there each time, and no panel of an earlier opening.
TEST_P(Sessione, DopoTrovaIlDettaglioRiapertoHaLaSuaGriglia)
{
    frmFattTest *w = nullptr;
    frmFattDett *d = nuovaDiDueRighe(w);
    ASSERT_NE(d, nullptr);
    premi(*d, u"Annulla"_s);
    azioniFinite(*d);
    premi(*d, u"Inizio"_s);
    azioniFinite(*d);

    trova(*d, u"MAN-FAI"_s);
    chiudiDettaglio(*w, *d);

    for (int volta = 1; volta <= 2; ++volta) {
        SCOPED_TRACE(volta);
        d = riaperto(*w);
        ASSERT_NE(d, nullptr);
        ASSERT_FALSE(HasFatalFailure());
        // "Trova" works on this opening's rows.
        trova(*d, u"MAN-FAI"_s);
        chiudiDettaglio(*w, *d);
    }
    EXPECT_EQ(testi(), QStringList());
}

// The header moved from a printed invoice to an unprinted one and back, then to a search: each
// invoice shows its own lines in a grid open to the clerk, the search none. Then the invoice list
// printed and its print window left with "Esci": the header is still there; closed, the program
// ends.
TEST_P(Sessione, LaGrigliaSegueLaFatturaELaStampaChiusaLasciaLaTestata)
{
    // The accompanying invoices of the demo's year: 1 and 8 printed, 4 not.
    for (const auto &[num, stampata] : {std::pair{1, true}, {4, false}, {8, true}})
        esegui(u"UPDATE FatTest SET Stato = ? WHERE Anno = ? AND NumRif = ?"_s,
               {stampata ? QVariant(u"S"_s) : QVariant(QMetaType::fromType<QString>()), kAnno, num});
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    const auto grigliaDi = [&](int num) {
        SCOPED_TRACE(num);
        EXPECT_EQ(w->txt(10)->text().toInt(), num);
        EXPECT_TRUE(w->dbgDett->isEnabled());
        ASSERT_NE(w->dbgDett->model(), nullptr);
        EXPECT_EQ(w->dbgDett->model()->rowCount(), righe(u"FatDett"_s, num))
            << griglia(*w->dbgDett).join(u'\n').toStdString();
    };
    mostraFattura(*w, 1);
    grigliaDi(1);
    for (const auto &[tasto, num] : {std::pair{u"Successivo"_s, 4}, {u"Successivo"_s, 8}, {u"Precedente"_s, 4}}) {
        premi(*w, tasto);
        comandoFinito(*w);
        grigliaDi(num);
    }
    premi(*w, u"Ricerca"_s);
    comandoFinito(*w);
    EXPECT_FALSE(w->dbgDett->isEnabled());
    EXPECT_EQ(w->dbgDett->model() ? w->dbgDett->model()->rowCount() : 0, 0);

    // The list searched and printed; its print window left with "Esci".
    frmFattTestLis *l = nullptr;
    FrmComlinStampa *dialogo = listaStampata(*w, l);
    ASSERT_NE(dialogo, nullptr);
    QTest::mouseClick(dialogo->CmdEsci, Qt::LeftButton);
    QTest::qWait(300);
    EXPECT_FALSE(Chiusura::terminato());
    EXPECT_TRUE(w->isVisible() || l->isVisible());

    // The clerk closes the list and the header: now the program ends.
    l->close();
    w->close();
    EXPECT_TRUE(prova::attendi([] { return Chiusura::terminato(); }, 3000));
    EXPECT_EQ(testi(), QStringList());
}

// Every window the header opens over itself, as the clerk opens it, is a window of the header's:
// the lookup of the declarations of intent offered with a new customer, the detail, the expenses,
// the due dates, the e-invoice data. The list's print dialog is a window of the list's, and the
// output choice a window of the dialog's.
TEST_P(Sessione, OgniFinestraApertaStaSopraAChiLHaAperta)
{
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    nuovaFattura(*w);
    cliente(*w, u"15-01-0008"_s);
    ASSERT_EQ(ricercheChiuse, 1);
    EXPECT_EQ(sopraCuiRicerca.data(), w->windowHandle());
    risposte = {1};  // "Annullare le modifiche?": "&Sì"
    premi(*w, u"Annulla"_s);
    comandoFinito(*w);
    EXPECT_EQ(testi(), QStringList{u"Annullare le modifiche?"_s});
    mostraFattura(*w, 4);

    frmFattDett *d = apriDettaglio(*w);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(prova::finestraDi(*d, *w));
    chiudiDettaglio(*w, *d);

    const std::pair<const char16_t *, QWidget *frmFattTest::*> sottoFinestre[] = {
        {u"Spese", &frmFattTest::ofrmSpeseDoc},
        {u"Scadenziario", &frmFattTest::ofrmScadenze},
        {u"FeAltro", &frmFattTest::ofrmFeAltro},
    };
    for (const auto &[chiave, membro] : sottoFinestre) {
        const QString comando = QString::fromUtf16(chiave);
        SCOPED_TRACE(comando.toStdString());
        premi(*w, comando);
        QPointer<QWidget> f = w->*membro;
        ASSERT_TRUE(f && f->isVisible()) << testi().join(u'|').toStdString();
        EXPECT_FALSE(w->isEnabled());
        EXPECT_TRUE(prova::finestraAttiva(f));
        EXPECT_TRUE(prova::finestraDi(*f, *w));
        f->close();
        EXPECT_TRUE(prova::attendi([&] { return w->isEnabled(); }, 5000));
        comandoFinito(*w);
    }

    frmFattTestLis *l = nullptr;
    FrmComlinStampa *dialogo = listaStampata(*w, l);
    ASSERT_NE(dialogo, nullptr);
    EXPECT_TRUE(prova::finestraDi(*dialogo, *l));
    // "Seleziona Stampante": the output choice, looked at and left with Esc.
    bool vista = false;
    QTimer::singleShot(100, [&] {
        prova::attendi([] { return QApplication::activeModalWidget() != nullptr; }, 3000);
        if (QWidget *scelta = QApplication::activeModalWidget()) {
            vista = true;
            EXPECT_TRUE(prova::finestraDi(*scelta, *dialogo));
            QTest::keyClick(scelta, Qt::Key_Escape);
        }
    });
    QTest::mouseClick(dialogo->comSceStam, Qt::LeftButton);
    EXPECT_TRUE(vista);
    QTest::mouseClick(dialogo->CmdEsci, Qt::LeftButton);
    l->close();
    EXPECT_EQ(testi(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Motori, Sessione, prova::motori(), prova::nomeMotore);

// ---- the windows of a line ----

class FinestraDiRiga : public FlussoCon<std::tuple<Motore, CasoFinestra>> {
protected:
    const CasoFinestra &caso() const { return std::get<1>(GetParam()); }

    // The window opened on line `articolo`, what it shows once open, and closed as the clerk
    // closes a window (its title bar's close).
    QStringList apriEChiudi(frmFattDett &d, const QString &articolo)
    {
        vaiARiga(d, articolo);
        EXPECT_EQ(d.txt(20)->text(), articolo);
        caso().apri(d);
        QPointer<FinestraBase> f;
        prova::attendi([&] {
            f = caso().finestra(d);
            return f && f->isVisible();
        }, 5000);
        if (!f) {
            ADD_FAILURE() << "la finestra non si è aperta su " << articolo.toStdString() << ": "
                          << testi().join(u'|').toStdString();
            return {};
        }
        EXPECT_TRUE(prova::finestraAttiva(f.data()));
        // A window of the detail's: kept above it while the detail waits greyed.
        EXPECT_TRUE(prova::finestraDi(*f, d));
        QCoreApplication::sendPostedEvents();
        QStringList vista = prova::istantanea(*f);
        chiudi(d, f);
        // What the clerk was told while it was open and when it closed, too.
        for (const QString &t : testi())
            vista << u"messaggio "_s + t;
        return vista;
    }
    void chiudi(frmFattDett &d, QPointer<FinestraBase> &f)
    {
        f->close();
        EXPECT_TRUE(prova::attendi([&] { return f.isNull() || !f->isVisible(); }, 5000));
        EXPECT_TRUE(prova::attendi([&] { return d.isEnabled(); }, 5000));
        azioniFinite(d);
    }
};

// Opened and closed twice on each of two lines: the second opening on a line shows what the
// window built anew showed on it.
TEST_P(FinestraDiRiga, LaSecondaAperturaMostraCioCheMostraUnaNuova)
{
    const CasoFinestra &c = caso();
    if (!c.parametro[0].isEmpty())
        menu->nelFilo([&c](Menu::ServerMenu &s) {
            s.stato().impostaVar(NomeParPers(c.parametro[0], c.parametro[1]), c.parametro[2]);
        });
    frmFattTest *w = avviaProgramma(c.voce);
    ASSERT_NE(w, nullptr);
    frmFattDett *d = nuovaConDettaglio(*w, c.cliente);
    ASSERT_NE(d, nullptr);
    for (const QString &a : c.articoli) {
        premi(*d, u"Nuovo"_s);
        azioniFinite(*d);
        scrivi(*d, 20, a);
        esci(*d, 20);
        if (!c.qta.isEmpty()) {
            scrivi(*d, 30, c.qta);
            esci(*d, 30);
            premi(*d, u"Salva"_s);
            azioniFinite(*d);
            continue;
        }
        // An article whose levels give the quantity: the window's command saves the new line and
        // opens the window on it, closed at once.
        c.apri(*d);
        QPointer<FinestraBase> f;
        ASSERT_TRUE(prova::attendi([&] {
            f = c.finestra(*d);
            return f && f->isVisible();
        }, 5000)) << testi().join(u'|').toStdString();
        if (c.riempi) {
            ASSERT_TRUE(prova::finestraAttiva(f.data()));
            c.riempi(*f);
            EXPECT_TRUE(prova::attendi([&] { return f.isNull() || !f->isVisible(); }, 5000));
            EXPECT_TRUE(prova::attendi([&] { return d->isEnabled(); }, 5000));
            azioniFinite(*d);
        } else {
            chiudi(*d, f);
        }
    }
    premi(*d, u"Annulla"_s);
    azioniFinite(*d);
    testi();

    // Each line's first opening on a window built for it: nothing kept from an opening before.
    QStringList nuove[2];
    for (int i = 0; i < 2; ++i) {
        d->mFrmMatriceTenuta.reset();
        nuove[i] = apriEChiudi(*d, c.articoli[i]);
        ASSERT_FALSE(nuove[i].isEmpty());
    }
    // Then each again, after the other line's.
    for (int volta = 0; volta < 2; ++volta)
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(c.articoli[i].toStdString());
            EXPECT_TRUE(prova::stessaVista(apriEChiudi(*d, c.articoli[i]), nuove[i]));
        }
    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);
}

INSTANTIATE_TEST_SUITE_P(
    Finestre, FinestraDiRiga,
    ::testing::Combine(
        prova::motori(),
        ::testing::ValuesIn(finestreDiRiga())),
    prova::nomeMotoreCaso);

}  // namespace
}  // namespace sessionetest
}  // namespace provaflussi
