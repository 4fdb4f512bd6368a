// A list printed from start to end with every window of the print layer in place, as the program
// installs them: the grid's "Stampa", the list-print dialog, its "Seleziona Stampante" opening the
// output-choice window (the automatic PDF ticked there, the window closed), "&STAMPA", and, when
// the PDF is to be e-mailed, the login prompt answered before it leaves for the tests' own SMTP
// receiver. The PDF is read back with pdftotext.
//
// Invoices of kind "N" in 2026 on the demo company: A/2, A/3, A/4.
#include "CifreStampate.h"
#include "EmailRicevitoreSmtp.h"
#include "SceltaStampaProva.h"
#include "documents/FattScadenze.h"
#include "documents/ServiziDocumenti.h"
#include "documents/SpeseDoc.h"
#include "header/ListaFattProva.h"
#include "header/ProvaTestata.h"
#include "print/ComlinStampa.h"
#include "print/GanciStampa.h"
#include "print/PannelloPdfEmail.h"
#include "print/ServiziStampa.h"
#include "print/StampaInCorso.h"
#include "print/VStampa.h"
#include "suite/core/TraduzioniQt.h"
#include "suite/ui/Barra.h"
#include "suite/ui/FinestreStampa.h"
#include "suite/ui/InvioEmail.h"
#include "support/Attesa.h"
#include "support/NomiCasi.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QGroupBox>
#include <QHostAddress>
#include <QTcpServer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

namespace stampacompletatest {
namespace {

using namespace Qt::StringLiterals;

namespace {

using provastampa::testoPdf;

QStringList messaggiMostrati()
{
    QStringList t;
    for (const MessaggioMostrato &m : Messaggi::mostrati())
        t << m.testo;
    return t;
}

void clic(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
// A check box clicked on its mark.
void spunta(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

void digita(QLineEdit *box, const QString &testo)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, testo);
}

// Acts, once, on the next modal window holding a T (the window itself or one of its children)
// the moment it is on screen: the windows of a print open modally in the middle of a click.
template <class T>
class AlModale {
public:
    explicit AlModale(std::function<void(QWidget &finestra, T &t)> azione) : m_azione(std::move(azione))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || !w->isVisible())
                return;
            T *t = qobject_cast<T *>(w);
            if (!t)
                t = w->findChild<T *>();
            if (!t)
                return;
            m_timer.stop();
            ++volte;
            m_azione(*w, *t);
            if (w->isVisible()) {  // a window left open fails the test instead of hanging it
                ADD_FAILURE() << "window still open: " << w->windowTitle().toStdString();
                w->hide();
            }
        });
        m_timer.start();
    }

    int volte = 0;

private:
    std::function<void(QWidget &, T &)> m_azione;
    QTimer m_timer;
};

// The program's print layer as it starts, on a printing system with one laser printer and the
// PDF settings that offer the automatic PDF and its e-mail; the PDF goes to `filePdf`.
class StratoStampa {
public:
    StratoStampa(MenuClientFinto &menu, const QString &filePdf)
    {
        m_sistemaPrima = Stampanti::impostaSistema(&sistema);
        sistema.stampanti = {{u"Laser"_s, u"usb://laser"_s, 9}};
        sistema.pred = u"Laser"_s;
        Stampanti::azzeraStato();
        Comlin::statoStampa() = 0;
        Messaggi::azzeraMostrati();
        Messaggi::impostaRisponditore([](const MessaggioMostrato &) { return 1; });
        for (const auto &[nome, valore] : {std::pair{"UsaPdfCreator", u"S"_s}, {"StampeEmail", u"S"_s}, {"PdfNomeFile", filePdf}})
            menu.impostaVar(QString::fromLatin1(nome), valore);
        Stampa::installa();
        // The program's dialog and progress window, owned by the test.
        FinestreStampa::fabbrica() = [this] { return FinestreStampa::Finestre{&dialogo, &inCorso}; };
    }
    ~StratoStampa()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<FrmVStampa *>(w))
                delete w;
        FinestreStampa::fabbrica() = {};
        Stampa::sceltaUscita() = {};
        Stampa::richiestaEmail() = {};
        InvioEmail::inviatore() = {};
        Messaggi::impostaRisponditore({});
        Stampanti::impostaSistema(m_sistemaPrima);
        Stampanti::azzeraStato();
        Comlin::statoStampa() = 0;
    }

    // "Seleziona Stampante": the output-choice window opens; the clerk ticks "Nome file Pdf
    // autom." (and "Invia per Email" when asked) and closes it.
    void scegliPdfAutomatico(bool email)
    {
        AlModale<FrmSceltaStam> scelta([email](QWidget &, FrmSceltaStam &f) {
            EXPECT_EQ(f.windowTitle(), u"Scelta della modalità di stampa"_s);
            ASSERT_TRUE(f.ChePdfAutom->isVisible());
            EXPECT_FALSE(f.CheInviaEmail->isEnabled());
            spunta(f.ChePdfAutom);
            EXPECT_TRUE(f.CheInviaEmail->isEnabled());
            if (email)
                spunta(f.CheInviaEmail);
            clic(f.ComChiudi);
        });
        clic(dialogo.comSceStam);
        EXPECT_EQ(scelta.volte, 1);
    }
    static bool attendiFine() { return prova::attendi([] { return Comlin::statoStampa() == 0; }, 30000); }

    provascelta::SistemaFinto sistema;
    FrmComlinStampa dialogo;
    frmStampaInCorso inCorso;

private:
    Stampanti::Sistema *m_sistemaPrima = nullptr;
};

// ---- the invoice list ----

class ListaStampata : public prova_lista::DittaLista {
protected:
    void SetUp() override
    {
        prova_lista::DittaLista::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(cartella.isValid());
        file = cartella.filePath(u"fatture.pdf"_s);
        strato = std::make_unique<StratoStampa>(menu, file);
    }
    void TearDown() override
    {
        testata.reset();
        strato.reset();
        prova_lista::DittaLista::TearDown();
    }
    // The invoices of kind "N" listed, "Stampa" pressed, the automatic PDF chosen.
    void listaConPdf(bool email)
    {
        // The list's own print windows are the program's, as the real header gives them.
        frmFattTestLis &l = apriLista(u"N"_s, QString(), FinestreStampa::finestre().dialogo);
        premi(l, u"Ricerca"_s);
        premi(l, u"Stampa"_s);
        ASSERT_TRUE(strato->dialogo.isVisible());
        strato->scegliPdfAutomatico(email);
    }

    QTemporaryDir cartella;
    QString file;
    std::unique_ptr<StratoStampa> strato;
};

TEST_P(ListaStampata, IlPdfSceltoNellaFinestraDiSceltaHaLeFatture)
{
    listaConPdf(false);
    clic(strato->dialogo.CmdStampa);
    ASSERT_TRUE(StratoStampa::attendiFine());
    EXPECT_TRUE(messaggiMostrati().isEmpty()) << messaggiMostrati().join(u" | "_s).toStdString();
    const QString t = testoPdf(file);
    for (const char *numero : {"A/2", "A/3", "A/4"})
        EXPECT_TRUE(t.contains(QString::fromLatin1(numero))) << numero << "\n" << t.toStdString();
}

TEST_P(ListaStampata, RiapertaLaFinestraIlPdfAutomaticoSiVedeESiSpegne)
{
    listaConPdf(false);
    // Opened again: the box shows the choice, and the clerk clears it.
    AlModale<FrmSceltaStam> scelta([](QWidget &, FrmSceltaStam &f) {
        EXPECT_TRUE(f.ChePdfAutom->isChecked());
        spunta(f.ChePdfAutom);
        EXPECT_FALSE(f.CheInviaEmail->isEnabled());
        clic(f.ComChiudi);
    });
    clic(strato->dialogo.comSceStam);
    ASSERT_EQ(scelta.volte, 1);
    EXPECT_FALSE(strato->dialogo.opzioni().Valore(u"PdfAutomAbil"_s).toBool());
}

TEST_P(ListaStampata, ParIniPdfEmailApreIlPannelloSopraLaFinestra)
{
    frmFattTestLis &l = apriLista(u"N"_s, QString(), FinestreStampa::finestre().dialogo);
    premi(l, u"Ricerca"_s);
    premi(l, u"Stampa"_s);
    AlModale<FrmSceltaStam> scelta([this](QWidget &, FrmSceltaStam &f) {
        ASSERT_NE(f.PicPdfEmail, nullptr);
        EXPECT_FALSE(f.PicPdfEmail->isVisible());
        clic(f.ComParIniPE);
        ASSERT_TRUE(f.PicPdfEmail->isVisible());
        EXPECT_EQ(f.PicPdfEmail->geometry(), f.rect());
        EXPECT_EQ(f.PicPdfEmail->txt[1003]->text(), file);
        // The temporary recipient typed there belongs to this print.
        digita(f.PicPdfEmail->txt[1520], u"ufficio@cliente.it"_s);
        clic(f.PicPdfEmail->ComPEOk);
        EXPECT_FALSE(f.PicPdfEmail->isVisible());
        EXPECT_TRUE(f.isVisible());
        clic(f.ComChiudi);
    });
    clic(strato->dialogo.comSceStam);
    ASSERT_EQ(scelta.volte, 1);
    EXPECT_EQ(strato->dialogo.opzioni().Valore(u"EmailToTemp"_s), u"ufficio@cliente.it"_s);
}

INSTANTIATE_TEST_SUITE_P(Motori, ListaStampata, prova::motori(), prova::nomeMotore);

// ---- the PDF e-mailed after the login prompt ----

struct CasoLogin {
    const char *nome;
    std::function<void(PannelloPdfEmail &)> risposta;  // what the clerk does in the prompt
    bool arriva;
};

void PrintTo(const CasoLogin &c, std::ostream *os) { *os << c.nome; }

const QString Password = u"Segreta.1"_s;

const CasoLogin CasiLogin[] = {
    {"Password e destinatario digitati il PDF arriva",
     [](PannelloPdfEmail &p) {
         digita(p.txt[1015], Password);
         digita(p.txt[1520], u"ufficio@cliente.it"_s);
         clic(p.ComPEOk);
     },
     true},
    {"Invio annullato non parte nulla", [](PannelloPdfEmail &p) { clic(p.ComPEAnnulla); }, false},
};

template <class P>
class ListaEmailCon : public prova_lista::DittaListaCon<P> {
protected:
    void SetUp() override
    {
        prova_lista::DittaListaCon<P>::SetUp();
        if (this->HasFatalFailure())
            return;
        ASSERT_TRUE(cartella.isValid());
        file = cartella.filePath(u"fatture.pdf"_s);
        strato = std::make_unique<StratoStampa>(this->menu, file);
    }
    void TearDown() override
    {
        this->testata.reset();
        strato.reset();
        prova_lista::DittaListaCon<P>::TearDown();
    }
    // The e-mail settings towards a server on this machine's `porta`; they lack the password,
    // so the prompt asks it.
    void impostaEmail(quint16 porta)
    {
        for (const auto &[nome, valore] : {std::pair<const char *, QVariant>{"EmailLogin", u"vendite"_s},
                                           {"EmailServerSMTP", u"127.0.0.1"_s},
                                           {"EmailNumPorta", porta},
                                           {"EmailInd", u"vendite@ditta.it"_s},
                                           {"EmailTipoInvio", u"S"_s},
                                           {"EmailFlagNotifica", false}})
            this->menu.impostaVar(QString::fromLatin1(nome), valore);
    }
    // The list printed to the automatic PDF to be e-mailed, the prompt answered by `risposta`.
    void stampaConEmail(const std::function<void(PannelloPdfEmail &)> &risposta)
    {
        frmFattTestLis &l = this->apriLista(u"N"_s, QString(), FinestreStampa::finestre().dialogo);
        this->premi(l, u"Ricerca"_s);
        this->premi(l, u"Stampa"_s);
        strato->scegliPdfAutomatico(true);
        prompt = std::make_unique<AlModale<PannelloPdfEmail>>([risposta](QWidget &, PannelloPdfEmail &p) { risposta(p); });
        clic(strato->dialogo.CmdStampa);
    }
    QTemporaryDir cartella;
    QString file;
    std::unique_ptr<StratoStampa> strato;
    std::unique_ptr<AlModale<PannelloPdfEmail>> prompt;
};
using ListaEmail = ListaEmailCon<std::tuple<Motore, CasoLogin>>;

TEST_P(ListaEmail, IlPdfStampatoPartePerEmailDopoIlLogin)
{
    const CasoLogin &c = std::get<1>(GetParam());
    prova::RicevitoreSmtp ricevitore(u"vendite"_s, Password);
    impostaEmail(ricevitore.avvia());
    stampaConEmail(c.risposta);
    ASSERT_TRUE(StratoStampa::attendiFine());
    EXPECT_EQ(prompt->volte, 1);
    ASSERT_FALSE(messaggiMostrati().isEmpty());
    EXPECT_EQ(messaggiMostrati().first(), u"Login o password non valida per spedizione email"_s);
    // The PDF is there either way.
    ASSERT_TRUE(QFileInfo::exists(file));

    const auto arrivati = ricevitore.arrivati();
    ASSERT_EQ(arrivati.size(), c.arriva ? 1u : 0u);
    if (!c.arriva)
        return;
    const auto &a = arrivati[0];
    EXPECT_EQ(a.login, u"vendite"_s);
    EXPECT_EQ(a.password, Password);
    EXPECT_EQ(a.a, QStringList{u"ufficio@cliente.it"_s});
    const prova::MessaggioMime m = prova::scomponi(a.dati);
    ASSERT_EQ(m.parti.size(), 2);
    EXPECT_EQ(m.parti[1].nomeFile, "fatture.pdf");
    const QString allegato = cartella.filePath(u"arrivato.pdf"_s);
    QFile f(allegato);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(m.parti[1].corpo);
    f.close();
    const QString t = testoPdf(allegato);
    for (const char *numero : {"A/2", "A/3", "A/4"})
        EXPECT_TRUE(t.contains(QString::fromLatin1(numero))) << numero << "\n" << t.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Login, ListaEmail, ::testing::Combine(prova::motori(), ::testing::ValuesIn(CasiLogin)),
                         prova::nomeMotoreCaso);

// ---- a send that does not go through ----

using InvioEmailLista = ListaEmailCon<Motore>;

TEST_P(InvioEmailLista, UnServerCheNonRispondeNonBloccaEIlClerkInterrompeLInvio)
{
    // The server takes the connection and never says a word.
    QTcpServer muto;
    ASSERT_TRUE(muto.listen(QHostAddress::LocalHost));
    impostaEmail(muto.serverPort());
    stampaConEmail(CasiLogin[0].risposta);
    // The progress window says it is sending, and the program goes on answering meanwhile.
    frmStampaInCorso &w = strato->inCorso;
    ASSERT_TRUE(prova::attendi([&w] { return w.lblStamp->text() == u"Invio email in corso..."_s; }, 20000))
        << messaggiMostrati().join(u" | "_s).toStdString();
    EXPECT_TRUE(w.isVisible());
    bool scattato = false;
    QTimer::singleShot(20, [&scattato] { scattato = true; });
    EXPECT_TRUE(prova::attendi([&scattato] { return scattato; }, 2000)) << "the event loop runs during the send";
    EXPECT_EQ(Comlin::statoStampa(), 1) << "the send is still going";
    EXPECT_TRUE(messaggiMostrati().filter(u"annullato"_s).isEmpty());

    EXPECT_EQ(w.ComSTampa->text(), u"Interrompi l'invio"_s);
    clic(w.ComSTampa);
    ASSERT_TRUE(prova::attendi([] { return Comlin::statoStampa() == 0; }, 10000)) << "the stop ends the send soon";
    EXPECT_TRUE(messaggiMostrati().contains(InvioEmail::InvioAnnullato)) << messaggiMostrati().join(u" | "_s).toStdString();
    EXPECT_TRUE(QFileInfo::exists(file)) << "the PDF stays";
}

TEST_P(InvioEmailLista, UnaRichiestaDelLoginCheFallisceLoDiceENonSpedisce)
{
    prova::RicevitoreSmtp ricevitore(u"vendite"_s, Password);
    impostaEmail(ricevitore.avvia());
    // The text number of the e-mail is no number: the send cannot be prepared. The prompt's "Ok"
    // writes its own fields back to the settings, so the number is spoilt once it is pressed.
    stampaConEmail([this](PannelloPdfEmail &p) {
        CasiLogin[0].risposta(p);
        menu.impostaVar(u"EmailNumTesto"_s, u"due"_s);
    });
    ASSERT_TRUE(StratoStampa::attendiFine());
    EXPECT_EQ(prompt->volte, 1);
    const QStringList m = messaggiMostrati();
    ASSERT_EQ(m.size(), 2) << m.join(u" | "_s).toStdString();
    EXPECT_EQ(m[0], u"Login o password non valida per spedizione email"_s);
    EXPECT_TRUE(m[1].startsWith(u"Email non inviata: "_s)) << m[1].toStdString();
    EXPECT_TRUE(ricevitore.arrivati().empty());
    EXPECT_TRUE(QFileInfo::exists(file));
}

INSTANTIATE_TEST_SUITE_P(Motori, InvioEmailLista, prova::motori(), prova::nomeMotore);

// ---- the expenses grid of an invoice ----

constexpr int kAnno = 2025;
constexpr int kNumRif = 4;
const QString kImportoScadenza = u"199,41"_s;

class SpeseStampate : public provatestata::TestataDb {
protected:
    void SetUp() override
    {
        provatestata::TestataDb::SetUp();
        ASSERT_TRUE(cartella.isValid());
        file = cartella.filePath(u"spese.pdf"_s);
        Documenti::installaFinestraSpese();
        esegui(u"DELETE FROM FatSpese WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
        // Two expenses of the demo company on the invoice.
        for (const auto &[riga, spesa, importo] : {std::tuple{1, "TR", 7.0}, {2, "INC", 12.5}})
            esegui(u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa, Importo) VALUES (?, ?, ?, ?, ?)"_s,
                   {kAnno, kNumRif, riga, QString::fromLatin1(spesa), importo});
        strato = std::make_unique<StratoStampa>(menu, file);
    }
    void TearDown() override
    {
        strato.reset();
        provatestata::TestataDb::TearDown();
    }
    QTemporaryDir cartella;
    QString file;
    std::unique_ptr<StratoStampa> strato;

private:
};

TEST_P(SpeseStampate, StampaDellaGrigliaSpeseMetteLeRigheNelPdf)
{
    frmFattTest *t = mostra(u"S"_s, kNumRif);
    ASSERT_NE(t, nullptr);
    premi(*t, u"Spese"_s);
    auto *s = dynamic_cast<frmSpeseDoc *>(t->ofrmSpeseDoc);
    ASSERT_TRUE(s && s->isVisible());
    QAction *stampa = s->tolComlin->pulsante(u"Stampa"_s);
    ASSERT_NE(stampa, nullptr);
    ASSERT_TRUE(stampa->isVisible());
    stampa->trigger();
    ASSERT_TRUE(strato->dialogo.isVisible());
    strato->scegliPdfAutomatico(false);
    clic(strato->dialogo.CmdStampa);
    ASSERT_TRUE(StratoStampa::attendiFine());
    const QString testo = testoPdf(file);
    // The window's title, the codes and the amounts of its rows (the columns as wide as on screen).
    for (const char *atteso : {"Spese Fatture di Accompagnamento", "TR", "INC", "7,00", "12,50"})
        EXPECT_TRUE(testo.contains(QString::fromLatin1(atteso))) << atteso << "\n" << testo.toStdString();
    EXPECT_LT(testo.indexOf(u"7,00"_s), testo.indexOf(u"12,50"_s));
}

INSTANTIATE_TEST_SUITE_P(Motori, SpeseStampate, prova::motori(), prova::nomeMotore);

// ---- the lists of an invoice header ----

// A list window of the header on screen: its toolbar and its grid's engine.
struct ListaAperta {
    QWidget *finestra = nullptr;
    Barra *barra = nullptr;
    Comlin *motore = nullptr;
};

// Which of the header's lists: the invoice list ("Lista") or the invoice's due dates
// ("Scadenziario").
enum class QualeLista { Fatture, Scadenze };

// An invoice of the demo company shown in its header, paid in two due dates (the first of 199,41),
// with the program's print layer; its lists print to `file`.
template <class C>
class TestataStampataCon : public provatestata::TestataDbCon<std::tuple<Motore, C>> {
protected:
    using Base = provatestata::TestataDbCon<std::tuple<Motore, C>>;
    void SetUp() override
    {
        Base::SetUp();
        ASSERT_TRUE(cartella.isValid());
        file = cartella.filePath(u"lista.pdf"_s);
        Documenti::installaScadenze();
        esegui(u"DELETE FROM FatScadenze WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
        for (const auto &[data, importo] : {std::pair{QDate(2025, 3, 31), 199.41}, {QDate(2025, 4, 30), 1234.56}})
            esegui(u"INSERT INTO FatScadenze (Anno, NumRif, DataScad, PagTipo, Importo, ImportoEuro) VALUES (?, ?, ?, 'BB', ?, ?)"_s,
                   {kAnno, kNumRif, data, importo, importo});
        strato = std::make_unique<StratoStampa>(this->menu, file);
    }
    void TearDown() override
    {
        strato.reset();
        Testata::fabbricaScadenze() = nullptr;
        Base::TearDown();
    }
    using Base::esegui;

    // The list opened by the header's command, its rows on screen; none when it did not open.
    ListaAperta apri(QualeLista quale)
    {
        frmFattTest *t = this->mostra(u"S"_s, kNumRif);
        if (!t)
            return {};
        if (quale == QualeLista::Scadenze) {
            this->premi(*t, u"Scadenziario"_s);
            auto *s = qobject_cast<frmFattScadenze *>(t->ofrmScadenze);
            if (!s || !s->isVisible())
                return {};
            return {s, s->tolComlin, s->ogComlin()};
        }
        this->premi(*t, u"Lista"_s);
        frmFattTestLis *l = t->ofrmFattTestLis;
        if (!l || !l->isVisible())
            return {};
        clicBarra(l->tolComlin, u"Ricerca"_s);
        return {l, l->tolComlin, &l->ogComlin};
    }
    // A click on the toolbar's button of that key.
    static void clicBarra(Barra *barra, const QString &chiave)
    {
        QAction *a = barra->pulsante(chiave);
        ASSERT_NE(a, nullptr) << chiave.toStdString();
        QWidget *b = barra->widgetForAction(a);
        ASSERT_TRUE(b && b->isVisible()) << chiave.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }

    QTemporaryDir cartella;
    QString file;
    std::unique_ptr<StratoStampa> strato;
};

// ---- the due dates of an invoice ----

// The due-dates window's grid goes to the list-print dialog as the print layer takes any grid,
// and is printed with the dialog's default font both ways.
using ScadenzeStampate = TestataStampataCon<provastampa::CasoCifre>;

TEST_P(ScadenzeStampate, OgniImportoEDataSiStampaIntero)
{
    const provastampa::CasoCifre &c = std::get<1>(GetParam());
    frmFattTest *t = mostra(u"S"_s, kNumRif);
    ASSERT_NE(t, nullptr);
    premi(*t, u"Scadenziario"_s);
    auto *s = qobject_cast<frmFattScadenze *>(t->ofrmScadenze);
    ASSERT_TRUE(s && s->isVisible());
    const ListaDaStampare lista = s->ogComlin()->DatiStampa();
    strato->dialogo.mostra(lista);
    ASSERT_TRUE(strato->dialogo.isVisible());
    clic(strato->dialogo.OptOrientamento[c.orientamento]);
    clic(strato->dialogo.OptTipsta[c.colonne]);
    strato->scegliPdfAutomatico(false);
    clic(strato->dialogo.CmdStampa);
    ASSERT_TRUE(StratoStampa::attendiFine());
    EXPECT_TRUE(messaggiMostrati().isEmpty()) << messaggiMostrati().join(u" | "_s).toStdString();
    const QString testo = testoPdf(file);
    const QSet<QString> cifre = provastampa::cifreDellaLista(lista);
    ASSERT_TRUE(cifre.contains(kImportoScadenza)) << QStringList(cifre.begin(), cifre.end()).join(u" "_s).toStdString();
    EXPECT_EQ(provastampa::cifreTagliate(testo, cifre).join(u", "_s).toStdString(), "") << testo.toStdString();
    EXPECT_TRUE(testo.contains(kImportoScadenza)) << testo.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Scadenze, ScadenzeStampate, ::testing::Combine(prova::motori(), ::testing::ValuesIn(provastampa::CasiCifre)),
                         prova::nomeMotoreCaso);

// An amount of money prints with its currency's cents as the grid shows it ("381,40", "0,00"),
// never with the optional decimals its mask leaves ("381,4", "0").
TEST_P(ScadenzeStampate, OgniImportoSiStampaConICentesimiComeNellaGriglia)
{
    const provastampa::CasoCifre &c = std::get<1>(GetParam());
    esegui(u"UPDATE FatScadenze SET Importo = ?, ImportoEuro = ?, ScontoPagAnt = 0 WHERE Anno = ? AND NumRif = ? AND DataScad = ?"_s,
           {381.4, 381.4, kAnno, kNumRif, QDate(2025, 3, 31)});
    frmFattTest *t = mostra(u"S"_s, kNumRif);
    ASSERT_NE(t, nullptr);
    premi(*t, u"Scadenziario"_s);
    auto *s = qobject_cast<frmFattScadenze *>(t->ofrmScadenze);
    ASSERT_TRUE(s && s->isVisible());
    strato->dialogo.mostra(s->ogComlin()->DatiStampa());
    ASSERT_TRUE(strato->dialogo.isVisible());
    clic(strato->dialogo.OptOrientamento[c.orientamento]);
    clic(strato->dialogo.OptTipsta[c.colonne]);
    strato->scegliPdfAutomatico(false);
    clic(strato->dialogo.CmdStampa);
    ASSERT_TRUE(StratoStampa::attendiFine());
    const QStringList parole = testoPdf(file).split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    for (const QString &atteso : {u"381,40"_s, u"1.234,56"_s, u"0,00"_s})
        EXPECT_TRUE(parole.contains(atteso)) << atteso.toStdString() << "\n" << parole.join(u' ').toStdString();
    for (const QString &senzaCentesimi : {u"381,4"_s, u"0"_s})
        EXPECT_FALSE(parole.contains(senzaCentesimi)) << senzaCentesimi.toStdString() << "\n"
                                                      << parole.join(u' ').toStdString();
}

// ---- every column, both ways, on both lists ----

struct CasoTutteLeColonne {
    const char *nome;
    QualeLista lista;
    int orientamento;  // OptOrientamento: 0 "Orizzontale", 1 "Verticale"
};

void PrintTo(const CasoTutteLeColonne &c, std::ostream *os) { *os << c.nome; }

const CasoTutteLeColonne CasiTutteLeColonne[] = {
    {"Fatture in verticale", QualeLista::Fatture, 1},
    {"Fatture in orizzontale", QualeLista::Fatture, 0},
    {"Scadenze in verticale", QualeLista::Scadenze, 1},
    {"Scadenze in orizzontale", QualeLista::Scadenze, 0},
};

using TutteLeColonne = TestataStampataCon<CasoTutteLeColonne>;

// "Tutte le colonne" prints every column: those that do not fit the page beside the others go on
// to further pages, each with the rows again.
TEST_P(TutteLeColonne, OgniIntestazioneScelteENelPdf)
{
    const CasoTutteLeColonne &c = std::get<1>(GetParam());
    const ListaAperta l = apri(c.lista);
    ASSERT_NE(l.finestra, nullptr);
    clicBarra(l.barra, u"Stampa"_s);
    ASSERT_TRUE(strato->dialogo.isVisible());
    clic(strato->dialogo.OptOrientamento[c.orientamento]);
    clic(strato->dialogo.OptTipsta[1]);
    strato->scegliPdfAutomatico(false);
    clic(strato->dialogo.CmdStampa);
    ASSERT_TRUE(StratoStampa::attendiFine());
    EXPECT_TRUE(messaggiMostrati().isEmpty()) << messaggiMostrati().join(u" | "_s).toStdString();
    const QString testo = testoPdf(file);
    const ListaDaStampare lista = l.motore->DatiStampa();
    ASSERT_GT(lista.righe, 0);
    QStringList mancanti;
    for (const ColonnaStampa &col : lista.colonne)
        if (!testo.contains(col.titolo))
            mancanti << col.titolo;
    EXPECT_EQ(mancanti.join(u", "_s).toStdString(), "") << testo.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Bande, TutteLeColonne, ::testing::Combine(prova::motori(), ::testing::ValuesIn(CasiTutteLeColonne)),
                         prova::nomeMotoreCaso);

// ---- where the dialog opens ----

struct CasoPosizione {
    const char *nome;
    QualeLista lista;
};

void PrintTo(const CasoPosizione &c, std::ostream *os) { *os << c.nome; }

const CasoPosizione CasiPosizione[] = {
    {"Lista delle fatture", QualeLista::Fatture},
    {"Scadenziario", QualeLista::Scadenze},
};

using PosizioneDialogo = TestataStampataCon<CasoPosizione>;

// The list's "Stampa" opens the dialog where the list's toolbar stays in sight, and in the same
// place at every opening.
TEST_P(PosizioneDialogo, NonCopreLaBarraDellaListaENonScendeAdOgniApertura)
{
    const CasoPosizione &c = std::get<1>(GetParam());
    const ListaAperta l = apri(c.lista);
    ASSERT_NE(l.finestra, nullptr);
    QList<QRect> posti;
    for (int volta = 0; volta < 3; ++volta) {
        clicBarra(l.barra, u"Stampa"_s);
        ASSERT_TRUE(strato->dialogo.isVisible()) << volta;
        QCoreApplication::processEvents();
        const QRect dialogo = strato->dialogo.frameGeometry();
        const QRect barra(l.barra->mapToGlobal(QPoint(0, 0)), l.barra->size());
        EXPECT_FALSE(dialogo.intersects(barra)) << volta << ": dialog " << dialogo.x() << "," << dialogo.y() << " "
                                                << dialogo.width() << "x" << dialogo.height() << ", toolbar "
                                                << barra.x() << "," << barra.y() << " " << barra.width() << "x"
                                                << barra.height();
        posti << dialogo;
        clic(strato->dialogo.CmdEsci);
        ASSERT_FALSE(strato->dialogo.isVisible());
    }
    EXPECT_EQ(posti[1], posti[0]);
    EXPECT_EQ(posti[2], posti[0]);
}

INSTANTIATE_TEST_SUITE_P(Apertura, PosizioneDialogo, ::testing::Combine(prova::motori(), ::testing::ValuesIn(CasiPosizione)),
                         prova::nomeMotoreCaso);

// ---- Qt's own dialogs ----

// The font dialog that "Scegli Font" opens reads Italian, as the program loads Qt's translation at
// start: none of its English captions is left.
TEST(DialoghiDiQt, IlDialogoDeiFontParlaItaliano)
{
    ASSERT_TRUE(TraduzioniQt::installa()) << "Qt's Italian translation (qt6-translations-l10n) is not installed";
    FrmComlinStampa dialogo;
    dialogo.show();
    QStringList testi;
    AlModale<QFontDialog> font([&testi](QWidget &w, QFontDialog &) {
        testi << w.windowTitle();
        for (QLabel *e : w.findChildren<QLabel *>())
            testi << e->text();
        for (QAbstractButton *b : w.findChildren<QAbstractButton *>())
            testi << b->text();
        for (QGroupBox *g : w.findChildren<QGroupBox *>())
            testi << g->title();
        auto *pulsanti = w.findChild<QDialogButtonBox *>();
        ASSERT_NE(pulsanti, nullptr);
        clic(pulsanti->button(QDialogButtonBox::Cancel));
    });
    clic(dialogo.CmdSceFont);
    ASSERT_EQ(font.volte, 1);
    const QString tutti = testi.join(u" | "_s).remove(u'&');
    for (const char *inglese : {"Font style", "Size", "Effects", "Strikeout", "Underline", "Cancel"})
        EXPECT_FALSE(tutti.contains(QString::fromLatin1(inglese))) << inglese << " in: " << tutti.toStdString();
    // Cancelled: the print keeps its font.
    EXPECT_EQ(dialogo.fontStampa().family(), u"Arial"_s);
}

}  // namespace

}  // namespace
}  // namespace stampacompletatest
