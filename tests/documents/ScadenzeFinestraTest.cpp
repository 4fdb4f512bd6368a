// The due-dates window opened from the invoice header on the demo company and driven as the clerk
// drives it: the header's "Scadenziario", keys in the date box and the grid, the two buttons of
// the window with scripted answers, F10 to close; then the stored due dates, the lock and the
// header.
#include "ScadenzeProva.h"
#include "documents/FattScadenze.h"
#include "documents/ServiziDocumenti.h"
#include "header/ProvaTestata.h"
#include "shell/MsgCom.h"
#include "suite/core/Domande.h"
#include "support/AltroBanco.h"
#include "support/Attesa.h"
#include "support/NomiCasi.h"
#include "support/TestoVisibile.h"

#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QSet>
#include <QTableView>
#include <QTest>

namespace scadenzefinestratest {
namespace {

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace provascadenze;

// Invoice 4 of the demo company: not printed, no document date, paid by bank transfer at 30 days.
constexpr int kNumRif = 4;

// The header fixture with the real due-dates window installed; P the test's parameter.
template <class P>
class ScadenzeFinestraCon : public provatestata::TestataDbCon<P> {
protected:
    using provatestata::TestataCore::esegui;
    using provatestata::TestataCore::messaggi;
    using provatestata::TestataCore::valore;
    void SetUp() override
    {
        provatestata::TestataDbCon<P>::SetUp();
        Documenti::installaScadenze();
    }
    void TearDown() override
    {
        provatestata::TestataDbCon<P>::TearDown();
        Testata::fabbricaScadenze() = nullptr;
    }

    // The header shows the invoice and the clerk presses "Scadenziario".
    frmFattScadenze *apriScadenze(frmFattTest *&testata)
    {
        testata = this->mostra(u"S"_s, kNumRif);
        if (!testata)
            return nullptr;
        this->premi(*testata, u"Scadenziario"_s);
        auto *s = qobject_cast<frmFattScadenze *>(testata->ofrmScadenze);
        if (!s || !s->isVisible())
            return nullptr;
        EXPECT_TRUE(prova::finestraAttiva(s));
        return s;
    }
    QString blocco()
    {
        const QVariant v = valore(u"SELECT Stato FROM LockGest WHERE Tipo = 'F' AND Anno = ? AND NumReg = ?"_s,
                                  {kAnno, kNumRif});
        return v.isValid() ? v.toString() : u"<nessuno>"_s;
    }
    std::vector<RigaScadenza> righe() { return righeScadenze(this->db, this->chiave, kNumRif); }
    PiedeCent piede() { return piedeCent({this->db, this->chiave, &this->menu}, kNumRif); }

    // Types into the window's date box and leaves it with Tab.
    void scriviData(frmFattScadenze &s, const QString &testo)
    {
        this->digita(s, 10, testo);
        QTest::keyClick(s.txt(10), Qt::Key_Tab);
    }
    // The clerk opens the cell of row `riga` and column `campo`, types over it and confirms with
    // Enter.
    static void scriviCella(frmFattScadenze &s, int riga, const QString &campo, const QString &testo)
    {
        s.dbgRiga->setFocus();
        const QModelIndex i = s.ogComlin()->modello()->index(riga, s.colonna(campo));
        s.dbgRiga->setCurrentIndex(i);
        s.dbgRiga->edit(i);
        auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(e, nullptr) << campo.toStdString();
        e->selectAll();
        QTest::keyClicks(e, testo);
        QTest::keyClick(e, Qt::Key_Return);
        // The view commits the editor once the key has been handled.
        QCoreApplication::processEvents();
    }
    static void premiBarra(frmFattScadenze &s, const QString &k)
    {
        QAction *a = s.tolComlin->pulsante(k);
        ASSERT_NE(a, nullptr);
        a->trigger();
    }
    // The clerk closes the window with F10; the header is back.
    void chiudiConF10(frmFattScadenze &s, frmFattTest &testata)
    {
        // F10 where the focus is.
        QWidget *fuoco = QApplication::focusWidget();
        QTest::keyClick(fuoco && fuoco->window() == &s ? fuoco : static_cast<QWidget *>(&s), Qt::Key_F10);
        EXPECT_FALSE(s.isVisible());
        EXPECT_EQ(testata.oiInDett, -1);
        EXPECT_TRUE(testata.isEnabled());
        EXPECT_EQ(blocco(), u"<nessuno>"_s);
    }
};

using ScadenzeFinestra = ScadenzeFinestraCon<Motore>;

TEST_P(ScadenzeFinestra, IlClerkRigeneraModificaAzzeraEChiude)
{
    frmFattTest *testata = nullptr;
    frmFattScadenze *s = apriScadenze(testata);
    ASSERT_NE(s, nullptr) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(s->windowTitle().left(12), u"Scadenziario"_s);
    // The invoice is held while its due dates are open; it has no document date.
    EXPECT_EQ(blocco(), u"S"_s);
    EXPECT_TRUE(s->labData->isVisible());
    EXPECT_TRUE(s->txt(10)->text().isEmpty());
    EXPECT_EQ(s->txt(210)->text(), u"BB"_s);
    EXPECT_EQ(s->lab(210)->text(), u"Bonifico bancario"_s);
    EXPECT_FALSE(s->tolComlin->visibile(u"Stampa"_s));
    EXPECT_EQ(s->campoCorrente(), u"TipoScad"_s);

    // Without a reference date nothing is rebuilt.
    const std::vector<RigaScadenza> prima = righe();
    QTest::mouseClick(s->ComRigenera, Qt::LeftButton);
    EXPECT_EQ(messaggi(), QStringList{u"Data non valida"_s});
    EXPECT_EQ(righe().size(), prima.size());

    scriviData(*s, u"20/02/2025"_s);
    QTest::mouseClick(s->ComRigenera, Qt::LeftButton);
    EXPECT_TRUE(messaggi().isEmpty());
    std::vector<RigaScadenza> r = righe();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].data, QDate(2025, 3, 22));
    EXPECT_EQ(sommaCent(r), piede().pagare);
    EXPECT_EQ(s->ogComlin()->modello()->rowCount(), 1);
    EXPECT_EQ(s->txtRiga->text(), u"1 / 1"_s);

    // The clerk gives the due date a payment type and writes the row.
    scriviCella(*s, 0, u"TipoScad"_s, u"RB"_s);
    EXPECT_EQ(s->ogComlin()->Valore(u"Descrizione"_s).toString(), u"Ricevuta bancaria"_s);
    premiBarra(*s, u"Salva"_s);
    EXPECT_TRUE(messaggi().isEmpty());
    r = righe();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].pagTipo, u"RB"_s);

    // Clearing answered with the safe button changes nothing; confirmed, it empties the grid.
    risposte = {2};
    QTest::mouseClick(s->ComAzzera, Qt::LeftButton);
    EXPECT_EQ(messaggi(), QStringList{u"Confermi azzeramento scadenze"_s});
    EXPECT_EQ(righe().size(), 1u);
    risposte = {1};
    QTest::mouseClick(s->ComAzzera, Qt::LeftButton);
    EXPECT_EQ(messaggi(), QStringList{u"Confermi azzeramento scadenze"_s});
    EXPECT_TRUE(righe().empty());
    EXPECT_EQ(s->ogComlin()->modello()->rowCount(), 0);

    chiudiConF10(*s, *testata);
}

// The due dates are written under the invoice's lock the window opened with: once another hand
// deleted its row and another program took the lock, a due date the clerk changes is refused in
// the words of the lines' close, and the stored due date stays as it was.
TEST_P(ScadenzeFinestra, SenzaIlBloccoDellaFatturaLaScadenzaNonSiRiscrive)
{
    frmFattTest *testata = nullptr;
    frmFattScadenze *s = apriScadenze(testata);
    ASSERT_NE(s, nullptr) << messaggi().join(u'|').toStdString();
    scriviData(*s, u"20/02/2025"_s);
    QTest::mouseClick(s->ComRigenera, Qt::LeftButton);
    ASSERT_EQ(messaggi(), QStringList{});
    const std::vector<RigaScadenza> prima = righe();
    ASSERT_EQ(prima.size(), 1u);
    prova::AltroBanco altro;
    ASSERT_NO_FATAL_FAILURE(altro.prende(this->db, this->chiave, this->menu, kAnno, kNumRif));

    // The grid's refusals reach the clerk through the program's message box, as in the program.
    Domande::Interlocutore *interlocutore = Domande::imposta(&InterlocutoreMsgCom());
    scriviCella(*s, 0, u"TipoScad"_s, u"RB"_s);
    premiBarra(*s, u"Salva"_s);
    Domande::imposta(interlocutore);
    const QStringList detti = messaggi();
    EXPECT_TRUE(prova::rifiutoSenzaBlocco(detti)) << detti.join(u'|').toStdString();
    const std::vector<RigaScadenza> dopo = righe();
    ASSERT_EQ(dopo.size(), 1u);
    EXPECT_EQ(dopo[0].pagTipo, prima[0].pagTipo);
    EXPECT_EQ(dopo[0].data, prima[0].data);
}

// Whether the picture of a command is drawn: visible beside it, with an image that is not blank.
void figuraDisegnata(QToolButton *figura, QPushButton *comando)
{
    ASSERT_NE(figura, nullptr);
    EXPECT_TRUE(figura->isVisible());
    EXPECT_FALSE(figura->icon().isNull());
    const QImage immagine = figura->icon().pixmap(figura->iconSize()).toImage();
    ASSERT_FALSE(immagine.isNull());
    QSet<QRgb> colori;
    for (int y = 0; y < immagine.height(); ++y)
        for (int x = 0; x < immagine.width(); ++x)
            colori.insert(immagine.pixel(x, y));
    EXPECT_GT(colori.size(), 1) << "a picture of one colour shows nothing";
    // On the command's row, just before it.
    const QRect f = figura->geometry(), c = comando->geometry();
    EXPECT_LT(f.right(), c.left());
    EXPECT_TRUE(f.top() < c.bottom() && c.top() < f.bottom());
}

TEST_P(ScadenzeFinestra, LeFigureAccantoAzzeraERigeneraSonoDisegnateEFannoComeIComandi)
{
    frmFattTest *testata = nullptr;
    frmFattScadenze *s = apriScadenze(testata);
    ASSERT_NE(s, nullptr) << messaggi().join(u'|').toStdString();
    figuraDisegnata(s->PicAzzera, s->ComAzzera);
    figuraDisegnata(s->PicRigenera, s->ComRigenera);
    EXPECT_NE(s->PicAzzera->icon().cacheKey(), s->PicRigenera->icon().cacheKey());

    // A click on a picture is a click on its command.
    const std::vector<RigaScadenza> prima = righe();
    risposte = {2};
    QTest::mouseClick(s->PicAzzera, Qt::LeftButton);
    EXPECT_EQ(messaggi(), QStringList{u"Confermi azzeramento scadenze"_s});
    EXPECT_EQ(righe().size(), prima.size());
    QTest::mouseClick(s->PicRigenera, Qt::LeftButton);
    EXPECT_EQ(messaggi(), QStringList{u"Data non valida"_s});
    scriviData(*s, u"20/02/2025"_s);
    QTest::mouseClick(s->PicRigenera, Qt::LeftButton);
    EXPECT_TRUE(messaggi().isEmpty());
    const std::vector<RigaScadenza> r = righe();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].data, QDate(2025, 3, 22));
    chiudiConF10(*s, *testata);
}

// The grid's headings are whole in the window's font, and stay whole when the window's font
// grows (a window scaled to a larger screen).
TEST_P(ScadenzeFinestra, ITitoliDellaGrigliaSiLeggonoInteriAncheConUnCarattereGrande)
{
    frmFattTest *testata = nullptr;
    frmFattScadenze *s = apriScadenze(testata);
    ASSERT_NE(s, nullptr) << messaggi().join(u'|').toStdString();
    auto *g = qobject_cast<QTableView *>(s->dbgRiga);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(prova::primoTitoloTagliato(*g), -1);
    QFont f = s->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    s->setFont(f);
    QCoreApplication::processEvents();
    const int tagliato = prova::primoTitoloTagliato(*g);
    EXPECT_EQ(tagliato, -1) << g->model()->headerData(tagliato, Qt::Horizontal).toString().toStdString();
    chiudiConF10(*s, *testata);
}

// Every amount of the grid reads with its two decimals, Italian style ("381,40", "265,00",
// "0,00"), and whole in its column.
TEST_P(ScadenzeFinestra, GliImportiSiLeggonoConIDueDecimaliEInteri)
{
    // Beside the due date's amount, a round one and one of nothing.
    esegui(u"UPDATE FatScadenze SET ScontoPagAnt = 265, PenPagRit = 0 WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
    frmFattTest *testata = nullptr;
    frmFattScadenze *s = apriScadenze(testata);
    ASSERT_NE(s, nullptr) << messaggi().join(u'|').toStdString();
    auto *g = qobject_cast<QTableView *>(s->dbgRiga);
    ASSERT_NE(g, nullptr);
    const QAbstractItemModel *m = g->model();
    ASSERT_GT(m->rowCount(), 0);
    const QLocale italiano(QLocale::Italian);
    for (const QString &campo : {u"Importo"_s, u"ScontoPagAnt"_s, u"PenPagRit"_s}) {
        const int c = s->colonna(campo);
        ASSERT_GE(c, 0) << campo.toStdString();
        for (int r = 0; r < m->rowCount(); ++r) {
            const double importo = Funzioni::ValDbl(s->ogComlin()->modello()->valore(r, c));
            const QString visto = m->index(r, c).data().toString();
            EXPECT_EQ(visto, italiano.toString(importo, 'f', 2)) << campo.toStdString();
            EXPECT_TRUE(prova::testoIntero(*g, c, visto)) << campo.toStdString() << ": " << visto.toStdString();
        }
    }
    chiudiConF10(*s, *testata);
}

TEST_P(ScadenzeFinestra, UnaRigaNuovaHaChiaviDellaFatturaRifDataEImportoInEuro)
{
    // Invoice 4 in dollars at 1,085 per euro.
    esegui(u"UPDATE FatTest SET Moneta = 'USD', Cambio = 1.085 WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
    frmFattTest *testata = nullptr;
    frmFattScadenze *s = apriScadenze(testata);
    ASSERT_NE(s, nullptr) << messaggi().join(u'|').toStdString();
    const size_t n = righe().size();
    premiBarra(*s, u"Nuovo"_s);
    const int nuova = s->ogComlin()->RigaCorrente();
    EXPECT_EQ(s->ogComlin()->Valore(u"RifData"_s).toString(), u"S"_s);
    // A row without amount is refused; then the clerk completes it.
    scriviCella(*s, nuova, u"Scadenza"_s, u"30/06/2025"_s);
    premiBarra(*s, u"Salva"_s);
    EXPECT_EQ(messaggi(), QStringList{u"Importo obbligatorio"_s});
    EXPECT_EQ(s->campoCorrente(), u"Importo"_s);
    scriviCella(*s, nuova, u"Importo"_s, u"108,50"_s);
    premiBarra(*s, u"Salva"_s);
    EXPECT_TRUE(messaggi().isEmpty());
    const std::vector<RigaScadenza> r = righe();
    ASSERT_EQ(r.size(), n + 1);
    const auto it = std::find_if(r.begin(), r.end(), [](const RigaScadenza &x) { return x.data == QDate(2025, 6, 30); });
    ASSERT_NE(it, r.end());
    EXPECT_EQ(it->importoCent, 10850);
    EXPECT_EQ(it->euroCent, 10000);
    EXPECT_EQ(it->rifData, u"S"_s);
    chiudiConF10(*s, *testata);
}

TEST_P(ScadenzeFinestra, F3SulTipoPagamentoApreLaRicercaEDecodificaLaScelta)
{
    frmFattTest *testata = nullptr;
    frmFattScadenze *s = apriScadenze(testata);
    ASSERT_NE(s, nullptr) << messaggi().join(u'|').toStdString();
    ASSERT_GE(s->ogComlin()->modello()->rowCount(), 1);
    decodifica.scelta = {u"RI"_s, u"Addebito diretto SEPA"_s};
    const QModelIndex i = s->ogComlin()->modello()->index(0, s->colonna(u"TipoScad"_s));
    s->dbgRiga->setFocus();
    s->dbgRiga->setCurrentIndex(i);
    s->dbgRiga->edit(i);
    auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    QTest::keyClick(e, Qt::Key_F3);
    ASSERT_EQ(decodifica.ricerche.size(), 1u);
    EXPECT_EQ(decodifica.ricerche[0].tipo, u"PagTipo"_s);
    EXPECT_EQ(s->ogComlin()->Valore(u"TipoScad"_s).toString(), u"RI"_s);
    EXPECT_EQ(s->ogComlin()->Valore(u"Descrizione"_s).toString(), u"Addebito diretto SEPA"_s);
    premiBarra(*s, u"Salva"_s);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(righe().at(0).pagTipo, u"RI"_s);
    chiudiConF10(*s, *testata);
}

// ---- cells the window checks ----

struct CasoCella {
    const char16_t *nome;
    const char16_t *campo;
    const char16_t *testo;
    const char16_t *messaggio;  // empty: accepted
    const char16_t *salvato;    // the column's stored text once the row is written
};

using ScadenzeCelle = ScadenzeFinestraCon<std::tuple<Motore, CasoCella>>;

TEST_P(ScadenzeCelle, LaCellaEControllataComeScritta)
{
    const CasoCella &c = std::get<1>(this->GetParam());
    frmFattTest *testata = nullptr;
    frmFattScadenze *s = apriScadenze(testata);
    ASSERT_NE(s, nullptr) << messaggi().join(u'|').toStdString();
    ASSERT_GE(s->ogComlin()->modello()->rowCount(), 1);
    const QString campo = QString::fromUtf16(c.campo);
    scriviCella(*s, 0, campo, QString::fromUtf16(c.testo));
    const QString atteso = QString::fromUtf16(c.messaggio);
    EXPECT_EQ(messaggi(), atteso.isEmpty() ? QStringList() : QStringList{atteso});
    if (!atteso.isEmpty()) {
        // The refused cell keeps the clerk in it; Esc gives the old value back.
        ASSERT_TRUE(prova::attendi([&] { return qobject_cast<QLineEdit *>(QApplication::focusWidget()) != nullptr; }, 2000));
        auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        EXPECT_EQ(e->text(), QString::fromUtf16(c.testo));
        ASSERT_TRUE(prova::attendi([&] { return s->comandiAmmessi(); }, 2000));
        QTest::keyClick(e, Qt::Key_Escape);
        QCoreApplication::processEvents();
        messaggi();
        premiBarra(*s, u"Annulla"_s);
    }
    premiBarra(*s, u"Salva"_s);
    const QString colonna = campo == u"RifData"_s               ? u"StDatRifPag"_s
                            : campo == u"Codice_Pagamento_FE"_s ? u"CodPag"_s
                                                                : u"PagTipo"_s;
    const QVariant v = valore(u"SELECT %1 FROM FatScadenze WHERE Anno = ? AND NumRif = ? ORDER BY DataScad, IdRiga"_s.arg(colonna),
                              {kAnno, kNumRif});
    EXPECT_EQ(v.toString(), QString::fromUtf16(c.salvato));
    chiudiConF10(*s, *testata);
}

INSTANTIATE_TEST_SUITE_P(
    Motori, ScadenzeCelle,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoCella{u"TipoPagamentoEsistente", u"TipoScad", u"RI", u"", u"RI"},
                                         CasoCella{u"TipoPagamentoInesistente", u"TipoScad", u"ZZ",
                                                   u"Codice Tipo Pagamento non valido", u"BB"},
                                         CasoCella{u"ModalitaFeEsistente", u"Codice_Pagamento_FE", u"MP01", u"", u"MP01"},
                                         CasoCella{u"ModalitaFeInesistente", u"Codice_Pagamento_FE", u"MP99",
                                                   u"Codice inesistente: Codice_Pagamento_FE", u"MP05"},
                                         CasoCella{u"RifDataMinuscolaDiventaMaiuscola", u"RifData", u"n", u"", u"N"},
                                         CasoCella{u"RifDataNonSN", u"RifData", u"X",
                                                   u"Valore valido per 'Stampare data riferimento pagamento': S/N", u"S"})),
    prova::NomeMotoreCaso{});

// ---- stored rows written again ----

// A stored due date whose code names nothing (as another program or an old version may have left
// it) is shown; written again after another change it is refused with the code's words and
// nothing is stored, the row stays on screen and, once the clerk puts the code right, it is
// stored.
struct CasoRiscrittura {
    const char16_t *nome;
    const char16_t *colonna;  // the stored column
    const char16_t *campo;    // its grid column
    const char16_t *inesistente, *messaggio, *giusto;
};

using ScadenzeRiscrittura = ScadenzeFinestraCon<std::tuple<Motore, CasoRiscrittura>>;

TEST_P(ScadenzeRiscrittura, UnaRigaSalvataConUnCodiceInesistenteNonSiRiscrive)
{
    const CasoRiscrittura &c = std::get<1>(this->GetParam());
    const QString colonna = QString::fromUtf16(c.colonna);
    const QString campo = QString::fromUtf16(c.campo);
    const QVariant prima = valore(u"SELECT MIN(IdRiga) FROM FatScadenze WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
    esegui(u"UPDATE FatScadenze SET %1 = ? WHERE IdRiga = ?"_s.arg(colonna), {QString::fromUtf16(c.inesistente), prima});
    const auto salvato = [&](const QString &col) {
        return valore(u"SELECT %1 FROM FatScadenze WHERE IdRiga = ?"_s.arg(col), {prima}).toString();
    };
    frmFattTest *testata = nullptr;
    frmFattScadenze *s = apriScadenze(testata);
    ASSERT_NE(s, nullptr) << messaggi().join(u'|').toStdString();
    ASSERT_EQ(s->ogComlin()->Valore(u"IdRiga"_s).toString(), prima.toString());
    EXPECT_EQ(s->ogComlin()->Valore(campo).toString(), QString::fromUtf16(c.inesistente));
    messaggi();

    scriviCella(*s, 0, u"RifData"_s, u"N"_s);
    EXPECT_TRUE(messaggi().isEmpty());
    premiBarra(*s, u"Salva"_s);
    EXPECT_EQ(messaggi(), QStringList{QString::fromUtf16(c.messaggio)});
    EXPECT_EQ(salvato(u"StDatRifPag"_s), u"S"_s);
    EXPECT_EQ(s->campoCorrente(), campo);
    EXPECT_EQ(s->ogComlin()->Valore(u"RifData"_s).toString(), u"N"_s);

    ASSERT_TRUE(prova::attendi([&] { return s->comandiAmmessi(); }, 2000));
    scriviCella(*s, 0, campo, QString::fromUtf16(c.giusto));
    EXPECT_TRUE(messaggi().isEmpty());
    premiBarra(*s, u"Salva"_s);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(salvato(colonna), QString::fromUtf16(c.giusto));
    EXPECT_EQ(salvato(u"StDatRifPag"_s), u"N"_s);
    chiudiConF10(*s, *testata);
}

INSTANTIATE_TEST_SUITE_P(
    Motori, ScadenzeRiscrittura,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoRiscrittura{u"TipoPagamentoInesistente", u"PagTipo", u"TipoScad", u"Z",
                                                         u"Codice Tipo Pagamento non valido", u"RD"},
                                         CasoRiscrittura{u"ModalitaFeInesistente", u"CodPag", u"Codice_Pagamento_FE",
                                                         u"MP99", u"Codice inesistente: Codice_Pagamento_FE", u"MP05"})),
    prova::NomeMotoreCaso{});

// ---- read-only: the whole-set commands do nothing ----

struct CasoSolaLettura {
    const char16_t *nome;
    bool stampata;     // the invoice was printed
    bool utenteSolaLettura;
};

using ScadenzeSolaLettura = ScadenzeFinestraCon<std::tuple<Motore, CasoSolaLettura>>;

TEST_P(ScadenzeSolaLettura, AzzeraERigeneraNonToccanoLeScadenze)
{
    const CasoSolaLettura &c = std::get<1>(this->GetParam());
    if (c.stampata)
        esegui(u"UPDATE FatTest SET Stato = 'S' WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
    frmFattTest *testata = mostra(u"S"_s, kNumRif);
    ASSERT_NE(testata, nullptr);
    if (c.utenteSolaLettura)
        testata->oiAbilRW = 0;
    premi(*testata, u"Scadenziario"_s);
    auto *s = qobject_cast<frmFattScadenze *>(testata->ofrmScadenze);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->isVisible());
    const std::vector<RigaScadenza> prima = righe();
    ASSERT_FALSE(prima.empty());

    EXPECT_FALSE(s->ComAzzera->isEnabled());
    EXPECT_FALSE(s->ComRigenera->isEnabled());
    EXPECT_FALSE(s->PicAzzera->isEnabled());
    EXPECT_FALSE(s->PicRigenera->isEnabled());
    EXPECT_FALSE(s->tolComlin->pulsante(u"Cancella"_s)->isEnabled());
    risposte = {1};
    scriviData(*s, u"20/02/2025"_s);
    QTest::mouseClick(s->ComAzzera, Qt::LeftButton);
    QTest::mouseClick(s->ComRigenera, Qt::LeftButton);
    QTest::mouseClick(s->PicAzzera, Qt::LeftButton);
    QTest::mouseClick(s->PicRigenera, Qt::LeftButton);
    s->LanciaRigenera();
    QTest::qWait(20);
    EXPECT_TRUE(messaggi().isEmpty());
    const std::vector<RigaScadenza> dopo = righe();
    ASSERT_EQ(dopo.size(), prima.size());
    EXPECT_EQ(dopo[0].data, prima[0].data);
    chiudiConF10(*s, *testata);
}

INSTANTIATE_TEST_SUITE_P(
    Motori, ScadenzeSolaLettura,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoSolaLettura{u"FatturaStampata", true, false},
                                         CasoSolaLettura{u"UtenteInSolaLettura", false, true})),
    prova::NomeMotoreCaso{});

// ---- a failed rebuild keeps the old due dates ----

TEST_P(ScadenzeFinestra, UnaRigenerazioneFallitaLasciaLeScadenzeDiPrima)
{
    frmFattTest *testata = nullptr;
    frmFattScadenze *s = apriScadenze(testata);
    ASSERT_NE(s, nullptr) << messaggi().join(u'|').toStdString();
    const std::vector<RigaScadenza> prima = righe();
    ASSERT_FALSE(prima.empty());
    // The payment terms went away meanwhile.
    esegui(u"DELETE FROM Pagamenti WHERE Pagamento = 'BB30'"_s);
    scriviData(*s, u"20/02/2025"_s);
    QTest::mouseClick(s->ComRigenera, Qt::LeftButton);
    const QStringList m = messaggi();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m.at(0).startsWith(u"Errori nel calcolo delle scadenze - "_s)) << m.at(0).toStdString();
    const std::vector<RigaScadenza> dopo = righe();
    ASSERT_EQ(dopo.size(), prima.size());
    EXPECT_EQ(sommaCent(dopo), sommaCent(prima));
    EXPECT_EQ(s->ogComlin()->modello()->rowCount(), static_cast<int>(prima.size()));

    // A date the box refused is no reference date either.
    scriviData(*s, u"31/02/2025"_s);
    QTest::mouseClick(s->ComRigenera, Qt::LeftButton);
    EXPECT_EQ(messaggi(), QStringList{u"Data non valida"_s});
    EXPECT_EQ(righe().size(), prima.size());
    chiudiConF10(*s, *testata);
}

INSTANTIATE_TEST_SUITE_P(Motori, ScadenzeFinestra, prova::motori(), prova::nomeMotore);

}  // namespace

}  // namespace
}  // namespace scadenzefinestratest
