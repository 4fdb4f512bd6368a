// Closing a print window never ends the program while the clerk still works on an invoice: the
// invoice header opened by the program shell, its list printed (the list-print dialog, the
// preview, the progress window), and the print window closed by its own "Esci" or by its title
// bar; the header stays. Then the clerk closes the header and the program ends as always.
//
// Invoices of kind "N" in 2026 on the demo company: A/2, A/3, A/4.
#include "header/ListaFattProva.h"
#include "print/ComlinStampa.h"
#include "print/GanciStampa.h"
#include "print/StampaInCorso.h"
#include "print/VStampa.h"
#include "shell/Chiusura.h"
#include "shell/Finestre.h"
#include "shell/FinestreCaricate.h"
#include "shell/MsgCom.h"
#include "shell/StatoShell.h"
#include "suite/core/Servizi.h"
#include "suite/ui/FinestreStampa.h"
#include "suite/ui/OpzStampa.h"
#include "support/Attesa.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace chiusurastampatest {
namespace {

using namespace prova_lista;
using namespace Qt::StringLiterals;

void clic(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

// The test's header window as the shell loads it: built ready, its load only saying so.
class TestataDellaShell : public TestataProva {
public:
    using TestataProva::TestataProva;

protected:
    void Form_Load() override { oiLoadOk = 1; }
};

class ChiusuraStampa;

// A print window closed one way: what the clerk does from the list-print dialog on screen.
struct CasoChiusura {
    const char *nome;
    void (*chiudi)(ChiusuraStampa &t);
};

void PrintTo(const CasoChiusura &c, std::ostream *os) { *os << c.nome; }

class ChiusuraStampa : public DittaListaCon<std::tuple<Motore, CasoChiusura>> {
public:
    void SetUp() override
    {
        DittaListaCon::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(cartella.isValid());
        Messaggi::impostaRisponditore([](const MessaggioMostrato &) { return 1; });
        Comlin::statoStampa() = 0;
        FinestreStampa::fabbrica() = [this] { return FinestreStampa::Finestre{&dialogo, &inCorso}; };
        Stampa::sceltaUscita() = [this](OpzStampa &o, QWidget *) { uscita(o); };
        dialogo.sceltaFont = [this](const QFont &) { return fontScelto; };
        // The program's end is seen, not carried out (the service comes back after the test).
        Chiusura::fineProgramma() = [] {};
        Chiusura::FrmPrincipale();
        Finestre::fabbricaFattTest() = [this](const QString &tipo) {
            auto *t = new TestataDellaShell(db, k, tipo, QString(), &dialogo);
            testataShell = t;
            return t;
        };
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<FrmVStampa *>(w))
                delete w;
        rilasciaShell();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Comlin::statoStampa() = 0;
        Messaggi::impostaRisponditore({});
        DittaListaCon::TearDown();
    }

    // The direct invoices' header opened by the shell as the menu's entry opens it, its list
    // searched and "Stampa" pressed: the list-print dialog is on screen.
    void dialogoSulloSchermo()
    {
        Finestre::ApriFormFatt(u"frmfatttest"_s, 0, u"FatDir"_s, QString(), QString(), QString());
        ASSERT_TRUE(testataShell);
        ASSERT_EQ(shell().gfrmFattDir.data(), testataShell.data());
        testataShell->ButtonComando(u"Lista"_s);
        frmFattTestLis &l = *testataShell->lista;
        QApplication::setActiveWindow(&l);
        l.tolComlin->pulsante(u"Ricerca"_s)->trigger();
        l.tolComlin->pulsante(u"Stampa"_s)->trigger();
        ASSERT_TRUE(dialogo.isVisible());
    }
    // "&STAMPA" to the preview; the preview on screen.
    FrmVStampa *stampaInAnteprima()
    {
        uscita = [](OpzStampa &o) {
            o.oiStaVid = 1;
            o.oiMemVid = 1;
        };
        clic(dialogo.comSceStam);
        clic(dialogo.CmdStampa);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *a = qobject_cast<FrmVStampa *>(w); a && a->isVisible())
                return a;
        ADD_FAILURE() << "nessuna anteprima";
        return nullptr;
    }
    // "&STAMPA" to an automatic PDF in big letters (several pages): the progress window on screen.
    void stampaSuPdf()
    {
        const QString file = cartella.filePath(u"lista.pdf"_s);
        uscita = [file](OpzStampa &o) {
            o.oiStaVid = 0;
            o.ScriviValore(u"PdfAutomAbil"_s, 12, true);
            o.ScriviValore(u"PdfNomeFile"_s, 12, file);
        };
        clic(dialogo.comSceStam);
        QFont f(u"Arial"_s);
        f.setPointSize(110);
        fontScelto = f;
        clic(dialogo.CmdSceFont);
        clic(dialogo.OptOrientamento[0]);
        clic(dialogo.CmdStampa);
    }
    static bool stampaFinita() { return prova::attendi([] { return Comlin::statoStampa() == 0; }, 30000); }

    FrmComlinStampa dialogo;
    frmStampaInCorso inCorso;
    QPointer<TestataDellaShell> testataShell;
    std::function<void(OpzStampa &)> uscita = [](OpzStampa &) {};
    std::optional<QFont> fontScelto;
    QTemporaryDir cartella;
};

TEST_P(ChiusuraStampa, LaTestataRestaEChiusaLeiIlProgrammaFinisce)
{
    dialogoSulloSchermo();
    ASSERT_FALSE(HasFatalFailure());
    std::get<1>(GetParam()).chiudi(*this);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(stampaFinita());
    // Time for a close asked meanwhile to have run.
    QTest::qWait(300);
    EXPECT_FALSE(Chiusura::terminato());
    ASSERT_TRUE(testataShell);
    EXPECT_TRUE(testataShell->isVisible() || testataShell->lista->isVisible());
    EXPECT_EQ(shell().giFattDirCaric, 1);
    EXPECT_TRUE(Finestre::caricate().contains(testataShell.data()));

    // The clerk closes the header: the program ends.
    testataShell->lista->close();
    testataShell->close();
    EXPECT_TRUE(prova::attendi([] { return Chiusura::terminato(); }, 3000));
}

INSTANTIATE_TEST_SUITE_P(
    FinestreDiStampa, ChiusuraStampa,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoChiusura{"Esci della stampa della lista", [](ChiusuraStampa &t) { clic(t.dialogo.CmdEsci); }},
            CasoChiusura{"Chiusura dalla barra della stampa della lista", [](ChiusuraStampa &t) { t.dialogo.close(); }},
            CasoChiusura{"Esci dell anteprima",
                         [](ChiusuraStampa &t) {
                             QPointer<FrmVStampa> a = t.stampaInAnteprima();
                             ASSERT_TRUE(a);
                             clic(a->ComEsci);
                             EXPECT_TRUE(prova::attendi([&] { return a.isNull() || !a->isVisible(); }, 30000));
                         }},
            CasoChiusura{"Chiusura dalla barra dell anteprima",
                         [](ChiusuraStampa &t) {
                             QPointer<FrmVStampa> a = t.stampaInAnteprima();
                             ASSERT_TRUE(a);
                             // Through to the last page: the print ends, the preview stays.
                             for (int pagina = 1; pagina < 50 && Comlin::statoStampa() == 1; ++pagina)
                                 clic(a->imaMuovi[3]);
                             ASSERT_TRUE(ChiusuraStampa::stampaFinita());
                             a->close();
                             EXPECT_TRUE(a.isNull() || !a->isVisible());
                         }},
            CasoChiusura{"Chiusura dalla barra dell avanzamento",
                         [](ChiusuraStampa &t) {
                             t.stampaSuPdf();
                             ASSERT_TRUE(t.inCorso.isVisible());
                             t.inCorso.close();
                         }})),
    prova::nomeMotoreCaso);

}  // namespace
}  // namespace chiusurastampatest
