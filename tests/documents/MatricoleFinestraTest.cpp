// The serial numbers of a detail line as the clerk handles them on the demo company: "MatrGest"
// on a line of the cordless drill (five serials loaded on 07/01), serials typed in the grid of the
// serials window and checked against their stock history, the search of compatible serials, the
// window closed with F10; then the working copy, and the invoice saved with the detail window.
#include "detail/ProvaDett.h"
#include "ScriviMatricola.h"
#include "documents/CercaMatr.h"
#include "documents/FattMatr.h"
#include "documents/MatrArt.h"
#include "documents/ServiziDocumenti.h"
#include "suite/core/Servizi.h"
#include "support/AltroBanco.h"
#include "support/Tastiera.h"
#include "support/Attesa.h"

#include <QApplication>
#include <QCursor>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace {

class MatricoleFinestra : public DettDb {
protected:
    qint32 numRif = 0;
    qint32 rigLiv = 0;
    bool storiaControllata = true;  // the settings MatrUnica and MatrSegnTipOpe check a serial's history

    void SetUp() override
    {
        DettDb::SetUp();
        if (HasFatalFailure())
            return;
        Documenti::installaMatricole();
        // TR18V-00003 was sold on 20/01, before the invoices of February.
        esegui(u"INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (2025, 801, ?)"_s, {QDate(2025, 1, 20)});
        esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (2025, 801, 1, 'TRA-18V')"_s);
        esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2025, 801, 1, 'TR18V-00003', 'S')"_s);
    }

    // The invoice with most lines, its last line made 3 cordless drills, current in the detail
    // window; serials managed, the invoice unloads ("S").
    frmFattDett *apriSuTrapano(const QString &stato = QString())
    {
        numRif = fatturaConRighe();
        const int rigDet = valore(u"SELECT MAX(RigDet) FROM FatDett WHERE Anno = ? AND NumRif = ? AND TipoRiga = 'A'"_s,
                                  {DettCore::kAnno, numRif})
                               .toInt();
        esegui(u"UPDATE FatDett SET Articolo = 'TRA-18V', Qta = 3 WHERE Anno = ? AND NumRif = ? AND RigDet = ?"_s,
               {DettCore::kAnno, numRif, rigDet});
        esegui(u"UPDATE FatTest SET Stato = ? WHERE Anno = ? AND NumRif = ?"_s,
               {stato.isEmpty() ? QVariant() : QVariant(stato), DettCore::kAnno, numRif});
        rigLiv = valore(u"SELECT RigLiv FROM FatDett WHERE Anno = ? AND NumRif = ? AND RigDet = ?"_s,
                        {DettCore::kAnno, numRif, rigDet})
                     .toInt();
        frmFattDett *w = apri(numRif, [this](Testata::ContestoDettaglio &c) {
            c.obMatrGest = true;
            c.osTipOpe = u"S"_s;
            c.osMatrUnica = storiaControllata ? u"C"_s : u"N"_s;
            c.osMatrSegnTipOpe = storiaControllata ? u"S"_s : u"N"_s;
            c.osMatrGuastoNoScar = u"S"_s;
        });
        if (!w)
            return nullptr;
        // The clerk goes to the drill's line.
        const int posizione = valore(u"SELECT COUNT(*) FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND RigDet < ?"_s,
                                     {DettCore::kAnno, numRif, rigDet})
                                  .toInt();
        w->ogLinPag->Riposiziona(posizione);
        attendiAzioni(*w);
        EXPECT_EQ(w->lab(15)->text().toInt(), rigLiv);
        return w;
    }
    // "MatrGest" clicked: the serials window over the disabled detail window.
    frmFattMatr *gestione(frmFattDett &w)
    {
        premi(w, u"MatrGest"_s);
        auto *f = w.mFrmMatricole ? dynamic_cast<frmFattMatr *>(w.mFrmMatricole->finestra()) : nullptr;
        if (f) {
            EXPECT_FALSE(w.isEnabled());
            EXPECT_TRUE(prova::finestraAttiva(f));
        }
        return f;
    }
    // The serials of the drill's line in `tabella`, with their type when asked.
    QStringList matricole(const QString &tabella, bool conTipo)
    {
        QStringList r;
        QSqlQuery q = db.EseguiParametri(chiave,
                                         u"SELECT Matricola, TipOpe FROM %1 WHERE Anno = ? AND NumRif = ? AND RigLiv = ? "
                                         "ORDER BY Matricola"_s.arg(tabella),
                                         {DettCore::kAnno, numRif, rigLiv});
        while (q.next())
            r << (conTipo ? q.value(0).toString() + u'/' + q.value(1).toString() : q.value(0).toString());
        return r;
    }
    QStringList matricoleApp() { return matricole(u"FatMatrApp"_s, true); }
    // "CercaMatr" clicked: the search of compatible serials over the disabled serials window.
    static frmCercaMatr *ricerca(frmFattMatr &f)
    {
        prova::premi(f.tolComlin, u"CercaMatr"_s);
        return f.mFrmCerca.get();
    }
    // The clerk writes `nuova` over the serial `vecchia` of the line, and saves the row.
    void riscrivi(frmFattMatr &f, const QString &vecchia, const QString &nuova)
    {
        const int riga = f.ogComlin()->TrovaRiga({DettCore::kAnno, numRif, rigLiv, vecchia});
        ASSERT_GE(riga, 0);
        f.dbgRiga->setFocus();
        const QModelIndex i = f.ogComlin()->modello()->index(riga, f.colonna(u"Matricola"_s));
        f.dbgRiga->setCurrentIndex(i);
        f.dbgRiga->edit(i);
        auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(e, nullptr);
        e->selectAll();
        QTest::keyClicks(e, nuova);
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
        prova::premi(f.tolComlin, u"Salva"_s);
    }
    // The search opened from the drill's line through its serials window `f`; nullptr when a step
    // fails.
    frmCercaMatr *ricercaSulTrapano(frmFattMatr *&f)
    {
        frmFattDett *w = apriSuTrapano();
        f = w ? gestione(*w) : nullptr;
        return f ? ricerca(*f) : nullptr;
    }
    // The clerk drags the search's scroll bar to its bottom until no more rows come (what is
    // chosen stays as it is).
    static void scorriFinoInFondo(frmCercaMatr &c)
    {
        for (int righe = -1; righe != c.dbgMatr->model()->rowCount();) {
            righe = c.dbgMatr->model()->rowCount();
            c.dbgMatr->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
            QCoreApplication::processEvents();
        }
    }
    // The serials the search's list offers, in its order, the clerk having scrolled to its end.
    static QStringList offerte(frmCercaMatr &c)
    {
        scorriFinoInFondo(c);
        QStringList r;
        for (int i = 0; i < c.dbgMatr->model()->rowCount(); ++i)
            r << testoRiga(c, i);
        return r;
    }
    static QString testoRiga(const frmCercaMatr &c, int riga, int colonna = 0)
    {
        return c.dbgMatr->model()->index(riga, colonna).data().toString();
    }
    // Drills loaded on 09/01 with `serie`.
    void caricateIl9Gennaio(const QStringList &serie)
    {
        esegui(u"INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (2025, 803, ?)"_s, {QDate(2025, 1, 9)});
        esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (2025, 803, 1, 'TRA-18V')"_s);
        for (const QString &m : serie)
            esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2025, 803, 1, ?, 'C')"_s, {m});
    }
    // The clerk adds row `riga` of the search's list to the serials chosen.
    static void scegli(frmCercaMatr &c, int riga)
    {
        c.dbgMatr->selectionModel()->select(c.dbgMatr->model()->index(riga, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QStringList matricoleArchivio() { return matricole(u"FatMatr"_s, false); }
    static void chiudiConF10(frmFattMatr &f)
    {
        QWidget *fuoco = QApplication::focusWidget();
        QTest::keyClick(fuoco && fuoco->window() == &f ? fuoco : static_cast<QWidget *>(&f), Qt::Key_F10);
    }
};

TEST_P(MatricoleFinestra, IlClerkScriveLeMatricoleDiUnaRigaDiTrePezzi)
{
    frmFattDett *w = apriSuTrapano();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    frmFattMatr *f = gestione(*w);
    ASSERT_NE(f, nullptr) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(f->windowTitle(), u"Matricole per articolo"_s);
    EXPECT_EQ(f->txt(20)->text(), u"TRA-18V"_s);
    EXPECT_EQ(f->txt(120)->text(), QString::number(numRif));
    EXPECT_TRUE(f->tolComlin->visibile(u"CercaMatr"_s));
    EXPECT_EQ(f->ogComlin()->modello()->rowCount(), 0);

    // Loaded on 07/01 and never sold: written with the invoice's type.
    provamatricole::scriviMatricola(*f, u"TR18V-00004"_s);
    EXPECT_TRUE(messaggi().isEmpty());
    // A serial that never came in: asked, and No keeps it out.
    risposte.push_back(2);
    provamatricole::scriviMatricola(*f, u"TR18V-99999"_s);
    EXPECT_EQ(messaggi(), QStringList{u"Mancano movimenti precedenti necessari per compatibilità con l'inserimento di "
                                      "questo movimento\n\nConfermi inserimento matricola"_s});
    prova::premi(f->tolComlin, u"Annulla"_s);
    messaggi();
    // A serial sold already on 20/01: asked with its sale, No.
    risposte.push_back(2);
    provamatricole::scriviMatricola(*f, u"TR18V-00003"_s);
    EXPECT_EQ(messaggi(), QStringList{u"Incompatibilità con movimento precedente numero 801 in data 20/01/2025 con "
                                      "stato 'Scarico'\n\nConfermi inserimento matricola"_s});
    prova::premi(f->tolComlin, u"Annulla"_s);
    messaggi();
    // A second serial, and the same again: the refusals before do not silence the grid.
    provamatricole::scriviMatricola(*f, u"TR18V-00005"_s);
    EXPECT_TRUE(messaggi().isEmpty());
    provamatricole::scriviMatricola(*f, u"tr18v-00005"_s);
    EXPECT_EQ(messaggi(), QStringList{u"Matricola già inserita: tr18v-00005"_s});
    prova::premi(f->tolComlin, u"Annulla"_s);
    messaggi();

    EXPECT_EQ(matricoleApp(), (QStringList{u"TR18V-00004/S"_s, u"TR18V-00005/S"_s}));
    EXPECT_EQ(f->txtRiga->text().section(u" / "_s, 1), u"2"_s);

    // The clerk closes: the detail window is back, its line untouched.
    chiudiConF10(*f);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->mFrmMatricole, nullptr);
    EXPECT_EQ(Funzioni::ValDbl(w->txt(30)->text()), 3.0);
    EXPECT_TRUE(matricoleArchivio().isEmpty());

    // Saved with the invoice.
    w->close();
    EXPECT_EQ(matricoleArchivio(), (QStringList{u"TR18V-00004"_s, u"TR18V-00005"_s}));
}

// The serials are the working copy's: once another hand deleted the invoice's lock row and another
// program took the lock, a serial typed on a new row or written over one of the line is refused
// in the words of the lines' close, and the line keeps the serials it had.
TEST_P(MatricoleFinestra, SenzaIlBloccoDellaFatturaNessunaMatricolaSiScrive)
{
    storiaControllata = false;
    frmFattDett *w = apriSuTrapano();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    frmFattMatr *f = gestione(*w);
    ASSERT_NE(f, nullptr) << messaggi().join(u'|').toStdString();
    provamatricole::scriviMatricola(*f, u"TR18V-00004"_s);
    ASSERT_EQ(messaggi(), QStringList{});
    prova::AltroBanco altro;
    ASSERT_NO_FATAL_FAILURE(altro.prende(db, chiave, menu, DettCore::kAnno, numRif));

    provamatricole::scriviMatricola(*f, u"TR18V-00005"_s);
    QStringList detti = messaggi();
    EXPECT_TRUE(prova::rifiutoSenzaBlocco(detti)) << detti.join(u'|').toStdString();
    prova::premi(f->tolComlin, u"Annulla"_s);
    messaggi();
    riscrivi(*f, u"TR18V-00004"_s, u"TR18V-NUOVA"_s);
    detti = messaggi();
    EXPECT_TRUE(prova::rifiutoSenzaBlocco(detti)) << detti.join(u'|').toStdString();
    EXPECT_EQ(matricoleApp(), QStringList{u"TR18V-00004/S"_s});
}

// A serial the line holds already, typed on a new row or written over another serial of the line:
// the clerk reads what happened, on either engine, never the database's own words; the row stays
// to be corrected and nothing is written.
TEST_P(MatricoleFinestra, UnaMatricolaGiaSullaRigaDiceMatricolaGiaInserita)
{
    frmFattDett *w = apriSuTrapano();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    frmFattMatr *f = gestione(*w);
    ASSERT_NE(f, nullptr) << messaggi().join(u'|').toStdString();
    const auto senzaTestoDelDatabase = [](const QStringList &testi) {
        for (const QString &t : testi)
            for (const char16_t *grezzo : {u"UNIQUE", u"duplicate key", u"Errore(3022)", u"Unable to fetch row"})
                EXPECT_FALSE(t.contains(QString::fromUtf16(grezzo), Qt::CaseInsensitive)) << t.toStdString();
    };
    provamatricole::scriviMatricola(*f, u"TR18V-00004"_s);
    provamatricole::scriviMatricola(*f, u"TR18V-00005"_s);
    ASSERT_TRUE(messaggi().isEmpty());

    // Typed again on a new row, in other letters: the same serial.
    provamatricole::scriviMatricola(*f, u"tr18v-00004"_s);
    QStringList testi = messaggi();
    EXPECT_EQ(testi, QStringList{u"Matricola già inserita: tr18v-00004"_s});
    senzaTestoDelDatabase(testi);
    // The clerk stays on the refused row, which is not written.
    EXPECT_TRUE(f->ogComlin()->modello()->inModifica());
    EXPECT_EQ(matricoleApp(), (QStringList{u"TR18V-00004/S"_s, u"TR18V-00005/S"_s}));
    prova::premi(f->tolComlin, u"Annulla"_s);
    messaggi();

    // The row of TR18V-00005 written over with the other serial of the line.
    riscrivi(*f, u"TR18V-00005"_s, u"TR18V-00004"_s);
    testi = messaggi();
    EXPECT_EQ(testi, QStringList{u"Matricola già inserita: TR18V-00004"_s});
    senzaTestoDelDatabase(testi);
    prova::premi(f->tolComlin, u"Annulla"_s);
    EXPECT_EQ(matricoleApp(), (QStringList{u"TR18V-00004/S"_s, u"TR18V-00005/S"_s}));
    chiudiConF10(*f);
}

// A serial written over another on its row, or over itself in other letters, is what the row
// holds from then on, for every check that compares serials: the serial it replaced may be typed
// again, the new one may not, on either engine; the save stores the line as the clerk left it.
TEST_P(MatricoleFinestra, UnaMatricolaRiscrittaEQuellaCheLaRigaTiene)
{
    storiaControllata = false;
    frmFattDett *w = apriSuTrapano();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    frmFattMatr *f = gestione(*w);
    ASSERT_NE(f, nullptr) << messaggi().join(u'|').toStdString();
    provamatricole::scriviMatricola(*f, u"TR18V-00004"_s);
    provamatricole::scriviMatricola(*f, u"TR18V-00005"_s);
    riscrivi(*f, u"TR18V-00005"_s, u"TR18V-NUOVA"_s);
    riscrivi(*f, u"TR18V-00004"_s, u"tr18v-00004"_s);
    ASSERT_EQ(messaggi(), QStringList{});


    provamatricole::scriviMatricola(*f, u"TR18V-00005"_s);
    EXPECT_EQ(messaggi(), QStringList{});
    for (const QString &ancora : {u"tr18v-nuova"_s, u"TR18V-00004"_s}) {
        SCOPED_TRACE(ancora.toStdString());
        provamatricole::scriviMatricola(*f, ancora);
        EXPECT_EQ(messaggi(), QStringList{u"Matricola già inserita: "_s + ancora});
        prova::premi(f->tolComlin, u"Annulla"_s);
        messaggi();
    }
    chiudiConF10(*f);
    w->close();
    EXPECT_EQ(messaggi(), QStringList{});
    QStringList archivio = matricoleArchivio();
    archivio.sort();
    EXPECT_EQ(archivio, (QStringList{u"TR18V-00005"_s, u"TR18V-NUOVA"_s, u"tr18v-00004"_s}));
    // Stored with the keys of what they now are, which the other invoices' checks read.
    QSqlQuery q = db.EseguiParametri(chiave, u"SELECT Matricola, ChiaveMatr FROM FatMatr WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s,
                                     {DettCore::kAnno, numRif, rigLiv});
    while (q.next())
        EXPECT_EQ(q.value(1).toString(), Comune::ChiaveMatricola(q.value(0).toString())) << q.value(0).toString().toStdString();
}

// A serial another line of the invoice holds with the same movement type would sell one unit
// twice: refused as one already on the line, naming the other line; the same serial returned on
// the other line ("R") may be sold again here.
// The first article line of the invoice, another drill, holding TR18V-00004 sold and
// TR18V-00005 taken back from a customer; the drill's line current in the detail window.
class MatricoleAltraRiga : public MatricoleFinestra {
protected:
    int altraRigDet = 0;  // the other line's number as the clerk sees it

    // `tipoVenduta`: the type TR18V-00004 is stored with on the other line.
    frmFattDett *apriConAltraRiga(const QString &tipoVenduta = u"S"_s)
    {
        const qint32 fattura = fatturaConRighe();
        const qint32 altraRigLiv = valore(u"SELECT RigLiv FROM FatDett WHERE Anno = ? AND NumRif = ? AND TipoRiga = 'A' "
                                          "ORDER BY RigDet LIMIT 1"_s,
                                          {DettCore::kAnno, fattura})
                                       .toInt();
        EXPECT_GT(altraRigLiv, 0);
        esegui(u"UPDATE FatDett SET Articolo = 'TRA-18V', Qta = 2 WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s,
               {DettCore::kAnno, fattura, altraRigLiv});
        for (const auto &[matricola, tipo] : {std::pair{u"TR18V-00004"_s, tipoVenduta}, std::pair{u"TR18V-00005"_s, u"R"_s}})
            esegui(u"INSERT INTO FatMatr (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (?, ?, ?, ?, ?)"_s,
                   {DettCore::kAnno, fattura, altraRigLiv, matricola, tipo});
        frmFattDett *w = apriSuTrapano();
        if (!w)
            return nullptr;
        EXPECT_EQ(numRif, fattura);
        EXPECT_NE(rigLiv, altraRigLiv);
        altraRigDet = valore(u"SELECT RigDet FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s,
                             {DettCore::kAnno, numRif, altraRigLiv})
                          .toInt();
        return w;
    }
};

TEST_P(MatricoleAltraRiga, UnaMatricolaSuUnAltraRigaDellaFatturaDiceLaRiga)
{
    frmFattDett *w = apriConAltraRiga();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    frmFattMatr *f = gestione(*w);
    ASSERT_NE(f, nullptr) << messaggi().join(u'|').toStdString();

    provamatricole::scriviMatricola(*f, u"tr18v-00004"_s);
    EXPECT_EQ(messaggi(), QStringList{u"Matricola già inserita nella riga %1"_s.arg(altraRigDet)});
    EXPECT_TRUE(f->ogComlin()->modello()->inModifica());
    prova::premi(f->tolComlin, u"Annulla"_s);
    messaggi();
    EXPECT_TRUE(matricoleApp().isEmpty());

    provamatricole::scriviMatricola(*f, u"TR18V-00005"_s);
    EXPECT_EQ(messaggi(), QStringList{});
    EXPECT_EQ(matricoleApp(), QStringList{u"TR18V-00005/S"_s});
    chiudiConF10(*f);
}

// The other line's sale stored as "s": the same movement type as this line's "S", so the same
// unit sold twice.
TEST_P(MatricoleAltraRiga, UnaMatricolaVendutaDaUnAltraRigaColTipoInMinuscoloDiceLaRiga)
{
    frmFattDett *w = apriConAltraRiga(u"s"_s);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    frmFattMatr *f = gestione(*w);
    ASSERT_NE(f, nullptr) << messaggi().join(u'|').toStdString();

    provamatricole::scriviMatricola(*f, u"TR18V-00004"_s);
    EXPECT_EQ(messaggi(), QStringList{u"Matricola già inserita nella riga %1"_s.arg(altraRigDet)});
    prova::premi(f->tolComlin, u"Annulla"_s);
    messaggi();
    EXPECT_TRUE(matricoleApp().isEmpty());
    chiudiConF10(*f);
}

// Picked in "Cerca matricole per articolo" with one the other line sells too: that one is told
// and left out, the other (which the other line took back from a customer) goes onto the line.
TEST_P(MatricoleAltraRiga, LaRicercaLasciaFuoriUnaMatricolaDiUnAltraRiga)
{
    frmFattDett *w = apriConAltraRiga();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    frmFattMatr *f = gestione(*w);
    ASSERT_NE(f, nullptr) << messaggi().join(u'|').toStdString();
    frmCercaMatr *c = ricerca(*f);
    ASSERT_NE(c, nullptr);
    QStringList scelte;
    for (int r = 0; r < c->dbgMatr->model()->rowCount(); ++r)
        if (const QString m = testoRiga(*c, r); m == u"TR18V-00004"_s || m == u"TR18V-00005"_s) {
            scelte << m;
            scegli(*c, r);
        }
    ASSERT_EQ(scelte, (QStringList{u"TR18V-00004"_s, u"TR18V-00005"_s}));
    QTest::mouseClick(c->comOk, Qt::LeftButton);
    EXPECT_EQ(messaggi(), QStringList{u"Matricola già inserita nella riga %1"_s.arg(altraRigDet)});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(matricoleApp(), QStringList{u"TR18V-00005/S"_s});
    chiudiConF10(*f);
}

// A serial another invoice holds with the same movement type while that invoice is not yet
// posted to stock would move the same unit twice, and that invoice's save would refuse this
// one's: it is refused where the clerk enters it, in the words of the save. The demo invoice 1
// sells TR18V-00001 and TR18V-00002 and has not been posted.
class MatricoleAltraFattura : public MatricoleFinestra {
protected:
    void SetUp() override
    {
        MatricoleFinestra::SetUp();
        if (HasFatalFailure())
            return;
        // Three more drills loaded on 08/01.
        esegui(u"INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (2025, 802, ?)"_s, {QDate(2025, 1, 8)});
        esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (2025, 802, 1, 'TRA-18V')"_s);
        for (const QString &m : {u"TR18V-00006"_s, u"TR18V-00007"_s, u"TR18V-00008"_s})
            esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2025, 802, 1, ?, 'C')"_s, {m});
        // The invoice 2, posted already, sold TR18V-00006; the invoice 3, not yet posted, takes
        // TR18V-00007 back from a customer.
        inFattura(2, u"TR18V-00006"_s, u"S"_s);
        esegui(u"UPDATE FatTest SET NumMovim = 7, AnnoMovim = ? WHERE Anno = ? AND NumRif = 2"_s,
               {DettCore::kAnno, DettCore::kAnno});
        inFattura(3, u"TR18V-00007"_s, u"R"_s);
    }
    // Invoice `fattura` of the demo holds serial `matricola` with type `tipo`.
    void inFattura(qint32 fattura, const QString &matricola, const QString &tipo)
    {
        esegui(u"INSERT INTO FatMatr (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (?, ?, 1, ?, ?)"_s,
               {DettCore::kAnno, fattura, matricola, tipo});
    }
    static QString altraFattura(const QString &matricola, qint32 fattura)
    {
        return u"La matricola %1 è già nella fattura n. %2/%3 non ancora scaricata dal magazzino"_s.arg(matricola)
            .arg(fattura)
            .arg(DettCore::kAnno);
    }
};

// Hundreds of drills loaded on 09/01, more than a screen of the search: some sold since by a
// posted movement, some taken by the invoice 3 not yet posted (one in small letters). Scrolled to
// its end, the list offers exactly the free ones, in order, each once, on either engine.
TEST_P(MatricoleAltraFattura, LaRicercaDiPiuSchermateOffreFinoInFondoSoloLeMatricoleLibere)
{
    QStringList caricate, attese{u"TR18V-00004"_s, u"TR18V-00005"_s, u"TR18V-00006"_s, u"TR18V-00007"_s,
                                   u"TR18V-00008"_s};
    for (int i = 1; i <= 450; ++i)
        caricate << u"TR18V-2%1"_s.arg(i, 4, 10, QChar(u'0'));
    caricateIl9Gennaio(caricate);
    esegui(u"INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (2025, 804, ?)"_s, {QDate(2025, 1, 15)});
    esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (2025, 804, 1, 'TRA-18V')"_s);
    for (int i = 1; i <= 450; ++i) {
        const QString &m = caricate[i - 1];
        if (i % 7 == 0)
            esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2025, 804, 1, ?, 'S')"_s, {m});
        else if (i % 11 == 0)
            inFattura(3, i == 440 ? m.toLower() : m, u"S"_s);
        else
            attese << m;
    }
    frmFattMatr *f = nullptr;
    frmCercaMatr *c = ricercaSulTrapano(f);
    ASSERT_NE(c, nullptr) << messaggi().join(u'|').toStdString();
    // The first screen shows before the whole list is there.
    EXPECT_LT(c->dbgMatr->model()->rowCount(), attese.size());
    EXPECT_EQ(offerte(*c), attese);
    EXPECT_FALSE(c->dbgMatr->model()->canFetchMore({}));
    // The last one chosen goes onto the line.
    scegli(*c, static_cast<int>(attese.size()) - 1);
    QTest::mouseClick(c->comOk, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(messaggi(), QStringList{});
    EXPECT_EQ(matricoleApp(), QStringList{attese.back() + u"/S"_s});
    chiudiConF10(*f);
}

// Typed in the serials window: refused at once, the row left to be corrected; a serial another
// invoice holds in another way, or held by an invoice posted already, or by this invoice's own
// stored copy, is taken. The invoice is then saved with what was taken.
TEST_P(MatricoleAltraFattura, UnaMatricolaScrittaCheUnAltraFatturaMuoveVieneRifiutataSubito)
{
    frmFattDett *w = apriSuTrapano();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    // The invoice's stored copy sells TR18V-00008, which the clerk has taken off the working copy.
    esegui(u"INSERT INTO FatMatr (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (?, ?, ?, 'TR18V-00008', 'S')"_s,
           {DettCore::kAnno, numRif, rigLiv});
    frmFattMatr *f = gestione(*w);
    ASSERT_NE(f, nullptr) << messaggi().join(u'|').toStdString();

    struct Caso {
        const char *nome;
        QString matricola;
        QString rifiuto;  // "" when taken
    };
    const Caso casi[] = {
        {"venduta dalla fattura 1 non scaricata", u"TR18V-00001"_s, altraFattura(u"TR18V-00001"_s, 1)},
        {"la stessa in altre lettere", u"tr18v-00002"_s, altraFattura(u"tr18v-00002"_s, 1)},
        {"venduta da una fattura scaricata", u"TR18V-00006"_s, {}},
        {"resa da cliente su un altra fattura", u"TR18V-00007"_s, {}},
        {"nella copia salvata di questa fattura", u"TR18V-00008"_s, {}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        provamatricole::scriviMatricola(*f, c.matricola);
        if (c.rifiuto.isEmpty()) {
            EXPECT_EQ(messaggi(), QStringList{});
            continue;
        }
        EXPECT_EQ(messaggi(), QStringList{c.rifiuto});
        EXPECT_TRUE(f->ogComlin()->modello()->inModifica());
        prova::premi(f->tolComlin, u"Annulla"_s);
        messaggi();
    }
    EXPECT_EQ(matricoleApp(), (QStringList{u"TR18V-00006/S"_s, u"TR18V-00007/S"_s, u"TR18V-00008/S"_s}));
    chiudiConF10(*f);
    w->close();
    EXPECT_EQ(messaggi(), QStringList{});
    EXPECT_EQ(matricoleArchivio(), (QStringList{u"TR18V-00006"_s, u"TR18V-00007"_s, u"TR18V-00008"_s}));
}

// "Cerca matricole per articolo" does not offer what the demo invoice 1 holds; it offers a serial
// another invoice takes back from a customer, one a posted invoice sold, and one this invoice's
// stored copy holds. A serial another desk saves on its invoice while the list is open is refused
// when chosen, the others go onto the line.
TEST_P(MatricoleAltraFattura, LaRicercaNonOffreLeMatricoleDiUnAltraFatturaNonScaricata)
{
    frmFattDett *w = apriSuTrapano();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    esegui(u"INSERT INTO FatMatr (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (?, ?, ?, 'TR18V-00008', 'S')"_s,
           {DettCore::kAnno, numRif, rigLiv});
    frmFattMatr *f = gestione(*w);
    ASSERT_NE(f, nullptr) << messaggi().join(u'|').toStdString();
    frmCercaMatr *c = ricerca(*f);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(offerte(*c), (QStringList{u"TR18V-00004"_s, u"TR18V-00005"_s, u"TR18V-00006"_s, u"TR18V-00007"_s,
                                   u"TR18V-00008"_s}));
    for (int r : {0, 1})
        scegli(*c, r);
    // Meanwhile the invoice 3 is saved selling TR18V-00004.
    inFattura(3, u"TR18V-00004"_s, u"S"_s);
    QTest::mouseClick(c->comOk, Qt::LeftButton);
    EXPECT_EQ(messaggi(), QStringList{altraFattura(u"TR18V-00004"_s, 3)});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(matricoleApp(), QStringList{u"TR18V-00005/S"_s});
    chiudiConF10(*f);
}

// The invoice 3, not yet posted, sells the serials the stock history gives, each stored in its own
// way: with a blank, a tab or a no-break space after it, or in other letters beyond ASCII. They
// are the same units: the search does not offer them, on either engine, so that the clerk is not
// shown what the serials window would then refuse.
TEST_P(MatricoleAltraFattura, LaRicercaNonOffreUnaMatricolaCheUnAltraFatturaTieneScrittaAltrimenti)
{
    // A drill with a serial in lower-case accented letters.
    caricateIl9Gennaio({u"tr18v-\u00e8"_s});
    const QString tenute[] = {u"TR18V-00004 "_s, u"TR18V-00005\t"_s, u"TR18V-00008\u00a0"_s, u"TR18V-\u00c8"_s};
    for (const QString &m : tenute)
        inFattura(3, m, u"S"_s);
    frmFattDett *w = apriSuTrapano();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    frmFattMatr *f = gestione(*w);
    ASSERT_NE(f, nullptr) << messaggi().join(u'|').toStdString();
    frmCercaMatr *c = ricerca(*f);
    ASSERT_NE(c, nullptr);
    // What is left: sold by a posted invoice, and taken back on invoice 3.
    EXPECT_EQ(offerte(*c), (QStringList{u"TR18V-00006"_s, u"TR18V-00007"_s}));
    QTest::mouseClick(c->ComAnnulla, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(messaggi().isEmpty());
    chiudiConF10(*f);
}

// The same serial typed on two rows of the line, the second time with a tab or a no-break space
// after it or in other letters beyond ASCII: on either engine the second is refused in the
// window's words, the row stays to be corrected, and the line keeps the serial once, as the save
// stores it. Picked again in "Cerca matricole per articolo" in the history's own letters, it is
// told as already on the line.
TEST_P(MatricoleFinestra, LaStessaMatricolaScrittaAltrimentiSullaRigaDiceMatricolaGiaInserita)
{
    struct Caso {
        const char *nome;
        QString prima, seconda, incollata;  // the second typed, with what is pasted after it
    };
    const Caso casi[] = {{"TabulazioneIncollata", u"SN-TAB"_s, u"SN-TAB"_s, u"\t"_s},
                         {"SpazioIndivisibile", u"SN-NBSP"_s, u"SN-NBSP\u00a0"_s, {}},
                         {"LettereAccentateInMaiuscolo", u"sn-\u00e81"_s, u"SN-\u00c81"_s, {}}};
    // No question of the serials' history comes in between; the accented one was loaded on 09/01,
    // in capitals.
    storiaControllata = false;
    caricateIl9Gennaio({u"SN-\u00c81"_s});
    frmFattDett *w = apriSuTrapano();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    frmFattMatr *f = gestione(*w);
    ASSERT_NE(f, nullptr) << messaggi().join(u'|').toStdString();
    // In one order on both engines, whatever their collation.
    const auto ordinate = [](QStringList l) {
        l.sort();
        return l;
    };
    QStringList attese;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        provamatricole::scriviMatricola(*f, c.prima);
        EXPECT_EQ(messaggi(), QStringList{});
        attese << c.prima + u"/S"_s;
        provamatricole::scriviMatricola(*f, c.seconda, c.incollata);
        // Named without the white space pasted after it.
        EXPECT_EQ(messaggi(), QStringList{u"Matricola già inserita: "_s + c.seconda.trimmed()});
        EXPECT_TRUE(f->ogComlin()->modello()->inModifica());
        prova::premi(f->tolComlin, u"Annulla"_s);
        messaggi();
        EXPECT_EQ(ordinate(matricoleApp()), ordinate(attese));
    }

    // The search offers the accented one as the history has it: taken, it is told and not written.
    frmCercaMatr *c = ricerca(*f);
    ASSERT_NE(c, nullptr);
    for (int r = 0; r < c->dbgMatr->model()->rowCount(); ++r)
        if (testoRiga(*c, r) == u"SN-\u00c81"_s)
            scegli(*c, r);
    QTest::mouseClick(c->comOk, Qt::LeftButton);
    EXPECT_EQ(messaggi(), QStringList{u"Matricola SN-\u00c81 già inserita in questa riga di movimento"_s});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ordinate(matricoleApp()), ordinate(attese));

    chiudiConF10(*f);
    w->close();
    EXPECT_EQ(messaggi(), QStringList{});
    QStringList archivio;
    for (const Caso &c : casi)
        archivio << c.prima;
    EXPECT_EQ(ordinate(matricoleArchivio()), ordinate(archivio));
}

// A serial typed in small letters is checked against the history of the one loaded in capitals:
// loaded on 09/01, it may be sold with no question, on either engine.
TEST_P(MatricoleFinestra, UnaMatricolaScrittaInMinuscoloHaLaStoriaDiQuellaCaricataInMaiuscolo)
{
    caricateIl9Gennaio({u"SN-\u00c81"_s});
    frmFattDett *w = apriSuTrapano();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    frmFattMatr *f = gestione(*w);
    ASSERT_NE(f, nullptr) << messaggi().join(u'|').toStdString();
    provamatricole::scriviMatricola(*f, u"sn-\u00e81"_s);
    EXPECT_EQ(messaggi(), QStringList{});
    EXPECT_EQ(matricoleApp(), QStringList{u"sn-\u00e81/S"_s});
    chiudiConF10(*f);
}

TEST_P(MatricoleFinestra, RiconosceLaMatricolaVuotaEMostraGliStati)
{
    frmFattDett *w = apriSuTrapano();
    ASSERT_NE(w, nullptr);
    frmFattMatr *f = gestione(*w);
    ASSERT_NE(f, nullptr);
    // A blank typed over the new row's cell.
    provamatricole::scriviMatricola(*f, u" "_s);
    EXPECT_EQ(messaggi(), QStringList{u"Valore della matricola obbligatorio"_s});
    // Cancelled without a second check of the row it throws away.
    prova::premi(f->tolComlin, u"Annulla"_s);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(f->ogComlin()->modello()->rowCount(), 0);
    prova::premi(f->tolComlin, u"MostraStato"_s);
    EXPECT_EQ(messaggi(), QStringList{u"Inserire la matricola da cercare"_s});
    provamatricole::scriviMatricola(*f, u"TR18V-00004"_s);
    prova::premi(f->tolComlin, u"MostraStato"_s);
    EXPECT_EQ(messaggi(), QStringList{u"Movimento precedente numero 2 in data 07/01/2025 con stato 'Carico'"_s});
    chiudiConF10(*f);
}

TEST_P(MatricoleFinestra, LaRicercaAggiungeLeMatricoleCompatibili)
{
    frmFattDett *w = apriSuTrapano();
    ASSERT_NE(w, nullptr);
    frmFattMatr *f = gestione(*w);
    ASSERT_NE(f, nullptr);
    provamatricole::scriviMatricola(*f, u"TR18V-00004"_s);
    frmCercaMatr *c = ricerca(*f);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(f->isEnabled());
    // Every serial loaded and not sold; the one sold on 20/01 is not there, nor the two the demo
    // invoice 1 sells and has not yet posted.
    QStringList elenco;
    for (const Comune::MatricolaCompatibile &m : c->elenco())
        elenco << m.matricola + u'|' + m.precedente + u'|' + m.successivo;
    EXPECT_EQ(elenco, (QStringList{u"TR18V-00004|07/01/2025 - C|"_s, u"TR18V-00005|07/01/2025 - C|"_s}));
    // Nothing chosen: told, the window stays.
    QTest::mouseClick(c->comOk, Qt::LeftButton);
    EXPECT_EQ(messaggi(), QStringList{u"Selezionare matricolare da scegliere"_s});
    // Two chosen, one of them on the line already.
    scegli(*c, 0);
    scegli(*c, 1);
    QTest::mouseClick(c->comOk, Qt::LeftButton);
    EXPECT_EQ(messaggi(), QStringList{u"Matricola TR18V-00004 già inserita in questa riga di movimento"_s});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(f->mFrmCerca, nullptr);
    EXPECT_EQ(matricoleApp(), (QStringList{u"TR18V-00004/S"_s, u"TR18V-00005/S"_s}));
    EXPECT_EQ(f->ogComlin()->modello()->rowCount(), 2);
    chiudiConF10(*f);
}

// More than a thousand serials in the search, the last ones longer than any above them: each
// column is as wide as its longest text down to the last row, so no serial shows cut.
TEST_P(MatricoleFinestra, LaRicercaMostraIntereLeMatricoleFinoAllUltimaRiga)
{
    QStringList serie;
    for (int i = 1; i <= 1500; ++i)
        serie << u"TR18V-1%1"_s.arg(i, 4, 10, QChar(u'0'));
    for (int i = 1; i <= 3; ++i)
        serie << u"TR18V-9-RICONDIZIONATO-LOTTO-%1"_s.arg(i);
    esegui(u"INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (2025, 803, ?)"_s, {QDate(2025, 1, 9)});
    esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (2025, 803, 1, 'TRA-18V')"_s);
    // A few statements of many rows.
    for (qsizetype da = 0; da < serie.size(); da += 250) {
        const QStringList blocco = serie.mid(da, 250);
        QStringList righe;
        QVariantList valori;
        for (const QString &m : blocco) {
            righe << u"(2025, 803, 1, ?, 'C')"_s;
            valori << m;
        }
        esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES "_s + righe.join(u", "_s), valori);
    }
    frmFattDett *w = apriSuTrapano();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    frmFattMatr *f = gestione(*w);
    ASSERT_NE(f, nullptr) << messaggi().join(u'|').toStdString();
    frmCercaMatr *c = ricerca(*f);
    ASSERT_NE(c, nullptr) << messaggi().join(u'|').toStdString();
    scorriFinoInFondo(*c);
    const int righe = c->dbgMatr->model()->rowCount();
    ASSERT_GE(righe, 1503);
    EXPECT_EQ(testoRiga(*c, righe - 1), u"TR18V-9-RICONDIZIONATO-LOTTO-3"_s);
    for (int col : {0, 1})
        for (int r = 0; r < righe; ++r) {
            const QModelIndex i = c->dbgMatr->model()->index(r, col);
            if (c->dbgMatr->columnWidth(col) < c->dbgMatr->sizeHintForIndex(i).width()) {
                ADD_FAILURE() << "colonna " << col << ", riga " << r << ": \"" << i.data().toString().toStdString()
                              << "\" tagliata";
                break;
            }
        }
    QTest::mouseClick(c->ComAnnulla, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    chiudiConF10(*f);
}

// The steps of the serials window that read or write many rows show the hourglass while they
// run: the search from its command until its list shows, its Ok until the serials chosen are on
// the line and the window is closed, F10 until the serials window is closed.
TEST_P(MatricoleFinestra, IPassiLunghiMostranoLaClessidra)
{
    struct Clessidra : QObject {
        Clessidra() { qApp->installEventFilter(this); }
        ~Clessidra() override { qApp->removeEventFilter(this); }
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) && o->isWidgetType() &&
                static_cast<QWidget *>(o)->isWindow()) {
                const QCursor *c = QApplication::overrideCursor();
                visti << u"%1 %2 %3"_s.arg(QString::fromUtf8(o->metaObject()->className()),
                                            e->type() == QEvent::Show ? u"mostrata"_s : u"nascosta"_s,
                                            c && c->shape() == Qt::WaitCursor ? u"con clessidra"_s : u"senza"_s);
            }
            return false;
        }
        QStringList visti;
    };
    frmFattDett *w = apriSuTrapano();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    frmFattMatr *f = gestione(*w);
    ASSERT_NE(f, nullptr) << messaggi().join(u'|').toStdString();
    Clessidra clessidra;
    frmCercaMatr *c = ricerca(*f);
    ASSERT_NE(c, nullptr);
    scegli(*c, 0);
    QTest::mouseClick(c->comOk, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(messaggi(), QStringList{});
    chiudiConF10(*f);
    EXPECT_EQ(clessidra.visti, (QStringList{u"frmCercaMatr mostrata con clessidra"_s, u"frmCercaMatr nascosta con clessidra"_s,
                                            u"frmFattMatr nascosta con clessidra"_s}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(matricoleApp(), QStringList{u"TR18V-00004/S"_s});
}

TEST_P(MatricoleFinestra, FatturaStampataSoloInLettura)
{
    frmFattDett *w = apriSuTrapano(u"S"_s);
    ASSERT_NE(w, nullptr);
    frmFattMatr *f = gestione(*w);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->tolComlin->visibile(u"CercaMatr"_s));
    EXPECT_FALSE(f->tolComlin->abilitato(u"Nuovo"_s));
    EXPECT_TRUE(f->tolComlin->visibile(u"MostraStato"_s));
    chiudiConF10(*f);
    EXPECT_TRUE(w->isEnabled());
}

TEST_P(MatricoleFinestra, SoloSuUnaRigaDiArticoloSalvata)
{
    frmFattDett *w = apriSuTrapano();
    ASSERT_NE(w, nullptr);
    // A changed row must be saved first.
    digita(*w, 30, u"4"_s);
    premi(*w, u"MatrGest"_s);
    EXPECT_EQ(messaggi(), QStringList{u"Salvare i dati prima di andare nella gestione matricole"_s});
    EXPECT_EQ(w->mFrmMatricole, nullptr);
    // Alt+J on a row that is not an article row, whatever else.
    w->txt(18)->setText(u"D"_s);
    QWidget *fuoco = QApplication::focusWidget();
    QTest::keyClick(fuoco && fuoco->window() == w ? fuoco : static_cast<QWidget *>(w), Qt::Key_J, Qt::AltModifier);
    EXPECT_EQ(messaggi(), QStringList{u"Comando abilitato solo per righe di articolo non manuali"_s});
    EXPECT_EQ(w->mFrmMatricole, nullptr);
    EXPECT_TRUE(w->isEnabled());
}

// ---- the article question of a read serial ----

TEST_P(MatricoleFinestra, UnaMatricolaLettaGiaScaricataChiedeLArticoloAlClerk)
{
    frmFattDett *w = apriSuTrapano();
    ASSERT_NE(w, nullptr);
    std::vector<Dettaglio::DomandaArticolo> domande;
    bool attesa = false;
    Sostituisci chiedi(Dettaglio::fabbricaDomandaArticolo(),
                       [&](const Dettaglio::DomandaArticolo &d, QWidget *genitore) -> std::optional<Dettaglio::RispostaArticolo> {
                           domande.push_back(d);
                           attesa = genitore == w && !w->isEnabled() && w->obInRichMatr;
                           return Dettaglio::RispostaArticolo{u"TRA-18V"_s, u"G1"_s, QString()};
                       });
    // TR18V-00003 was sold on 20/01: a February invoice selling it again is the clerk's call.
    const Dettaglio::CodiceLetto r = w->MatrTipoCod(u"TR18V-00003"_s, Dettaglio::ProfiloMatricole{});
    ASSERT_EQ(domande.size(), 1u);
    EXPECT_EQ(domande[0].osMatricola, u"TR18V-00003"_s);
    EXPECT_EQ(domande[0].osDescr, u"Matricola di articolo con movimento precedente non compatibile"_s);
    EXPECT_EQ(domande[0].osStatoPrec, u"Scarico"_s);
    EXPECT_EQ(domande[0].osArticolo, u"TRA-18V"_s);
    EXPECT_TRUE(attesa);
    EXPECT_EQ(r.tipo, u'M');
    EXPECT_EQ(r.newArt, u"TRA-18V"_s);
    EXPECT_EQ(r.livGruppo1, u"G1"_s);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(w->obInRichMatr);
}

TEST_P(MatricoleFinestra, LaDomandaDellArticoloDiUnaMatricolaLetta)
{
    const auto rispondi = [](const std::function<void(frmMatrArt &)> &azione) {
        QTimer::singleShot(0, [azione] {
            auto *d = qobject_cast<frmMatrArt *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            azione(*d);
        });
    };
    Dettaglio::DomandaArticolo d;
    d.osMatricola = u"TR18V-00009"_s;
    d.osDescr = u"Matricola con movimento successivo o precedente non compatibile"_s;
    d.osStatoPrec = u"Carico"_s;
    d.osArticolo = u"TRA-18V"_s;
    d.obEnabArt = false;
    d.obNonUlt = true;
    d.otUltData = QDate(2025, 3, 20);
    d.osTipOpeSucc = u"Scarico"_s;
    // The proposed article exists: Ok takes it at once.
    rispondi([](frmMatrArt &f) {
        EXPECT_EQ(f.lab[10]->text(), u"TR18V-00009"_s);
        EXPECT_TRUE(f.picNonUlt->isVisible());
        EXPECT_EQ(f.lab[50]->text(), u"20/03/2025"_s);
        EXPECT_FALSE(f.txt30->isEnabled());
        QTest::mouseClick(f.comOk, Qt::LeftButton);
    });
    auto r = ChiediArticoloMatricola(d, nullptr);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->osArticolo, u"TRA-18V"_s);

    // A code that does not exist: Ok refused, then Annulla.
    d.osArticolo = u"NON-ESISTE"_s;
    d.obEnabArt = true;
    d.obNonUlt = false;
    d.osStatoPrec.clear();
    rispondi([](frmMatrArt &f) {
        EXPECT_EQ(f.lab[30]->text(), u"** INESISTENTE **"_s);
        EXPECT_FALSE(f.picNonUlt->isVisible());
        EXPECT_FALSE(f.labStato->isVisible());
        QTest::mouseClick(f.comOk, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
        QTest::mouseClick(f.ComAnnulla, Qt::LeftButton);
    });
    EXPECT_FALSE(ChiediArticoloMatricola(d, nullptr).has_value());
}

INSTANTIATE_TEST_SUITE_P(Motori, MatricoleFinestra, prova::motori(), prova::nomeMotore);
INSTANTIATE_TEST_SUITE_P(Motori, MatricoleAltraRiga, prova::motori(), prova::nomeMotore);
INSTANTIATE_TEST_SUITE_P(Motori, MatricoleAltraFattura, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace provadett
