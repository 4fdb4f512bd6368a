// The detail window's commands and keys as the clerk gives them, its deferred actions, its
// read-only mode, the header's chosen row, the command-row parameter and the note counter.
#include "ProvaDett.h"
#include "detail/FinestreRiga.h"
#include "shell/Impostazioni.h"
#include "shell/MsgCom.h"
#include "suite/core/Domande.h"
#include "suite/ui/PannelloCerca.h"
#include "support/Attesa.h"
#include "support/NomiCasi.h"
#include "support/Schermi.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace comandidetttest {
namespace {

template <class P>
class Comandi : public DettDbCon<P> {
protected:
    qint32 numRif = 0;
    Domande::Interlocutore *m_interlocutore = nullptr;

    // The engine's questions go through the program's message box, as the shell sets it up.
    void SetUp() override
    {
        DettDbCon<P>::SetUp();
        m_interlocutore = Domande::imposta(&InterlocutoreMsgCom());
    }
    void TearDown() override
    {
        Domande::imposta(m_interlocutore);
        DettDbCon<P>::TearDown();
    }

    // An invoice that is not printed, opened in the window (context adjusted by `adatta`).
    frmFattDett *apriModificabile(const std::function<void(Testata::ContestoDettaglio &)> &adatta = {})
    {
        numRif = this->fatturaConRighe();
        this->esegui(u"UPDATE FatTest SET Stato = NULL WHERE Anno = ? AND NumRif = ?"_s, {DettCore::kAnno, numRif});
        return this->apri(numRif, adatta);
    }
    // A key as the clerk presses it in the box that has the focus.
    static void tasto(frmFattDett &w, int k, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QWidget *fuoco = QApplication::focusWidget();
        QTest::keyClick(fuoco && fuoco->window() == &w ? fuoco : static_cast<QWidget *>(&w), static_cast<Qt::Key>(k), mod);
    }
    QVariant marcaCorrente(frmFattDett &w)
    {
        return this->valore(u"SELECT COALESCE(CopiaTaglia, 0) FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND RigDet = ?"_s,
                            {DettCore::kAnno, numRif, w.txt(10)->text().toInt()});
    }
};

// ---- shortcuts of the window's own commands ----

struct CasoTasto {
    const char16_t *nome;
    int tasto;
    Qt::KeyboardModifiers mod;
    const char16_t *messaggio;  // the one message shown, or nullptr for none
    int marca;                  // CopiaTaglia of the current row afterwards
};

class TastiComando : public Comandi<std::tuple<Motore, CasoTasto>> {};

TEST_P(TastiComando, EseguonoIlComandoDellaBarra)
{
    const CasoTasto &c = std::get<1>(GetParam());
    frmFattDett *w = apriModificabile();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    w->txt(20)->setFocus();
    tasto(*w, c.tasto, c.mod);
    attendiAzioni(*w);
    EXPECT_EQ(messaggi(), c.messaggio ? QStringList{QString::fromUtf16(c.messaggio)} : QStringList());
    EXPECT_EQ(marcaCorrente(*w).toInt(), c.marca);
    EXPECT_EQ(w->miModoCopiaTaglia, c.marca);
    EXPECT_EQ(w->ogLinPag->Stato(), 1);
    EXPECT_TRUE(w->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Tasti, TastiComando,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoTasto{u"Alt O segna da copiare la riga corrente", Qt::Key_O, Qt::AltModifier, nullptr, 1},
            CasoTasto{u"Alt X segna da tagliare la riga corrente", Qt::Key_X, Qt::AltModifier, nullptr, 2},
            CasoTasto{u"Alt W senza righe segnate non incolla nulla", Qt::Key_W, Qt::AltModifier, nullptr, 0},
            CasoTasto{u"Alt U apre gli altri dati della fattura elettronica", Qt::Key_U, Qt::AltModifier,
                      u"La gestione degli altri dati per fattura elettronica non è disponibile", 0},
            CasoTasto{u"Alt Z senza lotti gestiti non fa nulla", Qt::Key_Z, Qt::AltModifier, nullptr, 0})),
    prova::nomeMotoreCaso);

class ComandiDett : public Comandi<Motore> {};

TEST_P(ComandiDett, F10SuUnaRigaSalvataApreUnaRigaNuovaAlSuoPostoEdEscLaTogliesenzaDomande)
{
    frmFattDett *w = apriModificabile();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    ASSERT_GE(w->ogLinPag->NumRighe(), 3);
    w->ogLinPag->Riposiziona(1);
    const int righe = w->ogLinPag->NumRighe();
    const QString rigDet = w->txt(10)->text();
    const QVariant msgAnn = w->ogLinPag->LeggiVar(u"MsgAnn"_s);
    const QString articolo = w->txt(20)->text();
    w->txt(20)->setFocus();

    tasto(*w, Qt::Key_F10);
    EXPECT_EQ(w->ogLinPag->Stato(), 2);
    EXPECT_TRUE(w->mbInsInMezzo);
    EXPECT_EQ(QString::number(w->miPosIns), rigDet);
    // The new row stands where the row it pushes down stood.
    EXPECT_EQ(w->dbgRiga->currentIndex().row(), 1);

    tasto(*w, Qt::Key_Escape);
    EXPECT_EQ(w->ogLinPag->Stato(), 1);
    EXPECT_EQ(w->ogLinPag->NumRighe(), righe);
    EXPECT_EQ(w->ogLinPag->LeggiVar(u"MsgAnn"_s), msgAnn);
    EXPECT_EQ(this->righe(u"FatDettApp"_s, numRif), righe);
    EXPECT_TRUE(messaggi().isEmpty());

    // The row shown again is the one left: leaving its article box is no change of article.
    attendiAzioni(*w);
    EXPECT_EQ(w->txt(20)->text(), articolo);
    tasto(*w, Qt::Key_Tab);
    EXPECT_EQ(w->txt(20)->text(), articolo);
    EXPECT_FALSE(w->ogLinPag->CampiVariatiPresenti());
    EXPECT_TRUE(messaggi().isEmpty());
}

// The find panel of the line grid: "Trova" opens it over the grid; Esc or "Trova" again closes
// it, and the grid shows its rows again, in this window and in the next one.
TEST_P(ComandiDett, IlPannelloTrovaSiChiudeConEscOTrovaELaGrigliaTornaVisibile)
{
    frmFattDett *w = apriModificabile();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const int righe = w->dbgRiga->model()->rowCount();
    ASSERT_GT(righe, 1);
    const auto pannello = [w] { return w->findChild<PannelloCerca *>(); };
    // The grid's rows are on screen: the first one has a visible place in the viewport.
    const auto righeVisibili = [w] {
        const QRect r = w->dbgRiga->visualRect(w->dbgRiga->model()->index(0, 1));
        return w->dbgRiga->isVisible() && r.isValid() && w->dbgRiga->viewport()->rect().intersects(r);
    };
    ASSERT_TRUE(righeVisibili());

    premi(*w, u"Trova"_s);
    ASSERT_NE(pannello(), nullptr);
    ASSERT_TRUE(pannello()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), pannello()->txtCerca());
    EXPECT_TRUE(righeVisibili()) << "the panel leaves the rows in sight";
    // The clerk looks for the second row's text and finds it.
    const int col = pannello()->cobCerca()->currentData().toInt();
    const QString cercato = w->dbgRiga->model()->index(1, col).data().toString();
    if (!cercato.trimmed().isEmpty()) {
        // From the first row onwards.
        pannello()->optDirez(1)->setChecked(true);
        QTest::keyClicks(pannello()->txtCerca(), cercato);
        QTest::mouseClick(pannello()->findChild<QPushButton *>(u"ComCerca"_s), Qt::LeftButton);
        // The row's fields follow the row found.
        EXPECT_EQ(w->ogLinPag->RigaCorrente(), 1);
    }

    // Esc in the panel closes it; the grid is there with its rows.
    pannello()->txtCerca()->setFocus();
    QTest::keyClick(pannello()->txtCerca(), Qt::Key_Escape);
    EXPECT_FALSE(pannello()->isVisible());
    EXPECT_TRUE(w->isVisible()) << "Esc in the panel closes the panel, not the window";
    EXPECT_EQ(w->dbgRiga->model()->rowCount(), righe);
    EXPECT_TRUE(righeVisibili());
    EXPECT_NE(QApplication::focusWidget(), pannello()->txtCerca());

    // "Trova" opens it and "Trova" again closes it.
    premi(*w, u"Trova"_s);
    EXPECT_TRUE(pannello()->isVisible());
    premi(*w, u"Trova"_s);
    EXPECT_FALSE(pannello()->isVisible());
    EXPECT_TRUE(righeVisibili());

    EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join(u'|').toStdString();
}

TEST_P(ComandiDett, EscSuUnaRigaNuovaGiaScrittaNonLaToglie)
{
    frmFattDett *w = apriModificabile();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    premi(*w, u"Nuovo"_s);
    digita(*w, 26, u"Descrizione scritta"_s);
    tasto(*w, Qt::Key_Escape);
    EXPECT_EQ(w->ogLinPag->Stato(), 2);
    EXPECT_EQ(w->txt(26)->text(), u"Descrizione scritta"_s);
}

TEST_P(ComandiDett, F10SuUnaRigaNuovaVuotaChiudeLaFinestra)
{
    frmFattDett *w = apriModificabile();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    premi(*w, u"Nuovo"_s);
    ASSERT_EQ(w->ogLinPag->Stato(), 2);
    w->txt(20)->setFocus();
    tasto(*w, Qt::Key_F10);
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(testata.ritorni.size(), 1u);
}

TEST_P(ComandiDett, AltEEsceSenzaRiportareLeRighe)
{
    frmFattDett *w = apriModificabile();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const int prima = righe(u"FatDett"_s, numRif);
    esegui(u"DELETE FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND RigDet = 1"_s, {kAnno, numRif});
    w->txt(20)->setFocus();
    tasto(*w, Qt::Key_E, Qt::AltModifier);
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(testata.ritorni.size(), 1u);
    EXPECT_FALSE(testata.ritorni[0].pbAgg);
    EXPECT_EQ(righe(u"FatDett"_s, numRif), prima);
}

TEST_P(ComandiDett, LeFrecceNelleNoteRestanoNelTestoAltroveCambianoRiga)
{
    frmFattDett *w = apriModificabile();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    ASSERT_GE(w->ogLinPag->NumRighe(), 2);
    for (int nota : {420, 440}) {
        w->TasPagine->setCurrentIndex(1);
        w->txtm(nota)->setFocus();
        tasto(*w, Qt::Key_Down);
        EXPECT_EQ(w->ogLinPag->RigaCorrente(), 0) << nota;
        tasto(*w, Qt::Key_PageDown);
        EXPECT_EQ(w->ogLinPag->RigaCorrente(), 0) << nota;
    }
    w->TasPagine->setCurrentIndex(0);
    w->txt(20)->setFocus();
    tasto(*w, Qt::Key_Down);
    EXPECT_EQ(w->ogLinPag->RigaCorrente(), 1);
}

TEST_P(ComandiDett, RaggiungereIBordiDellaPaginaCambiaRiga)
{
    frmFattDett *w = apriModificabile();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    ASSERT_GE(w->ogLinPag->NumRighe(), 2);
    w->TextSpost[1]->setFocus();
    EXPECT_EQ(w->ogLinPag->RigaCorrente(), 1);
    w->TextSpost[0]->setFocus();
    EXPECT_EQ(w->ogLinPag->RigaCorrente(), 0);
    // The focus does not stay in either catcher.
    EXPECT_NE(QApplication::focusWidget(), w->TextSpost[0]);
    EXPECT_NE(QApplication::focusWidget(), w->TextSpost[1]);
}

TEST_P(ComandiDett, CtrlAltSEF9DueVolteRidannoLImpostazioneDiPrima)
{
    frmFattDett *w = apriModificabile();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    w->txt(20)->setFocus();
    const bool salva = w->contesto.obCodBarLostFocusSalva;
    const QString ricerca = w->ComTipoRic->text();
    const QColor colore = w->label1(19)->palette().color(QPalette::WindowText);

    tasto(*w, Qt::Key_F9);
    EXPECT_NE(w->ComTipoRic->text(), ricerca);
    tasto(*w, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_NE(w->contesto.obCodBarLostFocusSalva, salva);
    // By barcode with the save on leaving the code: the article caption in the error colour.
    EXPECT_EQ(w->label1(19)->palette().color(QPalette::WindowText) == QColor(255, 0, 0),
              stato().giKeyRicFattura == 1 && w->contesto.obCodBarLostFocusSalva);

    tasto(*w, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    tasto(*w, Qt::Key_F9);
    EXPECT_EQ(w->contesto.obCodBarLostFocusSalva, salva);
    EXPECT_EQ(w->ComTipoRic->text(), ricerca);
    EXPECT_EQ(w->label1(19)->palette().color(QPalette::WindowText), colore);
    EXPECT_TRUE(messaggi().isEmpty());
}

struct CasoCambiata {
    const char16_t *nome;
    int risposta;  // to "Dati della riga modificati: salvare le modifiche?": 2 No, 3 Annulla
    int stato;     // the engine's state afterwards
};

class InserisciSuRigaCambiata : public Comandi<std::tuple<Motore, CasoCambiata>> {};

TEST_P(InserisciSuRigaCambiata, ChiedeDelleModificheEPoiInserisceONo)
{
    const CasoCambiata &c = std::get<1>(GetParam());
    frmFattDett *w = apriModificabile();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const int righe = w->ogLinPag->NumRighe();
    digita(*w, 30, u"987"_s);
    risposte.push_back(c.risposta);
    tasto(*w, Qt::Key_F10);
    EXPECT_EQ(messaggi(), QStringList{u"Dati della riga modificati: salvare le modifiche?"_s});
    EXPECT_EQ(w->ogLinPag->Stato(), c.stato);
    EXPECT_EQ(w->ogLinPag->NumRighe(), righe);
    EXPECT_EQ(this->righe(u"FatDettApp"_s, numRif), righe);
    if (c.stato == 1) {
        EXPECT_EQ(w->txt(30)->text(), u"987"_s);  // the clerk goes on with the row
    }
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND Qta = 987"_s, {kAnno, numRif})
                  .toInt(),
              0);
}

INSTANTIATE_TEST_SUITE_P(Inserisci, InserisciSuRigaCambiata,
                         ::testing::Combine(prova::motori(),
                                            ::testing::Values(CasoCambiata{u"lasciando le modifiche inizia la riga", 2, 2},
                                                              CasoCambiata{u"annullando resta sulla riga", 3, 1})),
                         prova::nomeMotoreCaso);

struct CasoEscRiga {
    const char16_t *nome;
    const char16_t *quantita;  // typed into the stored row's quantity, nullptr for none
    const char16_t *msgAnn;    // the engine's "MsgAnn" option
    int risposta;              // to "Annullare le modifiche della riga?" (1 Si, 2 No), 0 none asked
    bool ripristinata;         // the row shows its stored values again
};

class EscSuRigaSalvata : public Comandi<std::tuple<Motore, CasoEscRiga>> {};

TEST_P(EscSuRigaSalvata, AnnullaLeModificheDellaRigaComeIlComandoAnnulla)
{
    const CasoEscRiga &c = std::get<1>(GetParam());
    frmFattDett *w = apriModificabile();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    ASSERT_GE(w->ogLinPag->NumRighe(), 2);
    w->ogLinPag->Riposiziona(1);
    ASSERT_EQ(w->ogLinPag->Stato(), 1);
    w->ogLinPag->ScriviVar(u"MsgAnn"_s, QString::fromUtf16(c.msgAnn));
    const int righe = w->ogLinPag->NumRighe();
    const QString rigDet = w->txt(10)->text();
    const QString quantita = w->txt(30)->text();
    const auto qtaSalvata = [&] {
        return valore(u"SELECT Qta FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND RigDet = ?"_s,
                      {kAnno, numRif, rigDet.toInt()})
            .toDouble();
    };
    const double primaDb = qtaSalvata();
    if (c.quantita) {
        digita(*w, 30, QString::fromUtf16(c.quantita));
        ASSERT_TRUE(w->ogLinPag->CampiVariatiPresenti());
    } else {
        w->txt(30)->setFocus();
    }
    if (c.risposta)
        risposte.push_back(c.risposta);

    tasto(*w, Qt::Key_Escape);
    attendiAzioni(*w);

    EXPECT_EQ(messaggi(), c.risposta ? QStringList{u"Annullare le modifiche della riga?"_s} : QStringList());
    EXPECT_EQ(w->ogLinPag->Stato(), 1);
    EXPECT_EQ(w->txt(10)->text(), rigDet);
    EXPECT_EQ(w->txt(30)->text(), c.ripristinata ? quantita : QString::fromUtf16(c.quantita));
    EXPECT_EQ(w->ogLinPag->CampiVariatiPresenti(), !c.ripristinata);
    // Nothing written, and Esc typed into no box.
    EXPECT_EQ(qtaSalvata(), primaDb);
    EXPECT_EQ(this->righe(u"FatDettApp"_s, numRif), righe);
    EXPECT_EQ(w->ogLinPag->NumRighe(), righe);
    EXPECT_FALSE(w->txt(30)->text().contains(QChar(27)));
    EXPECT_TRUE(w->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Esc, EscSuRigaSalvata,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoEscRiga{u"la quantita cambiata torna quella salvata dopo il si", u"987", u"S", 1, true},
            CasoEscRiga{u"rispondendo no la quantita scritta resta", u"987", u"S", 2, false},
            CasoEscRiga{u"senza la domanda dell annulla torna subito quella salvata", u"987", u"N", 0, true},
            CasoEscRiga{u"una riga non cambiata resta com e senza domande", nullptr, u"S", 0, true})),
    prova::nomeMotoreCaso);

TEST_P(ComandiDett, UnAltraFatturaChiestaDalMenuAttendeLaChiusuraDeiDettagli)
{
    frmFattDett *w = apriModificabile();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    w->ogLinPag->Riposiziona(1);
    w->AttivatoDaAltri();
    EXPECT_EQ(messaggi(), QStringList{u"Impossibile posizionarsi nella fattura voluta mentre si è nei dettagli"_s});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->ogLinPag->RigaCorrente(), 1);
    EXPECT_TRUE(testata.ritorni.empty());
}

// ---- pages ----

TEST_P(ComandiDett, UnaPaginaSceltaEAttivaEPrendeIlFuoco)
{
    frmFattDett *w = apriModificabile();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    QTest::mouseClick(w->TasPagine, Qt::LeftButton, Qt::NoModifier, w->TasPagine->tabRect(1).center());
    EXPECT_EQ(w->miPaginaCorr, 2);
    EXPECT_EQ(QApplication::focusWidget(), w->cob(400));
    for (int p = 1; p <= 4; ++p)
        EXPECT_EQ(w->PicDati[static_cast<size_t>(p)]->isEnabled(), p == 2) << p;
    // The tab already shown: the page is not set up again (its first control is not focused).
    w->txtm(420)->setFocus();
    QTest::mouseClick(w->TasPagine, Qt::LeftButton, Qt::NoModifier, w->TasPagine->tabRect(1).center());
    EXPECT_NE(QApplication::focusWidget(), w->cob(400));
    EXPECT_EQ(w->miPaginaCorr, 2);
    // Alt+4 shows the fourth page.
    tasto(*w, Qt::Key_4, Qt::AltModifier);
    EXPECT_EQ(w->miPaginaCorr, 4);
    EXPECT_EQ(QApplication::focusWidget(), w->txt(800));
}

struct CasoCessione {
    const char16_t *nome;
    int pulsante;
    const char16_t *valore;
};

class TipoCessione : public Comandi<std::tuple<Motore, CasoCessione>> {};

TEST_P(TipoCessione, IlPulsanteSceltoScriveIlTipoDellaRiga)
{
    const CasoCessione &c = std::get<1>(GetParam());
    frmFattDett *w = apriModificabile();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    w->txt(870)->setText(u"AB"_s);
    w->TasPagine->setCurrentIndex(3);
    QRadioButton *b = w->OptTipoCesPrest[static_cast<size_t>(c.pulsante)];
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(4, b->height() / 2));
    EXPECT_EQ(w->txt(870)->text(), QString::fromUtf16(c.valore));
}

INSTANTIATE_TEST_SUITE_P(Cessione, TipoCessione,
                         ::testing::Combine(prova::motori(),
                                            ::testing::Values(CasoCessione{u"Normale", 0, u""},
                                                              CasoCessione{u"Premio", 2, u"PR"},
                                                              CasoCessione{u"Spesa Accessoria", 4, u"AC"})),
                         prova::nomeMotoreCaso);

// ---- deferred actions ----

TEST_P(ComandiDett, UnaFinestraArmataDallaScritturaNonSiPerdeQuandoSegueUnCaricamento)
{
    frmFattDett *w = apriModificabile();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    // The write of a row armed its lots window; then the reader-file load asks to go on, and
    // asks again before the timer ran. The load has no file left: it ends, once, after the
    // lots window.
    w->mbLetturaInCorso = true;
    w->AccodaAzione(5);
    w->AccodaAzione(8);
    w->AccodaAzione(5);
    EXPECT_EQ(w->miStatoTim, (std::deque<int>{8, 5}));
    attendiAzioni(*w);
    EXPECT_EQ(messaggi(), (QStringList{u"Articolo per cui non è abilitata la rintracciabilità"_s}));
    EXPECT_FALSE(w->mbLetturaInCorso);
}

TEST_P(ComandiDett, LeAzioniAttendonoCheLaFinestraFigliaRestituiscaLaFinestra)
{
    frmFattDett *w = apriModificabile();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    // A child window is open: the window is disabled.
    w->setEnabled(false);
    w->AccodaAzione(8);
    QTest::qWait(30);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(w->miStatoTim.size(), 1u);
    w->setEnabled(true);
    attendiAzioni(*w);
    EXPECT_EQ(messaggi(), QStringList{u"Articolo per cui non è abilitata la rintracciabilità"_s});
}

// A traceability window that only shows itself, as the document add-ons would provide one.
class TracciabilitaFinta : public FinestraBase, public Dettaglio::FinestraTracciabilita {
public:
    FinestraBase *finestra() override { return this; }

protected:
    void Form_Load() override { oiLoadOk = 1; }
};

TEST_P(ComandiDett, IlDoppioClicSuUnaRigaMostrataNeApreILivelliOILotti)
{
    frmFattDett *w = apriModificabile([](Testata::ContestoDettaglio &c) { c.osLottoTipOpe = u"S"_s; });
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    // The row's article has obligatory lots and no levels.
    w->msGestRintraccia = u"O"_s;
    w->osLivGruppo1.clear();
    w->osLivGruppo2.clear();
    w->miRigDetMostrata = w->txt(10)->text().toInt() + 1;
    w->dbgRiga_DblClick();
    attendiAzioni(*w);
    EXPECT_TRUE(messaggi().isEmpty());  // another row's article: waits for this one's
    Dettaglio::fabbricaTracciabilita() = [] { return std::make_unique<TracciabilitaFinta>(); };
    w->ArticoloMostrato();
    attendiAzioni(*w);
    Dettaglio::fabbricaTracciabilita() = nullptr;
    // The lots window open on the row, this window waiting for it.
    EXPECT_TRUE(messaggi().isEmpty());
    ASSERT_NE(w->mFrmTracc, nullptr);
    EXPECT_EQ(w->mFrmTracc->dati.osArticolo, w->txt(20)->text().trimmed());
    EXPECT_EQ(w->mFrmTracc->dati.osFlagGestRintraccia, u"O"_s);
    EXPECT_FALSE(w->isEnabled());
    w->mFrmTracc->finestra()->close();
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->mFrmTracc, nullptr);
}

// ---- a line's window that does not load ----

// A line's window whose load leaves it not loaded (oiLoadOk stays -1), as a window does that
// told the clerk why it could not show its rows.
template <class I>
class NonCaricata : public FinestraBase, public I {
public:
    FinestraBase *finestra() override { return this; }
};

struct CasoNonCaricata {
    const char16_t *nome;
    const char16_t *comando;  // the toolbar button
    int tasto;                // its key, with Alt
    // Installs the factory of a window that does not load, counting the windows made in `fatte`;
    // answers whether the detail holds one.
    std::function<bool(frmFattDett &)> (*prepara)(int &fatte);
};

std::function<bool(frmFattDett &)> livelliNonCaricati(int &fatte)
{
    stato().gsGesTaglie = u"S"_s;
    Dettaglio::fabbricaLivelli() = [&fatte](Dettaglio::TipoFinestraLivelli) {
        ++fatte;
        return std::make_unique<NonCaricata<Dettaglio::FinestraLivelli>>();
    };
    return [](frmFattDett &w) { return w.mFrmLivelli != nullptr || w.mFrmMatriceTenuta != nullptr; };
}

std::function<bool(frmFattDett &)> lottiNonCaricati(int &fatte)
{
    Dettaglio::fabbricaTracciabilita() = [&fatte] {
        ++fatte;
        return std::make_unique<NonCaricata<Dettaglio::FinestraTracciabilita>>();
    };
    return [](frmFattDett &w) { return w.mFrmTracc != nullptr; };
}

class FinestraRigaNonCaricata : public Comandi<std::tuple<Motore, CasoNonCaricata>> {
protected:
    void TearDown() override
    {
        stato().gsGesTaglie.clear();
        Comandi<std::tuple<Motore, CasoNonCaricata>>::TearDown();
    }
};

TEST_P(FinestraRigaNonCaricata, NonVieneApertaELaFinestraDeiDettagliResta)
{
    const CasoNonCaricata &c = std::get<1>(GetParam());
    frmFattDett *w = apriModificabile([](Testata::ContestoDettaglio &ctx) { ctx.osLottoTipOpe = u"S"_s; });
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    int fatte = 0;
    const auto tenuta = c.prepara(fatte);
    // A saved article row with levels and lots.
    w->osLivGruppo1 = u"TAGLIE"_s;
    w->msGestRintraccia = u"S"_s;
    ASSERT_EQ(w->ogLinPag->Stato(), 1);
    const QString comando = QString::fromUtf16(c.comando);
    w->tolLinPag->mostra(comando, true);
    w->tolLinPag->abilita(comando, true);
    ASSERT_TRUE(w->tolLinPag->attivo(comando));
    w->txt(20)->setFocus();
    tasto(*w, c.tasto, Qt::AltModifier);
    attendiAzioni(*w);
    // The command made its window, which did not load.
    EXPECT_EQ(fatte, 1);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(tenuta(*w));
    // Nothing is open under the window: the shell brings the window itself forward.
    EXPECT_EQ(FinestraBase::finestraInterna(w), w);
}

INSTANTIATE_TEST_SUITE_P(
    NonCaricate, FinestraRigaNonCaricata,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoNonCaricata{u"i livelli con Alt L", u"Livelli", Qt::Key_L, &livelliNonCaricati},
                                         CasoNonCaricata{u"i lotti con Alt Z", u"Tracc", Qt::Key_Z, &lottiNonCaricati})),
    prova::nomeMotoreCaso);

// ---- the table of the line's windows ----

// A line's window that loads, whatever its kind.
template <class I>
class Caricata : public FinestraBase, public I {
public:
    FinestraBase *finestra() override { return this; }

protected:
    void Form_Load() override { oiLoadOk = 1; }
};

class MatricoleCaricata : public Caricata<Dettaglio::FinestraMatricole> {
public:
    bool apri() override
    {
        carica();
        return true;
    }
};

class FeAltroCaricata : public Caricata<Dettaglio::FinestraFeAltroRiga> {
public:
    bool CaricaRiga() override
    {
        carica();
        return true;
    }
};

class SceltaLetturaCaricata : public Caricata<Dettaglio::FinestraSceltaLettura> {
public:
    bool mostra() override { return true; }
};

// Installs a factory of a window that loads for the window of a row with a command.
void installaCaricata(Dettaglio::FinestraDiRiga f)
{
    using F = Dettaglio::FinestraDiRiga;
    switch (f) {
    case F::Livelli:
        Dettaglio::fabbricaLivelli() = [](Dettaglio::TipoFinestraLivelli) {
            return std::make_unique<Caricata<Dettaglio::FinestraLivelli>>();
        };
        break;
    case F::SceltaLettura:
        Dettaglio::fabbricaSceltaLettura() = [] { return std::make_unique<SceltaLetturaCaricata>(); };
        break;
    case F::Matricole: Dettaglio::fabbricaMatricole() = [] { return std::make_unique<MatricoleCaricata>(); }; break;
    case F::Lotti:
        Dettaglio::fabbricaTracciabilita() = [] { return std::make_unique<Caricata<Dettaglio::FinestraTracciabilita>>(); };
        break;
    case F::FeAltro: Dettaglio::fabbricaFeAltroRiga() = [] { return std::make_unique<FeAltroCaricata>(); }; break;
    // Opened by no command.
    case F::NotaLingua:
    case F::Competenza: break;
    }
}

std::vector<Dettaglio::FinestraRiga> righeConComando()
{
    std::vector<Dettaglio::FinestraRiga> r;
    for (const Dettaglio::FinestraRiga &f : Dettaglio::kFinestreRiga)
        if (f.comando)
            r.push_back(f);
    return r;
}

class ComandoFinestraRiga : public Comandi<std::tuple<Motore, Dettaglio::FinestraRiga>> {
protected:
    void TearDown() override
    {
        stato().gsGesTaglie.clear();
        Comandi<std::tuple<Motore, Dettaglio::FinestraRiga>>::TearDown();
    }
};

TEST_P(ComandoFinestraRiga, ApreLaSuaFinestraSulBottoneDellaBarraELaChiusuraRidaLaRiga)
{
    const Dettaglio::FinestraRiga &r = std::get<1>(GetParam());
    frmFattDett *w = apriModificabile([](Testata::ContestoDettaglio &ctx) { ctx.osLottoTipOpe = u"S"_s; });
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const QString comando = QString::fromUtf8(r.comando);
    // The button is on the toolbar with the row's text.
    QAction *pulsante = w->tolLinPag->pulsante(comando);
    ASSERT_NE(pulsante, nullptr);
    EXPECT_EQ(pulsante->toolTip(), QString::fromUtf8(r.testo));
    EXPECT_FALSE(r.disponibile());
    installaCaricata(r.finestra);
    EXPECT_TRUE(r.disponibile());
    // A saved article row with levels and lots.
    stato().gsGesTaglie = u"S"_s;
    w->osLivGruppo1 = u"TAGLIE"_s;
    w->msGestRintraccia = u"S"_s;
    ASSERT_EQ(w->ogLinPag->Stato(), 1);
    ASSERT_EQ(w->TestoCampo(18).trimmed(), u"A"_s);
    w->tolLinPag->mostra(comando, true);
    w->tolLinPag->abilita(comando, true);
    ASSERT_TRUE(w->tolLinPag->attivo(comando));
    if (r.apertura == Dettaglio::AperturaRiga::ClicDestro) {
        QWidget *b = w->tolLinPag->widgetForAction(pulsante);
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::RightButton);
    } else {
        w->txt(20)->setFocus();
        tasto(*w, r.tastoAlt, Qt::AltModifier);
    }
    attendiAzioni(*w);
    EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join(u'|').toStdString();
    // Its window is open over the line, the line waiting for it.
    QWidget *aperta = FinestraBase::finestraInterna(w);
    ASSERT_NE(aperta, w);
    EXPECT_TRUE(aperta->isVisible());
    EXPECT_FALSE(w->isEnabled());
    aperta->close();
    attendiAzioni(*w);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(FinestraBase::finestraInterna(w), w);
}

INSTANTIATE_TEST_SUITE_P(Tabella, ComandoFinestraRiga, ::testing::Combine(prova::motori(), ::testing::ValuesIn(righeConComando())),
                         [](const ::testing::TestParamInfo<std::tuple<Motore, Dettaglio::FinestraRiga>> &i) {
                             return std::string(::nomeDelCaso(std::get<0>(i.param))) + "_IlComando" +
                                    std::get<1>(i.param).comando;
                         });

// A right click with Ctrl and Alt on the reader-file button does both things of the click: the
// profile chooser opens for the button, and the window's size is saved for the next opening.
TEST_P(ComandiDett, CtrlAltClicDestroSulPulsanteDelFileApreLaSceltaESalvaLeDimensioni)
{
    if (!prova::suOffscreen())
        GTEST_SKIP() << "the window's place on the screen is the offscreen platform's";
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    const QString ini = stato().gsFileIni, iniBase = stato().gsFileIniBase;
    const auto ripristina = qScopeGuard([&] {
        Dettaglio::fabbricaSceltaLettura() = nullptr;
        stato().gsFileIni = ini;
        stato().gsFileIniBase = iniBase;
    });
    stato().gsFileIni = cartella.filePath(u"fatture.ini"_s);
    stato().gsFileIniBase.clear();
    installaCaricata(Dettaglio::FinestraDiRiga::SceltaLettura);
    frmFattDett *w = apriModificabile();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    w->move(QGuiApplication::primaryScreen()->geometry().topLeft() + QPoint(30, 40));
    w->resize(1000, 700);
    QTest::qWait(20);
    w->tolLinPag->mostra(u"LetturaDaFile"_s, true);
    w->tolLinPag->abilita(u"LetturaDaFile"_s, true);
    QWidget *pulsante = w->tolLinPag->widgetForAction(w->tolLinPag->pulsante(u"LetturaDaFile"_s));
    ASSERT_NE(pulsante, nullptr);
    ASSERT_TRUE(pulsante->isVisible());

    QTest::mouseClick(pulsante, Qt::RightButton, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(messaggi(), QStringList{u"Dimensioni maschera salvate"_s});
    EXPECT_EQ(Impostazioni::LeggiIni(u"Configurazioni"_s, u"FatDettLarg"_s, QString()), u"1000;30"_s);
    EXPECT_EQ(Impostazioni::LeggiIni(u"Configurazioni"_s, u"FatDettAlt"_s, QString()), u"700;40"_s);
    // The chooser is open over the disabled window; its close gives the window back.
    QWidget *scelta = FinestraBase::finestraInterna(w);
    ASSERT_NE(scelta, w);
    EXPECT_TRUE(scelta->isVisible());
    EXPECT_FALSE(w->isEnabled());
    scelta->close();
    attendiAzioni(*w);
    EXPECT_TRUE(w->isEnabled());
}

// ---- the refusals of the line windows' commands ----

// The row the command is given on.
enum class RigaComando {
    Nuova,     // a new row, its article typed, not saved
    Salvata,   // a saved row of the article, unchanged
    Cambiata,  // the same with its quantity typed and not saved
};

struct CasoRifiutoRiga {
    const char *nome;
    int tastoAlt;  // Alt+L "Livelli", Alt+K "LivelliCrea", Alt+Z "Tracc"
    const char16_t *articolo;
    RigaComando riga;
    bool stampata;  // the invoice is printed
    enum Esito {
        Rifiuto,  // the clerk is told `messaggio`; the row stays as it was
        Nulla,    // the command's button is off on this row: nothing happens
        Apre,     // the new row is saved, then its window opens
    } esito;
    const char16_t *messaggio;
};
void PrintTo(const CasoRifiutoRiga &c, std::ostream *os) { *os << c.nome; }

class RifiutoComandoRiga : public Comandi<std::tuple<Motore, CasoRifiutoRiga>> {
protected:
    void SetUp() override
    {
        Comandi<std::tuple<Motore, CasoRifiutoRiga>>::SetUp();
        // The company's settings as the program sets them at start, sizes and colours managed.
        Impostazioni::ImpVarAzienda();
        stato().gtDataLavoro = QDateTime(DettCore::oggi(), QTime(0, 0));
        stato().gsGesTaglie = u"S"_s;
        installaCaricata(Dettaglio::FinestraDiRiga::Livelli);
        installaCaricata(Dettaglio::FinestraDiRiga::Lotti);
    }
    void TearDown() override
    {
        Dettaglio::fabbricaLivelli() = nullptr;
        Dettaglio::fabbricaTracciabilita() = nullptr;
        stato().gsGesTaglie.clear();
        Comandi<std::tuple<Motore, CasoRifiutoRiga>>::TearDown();
    }
    // The saved line of `articolo` with the fewest level rows, in the first invoice of the year
    // that has one: its invoice and line number; 0 when there is none.
    std::pair<qint32, int> rigaDi(const QString &articolo)
    {
        QSqlQuery q = this->db.EseguiParametri(
            this->chiave,
            u"SELECT d.NumRif, d.RigDet FROM FatDett d WHERE d.Anno = ? AND d.Articolo = ? ORDER BY "
            "(SELECT COUNT(*) FROM FatLiv l WHERE l.Anno = d.Anno AND l.NumRif = d.NumRif AND l.RigLiv = d.RigLiv), "
            "d.NumRif, d.RigDet LIMIT 1"_s,
            {DettCore::kAnno, articolo});
        return q.next() ? std::pair{q.value(0).toInt(), q.value(1).toInt()} : std::pair{0, 0};
    }
};

// The command is given with its Alt key on the row: refused, the clerk is told why and the row
// stays as it was, no window opens; or the new row is saved first and its window opens then.
TEST_P(RifiutoComandoRiga, DiceIlMotivoELasciaLaRigaComEra)
{
    const CasoRifiutoRiga &c = std::get<1>(GetParam());
    const QString articolo = QString::fromUtf16(c.articolo);
    const auto [numRifRiga, rigDet] =
        c.riga == RigaComando::Nuova ? std::pair{this->fatturaConRighe(), 0} : rigaDi(articolo);
    ASSERT_NE(numRifRiga, 0) << "nessuna riga di " << articolo.toStdString();
    this->esegui(u"UPDATE FatTest SET Stato = ? WHERE Anno = ? AND NumRif = ?"_s,
                 {c.stampata ? QVariant(u"S"_s) : QVariant(), DettCore::kAnno, numRifRiga});
    frmFattDett *w = this->apri(numRifRiga, [](Testata::ContestoDettaglio &ctx) { ctx.osLottoTipOpe = u"S"_s; });
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const int righePrima = this->righe(u"FatDettApp"_s, numRifRiga);
    if (c.riga == RigaComando::Nuova) {
        premi(*w, u"Nuovo"_s);
        attendiAzioni(*w);
        digita(*w, 20, articolo);
        QTest::keyClick(w->txt(20), Qt::Key_Tab);
        attendiAzioni(*w);
        ASSERT_EQ(w->ogLinPag->Stato(), 2);
    } else {
        w->PosizionaRiga(rigDet - 1);
        attendiAzioni(*w);
        ASSERT_EQ(w->txt(10)->text().toInt(), rigDet);
        ASSERT_EQ(w->ogLinPag->Stato(), 1);
        if (c.riga == RigaComando::Cambiata && w->txt(30)->isEnabled()) {
            digita(*w, 30, u"7"_s);
            QTest::keyClick(w->txt(30), Qt::Key_Tab);
            attendiAzioni(*w);
        }
    }
    ASSERT_EQ(w->txt(20)->text(), articolo);
    ASSERT_TRUE(messaggi().isEmpty());

    w->txt(20)->setFocus();
    tasto(*w, c.tastoAlt, Qt::AltModifier);
    if (c.esito != CasoRifiutoRiga::Apre) {
        attendiAzioni(*w);
        EXPECT_EQ(messaggi(), c.messaggio ? QStringList{QString::fromUtf16(c.messaggio)} : QStringList());
        EXPECT_EQ(FinestraBase::finestraInterna(w), w);
        EXPECT_TRUE(w->isEnabled());
        EXPECT_EQ(this->righe(u"FatDettApp"_s, numRifRiga), righePrima);
        if (c.riga != RigaComando::Salvata) {
            // What was typed is still there, not saved.
            EXPECT_EQ(w->ogLinPag->Stato(), c.riga == RigaComando::Nuova ? 2 : 1);
            EXPECT_EQ(w->txt(20)->text(), articolo);
        }
    } else {
        // The window opens once the row is written.
        ASSERT_TRUE(prova::attendi([&] { return FinestraBase::finestraInterna(w) != w; }, 3000))
            << messaggi().join(u'|').toStdString();
        EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join(u'|').toStdString();
        EXPECT_EQ(this->righe(u"FatDettApp"_s, numRifRiga), righePrima + 1);
        QWidget *aperta = FinestraBase::finestraInterna(w);
        EXPECT_TRUE(aperta->isVisible());
        EXPECT_FALSE(w->isEnabled());
        aperta->close();
        attendiAzioni(*w);
        EXPECT_TRUE(w->isEnabled());
    }
}

const char16_t kSenzaLivelli[] = u"Articolo senza gestione livelli";
const char16_t kSalvareLivelli[] = u"Salvare i dati prima di andare nella gestione livelli";
const char16_t kSalvareLotti[] = u"Salvare i dati prima di andare nella gestione rintracciabilità";

INSTANTIATE_TEST_SUITE_P(
    Comandi, RifiutoComandoRiga,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoRifiutoRiga{"LivelliSuUnArticoloSenzaLivelli", Qt::Key_L, u"VIT-M6-30", RigaComando::Salvata, false,
                            CasoRifiutoRiga::Rifiuto, kSenzaLivelli},
            // A saved row of an article without levels keeps the creation's button off.
            CasoRifiutoRiga{"LivelliCreaSuUnArticoloSenzaLivelli", Qt::Key_K, u"VIT-M6-30", RigaComando::Salvata, false,
                            CasoRifiutoRiga::Nulla, nullptr},
            CasoRifiutoRiga{"LivelliSuUnaRigaNuovaSenzaLivelli", Qt::Key_L, u"VIT-M6-30", RigaComando::Nuova, false,
                            CasoRifiutoRiga::Rifiuto, kSenzaLivelli},
            CasoRifiutoRiga{"LivelliCreaSuUnaRigaNuovaSenzaLivelli", Qt::Key_K, u"VIT-M6-30", RigaComando::Nuova, false,
                            CasoRifiutoRiga::Rifiuto, kSenzaLivelli},
            CasoRifiutoRiga{"LivelliSuUnaRigaCambiata", Qt::Key_L, u"GIU-LAV", RigaComando::Cambiata, false,
                            CasoRifiutoRiga::Rifiuto, kSalvareLivelli},
            CasoRifiutoRiga{"LivelliCreaSuUnaRigaCambiata", Qt::Key_K, u"GIU-LAV", RigaComando::Cambiata, false,
                            CasoRifiutoRiga::Rifiuto, kSalvareLivelli},
            CasoRifiutoRiga{"LivelliSuUnaRigaNuovaConLivelli", Qt::Key_L, u"GIU-LAV", RigaComando::Nuova, false,
                            CasoRifiutoRiga::Apre, nullptr},
            CasoRifiutoRiga{"LivelliCreaSuUnaRigaNuovaConLivelli", Qt::Key_K, u"GIU-LAV", RigaComando::Nuova, false,
                            CasoRifiutoRiga::Apre, nullptr},
            // A new row of a printed invoice is a descriptive row: the article typed on it brings no levels.
            CasoRifiutoRiga{"LivelliSuUnaRigaNuovaDiUnaFatturaStampata", Qt::Key_L, u"GIU-LAV", RigaComando::Nuova, true,
                            CasoRifiutoRiga::Rifiuto, kSenzaLivelli},
            // and the creation's button is off on a printed invoice.
            CasoRifiutoRiga{"LivelliCreaSuUnaRigaNuovaDiUnaFatturaStampata", Qt::Key_K, u"GIU-LAV", RigaComando::Nuova,
                            true, CasoRifiutoRiga::Nulla, nullptr},
            // The lots' button is off on a new row, whatever its article.
            CasoRifiutoRiga{"TraccSuUnaRigaNuovaConLivelli", Qt::Key_Z, u"GIU-LAV", RigaComando::Nuova, false,
                            CasoRifiutoRiga::Nulla, nullptr},
            CasoRifiutoRiga{"TraccSuUnaRigaNuovaSenzaLivelli", Qt::Key_Z, u"SIL-ACR", RigaComando::Nuova, false,
                            CasoRifiutoRiga::Nulla, nullptr},
            CasoRifiutoRiga{"TraccSuUnaRigaCambiata", Qt::Key_Z, u"SIL-ACR", RigaComando::Cambiata, false,
                            CasoRifiutoRiga::Rifiuto, kSalvareLotti},
            CasoRifiutoRiga{"TraccSuUnArticoloSenzaLotti", Qt::Key_Z, u"VIT-M6-30", RigaComando::Salvata, false,
                            CasoRifiutoRiga::Rifiuto, u"Articolo per cui non è abilitata la rintracciabilità"})),
    prova::nomeMotoreCaso);

// ---- the header's chosen row ----

struct CasoPosizione {
    const char16_t *nome;
    long scelta;  // the header's row, 0-based; -1 none
    int attesa;   // the row shown, 0-based; -1 the last
};

class PosizioneScelta : public Comandi<std::tuple<Motore, CasoPosizione>> {};

TEST_P(PosizioneScelta, PortaLaGrigliaSullaRigaScelta)
{
    const CasoPosizione &c = std::get<1>(GetParam());
    frmFattDett *w = apriModificabile();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const int n = w->ogLinPag->NumRighe();
    ASSERT_GE(n, 3);
    w->PosizionaRiga(c.scelta);
    const int attesa = c.attesa < 0 ? n - 1 : c.attesa;
    EXPECT_EQ(w->ogLinPag->RigaCorrente(), attesa);
    EXPECT_EQ(w->dbgRiga->currentIndex().row(), attesa);
    EXPECT_EQ(w->txt(10)->text(), QString::number(attesa + 1));
}

INSTANTIATE_TEST_SUITE_P(Riga, PosizioneScelta,
                         ::testing::Combine(prova::motori(),
                                            ::testing::Values(CasoPosizione{u"nessuna riga scelta", -1, 0},
                                                              CasoPosizione{u"la prima", 0, 0},
                                                              CasoPosizione{u"la terza", 2, 2},
                                                              CasoPosizione{u"oltre l ultima", 500, -1})),
                         prova::nomeMotoreCaso);

// ---- read-only ----

struct CasoSolaLettura {
    const char16_t *nome;
    const char16_t *statoFattura;
    const char16_t *parametro;
};

class SolaLettura : public Comandi<std::tuple<Motore, CasoSolaLettura>> {};

TEST_P(SolaLettura, NascondeIComandiCheCambianoLeRigheENonLiEsegue)
{
    const CasoSolaLettura &c = std::get<1>(GetParam());
    frmFattDett *w = apriModificabile([&c](Testata::ContestoDettaglio &ctx) {
        ctx.osStato = QString::fromUtf16(c.statoFattura);
        ctx.osParam = QString::fromUtf16(c.parametro);
    });
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    for (const QString &k : {u"Copia"_s, u"Taglia"_s, u"Incolla"_s, u"Inserisci"_s})
        EXPECT_FALSE(w->tolLinPag->visibile(k)) << k.toStdString();
    EXPECT_FALSE(w->label1(28)->isHidden());
    w->txt(20)->setFocus();
    for (int k : {Qt::Key_O, Qt::Key_X})
        tasto(*w, k, Qt::AltModifier);
    tasto(*w, Qt::Key_F10);
    EXPECT_EQ(marcaCorrente(*w).toInt(), 0);
    EXPECT_EQ(w->miModoCopiaTaglia, 0);
    EXPECT_EQ(w->ogLinPag->Stato(), 1);
    EXPECT_TRUE(messaggi().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Modo, SolaLettura,
                         ::testing::Combine(prova::motori(),
                                            ::testing::Values(CasoSolaLettura{u"fattura stampata", u"S", u""},
                                                              CasoSolaLettura{u"finestra in sola lettura", u"", u"/RO"})),
                         prova::nomeMotoreCaso);

TEST_P(ComandiDett, UnaFatturaModificabileMostraIComandiDelleRighe)
{
    frmFattDett *w = apriModificabile();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    for (const QString &k : {u"Copia"_s, u"Taglia"_s, u"Incolla"_s, u"Inserisci"_s})
        EXPECT_TRUE(w->tolLinPag->visibile(k)) << k.toStdString();
    EXPECT_TRUE(w->label1(28)->isHidden());
}

// ---- command rows and notes ----

struct CasoComando {
    const char16_t *nome;
    const char16_t *codice;
    bool parametroAbilitato;
    bool sottosezione;
};

class ParametroComando : public Comandi<std::tuple<Motore, CasoComando>> {};

TEST_P(ParametroComando, MostraIlParametroSecondoIlCodice)
{
    const CasoComando &c = std::get<1>(GetParam());
    frmFattDett *w = apriModificabile();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    w->txt(910)->setText(u"3"_s);
    w->txtm(420)->setPlainText(u"3"_s);
    w->txt(900)->setText(QString::fromUtf16(c.codice));
    w->ImpParamCom(true);
    // A new choice empties the parameter and the note that keeps it.
    EXPECT_TRUE(w->txt(910)->text().isEmpty());
    EXPECT_TRUE(w->txtm(420)->toPlainText().isEmpty());
    EXPECT_EQ(w->txt(910)->isHidden(), c.sottosezione);
    EXPECT_EQ(w->cob(920)->isHidden(), !c.sottosezione);
    if (!c.sottosezione) {
        EXPECT_EQ(w->txt(910)->isEnabled(), c.parametroAbilitato);
    }
}

INSTANTIATE_TEST_SUITE_P(Comando, ParametroComando,
                         ::testing::Combine(prova::motori(),
                                            ::testing::Values(CasoComando{u"TD stampa testata", u"TD", false, false},
                                                              CasoComando{u"SR salta n righe", u"SR", true, false},
                                                              CasoComando{u"AZ azzera il parziale", u"AZ", false, false},
                                                              CasoComando{u"SS sottosezione", u"SS", false, true})),
                         prova::nomeMotoreCaso);

TEST_P(ComandiDett, IlContatoreContaLaNotaOIlTestoDellaRigaDescrittiva)
{
    frmFattDett *w = apriModificabile();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    w->txtm(420)->setPlainText(u"Nota di prova"_s);
    w->txtm(425)->setPlainText(u"ab"_s);
    w->txt(20)->setFocus();
    w->ContaCarNota();
    EXPECT_EQ(w->labNumCar[0]->text(), u"13"_s);
    EXPECT_EQ(w->labNumCar[1]->text(), u"13"_s);
    // With the focus in the descriptive row's box, that box is counted.
    w->PicDettStack->setCurrentWidget(w->PicDett[1]);
    w->txtm(425)->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w->txtm(425));
    w->ContaCarNota();
    EXPECT_EQ(w->labNumCar[0]->text(), u"2"_s);
    EXPECT_EQ(w->labNumCar[1]->text(), u"2"_s);
}

TEST_P(ComandiDett, CampiDellaGrigliaESegnalibroPerLeRoutineComuni)
{
    frmFattDett *w = apriModificabile();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const QVariant nome = w->ovField(0, u"name"_s);
    EXPECT_FALSE(nome.toString().isEmpty());
    EXPECT_EQ(w->ovField(0, u"NAME"_s), nome);
    EXPECT_FALSE(w->ovField(0, u"colore"_s).isValid());
    // A column the grid does not have answers each property's default.
    EXPECT_EQ(w->ovField(999, u"type"_s).toInt(), 10);
    EXPECT_EQ(w->ovField(999, u"dataupdatable"_s).toBool(), false);

    w->ovfrmBookmark(u"12"_s);
    EXPECT_TRUE(w->tolLinPag->abilitato(u"VaiA"_s));
    EXPECT_EQ(w->ovfrmBookmark(), u"12"_s);
    w->ovfrmBookmark(QString());
    EXPECT_FALSE(w->tolLinPag->abilitato(u"VaiA"_s));
}

INSTANTIATE_TEST_SUITE_P(Motori, ComandiDett, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace comandidetttest
}  // namespace provadett
