// The grid engine on a sample window over the expense rows of a document (table Spese joined
// with TipiSpesa), and on a list of 100,000 rows.
#include "ProveUi.h"
#include "suite/core/Servizi.h"
#include "support/TestoVisibile.h"

#include "suite/ui/Barra.h"
#include "suite/ui/Comlin.h"
#include "suite/ui/FinestraBase.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QHeaderView>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace comlintest {
namespace {

using namespace prova_ui;

namespace {

class FinestraGriglia : public FinestraBase, public GanciGriglia {
public:
    FinestraGriglia(GestDb &db, const QString &k, const QString &sql, const QVariantList &par, int numKey)
    {
        auto *v = new QVBoxLayout(this);
        barra = new Barra(this);
        griglia = new GrigliaComlin(this);
        riga = new QLineEdit(this);
        v->addWidget(barra);
        v->addWidget(griglia);
        v->addWidget(riga);
        resize(600, 400);
        lin.Form(this, this);
        lin.Toolbar(barra);
        lin.TxtRiga(riga);
        lin.Griglia(griglia);
        lin.Database(db, k);
        lin.FormatoData(QStringLiteral("dd/mm/yyyy"));
        lin.ModoAbil(oiAbilRW);
        lin.Apri(sql, par);
        for (int i = 0; i < numKey; ++i)
            lin.AddColChiave(i);
        connect(barra, &Barra::comando, this, [this](const QString &c) { ButtonComando(c); });
        registraMotore(&lin, TipoMotore::Griglia);
        FormLoadPri();
        FormLoadDop();
        oiLoadOk = 1;
        chiamate.clear();
    }
    QString ButtonComando(const QString &k) override
    {
        chiamate << QStringLiteral("cmd:") + k;
        lin.EseguiComando(k);
        return {};
    }
    void DatRefresh() override
    {
        chiamate << QStringLiteral("DatRefresh");
        lin.Aggiorna(true, QStringLiteral("M"), 0, QStringLiteral("dd/mm/yyyy"));
    }
    void PersColonne() override
    {
        chiamate << QStringLiteral("PersColonne");
        lin.ColNascondi(QStringLiteral("Anno"));
        lin.ColNascondi(QStringLiteral("NumRif"));
        lin.ColFormato(QStringLiteral("Importo"), 1400, QStringLiteral("#,##0.00"));
        lin.ColPulsante(QStringLiteral("Spesa"));
    }
    bool DatiValidi(int col, bool, bool) override
    {
        chiamate << QStringLiteral("DatiValidi:") + lin.modello()->nomeColonna(col);
        if (lin.modello()->nomeColonna(col) == QStringLiteral("Spesa")) {
            const QString s = lin.Valore(col).toString();
            if (s == QStringLiteral("ZZ"))
                return false;
            lin.IndColonna(QStringLiteral("Descrizione"), s == QStringLiteral("TR") ? QStringLiteral("Trasporto") : QString());
        }
        return true;
    }
    void DecodHelp(int col, int tasto) override
    {
        chiamate << QStringLiteral("DecodHelp:%1:%2").arg(lin.modello()->nomeColonna(col)).arg(tasto);
        lin.IndColonna(QStringLiteral("Spesa"), QStringLiteral("TR"));
    }
    bool VerifUpdate() override
    {
        chiamate << QStringLiteral("VerifUpdate");
        return rifiutaRiga ? false : !Funzioni::Vuoto(lin.Valore(QStringLiteral("Importo")));
    }
    bool CompletaRiga(bool nuova) override
    {
        chiamate << QStringLiteral("CompletaRiga:%1").arg(nuova);
        if (nuova) {
            lin.IndColonna(QStringLiteral("Anno"), 2024);
            lin.IndColonna(QStringLiteral("NumRif"), 1);
            if (Funzioni::Vuoto(lin.Valore(QStringLiteral("Riga"))))
                lin.IndColonna(QStringLiteral("Riga"), 9);
        }
        return true;
    }
    void OnAddNew() override
    {
        chiamate << QStringLiteral("OnAddNew");
        lin.IndColonna(QStringLiteral("Importo"), 1.0);
    }
    bool VerifCancelOk() override
    {
        chiamate << QStringLiteral("VerifCancelOk");
        return !vietaCancella;
    }
    void impostaSegnalibro(const QString &s) override { segnalibro = s; }

    // Types `testo` into the cell (row, column name) and commits it.
    void scrivi(int riga, const QString &colonna, const QString &testo)
    {
        const int c = lin.modello()->colonna(colonna);
        griglia->setCurrentIndex(lin.modello()->index(riga, c));
        griglia->edit(griglia->currentIndex());
        auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(e, nullptr);
        e->setText(testo);
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();  // the view commits the editor after the key
    }

    Comlin lin;
    Barra *barra = nullptr;
    GrigliaComlin *griglia = nullptr;
    QLineEdit *riga = nullptr;
    QStringList chiamate;
    QString segnalibro;
    bool rifiutaRiga = false;
    bool vietaCancella = false;
    bool tieniAperta = false;  // the window's own unload check refuses

protected:
    void Form_Unload(int &cancel) override
    {
        if (tieniAperta) {
            cancel = -1;
            return;
        }
        FinestraBase::Form_Unload(cancel);
    }
};

const QString SqlSpese = QStringLiteral(
    "SELECT Anno, NumRif, Riga, Spese.Spesa, TipiSpesa.Descrizione, Importo, DataScad, Importo * 2 AS Doppio "
    "FROM Spese LEFT JOIN TipiSpesa ON TipiSpesa.Spesa = Spese.Spesa WHERE Anno = ? AND NumRif = ?");

class ComlinTest : public DbUi {
protected:
    void SetUp() override
    {
        DbUi::SetUp();
        db.Esegui(k, QStringLiteral("CREATE TABLE TipiSpesa (Spesa VARCHAR(4) NOT NULL PRIMARY KEY, Descrizione VARCHAR(30))"));
        db.Esegui(k, QStringLiteral("INSERT INTO TipiSpesa VALUES ('TR', 'Trasporto')"));
        db.Esegui(k, QStringLiteral("INSERT INTO TipiSpesa VALUES ('IN', 'Incasso')"));
        for (int r = 1; r <= 3; ++r)
            db.EseguiParametri(k, QStringLiteral("INSERT INTO Spese VALUES (2024, 1, ?, ?, ?, ?)"),
                               {r, r == 2 ? QStringLiteral("TR") : QStringLiteral("IN"), 10.0 * r, QDate(2024, 4, r)});
        db.Esegui(k, QStringLiteral("INSERT INTO Spese VALUES (2024, 2, 1, 'IN', 99, NULL)"));
        w = std::make_unique<FinestraGriglia>(db, k, SqlSpese, QVariantList{2024, 1}, 3);
        w->show();
        QApplication::setActiveWindow(w.get());
        w->griglia->setFocus();
        w->chiamate.clear();
    }
    void TearDown() override
    {
        w.reset();
        DbUi::TearDown();
    }
    double importo(int riga)
    {
        return valore(QStringLiteral("SELECT Importo FROM Spese WHERE Anno = 2024 AND NumRif = 1 AND Riga = ?"), {riga}).toDouble();
    }

    Risposte risposte;
    std::unique_ptr<FinestraGriglia> w;
};

TEST_P(ComlinTest, ApreLeRigheEConosceLeColonne)
{
    ModelloRighe *m = w->lin.modello();
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(w->riga->text(), QStringLiteral("1 / 3"));
    EXPECT_TRUE(w->griglia->isColumnHidden(0));
    EXPECT_EQ(m->testo(1, m->colonna(QStringLiteral("Descrizione"))), QStringLiteral("Trasporto"));
    EXPECT_EQ(m->testo(2, m->colonna(QStringLiteral("Importo"))), QStringLiteral("30,00"));
    EXPECT_EQ(m->testo(0, m->colonna(QStringLiteral("DataScad"))), QStringLiteral("01/04/2024"));
    const int descr = m->colonna(QStringLiteral("Descrizione"));
    EXPECT_EQ(w->lin.InfoCampo(descr, QStringLiteral("SourceTable")).toString().toLower(), QStringLiteral("tipispesa"));
    EXPECT_FALSE(w->lin.InfoCampo(descr, QStringLiteral("dataupdatable")).toBool());
    EXPECT_TRUE(w->lin.InfoCampo(m->colonna(QStringLiteral("Importo")), QStringLiteral("dataupdatable")).toBool());
    EXPECT_FALSE(w->lin.InfoCampo(m->colonna(QStringLiteral("Doppio")), QStringLiteral("dataupdatable")).toBool());
    EXPECT_EQ(w->lin.InfoCampo(99, QStringLiteral("type")).toInt(), 10);
    EXPECT_FALSE(m->flags(m->index(0, descr)).testFlag(Qt::ItemIsEditable));
}

TEST_P(ComlinTest, LeColonneMostranoTitoliEDateInteriAncheSeRinominateDopo)
{
    ModelloRighe *m = w->lin.modello();
    const int riga = m->colonna(QStringLiteral("Riga")), scad = m->colonna(QStringLiteral("DataScad"));
    // 150 twips are narrower than any heading; a due date keeps its 1000 twips of the tables.
    w->lin.ColLarghezza(riga, 150);
    w->lin.ColFormato(QStringLiteral("DataScad"), 1000);
    EXPECT_TRUE(prova::titoloIntero(*w->griglia, riga));
    EXPECT_TRUE(prova::testoIntero(*w->griglia, scad, m->testo(0, scad)));
    // A caption given after the width widens the column; a hidden column stays hidden.
    w->lin.ColTitolo(QStringLiteral("Riga"), QStringLiteral("Numero della riga di spesa"));
    w->lin.ColTitolo(QStringLiteral("Anno"), QStringLiteral("Anno della fattura di spesa"));
    EXPECT_TRUE(prova::titoloIntero(*w->griglia, riga));
    EXPECT_TRUE(w->griglia->isColumnHidden(0));
    EXPECT_EQ(prova::primoTitoloTagliato(*w->griglia), -1);
}

TEST_P(ComlinTest, CellaERigaNellOrdineDelContratto)
{
    w->scrivi(0, QStringLiteral("Importo"), QStringLiteral("12,5"));
    EXPECT_EQ(w->chiamate, QStringList{QStringLiteral("DatiValidi:Importo")});
    EXPECT_DOUBLE_EQ(importo(1), 10.0);  // not yet written: the row is still current
    w->chiamate.clear();
    QTest::keyClick(w->griglia, Qt::Key_Down);  // leaving the row writes it
    EXPECT_EQ(w->chiamate, (QStringList{QStringLiteral("VerifUpdate"), QStringLiteral("CompletaRiga:0")}));
    EXPECT_DOUBLE_EQ(importo(1), 12.5);
    EXPECT_EQ(w->lin.RigaCorrente(), 1);
    EXPECT_EQ(w->lin.modello()->testo(0, w->lin.modello()->colonna(QStringLiteral("Importo"))), QStringLiteral("12,50"));
}

TEST_P(ComlinTest, CellaRifiutataTieneIlTestoEFermaIlComandoDelloStessoEvento)
{
    // The refusal and a command in the same event.
    w->griglia->setCurrentIndex(w->lin.modello()->index(0, w->lin.modello()->colonna(QStringLiteral("Spesa"))));
    w->griglia->edit(w->griglia->currentIndex());
    auto *ed = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(ed, nullptr);
    ed->setText(QStringLiteral("ZZ"));
    EXPECT_FALSE(w->lin.EseguiComando(QStringLiteral("Fine")));
    EXPECT_FALSE(w->lin.comandiAmmessi());
    EXPECT_FALSE(w->lin.EseguiComando(QStringLiteral("Fine")));
    EXPECT_EQ(w->lin.RigaCorrente(), 0);
    QCoreApplication::processEvents();  // the event is over: the editor is back with the text
    EXPECT_TRUE(w->lin.comandiAmmessi());
    auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text(), QStringLiteral("ZZ"));
    EXPECT_EQ(w->lin.Valore(QStringLiteral("Spesa")).toString(), QStringLiteral("IN"));
    // A command while the refused text is still in the editor is dropped again.
    EXPECT_FALSE(w->lin.EseguiComando(QStringLiteral("Fine")));
    QCoreApplication::processEvents();
    e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    e->setText(QStringLiteral("TR"));
    EXPECT_TRUE(w->lin.EseguiComando(QStringLiteral("Salva")));
    EXPECT_EQ(valore(QStringLiteral("SELECT Spesa FROM Spese WHERE Anno = 2024 AND NumRif = 1 AND Riga = 1")).toString(),
              QStringLiteral("TR"));
    EXPECT_EQ(w->lin.Valore(QStringLiteral("Descrizione")).toString(), QStringLiteral("Trasporto"));
}

TEST_P(ComlinTest, RigaRifiutataTrattieneSullaRiga)
{
    w->scrivi(0, QStringLiteral("Importo"), QStringLiteral("7"));
    w->rifiutaRiga = true;
    QTest::keyClick(w->griglia, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->lin.RigaCorrente(), 0);
    EXPECT_DOUBLE_EQ(importo(1), 10.0);
    EXPECT_FALSE(w->lin.EseguiComando(QStringLiteral("Salva")));
    w->rifiutaRiga = false;
    EXPECT_TRUE(w->lin.EseguiComando(QStringLiteral("Salva")));
    EXPECT_DOUBLE_EQ(importo(1), 7.0);
}

TEST_P(ComlinTest, AnnullaUnaRigaNuovaRifiutataNonLaControllaAncora)
{
    EXPECT_TRUE(w->lin.EseguiComando(QStringLiteral("Nuovo"), w->lin.modello()->colonna(QStringLiteral("Spesa"))));
    auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    e->setText(QStringLiteral("TR"));
    QTest::keyClick(e, Qt::Key_Return);
    QCoreApplication::processEvents();
    w->rifiutaRiga = true;
    EXPECT_FALSE(w->lin.EseguiComando(QStringLiteral("Salva")));
    w->chiamate.clear();
    // The row goes as it is: the view moving off it is no leaving of a row to be written.
    EXPECT_TRUE(w->lin.EseguiComando(QStringLiteral("Annulla")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->chiamate.isEmpty()) << w->chiamate.join(u' ').toStdString();
    EXPECT_EQ(w->lin.modello()->rowCount(), 3);
    EXPECT_FALSE(w->lin.modello()->inModifica());
    EXPECT_EQ(conta(QStringLiteral("Spese"), QStringLiteral("Anno = 2024 AND NumRif = 1")), 3);
}

TEST_P(ComlinTest, NuovaRigaConDefaultECompletamento)
{
    EXPECT_TRUE(w->lin.EseguiComando(QStringLiteral("Nuovo"), w->lin.modello()->colonna(QStringLiteral("Spesa"))));
    EXPECT_EQ(w->lin.modello()->rowCount(), 4);
    EXPECT_EQ(w->lin.ColonnaCorrente(), w->lin.modello()->colonna(QStringLiteral("Spesa")));
    EXPECT_EQ(w->lin.Valore(QStringLiteral("Importo")).toDouble(), 1.0);
    auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    e->setText(QStringLiteral("TR"));
    QTest::keyClick(e, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->lin.EseguiComando(QStringLiteral("Salva")));
    EXPECT_EQ(w->chiamate.join(u' '), QStringLiteral("OnAddNew DatiValidi:Spesa VerifUpdate CompletaRiga:1"));
    EXPECT_EQ(conta(QStringLiteral("Spese"), QStringLiteral("Anno = 2024 AND NumRif = 1")), 4);
    EXPECT_DOUBLE_EQ(importo(9), 1.0);
    EXPECT_EQ(w->lin.modello()->rowCount(), 4);
    EXPECT_EQ(w->lin.Valore(QStringLiteral("Riga")).toInt(), 9);
    // A new row left untouched is dropped, not written.
    EXPECT_TRUE(w->lin.EseguiComando(QStringLiteral("Nuovo")));
    EXPECT_TRUE(w->lin.EseguiComando(QStringLiteral("Inizio")));
    EXPECT_EQ(w->lin.modello()->rowCount(), 4);
    EXPECT_EQ(conta(QStringLiteral("Spese")), 5);
}

TEST_P(ComlinTest, ErroreDelDatabaseSegnalatoOZittito)
{
    // Riga 2 exists: changing the key of row 1 onto it is refused by the database.
    w->scrivi(0, QStringLiteral("Riga"), QStringLiteral("2"));
    EXPECT_FALSE(w->lin.EseguiComando(QStringLiteral("Salva")));
    ASSERT_FALSE(risposte.mostrati.isEmpty());
    // A refusal the clerk expects reads as what happened, not as the database words it.
    EXPECT_EQ(risposte.mostrati.last(), QStringLiteral("Riga già inserita"));
    EXPECT_EQ(w->lin.RigaCorrente(), 0);
    risposte.mostrati.clear();
    w->lin.ScriviVar(QStringLiteral("ErrorNonSegnal"), QStringLiteral("altro;") + QStringLiteral("x"));
    int r = -1;
    w->lin.ErroreGriglia(3022, r, QStringLiteral("x"));
    EXPECT_TRUE(risposte.mostrati.isEmpty());
    EXPECT_EQ(r, 0);
    // The key changed onto a free value: the row is found by the key it was read with.
    w->lin.EseguiComando(QStringLiteral("Annulla"));
    w->scrivi(0, QStringLiteral("Riga"), QStringLiteral("7"));
    EXPECT_TRUE(w->lin.EseguiComando(QStringLiteral("Salva")));
    EXPECT_EQ(conta(QStringLiteral("Spese"), QStringLiteral("Anno = 2024 AND NumRif = 1 AND Riga = 7")), 1);
    EXPECT_EQ(conta(QStringLiteral("Spese"), QStringLiteral("Anno = 2024 AND NumRif = 1 AND Riga = 1")), 0);
}

TEST_P(ComlinTest, CancellaChiedeEPuoEssereVietata)
{
    w->lin.VaiRiga(1);
    w->vietaCancella = true;
    EXPECT_FALSE(w->lin.EseguiComando(QStringLiteral("Cancella")));
    EXPECT_TRUE(risposte.mostrati.isEmpty());
    w->vietaCancella = false;
    risposte.coda = {0};  // no answer is a no
    EXPECT_FALSE(w->lin.EseguiComando(QStringLiteral("Cancella")));
    EXPECT_EQ(conta(QStringLiteral("Spese")), 4);
    risposte.coda = {1};
    EXPECT_TRUE(w->lin.EseguiComando(QStringLiteral("Cancella")));
    EXPECT_EQ(conta(QStringLiteral("Spese"), QStringLiteral("Riga = 2 AND NumRif = 1")), 0);
    EXPECT_EQ(w->lin.modello()->rowCount(), 2);
    EXPECT_EQ(w->riga->text(), QStringLiteral("2 / 2"));
    // The Delete key on a whole cell is "Cancella".
    risposte.coda = {1};
    w->griglia->setFocus();
    QTest::keyClick(w->griglia, Qt::Key_Delete);
    EXPECT_EQ(w->lin.modello()->rowCount(), 1);
}

TEST_P(ComlinTest, SolaLettura)
{
    w->lin.ModoAbil(0);
    EXPECT_FALSE(w->barra->abilitato(QStringLiteral("Nuovo")));
    EXPECT_FALSE(w->barra->abilitato(QStringLiteral("Cancella")));
    EXPECT_FALSE(w->lin.PrimaModCol(w->lin.modello()->colonna(QStringLiteral("Importo"))));
    EXPECT_FALSE(w->lin.EseguiComando(QStringLiteral("Nuovo")));
    w->griglia->setCurrentIndex(w->lin.modello()->index(0, w->lin.modello()->colonna(QStringLiteral("Importo"))));
    w->griglia->edit(w->griglia->currentIndex());
    EXPECT_FALSE(w->griglia->inModifica());
}

TEST_P(ComlinTest, OrdinamentoPerColonna)
{
    QString sql;
    const int importoCol = w->lin.modello()->colonna(QStringLiteral("Importo"));
    EXPECT_EQ(w->lin.OrdinaCol(importoCol, sql), 0);
    EXPECT_TRUE(sql.endsWith(QStringLiteral("ORDER BY Importo")));
    EXPECT_EQ(w->lin.OrdinaCol(importoCol, sql), 0);
    EXPECT_TRUE(sql.endsWith(QStringLiteral("ORDER BY Importo DESC")));
    EXPECT_EQ(w->lin.modello()->testo(0, importoCol), QStringLiteral("30,00"));
    EXPECT_EQ(w->lin.OrdinaCol(w->lin.modello()->colonna(QStringLiteral("Doppio")), sql), 1);
    EXPECT_TRUE(w->chiamate.contains(QStringLiteral("PersColonne")));
}

TEST_P(ComlinTest, RicercaSegnalibroEAggiorna)
{
    w->lin.EseguiComando(QStringLiteral("Trova"));
    ASSERT_NE(w->lin.pannelloCerca(), nullptr);
    EXPECT_TRUE(w->lin.pannelloCerca()->isVisible());
    w->lin.cobCerca()->setCurrentIndex(w->lin.cobCerca()->findText(QStringLiteral("Descrizione")));
    w->lin.txtCerca()->setText(QStringLiteral("trasp"));
    EXPECT_TRUE(w->lin.EseguiComando(QStringLiteral("Cerca")));
    EXPECT_EQ(w->lin.RigaCorrente(), 1);
    EXPECT_TRUE(w->lin.optDirez(1)->isChecked());
    EXPECT_FALSE(w->lin.EseguiComando(QStringLiteral("Cerca")));  // no further one
    EXPECT_EQ(risposte.mostrati.last(), QStringLiteral("Testo non trovato"));
    EXPECT_FALSE(w->barra->abilitato(QStringLiteral("VaiA")));
    w->lin.EseguiComando(QStringLiteral("Punta"));
    EXPECT_FALSE(w->segnalibro.isEmpty());
    EXPECT_TRUE(w->barra->abilitato(QStringLiteral("VaiA")));
    w->lin.EseguiComando(QStringLiteral("Fine"));
    EXPECT_EQ(w->lin.RigaCorrente(), 2);
    w->lin.EseguiComando(QStringLiteral("VaiA"));
    EXPECT_EQ(w->lin.RigaCorrente(), 1);
    // "Aggiorna" goes through the window's DatRefresh and keeps the position.
    db.Esegui(k, QStringLiteral("UPDATE Spese SET Importo = 55 WHERE Riga = 2 AND NumRif = 1"));
    w->chiamate.clear();
    w->lin.EseguiComando(QStringLiteral("Aggiorna"));
    EXPECT_EQ(w->chiamate, (QStringList{QStringLiteral("DatRefresh"), QStringLiteral("PersColonne")}));
    EXPECT_EQ(w->lin.RigaCorrente(), 1);
    EXPECT_EQ(w->lin.Valore(QStringLiteral("Importo")).toDouble(), 55.0);
}

TEST_P(ComlinTest, Tastiera)
{
    w->griglia->setFocus();
    tasto(w.get(), Qt::Key_F, Qt::AltModifier);  // "(F) Fine Archivio"
    EXPECT_EQ(w->lin.RigaCorrente(), 2);
    tasto(w.get(), Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(w->lin.RigaCorrente(), 0);
    w->lin.ImpColonnaCorrente(w->lin.modello()->colonna(QStringLiteral("Spesa")));
    w->chiamate.clear();
    QTest::keyClick(w->griglia, Qt::Key_F3);
    EXPECT_EQ(w->chiamate, QStringList{QStringLiteral("DecodHelp:Spesa:114")});
    EXPECT_EQ(w->lin.Valore(QStringLiteral("Spesa")).toString(), QStringLiteral("TR"));
    // F2 on a cell that holds a code edits it; inside the editor with the whole text selected it
    // stays an edit key, on an empty editor it opens the lookup.
    w->chiamate.clear();
    QTest::keyClick(w->griglia, Qt::Key_F2);
    EXPECT_TRUE(w->chiamate.isEmpty());
    auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    e->clear();
    QTest::keyClick(e, Qt::Key_F2);
    EXPECT_EQ(w->chiamate, QStringList{QStringLiteral("DecodHelp:Spesa:113")});
    EXPECT_EQ(e->text(), QStringLiteral("TR"));
    tasto(w.get(), Qt::Key_N, Qt::AltModifier);  // a command while editing commits the cell first
    EXPECT_EQ(w->lin.modello()->rowCount(), 4);
}

// Esc on a lookup cell whose text was changed: the window checks (and decodes) what was typed,
// then the cell goes back to its value; an unchanged cell is not checked.
TEST_P(ComlinTest, EscSuUnaCellaDiRicercaCambiata)
{
    const int spesa = w->lin.modello()->colonna(QStringLiteral("Spesa"));
    w->griglia->setCurrentIndex(w->lin.modello()->index(0, spesa));
    w->griglia->setFocus();
    w->griglia->edit(w->griglia->currentIndex());
    auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    QTest::keyClick(e, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->chiamate.isEmpty());
    w->griglia->edit(w->griglia->currentIndex());
    e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    e->setText(QStringLiteral("TR"));
    QTest::keyClick(e, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->chiamate, QStringList{QStringLiteral("DatiValidi:Spesa")});
    EXPECT_FALSE(w->griglia->inModifica());
    EXPECT_EQ(w->lin.Valore(spesa).toString(), QStringLiteral("IN"));
    EXPECT_EQ(valore(QStringLiteral("SELECT Spesa FROM Spese WHERE Anno = 2024 AND NumRif = 1 AND Riga = 1")).toString(),
              QStringLiteral("IN"));
}

// The first columns stay in place while the others scroll sideways; the keyboard, the editing
// and the refresh work as without them.
TEST_P(ComlinTest, ColonneFisse)
{
    ModelloRighe *m = w->lin.modello();
    const int riga = m->colonna(QStringLiteral("Riga")), spesa = m->colonna(QStringLiteral("Spesa"));
    const int descr = m->colonna(QStringLiteral("Descrizione")), imp = m->colonna(QStringLiteral("Importo"));
    w->resize(360, 300);
    for (int c = 0; c < m->columnCount(); ++c)
        w->griglia->setColumnWidth(c, 120);
    w->lin.ColFisse(4);  // Anno and NumRif (hidden), Riga, Spesa
    QCoreApplication::processEvents();
    QTableView *f = w->griglia->vistaFissa();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->isHidden());
    for (int c = 0; c < m->columnCount(); ++c)
        EXPECT_EQ(f->isColumnHidden(c), c != riga && c != spesa) << c;
    EXPECT_EQ(w->griglia->larghezzaFissa(), 240);
    EXPECT_EQ(f->width(), 240);

    // Scrolled to the far right, the frozen columns have not moved.
    QScrollBar *o = w->griglia->horizontalScrollBar();
    ASSERT_GT(o->maximum(), 0);
    o->setValue(o->maximum());
    EXPECT_LT(w->griglia->columnViewportPosition(riga), 0);
    EXPECT_EQ(f->columnViewportPosition(riga), 0);
    EXPECT_EQ(f->geometry().left(), w->griglia->viewport()->geometry().left());

    // Keys: onto a frozen column nothing scrolls; a scrolling column never stops under them.
    w->griglia->setFocus();
    w->lin.ImpColonnaCorrente(imp);
    QTest::keyClick(w->griglia, Qt::Key_Left);
    EXPECT_EQ(w->lin.ColonnaCorrente(), descr);
    EXPECT_GE(w->griglia->columnViewportPosition(descr), 240);
    QTest::keyClick(w->griglia, Qt::Key_Left);
    EXPECT_EQ(w->lin.ColonnaCorrente(), spesa);
    const int fermo = o->value();
    QTest::keyClick(w->griglia, Qt::Key_Left);
    EXPECT_EQ(w->lin.ColonnaCorrente(), riga);
    EXPECT_EQ(o->value(), fermo);
    EXPECT_EQ(f->currentIndex(), w->griglia->currentIndex());
    o->setValue(o->maximum());
    QTest::keyClick(w->griglia, Qt::Key_Right);
    QTest::keyClick(w->griglia, Qt::Key_Right);
    EXPECT_EQ(w->lin.ColonnaCorrente(), descr);
    EXPECT_GE(w->griglia->columnViewportPosition(descr), 240);

    // The mouse on the frozen part: the grid's current row (and counter) and its focus; a header
    // click reaches the grid's header, where the window orders the rows.
    w->riga->setFocus();
    QTest::mouseClick(f->viewport(), Qt::LeftButton, {}, f->visualRect(m->index(2, riga)).center());
    EXPECT_EQ(w->lin.RigaCorrente(), 2);
    EXPECT_EQ(w->riga->text(), QStringLiteral("3 / 3"));
    EXPECT_EQ(QApplication::focusWidget(), w->griglia);
    int cliccata = -1;
    QObject::connect(w->griglia->horizontalHeader(), &QHeaderView::sectionClicked, [&](int c) { cliccata = c; });
    QTest::mouseClick(f->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(f->horizontalHeader()->sectionViewportPosition(spesa) + 5, 5));
    EXPECT_EQ(cliccata, spesa);

    // Typing on a frozen cell edits it there, through the engine's checks.
    w->chiamate.clear();
    w->griglia->setCurrentIndex(m->index(0, spesa));
    QTest::keyClick(w->griglia, 'T');
    auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(f->viewport()->isAncestorOf(e));
    EXPECT_TRUE(w->griglia->inModifica());
    QTest::keyClick(e, 'R');
    EXPECT_TRUE(w->lin.EseguiComando(QStringLiteral("Salva")));
    EXPECT_EQ(w->chiamate, (QStringList{QStringLiteral("DatiValidi:Spesa"), QStringLiteral("VerifUpdate"), QStringLiteral("CompletaRiga:0")}));
    EXPECT_EQ(valore(QStringLiteral("SELECT Spesa FROM Spese WHERE Anno = 2024 AND NumRif = 1 AND Riga = 1")).toString(),
              QStringLiteral("TR"));
    EXPECT_FALSE(w->griglia->inModifica());

    // After a refresh (PersColonne again) the same columns are frozen, with the grid's widths.
    w->lin.EseguiComando(QStringLiteral("Aggiorna"));
    w->griglia->setColumnWidth(spesa, 150);
    for (int c = 0; c < m->columnCount(); ++c)
        EXPECT_EQ(f->isColumnHidden(c), c != riga && c != spesa) << c;
    EXPECT_EQ(f->columnWidth(spesa), 150);
    EXPECT_EQ(w->griglia->larghezzaFissa(), 270);

    // Read-only: a frozen cell is not edited either.
    w->lin.ModoAbil(0);
    w->griglia->setCurrentIndex(m->index(1, spesa));
    w->griglia->edit(w->griglia->currentIndex());
    EXPECT_FALSE(w->griglia->inModifica());
}

// The print subsystem's dialog, as the window hands it to the engine.
struct DialogoProva : DialogoStampaLista {
    void mostra(const ListaDaStampare &l) override { liste.push_back(l); }
    std::vector<ListaDaStampare> liste;
};

TEST_P(ComlinTest, StampaSoloConIlDialogoESuUnaListaConRighe)
{
    // Without the dialog the button is hidden and its key does nothing.
    EXPECT_FALSE(w->barra->visibile(QStringLiteral("Stampa")));
    w->griglia->setFocus();
    tasto(w.get(), Qt::Key_P, Qt::AltModifier);  // "(P) Stampa"
    EXPECT_FALSE(w->lin.EseguiComando(QStringLiteral("Stampa")));
    DialogoProva d;
    QWidget inCorso;
    w->lin.ofrmComlinSTampa(&d);
    w->lin.ofrmStampaInCorso(&inCorso);
    EXPECT_TRUE(w->barra->attivo(QStringLiteral("Stampa")));
    // A print already running is the dialog's to refuse: the engine shows it all the same and
    // leaves the print state alone.
    Comlin::statoStampa() = 1;
    tasto(w.get(), Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(Comlin::statoStampa(), 1);
    Comlin::statoStampa() = 0;
    ASSERT_EQ(d.liste.size(), 1u);
    const ListaDaStampare &l = d.liste.front();
    EXPECT_EQ(l.ogComlin, &w->lin);
    EXPECT_EQ(l.sql, SqlSpese);
    EXPECT_EQ(l.parametri, (QVariantList{2024, 1}));
    EXPECT_EQ(l.righe, 3);
    EXPECT_EQ(l.ofrmStampaInCorso.data(), &inCorso);
    ASSERT_NE(l.sorgente, nullptr);
    EXPECT_EQ(l.sorgente->leggi(0, 10).size(), 3u);
    QStringList visibili;
    for (const ColonnaStampa &c : l.colonne)
        if (c.visibile)
            visibili << c.nome;
    EXPECT_EQ(visibili.join(u','), QStringLiteral("Riga,Spesa,Descrizione,Importo,DataScad,Doppio"));
    ASSERT_EQ(l.colonne.size(), 8);
    EXPECT_EQ(l.colonne.at(5).formato, QStringLiteral("#,##0.00"));
    EXPECT_EQ(l.colonne.at(5).larghezza, w->griglia->columnWidth(5));
    EXPECT_EQ(l.colonne.at(0).larghezza, 0);
    // An empty list is not printed.
    w->lin.Apri(SqlSpese, {2024, 9});
    EXPECT_FALSE(w->lin.EseguiComando(QStringLiteral("Stampa")));
    EXPECT_EQ(d.liste.size(), 1u);
    w->lin.ofrmComlinSTampa(nullptr);
    EXPECT_FALSE(w->barra->visibile(QStringLiteral("Stampa")));
}

// "Chiudi" (and Alt+H) closes the window through its close check: the cell being edited is
// committed and the changed row written first; a refused cell or row, or the window's own
// refusal, keeps it open with nothing written.
TEST_P(ComlinTest, ChiudiPassaDalControlloDiChiusura)
{
    // Opens the editor of the cell (row 0, `colonna`) and types `testo` without committing it.
    const auto inModifica = [](FinestraGriglia &f, const QString &colonna, const QString &testo) {
        f.griglia->setCurrentIndex(f.lin.modello()->index(0, f.lin.modello()->colonna(colonna)));
        f.griglia->setFocus();
        f.griglia->edit(f.griglia->currentIndex());
        auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(e, nullptr);
        e->setText(testo);
    };
    struct Caso {
        const char *nome;
        std::function<void(FinestraGriglia &)> prepara;
        bool daTastiera;
        bool aperta;
        QString attesa;  // what the window was asked, after the command
        double importo;  // of row 1 afterwards
        QString spesa;   // of row 1 afterwards
        int righe;
    };
    const QString in = QStringLiteral("IN");
    const Caso casi[] = {
        {"senza modifiche", [](FinestraGriglia &) {}, false, false, QString(), 10.0, in, 4},
        {"riga cambiata", [](FinestraGriglia &f) { f.scrivi(0, QStringLiteral("Importo"), QStringLiteral("12,5")); }, false, false,
         QStringLiteral("VerifUpdate CompletaRiga:0"), 12.5, in, 4},
        {"riga cambiata e rifiutata",
         [](FinestraGriglia &f) {
             f.scrivi(0, QStringLiteral("Importo"), QStringLiteral("12,5"));
             f.rifiutaRiga = true;
         },
         false, true, QStringLiteral("VerifUpdate"), 10.0, in, 4},
        {"cella in modifica", [&](FinestraGriglia &f) { inModifica(f, QStringLiteral("Spesa"), QStringLiteral("TR")); }, false, false,
         QStringLiteral("DatiValidi:Spesa VerifUpdate CompletaRiga:0"), 10.0, QStringLiteral("TR"), 4},
        {"cella in modifica rifiutata", [&](FinestraGriglia &f) { inModifica(f, QStringLiteral("Spesa"), QStringLiteral("ZZ")); }, false,
         true, QStringLiteral("DatiValidi:Spesa"), 10.0, in, 4},
        {"riga nuova non toccata", [](FinestraGriglia &f) { ASSERT_TRUE(f.lin.EseguiComando(QStringLiteral("Nuovo"))); }, false, false,
         QString(), 10.0, in, 4},
        {"la finestra rifiuta",
         [](FinestraGriglia &f) {
             f.scrivi(0, QStringLiteral("Importo"), QStringLiteral("12,5"));
             f.tieniAperta = true;
         },
         false, true, QString(), 10.0, in, 4},
        {"Alt+H senza modifiche", [](FinestraGriglia &) {}, true, false, QString(), 10.0, in, 4},
        {"Alt+H su una riga rifiutata",
         [](FinestraGriglia &f) {
             f.scrivi(0, QStringLiteral("Importo"), QStringLiteral("12,5"));
             f.rifiutaRiga = true;
         },
         true, true, QStringLiteral("VerifUpdate"), 10.0, in, 4},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        db.Esegui(k, QStringLiteral("UPDATE Spese SET Importo = 10, Spesa = 'IN' WHERE Anno = 2024 AND NumRif = 1 AND Riga = 1"));
        w = std::make_unique<FinestraGriglia>(db, k, SqlSpese, QVariantList{2024, 1}, 3);
        w->show();
        QApplication::setActiveWindow(w.get());
        w->griglia->setFocus();
        c.prepara(*w);
        w->chiamate.clear();
        if (c.daTastiera)
            tasto(w.get(), Qt::Key_H, Qt::AltModifier);  // "(H) Chiudi"
        else
            w->ButtonComando(QStringLiteral("Chiudi"));
        QCoreApplication::processEvents();
        EXPECT_EQ(w->isVisible(), c.aperta);
        ASSERT_FALSE(w->chiamate.isEmpty());
        EXPECT_EQ(w->chiamate.takeFirst(), QStringLiteral("cmd:Chiudi"));
        EXPECT_EQ(w->chiamate.join(u' '), c.attesa);
        EXPECT_DOUBLE_EQ(importo(1), c.importo);
        EXPECT_EQ(valore(QStringLiteral("SELECT Spesa FROM Spese WHERE Anno = 2024 AND NumRif = 1 AND Riga = 1")).toString(), c.spesa);
        EXPECT_EQ(conta(QStringLiteral("Spese")), c.righe);
        EXPECT_EQ(db.LivelloTrans(k), 0);
    }
}

// "Menu" (and Alt+M) hands the user back to the menu and leaves the window open: the changed
// row stays pending, not written.
TEST_P(ComlinTest, MenuTornaAlMenuSenzaChiudere)
{
    int menu = 0;
    Sostituisci alMenu(FinestraBase::tornaAlMenu(), [&] { ++menu; });
    w->scrivi(0, QStringLiteral("Importo"), QStringLiteral("12,5"));
    w->lin.EseguiComando(QStringLiteral("Menu"));
    EXPECT_EQ(menu, 1);
    w->griglia->setFocus();
    tasto(w.get(), Qt::Key_M, Qt::AltModifier);  // "(M) Menu"
    EXPECT_EQ(menu, 2);
    EXPECT_TRUE(w->isVisible());
    EXPECT_DOUBLE_EQ(importo(1), 10.0);
    EXPECT_DOUBLE_EQ(w->lin.Valore(QStringLiteral("Importo")).toDouble(), 12.5);
    EXPECT_TRUE(risposte.mostrati.isEmpty());
    // Back from the menu, the row is saved as usual.
    EXPECT_TRUE(w->lin.EseguiComando(QStringLiteral("Salva")));
    EXPECT_DOUBLE_EQ(importo(1), 12.5);
}

INSTANTIATE_TEST_SUITE_P(Motori, ComlinTest, prova::motori(), prova::nomeMotore);

// ---- lazy loading ----

class ListaGrande : public DbUi {
protected:
    void riempi(int n)
    {
        db.Esegui(k, QStringLiteral("CREATE TABLE Lista (Id INTEGER NOT NULL PRIMARY KEY, Nome VARCHAR(20), Valore NUMERIC(19,4))"));
        db.Esegui(k, QStringLiteral("INSERT INTO Lista (Id, Nome, Valore) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                    "WHERE i < %1) SELECT i, 'Nome ' || i, i * 1.5 FROM n")
                         .arg(n));
    }
};

TEST_P(ListaGrande, CentomilaRigheSiApronoLeggendoUnaPagina)
{
    riempi(100000);
    QElapsedTimer t;
    t.start();
    FinestraGriglia w(db, k, QStringLiteral("SELECT Id, Nome, Valore FROM Lista ORDER BY Id"), {}, 1);
    w.show();
    QCoreApplication::processEvents();
    const qint64 ms = t.elapsed();
    ModelloRighe *m = w.lin.modello();
    EXPECT_EQ(m->rowCount(), 100000);
    EXPECT_EQ(w.riga->text(), QStringLiteral("1 / 100000"));
    const int visibili = w.griglia->viewport()->height() / w.griglia->verticalHeader()->defaultSectionSize() + 1;
    EXPECT_LE(m->righeLette(), std::max(3 * visibili, m->dimensionePagina));
    EXPECT_LT(ms, 3000);
    // The end is one page away.
    w.lin.EseguiComando(QStringLiteral("Fine"));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.lin.Valore(QStringLiteral("Id")).toInt(), 100000);
    EXPECT_EQ(w.riga->text(), QStringLiteral("100000 / 100000"));
    EXPECT_LE(m->righeLette(), 3 * m->dimensionePagina);
    // Paging down reads as it goes, and memory holds a bounded number of pages.
    for (int i = 0; i < 50; ++i)
        w.lin.EseguiComando(QStringLiteral("PageUp"));
    EXPECT_LE(m->pagineInMemoria(), m->pagineMassime);
    EXPECT_EQ(m->testo(500, 1), QStringLiteral("Nome 501"));
}

// Frozen columns show the rows the grid shows: no row is read for them.
TEST_P(ListaGrande, ColonneFisseNonLeggonoAltreRighe)
{
    riempi(100000);
    FinestraGriglia w(db, k, QStringLiteral("SELECT Id, Nome, Valore FROM Lista ORDER BY Id"), {}, 1);
    w.lin.ColFisse(1);
    w.show();
    QCoreApplication::processEvents();
    ModelloRighe *m = w.lin.modello();
    QTableView *f = w.griglia->vistaFissa();
    ASSERT_NE(f, nullptr);
    const int visibili = w.griglia->viewport()->height() / w.griglia->verticalHeader()->defaultSectionSize() + 1;
    EXPECT_LE(m->righeLette(), std::max(3 * visibili, m->dimensionePagina));
    w.lin.EseguiComando(QStringLiteral("Fine"));
    QCoreApplication::processEvents();
    EXPECT_LE(m->righeLette(), 3 * m->dimensionePagina);
    EXPECT_GT(w.griglia->rowAt(0), 99000);
    EXPECT_EQ(f->rowAt(0), w.griglia->rowAt(0));
    EXPECT_EQ(f->verticalScrollBar()->value(), w.griglia->verticalScrollBar()->value());
    // Paging up by keyboard: the frozen column follows.
    w.griglia->setFocus();
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(w.griglia, Qt::Key_PageUp);
    QCoreApplication::processEvents();
    EXPECT_EQ(f->rowAt(0), w.griglia->rowAt(0));
    EXPECT_LE(m->righeLette(), 4 * m->dimensionePagina);
}

// The first page is shown before the rows are counted: a source longer than a page is counted in
// a queued step after the first paint, and the counter and the scroll bar follow when the count
// arrives; a source of one page at most is counted by its first page at once.
TEST_P(ListaGrande, IlConteggioSegueLaPrimaPagina)
{
    const struct {
        int righe;
        bool differito;
    } casi[] = {{0, false}, {1, false}, {99, false}, {100, true}, {101, true}, {2500, true}};
    riempi(0);
    for (const auto &c : casi) {
        SCOPED_TRACE(QStringLiteral("%1 righe").arg(c.righe).toStdString());
        db.Esegui(k, QStringLiteral("DELETE FROM Lista"));
        if (c.righe > 0)
            db.Esegui(k, QStringLiteral("INSERT INTO Lista (Id, Nome, Valore) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                        "SELECT i + 1 FROM n WHERE i < %1) SELECT i, 'Nome ' || i, i * 1.5 FROM n")
                             .arg(c.righe));
        FinestraGriglia w(db, k, QStringLiteral("SELECT Id, Nome, Valore FROM Lista ORDER BY Id"), {}, 1);
        ModelloRighe *m = w.lin.modello();
        QSignalSpy arrivi(m, &ModelloRighe::conteggioArrivato);
        // Before the event loop: the first page is all there is, and only it has been read.
        const int primaPagina = std::min(c.righe, m->dimensionePagina);
        EXPECT_EQ(m->conteggioInAttesa(), c.differito);
        EXPECT_EQ(m->rowCount(), primaPagina);
        EXPECT_EQ(m->righeLette(), primaPagina);
        EXPECT_EQ(w.riga->text(), QStringLiteral("%1 / %2").arg(c.righe > 0 ? 1 : 0).arg(primaPagina));
        w.show();
        const int massimoPrima = w.griglia->verticalScrollBar()->maximum();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m->conteggioInAttesa(); }, 5000));
        EXPECT_EQ(m->rowCount(), c.righe);
        EXPECT_EQ(arrivi.count(), c.differito ? 1 : 0);
        if (c.differito) {
            EXPECT_EQ(arrivi.at(0).at(0).toLongLong(), c.righe);
        }
        EXPECT_EQ(w.riga->text(), QStringLiteral("%1 / %2").arg(c.righe > 0 ? 1 : 0).arg(c.righe));
        if (c.righe > m->dimensionePagina + 20) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return w.griglia->verticalScrollBar()->maximum() > massimoPrima; }, 5000));
        }
        // Counting read no row: what was read is what the grid shows.
        const int visibili = w.griglia->viewport()->height() / w.griglia->verticalHeader()->defaultSectionSize() + 1;
        EXPECT_LE(m->righeLette(), std::max(3 * visibili, m->dimensionePagina));
    }
}

// What needs every row before the count has arrived counts at once: the end of the source, a
// new row (which goes after the last one), and the counter's position.
TEST_P(ListaGrande, QuelloCheServeTutteLeRigheContaSubito)
{
    riempi(250);
    for (const char *comando : {"Fine", "Nuovo", "Posiz"}) {
        SCOPED_TRACE(comando);
        FinestraGriglia w(db, k, QStringLiteral("SELECT Id, Nome, Valore FROM Lista ORDER BY Id"), {}, 1);
        ModelloRighe *m = w.lin.modello();
        QSignalSpy arrivi(m, &ModelloRighe::conteggioArrivato);
        ASSERT_TRUE(m->conteggioInAttesa());
        if (QLatin1String(comando) == QLatin1String("Posiz"))
            w.riga->setText(QStringLiteral("240 / 100"));
        EXPECT_TRUE(w.lin.EseguiComando(QString::fromLatin1(comando)));
        EXPECT_FALSE(m->conteggioInAttesa());
        EXPECT_EQ(arrivi.count(), 1);
        if (QLatin1String(comando) == QLatin1String("Fine")) {
            EXPECT_EQ(w.lin.Valore(QStringLiteral("Id")).toInt(), 250);
            EXPECT_EQ(w.riga->text(), QStringLiteral("250 / 250"));
        } else if (QLatin1String(comando) == QLatin1String("Nuovo")) {
            EXPECT_EQ(m->rowCount(), 251);
            EXPECT_EQ(m->rigaInModifica(), 250);
        } else {
            EXPECT_EQ(w.lin.Valore(QStringLiteral("Id")).toInt(), 240);
        }
        // The queued count that follows has nothing left to do.
        w.show();
        QTest::qWait(50);
        EXPECT_EQ(arrivi.count(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, ListaGrande, prova::motori(), prova::nomeMotore);

}  // namespace

}  // namespace
}  // namespace comlintest
