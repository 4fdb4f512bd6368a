#pragma once
// The invoice list on the demo company: one demo database per engine for the whole test program
// (the list only reads it), the help service on it, and a small header window of one invoice
// kind on the record-page engine that owns the list window, as the header window does.
#include "header/FattTestLis.h"

#include "demo/DittaDemo.h"
#include "support/DittaMotori.h"
#include "suite/core/Connessione.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/ui/ComPag.h"
#include "suite/ui/ZedOvoroServizio.h"
#include "support/Attesa.h"
#include "support/DbProva.h"
#include "support/Risposte.h"

#include <QApplication>
#include <QFormLayout>
#include <QHeaderView>
#include <QTest>
#include <QVBoxLayout>
#include <map>
#include <tuple>
#include <memory>

namespace prova_lista {

// The working date of the demo company these tests use: its invoices are of 2026.
inline QDate oggi() { return QDate(2026, 6, 15); }

inline QString sorgenteDemo(Motore m)
{
    static std::map<Motore, QString> sorgenti;
    if (auto it = sorgenti.find(m); it != sorgenti.end())
        return it->second;
    const QString s = prova::copiaDittaDemo(m, oggi(), prova::Durata::Programma);
    sorgenti[m] = s;
    return s;
}

// A header window of one kind: the kind (fixed), year and reference number as the page key, the
// entry date and the customer shown. It owns its list window as the header window does.
class TestataProva : public FinestraBase, public GanciPagina, public TestataLista {
public:
    TestataProva(GestDb &db, const QString &k, const QString &tipo, const QString &ordine = QString(),
                 DialogoStampaLista *dialogo = nullptr)
        : m_db(db), m_k(k), m_dialogo(dialogo)
    {
        auto *v = new QVBoxLayout(this);
        barra = new Barra(this);
        v->addWidget(barra);
        auto *f = new QFormLayout;
        v->addLayout(f);
        for (int i : {5, 10, 20, 30, 80}) {
            txt.imposta(i, new QLineEdit(this));
            f->addRow(QString::number(i), txt(i));
        }
        txt(5)->hide();
        setWindowTitle(QStringLiteral("Testata"));
        pag.ImpTabella(QStringLiteral("FatTest"));
        pag.AggCampo(QStringLiteral("FattAccomp"), txt(5), OpzioniCampo().Chiave(1).KeyFisso(2).Iniziale(tipo).Dimensione(1));
        pag.AggCampo(QStringLiteral("Anno"), txt(20), OpzioniCampo().Didascalia(QStringLiteral("Anno")).Chiave(1).Dimensione(4));
        pag.AggCampo(QStringLiteral("NumRif"), txt(10), OpzioniCampo().Didascalia(QStringLiteral("Numero")).Chiave(1).Dimensione(6));
        pag.AggCampo(QStringLiteral("DataRif"), txt(30), OpzioniCampo().Didascalia(QStringLiteral("Data")));
        pag.AggCampo(QStringLiteral("|-|GruppoCli|MastroCli|ContoCli"), txt(80), OpzioniCampo().Didascalia(QStringLiteral("Cliente")));
        pag.CampoIniziale = txt(10);
        lista = new frmFattTestLis(pag, *this);
        lista->osListaOrdin = ordine;
        pag.ImpOggetti(this, this, db, k, &lista->ogLisPag);
        pag.ImpBarra(barra);
        connect(barra, &Barra::comando, this, [this](const QString &c) { ButtonComando(c); });
        registraMotore(&pag, TipoMotore::Pagina);
        FormLoadPri();
        FormLoadDop();
        oiLoadOk = 1;
    }
    ~TestataProva() override { delete lista; }

    QString ButtonComando(const QString &k) override { return pag.ComandoBarra(k); }
    int PersPagPri(int, QVariant &, QVariantList &) override { return 0; }
    int PersPagDop(int, QVariant &, QVariantList &) override { return 0; }

    GestDb &dbLista() override { return m_db; }
    QString chiaveDbLista() const override { return m_k; }
    void listaChiusa(frmFattTestLis *l) override
    {
        if (l == lista)
            ++chiusure;
    }
    DialogoStampaLista *dialogoStampaLista() override { return m_dialogo; }

    ComPag pag;
    Barra *barra = nullptr;
    frmFattTestLis *lista = nullptr;
    int chiusure = 0;

private:
    GestDb &m_db;
    QString m_k;
    DialogoStampaLista *m_dialogo;
};

// The demo company open on the test's engine, with the help service and a fake menu. The
// parameter is the engine, or the engine and a case.
template <class P>
class DittaListaCon : public ::testing::TestWithParam<P> {
protected:
    static Motore motoreDi(Motore m) { return m; }
    template <class C>
    static Motore motoreDi(const std::tuple<Motore, C> &t) { return std::get<0>(t); }
    Motore motore() const { return motoreDi(this->GetParam()); }

    void SetUp() override
    {
        stato().motore = motore();
        stato().gtDataLavoro = QDateTime(oggi(), QTime(0, 0));
        const Esito<QString> aperta = db.ApriDb(sorgenteDemo(motore()));
        ASSERT_TRUE(aperta) << aperta.testo().toStdString();
        k = *aperta;
        stato().gestDb = &db;
        stato().gsKeyDb = k;
        stato().menu = &menu;
        const auto variabili = DittaDemo::variabiliDitta(oggi());
        for (auto it = variabili.cbegin(); it != variabili.cend(); ++it)
            menu.impostaVar(it.key(), it.value());
        z.Inizializza(nullptr, &menu, &db, k, Qt::white, Qt::red, QStringLiteral("p"), QStringLiteral("dd/mm/yyyy"));
        stato().zedOvoro = &z;
    }
    void TearDown() override
    {
        testata.reset();
        db.ChiudiDb(k);
    }

    // A program parameter of section "Fatture".
    void parametro(const QString &chiave, const QString &valore)
    {
        menu.impostaVar(NomeParPers(QStringLiteral("Fatture"), chiave), valore);
    }

    // The header of the kind with its list on screen, as "Lista" shows it.
    frmFattTestLis &apriLista(const QString &tipo, const QString &ordine = QString(), DialogoStampaLista *dialogo = nullptr)
    {
        testata = std::make_unique<TestataProva>(db, k, tipo, ordine, dialogo);
        testata->show();
        testata->ButtonComando(QStringLiteral("Lista"));
        frmFattTestLis &l = *testata->lista;
        QApplication::setActiveWindow(&l);
        return l;
    }

    // Types into a selection box as the clerk does.
    static void scrivi(frmFattTestLis &l, int box, const QString &testo)
    {
        l.txt(box)->setFocus();
        l.txt(box)->selectAll();
        QTest::keyClicks(l.txt(box), testo);
    }
    static void premi(frmFattTestLis &l, const QString &pulsante) { l.tolComlin->pulsante(pulsante)->trigger(); }

    // The reference numbers of the list's rows, in order.
    static QList<int> numeri(frmFattTestLis &l)
    {
        QList<int> out;
        ModelloRighe *m = l.ogComlin.modello();
        m->completaConteggio();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->valore(r, m->colonna(QStringLiteral("NumRif"))).toInt();
        return out;
    }

    // The header cell of a grid column, clicked.
    static void clicIntestazione(frmFattTestLis &l, int colonna)
    {
        QHeaderView *h = l.dbgRiga->horizontalHeader();
        const QPoint p(h->sectionViewportPosition(colonna) + h->sectionSize(colonna) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    }

    prova::StatoProprio statoProprio;
    GestDb db;
    QString k;
    MenuClientFinto menu;
    ZedOvoroDb z;
    prova::Risposte risposte;
    std::unique_ptr<TestataProva> testata;
};

using DittaLista = DittaListaCon<Motore>;

}  // namespace prova_lista
