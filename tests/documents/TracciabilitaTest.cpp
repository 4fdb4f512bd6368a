// The lots of a detail line as the clerk records them: on demo invoice 4 (warehouse 01, not
// printed), its SIL-ACR line raised to 25 units and stripped of its lots, with three lots of the
// article's own loaded into 01 (F1 10 units expiring 31/03, F2 10 expiring 30/04, F3 20 expiring
// 31/05; the demo's own lots of the article closed by hand). The clerk opens the traceability
// window with "Tracc", lets the lots be allocated or types them, saves, deletes, and leaves the
// invoice with or without saving; every engine.
#include "detail/ProvaDett.h"

#include "documents/FrmEleLottiForn.h"
#include "documents/FrmMovTracc.h"
#include "documents/FrmTraccSel.h"
#include "documents/ServiziDocumenti.h"
#include "documents/UtilLotto.h"
#include "shell/Impostazioni.h"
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

constexpr qint32 kFattura = 4;

template <class P>
class Tracciabilita : public DettDbCon<P> {
protected:
    void SetUp() override
    {
        DettDbCon<P>::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        Impostazioni::ImpVarAzienda();
        stato().calcoli.giNumDecQtaAz = 2;
        Documenti::installaLotti();
        this->esegui(u"UPDATE Lotti SET Chiuso = 'F' WHERE Articolo = 'SIL-ACR'"_s);
        this->esegui(u"DELETE FROM FattRintraccia WHERE Anno = 2025 AND NumReg = ? AND Articolo = 'SIL-ACR'"_s, {kFattura});
        this->esegui(u"UPDATE FatDett SET Qta = 25 WHERE Anno = 2025 AND NumRif = ? AND Articolo = 'SIL-ACR'"_s, {kFattura});
        carica("F1", 10, QDate(2025, 3, 31), 901);
        carica("F2", 10, QDate(2025, 4, 30), 902);
        carica("F3", 20, QDate(2025, 5, 31), 903);
    }
    void TearDown() override
    {
        Dettaglio::fabbricaTracciabilita() = nullptr;
        Dettaglio::regoleLottiRiga().reset();
        DettDbCon<P>::TearDown();
    }

    void carica(const char *lotto, double qta, const QDate &scadenza, int mov)
    {
        this->esegui(u"INSERT INTO Lotti (Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto,"
                     " Descrizione, DataScadenza, Chiuso) VALUES ('SIL-ACR', '40', '01', '0003', ?, 1, ?, ?, 'A')"_s,
                     {QString::fromLatin1(lotto), u"Lotto "_s + QString::fromLatin1(lotto), scadenza});
        this->esegui(u"INSERT INTO MovMagTes (Anno, NumReg, MagCausale, MagazzinoProv, MagazzinoDest)"
                     " VALUES (2025, ?, 'ACQ', NULL, '01')"_s,
                     {mov});
        this->esegui(u"INSERT INTO MovMagRintraccia (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor,"
                     " ContoCliFor, Lotto, NrProgLotto, Qta, TipOpe) VALUES (2025, ?, 1, 'SIL-ACR', '40', '01', '0003',"
                     " ?, 1, ?, 'C')"_s,
                     {mov, QString::fromLatin1(lotto), qta});
    }

    // The invoice open in the detail window (loaded again in `gia`), on its SIL-ACR line, the
    // lots settings as given.
    frmFattDett *apriSullaRiga(const QString &modVis, int qtaVer = 1, bool divBloc = false, frmFattDett *gia = nullptr)
    {
        const auto adatta = [&](Testata::ContestoDettaglio &c) {
            // The header hands the invoice's warehouse down with its lot operation.
            c.osMagazzino = u"01"_s;
            c.osLottoTipOpe = u"S"_s;
            c.osModVisLotti = modVis;
            c.osVisLottiOrd = u"D"_s;
            c.obVisLottiScad = true;
            c.oiTracQtaVer = qtaVer;
            c.obTracQtaDivBloc = divBloc;
        };
        frmFattDett *w = gia ? (this->ricarica(*gia, kFattura, adatta) ? gia : nullptr) : this->apri(kFattura, adatta);
        if (!w)
            return nullptr;
        this->premi(*w, u"Inizio"_s);
        this->attendiAzioni(*w);
        EXPECT_EQ(w->txt(20)->text().trimmed(), u"SIL-ACR"_s);
        return w;
    }

    // "Tracc" clicked: the traceability window open over the disabled detail window.
    QPointer<Documenti::FrmMovTracc> tracc(frmFattDett &w, bool attiva = true)
    {
        this->premi(w, u"Tracc"_s);
        auto *f = w.mFrmTracc ? dynamic_cast<Documenti::FrmMovTracc *>(w.mFrmTracc->finestra()) : nullptr;
        if (!f)
            return nullptr;
        EXPECT_FALSE(w.isEnabled());
        // The keys reach the window's boxes only once it is the active window.
        if (attiva)
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }

    static void chiudi(QPointer<Documenti::FrmMovTracc> &f)
    {
        prova::premi(f->tolLinPag, u"Chiudi"_s);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // "lotto=quantità" of the line's lot rows in `tabella`.
    QString righeLotti(const QString &tabella)
    {
        QSqlQuery q = this->db.EseguiParametri(this->chiave,
                                               u"SELECT Lotto, Qta FROM %1 WHERE Anno = 2025 AND NumReg = ?"
                                               " AND Articolo = 'SIL-ACR' ORDER BY Lotto"_s.arg(tabella),
                                               {kFattura});
        QStringList s;
        while (q.next())
            s << q.value(0).toString() + u'=' + QString::number(q.value(1).toDouble());
        return s.join(u' ');
    }
    QString stati()
    {
        QSqlQuery q = this->db.EseguiParametri(
            this->chiave, u"SELECT Lotto, Chiuso FROM Lotti WHERE Lotto IN ('F1', 'F2', 'F3') ORDER BY Lotto"_s, {});
        QStringList s;
        while (q.next())
            s << q.value(0).toString() + u'=' + q.value(1).toString();
        return s.join(u' ');
    }
    double saldo(const char *lotto)
    {
        return UtilLotto::CalcSaldoLotto(Comune::dittaCorrente(), u"01"_s,
                                         {u"SIL-ACR"_s, u"40"_s, u"01"_s, u"0003"_s, QString::fromLatin1(lotto), 1}, {})
            .saldo();
    }
    // The grid's column of that heading, row by row.
    static QStringList colonnaGriglia(QTableView *g, const QString &titolo)
    {
        QAbstractItemModel *m = g->model();
        int col = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == titolo)
                col = c;
        QStringList s;
        for (int r = 0; col >= 0 && r < m->rowCount(); ++r)
            s << m->index(r, col).data().toString().trimmed();
        return s;
    }
};

using LottiDellaRigaDett = Tracciabilita<Motore>;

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
    frmFattDett *w = apriSullaRiga(u"I"_s);
    ASSERT_NE(w, nullptr);
    QPointer<Documenti::FrmMovTracc> f = tracc(*w, false);
    ASSERT_TRUE(f);
    // "I": the list spread, then the selection window opens by itself.
    ASSERT_TRUE(prova::attendi([&] { return f && f->frmTraccSel(); }, 3000));
    Documenti::FrmTraccSel *s = f->frmTraccSel();
    EXPECT_EQ(colonnaGriglia(s->dbgLista, u"Lotto"_s), (QStringList{u"F1"_s, u"F2"_s, u"F3"_s}));
    EXPECT_EQ(colonnaGriglia(s->dbgLista, u"Qta_Mov"_s), (QStringList{u"10"_s, u"10"_s, u"5"_s}));
    EXPECT_EQ(s->lab(25)->text(), u"0"_s);
    // The clerk takes 3 from F3 instead of 5: 2 are missing.
    const QModelIndex cella = s->modello->index(2, Documenti::FrmTraccSel::cMov);
    s->dbgLista->setFocus();
    s->dbgLista->setCurrentIndex(cella);
    QTest::keyClick(s->dbgLista, Qt::Key_3);
    auto *editor = s->dbgLista->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Tab);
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

INSTANTIATE_TEST_SUITE_P(Lotti, LottiDellaRigaDett, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace tracciabilitatest
}  // namespace provadett
