// The window base's load steps (company colour, loading notice, labels, scaling factor, row
// counter) and its common keys (the menu's Ctrl shortcuts, find and replace in a text box).
#include "ProveUi.h"

#include "suite/ui/Barra.h"
#include "suite/ui/FinestraBase.h"
#include "suite/ui/LinPag.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QImage>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace caricamentotastitest {
namespace {

using namespace prova_ui;

namespace {

// Puts a program-wide setting back as it was when the test ends.
template <class T>
class Ripristina {
public:
    // Keeps a reference to the setting and a copy of its value, so the setting must outlive this
    // object.
    explicit Ripristina(T &rif) : m_rif(rif), m_prima(rif) {}
    // Runs also when an ASSERT leaves the test early, so a failed test does not pass its setting
    // on to the next one.
    ~Ripristina() { m_rif = m_prima; }

private:
    T &m_rif;
    T m_prima;
};

// QTest presses the modifier keys one by one before the key itself.
bool modificatore(int k) { return k == Qt::Key_Control || k == Qt::Key_Shift || k == Qt::Key_Alt || k == Qt::Key_Meta; }

// Records the key presses (modifiers aside) that reach a control.
class SpiaTasti : public QObject {
public:
    // Qt runs the filter installed last first, so the key is noted before the control handles it.
    // An empty list means that the key was used up before it got there.
    explicit SpiaTasti(QObject *o) { o->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && !modificatore(static_cast<QKeyEvent *>(e)->key()))
            tasti << static_cast<QKeyEvent *>(e)->key();
        // False lets the event go on to the control, so spying does not change what the key does.
        return false;
    }
    QList<int> tasti;
};

// One box in txt, one in txtm and one outside both arrays, so that the tests can tell the boxes
// the base finds by index from one it does not.
class Finestra : public FinestraBase {
public:
    Finestra()
    {
        auto *v = new QVBoxLayout(this);
        txt.imposta(10, new QLineEdit(this));
        v->addWidget(txt(10));
        txtm.imposta(40, new QPlainTextEdit(this));
        v->addWidget(txtm(40));
        altro = new QLineEdit(this);
        altro->setObjectName(QStringLiteral("altro"));
        v->addWidget(altro);
        setWindowTitle(QStringLiteral("Prova"));
    }
    void mostra()
    {
        show();
        // Keyboard focus works only in the active window; without this the setFocus calls of the
        // tests would not show in focusWidget.
        QApplication::setActiveWindow(this);
        FormLoadPri(OpzioniCaricamento{.leggiRO = false, .noCaricamento = true, .ridim = false});
    }
    // The window's own key handling, after the common one.
    bool tastoGiu(QKeyEvent *e) override
    {
        // True means that the common handling used the key. It then never gets into propri, which
        // is how the tests see who took it.
        if (FormKeyDownCom(e))
            return true;
        if (!modificatore(e->key()))
            propri << e->key();
        return FormKeyDownTol(e);
    }
    QLineEdit *altro = nullptr;
    QList<int> propri;
};

// Adds nothing to the base engine: the tests need just its variables, to read back what the window
// wrote there.
class MotoreProva : public MotoreBase {};

// Reads the colour under the role the control itself uses for its background, so labels, check
// boxes, frames and text boxes go through the same check.
QColor sfondo(const QWidget *w) { return w->palette().color(QPalette::Active, w->backgroundRole()); }

// ---- company colour ----

TEST(ColoreForm, ControlliColFacciataSalvoEsclusi)
{
    Ripristina r(FinestraBase::coloreForm());
    // The colour expected on the excluded controls, read from the application and not from a
    // window, since the load changes the window's palette.
    const QColor facciata = QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
    const QColor azienda(0x20, 0x60, 0xA0), rosso(Qt::red);

    // Fills both windows below alike, so the run with a company colour and the run without differ
    // in nothing else.
    auto costruisci = [&](QWidget &f) {
        auto *v = new QVBoxLayout(&f);
        auto aggiungi = [&](QWidget *w, const char *nome) {
            w->setObjectName(QString::fromLatin1(nome));
            v->addWidget(w);
            return w;
        };
        aggiungi(new QLabel(QStringLiteral("a"), &f), "labA");
        QWidget *rossa = aggiungi(new QLabel(QStringLiteral("b"), &f), "labRossa");
        // A colour given to the control itself, which the load must respect in both runs.
        QPalette p = rossa->palette();
        p.setColor(QPalette::Window, rosso);
        rossa->setPalette(p);
        aggiungi(new QLineEdit(&f), "txtNome");
        aggiungi(new QLabel(QStringLiteral("c"), &f), "Note");      // tail of the listed "labNote": another name
        aggiungi(new QLabel(QStringLiteral("d"), &f), "labNo");     // head of it
        aggiungi(new QLabel(QStringLiteral("e"), &f), "labEsclusa");
        aggiungi(new QCheckBox(&f), "che_5");                       // its array "che" is listed
        auto *cornice = static_cast<QGroupBox *>(aggiungi(new QGroupBox(&f), "fraTot"));
        // Child of the frame that is on the list. By palette inheritance it would follow the
        // frame, yet it is expected in the company colour.
        auto *dentro = new QLabel(QStringLiteral("f"), cornice);
        dentro->setObjectName(QStringLiteral("labDentro"));
    };
    // Names are separated by commas and matched without regard to case: LABESCLUSA covers
    // labEsclusa. The closing comma leaves an empty entry, which must not match anything.
    const QString lista = QStringLiteral("labNote,fraTot,LABESCLUSA,che,");

    {
        // rgba() includes the alpha byte, so an opaque colour is never 0, not even black
        // (0xFF000000). That keeps 0 free to mean no company colour.
        FinestraBase::coloreForm() = azienda.rgba();
        FinestraBase f;
        costruisci(f);
        f.FormLoadPri(OpzioniCaricamento{.leggiRO = false, .noCaricamento = true, .ridim = false, .psNoColore = lista});
        auto w = [&](const char *nome) { return f.findChild<QWidget *>(QString::fromLatin1(nome)); };
        EXPECT_EQ(f.palette().color(QPalette::Window), azienda);
        EXPECT_EQ(sfondo(w("labA")), azienda);
        EXPECT_EQ(sfondo(w("labNo")), azienda);
        EXPECT_EQ(sfondo(w("Note")), azienda);  // whole names only
        EXPECT_EQ(sfondo(w("labDentro")), azienda);  // inside a frame that keeps its colour
        // Without a fill of its own the label would let the frame's different colour show through,
        // whatever its palette says.
        EXPECT_TRUE(w("labDentro")->autoFillBackground());
        EXPECT_EQ(sfondo(w("labRossa")), rosso);
        EXPECT_EQ(sfondo(w("txtNome")), QGuiApplication::palette().color(QPalette::Active, QPalette::Base));
        for (const char *kept : {"labEsclusa", "che_5", "fraTot"}) {
            SCOPED_TRACE(kept);
            EXPECT_EQ(sfondo(w(kept)), facciata);
        }
        EXPECT_TRUE(w("labEsclusa")->autoFillBackground());  // it shows its own colour
        // A control the window builds later takes the window's colour.
        auto *dopo = new QLabel(&f);
        EXPECT_EQ(sfondo(dopo), azienda);
    }
    {
        FinestraBase::coloreForm() = 0u;  // 0: the designed colours stay
        FinestraBase f;
        costruisci(f);
        // Read before the load, so the next check proves that the load itself left the window's
        // colour alone.
        const QColor prima = f.palette().color(QPalette::Window);
        f.FormLoadPri(OpzioniCaricamento{.leggiRO = false, .noCaricamento = true, .ridim = false, .psNoColore = lista});
        EXPECT_EQ(f.palette().color(QPalette::Window), prima);
        EXPECT_EQ(sfondo(f.findChild<QWidget *>(QStringLiteral("labA"))), facciata);
        EXPECT_EQ(sfondo(f.findChild<QWidget *>(QStringLiteral("labRossa"))), rosso);
    }
}

// ---- loading notice ----

TEST(AvvisoCaricamento, MostratoETolto)
{
    Ripristina r1(FinestraBase::avvisoCaricamento());
    Ripristina r2(FinestraBase::descrizioneDitta());
    FinestraBase::descrizioneDitta() = QStringLiteral("Ditta Demo");
    QStringList avvisi;
    FinestraBase::avvisoCaricamento() = [&](const QString &t) { avvisi << t; };

    struct Caso {
        // noPri goes to the first load step and noDop to the second; each step looks at its own
        // option.
        bool noPri, noDop;
        QStringList attesi;
    };
    // The first step announces the window by its title, the second sends an empty text to take the
    // notice down. With noPri alone the empty text still goes out, and with both nothing is sent.
    const Caso casi[] = {
        {false, false, {QStringLiteral("Caricamento maschera Prova"), QString()}},
        {true, false, {QString()}},  // not shown, taken down all the same
        {true, true, {}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.noPri);
        avvisi.clear();
        Finestra f;
        f.FormLoadPri(OpzioniCaricamento{.noCaricamento = c.noPri, .ridim = false});
        // The first step adds the company to the title, while the notice above says just "Prova":
        // it carries the caption without the company.
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Prova - Ditta Demo"));
        f.FormLoadDop(OpzioniCaricamento{.noCaricamento = c.noDop, .ridim = false});
        EXPECT_EQ(avvisi, c.attesi);
    }

    // A splash that fails does not stop the load.
    FinestraBase::avvisoCaricamento() = [](const QString &) { throw std::runtime_error("splash"); };
    Finestra f;
    // Shows that the first step went on past the failed notice: the read-only parameter must still
    // bring oiAbilRW to 0.
    f.osParam = QStringLiteral("/RO");
    EXPECT_NO_THROW(f.FormLoadPri());
    EXPECT_EQ(f.oiAbilRW, 0);
    EXPECT_NO_THROW(f.FormLoadDop());
}

// ---- labels ----

TEST(Etichette, MostranoLaEcommerciale)
{
    Finestra f;
    // The two labels differ only in the buddy. QLabel reads "&" as an access key mark when it has
    // a buddy and prints it as it is otherwise.
    auto etichetta = [&](bool compagno) {
        auto *l = new QLabel(QStringLiteral("Sconti &abbuoni & ribassi"), &f);
        // Equal sizes, because the images are compared as a whole.
        l->setFixedSize(220, 30);
        if (compagno)
            l->setBuddy(f.txt(10));
        return l;
    };
    QLabel *conCompagno = etichetta(true);
    QLabel *senza = etichetta(false);
    f.show();
    QApplication::setActiveWindow(&f);
    // As designed, the label takes "&a" for an access key and hides the "&"s.
    ASSERT_NE(conCompagno->grab().toImage(), senza->grab().toImage());
    // Focus starts on a third box, so finding it on box 10 afterwards proves that Alt+A worked as
    // an access key.
    f.altro->setFocus();
    tasto(&f, Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), f.txt(10));

    f.FormLoadPri(OpzioniCaricamento{.leggiRO = false, .noCaricamento = true, .ridim = false});
    // The load takes the buddy away. From that follow both checks below: the label prints its "&"s
    // like the other one, and Alt+A no longer moves the focus.
    EXPECT_EQ(conCompagno->buddy(), nullptr);
    EXPECT_EQ(conCompagno->grab().toImage(), senza->grab().toImage());
    f.altro->setFocus();
    tasto(&f, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.altro);
}

// ---- scaling factor ----

TEST(Ridimensiona, FattoreAiMotori)
{
    Ripristina r(FinestraBase::ridimensiona());
    const QString risVid = QStringLiteral("RisVid"), fatta = QStringLiteral("RisVidFatta");
    struct Caso {
        const char *nome;
        // An empty value makes the service below throw in place of answering.
        std::optional<double> fattore;  // none: the service fails
        bool scritto;
    };
    // Only a factor above zero may reach the engines. Zero, a negative one and a failure must
    // leave them as if no scaling had been asked.
    const Caso casi[] = {{"zero", 0.0, false}, {"negativo", -1.0, false}, {"errore", std::nullopt, false}, {"1,25", 1.25, true}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        std::vector<bool> chiamate;
        // Stands in for the scaling service. It notes the flag of each call before it may throw,
        // so failed calls are counted too.
        FinestraBase::ridimensiona() = [&](QWidget *w, bool soloCalcolo) -> double {
            EXPECT_NE(dynamic_cast<Finestra *>(w), nullptr);
            chiamate.push_back(soloCalcolo);
            if (!c.fattore)
                throw std::runtime_error("schermo");
            return *c.fattore;
        };
        Finestra f;
        // One engine for each kind of registration, to check that the factor reaches all four and
        // not just the page.
        MotoreProva pag, lin, lis, gri;
        f.registraMotore(&pag, FinestraBase::TipoMotore::Pagina);
        f.registraMotore(&lin, FinestraBase::TipoMotore::Linea);
        f.registraMotore(&lis, FinestraBase::TipoMotore::Lista);
        f.registraMotore(&gri, FinestraBase::TipoMotore::Griglia);
        f.FormLoadPri();
        f.FormLoadDop();
        // One call for each load step: the first asks for the calculation alone, the second for
        // the real scaling. The second comes even when the first failed or gave an unusable
        // factor.
        EXPECT_EQ(chiamate, (std::vector<bool>{true, false}));
        for (MotoreProva *m : {&pag, &lin, &lis, &gri}) {
            if (c.scritto) {
                EXPECT_DOUBLE_EQ(m->LeggiVar(risVid).toDouble(), 1.25);
                EXPECT_TRUE(m->LeggiVar(fatta).toBool());
            } else {
                // A variable that was never written reads back as an invalid QVariant, so this
                // tells "not written" from a written 0 or false.
                EXPECT_FALSE(m->LeggiVar(risVid).isValid());
                EXPECT_FALSE(m->LeggiVar(fatta).isValid());
            }
        }
    }
    // Scaling not asked: the service is not called and the engines are not told.
    int chiamate = 0;
    // 1.5 would be a good factor, so an engine without RisVid means that nobody asked, not that
    // the answer was refused.
    FinestraBase::ridimensiona() = [&](QWidget *, bool) { ++chiamate; return 1.5; };
    Finestra f;
    MotoreProva pag;
    f.registraMotore(&pag, FinestraBase::TipoMotore::Pagina);
    f.FormLoadPri(OpzioniCaricamento{.ridim = false});
    f.FormLoadDop(OpzioniCaricamento{.ridim = false});
    EXPECT_EQ(chiamate, 0);
    EXPECT_FALSE(pag.LeggiVar(risVid).isValid());
}

// ---- row counter ----

class FinestraRighe : public FinestraBase, public GanciLinea {
public:
    // Connects the row engine to the window, the toolbar, the database, the grid and the table
    // Righe, then declares the fields and last registers the engine with the window.
    FinestraRighe(GestDb &db, const QString &k)
    {
        auto *v = new QVBoxLayout(this);
        barra = new Barra(this);
        griglia = new QTableView(this);
        contatore = new QLineEdit(this);
        v->addWidget(barra);
        v->addWidget(griglia);
        v->addWidget(contatore);
        for (int i : {600, 610, 10, 15}) {
            txt.imposta(i, new QLineEdit(this));
            v->addWidget(txt(i));
        }
        // Year 2024 and number 1 are the document whose rows the test inserts and reads.
        txt(600)->setText(QStringLiteral("2024"));
        txt(610)->setText(QStringLiteral("1"));
        txtRiga = contatore;  // the engine itself is not given the box
        lp.Form(this, this);
        lp.Toolbar(barra);
        lp.GestDb(db);
        lp.NomeDb(k);
        lp.Griglia(griglia);
        lp.Tabella(QStringLiteral("Righe"));
        // The key has three parts. Anno and NumRif are held at the values of boxes 600 and 610, so
        // RigDet is the part that tells the rows of one document apart; RigLiv is plain data.
        lp.DefCampo(QStringLiteral("Anno"), txt(600), OpzioniLinea().Chiave(1).KeyFisso(2).Finale(true));
        lp.DefCampo(QStringLiteral("NumRif"), txt(610), OpzioniLinea().Chiave(1).KeyFisso(2).Finale(true));
        lp.DefCampo(QStringLiteral("RigDet"), txt(10), OpzioniLinea().Chiave(1).Finale(true));
        lp.DefCampo(QStringLiteral("RigLiv"), txt(15), OpzioniLinea().Finale(true));
        lp.CampoChiave(txt(10));
        // Through this the window's load steps reach the engine: the test expects /RO to arrive
        // there as well.
        registraMotore(&lp, TipoMotore::Linea);
    }
    // Both hooks answer 0 and change nothing, so the counter depends on the engine and the window
    // alone.
    int PersLPaPri(int, QVariant &, QVariantList &) override { return 0; }
    int PersLPaDop(int, QVariant &, QVariantList &) override { return 0; }

    LinPag lp;
    Barra *barra = nullptr;
    QTableView *griglia = nullptr;
    QLineEdit *contatore = nullptr;
};

class ContatoreRighe : public DbUi {};

TEST_P(ContatoreRighe, CorrenteSuTotale)
{
    // Five rows, with RigDet from 1 to 5 and RigLiv from 10 to 50.
    for (int r = 1; r <= 5; ++r)
        db.EseguiParametri(k, QStringLiteral("INSERT INTO Righe (Anno, NumRif, RigDet, RigLiv) VALUES (2024, 1, ?, ?)"), {r, 10 * r});
    FinestraRighe f(db, k);
    f.osParam = QStringLiteral("/RO");
    f.FormLoadPri(OpzioniCaricamento{.noCaricamento = true, .ridim = false});
    f.lp.Apri(QStringLiteral("SELECT Anno, NumRif, RigDet, RigLiv FROM Righe WHERE Anno = 2024 AND NumRif = 1 ORDER BY RigDet"),
              QVariant(), true, 3);
    // Positions count from 0, so 2 is the third row and the counter must say "3 / 5".
    f.lp.Riposiziona(2);
    // Emptied after the move, so the text checked below can only have been written by the second
    // load step.
    f.contatore->clear();
    f.FormLoadDop(OpzioniCaricamento{.noCaricamento = true, .ridim = false});
    EXPECT_EQ(f.contatore->text(), QStringLiteral("3 / 5"));
    EXPECT_EQ(f.lp.oiAbilRW(), 0);
}

// Runs the test once for each database engine that the support code lists.
INSTANTIATE_TEST_SUITE_P(Motori, ContatoreRighe, prova::motori(), prova::nomeMotore);

// ---- the menu's Ctrl shortcuts ----

TEST(CodiceTasto, CodiciDelMenu)
{
    // The modifier counts as well as the key: the period is 110 on the keypad and 190 elsewhere. A
    // shifted sign gives the code of its digit key, so "!" is 49, that is 48 + 1. A key without a
    // code gives 0.
    const struct {
        int tasto;
        Qt::KeyboardModifiers mod;
        int codice;
    } casi[] = {
        {Qt::Key_A, {}, 65},          {Qt::Key_Z, {}, 90},          {Qt::Key_0, {}, 48},
        {Qt::Key_5, Qt::KeypadModifier, 101}, {Qt::Key_F1, {}, 112}, {Qt::Key_F12, {}, 123},
        {Qt::Key_Exclam, {}, 49},     {Qt::Key_Backslash, {}, 220}, {Qt::Key_PageUp, {}, 33},
        {Qt::Key_Period, Qt::KeypadModifier, 110}, {Qt::Key_Period, {}, 190}, {Qt::Key_Return, {}, 13},
        {Qt::Key_Launch0, {}, 0},
    };
    for (const auto &c : casi)
        EXPECT_EQ(FinestraBase::codiceTasto(c.tasto, c.mod), c.codice) << std::hex << c.tasto;
}

TEST(ScorciatoieMenu, RisposteDelMenu)
{
    Ripristina r(FinestraBase::scorciatoieMenu());
    Ripristina rc(FinestraBase::gtCercaSost());
    QList<int> codici;
    QString risposta;
    // Reads risposta by reference, so each case changes the menu's answer without setting the
    // service again.
    FinestraBase::scorciatoieMenu() = [&](int codice) {
        codici << codice;
        return risposta;
    };
    struct Caso {
        const char *risposta;
        bool multiRiga;
        Qt::KeyboardModifiers mod;
        // The sign carries Shift: T is 84 with Ctrl and -84 with Ctrl+Shift.
        int codice;
        bool consumato;
        const char *testoAtteso;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // The first character of the answer decides, in either case. "1" uses the key and writes
    // nothing; "D" and "n" write the rest, trimmed, so "DTesto " gives "Testo". An empty answer or
    // "x" leaves the key to the window.
    const Caso casi[] = {
        {"1", false, ctrl, 84, true, "vecchio"},
        {"DTesto ", false, ctrlShift, -84, true, "Testo"},    // single line: the whole text
        {"n  Altro", true, ctrl, 84, true, "aa Altro cc"},    // multi-line: the selection
        {"", false, ctrl, 84, false, "vecchio"},
        {"x", true, ctrlShift, -84, false, "aa bb cc"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.risposta);
        Finestra f;
        f.mostra();
        f.txt(10)->setText(QStringLiteral("vecchio"));
        f.txtm(40)->setPlainText(QStringLiteral("aa bb cc"));
        QWidget *box = c.multiRiga ? static_cast<QWidget *>(f.txtm(40)) : f.txt(10);
        box->setFocus();
        QTextCursor cur = f.txtm(40)->textCursor();
        // Positions 3 to 5 select "bb" in "aa bb cc". textCursor() returns a copy, so the
        // selection takes effect only once the cursor is set back.
        cur.setPosition(3);
        cur.setPosition(5, QTextCursor::KeepAnchor);
        f.txtm(40)->setTextCursor(cur);
        SpiaTasti spia(box);
        codici.clear();
        risposta = QString::fromUtf8(c.risposta);
        tasto(&f, Qt::Key_T, c.mod);
        EXPECT_EQ(codici, QList<int>{c.codice});
        const QString testo = c.multiRiga ? f.txtm(40)->toPlainText() : f.txt(10)->text();
        EXPECT_EQ(testo, QString::fromUtf8(c.testoAtteso));
        // A key the menu used reaches neither the box nor the window's own handling; one it did
        // not use reaches both.
        EXPECT_EQ(spia.tasti.isEmpty(), c.consumato);
        EXPECT_EQ(f.propri.isEmpty(), c.consumato);
    }

    Finestra f;
    f.mostra();
    f.altro->setText(QStringLiteral("resta"));
    f.altro->setFocus();
    // A box outside the txt array is not written; the key is used all the same.
    risposta = QStringLiteral("DTesto");
    tasto(&f, Qt::Key_T, ctrl);
    EXPECT_EQ(f.altro->text(), QStringLiteral("resta"));
    EXPECT_TRUE(f.propri.isEmpty());
    // Without Ctrl, or with Alt as well, the menu is not asked.
    codici.clear();
    tasto(&f, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    tasto(&f, Qt::Key_T);
    EXPECT_TRUE(codici.isEmpty());
    // A failing menu is shown, and the program goes on.
    Risposte msg;
    FinestraBase::scorciatoieMenu() = [](int) -> QString { throw std::runtime_error("menu assente"); };
    // Cleared because the two presses above did not go to the menu; the last check must see this
    // press alone.
    f.propri.clear();
    tasto(&f, Qt::Key_T, ctrl);
    // ASSERT and not EXPECT, because first() may not be called on an empty list.
    ASSERT_EQ(msg.mostrati.size(), 1);
    EXPECT_TRUE(msg.mostrati.first().startsWith(QStringLiteral("Errore(")));
    EXPECT_TRUE(msg.mostrati.first().contains(QStringLiteral("menu assente")));
    // A menu that fails still counts as having used the key.
    EXPECT_TRUE(f.propri.isEmpty());
}

// ---- find and replace ----

// Scripted answers to the input boxes; records the prompts and the texts proposed.
class Immissioni {
public:
    // m_r saves the old service before the body replaces it. Being declared last it is destroyed
    // first, so the service that points to this object is gone before coda and chieste are.
    Immissioni() : m_r(FinestraBase::chiediTesto())
    {
        FinestraBase::chiediTesto() = [this](const QString &richiesta, const QString &predefinito) {
            // Prompt and proposed text go into one string, so a single list comparison checks both
            // and their order.
            chieste << richiesta + u'|' + predefinito;
            // With no answer left it returns an empty text, which stands for a cancelled box.
            if (coda.isEmpty())
                return QString();
            return coda.takeFirst();
        };
    }
    QStringList coda;
    QStringList chieste;

private:
    Ripristina<std::function<QString(const QString &, const QString &)>> m_r;
};

// The selection of a single-line box: (start, length); the caret when nothing is selected.
std::pair<int, int> selezione(const QLineEdit *l)
{
    // selectionStart() is -1 when nothing is selected, hence the caret position in that case.
    return l->hasSelectedText() ? std::pair{l->selectionStart(), static_cast<int>(l->selectedText().size())}
                                : std::pair{l->cursorPosition(), 0};
}

TEST(CercaSostituisci, TastiTestoSelezioneEMemoria)
{
    Ripristina r(FinestraBase::gtCercaSost());
    const QString testo = QStringLiteral("uno due Uno due uno");
    //                                    0   4   8   12  16
    struct Caso {
        const char *nome;
        Qt::Key tasto;
        // Shift means backwards with F and S, but with PageUp and PageDown, which have a direction
        // of their own, it means replace.
        bool shift;
        int selInizio, selLung;
        const char *cerca, *sostituisci;
        // 1 ignores case, 0 compares exactly, and an invalid value is a choice never made.
        QVariant confronto;
        // In the order the boxes ask: the text to find, then, for S, its replacement.
        QStringList risposte;
        const char *atteso;
        int attInizio, attLung;
        bool nonTrovato;
    };
    const QVariant vuoto;
    // F and S search the whole text, the page keys move on from the selection. From 0, PageDown
    // for "uno" skips the one at 0 and finds 8, or 16 when exact, since "Uno" differs. When the
    // selection already is the text sought, S replaces it and selects the next: "DUE" at 4 becomes
    // "tre" and 12 is selected. A blank replacement typed for S stops it, while the page keys with
    // an empty stored one delete what they find.
    const Caso casi[] = {
        {"F primo", Qt::Key_F, false, 0, 0, "", "", vuoto, {"due"}, "uno due Uno due uno", 4, 3, false},
        {"Shift+F ultimo", Qt::Key_F, true, 0, 0, "", "", 1, {"UNO"}, "uno due Uno due uno", 16, 3, false},
        {"F annullato", Qt::Key_F, false, 2, 0, "xyz", "", 1, {}, "uno due Uno due uno", 2, 0, false},
        {"F non trovato", Qt::Key_F, false, 2, 0, "", "", 1, {"zzz"}, "uno due Uno due uno", 2, 0, true},
        {"PageDown senza maiuscole", Qt::Key_PageDown, false, 0, 0, "uno", "", 1, {}, "uno due Uno due uno", 8, 3, false},
        {"PageDown esatto", Qt::Key_PageDown, false, 0, 0, "uno", "", 0, {}, "uno due Uno due uno", 16, 3, false},
        {"PageDown dall'inizio selezione", Qt::Key_PageDown, false, 4, 3, "due", "", 1, {}, "uno due Uno due uno", 12, 3, false},
        {"PageUp", Qt::Key_PageUp, false, 16, 3, "uno", "", 1, {}, "uno due Uno due uno", 8, 3, false},
        {"PageUp nulla prima", Qt::Key_PageUp, false, 0, 3, "uno", "", 1, {}, "uno due Uno due uno", 0, 3, true},
        {"PageDown senza ricerca", Qt::Key_PageDown, false, 5, 0, "", "x", 1, {}, "uno due Uno due uno", 5, 0, false},
        {"S sostituisce il primo", Qt::Key_S, false, 0, 0, "", "", 1, {"due", "tre"}, "uno tre Uno due uno", 4, 3, false},
        {"S selezione uguale poi il successivo", Qt::Key_S, false, 4, 3, "", "", 1, {"DUE", "tre"}, "uno tre Uno due uno", 12, 3, false},
        {"Shift+S sostituisce l'ultimo", Qt::Key_S, true, 0, 0, "", "", 1, {"uno", "1"}, "uno due Uno due 1", 16, 1, false},
        {"Shift+S selezione uguale poi il precedente", Qt::Key_S, true, 16, 3, "", "", 1, {"uno", "1"}, "uno due Uno due 1", 8, 3, false},
        {"S non trovato", Qt::Key_S, false, 0, 0, "", "", 1, {"zzz", "y"}, "uno due Uno due uno", 0, 0, true},
        {"S sostituto vuoto rifiutato", Qt::Key_S, false, 0, 0, "", "", 1, {"due", " "}, "uno due Uno due uno", 0, 0, false},
        {"Shift+PageDown senza sostituto toglie", Qt::Key_PageDown, true, 0, 0, "due", "", 1, {}, "uno  Uno due uno", 4, 0, false},
        {"Shift+PageUp selezione uguale", Qt::Key_PageUp, true, 16, 3, "uno", "1", 1, {}, "uno due Uno due 1", 8, 3, false},
        {"Shift+PageDown esatto", Qt::Key_PageDown, true, 0, 0, "Uno", "X", 0, {}, "uno due X due uno", 8, 1, false},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // Set anew for each case, because the keys change this memory and the cases must not
        // depend on their order.
        FinestraBase::gtCercaSost() = CercaSostituisci{QString::fromUtf8(c.cerca), QString::fromUtf8(c.sostituisci), c.confronto};
        Immissioni imm;
        imm.coda = c.risposte;
        Risposte msg;
        Finestra f;
        f.mostra();
        QLineEdit *box = f.txt(10);
        box->setText(testo);
        box->setFocus();
        // Comes after setText, which drops the selection and moves the caret to the end. A length
        // of 0 just places the caret.
        box->setSelection(c.selInizio, c.selLung);
        SpiaTasti spia(box);
        tasto(&f, c.tasto, Qt::ControlModifier | Qt::AltModifier | (c.shift ? Qt::ShiftModifier : Qt::NoModifier));
        EXPECT_EQ(box->text(), QString::fromUtf8(c.atteso));
        EXPECT_EQ(selezione(box), std::pair(c.attInizio, c.attLung));
        // The message is for a search that ran and found nothing; a cancelled or empty one ends
        // silently.
        EXPECT_EQ(msg.mostrati, c.nonTrovato ? QStringList{QStringLiteral("Testo non trovato")} : QStringList{});
        EXPECT_TRUE(spia.tasti.isEmpty());  // always used
        EXPECT_TRUE(f.propri.isEmpty());
        // Searching with no choice made settles the comparison on 1, ignore case; a choice already
        // made stays as it was.
        EXPECT_EQ(FinestraBase::gtCercaSost().vConfronto.toInt(), c.confronto.isValid() ? c.confronto.toInt() : 1);
    }
}

TEST(CercaSostituisci, MemoriaComuneATutteLeFinestre)
{
    Ripristina r(FinestraBase::gtCercaSost());
    // Empties the memory, so the first two prompts must propose nothing.
    FinestraBase::gtCercaSost() = {};
    Immissioni imm;
    Finestra a;
    a.mostra();
    a.txt(10)->setText(QStringLiteral("alfa beta"));
    a.txt(10)->setFocus();
    imm.coda = {QStringLiteral("beta"), QStringLiteral("gamma")};
    tasto(&a, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(a.txt(10)->text(), QStringLiteral("alfa gamma"));

    // Another window proposes the texts of the last search and replacement.
    Finestra b;
    b.mostra();
    b.txtm(40)->setPlainText(QStringLiteral("beta\nBETA beta"));
    b.txtm(40)->setFocus();
    imm.coda = {QStringLiteral("beta"), QStringLiteral("delta")};
    // Shift searches from the end, so the last "beta" is replaced and the two before it stay.
    tasto(&b, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(imm.chieste, (QStringList{QStringLiteral("Stringa da cercare|"), QStringLiteral("Sostituire con|"),
                                        QStringLiteral("Stringa da cercare|beta"), QStringLiteral("Sostituire con|gamma")}));
    EXPECT_EQ(b.txtm(40)->toPlainText(), QStringLiteral("beta\nBETA delta"));
    EXPECT_EQ(b.txtm(40)->textCursor().selectedText(), QStringLiteral("delta"));
    // Backwards with the same texts: the selection is the replacement, not the search text, so
    // the previous occurrence before it (past the line break) is the one replaced.
    tasto(&b, Qt::Key_PageUp, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(b.txtm(40)->toPlainText(), QStringLiteral("beta\ndelta delta"));
    // 5 is the place right after "beta" and the line break. "BETA" was taken because the
    // comparison still ignores case.
    EXPECT_EQ(b.txtm(40)->textCursor().selectionStart(), 5);

    // Ctrl+Alt+\ : ignore case; with Shift (Qt reports "|"): exact. The key goes on.
    SpiaTasti spia(b.txtm(40));
    tasto(&b, Qt::Key_Bar, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(FinestraBase::gtCercaSost().vConfronto.toInt(), 0);
    EXPECT_EQ(spia.tasti.size(), 1);
    // Back to the first window: the choice made in the second is changed from here, as both share
    // one memory.
    QApplication::setActiveWindow(&a);
    a.txt(10)->setFocus();
    tasto(&a, Qt::Key_Backslash, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(FinestraBase::gtCercaSost().vConfronto.toInt(), 1);
}

TEST(CercaSostituisci, CasellaDiSolaLetturaNonCambia)
{
    Ripristina r(FinestraBase::gtCercaSost());
    FinestraBase::gtCercaSost() = {};
    Immissioni imm;
    Finestra f;
    f.mostra();
    f.txt(10)->setText(QStringLiteral("uno due"));
    // Read-only stops the writing half of the command but not the search: "due" is still selected,
    // at 4 for 3 characters.
    f.txt(10)->setReadOnly(true);
    f.txt(10)->setFocus();
    imm.coda = {QStringLiteral("due"), QStringLiteral("tre")};
    tasto(&f, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(f.txt(10)->text(), QStringLiteral("uno due"));
    EXPECT_EQ(selezione(f.txt(10)), std::pair(4, 3));  // found all the same
}

}  // namespace

}  // namespace
}  // namespace caricamentotastitest
