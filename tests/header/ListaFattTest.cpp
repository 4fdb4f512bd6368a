// The invoice list window on the demo company, driven as the clerk drives it: selection boxes
// typed, the toolbar's "Ricerca", column headers clicked, rows chosen for the header window.
//
// The demo company's invoices of 2026 (entry dates ascending with the reference number):
//   kind "S": 1 printed (FA, customer 15-01-0001, A/1), 4 and 8 not printed (customers 0002, 0005)
//   kind "N": 2 printed (FT, 0003, A/2), 5 printed (FT, 0004, A/3, "PO 4471-B"),
//             6 printed (NC, 0001, A/4)
//   kind "D": 3 printed (FD, 0006, B/1), 7 not printed (0009)
// Printed invoices have been sent to the hub ("I"); the others have e-invoice data without a hub
// state.
#include "ListaFattProva.h"
#include "suite/ui/LarghezzaColonne.h"
#include "support/TestoVisibile.h"

#include <QComboBox>
#include <QRadioButton>
#include <QSqlQuery>

namespace listafatttest {
namespace {

using namespace prova_lista;

namespace {

class ListaFattTest : public DittaLista {};

TEST_P(ListaFattTest, SenzaImpostazioniLaListaHaLeColonneBaseNellOrdineDiInserimento)
{
    frmFattTestLis &l = apriLista(QStringLiteral("N"));
    EXPECT_EQ(l.txt(10)->text(), QStringLiteral("2026"));
    EXPECT_EQ(l.txt(20)->text(), QStringLiteral("2026"));
    premi(l, QStringLiteral("Ricerca"));
    EXPECT_EQ(numeri(l), (QList<int>{2, 5, 6}));
    // One year: the year leads the order, which changes nothing within it.
    EXPECT_TRUE(l.osSql().endsWith(QStringLiteral(" Order by FatTest.Anno, FatTest.DataRif, FatTest.NumRif"))) << l.osSql().toStdString();
    ModelloRighe *m = l.ogComlin.modello();
    ASSERT_EQ(m->columnCount(), 14);
    QStringList titoli, visibili;
    for (int c = 0; c < m->columnCount(); ++c) {
        titoli << m->titolo(c);
        if (!l.dbgRiga->isColumnHidden(c))
            visibili << m->titolo(c);
    }
    EXPECT_EQ(titoli, (QStringList{"Anno", "Numero", "Data_Ins.", "Tipo_Doc.", "Documento", "DataDocumento", "Cliente",
                                   "Descrizione", "Stato", "HubInvio", "Rif.Cliente", "Note", "StatoSel", "FattAccomp"}));
    EXPECT_EQ(visibili, (QStringList{"Numero", "Data_Ins.", "Tipo_Doc.", "Documento", "DataDocumento", "Cliente", "Descrizione",
                                     "Stato", "HubInvio", "Rif.Cliente", "Note"}));
    // The row of invoice 5 as the list shows it.
    EXPECT_EQ(m->testo(1, 4), QStringLiteral("A/3"));
    EXPECT_EQ(m->testo(1, 6), QStringLiteral("15-01-0004"));
    EXPECT_EQ(m->testo(1, 8), QStringLiteral("Stampato"));
    EXPECT_EQ(m->testo(1, 9), QStringLiteral("Inviato"));
    EXPECT_EQ(m->testo(1, 10), QStringLiteral("PO 4471-B"));
    EXPECT_FALSE(m->testo(1, 7).trimmed().isEmpty());  // the customer's description
    EXPECT_EQ(l.txtRiga->text(), QStringLiteral("1 / 3"));
    // Over several years the list is in entry order.
    scrivi(l, 10, QStringLiteral("2025"));
    premi(l, QStringLiteral("Ricerca"));
    EXPECT_TRUE(l.osSql().endsWith(QStringLiteral(" Order by FatTest.DataRif, FatTest.NumRif"))) << l.osSql().toStdString();
    EXPECT_EQ(numeri(l), (QList<int>{2, 5, 6}));
    EXPECT_TRUE(risposte.mostrati.isEmpty());
}

TEST_P(ListaFattTest, UnaListaNonEntraNelleFattureDiUnAltroTipo)
{
    frmFattTestLis &s = apriLista(QStringLiteral("S"));
    premi(s, QStringLiteral("Ricerca"));
    EXPECT_EQ(numeri(s), (QList<int>{1, 4, 8}));
    frmFattTestLis &d = apriLista(QStringLiteral("D"));
    premi(d, QStringLiteral("Ricerca"));
    EXPECT_EQ(numeri(d), (QList<int>{3, 7}));
}

// Statistics taken while the company was young (every index claims two rows) for as long as it
// lives; then none, as the shared company had.
struct StatisticheGiovani {
    GestDb &db;
    QString k;
    StatisticheGiovani(GestDb &d, const QString &chiave) : db(d), k(chiave)
    {
        db.Esegui(k, QStringLiteral("ANALYZE"));
        db.Esegui(k, QStringLiteral("DELETE FROM sqlite_stat1"));
        db.Esegui(k, QStringLiteral("INSERT INTO sqlite_stat1 (tbl, idx, stat) SELECT tbl_name, name, '2 1 1 1 1 1 1 1 1 1' "
                                    "FROM sqlite_master WHERE type = 'index'"));
        db.Esegui(k, QStringLiteral("ANALYZE sqlite_master"));
    }
    ~StatisticheGiovani()
    {
        db.Esegui(k, QStringLiteral("DELETE FROM sqlite_stat1"));
        db.Esegui(k, QStringLiteral("ANALYZE sqlite_master"));
    }
};

TEST_P(ListaFattTest, LaPaginaLeggeClientiERigheDalleLoroChiaviQualunqueSianoLeStatistiche)
{
    if (motore() != Motore::SQLite)
        GTEST_SKIP() << "le statistiche lette dal pianificatore sono quelle di SQLite";
    const StatisticheGiovani giovani(db, k);
    frmFattTestLis &l = apriLista(QStringLiteral("S"));
    scrivi(l, 170, QStringLiteral("VIT-M6-30"));
    premi(l, QStringLiteral("Ricerca"));
    EXPECT_EQ(numeri(l), (QList<int>{1, 8}));
    // Each row's customer and each invoice's lines by their keys: no table read whole per row.
    QString sql = l.osSql();
    sql.replace(u'?', u'0');
    QSqlQuery piano = db.EseguiParametri(k, QStringLiteral("EXPLAIN QUERY PLAN ") + sql, {});
    int passi = 0;
    for (; piano.next(); ++passi) {
        const QString passo = piano.value(3).toString();
        EXPECT_FALSE(passo.startsWith(QStringLiteral("SCAN PianoConti")) || passo.startsWith(QStringLiteral("SCAN FatDett")))
            << passo.toStdString() << "\n" << sql.toStdString();
    }
    EXPECT_GT(passi, 0);
}

// ---- ordering by a column header ----

TEST_P(ListaFattTest, IlClicSullIntestazioneClienteOrdinaPerContoDelCliente)
{
    frmFattTestLis &l = apriLista(QStringLiteral("N"));
    premi(l, QStringLiteral("Ricerca"));
    ASSERT_EQ(numeri(l), (QList<int>{2, 5, 6}));
    const int cliente = l.ogComlin.modello()->colonna(QStringLiteral("Cliente"));
    ASSERT_EQ(cliente, 6);
    clicIntestazione(l, cliente);
    EXPECT_TRUE(risposte.mostrati.isEmpty()) << risposte.mostrati.join(u'|').toStdString();
    EXPECT_EQ(numeri(l), (QList<int>{6, 2, 5}));  // 15-01-0001, 0003, 0004
    EXPECT_TRUE(l.osSql().endsWith(QStringLiteral(" ORDER BY ") + l.query().espressioneCliente())) << l.osSql().toStdString();
    // A second click turns the order round; no row was chosen meanwhile.
    clicIntestazione(l, cliente);
    EXPECT_EQ(numeri(l), (QList<int>{5, 2, 6}));
    EXPECT_TRUE(l.isVisible());
    EXPECT_TRUE(testata->txt(10)->text().isEmpty());
}

TEST_P(ListaFattTest, IlDocumentoSiOrdinaPerPrefissoENumeroELoStatoNonSiOrdina)
{
    frmFattTestLis &l = apriLista(QStringLiteral("N"), QStringLiteral("FatTest.NumRif DESC"));
    premi(l, QStringLiteral("Ricerca"));
    ASSERT_EQ(numeri(l), (QList<int>{6, 5, 2}));
    ModelloRighe *m = l.ogComlin.modello();
    clicIntestazione(l, m->colonna(QStringLiteral("Documento")));
    EXPECT_TRUE(risposte.mostrati.isEmpty());
    EXPECT_TRUE(l.osSql().endsWith(QStringLiteral(" ORDER BY FatTest.PreDoc , FatTest.NumDoc")));
    const QList<int> n = numeri(l);
    EXPECT_EQ(n, (QList<int>{2, 5, 6}));  // A/2, A/3, A/4
    // The state column is worked out: it cannot be ordered, the list stays as it was.
    const QString prima = l.osSql();
    clicIntestazione(l, m->colonna(QStringLiteral("Stato")));
    EXPECT_EQ(risposte.mostrati, QStringList{QStringLiteral("Impossibile ordinare su questo campo")});
    EXPECT_EQ(l.osSql(), prima);
    EXPECT_EQ(numeri(l), n);
}

TEST_P(ListaFattTest, UnOrdineImpostatoSostituisceQuelloDiInserimento)
{
    frmFattTestLis &l = apriLista(QStringLiteral("N"), QStringLiteral("FatTest.NumRif DESC"));
    premi(l, QStringLiteral("Ricerca"));
    EXPECT_EQ(numeri(l), (QList<int>{6, 5, 2}));
    EXPECT_TRUE(l.osSql().endsWith(QStringLiteral(" Order by FatTest.NumRif DESC")));
}

// ---- columns from the settings ----

TEST_P(ListaFattTest, ColonneAggiunteENascosteDalleImpostazioni)
{
    // A qualified extra column third, with width and caption; a bare name first, without; the
    // fourth column of the final list (the entry date, moved by the extra one) hidden.
    parametro(QStringLiteral("ListaAggEle"), QStringLiteral("FatTest.Colli,3,600,Colli spediti§FattDocumento,1"));
    parametro(QStringLiteral("ListaHideCol"), QStringLiteral("5"));
    frmFattTestLis &l = apriLista(QStringLiteral("S"));
    premi(l, QStringLiteral("Ricerca"));
    ModelloRighe *m = l.ogComlin.modello();
    ASSERT_EQ(m->columnCount(), 16);
    EXPECT_EQ(m->nomeColonna(0), QStringLiteral("_FattDocumento"));
    EXPECT_EQ(m->titolo(1), QStringLiteral("Anno"));
    EXPECT_EQ(m->titolo(2), QStringLiteral("Colli spediti"));
    EXPECT_EQ(m->titolo(3), QStringLiteral("Numero"));
    EXPECT_EQ(m->titolo(4), QStringLiteral("Data_Ins."));
    // 600 twips are narrower than the caption: the column widens to show it whole.
    EXPECT_TRUE(prova::titoloIntero(*l.dbgRiga, 2));
    EXPECT_GT(l.dbgRiga->columnWidth(2), Funzioni::PixelDaTwip(*l.dbgRiga, 600));
    EXPECT_TRUE(l.dbgRiga->isColumnHidden(4));
    EXPECT_FALSE(l.dbgRiga->isColumnHidden(3));
    EXPECT_TRUE(l.dbgRiga->isColumnHidden(1));  // the year, always
    EXPECT_EQ(m->testo(0, 0), QStringLiteral("FA"));
    EXPECT_EQ(m->testo(0, 2), QStringLiteral("4"));  // invoice 1: four parcels
    // The key columns are where the extra columns put them.
    EXPECT_EQ(numeri(l), (QList<int>{1, 4, 8}));
}

// The setting's text goes into the SELECT: what is not a column of the list's tables is left out
// and named to the user, and the list still opens with the columns that are.
TEST_P(ListaFattTest, UnaColonnaAggiuntaCheNonEsisteNonEntraNellaSelect)
{
    parametro(QStringLiteral("ListaAggEle"),
              QStringLiteral("FatTest.Colli,3§1) OR (1=1,2§Inesistente,4§Clienti.RagSoc,5"));
    frmFattTestLis &l = apriLista(QStringLiteral("S"));
    EXPECT_EQ(risposte.mostrati,
              QStringList{QStringLiteral("Colonne aggiunte alla lista non trovate nell'archivio (parametro ListaAggEle): "
                                         "1) OR (1=1, Inesistente, Clienti.RagSoc")});
    premi(l, QStringLiteral("Ricerca"));
    EXPECT_FALSE(l.osSql().contains(QStringLiteral("1=1")));
    EXPECT_FALSE(l.osSql().contains(QStringLiteral("Inesistente")));
    ASSERT_EQ(l.ogComlin.modello()->columnCount(), 15);
    EXPECT_EQ(numeri(l), (QList<int>{1, 4, 8}));
}

// A bare name that the customer's account (joined by the list) has too is read from the invoice:
// the list searches and shows each invoice's own payment, beside the amounts set before it.
TEST_P(ListaFattTest, UnaColonnaAggiuntaCheAncheIlContoHaSiLeggeDallaFattura)
{
    parametro(QStringLiteral("ListaAggEle"),
              QStringLiteral("TotDocum,3,1000,Totale§TotImpon,4,1000,Imponibile§Pagamento,5,700,Pagam."));
    frmFattTestLis &l = apriLista(QStringLiteral("N"));
    premi(l, QStringLiteral("Ricerca"));
    EXPECT_TRUE(risposte.mostrati.isEmpty()) << risposte.mostrati.join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(numeri(l), (QList<int>{2, 5, 6}));
    ModelloRighe *m = l.ogComlin.modello();
    const int c = m->colonna(QStringLiteral("_Pagamento"));
    ASSERT_GE(c, 0);
    EXPECT_EQ(m->titolo(c), QStringLiteral("Pagam."));
    for (int r = 0; r < m->rowCount(); ++r) {
        const QVariant numero = m->valore(r, m->colonna(QStringLiteral("NumRif")));
        const QString pagamento =
            prova::valore(db, k, QStringLiteral("SELECT Pagamento FROM FatTest WHERE FattAccomp = 'N' AND Anno = 2026 AND NumRif = ?"),
                          {numero})
                .toString();
        ASSERT_FALSE(pagamento.isEmpty()) << numero.toInt();
        EXPECT_EQ(m->valore(r, c).toString(), pagamento) << numero.toInt();
    }
}

// ---- choosing a row ----

// With "LisClickNoSel" the first click of a double click only moves the cursor; the double
// click chooses the row.
TEST_P(ListaFattTest, IlDoppioClicConsegnaLaFatturaAllaTestata)
{
    stato().gbLisClickNoSel = true;
    frmFattTestLis &l = apriLista(QStringLiteral("N"));
    premi(l, QStringLiteral("Ricerca"));
    const QRect r = l.dbgRiga->visualRect(l.ogComlin.modello()->index(1, 2));
    QTest::mouseClick(l.dbgRiga->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_FALSE(prova::attendi([&] { return !testata->txt(10)->text().isEmpty(); }, 100));
    QTest::mouseDClick(l.dbgRiga->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    ASSERT_TRUE(prova::attendi([&] { return !testata->txt(10)->text().isEmpty(); }, 2000));
    EXPECT_EQ(testata->txt(10)->text(), QStringLiteral("5"));
    EXPECT_EQ(testata->txt(20)->text(), QStringLiteral("2026"));
    EXPECT_EQ(testata->txt(80)->text(), QStringLiteral("15-01-0004"));
    EXPECT_FALSE(l.isVisible());
    // The header walks on through the list.
    EXPECT_TRUE(l.ListaAvanti());
    EXPECT_EQ(testata->txt(10)->text(), QStringLiteral("6"));
    EXPECT_FALSE(l.ListaAvanti());
    EXPECT_TRUE(l.ListaIndietro());
    EXPECT_EQ(testata->txt(10)->text(), QStringLiteral("5"));
}

TEST_P(ListaFattTest, InvioSullaGrigliaSceglieSalvoCheIlClicNonScelga)
{
    frmFattTestLis &l = apriLista(QStringLiteral("S"));
    premi(l, QStringLiteral("Ricerca"));
    l.dbgRiga->setFocus();
    l.dbgRiga->setCurrentIndex(l.ogComlin.modello()->index(2, 2));
    stato().gbLisClickNoSel = true;
    QTest::keyClick(l.dbgRiga, Qt::Key_Return);
    const QRect r = l.dbgRiga->visualRect(l.ogComlin.modello()->index(1, 2));
    QTest::mouseClick(l.dbgRiga->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_FALSE(prova::attendi([&] { return !testata->txt(10)->text().isEmpty(); }, 200));
    EXPECT_TRUE(l.isVisible());
    stato().gbLisClickNoSel = false;
    l.dbgRiga->setCurrentIndex(l.ogComlin.modello()->index(2, 2));
    QTest::keyClick(l.dbgRiga, Qt::Key_Return);
    ASSERT_TRUE(prova::attendi([&] { return !testata->txt(10)->text().isEmpty(); }, 2000));
    EXPECT_EQ(testata->txt(10)->text(), QStringLiteral("8"));
}

// ---- wrong selections ----

TEST_P(ListaFattTest, UnaDataSbagliataNellaSelezioneDaIlMessaggioENonCerca)
{
    frmFattTestLis &l = apriLista(QStringLiteral("S"));
    scrivi(l, 50, QStringLiteral("31/02/2026"));
    premi(l, QStringLiteral("Ricerca"));
    EXPECT_EQ(risposte.mostrati, QStringList{QStringLiteral("Valore non valido nella selezione: DataRif")});
    EXPECT_EQ(l.ogComlin.modello()->rowCount(), 0);
    EXPECT_TRUE(l.osSql().isEmpty());
    // Put right, the search runs.
    scrivi(l, 50, QStringLiteral("01/02/2026"));
    premi(l, QStringLiteral("Ricerca"));
    EXPECT_EQ(numeri(l), (QList<int>{4, 8}));
    EXPECT_EQ(risposte.mostrati.size(), 1);
}

TEST_P(ListaFattTest, UnIntervalloRovesciatoNonCercaESegnaIlLimiteSuperiore)
{
    frmFattTestLis &l = apriLista(QStringLiteral("S"));
    scrivi(l, 110, QStringLiteral("9"));
    scrivi(l, 120, QStringLiteral("3"));
    premi(l, QStringLiteral("Ricerca"));
    EXPECT_TRUE(l.osSql().isEmpty());
    EXPECT_EQ(l.ogComlin.modello()->rowCount(), 0);
    EXPECT_EQ(Funzioni::ColoreSfondo(l.txt(120)), l.ogLisPag.ColoreSfondoEvid);
    // Equal bounds are a range.
    scrivi(l, 120, QStringLiteral("9"));
    scrivi(l, 110, QStringLiteral("1"));
    premi(l, QStringLiteral("Ricerca"));
    EXPECT_EQ(numeri(l), (QList<int>{1}));
}

TEST_P(ListaFattTest, AzzeraSelezioniSvuotaAncheLoStato)
{
    frmFattTestLis &l = apriLista(QStringLiteral("S"));
    QComboBox *stati = l.cob(150);
    stati->setFocus();
    stati->setCurrentIndex(1);
    emit stati->activated(1);
    EXPECT_EQ(l.txt(150)->text(), QStringLiteral("2"));
    premi(l, QStringLiteral("Ricerca"));
    EXPECT_EQ(numeri(l), (QList<int>{1}));
    premi(l, QStringLiteral("AzzSel"));
    EXPECT_EQ(stati->currentIndex(), -1);
    EXPECT_TRUE(l.txt(150)->text().isEmpty());
    EXPECT_TRUE(l.txt(10)->text().isEmpty());
    premi(l, QStringLiteral("Ricerca"));
    EXPECT_EQ(numeri(l), (QList<int>{1, 4, 8}));
}

TEST_P(ListaFattTest, ChiudendoLaListaLaTestataLoSa)
{
    frmFattTestLis &l = apriLista(QStringLiteral("S"));
    premi(l, QStringLiteral("Chiudi"));
    EXPECT_FALSE(l.isVisible());
    EXPECT_EQ(testata->chiusure, 1);
}

TEST_P(ListaFattTest, StampaConsegnaLaListaAlDialogoSoloSeHaRighe)
{
    struct Dialogo : DialogoStampaLista {
        void mostra(const ListaDaStampare &lista) override { righe << lista.righe; }
        QList<qint64> righe;
    } dialogo;
    frmFattTestLis &l = apriLista(QStringLiteral("D"), QString(), &dialogo);
    EXPECT_TRUE(l.tolComlin->visibile(QStringLiteral("Stampa")));
    scrivi(l, 10, QStringLiteral("2020"));
    scrivi(l, 20, QStringLiteral("2020"));
    premi(l, QStringLiteral("Ricerca"));
    premi(l, QStringLiteral("Stampa"));
    EXPECT_TRUE(dialogo.righe.isEmpty());
    premi(l, QStringLiteral("AzzSel"));
    premi(l, QStringLiteral("Ricerca"));
    premi(l, QStringLiteral("Stampa"));
    EXPECT_EQ(dialogo.righe, QList<qint64>{2});
}

TEST_P(ListaFattTest, UscendoDalClienteIlCodiceSiFormattaESiDecodifica)
{
    frmFattTestLis &l = apriLista(QStringLiteral("N"));
    scrivi(l, 90, QStringLiteral("15010004"));
    l.txt(100)->setFocus();
    EXPECT_EQ(l.txt(90)->text(), QStringLiteral("15-01-0004"));
    EXPECT_FALSE(l.lab(90)->text().trimmed().isEmpty());
    // Back in the box, the code is shown to be typed again.
    l.txt(90)->setFocus();
    EXPECT_EQ(l.txt(90)->text(), QStringLiteral("15010004"));
}

TEST_P(ListaFattTest, CancSulloStatoEDestroSullHubTolgonoIlFiltro)
{
    frmFattTestLis &l = apriLista(QStringLiteral("S"));
    QComboBox *stati = l.cob(150);
    stati->setFocus();
    stati->setCurrentIndex(0);
    emit stati->activated(0);
    ASSERT_EQ(l.txt(150)->text(), QStringLiteral("1"));
    QTest::keyClick(stati, Qt::Key_Delete);
    EXPECT_EQ(stati->currentIndex(), -1);
    EXPECT_TRUE(l.txt(150)->text().isEmpty());
    QRadioButton *inviato = l.optFEHubInvio[2];
    QTest::mouseClick(inviato, Qt::LeftButton, Qt::NoModifier, QPoint(6, inviato->height() / 2));
    ASSERT_EQ(l.txt(180)->text(), QStringLiteral("I"));
    QTest::mouseClick(inviato, Qt::RightButton, Qt::NoModifier, QPoint(6, inviato->height() / 2));
    EXPECT_FALSE(inviato->isChecked());
    EXPECT_TRUE(l.txt(180)->text().isEmpty());
    premi(l, QStringLiteral("Ricerca"));
    EXPECT_EQ(numeri(l), (QList<int>{1, 4, 8}));
}

TEST_P(ListaFattTest, ConLisSpostaCursLaRigaSegueIlPuntatoreTranneDopoUnTasto)
{
    stato().gbLisSpostaCurs = true;
    frmFattTestLis &l = apriLista(QStringLiteral("S"));
    premi(l, QStringLiteral("Ricerca"));
    const auto centro = [&](int riga) { return l.dbgRiga->visualRect(l.ogComlin.modello()->index(riga, 2)).center(); };
    // The pointer may rest where an earlier window left it: a move onto the same spot is no move.
    QTest::mouseMove(l.dbgRiga->viewport(), centro(1));
    QTest::mouseMove(l.dbgRiga->viewport(), centro(2));
    EXPECT_EQ(l.ogComlin.RigaCorrente(), 2);
    EXPECT_EQ(l.txtRiga->text(), QStringLiteral("3 / 3"));
    l.dbgRiga->setFocus();
    QTest::keyClick(l.dbgRiga, Qt::Key_Up);
    EXPECT_EQ(l.ogComlin.RigaCorrente(), 1);
    QTest::mouseMove(l.dbgRiga->viewport(), centro(0));
    EXPECT_EQ(l.ogComlin.RigaCorrente(), 1);
    QTest::mouseMove(l.dbgRiga->viewport(), centro(0) + QPoint(3, 0));
    EXPECT_EQ(l.ogComlin.RigaCorrente(), 0);
    stato().gbLisSpostaCurs = false;
    QTest::mouseMove(l.dbgRiga->viewport(), centro(2));
    EXPECT_EQ(l.ogComlin.RigaCorrente(), 0);
}

TEST_P(ListaFattTest, VaiAEAbilitatoSoloConUnSegnalibro)
{
    frmFattTestLis &l = apriLista(QStringLiteral("S"));
    EXPECT_FALSE(l.tolComlin->abilitato(QStringLiteral("VaiA")));
    l.ovfrmBookmark(QStringLiteral("2"));
    EXPECT_TRUE(l.tolComlin->abilitato(QStringLiteral("VaiA")));
    EXPECT_EQ(l.ovfrmBookmark(), QStringLiteral("2"));
    l.ovfrmBookmark(QString());
    EXPECT_FALSE(l.tolComlin->abilitato(QStringLiteral("VaiA")));
}

INSTANTIATE_TEST_SUITE_P(Motori, ListaFattTest, prova::motori(), prova::nomeMotore);

// ---- the selection fields, one case at a time ----

struct CasoFiltro {
    const char *nome;
    const char *tipo;
    std::vector<std::pair<int, const char *>> box;  // selection box and text typed
    const char *stato = nullptr;                     // entry of the state combo
    int hub = -1;                                    // hub option (0 initial, 1 waiting, 2 sent)
    QList<int> attesi;
};

const CasoFiltro CasiFiltro[] = {
    {"Nessun filtro oltre all anno", "N", {}, nullptr, -1, {2, 5, 6}},
    {"Anno precedente", "N", {{10, "2025"}, {20, "2025"}}, nullptr, -1, {}},
    {"Anno aperto in alto", "N", {{10, "2025"}, {20, ""}}, nullptr, -1, {2, 5, 6}},
    {"Numero riferimento da a", "N", {{30, "3"}, {40, "5"}}, nullptr, -1, {5}},
    {"Data inserimento da", "N", {{50, "01/02/2026"}}, nullptr, -1, {5, 6}},
    {"Data inserimento a", "S", {{60, "31/01/2026"}}, nullptr, -1, {1}},
    {"Tipo documento", "N", {{70, "NC"}}, nullptr, -1, {6}},
    {"Cliente scritto senza trattini", "N", {{90, "15010001"}}, nullptr, -1, {6}},
    {"Cliente di un altro tipo", "S", {{90, "15-01-0003"}}, nullptr, -1, {}},
    {"Prefisso documento", "D", {{100, "B"}}, nullptr, -1, {3, 7}},
    {"Numero documento da a", "N", {{110, "2"}, {120, "3"}}, nullptr, -1, {2, 5}},
    {"Data documento da a", "N", {{130, "01/02/2026"}, {140, "10/02/2026"}}, nullptr, -1, {5}},
    {"Riferimento cliente iniziale", "N", {{160, "po 44"}}, nullptr, -1, {5}},
    {"Riferimento cliente con jolly", "N", {{160, "%"}}, nullptr, -1, {}},
    {"Articolo delle righe", "N", {{170, "TAS-8"}}, nullptr, -1, {6}},
    {"Articolo in piu fatture", "S", {{170, "VIT-M6-30"}}, nullptr, -1, {1, 8}},
    {"Stato normale", "S", {}, "Normale", -1, {4, 8}},
    {"Stato stampata", "S", {}, "Stampata", -1, {1}},
    {"Stato contabilizzata", "S", {}, "Contabilizzata", -1, {}},
    {"Stato tutti", "S", {}, "Tutti", -1, {1, 4, 8}},
    {"Hub stato iniziale", "S", {}, nullptr, 0, {4, 8}},
    {"Hub attesa invio", "S", {}, nullptr, 1, {}},
    {"Hub inviato", "D", {}, nullptr, 2, {3}},
    {"Stampata con articolo", "S", {{170, "VIT-M6-30"}}, "Stampata", -1, {1}},
    {"Hub iniziale con data", "S", {{50, "10/02/2026"}}, nullptr, 0, {8}},
};

using ParFiltro = std::tuple<Motore, CasoFiltro>;

class FiltroListaFatt : public DittaListaCon<ParFiltro> {};

TEST_P(FiltroListaFatt, LaSelezioneScrittaTrovaLeFattureAttese)
{
    const CasoFiltro &c = std::get<1>(GetParam());
    frmFattTestLis &l = apriLista(QString::fromLatin1(c.tipo));
    for (const auto &[box, testo] : c.box)
        scrivi(l, box, QString::fromUtf8(testo));
    if (c.stato) {
        QComboBox *stati = l.cob(150);
        const int i = stati->findText(QString::fromLatin1(c.stato));
        ASSERT_GE(i, 0);
        stati->setCurrentIndex(i);
        emit stati->activated(i);
    }
    if (c.hub >= 0) {
        // On the option's round button.
        QRadioButton *o = l.optFEHubInvio[c.hub];
        QTest::mouseClick(o, Qt::LeftButton, Qt::NoModifier, QPoint(6, o->height() / 2));
    }
    premi(l, QStringLiteral("Ricerca"));
    EXPECT_TRUE(risposte.mostrati.isEmpty()) << risposte.mostrati.join(u'|').toStdString();
    EXPECT_EQ(numeri(l), c.attesi) << l.osSql().toStdString();
}

std::string nomeFiltro(const ::testing::TestParamInfo<ParFiltro> &info)
{
    return std::string(nomeDelCaso(std::get<0>(info.param))) + "_" +
           prova::nomeLeggibile(QString::fromUtf8(std::get<1>(info.param).nome));
}

INSTANTIATE_TEST_SUITE_P(Selezioni, FiltroListaFatt, ::testing::Combine(prova::motori(), ::testing::ValuesIn(CasiFiltro)), nomeFiltro);

}  // namespace

}  // namespace
}  // namespace listafatttest
