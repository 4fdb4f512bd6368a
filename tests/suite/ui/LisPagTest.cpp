// The list engine with its grid engine, serving the page engine of the sample header window.
#include "FinestraPaginaProva.h"

#include "suite/ui/Comlin.h"
#include "suite/ui/LisPag.h"

#include <QFormLayout>
#include <gtest/gtest.h>

namespace lispagtest {
namespace {

using namespace prova_ui;

namespace {

// A list window of documents of kind "S": year from/to, description, customer ("pers"), entry
// date from.
class FinestraLista : public FinestraBase, public ::FinestraLista, public GanciGriglia {
public:
    // Boxes, bar and grid are created first, because the engine calls further down take their
    // pointers. ImpBarra, ImpComlin, ImpForm and the AggCampo calls all come before Avvia.
    FinestraLista(GestDb &db, const QString &k) : m_db(db), m_k(k)
    {
        auto *v = new QVBoxLayout(this);
        barra = new Barra(this);
        v->addWidget(barra);
        auto *f = new QFormLayout;
        v->addLayout(f);
        // These numbers are the keys by which the tests reach the boxes through txt: 10 and 20 the
        // years, 40 the description, 50 the date, 90 the customer.
        for (int i : {10, 20, 40, 50, 90}) {
            txt.imposta(i, new QLineEdit(this));
            f->addRow(QString::number(i), txt(i));
        }
        griglia = new GrigliaComlin(this);
        riga = new QLineEdit(this);
        v->addWidget(griglia);
        v->addWidget(riga);
        resize(600, 500);
        lis.ImpBarra(barra);
        lis.ImpComlin(&lin);
        lis.ImpForm(this, this);
        lis.AggCampo(QStringLiteral("Anno"), txt(10), QStringLiteral(">="), Funzioni::TipoCampo::Intero);
        // A second condition on the same column needs a name of its own. The suffix "A" gives it
        // "AnnoA", the name under which its starting value is set below.
        lis.AggCampo(QStringLiteral("Anno"), txt(20), QStringLiteral("<="), Funzioni::TipoCampo::Intero, QStringLiteral("A"));
        // Both years start at 2024, so a search with untouched boxes leaves out the 2023 document
        // until "AzzSel" empties them.
        lis.ImpValCampo(QStringLiteral("Anno"), QStringLiteral("2024"));
        lis.ImpValCampo(QStringLiteral("AnnoA"), QStringLiteral("2024"));
        lis.AggCampo(QStringLiteral("Descrizione"), txt(40), QStringLiteral("like*"));
        lis.AggCampo(QStringLiteral("DataRif"), txt(50), QStringLiteral(">="), Funzioni::TipoCampo::Data);
        // This string comes back as CampoSel in PersListaVarie and is compared there character by
        // character, so the two must change together.
        lis.AggCampo(QStringLiteral("|-|GruppoCli|MastroCli|ContoCli"), txt(90), QStringLiteral("pers"));
        lin.Form(this, this);
        lin.Toolbar(barra);
        lin.TxtRiga(riga);
        lin.Griglia(griglia);
        lin.Database(db, k);
        // The key columns 0 and 1 match Anno and NumRif, the first two columns selected in
        // PrepSql. Reordering that SELECT would change the key.
        lin.AddColChiave(0);
        lin.AddColChiave(1);
        lis.Avvia();
        // A press on the toolbar takes the same path as a direct call of ButtonComando, so comandi
        // records both alike.
        connect(barra, &Barra::comando, this, [this](const QString &c) { ButtonComando(c); });
        registraMotore(&lis, TipoMotore::Lista);
        registraMotore(&lin, TipoMotore::Griglia);
        FormLoadPri(OpzioniCaricamento{.leggiRO = false});
        FormLoadDop();
        oiLoadOk = 1;
    }

    // Every key to both engines; each runs only its own.
    QString ButtonComando(const QString &k) override
    {
        // The command is logged before either engine sees it, so comandi also counts commands that
        // an engine then ignores or refuses.
        comandi << k;
        lin.EseguiComando(k);
        lis.ComandoBarra(k);
        return {};
    }
    // Builds the condition for the customer box. The first element of p goes in front unchanged;
    // the second is the typed text, split at the hyphens: "01-02-0003" gives GruppoCli = '01' AND
    // MastroCli = '02' AND ContoCli = '0003'. The values are written into the SQL through ValSql,
    // so they add nothing to the list of bound values. A missing part reads as an empty string,
    // because value() does not fail beyond the end.
    QVariant PersListaVarie(const LisCampo &campo, const QVariantList &p) override
    {
        if (campo.CampoSel != QStringLiteral("|-|GruppoCli|MastroCli|ContoCli"))
            return {};
        const QStringList parti = p.value(1).toString().split(u'-');
        const Motore m = m_db.Motore(m_k);
        return p.value(0).toString() + QStringLiteral("GruppoCli = ") + Funzioni::ValSql(parti.value(0), Funzioni::TipoDato::Testo, m) +
               QStringLiteral(" AND MastroCli = ") + Funzioni::ValSql(parti.value(1), Funzioni::TipoDato::Testo, m) +
               QStringLiteral(" AND ContoCli = ") + Funzioni::ValSql(parti.value(2), Funzioni::TipoDato::Testo, m);
    }
    // The window's veto on a search. While it returns false, "Ricerca" stops before
    // SettaRecordset, and this is not counted as a selection error.
    bool VerSelez() override { return !rifiutaSelezione; }
    // An empty where must leave out the keyword WHERE as well, or the statement would not parse.
    // The table has no alias because the engine's own condition names it as Documenti.Tipo. The
    // ORDER BY fixes the row order that the tests step through.
    QString PrepSql(const QString &where) override
    {
        // No condition of its own: the engine keeps the list within the page's kind.
        return QStringLiteral("SELECT Anno, NumRif, DataRif, Descrizione, GruppoCli || '-' || MastroCli || '-' || ContoCli AS Cliente "
                              "FROM Documenti") +
               (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) + QStringLiteral(" ORDER BY Anno, NumRif");
    }
    // Keeps the statement before opening the grid on it. An empty osSql therefore tells a test
    // that no search got this far. The text holds placeholders, not the bound values.
    void SettaRecordset(const QString &sql, bool) override
    {
        osSql = sql;
        lin.Apri(sql);
    }
    void ListaKey() override { lis.ChiaveLista(); }

    // Both engines are members, so they are destroyed before the base class deletes the child
    // widgets they were given.
    LisPag lis;
    Comlin lin;
    Barra *barra = nullptr;
    GrigliaComlin *griglia = nullptr;
    QLineEdit *riga = nullptr;
    QString osSql;
    QStringList comandi;
    bool rifiutaSelezione = false;

private:
    // Held by reference: the database must outlive the window.
    GestDb &m_db;
    QString m_k;
};

// Fixture with a list window and a page window joined to each other, over five documents: four of
// kind "S", one of them from 2023, and one of kind "N". Each test starts from freshly built
// windows.
class LisPagTest : public DbUi {
protected:
    void SetUp() override
    {
        DbUi::SetUp();
        documento(QStringLiteral("S"), 2023, 9, QStringLiteral("Vecchio"));
        documento(QStringLiteral("S"), 2024, 1, QStringLiteral("Primo"));
        documento(QStringLiteral("S"), 2024, 2, QStringLiteral("Secondo"));
        documento(QStringLiteral("S"), 2024, 5, QStringLiteral("Sesto"));
        documento(QStringLiteral("N"), 2024, 3, QStringLiteral("Altro tipo"));
        // Number 5 occurs once, so this touches "Sesto" alone and gives it a different customer
        // from "Secondo". Both begin with "S", and the customer box has to tell them apart.
        db.Esegui(k, QStringLiteral("UPDATE Documenti SET ContoCli = '0009' WHERE NumRif = 5"));
        lista = std::make_unique<FinestraLista>(db, k);
        // The page takes a pointer to the list's engine, so the list must exist first. OggBase
        // then closes the circle by giving the engine the page.
        pagina = std::make_unique<FinestraPagina>(db, k, &lista->lis);
        lista->lis.OggBase(&pagina->pag);
        pagina->show();
    }
    void TearDown() override
    {
        // The page goes first because it was given a pointer to the list's engine. Both windows
        // refer to the database, so they go before the base class tears down.
        pagina.reset();
        lista.reset();
        DbUi::TearDown();
    }

    Risposte risposte;
    std::unique_ptr<FinestraLista> lista;
    std::unique_ptr<FinestraPagina> pagina;
};

TEST_P(LisPagTest, LaSelezioneDiventaWhereConValoriLegati)
{
    lista->txt(40)->setText(QStringLiteral("S"));
    lista->txt(90)->setText(QStringLiteral("01-02-0003"));
    QVariantList par;
    const QString where = lista->lis.Where(par);
    // The kind comes from the page and stands first. The empty date box gives no condition, and
    // the customer's values appear as literals.
    EXPECT_EQ(where, QStringLiteral("Documenti.Tipo = ? AND Anno >= ? AND Anno <= ? AND Descrizione LIKE ? ESCAPE '\\' AND "
                                    "GruppoCli = '01' AND MastroCli = '02' AND ContoCli = '0003'"));
    // The values follow the order of the placeholders. The years are bound as numbers, and "like*"
    // turns "S" into "S%".
    EXPECT_EQ(par, (QVariantList{QStringLiteral("S"), 2024, 2024, QStringLiteral("S%")}));
    EXPECT_EQ(lista->ButtonComando(QStringLiteral("Ricerca")), QString());
    EXPECT_EQ(lista->lin.modello()->rowCount(), 1);  // "Secondo"; "Sesto" has another customer
    EXPECT_EQ(lista->lin.Valore(QStringLiteral("Descrizione")).toString(), QStringLiteral("Secondo"));
    // A typed text with wildcards matches them literally.
    lista->txt(90)->clear();
    // Taken as a wildcard, this would match all three documents of 2024. Taken literally it
    // matches none, since no description begins with a percent sign.
    lista->txt(40)->setText(QStringLiteral("%"));
    lista->ButtonComando(QStringLiteral("Ricerca"));
    EXPECT_EQ(lista->lin.modello()->rowCount(), 0);
}

TEST_P(LisPagTest, ControlliDellaSelezione)
{
    // A date that does not exist: the search stops, the box is coloured and the grid stays empty.
    lista->txt(50)->setText(QStringLiteral("31/02/2024"));
    lista->ButtonComando(QStringLiteral("Ricerca"));
    EXPECT_TRUE(lista->lis.ErroreSelez());
    EXPECT_EQ(Funzioni::ColoreSfondo(lista->txt(50)), lista->lis.ColoreSfondoEvid);
    EXPECT_EQ(lista->lin.modello()->rowCount(), 0);
    lista->txt(50)->setText(QStringLiteral("01/01/2024"));
    lista->rifiutaSelezione = true;
    lista->ButtonComando(QStringLiteral("Ricerca"));
    EXPECT_FALSE(lista->lis.ErroreSelez());
    // Still empty after two attempts, so neither the bad date nor the veto reached SettaRecordset.
    EXPECT_TRUE(lista->osSql.isEmpty());
    lista->rifiutaSelezione = false;
    lista->ButtonComando(QStringLiteral("Ricerca"));
    EXPECT_EQ(lista->lin.modello()->rowCount(), 3);
    // "AzzSel" empties the years too, not back to 2024, so 2023/9 joins the three rows found
    // before.
    lista->ButtonComando(QStringLiteral("AzzSel"));
    EXPECT_TRUE(lista->txt(10)->text().isEmpty());
    lista->ButtonComando(QStringLiteral("Ricerca"));
    EXPECT_EQ(lista->lin.modello()->rowCount(), 4);
}

// The list shows only the rows of the page's kind, which the page holds fixed; the window writes
// no condition on it. The page followed through the list never meets a row of another kind.
TEST_P(LisPagTest, LaListaRestaNelTipoDellaPagina)
{
    lista->ButtonComando(QStringLiteral("AzzSel"));
    lista->ButtonComando(QStringLiteral("Ricerca"));
    EXPECT_EQ(lista->lin.modello()->rowCount(), 4);  // 2024/3 is of kind "N"
    QStringList numeri;
    pagina->ButtonComando(QStringLiteral("Lista"));
    lista->ButtonComando(QStringLiteral("Seleziona"));
    numeri << pagina->txt(10)->text();
    // Four steps over four rows: the list starts on 2023/9, goes through 2024/1, 2024/2 and
    // 2024/5, and the last step stays on 5. Number 9 comes first because the year sorts before the
    // number.
    for (int i = 0; i < 4; ++i) {
        pagina->ButtonComando(QStringLiteral("ListaAvanti"));
        numeri << pagina->txt(10)->text();
    }
    EXPECT_EQ(numeri, (QStringList{QStringLiteral("9"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("5")}));
    EXPECT_TRUE(risposte.mostrati.isEmpty());
    // A page of the other kind: its list holds that kind's row only.
    lista->lis.OggBase(nullptr);
    pagina.reset();
    FinestraPagina altra(db, k, &lista->lis);
    // The new value is set before "Annulla", which makes the page start again with "N" as its
    // kind.
    altra.pag.Campo(QStringLiteral("Tipo")).osAzzCampo = QStringLiteral("N");
    altra.ButtonComando(QStringLiteral("Annulla"));
    lista->lis.OggBase(&altra.pag);
    lista->ButtonComando(QStringLiteral("Ricerca"));
    ASSERT_EQ(lista->lin.modello()->rowCount(), 1);
    EXPECT_EQ(lista->lin.Valore(QStringLiteral("Descrizione")).toString(), QStringLiteral("Altro tipo"));
    lista->ButtonComando(QStringLiteral("Seleziona"));
    EXPECT_EQ(altra.pag.StatoPagina(), 1);
    EXPECT_EQ(altra.txt(40)->text(), QStringLiteral("Altro tipo"));
    // altra is local and dies before TearDown destroys the list, so the engine is detached from it
    // here.
    lista->lis.OggBase(nullptr);
}

TEST_P(LisPagTest, SelezionaMostraIlRecordNellaPaginaEChiudeLaLista)
{
    pagina->ButtonComando(QStringLiteral("Lista"));
    EXPECT_TRUE(lista->isVisible());
    lista->ButtonComando(QStringLiteral("Ricerca"));
    // With the years at 2024 the search finds 1, 2 and 5 and stands on the first, so one step
    // forward reaches number 2.
    lista->ButtonComando(QStringLiteral("Successiva"));
    lista->ButtonComando(QStringLiteral("Seleziona"));
    EXPECT_FALSE(lista->isVisible());
    EXPECT_EQ(pagina->pag.StatoPagina(), 1);
    EXPECT_EQ(pagina->txt(10)->text(), QStringLiteral("2"));
    // The page follows the list forwards and backwards.
    pagina->ButtonComando(QStringLiteral("ListaAvanti"));
    EXPECT_EQ(pagina->txt(10)->text(), QStringLiteral("5"));
    pagina->ButtonComando(QStringLiteral("ListaAvanti"));  // the last: stays
    EXPECT_EQ(pagina->txt(10)->text(), QStringLiteral("5"));
    pagina->ButtonComando(QStringLiteral("ListaInd"));
    EXPECT_EQ(pagina->txt(10)->text(), QStringLiteral("2"));
    EXPECT_TRUE(lista->lis.PaginaIndietro());
    EXPECT_EQ(pagina->txt(10)->text(), QStringLiteral("1"));
}

TEST_P(LisPagTest, OgniTastoAlSuoMotoreUnaVolta)
{
    lista->show();
    lista->ButtonComando(QStringLiteral("Ricerca"));
    // The key presses need an active window and a focused grid to arrive as they would for a user.
    QApplication::setActiveWindow(lista.get());
    lista->griglia->setFocus();
    // Down and Up are the list's row keys; Alt + a letter presses the list toolbar.
    tasto(lista.get(), Qt::Key_Down);
    EXPECT_EQ(lista->lin.RigaCorrente(), 1);
    tasto(lista.get(), Qt::Key_Down);
    tasto(lista.get(), Qt::Key_Up);
    EXPECT_EQ(lista->lin.RigaCorrente(), 1);
    // One entry for each key pressed. A key handled by both engines, or by both the window and its
    // bar, would show up here twice.
    EXPECT_EQ(lista->comandi, (QStringList{QStringLiteral("Ricerca"), QStringLiteral("Successiva"), QStringLiteral("Successiva"),
                                           QStringLiteral("Precedente")}));
    tasto(lista.get(), Qt::Key_F, Qt::AltModifier);
    // Rows count from 0, so row 2 is the third and last, number 5, which the page shows after the
    // selection.
    EXPECT_EQ(lista->lin.RigaCorrente(), 2);
    tasto(lista.get(), Qt::Key_E, Qt::AltModifier);  // "(E) Seleziona il dato cercato"
    EXPECT_EQ(pagina->txt(10)->text(), QStringLiteral("5"));
    EXPECT_FALSE(lista->isVisible());
}

// "Stampa" hands the rows the selection found to the list-print dialog, when the window gave one.
TEST_P(LisPagTest, StampaDellaListaSelezionata)
{
    // Stands in for the print dialog and keeps what it is handed, so the test can count the calls
    // and read their content.
    struct Dialogo : DialogoStampaLista {
        void mostra(const ListaDaStampare &l) override { liste.push_back(l); }
        std::vector<ListaDaStampare> liste;
    } d;
    lista->show();
    QApplication::setActiveWindow(lista.get());
    // The button stays hidden until a dialog is given to the print object.
    EXPECT_FALSE(lista->barra->visibile(QStringLiteral("Stampa")));
    lista->lis.OggStampa()->ofrmComlinSTampa(&d);
    EXPECT_TRUE(lista->barra->attivo(QStringLiteral("Stampa")));
    lista->txt(40)->setText(QStringLiteral("S"));
    lista->ButtonComando(QStringLiteral("Ricerca"));
    lista->griglia->setFocus();
    tasto(lista.get(), Qt::Key_S, Qt::AltModifier);  // "(S) Stampa"
    ASSERT_EQ(d.liste.size(), 1u);
    EXPECT_EQ(d.liste.front().sql, lista->osSql);
    // The statement has placeholders only, so the dialog needs the bound values along with it, in
    // the same order.
    EXPECT_EQ(d.liste.front().parametri, (QVariantList{QStringLiteral("S"), 2024, 2024, QStringLiteral("S%")}));
    EXPECT_EQ(d.liste.front().righe, 2);
    // A selection that finds nothing has nothing to print.
    lista->txt(40)->setText(QStringLiteral("Z"));
    lista->ButtonComando(QStringLiteral("Ricerca"));
    lista->ButtonComando(QStringLiteral("Stampa"));
    EXPECT_EQ(d.liste.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Motori, LisPagTest, prova::motori(), prova::nomeMotore);

// The kind of a selection field decides how its box is checked and what value the condition
// binds: a whole number, a date or the text as typed.
struct CasoTipoSelezione {
    const char *nome;
    Funzioni::TipoCampo tipo;
    const char *digitato;
    QVariant legato;  // invalid: the engine refuses the box
};

// Runs the list engine alone, without database, window or page, so that only the check of the box
// and the bound value are at work.
class TipoDelCampoDiSelezione : public ::testing::TestWithParam<CasoTipoSelezione> {};

TEST_P(TipoDelCampoDiSelezione, DecideControlloEValoreLegato)
{
    const CasoTipoSelezione &c = GetParam();
    Risposte risposte;
    // Declared before the engine, so the box outlives the engine that points to it.
    QLineEdit box;
    LisPag lis;
    lis.AggCampo(QStringLiteral("Campo"), &box, QStringLiteral("="), c.tipo);
    box.setText(QString::fromUtf8(c.digitato));
    lis.ComandoBarra(QStringLiteral("Ricerca"));
    if (!c.legato.isValid()) {
        EXPECT_TRUE(lis.ErroreSelez());
        EXPECT_EQ(risposte.mostrati, QStringList{QStringLiteral("Valore non valido nella selezione: Campo")});
        EXPECT_EQ(Funzioni::ColoreSfondo(&box), lis.ColoreSfondoEvid);
        return;
    }
    EXPECT_FALSE(lis.ErroreSelez());
    EXPECT_TRUE(risposte.mostrati.isEmpty());
    QVariantList par;
    // With no page attached there is no condition on the kind, and the field's own condition
    // stands alone.
    EXPECT_EQ(lis.Where(par), QStringLiteral("Campo = ?"));
    // Stops the test here if the count is wrong, since par[0] is read next.
    ASSERT_EQ(par.size(), 1);
    // QVariant can find numbers of different types equal, so the type is compared separately from
    // the value.
    EXPECT_EQ(par[0].typeId(), c.legato.typeId());
    EXPECT_EQ(par[0], c.legato);
}

// The same text "31/02/2024" is refused as a date and bound unchanged as text, which shows that
// the declared kind decides, not the look of the text. Likewise "12,5" is refused because a whole
// number is asked for.
INSTANTIATE_TEST_SUITE_P(
    Casi, TipoDelCampoDiSelezione,
    ::testing::Values(CasoTipoSelezione{"Intero", Funzioni::TipoCampo::Intero, "2024", 2024},
                      CasoTipoSelezione{"InteroConDecimali", Funzioni::TipoCampo::Intero, "12,5", {}},
                      CasoTipoSelezione{"Lungo", Funzioni::TipoCampo::Lungo, "100000", 100000},
                      CasoTipoSelezione{"LungoNonNumero", Funzioni::TipoCampo::Lungo, "abc", {}},
                      CasoTipoSelezione{"Data", Funzioni::TipoCampo::Data, "01/03/2024", QDate(2024, 3, 1)},
                      CasoTipoSelezione{"DataInesistente", Funzioni::TipoCampo::Data, "31/02/2024", {}},
                      CasoTipoSelezione{"Testo", Funzioni::TipoCampo::Testo, "abc", QStringLiteral("abc")},
                      CasoTipoSelezione{"TestoComeUnaData", Funzioni::TipoCampo::Testo, "31/02/2024",
                                        QStringLiteral("31/02/2024")}),
    prova::nomeCaso);

}  // namespace

}  // namespace
}  // namespace lispagtest
