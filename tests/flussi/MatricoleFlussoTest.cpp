// An appliance invoice with serials, as the clerk makes it: a cordless drill line of 2 with two
// serials typed in the serials window, a third serial read from the serial reader whose article
// the program finds by itself, a serial another invoice has already taken refused as it is typed
// and left out of the search of serials; the invoice saved with its serials, handed to the print program through
// the menu, and restored from printed: the serials' stock history is as it was.
#include "ProvaFlussi.h"
#include "../documents/ScriviMatricola.h"

#include "common/StoriaMatricole.h"
#include "documents/CercaMatr.h"
#include "documents/FattMatr.h"
#include "menu/ServerMenu.h"
#include "posting/Movimenti.h"
#include "suite/core/FileIni.h"
#include "suite/core/GestRec.h"
#include "support/Attesa.h"
#include "support/Tastiera.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace matricoleflussotest {
namespace {

// The demo company's invoices of 2025 are numbers 1 to 8: the invoice of the path is number 9.
constexpr int kFattura = 9;

class MatricoleFlusso : public Flusso {
protected:
    // The serials window the detail window opened on its line with Alt+J.
    frmFattMatr *matricoleDellaRiga(frmFattDett &d)
    {
        attiva(d);
        QWidget *fuoco = QApplication::focusWidget();
        QTest::keyClick(fuoco && fuoco->window() == &d ? fuoco : static_cast<QWidget *>(&d), Qt::Key_J, Qt::AltModifier);
        auto *f = d.mFrmMatricole ? dynamic_cast<frmFattMatr *>(d.mFrmMatricole->finestra()) : nullptr;
        if (f) {
            EXPECT_TRUE(prova::finestraAttiva(f));
        }
        return f;
    }
    // The clerk closes the serials window with F10: the detail window is back.
    static void chiudi(frmFattMatr &f, frmFattDett &d)
    {
        QWidget *fuoco = QApplication::focusWidget();
        QTest::keyClick(fuoco && fuoco->window() == &f ? fuoco : static_cast<QWidget *>(&f), Qt::Key_F10);
        EXPECT_TRUE(prova::attendi([&] { return d.mFrmMatricole == nullptr && d.isEnabled(); }, 3000));
    }
    // The serials of invoice `numRif` in `tabella`: "line/serial/type", in serial order.
    QStringList matricole(const QString &tabella)
    {
        QStringList r;
        QSqlQuery q = db.EseguiParametri(
            k, u"SELECT RigLiv, Matricola, TipOpe FROM %1 WHERE Anno = ? AND NumRif = ? ORDER BY Matricola"_s.arg(tabella),
            {kAnno, kFattura});
        while (q.next())
            r << u"%1/%2/%3"_s.arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return r;
    }
    // Every stock movement of serial `matricola`, newest first: "type number/year dd/MM/yyyy".
    QStringList storia(const QString &matricola)
    {
        QStringList r;
        for (const Comune::MovMatricola &m : Comune::StoriaMatricola(Comune::DbDitta{db, k, nullptr}, matricola))
            r << u"%1 %2/%3 %4"_s.arg(m.tipOpe).arg(m.numReg).arg(m.anno).arg(m.dataReg ? m.dataReg->toString(u"dd/MM/yyyy"_s) : QString());
        return r;
    }
    // Stock on hand of an article in the main warehouse, as the movements left it.
    double giacenza(const QString &articolo)
    {
        return valore(u"SELECT SUM(COALESCE(QtaIniziale, 0) + COALESCE(QtaCarico, 0) - COALESCE(QtaScarico, 0)) "
                      "FROM ArticoliProg WHERE Anno = ? AND Articolo = ?"_s,
                      {kAnno, articolo})
            .toDouble();
    }
};

TEST_P(MatricoleFlusso, SerieScrittaLettaRifiutataStampataERipristinata)
{
    // The serial reader unloads its codes into a file of fixed columns, the code in the first 20.
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    const QString lettore = cartella.filePath(u"matricole.txt"_s);
    {
        QFile f(lettore);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("TR18V-00005\r\n");
    }
    {
        FileIni ini(QDir(menu->cartella()).filePath(u"ditta.ini"_s));
        ASSERT_TRUE(ini.scrivi(u"LettMatrDafile"_s, u"Descr"_s, u"Lettore matricole"_s));
        ASSERT_TRUE(ini.scrivi(u"LettMatrDafile"_s, u"CodInizio"_s, u"1"_s));
        ASSERT_TRUE(ini.scrivi(u"LettMatrDafile"_s, u"CodLung"_s, u"20"_s));
        ASSERT_TRUE(ini.scrivi(u"LettMatrDafile"_s, u"FileOrigine"_s, lettore));
    }
    menu->nelFilo([](Menu::ServerMenu &s) { s.stato().impostaVar(NomeParPers(u"Fatture"_s, u"LettMatrDafile"_s), u"S"_s); });

    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(prossimoNumero(), kFattura);
    // The serials before the invoice: all five loaded on 07/01 (movement 2); the demo invoice 1
    // holds TR18V-00001 and TR18V-00002, not yet posted to stock.
    const QStringList storiaPrima = storia(u"TR18V-00003"_s);
    ASSERT_EQ(storiaPrima, QStringList{u"C 2/2025 07/01/2025"_s});
    const double giacenzaPrima = giacenza(u"TRA-18V"_s);

    frmFattDett *d = nuovaConDettaglio(*w, u"15-01-0008"_s);
    ASSERT_NE(d, nullptr);
    rigaArticolo(*d, u"TRA-18V"_s, u"2"_s);
    EXPECT_EQ(testi(), QStringList());
    const int rigLiv = valore(u"SELECT RigLiv FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND Articolo = 'TRA-18V'"_s,
                              {kAnno, kFattura})
                           .toInt();
    ASSERT_GT(rigLiv, 0);
    // Back on the drill's line (the levy row came after it).
    vaiARiga(*d, u"TRA-18V"_s);
    ASSERT_EQ(d->txt(20)->text(), u"TRA-18V"_s) << d->ogLinPag->Stato();

    frmFattMatr *f = matricoleDellaRiga(*d);
    ASSERT_NE(f, nullptr) << testi().join(u'|').toStdString();
    provamatricole::scriviMatricola(*f, u"TR18V-00003"_s);
    provamatricole::scriviMatricola(*f, u"TR18V-00004"_s);
    EXPECT_EQ(testi(), QStringList());
    chiudi(*f, *d);
    EXPECT_EQ(matricole(u"FatMatrApp"_s), (QStringList{u"%1/TR18V-00003/S"_s.arg(rigLiv), u"%1/TR18V-00004/S"_s.arg(rigLiv)}));

    // The third drill's serial read by the scanner: its history names the article, the line
    // of the drill takes it and grows to 3, its levy row with it. The clerk has the file deleted.
    risposte = {1};  // "Cancello file caricato": "&Sì"
    premi(*d, u"LettMatr"_s);
    azioniFinite(*d);
    EXPECT_EQ(testi(), QStringList{u"Cancello file caricato"_s});
    EXPECT_FALSE(QFile::exists(lettore));
    const QStringList tre{u"%1/TR18V-00003/S"_s.arg(rigLiv), u"%1/TR18V-00004/S"_s.arg(rigLiv),
                          u"%1/TR18V-00005/S"_s.arg(rigLiv)};
    EXPECT_EQ(matricole(u"FatMatrApp"_s), tre);

    // TR18V-00001 went out with the demo invoice 1, not yet posted to stock: the serials window
    // refuses it at once, in the words the save would use, and the clerk leaves the row.
    vaiARiga(*d, u"TRA-18V"_s);
    f = matricoleDellaRiga(*d);
    ASSERT_NE(f, nullptr) << testi().join(u'|').toStdString();
    provamatricole::scriviMatricola(*f, u"TR18V-00001"_s);
    EXPECT_EQ(testi(), QStringList{u"La matricola TR18V-00001 è già nella fattura n. 1/2025 non ancora scaricata dal "
                                   "magazzino"_s});
    EXPECT_TRUE(f->ogComlin()->modello()->inModifica());
    prova::premi(f->tolComlin, u"Annulla"_s);
    EXPECT_EQ(testi(), QStringList());
    EXPECT_EQ(matricole(u"FatMatrApp"_s), tre);

    // The clerk takes TR18V-00005 off the line and puts it back through "Cerca matricole", which
    // offers the drills on hand but not the two of the invoice 1.
    {
        QAbstractItemModel *m = f->dbgRiga->model();
        int riga = -1;
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, f->colonna(u"Matricola"_s)).data().toString() == u"TR18V-00005"_s)
                riga = r;
        ASSERT_GE(riga, 0);
        const QModelIndex i = m->index(riga, f->colonna(u"Matricola"_s));
        QTest::mouseClick(f->dbgRiga->viewport(), Qt::LeftButton, {}, f->dbgRiga->visualRect(i).center());
    }
    risposte = {1};
    prova::premi(f->tolComlin, u"Cancella"_s);
    EXPECT_EQ(testi(), QStringList{u"Confermi la cancellazione della riga?"_s});
    EXPECT_EQ(matricole(u"FatMatrApp"_s).size(), 2);
    prova::premi(f->tolComlin, u"CercaMatr"_s);
    frmCercaMatr *c = f->mFrmCerca.get();
    ASSERT_NE(c, nullptr);
    {
        QStringList offerte;
        int riga = -1;
        for (int r = 0; r < c->dbgMatr->model()->rowCount(); ++r) {
            offerte << c->dbgMatr->model()->index(r, 0).data().toString();
            if (offerte.back() == u"TR18V-00005"_s)
                riga = r;
        }
        EXPECT_EQ(offerte, (QStringList{u"TR18V-00003"_s, u"TR18V-00004"_s, u"TR18V-00005"_s}));
        ASSERT_GE(riga, 0);
        QTest::mouseClick(c->dbgMatr->viewport(), Qt::LeftButton, {},
                          c->dbgMatr->visualRect(c->dbgMatr->model()->index(riga, 0)).center());
    }
    QTest::mouseClick(c->comOk, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(testi(), QStringList());
    EXPECT_EQ(matricole(u"FatMatrApp"_s), tre);
    chiudi(*f, *d);
    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);
    EXPECT_EQ(testi(), QStringList());
    EXPECT_EQ(dettaglio(*w), nullptr);
    EXPECT_EQ(matricole(u"FatMatr"_s), tre);
    // L1 prices: TRA-18V 149,00, RAEE-R4 0,40, both VAT 22; the customer's collection charge
    // INC 2,50 (VAT 22).
    //   3 x 149,00 = 447,00; 3 x 0,40 = 1,20; taxable 447,00 + 1,20 + 2,50 = 450,70
    //   VAT 450,70 x 22% = 99,154 -> 99,15; total 549,85.
    EXPECT_EQ(impronta(kFattura), (QStringList{u"A|TRA-18V|3.00|149.00||22|447.00"_s, u"A|RAEE-R4|3.00|0.40||22|1.20"_s,
                                              u"45070"_s, u"9915"_s, u"54985"_s}));
    EXPECT_EQ(speseFattura(kFattura), QStringList{u"INC|22|2.50"_s});
    EXPECT_EQ(blocchi(kFattura), 0);
    EXPECT_EQ(righeDiLavoro(kFattura), 0);
    // Saved, the serials have not moved yet.
    EXPECT_EQ(storia(u"TR18V-00003"_s), storiaPrima);

    // "Stampa": the invoice handed to the print program through the menu, the header back to a
    // new search.
    premi(*w, u"Stampa"_s);
    EXPECT_EQ(w->ogComPag.StatoPagina(), 0);
    const int movimento = programmaDiStampa(kFattura);
    // The header's wait for the print program's start ends on the menu's answer, untold.
    QTest::qWait(600);
    comandoFinito(*w);
    EXPECT_EQ(testi(), QStringList());
    // Printed: the three serials went out with the sale, the drills with them.
    for (const QString &m : {u"TR18V-00003"_s, u"TR18V-00004"_s, u"TR18V-00005"_s})
        EXPECT_EQ(storia(m), (QStringList{u"S %1/2025 14/03/2025"_s.arg(movimento), u"C 2/2025 07/01/2025"_s}))
            << m.toStdString();
    EXPECT_DOUBLE_EQ(giacenza(u"TRA-18V"_s), giacenzaPrima - 3);

    // "Ripristino" on the printed invoice, confirmed.
    mostraFattura(*w, kFattura);
    EXPECT_EQ(w->lab(110)->text(), u"Stampato"_s);
    risposte = {1};
    premi(*w, u"Ripristino"_s);
    comandoFinito(*w);
    EXPECT_EQ(testi(), QStringList{u"Confermi ripristino della fattura da stato stampato"_s});
    EXPECT_EQ(valore(u"SELECT COALESCE(Stato, '') || '/' || NumMovim FROM FatTest WHERE Anno = ? AND NumRif = ?"_s,
                     {kAnno, kFattura}),
              QVariant(u"/0"_s));
    EXPECT_FALSE(w->tolComPag->abilitato(u"Ripristino"_s));
    // The serials' stock history and the drills on hand are as before the print; the invoice
    // keeps its serials.
    for (const QString &m : {u"TR18V-00003"_s, u"TR18V-00004"_s, u"TR18V-00005"_s})
        EXPECT_EQ(storia(m), storiaPrima) << m.toStdString();
    EXPECT_DOUBLE_EQ(giacenza(u"TRA-18V"_s), giacenzaPrima);
    EXPECT_EQ(matricole(u"FatMatr"_s), tre);
    EXPECT_EQ(blocchi(kFattura), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, MatricoleFlusso, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace matricoleflussotest
}  // namespace provaflussi
