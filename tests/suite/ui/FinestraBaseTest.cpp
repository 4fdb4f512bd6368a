// The window base, the toolbar's key map and the question seam.
#include "ProveUi.h"

#include "suite/ui/Barra.h"
#include "suite/ui/FinestraBase.h"
#include "suite/ui/OspiteMotore.h"
#include "suite/ui/PannelloCerca.h"
#include "suite/ui/SopraAlProprietario.h"

#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace finestrabasetest {
namespace {

using namespace prova_ui;

namespace {

class FinestraProva : public FinestraBase {
public:
    FinestraProva()
    {
        auto *v = new QVBoxLayout(this);
        for (int i : {10, 20, 30}) {
            txt.imposta(i, new QLineEdit(this));
            v->addWidget(txt(i));
        }
        txtm.imposta(40, new QPlainTextEdit(this));
        v->addWidget(txtm(40));
        setWindowTitle(QStringLiteral("Prova"));
    }
    QString ButtonComando(const QString &k) override
    {
        comandi << k;
        if (dopoComando)
            dopoComando(k);
        return {};
    }
    void Form_Unload(int &cancel) override
    {
        if (rifiutaChiusura)
            cancel = -1;
    }
    void txt_KeyUp(int indice, int tastoQt, int shift) override
    {
        tastiSu.push_back({indice, tastoQt, shift, QApplication::focusWidget()});
        if (tastoSuGuasto)
            throw std::runtime_error("guasto");
    }
    struct TastoSu {
        int indice, tasto, shift;
        QWidget *fuoco;
    };
    QStringList comandi;
    std::function<void(const QString &)> dopoComando;
    std::vector<TastoSu> tastiSu;
    bool rifiutaChiusura = false;
    bool tastoSuGuasto = false;
};

class MotoreProva : public MotoreBase {};

// A page engine whose toolbar and state the test sets.
class PaginaProva : public MotoreBase {
public:
    explicit PaginaProva(Barra *b) { impostaBarra(b); }
    int oiFlagOpe() const override { return stato; }
    std::optional<QStringList> VarDati() override { return modifiche.isEmpty() ? QStringList() : QStringList{modifiche}; }
    int stato = 0;
    QString modifiche;
};

// An engine host that is no window base: the engines reach it through the interface alone.
class OspiteProva : public QWidget, public OspiteMotore {
public:
    QString ButtonComando(const QString &k) override
    {
        chiamate << QStringLiteral("ButtonComando ") + k;
        return {};
    }
    void ChiudiFrm() override { chiamate << QStringLiteral("ChiudiFrm"); }
    void MenuFrm() override { chiamate << QStringLiteral("MenuFrm"); }
    void DatRefresh() override { chiamate << QStringLiteral("DatRefresh"); }
    QStringList chiamate;
};

// The engine base's window commands, open to the test.
class MotoreComandi : public MotoreBase {
public:
    using MotoreBase::collegaCerca;
    using MotoreBase::comandoFinestra;
};

TEST(ArrayControlli, NomiEIndici)
{
    FinestraProva f;
    EXPECT_EQ(f.txt(20)->objectName(), QStringLiteral("txt_20"));
    EXPECT_EQ(f.txtm(40)->objectName(), QStringLiteral("txt_40"));
    EXPECT_TRUE(f.txt.esiste(10));
    EXPECT_FALSE(f.txt.esiste(11));
    EXPECT_THROW(f.txt(11), std::out_of_range);
    EXPECT_EQ(f.txt.indiceDi(f.txt(30)), 30);
    EXPECT_EQ(f.txt.indiceDi(&f), -1);
    EXPECT_EQ(f.txt.indici(), (QList<int>{10, 20, 30}));
}

TEST(Caricamento, SolaLetturaDalParametroEMotori)
{
    struct Caso {
        const char *param;
        int abilRW;
    };
    const Caso casi[] = {{"/Ffrmfatttest /RO", 0}, {"/ro", 0}, {"/Ffrmfatttest", 1}, {"", 1}, {"/ROX", 1}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.param);
        FinestraProva f;
        MotoreProva pag, lista;
        f.registraMotore(&pag, FinestraBase::TipoMotore::Pagina);
        f.registraMotore(&lista, FinestraBase::TipoMotore::Lista);
        f.oiAbilRW = 1 - c.abilRW;  // whatever it held before
        f.osParam = QString::fromLatin1(c.param);
        f.FormLoadPri();
        EXPECT_EQ(f.oiAbilRW, c.abilRW);
        EXPECT_EQ(pag.LeggiVar(QStringLiteral("RisVid")).toDouble(), 1.0);
        f.FormLoadDop();
        EXPECT_EQ(pag.oiAbilRW(), c.abilRW);
        EXPECT_EQ(lista.oiAbilRW(), 1);  // a list engine does not take the mode
        EXPECT_TRUE(lista.LeggiVar(QStringLiteral("risvidfatta")).toBool());
    }
    FinestraProva f;
    f.oiAbilRW = 0;
    f.osParam = QStringLiteral("/RO");
    f.FormLoadPri(OpzioniCaricamento{.leggiRO = false});
    EXPECT_EQ(f.oiAbilRW, 0);
}

TEST(ColoriFuoco, FuocoNormaleEErrore)
{
    auto &ctx = stato();
    FinestraProva f;
    f.FormLoadPri();
    f.show();
    QApplication::setActiveWindow(&f);
    f.txt(10)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(Funzioni::ColoreSfondo(f.txt(10)), ctx.colFocus);
    f.txt(20)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(Funzioni::ColoreSfondo(f.txt(10)), ctx.colNormale);
    EXPECT_EQ(Funzioni::ColoreSfondo(f.txt(20)), ctx.colFocus);
    // A box marked wrong keeps its mark, unless forced.
    Funzioni::ImpColoreSfondo(f.txt(30), ctx.colErrore);
    f.txt(30)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(Funzioni::ColoreSfondo(f.txt(30)), ctx.colErrore);
    f.ImpColGotFocus(f.txt(30), true);
    EXPECT_EQ(Funzioni::ColoreSfondo(f.txt(30)), ctx.colFocus);
    f.ImpColLostFocus(f.txt(30));
    EXPECT_EQ(Funzioni::ColoreSfondo(f.txt(30)), ctx.colNormale);
}

TEST(Tasti, InvioSpostaIlFuocoENonArrivaAlCampo)
{
    FinestraProva f;
    f.show();
    QApplication::setActiveWindow(&f);
    f.FormLoadPri();
    QSignalSpy invio(f.txt(10), &QLineEdit::returnPressed);
    f.txt(10)->setFocus();
    tasto(&f, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.txt(20));
    EXPECT_EQ(invio.count(), 0);
    tasto(&f, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.txt(10));
    // Inside a multi-line box with a partial selection Enter stays there and breaks the line.
    f.txtm(40)->setFocus();
    f.txtm(40)->setPlainText(QStringLiteral("ab"));
    tasto(&f, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.txtm(40));
    EXPECT_TRUE(f.txtm(40)->toPlainText().contains(u'\n'));
    // With its whole text selected it moves on.
    f.txtm(40)->selectAll();
    tasto(&f, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), f.txtm(40));
}

// F10 on a page: search in the search state; otherwise save (when the button may run) and then
// search when the page went to, or stayed in, variation without pending changes. The save runs to
// its end and the state is read again without running the program's other events in between.
TEST(Tasti, F10SalvaERicerca)
{
    struct Caso {
        const char *nome;
        int stato;
        bool salvaAttivo;
        int statoDopoSalva;
        const char *modifiche;
        QStringList comandi;
    };
    const QString salva = QStringLiteral("Salva"), ricerca = QStringLiteral("Ricerca");
    const Caso casi[] = {
        {"ricerca", 0, true, 0, "", {ricerca}},
        {"variazione salvata", 1, true, 1, "", {salva, ricerca}},
        {"variazione senza salva", 1, false, 1, "", {ricerca}},
        {"variazione con modifiche rimaste", 1, true, 1, "Descrizione", {salva}},
        {"inserimento rimasto", 2, true, 2, "", {salva}},
        {"inserimento diventato variazione", 2, true, 1, "", {salva, ricerca}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        FinestraProva f;
        f.show();
        QApplication::setActiveWindow(&f);
        f.FormLoadPri();
        Barra b;
        b.aggiungi(salva, QStringLiteral("(S) Salva"));
        b.abilita(salva, c.salvaAttivo);
        PaginaProva pag(&b);
        pag.stato = c.stato;
        pag.modifiche = QString::fromLatin1(c.modifiche);
        f.registraMotore(&pag, FinestraBase::TipoMotore::Pagina);
        bool accodato = false;
        f.dopoComando = [&](const QString &k) {
            if (k == salva)
                pag.stato = c.statoDopoSalva;
        };
        QTimer::singleShot(0, &f, [&] { accodato = true; });
        f.txt(10)->setFocus();
        tasto(&f, Qt::Key_F10);
        EXPECT_EQ(f.comandi, c.comandi);
        EXPECT_FALSE(accodato);
        EXPECT_TRUE(QTest::qWaitFor([&] { return accodato; }, 1000));
    }
}

// FrmTastoTxt gives the box the focus and queues its key-up: nothing else runs inside the call;
// the key-up comes after the events already pending, with the box focused, and not at all once
// the window is gone.
TEST(Tasti, FrmTastoTxtAccodaIlTastoSu)
{
    auto f = std::make_unique<FinestraProva>();
    f->show();
    QApplication::setActiveWindow(f.get());
    f->FormLoadPri();
    f->txt(10)->setFocus();
    bool accodato = false, primaDelTastoSu = false;
    QTimer::singleShot(0, f.get(), [&] {
        accodato = true;
        primaDelTastoSu = f->tastiSu.empty();
    });
    f->FrmTastoTxt(20, Qt::Key_F4);
    EXPECT_FALSE(accodato);
    EXPECT_TRUE(f->tastiSu.empty());
    EXPECT_EQ(QApplication::focusWidget(), f->txt(20));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->tastiSu.empty(); }, 1000));
    EXPECT_TRUE(accodato);
    EXPECT_TRUE(primaDelTastoSu);
    ASSERT_EQ(f->tastiSu.size(), 1u);
    EXPECT_EQ(f->tastiSu[0].indice, 20);
    EXPECT_EQ(f->tastiSu[0].tasto, static_cast<int>(Qt::Key_F4));
    EXPECT_EQ(f->tastiSu[0].shift, 0);
    EXPECT_EQ(f->tastiSu[0].fuoco, f->txt(20));
    // A multi-line box of the same numbering.
    f->FrmTastoTxt(40, Qt::Key_F2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->tastiSu.size() == 2; }, 1000));
    EXPECT_EQ(f->tastiSu[1].indice, 40);
    EXPECT_EQ(f->tastiSu[1].fuoco, f->txtm(40));
    // A key-up that fails shows its error, as a key of the window does.
    {
        Risposte risposte;
        f->tastoSuGuasto = true;
        f->FrmTastoTxt(10, Qt::Key_F4);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !risposte.mostrati.isEmpty(); }, 1000));
        EXPECT_TRUE(risposte.mostrati.front().startsWith(QStringLiteral("Errore("))) << risposte.mostrati.front().toStdString();
        EXPECT_TRUE(risposte.mostrati.front().endsWith(QStringLiteral("guasto")));
        f->tastoSuGuasto = false;
    }
    // The window goes before the key-up's turn: nothing is called.
    f->FrmTastoTxt(30, Qt::Key_F4);
    f.reset();
    bool dopo = false;
    QTimer::singleShot(0, [&] { dopo = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return dopo; }, 1000));
}

TEST(Tasti, VirgolaDelTastierino)
{
    FinestraProva f;
    f.show();
    QApplication::setActiveWindow(&f);
    f.FormLoadPri();
    f.txt(10)->setFocus();
    FinestraBase::tastierinoVirgola() = true;
    QTest::keyClick(f.txt(10), Qt::Key_1);
    QTest::keyClick(f.txt(10), Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(f.txt(10), Qt::Key_Period);  // the main keyboard's point stays
    FinestraBase::tastierinoVirgola() = false;
    QTest::keyClick(f.txt(10), Qt::Key_Period, Qt::KeypadModifier);
    EXPECT_EQ(f.txt(10)->text(), QStringLiteral("1,.."));
}

// A child window disables its caller and, however it ends, enables it and calls it back once.
TEST(FinestraFiglia, RitornoUnaVoltaSuOgniStrada)
{
    FinestraProva padre;
    int ritorni = 0;
    {
        auto *figlia = new FinestraProva;
        padre.apriFiglia(figlia, [&] { ++ritorni; });
        EXPECT_FALSE(padre.isEnabled());
        EXPECT_EQ(figlia->ofrmTest(), &padre);
        figlia->show();
        figlia->rifiutaChiusura = true;
        EXPECT_FALSE(figlia->close());
        EXPECT_FALSE(padre.isEnabled());
        EXPECT_EQ(ritorni, 0);
        figlia->rifiutaChiusura = false;
        EXPECT_TRUE(figlia->close());
        EXPECT_TRUE(padre.isEnabled());
        EXPECT_EQ(ritorni, 1);
        delete figlia;  // no second call
        EXPECT_EQ(ritorni, 1);
    }
    // A child that failed to load is destroyed without ever being shown: the caller hears it.
    auto *figlia = new FinestraProva;
    padre.apriFiglia(figlia, [&] { ++ritorni; });
    EXPECT_FALSE(padre.isEnabled());
    delete figlia;
    EXPECT_TRUE(padre.isEnabled());
    EXPECT_EQ(ritorni, 2);
}

// Opened with its load: a child that loads is the opener's until its close, which calls back
// once however many times it is attempted; one that fails to load, by answer or by exception,
// calls nobody back, even when closed or destroyed later, and the opener carries on at once.
struct CasoCaricamento {
    const char *nome;
    int esito;      // 1 loads, 0 answers false, -1 throws
    int chiusure;   // closes attempted after the opening
    bool distrutta; // then destroyed
    int ritorni;    // callbacks expected
};

class FiglieCaricate : public ::testing::TestWithParam<CasoCaricamento> {};

TEST_P(FiglieCaricate, RichiamoSoloPerUnaFigliaAperta)
{
    const CasoCaricamento &c = GetParam();
    FinestraProva padre;
    auto *figlia = new FinestraProva;
    int ritorni = 0;
    bool abilitatoDuranteCarica = true;
    bool aperta = false;
    const auto carica = [&] {
        abilitatoDuranteCarica = padre.isEnabled();
        EXPECT_EQ(padre.sottoFinestraAperta().finestra, figlia);
        if (c.esito < 0)
            throw std::runtime_error("caricamento");
        if (c.esito > 0)
            figlia->show();
        return c.esito > 0;
    };
    if (c.esito < 0)
        EXPECT_THROW(padre.apriFiglia(figlia, [&] { ++ritorni; }, carica), std::runtime_error);
    else
        aperta = padre.apriFiglia(figlia, [&] { ++ritorni; }, carica);
    EXPECT_FALSE(abilitatoDuranteCarica);
    EXPECT_EQ(aperta, c.esito > 0);
    EXPECT_EQ(padre.isEnabled(), !aperta);
    EXPECT_EQ(padre.sottoFinestraAperta().tipo, aperta ? 0 : -1);
    EXPECT_EQ(ritorni, 0);
    for (int i = 0; i < c.chiusure; ++i)
        figlia->close();
    if (c.distrutta)
        delete figlia;
    EXPECT_EQ(ritorni, c.ritorni);
    EXPECT_TRUE(padre.isEnabled());
    EXPECT_EQ(padre.sottoFinestraAperta().finestra, nullptr);
    if (!c.distrutta)
        delete figlia;
    EXPECT_EQ(ritorni, c.ritorni);
}

INSTANTIATE_TEST_SUITE_P(Casi, FiglieCaricate,
                         ::testing::Values(CasoCaricamento{"caricata_chiusa", 1, 1, false, 1},
                                           CasoCaricamento{"caricata_chiusa_due_volte", 1, 2, false, 1},
                                           CasoCaricamento{"caricata_distrutta_aperta", 1, 0, true, 1},
                                           CasoCaricamento{"non_caricata", 0, 0, false, 0},
                                           CasoCaricamento{"non_caricata_poi_chiusa", 0, 1, false, 0},
                                           CasoCaricamento{"non_caricata_poi_distrutta", 0, 0, true, 0},
                                           CasoCaricamento{"eccezione_al_caricamento", -1, 1, true, 0}),
                         [](const ::testing::TestParamInfo<CasoCaricamento> &i) { return std::string(i.param.nome); });

// An opener that goes away first lets its child go: the child, still open, calls nobody; the
// same window opened again by another calls that one back.
TEST(FinestraFiglia, LApritoreCheSeNeVaLasciaLaFiglia)
{
    FinestraProva figlia;
    int ritorni = 0;
    {
        FinestraProva padre;
        ASSERT_TRUE(padre.apriFiglia(&figlia, [&] { ++ritorni; }, [&] {
            figlia.show();
            return true;
        }));
        EXPECT_FALSE(padre.isEnabled());
    }
    EXPECT_TRUE(figlia.close());
    EXPECT_EQ(ritorni, 0);

    FinestraProva altro;
    ASSERT_TRUE(altro.apriFiglia(&figlia, [&] { ++ritorni; }, [&] {
        figlia.show();
        return true;
    }));
    EXPECT_FALSE(altro.isEnabled());
    EXPECT_TRUE(figlia.close());
    EXPECT_EQ(ritorni, 1);
    EXPECT_TRUE(altro.isEnabled());
}

// The child opened through apriFiglia is the window's open sub-window until it ends, however it
// ends; a chain of them leads to the innermost, which is what the shell brings forward.
TEST(FinestraFiglia, LaFigliaApertaEQuellaPiuInterna)
{
    FinestraProva nonno;
    EXPECT_EQ(nonno.sottoFinestraAperta().tipo, -1);
    EXPECT_EQ(nonno.sottoFinestraAperta().finestra, nullptr);
    EXPECT_EQ(FinestraBase::finestraInterna(&nonno), &nonno);
    EXPECT_EQ(FinestraBase::finestraInterna(nullptr), nullptr);

    auto *padre = new FinestraProva;
    nonno.apriFiglia(padre, [] {});
    padre->show();
    auto *figlia = new FinestraProva;
    padre->apriFiglia(figlia, [] {});
    figlia->show();
    EXPECT_EQ(nonno.sottoFinestraAperta().tipo, 0);
    EXPECT_EQ(nonno.sottoFinestraAperta().finestra, padre);
    EXPECT_EQ(FinestraBase::finestraInterna(&nonno), figlia);
    EXPECT_EQ(FinestraBase::finestraInterna(padre), figlia);
    // A window of another base ends the chain.
    QWidget estranea;
    EXPECT_EQ(FinestraBase::finestraInterna(&estranea), &estranea);

    // Closed: the opener has none open any more, and the chain stops one step up.
    figlia->close();
    EXPECT_EQ(padre->sottoFinestraAperta().finestra, nullptr);
    EXPECT_EQ(FinestraBase::finestraInterna(&nonno), padre);
    delete figlia;
    // Destroyed without a close (a load that failed): none open either.
    delete padre;
    EXPECT_EQ(nonno.sottoFinestraAperta().tipo, -1);
    EXPECT_EQ(FinestraBase::finestraInterna(&nonno), &nonno);
}

// A greyed window brought back (the clerk's click on it, the menu's activation) hands the
// keyboard to the window that greys it, never to a window kept above it beside that one (a
// list the clerk left open), however many there are.
TEST(FinestraFiglia, LaFinestraGrigiaPassaLaTastieraAQuellaCheLaIngrigia)
{
    FinestraProva padre;
    padre.show();
    std::vector<std::unique_ptr<QWidget>> accanto;
    const auto unaAccanto = [&] {
        accanto.push_back(std::make_unique<QWidget>());
        SopraAlProprietario::tieniSopra(*accanto.back(), padre);
        accanto.back()->show();
    };
    for (int i = 0; i < 4; ++i)
        unaAccanto();
    FinestraProva figlia;
    ASSERT_TRUE(padre.apriFiglia(&figlia, [] {}, [&] {
        figlia.show();
        return true;
    }));
    for (int i = 0; i < 4; ++i)
        unaAccanto();
    ASSERT_FALSE(padre.isEnabled());
    EXPECT_EQ(SopraAlProprietario::riporta(padre), &figlia);
    // One level more: the child greyed by a window of its own, the keyboard goes up to that.
    FinestraProva nipote;
    ASSERT_TRUE(figlia.apriFiglia(&nipote, [] {}, [&] {
        nipote.show();
        return true;
    }));
    EXPECT_EQ(SopraAlProprietario::riporta(padre), &nipote);
    nipote.close();
    figlia.close();
    // Nothing greys it: the owner keeps the keyboard.
    EXPECT_EQ(SopraAlProprietario::riporta(padre), &padre);
}

// The engines' "Chiudi", "Menu" and the find panel's "Cerca" reach any window that offers the
// engine host, window base or not; a window that offers none is closed, and the find runs in the
// engine itself.
TEST(OspiteMotore, ComandiDellaFinestraDaUnMotore)
{
    struct Caso {
        const char *chiave;
        bool suo;
        QStringList chiamate;
    };
    const Caso casi[] = {
        {"chiudi", true, {QStringLiteral("ChiudiFrm")}},
        {"menu", true, {QStringLiteral("MenuFrm")}},
        {"salva", false, {}},
        {"", false, {}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.chiave);
        OspiteProva ospite;
        ospite.show();
        EXPECT_EQ(MotoreComandi::comandoFinestra(QString::fromLatin1(c.chiave), &ospite), c.suo);
        EXPECT_EQ(ospite.chiamate, c.chiamate);
        EXPECT_TRUE(ospite.isVisible());
    }
    // A window base is a host too: its close request runs (and may be refused).
    FinestraProva f;
    f.show();
    f.rifiutaChiusura = true;
    EXPECT_TRUE(MotoreComandi::comandoFinestra(QStringLiteral("chiudi"), &f));
    EXPECT_TRUE(f.isVisible());
    f.rifiutaChiusura = false;
    EXPECT_TRUE(MotoreComandi::comandoFinestra(QStringLiteral("chiudi"), &f));
    EXPECT_FALSE(f.isVisible());
    // A plain window is closed; "Menu" has nobody to go to.
    QWidget semplice;
    semplice.show();
    EXPECT_TRUE(MotoreComandi::comandoFinestra(QStringLiteral("menu"), &semplice));
    EXPECT_TRUE(semplice.isVisible());
    EXPECT_TRUE(MotoreComandi::comandoFinestra(QStringLiteral("chiudi"), &semplice));
    EXPECT_FALSE(semplice.isVisible());

    QTableView griglia;
    PannelloCerca pannello(&griglia, {});
    MotoreComandi motore;
    int nelMotore = 0;
    OspiteProva ospite;
    motore.collegaCerca(&pannello, &ospite, [&] { ++nelMotore; });
    emit pannello.richiestaCerca();
    EXPECT_EQ(ospite.chiamate, QStringList{QStringLiteral("ButtonComando Cerca")});
    EXPECT_EQ(nelMotore, 0);
    PannelloCerca senzaOspite(&griglia, {});
    motore.collegaCerca(&senzaOspite, &semplice, [&] { ++nelMotore; });
    emit senzaOspite.richiestaCerca();
    EXPECT_EQ(nelMotore, 1);
    EXPECT_EQ(ospite.chiamate.size(), 1);
}

TEST(Barra, LetteraDelSuggerimento)
{
    const std::pair<const char *, int> casi[] = {
        {"(R) Ricerca", Qt::Key_R},        {"(s) Salva", Qt::Key_S},
        {"(-) Precedente nella lista", Qt::Key_Minus}, {"(+) Successivo nella lista", Qt::Key_Plus},
        {"(E - F10) Gestione dettaglio", Qt::Key_E}, {"(F10) Inserisci riga", 0},
        {"Posiz", 0}, {"", 0}, {"(1) Cliente", Qt::Key_1},
    };
    for (const auto &[s, k] : casi)
        EXPECT_EQ(Barra::tastoDaSuggerimento(QString::fromUtf8(s)), k) << s;
    Barra b;
    b.aggiungi(QStringLiteral("Salva"), QStringLiteral("(S) Salva"));
    b.aggiungi(QStringLiteral("Stampa"), QStringLiteral("(T) sTampa"));
    EXPECT_EQ(b.tastoPremuto(Qt::Key_T), QStringLiteral("Stampa"));
    EXPECT_EQ(b.tastoPremuto(Qt::Key_Q), QString());
    EXPECT_TRUE(b.attivo(QStringLiteral("salva")));
    b.mostra(QStringLiteral("Salva"), false);
    EXPECT_FALSE(b.attivo(QStringLiteral("Salva")));
    EXPECT_TRUE(b.abilitato(QStringLiteral("Salva")));
    QSignalSpy comandi(&b, &Barra::comando);
    b.pulsante(QStringLiteral("stampa"))->trigger();
    ASSERT_EQ(comandi.count(), 1);
    EXPECT_EQ(comandi.at(0).at(0).toString(), QStringLiteral("Stampa"));
}

TEST(Domande, SenzaInterlocutoreLaRispostaENo)
{
    Domande::Interlocutore *prima = Domande::imposta(nullptr);
    EXPECT_EQ(Domande::chiedi(QStringLiteral("Confermi?"), {QStringLiteral("&Si"), QStringLiteral("&No")}, 1), 0);
    Domande::imposta(prima);
    Risposte r;
    r.coda = {2};
    EXPECT_EQ(Domande::chiedi(QStringLiteral("Confermi?"), {QStringLiteral("&Si"), QStringLiteral("&No")}, 1), 2);
    Domande::avvisa(QStringLiteral("Fatto"));
    EXPECT_EQ(r.mostrati, (QStringList{QStringLiteral("Confermi?"), QStringLiteral("Fatto")}));
}

}  // namespace

}  // namespace
}  // namespace finestrabasetest
