// The lots of a detail line as the clerk records them (the invoice and lots of ProvaTracc.h): the
// clerk opens the traceability window with "Tracc", lets the lots be allocated or types them,
// saves, deletes, and leaves the invoice with or without saving; every engine.
#include "ProvaTracc.h"

#include "documents/FrmEleLottiForn.h"
#include "documents/FrmMovTracc.h"
#include "documents/FrmTraccSel.h"
#include "documents/ServiziDocumenti.h"
#include "documents/UtilLotto.h"
#include "shell/Impostazioni.h"
#include "support/AltroBanco.h"
#include "support/Attesa.h"
#include "support/Tastiera.h"

#include <QApplication>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace tracciabilitatest {
namespace {

using tracc::kFattura;
template <class P>
using Tracciabilita = tracc::Tracciabilita<P>;

using LottiDellaRigaDett = Tracciabilita<Motore>;

// Types `testo` into the quantity taken from F3 (the third lot of the selection list), as the
// clerk does, and leaves the cell with Tab.
void scriviQtaF3(Documenti::FrmTraccSel &s, const QString &testo)
{
    s.dbgLista->setFocus();
    s.dbgLista->setCurrentIndex(s.modello->index(2, Documenti::FrmTraccSel::cMov));
    QTest::keyClicks(s.dbgLista, testo.left(1));
    auto *editor = s.dbgLista->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, testo.mid(1));
    QTest::keyClick(editor, Qt::Key_Tab);
}

TEST_P(LottiDellaRigaDett, VenticinqueUnitaDaiLottiPerScadenzaPoiSalva)
{
    frmFattDett *w = apriSullaRiga(u"A"_s);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    QPointer<Documenti::FrmMovTracc> f = tracc(*w);
    ASSERT_TRUE(f) << messaggi().join(u'|').toStdString();
    // Allocated at once, by expiry: F1 10, F2 10, and the 5 still missing from F3.
    EXPECT_EQ(colonnaGriglia(f->dbgRiga, u"Lotto"_s), (QStringList{u"F1"_s, u"F2"_s, u"F3"_s}));
    EXPECT_EQ(righeLotti(u"FattRintracciaApp"_s), u"F1=10 F2=10 F3=5"_s);
    EXPECT_EQ(righeLotti(u"FattRintraccia"_s), QString());  // the archive only with the save
    EXPECT_EQ(stati(), u"F1=C F2=C F3=A"_s);
    chiudi(f);
    EXPECT_TRUE(f.isNull());
    EXPECT_TRUE(w->isEnabled());

    // The invoice saved: the lots reach the archive, F3 keeps 20 - 5 = 15.
    premi(*w, u"Chiudi"_s);
    EXPECT_EQ(righeLotti(u"FattRintraccia"_s), u"F1=10 F2=10 F3=5"_s);
    EXPECT_EQ(stati(), u"F1=C F2=C F3=A"_s);
    EXPECT_DOUBLE_EQ(saldo("F3"), 15);
    EXPECT_TRUE(messaggi().isEmpty());
}

// Two ways of giving the allocated lots back: the line deleted (then the invoice saved), or the
// edit left without saving.
struct CasoRestituzione {
    const char *nome;
    const char *comando;
    bool salvaDopo;
};
void PrintTo(const CasoRestituzione &c, std::ostream *os) { *os << c.nome; }

using LottiRestituiti = Tracciabilita<std::tuple<Motore, CasoRestituzione>>;

TEST_P(LottiRestituiti, ILottiEsauritiSiRiapronoENullaResta)
{
    const CasoRestituzione &c = std::get<1>(GetParam());
    frmFattDett *w = apriSullaRiga(u"A"_s);
    ASSERT_NE(w, nullptr);
    QPointer<Documenti::FrmMovTracc> f = tracc(*w);
    ASSERT_TRUE(f);
    EXPECT_EQ(stati(), u"F1=C F2=C F3=A"_s);
    chiudi(f);
    // The delete's question, or the one of leaving without saving: yes.
    risposte = {1};
    premi(*w, QString::fromLatin1(c.comando));
    attendiAzioni(*w);
    EXPECT_EQ(righeLotti(u"FattRintracciaApp"_s), QString());
    EXPECT_EQ(stati(), u"F1=A F2=A F3=A"_s);
    if (c.salvaDopo)
        premi(*w, u"Chiudi"_s);
    EXPECT_EQ(righeLotti(u"FattRintraccia"_s), QString());
    EXPECT_DOUBLE_EQ(saldo("F1"), 10);
}

INSTANTIATE_TEST_SUITE_P(Lotti, LottiRestituiti,
                         ::testing::Combine(prova::motori(),
                                            ::testing::Values(CasoRestituzione{"riga cancellata", "Cancella", true},
                                                              CasoRestituzione{"uscita senza salvare", "EsciNoSalva", false})),
                         prova::nomeMotoreCaso);

TEST_P(LottiDellaRigaDett, UnaRigaScrittaAManoControllaLaQuantitaDelLotto)
{
    frmFattDett *w = apriSullaRiga(u"P"_s);
    ASSERT_NE(w, nullptr);
    QPointer<Documenti::FrmMovTracc> f = tracc(*w);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ogLinPag->NumRighe(), 0);
    prova::premi(f->tolLinPag, u"Nuovo"_s);
    // The new row proposes the whole line: 25 - 0.
    EXPECT_EQ(Funzioni::ValDbl(f->txt(50)->text()), 25.0);
    digita(*f, 46, u"40010003"_s);
    QTest::keyClick(f->txt(46), Qt::Key_Tab);
    EXPECT_EQ(f->txt(46)->text(), u"40-01-0003"_s);
    digita(*f, 30, u"F1"_s);
    QTest::keyClick(f->txt(30), Qt::Key_Tab);
    EXPECT_EQ(f->txt(60)->text(), u"Lotto F1"_s);  // the lot's master decoded
    messaggi();
    // 25 from F1, which holds 10: "Imposta la quantità" puts the 10 in and saves nothing.
    risposte = {3};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    EXPECT_EQ(messaggi(), QStringList{u"Quantità caricata insufficiente per gli scarichi richiesti\r\nQuantità disponibile: 10"_s});
    EXPECT_EQ(Funzioni::ValDbl(f->txt(50)->text()), 10.0);
    EXPECT_EQ(righeLotti(u"FattRintracciaApp"_s), QString());
    // Saved again with F10: written, F1 used up, and a new row proposes the 15 still missing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(righeLotti(u"FattRintracciaApp"_s), u"F1=10"_s);
    EXPECT_EQ(stati(), u"F1=C F2=A F3=A"_s);
    EXPECT_EQ(f->ogLinPag->Stato(), 2);
    EXPECT_EQ(Funzioni::ValDbl(f->txt(50)->text()), 15.0);
    // F10 on the blank new row drops it and closes the window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
    EXPECT_TRUE(w->isEnabled());
}

TEST_P(LottiDellaRigaDett, CambiatoIlLottoDiUnaRigaSiRiapreQuelloLasciato)
{
    frmFattDett *w = apriSullaRiga(u"P"_s);
    ASSERT_NE(w, nullptr);
    esegui(u"INSERT INTO FattRintracciaApp (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, ContoCliFor,"
           " Lotto, NrProgLotto, Qta, TipOpe) SELECT 2025, ?, RigLiv, 'SIL-ACR', '40', '01', '0003', 'F1', 1, 10, 'S'"
           " FROM FatDettApp WHERE Anno = 2025 AND NumRif = ? AND Articolo = 'SIL-ACR'"_s,
           {kFattura, kFattura});
    esegui(u"UPDATE Lotti SET Chiuso = 'C' WHERE Lotto = 'F1'"_s);
    QPointer<Documenti::FrmMovTracc> f = tracc(*w);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->ogLinPag->NumRighe(), 1);
    // The lot's key changed from F1 to F2 on the stored row.
    digita(*f, 30, u"F2"_s);
    QTest::keyClick(f->txt(30), Qt::Key_Tab);
    prova::premi(f->tolLinPag, u"Salva"_s);
    EXPECT_EQ(righeLotti(u"FattRintracciaApp"_s), u"F2=10"_s);
    // F1 gets its 10 back, F2 gives them.
    EXPECT_EQ(stati(), u"F1=A F2=C F3=A"_s);
    // The row deleted in the window: F2 reopens in the same transaction.
    risposte = {1};
    prova::premi(f->tolLinPag, u"Cancella"_s);
    EXPECT_EQ(righeLotti(u"FattRintracciaApp"_s), QString());
    EXPECT_EQ(stati(), u"F1=A F2=A F3=A"_s);
    chiudi(f);
    EXPECT_TRUE(f.isNull());
}

TEST_P(LottiDellaRigaDett, LaSelezioneProponeIlRipartoEOkLoScriveNellaRiga)
{
    // "I": the list spread, then the selection window opens by itself.
    QPointer<Documenti::FrmMovTracc> f;
    Documenti::FrmTraccSel *s = selezioneProposta(f);
    ASSERT_NE(s, nullptr) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(colonnaGriglia(s->dbgLista, u"Lotto"_s), (QStringList{u"F1"_s, u"F2"_s, u"F3"_s}));
    EXPECT_EQ(colonnaGriglia(s->dbgLista, u"Qta_Mov"_s), (QStringList{u"10"_s, u"10"_s, u"5"_s}));
    EXPECT_EQ(s->lab(25)->text(), u"0"_s);
    // The clerk takes 3 from F3 instead of 5: 2 are missing.
    ASSERT_NO_FATAL_FAILURE(scriviQtaF3(*s, u"3"_s));
    EXPECT_EQ(s->lab(25)->text(), u"2"_s);
    QTest::mouseClick(s->comOk, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f->frmTraccSel(), nullptr);
    EXPECT_EQ(righeLotti(u"FattRintracciaApp"_s), u"F1=10 F2=10 F3=3"_s);
    EXPECT_EQ(f->ogLinPag->NumRighe(), 3);
    EXPECT_EQ(stati(), u"F1=C F2=C F3=A"_s);
    chiudi(f);
    EXPECT_TRUE(f.isNull());
}

TEST_P(LottiDellaRigaDett, ArticoloObbligatorioChiedePrimaDiUscireSenzaLotti)
{
    esegui(u"UPDATE Articoli SET GestRintraccia = 'O' WHERE Articolo = 'SIL-ACR'"_s);
    frmFattDett *w = apriSullaRiga(u"P"_s);
    ASSERT_NE(w, nullptr);
    QPointer<Documenti::FrmMovTracc> f = tracc(*w);
    ASSERT_TRUE(f);
    messaggi();
    risposte = {1};  // "&Annulla": stays
    chiudi(f);
    EXPECT_EQ(messaggi(), QStringList{u"Articolo con gestione rintracciabilità obbligatoria\r\n"
                                      u"Uscire senza inserire dati relativi alla rintracciabilità?"_s});
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(w->isEnabled());
    risposte = {2};  // "&Conferma"
    chiudi(f);
    EXPECT_TRUE(f.isNull());
    EXPECT_TRUE(w->isEnabled());
}

TEST_P(LottiDellaRigaDett, UnLottoDelFornitoreDiUnAltroArticoloSiDuplicaPerLaRiga)
{
    menu.impostaVar(NomeParPers(u"Rintraccia"_s, u"hlpLottoForn"_s), u"S"_s);
    frmFattDett *w = apriSullaRiga(u"P"_s);
    ASSERT_NE(w, nullptr);
    QPointer<Documenti::FrmMovTracc> f = tracc(*w);
    ASSERT_TRUE(f);
    prova::premi(f->tolLinPag, u"Nuovo"_s);
    digita(*f, 46, u"40-01-0003"_s);
    QTest::keyClick(f->txt(46), Qt::Key_Tab);
    ASSERT_TRUE(f->comHlp(45)->isVisible());
    QTest::mouseClick(f->comHlp(45), Qt::LeftButton);
    Documenti::FrmEleLottiForn *e = f->frmEleLottiForn();
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(f->isEnabled());
    // The supplier's open lots of every article: the demo's LB118 and LB121 of LUB-SPR, and ours.
    QStringList lotti;
    for (int r = 0; r < e->modello->rowCount(); ++r)
        lotti << e->modello->item(r, 0)->text().trimmed() + u'/' + e->modello->item(r, 1)->text().trimmed();
    EXPECT_EQ(lotti, (QStringList{u"LUB-SPR/LB118"_s, u"LUB-SPR/LB121"_s, u"SIL-ACR/F1"_s, u"SIL-ACR/F2"_s, u"SIL-ACR/F3"_s}));
    QTest::mouseClick(e->dbgRiga->viewport(), Qt::LeftButton, Qt::NoModifier,
                      e->dbgRiga->visualRect(e->modello->index(0, 1)).center());
    QTest::mouseClick(e->ComDuplica, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f->frmEleLottiForn(), nullptr);
    EXPECT_TRUE(f->isEnabled());
    // LB118 now also a lot of SIL-ACR, open, with the original's data; the boxes show it.
    EXPECT_EQ(valore(u"SELECT Chiuso FROM Lotti WHERE Articolo = 'SIL-ACR' AND Lotto = 'LB118'"_s).toString(), u"A"_s);
    EXPECT_EQ(f->txt(30)->text(), u"LB118"_s);
    EXPECT_EQ(f->txt(40)->text(), u"1"_s);
    EXPECT_EQ(f->txt(60)->text(), u"Lotto di produzione LB118"_s);
    risposte = {1};  // the new row dropped on the way out
    chiudi(f);
    EXPECT_TRUE(f.isNull());
}


// ---- what the lot boxes refuse ----

// A lot row of an unload whose lot the master does not hold: the save refuses it before any
// question of quantities, says why and leaves the clerk in the lot box.
struct CasoRigaRifiutata {
    const char *nome;
    const char16_t *lotto, *progr, *qta;  // typed into the boxes ("" left as proposed)
    bool conF10;                          // saved with F10, else with "Salva"
    const char16_t *messaggio;
    int campo;  // the box the clerk is left in
};
void PrintTo(const CasoRigaRifiutata &c, std::ostream *os) { *os << c.nome; }

using RigaLottoRifiutata = Tracciabilita<std::tuple<Motore, CasoRigaRifiutata>>;

TEST_P(RigaLottoRifiutata, NonSiScriveEIlCommessoSaPerche)
{
    const CasoRigaRifiutata &c = std::get<1>(GetParam());
    frmFattDett *w = apriSullaRiga(u"P"_s);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    QPointer<Documenti::FrmMovTracc> f = tracc(*w);
    ASSERT_TRUE(f) << messaggi().join(u'|').toStdString();
    prova::premi(f->tolLinPag, u"Nuovo"_s);
    digita(*f, 46, u"40010003"_s);
    QTest::keyClick(f->txt(46), Qt::Key_Tab);
    for (const auto &[i, testo] : {std::pair{30, c.lotto}, std::pair{40, c.progr}, std::pair{50, c.qta}}) {
        if (!*testo)
            continue;
        digita(*f, i, QString::fromUtf16(testo));
        QTest::keyClick(f->txt(i), Qt::Key_Tab);
    }
    messaggi();
    // Whatever question a quantity check would ask: its "&Ok".
    risposte = {1, 1};
    if (c.conF10)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    else
        prova::premi(f->tolLinPag, u"Salva"_s);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(messaggi(), QStringList{QString::fromUtf16(c.messaggio)});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ogLinPag->Stato(), 2);
    EXPECT_EQ(QApplication::focusWidget(), f->txt(c.campo));
    EXPECT_EQ(righeLotti(u"FattRintracciaApp"_s), QString());
    EXPECT_EQ(stati(), u"F1=A F2=A F3=A"_s);
}

const CasoRigaRifiutata kRigheRifiutate[] = {
    {"lotto inesistente con F10", u"ZZZ9", u"", u"24", true, u"Lotto inesistente", 30},
    {"progressivo inesistente con Salva", u"F1", u"2", u"5", false, u"Lotto inesistente", 30},
};

INSTANTIATE_TEST_SUITE_P(Lotti, RigaLottoRifiutata,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(kRigheRifiutate)), prova::nomeMotoreCaso);

// A stored lot row of a lot the master lacks is shown: written again it is refused, deleted it goes.
TEST_P(LottiDellaRigaDett, UnaRigaSalvataDiUnLottoInesistenteSiVedeNonSiRiscriveESiCancella)
{
    frmFattDett *w = apriSullaRiga(u"P"_s);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    esegui(u"INSERT INTO FattRintracciaApp (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, ContoCliFor,"
           " Lotto, NrProgLotto, Qta, TipOpe) SELECT Anno, NumRif, RigLiv, Articolo, '40', '01', '0003', 'ZZZ9', 1, 24, 'S'"
           " FROM FatDettApp WHERE Anno = 2025 AND NumRif = ? AND Articolo = 'SIL-ACR'"_s,
           {kFattura});
    QPointer<Documenti::FrmMovTracc> f = tracc(*w);
    ASSERT_TRUE(f) << messaggi().join(u'|').toStdString();
    ASSERT_EQ(colonnaGriglia(f->dbgRiga, u"Lotto"_s), QStringList{u"ZZZ9"_s});
    digita(*f, 50, u"20"_s);
    QTest::keyClick(f->txt(50), Qt::Key_Tab);
    messaggi();
    risposte = {1, 1};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(messaggi(), QStringList{u"Lotto inesistente"_s});
    ASSERT_TRUE(f);
    EXPECT_EQ(QApplication::focusWidget(), f->txt(30));
    EXPECT_EQ(righeLotti(u"FattRintracciaApp"_s), u"ZZZ9=24"_s);

    risposte = {1, 1};
    prova::premi(f->tolLinPag, u"Cancella"_s);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(righeLotti(u"FattRintracciaApp"_s), QString());
}

// A quantity of the selection list that is no number is refused: the cell keeps what it had.
TEST_P(LottiDellaRigaDett, NellaSelezioneUnaQuantitaNonNumericaERifiutata)
{
    QPointer<Documenti::FrmMovTracc> f;
    Documenti::FrmTraccSel *s = selezioneProposta(f);
    ASSERT_NE(s, nullptr) << messaggi().join(u'|').toStdString();
    ASSERT_EQ(colonnaGriglia(s->dbgLista, u"Qta_Mov"_s), (QStringList{u"10"_s, u"10"_s, u"5"_s}));
    messaggi();
    ASSERT_NO_FATAL_FAILURE(scriviQtaF3(*s, u"abc"_s));
    EXPECT_EQ(messaggi(), QStringList{u"Campo numerico: valore non valido"_s});
    EXPECT_EQ(colonnaGriglia(s->dbgLista, u"Qta_Mov"_s), (QStringList{u"10"_s, u"10"_s, u"5"_s}));
    EXPECT_EQ(s->lab(25)->text(), u"0"_s);
    QTest::mouseClick(s->comOk, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(righeLotti(u"FattRintracciaApp"_s), u"F1=10 F2=10 F3=5"_s);
}

INSTANTIATE_TEST_SUITE_P(Lotti, LottiDellaRigaDett, prova::motori(), prova::nomeMotore);

// ---- the line's lots once the invoice's lock was taken away ----

// What the clerk writes in the traceability window after another hand deleted the invoice's
// lock row and another program took the lock.
enum class ScritturaLotti { RigaNuova, RigaCancellata, Selezione };
struct CasoLottiSenzaBlocco {
    const char *nome;
    ScritturaLotti scrittura;
};
void PrintTo(const CasoLottiSenzaBlocco &c, std::ostream *os) { *os << c.nome; }

using LottiSenzaBlocco = Tracciabilita<std::tuple<Motore, CasoLottiSenzaBlocco>>;

// Each write of the line's lot rows checks the lock row inside its transaction: refused in the
// words of the lines' close, the working lot rows and the lots' states stay as they were.
TEST_P(LottiSenzaBlocco, LaScritturaDeiLottiSenzaIlBloccoNonCambiaNulla)
{
    const ScritturaLotti scrittura = std::get<1>(GetParam()).scrittura;
    QPointer<Documenti::FrmMovTracc> f;
    Documenti::FrmTraccSel *s = nullptr;
    if (scrittura == ScritturaLotti::Selezione) {
        s = selezioneProposta(f);
        ASSERT_NE(s, nullptr) << messaggi().join(u'|').toStdString();
    } else {
        frmFattDett *w = apriSullaRiga(u"P"_s);
        ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
        if (scrittura == ScritturaLotti::RigaCancellata) {
            esegui(u"INSERT INTO FattRintracciaApp (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, "
                   "ContoCliFor, Lotto, NrProgLotto, Qta, TipOpe) SELECT 2025, ?, RigLiv, 'SIL-ACR', '40', '01', "
                   "'0003', 'F1', 1, 10, 'S' FROM FatDettApp WHERE Anno = 2025 AND NumRif = ? AND Articolo = 'SIL-ACR'"_s,
                   {kFattura, kFattura});
            esegui(u"UPDATE Lotti SET Chiuso = 'C' WHERE Lotto = 'F1'"_s);
        }
        f = tracc(*w);
        ASSERT_TRUE(f) << messaggi().join(u'|').toStdString();
    }
    const QString righePrima = righeLotti(u"FattRintracciaApp"_s);
    const QString statiPrima = stati();
    messaggi();
    prova::AltroBanco altro;
    ASSERT_NO_FATAL_FAILURE(altro.prende(db, chiave, menu, 2025, kFattura));

    switch (scrittura) {
    case ScritturaLotti::RigaNuova:
        prova::premi(f->tolLinPag, u"Nuovo"_s);
        digita(*f, 46, u"40010003"_s);
        QTest::keyClick(f->txt(46), Qt::Key_Tab);
        digita(*f, 30, u"F1"_s);
        QTest::keyClick(f->txt(30), Qt::Key_Tab);
        digita(*f, 50, u"5"_s);
        QTest::keyClick(f->txt(50), Qt::Key_Tab);
        prova::premi(f->tolLinPag, u"Salva"_s);
        break;
    case ScritturaLotti::RigaCancellata:
        risposte = {1};
        prova::premi(f->tolLinPag, u"Cancella"_s);
        break;
    case ScritturaLotti::Selezione:
        QTest::mouseClick(s->comOk, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        break;
    }
    const QStringList detti = messaggi();
    EXPECT_TRUE(prova::rifiutoSenzaBlocco(detti)) << detti.join(u'|').toStdString();
    EXPECT_EQ(righeLotti(u"FattRintracciaApp"_s), righePrima);
    EXPECT_EQ(stati(), statiPrima);
}

INSTANTIATE_TEST_SUITE_P(
    Lotti, LottiSenzaBlocco,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoLottiSenzaBlocco{"una riga scritta a mano", ScritturaLotti::RigaNuova},
                                         CasoLottiSenzaBlocco{"una riga cancellata", ScritturaLotti::RigaCancellata},
                                         CasoLottiSenzaBlocco{"la lista di selezione", ScritturaLotti::Selezione})),
    prova::nomeMotoreCaso);

}  // namespace
}  // namespace tracciabilitatest
}  // namespace provadett
