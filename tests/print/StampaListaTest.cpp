// The invoice list of the demo company printed as the clerk prints it: the list searched, "Stampa"
// on its toolbar, the list-print dialog driven (columns, orientation, font, the output chosen in
// the output-choice window, which these tests stand in for) and "&STAMPA" pressed. A print to a
// PDF is read back with pdftotext; a print to the screen is browsed in the preview.
//
// Invoices of kind "N" in 2026 (the list's order): 2 (A/2, customer 15-01-0003), 5 (A/3,
// 15-01-0004), 6 (A/4, 15-01-0001).
#include "CifreStampate.h"
#include "header/ListaFattProva.h"
#include "print/ComlinStampa.h"
#include "print/GanciStampa.h"
#include "print/ScrittoriFile.h"
#include "print/ServiziStampa.h"
#include "print/StampaInCorso.h"
#include "print/VStampa.h"
#include "shell/MsgCom.h"
#include "suite/ui/FileStampa.h"
#include "suite/ui/FinestreStampa.h"
#include "suite/ui/InvioEmail.h"
#include "suite/ui/OpzStampa.h"
#include "support/Attesa.h"
#include "support/NomiCasi.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>

namespace stampalistatest {
namespace {

using namespace prova_lista;
using namespace Qt::StringLiterals;

namespace {

using provastampa::testoPdf;

QFont arial(int punti)
{
    QFont f(u"Arial"_s);
    f.setPointSize(punti);
    return f;
}

QStringList testiMostrati()
{
    QStringList t;
    for (const MessaggioMostrato &m : Messaggi::mostrati())
        t << m.testo;
    return t;
}

QList<FrmVStampa *> anteprime()
{
    QList<FrmVStampa *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *a = qobject_cast<FrmVStampa *>(w); a && a->isVisible())
            out << a;
    return out;
}

void clic(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

template <class P>
class StampaListaCon : public DittaListaCon<P> {
protected:
    void SetUp() override
    {
        DittaListaCon<P>::SetUp();
        if (this->HasFatalFailure())
            return;
        ASSERT_TRUE(cartella.isValid());
        // A run that resolves "Arial" to a chosen family says which: it must really be that family
        // (Qt names the foundry after it where two are installed), or the run proves nothing.
        if (const QString attesa = qEnvironmentVariable("FATTURE_PROVA_ARIAL"); !attesa.isEmpty()) {
            const QString famiglia = QFontInfo(arial(10)).family();
            ASSERT_TRUE(famiglia == attesa || famiglia.startsWith(attesa + u" ["_s)) << famiglia.toStdString();
        }
        Messaggi::impostaRisponditore([](const MessaggioMostrato &) { return 1; });
        Messaggi::azzeraMostrati();
        Comlin::statoStampa() = 0;
        dialogo = std::make_unique<FrmComlinStampa>();
        inCorso = std::make_unique<frmStampaInCorso>();
        // The program's windows, as the print layer installs them for every grid.
        FinestreStampa::fabbrica() = [this] { return FinestreStampa::Finestre{dialogo.get(), inCorso.get()}; };
        Stampa::sceltaUscita() = [this](OpzStampa &o, QWidget *) { uscita(o); };
        dialogo->sceltaFont = [this](const QFont &) { return fontScelto; };
    }
    void TearDown() override
    {
        for (FrmVStampa *a : anteprime())
            delete a;
        dialogo.reset();
        inCorso.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Comlin::statoStampa() = 0;
        FinestreStampa::fabbrica() = {};
        Stampa::sceltaUscita() = {};
        Stampa::richiestaEmail() = {};
        InvioEmail::inviatore() = {};
        FileStampa::scrittore() = {};
        Messaggi::impostaRisponditore({});
        DittaListaCon<P>::TearDown();
    }

    // The invoices of kind "N" listed and "Stampa" pressed: the dialog is on screen.
    frmFattTestLis &listaInStampa()
    {
        frmFattTestLis &l = this->apriLista(u"N"_s, QString(), dialogo.get());
        this->premi(l, u"Ricerca"_s);
        this->premi(l, u"Stampa"_s);
        return l;
    }
    // The list shown with its first column only ("Numero") and printed with only the visible
    // columns, in landscape, in letters so large that a page holds one invoice: three pages.
    frmFattTestLis &unaFatturaPerPagina()
    {
        this->parametro(u"ListaHideCol"_s, u"1,3,4,5,6,7,8,9,10,11,12,13,14"_s);
        frmFattTestLis &l = listaInStampa();
        clic(dialogo->OptOrientamento[0]);
        clic(dialogo->OptTipsta[0]);
        scegliFont(110);
        return l;
    }
    // "Seleziona Stampante": the output-choice window leaves the options as `scelta` says.
    void scegliUscita(const std::function<void(OpzStampa &)> &scelta)
    {
        uscita = scelta;
        clic(dialogo->comSceStam);
    }
    void scegliFont(int punti)
    {
        fontScelto = arial(punti);
        clic(dialogo->CmdSceFont);
    }
    // Automatic PDF to `nome` in the test's folder.
    QString uscitaPdf(const QString &nome, const std::function<void(OpzStampa &)> &altro = {})
    {
        const QString file = cartella.filePath(nome);
        scegliUscita([file, altro](OpzStampa &o) {
            o.oiStaVid = 0;
            o.ScriviValore(u"PdfAutomAbil"_s, 12, true);
            o.ScriviValore(u"PdfNomeFile"_s, 12, file);
            if (altro)
                altro(o);
        });
        return file;
    }
    void anteprima(int memorizza, float zoom = 1.0f, const QString &titolo = QString())
    {
        scegliUscita([memorizza, zoom, titolo](OpzStampa &o) {
            o.oiStaVid = 1;
            o.oiMemVid = memorizza;
            o.ofFatt = zoom;
            if (!titolo.isEmpty())
                o.ScriviValore(u"StampaCaption"_s, 12, titolo);
        });
    }
    static bool attendiFine() { return prova::attendi([] { return Comlin::statoStampa() == 0; }, 30000); }

    std::unique_ptr<FrmComlinStampa> dialogo;
    std::unique_ptr<frmStampaInCorso> inCorso;
    std::function<void(OpzStampa &)> uscita = [](OpzStampa &) {};
    std::optional<QFont> fontScelto;
    QTemporaryDir cartella;
};

// ---- columns of a PDF print ----

struct CasoColonne {
    const char *nome;
    int opzione;  // OptTipsta: 0 visible columns, 1 all
    QStringList presenti, assenti;
};

void PrintTo(const CasoColonne &c, std::ostream *os) { *os << c.nome; }

const CasoColonne CasiColonne[] = {
    {"Solo le colonne visibili", 0, {"Numero", "Cliente", "Data_Ins."}, {"FattAccomp", "StatoSel"}},
    {"Tutte le colonne", 1, {"Numero", "Cliente", "FattAccomp", "StatoSel"}, {}},
};

using ColonnePdf = StampaListaCon<std::tuple<Motore, CasoColonne>>;

TEST_P(ColonnePdf, IlPdfHaLeFattureDellaListaConLeColonneScelte)
{
    const CasoColonne &c = std::get<1>(GetParam());
    listaInStampa();
    ASSERT_TRUE(dialogo->isVisible());
    clic(dialogo->OptOrientamento[0]);
    clic(dialogo->OptTipsta[c.opzione]);
    scegliFont(7);
    const QString file = uscitaPdf(u"lista.pdf"_s);
    clic(dialogo->CmdStampa);
    EXPECT_EQ(Comlin::statoStampa(), 1);
    ASSERT_TRUE(attendiFine());
    EXPECT_TRUE(testiMostrati().isEmpty()) << testiMostrati().join(u" | "_s).toStdString();
    const QString t = testoPdf(file);
    for (const char *atteso : {"Lista Testate Fatture", "Pag. 1", "A/2", "A/3", "A/4", "15-01-0003", "15-01-0004"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(atteso))) << atteso << "\n" << t.toStdString();
    for (const QString &p : c.presenti)
        EXPECT_TRUE(t.contains(p)) << p.toStdString() << "\n" << t.toStdString();
    for (const QString &a : c.assenti)
        EXPECT_FALSE(t.contains(a)) << a.toStdString();
    // The invoices in the list's order.
    EXPECT_LT(t.indexOf(u"A/2"_s), t.indexOf(u"A/3"_s));
    EXPECT_LT(t.indexOf(u"A/3"_s), t.indexOf(u"A/4"_s));
    // The progress window went with the print; the dialog waits for the next.
    EXPECT_FALSE(inCorso->isVisible());
    EXPECT_TRUE(dialogo->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Colonne, ColonnePdf, ::testing::Combine(prova::motori(), ::testing::ValuesIn(CasiColonne)),
                         prova::nomeMotoreCaso);

// ---- figures whole at the default font ----

using CifrePdf = StampaListaCon<std::tuple<Motore, provastampa::CasoCifre>>;

// Printed with the font the dialog starts with, every number, date and code of the list is either
// whole on the page or in a column left off it: none is cut.
TEST_P(CifrePdf, NessunNumeroDataOCodiceETagliato)
{
    const provastampa::CasoCifre &c = std::get<1>(GetParam());
    frmFattTestLis &l = listaInStampa();
    clic(dialogo->OptOrientamento[c.orientamento]);
    clic(dialogo->OptTipsta[c.colonne]);
    const QString file = uscitaPdf(u"cifre.pdf"_s);
    clic(dialogo->CmdStampa);
    ASSERT_TRUE(attendiFine());
    EXPECT_TRUE(testiMostrati().isEmpty()) << testiMostrati().join(u" | "_s).toStdString();
    const QString t = testoPdf(file);
    const QSet<QString> cifre = provastampa::cifreDellaLista(l.ogComlin.DatiStampa());
    for (const char *cifra : {"A/2", "15-01-0003", "2026"})
        ASSERT_TRUE(cifre.contains(QString::fromUtf8(cifra))) << cifra;
    EXPECT_EQ(provastampa::cifreTagliate(t, cifre).join(u", "_s).toStdString(), "") << t.toStdString();
    // The first columns are there, whole: the invoice's number, its document number and customer.
    for (const char *cifra : {"A/2", "A/3", "A/4", "15-01-0003", "15-01-0004", "15-01-0001"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(cifra))) << cifra << "\n" << t.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cifre, CifrePdf, ::testing::Combine(prova::motori(), ::testing::ValuesIn(provastampa::CasiCifre)),
                         prova::nomeMotoreCaso);

// ---- page range ----

struct CasoPagine {
    const char *nome;
    int da, a;
    QList<int> pagine;  // the page numbers printed
};

void PrintTo(const CasoPagine &c, std::ostream *os) { *os << c.nome; }

const CasoPagine CasiPagine[] = {
    {"Senza intervallo tutte le pagine", 0, 0, {1, 2, 3}},
    {"Dalla seconda", 2, 0, {2, 3}},
    {"Solo la seconda", 2, 2, {2}},
    {"Fine oltre l ultima", 1, 9, {1, 2, 3}},
};

using PaginePdf = StampaListaCon<std::tuple<Motore, CasoPagine>>;

TEST_P(PaginePdf, SiStampanoLePagineDellIntervallo)
{
    const CasoPagine &c = std::get<1>(GetParam());
    unaFatturaPerPagina();
    const QString file = uscitaPdf(u"pagine.pdf"_s, [&c](OpzStampa &o) {
        o.ScriviValore(u"PaginaDa"_s, 12, c.da);
        o.ScriviValore(u"PaginaA"_s, 12, c.a);
    });
    clic(dialogo->CmdStampa);
    ASSERT_TRUE(attendiFine());
    const QString t = testoPdf(file);
    EXPECT_EQ(t.count(u'\f'), c.pagine.size()) << t.toStdString();
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(t.contains(u"Pag. "_s + QString::number(p)), c.pagine.contains(p)) << p;
}

INSTANTIATE_TEST_SUITE_P(Intervalli, PaginePdf, ::testing::Combine(prova::motori(), ::testing::ValuesIn(CasiPagine)),
                         prova::nomeMotoreCaso);

// ---- the page heading, whatever the font ----

// A word of a PDF page and its box, in points from the page's top left.
struct Parola {
    QString testo;
    QRectF box;
};

// The words of page `pagina` of the PDF, and the page's size.
std::vector<Parola> paroleDellaPagina(const QString &file, int pagina, QSizeF &pag)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, QString::number(pagina), u"-l"_s, QString::number(pagina), file, u"-"_s});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression pagRe(uR"x(<page width="([\d.]+)" height="([\d.]+)")x"_s);
    const QRegularExpressionMatch mp = pagRe.match(html);
    pag = mp.hasMatch() ? QSizeF(mp.captured(1).toDouble(), mp.captured(2).toDouble()) : QSizeF();
    std::vector<Parola> out;
    const QRegularExpression re(
        uR"x(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)x"_s);
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out.push_back({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

struct CasoTesta {
    const char *nome;
    QString famiglia;  // the font the clerk chooses
    int punti;
    int orientamento;  // OptOrientamento: 0 "Orizzontale", 1 "Verticale"
};

void PrintTo(const CasoTesta &c, std::ostream *os) { *os << c.nome; }

const CasoTesta CasiTesta[] = {
    {"Arial 10 verticale", u"Arial"_s, 10, 1},
    {"Arial 40 verticale", u"Arial"_s, 40, 1},
    {"Arial 110 verticale", u"Arial"_s, 110, 1},
    {"Arial 110 orizzontale", u"Arial"_s, 110, 0},
    {"Monospazio largo 90", u"Monospace"_s, 90, 1},
    {"Serif 72 orizzontale", u"Serif"_s, 72, 0},
};

using TestaPdf = StampaListaCon<std::tuple<Motore, CasoTesta>>;

// Title, page number and rows each keep a place of their own on the page: no two words overlap,
// every word is on the page, and the first row is there under the heading.
TEST_P(TestaPdf, TitoloNumeroERigheNonSiSovrappongono)
{
    const CasoTesta &c = std::get<1>(GetParam());
    listaInStampa();
    clic(dialogo->OptOrientamento[c.orientamento]);
    QFont f(c.famiglia);
    f.setPointSize(c.punti);
    fontScelto = f;
    clic(dialogo->CmdSceFont);
    const QString file = uscitaPdf(u"testa.pdf"_s);
    clic(dialogo->CmdStampa);
    ASSERT_TRUE(attendiFine());
    QSizeF pag;
    const std::vector<Parola> parole = paroleDellaPagina(file, 1, pag);
    ASSERT_FALSE(parole.empty());
    ASSERT_TRUE(pag.isValid());
    const QRectF pagina(QPointF(0, 0), pag);
    double fondoTesta = 0, cimaPag = -1;
    // The heading's words: the title's and the page number's ("Pag." and the number after it).
    std::vector<bool> testa(parole.size(), false);
    for (size_t i = 0; i < parole.size(); ++i) {
        const Parola &a = parole[i];
        EXPECT_TRUE(pagina.contains(a.box)) << a.testo.toStdString() << " leaves the page";
        for (size_t j = i + 1; j < parole.size(); ++j) {
            const QRectF comune = a.box.intersected(parole[j].box);
            EXPECT_TRUE(comune.isEmpty() || comune.width() * comune.height() < 0.5)
                << a.testo.toStdString() << " overlaps " << parole[j].testo.toStdString();
        }
        if (a.testo == u"Pag."_s) {
            cimaPag = a.box.top();
            if (i + 1 < parole.size())
                testa[i + 1] = true;
        }
        if (a.testo == u"Lista"_s || a.testo == u"Testate"_s || a.testo == u"Fatture"_s || a.testo == u"Pag."_s)
            testa[i] = true;
    }
    for (size_t i = 0; i < parole.size(); ++i)
        if (testa[i])
            fondoTesta = std::max(fondoTesta, parole[i].box.bottom());
    EXPECT_GE(cimaPag, 0) << "the page number is printed";
    // Under the heading comes the first invoice's row: its year 2026 or its number 2 where only the
    // first column fits whole (the others leave the page), or its document number A/2 where the
    // font leaves room for it.
    bool riga = false;
    QString elenco;
    for (size_t i = 0; i < parole.size(); ++i) {
        const Parola &a = parole[i];
        elenco += u"%1 (%2,%3 %4x%5)\n"_s.arg(a.testo).arg(a.box.left()).arg(a.box.top()).arg(a.box.width()).arg(a.box.height());
        if (testa[i])
            continue;
        EXPECT_GT(a.box.top(), fondoTesta) << a.testo.toStdString() << ": the rows come under the heading";
        riga = riga || a.testo == u"2026"_s || a.testo == u"2"_s || a.testo.startsWith(u"A/2"_s);
    }
    EXPECT_TRUE(riga) << "a row is printed on the first page; the page's words:\n" << elenco.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Caratteri, TestaPdf, ::testing::Combine(prova::motori(), ::testing::ValuesIn(CasiTesta)),
                         prova::nomeMotoreCaso);

// ---- the print's course ----

using StampaLista = StampaListaCon<Motore>;

// A list narrower than the page: its columns spread over the page, no text cut.
TEST_P(StampaLista, UnaListaStrettaSiAllargaSullaPaginaSenzaTagliareITesti)
{
    // Left on screen: number, entry date, document type, customer, its name, status.
    this->parametro(u"ListaHideCol"_s, u"5,6,10,11,12,13"_s);
    listaInStampa();
    clic(dialogo->OptOrientamento[0]);
    clic(dialogo->OptTipsta[0]);
    const QString file = uscitaPdf(u"stretta.pdf"_s);
    clic(dialogo->CmdStampa);
    ASSERT_TRUE(attendiFine());
    const QString t = testoPdf(file);
    EXPECT_FALSE(t.contains(u"\u2026"_s)) << t.toStdString();
    for (const char *atteso : {"15-01-0003", "15-01-0004"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(atteso))) << atteso << "\n" << t.toStdString();
}

// After a print the dialog keeps its list: "&STAMPA" prints again, with the orientation and the
// columns chosen since, as often as it is pressed.
TEST_P(StampaLista, STAMPADiNuovoStampaConLeScelteCambiate)
{
    listaInStampa();
    const QString file = uscitaPdf(u"ristampa.pdf"_s);
    struct Stampa {
        int orientamento;  // OptOrientamento: 0 "Orizzontale", 1 "Verticale"
        int colonne;       // OptTipsta: 0 visible columns, 1 all
        bool orizzontale, tutte;
    };
    for (const Stampa &s : {Stampa{1, 1, false, true}, Stampa{0, 1, true, true}, Stampa{0, 0, true, false}}) {
        clic(dialogo->OptOrientamento[s.orientamento]);
        clic(dialogo->OptTipsta[s.colonne]);
        QFile::remove(file);
        clic(dialogo->CmdStampa);
        ASSERT_TRUE(attendiFine());
        ASSERT_TRUE(QFileInfo::exists(file)) << s.orientamento << s.colonne;
        QSizeF pag;
        paroleDellaPagina(file, 1, pag);
        EXPECT_EQ(pag.width() > pag.height(), s.orizzontale) << pag.width() << "x" << pag.height();
        const QString t = testoPdf(file);
        EXPECT_TRUE(t.contains(u"A/2"_s)) << t.toStdString();
        EXPECT_EQ(t.contains(u"FattAccomp"_s), s.tutte) << t.toStdString();
    }
    EXPECT_TRUE(testiMostrati().isEmpty()) << testiMostrati().join(u" | "_s).toStdString();
    EXPECT_TRUE(dialogo->isVisible());
}

TEST_P(StampaLista, InterrompendoLaStampaIlPdfNonResta)
{
    listaInStampa();
    clic(dialogo->OptOrientamento[0]);
    scegliFont(110);
    const QString file = uscitaPdf(u"interrotta.pdf"_s);
    clic(dialogo->CmdStampa);
    ASSERT_TRUE(inCorso->isVisible());
    EXPECT_EQ(inCorso->windowTitle(), u"Stampa ordini in corso"_s);
    clic(inCorso->ComSTampa);
    ASSERT_TRUE(attendiFine());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(testiMostrati().isEmpty()) << testiMostrati().join(u" | "_s).toStdString();
}

TEST_P(StampaLista, UnaStampanteNonInstallataNonFaPartireLaStampa)
{
    listaInStampa();
    scegliUscita([](OpzStampa &o) {
        o.oiStaVid = 0;
        o.osNomeStampante = u"Stampante che non c'è"_s;
    });
    clic(dialogo->CmdStampa);
    EXPECT_EQ(testiMostrati(), QStringList{u"Impossibile impostare la stampante predefinita\nper stampare su "
                                           u"Stampante che non c'è uscire dal programma e rientrare\n"
                                           u"Oppure scegliere un'altra stampante"_s});
    EXPECT_EQ(Comlin::statoStampa(), 0);
    EXPECT_FALSE(inCorso->isVisible());
    // The list is still there for another try.
    EXPECT_TRUE(dialogo->haLista());
}

struct CasoEmail {
    const char *nome;
    bool loginDato;
    int inviati;
};

void PrintTo(const CasoEmail &c, std::ostream *os) { *os << c.nome; }

const CasoEmail CasiEmail[] = {
    {"Con il login il PDF parte", true, 1},
    {"Senza login non parte nulla", false, 0},
};

using EmailPdf = StampaListaCon<std::tuple<Motore, CasoEmail>>;

TEST_P(EmailPdf, IlPdfStampatoSiSpedisceSoloDopoIlLogin)
{
    const CasoEmail &c = std::get<1>(GetParam());
    QStringList inviati, testi;
    int richieste = 0;
    Stampa::richiestaEmail() = [&](OpzStampa &o) {
        ++richieste;
        o.ScriviValore(u"EmailTo"_s, 12, u"cliente@example.com"_s);
        return c.loginDato;
    };
    InvioEmail::inviatore() = [&](const OpzStampa &o, const QString &pdf, const std::atomic<bool> &) {
        inviati << o.Valore(u"EmailTo"_s).toString();
        testi << testoPdf(pdf);
        return InvioEmail::Esito{true, QString()};
    };
    listaInStampa();
    uscitaPdf(u"email.pdf"_s, [](OpzStampa &o) { o.ScriviValore(u"EmailInvia"_s, 12, true); });
    clic(dialogo->CmdStampa);
    ASSERT_TRUE(attendiFine());
    EXPECT_EQ(richieste, 1);
    EXPECT_EQ(inviati.size(), c.inviati);
    if (c.inviati) {
        EXPECT_TRUE(testi.value(0).contains(u"A/3"_s));
    }
    EXPECT_TRUE(testiMostrati().isEmpty()) << testiMostrati().join(u" | "_s).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Email, EmailPdf, ::testing::Combine(prova::motori(), ::testing::ValuesIn(CasiEmail)),
                         prova::nomeMotoreCaso);

TEST_P(StampaLista, SuFileLoScrittoreHaSoloLeColonneScelte)
{
    QStringList colonne;
    qint64 righe = 0;
    FileStampa::scrittore() = [&](const ListaDaStampare &lista, const OpzStampa &) {
        for (const ColonnaStampa &c : lista.colonne)
            colonne << c.titolo;
        righe = lista.righe;
        return InvioEmail::Esito{true, QString()};
    };
    listaInStampa();
    clic(dialogo->OptTipsta[0]);
    scegliUscita([](OpzStampa &o) { o.oiStaVid = 2; });
    clic(dialogo->CmdStampa);
    ASSERT_TRUE(attendiFine());
    EXPECT_EQ(righe, 3);
    EXPECT_TRUE(colonne.contains(u"Numero"_s));
    EXPECT_FALSE(colonne.contains(u"FattAccomp"_s));
    // Without a writer the print says it cannot be done.
    FileStampa::scrittore() = {};
    premi(*testata->lista, u"Stampa"_s);
    clic(dialogo->CmdStampa);
    ASSERT_TRUE(attendiFine());
    EXPECT_EQ(testiMostrati(), QStringList{u"Stampa su file non disponibile"_s});
}

// ---- the list to a file ----

// A part of a spreadsheet, unzipped.
QString parteXlsx(const QString &file, const QString &parte)
{
    QProcess unzip;
    unzip.start(u"unzip"_s, {u"-p"_s, file, parte});
    unzip.waitForFinished(30000);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

QString testoXml(QString t)
{
    return t.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s).replace(u"&amp;"_s, u"&"_s);
}

// The cells of a spreadsheet's first sheet in order, each as "A1 text" for a text or
// "B2 762.79 [#,##0.00##]" for a number with its cell's number format ("" the general one).
QStringList celleXlsx(const QString &file)
{
    QStringList testi;
    static const QRegularExpression si(u"<si>(.*?)</si>"_s, QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression t(u"<t[^>]*>(.*?)</t>"_s, QRegularExpression::DotMatchesEverythingOption);
    for (auto it = si.globalMatch(parteXlsx(file, u"xl/sharedStrings.xml"_s)); it.hasNext();) {
        QString testo;
        for (auto jt = t.globalMatch(it.next().captured(1)); jt.hasNext();)
            testo += testoXml(jt.next().captured(1));
        testi << testo;
    }
    const QString stili = parteXlsx(file, u"xl/styles.xml"_s);
    QMap<QString, QString> codici = {{u"0"_s, QString()}};
    static const QRegularExpression numFmt(u"<numFmt numFmtId=\"(\\d+)\" formatCode=\"([^\"]*)\""_s);
    for (auto it = numFmt.globalMatch(stili); it.hasNext();) {
        const auto m = it.next();
        codici[m.captured(1)] = testoXml(m.captured(2));
    }
    QStringList formati;
    static const QRegularExpression xfs(u"<cellXfs[^>]*>(.*?)</cellXfs>"_s, QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression xf(u"<xf numFmtId=\"(\\d+)\""_s);
    for (auto it = xf.globalMatch(xfs.match(stili).captured(1)); it.hasNext();)
        formati << codici.value(it.next().captured(1), u"?"_s);
    QStringList celle;
    static const QRegularExpression c(u"<c r=\"([A-Z]+\\d+)\"( s=\"(\\d+)\")?( t=\"(\\w+)\")?[^>]*><v>([^<]*)</v></c>"_s);
    for (auto it = c.globalMatch(parteXlsx(file, u"xl/worksheets/sheet1.xml"_s)); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(5) == u"s")
            celle << m.captured(1) + u' ' + testi.value(m.captured(6).toInt());
        else
            celle << m.captured(1) + u' ' + m.captured(6) + u" ["_s + formati.value(m.captured(3).toInt()) + u']';
    }
    return celle;
}

struct CasoFile {
    const char *nome;
    int formato;  // oiFileForm: 0 spreadsheet-compatible text, 1 text, 2 spreadsheet; -1 fixed length
    const char *file;
    const char *atteso;  // the file's bytes; for a spreadsheet its cells, one a line
};

void PrintTo(const CasoFile &c, std::ostream *os) { *os << c.nome; }

// Invoices 2, 5 and 6 of kind "N" as stored: totals 612,70 / 1.021,25 / 6,67, taxable amounts
// 557,00 / 0,00 / 5,47, entered and dated 20/01/2026, 09/02/2026, 14/02/2026 (days 46042, 46062,
// 46067 of the spreadsheet's count).
const CasoFile CasiFile[] = {
    {"Compatibile Excel", 0, "lista.csv",
     "\xEF\xBB\xBF\"Numero\";\"Totale\";\"Imponibile\";\"Data_Ins.\";\"Documento\";\"DataDocumento\"\r\n"
     "2;612,70;557,00;\"20/01/2026\";\"A/2\";\"20/01/2026\"\r\n"
     "5;1021,25;0,00;\"09/02/2026\";\"A/3\";\"09/02/2026\"\r\n"
     "6;6,67;5,47;\"14/02/2026\";\"A/4\";\"14/02/2026\"\r\n"},
    {"Testo", 1, "lista.txt",
     "\xEF\xBB\xBF\"Numero\";\"Totale\";\"Imponibile\";\"Data_Ins.\";\"Documento\";\"DataDocumento\"\r\n"
     "2;612,70;557,00;\"20/01/2026\";\"A/2\";\"20/01/2026\"\r\n"
     "5;1.021,25;0,00;\"09/02/2026\";\"A/3\";\"09/02/2026\"\r\n"
     "6;6,67;5,47;\"14/02/2026\";\"A/4\";\"14/02/2026\"\r\n"},
    {"Formato Excel", 2, "lista.xlsx",
     "A1 Numero\nB1 Totale\nC1 Imponibile\nD1 Data_Ins.\nE1 Documento\nF1 DataDocumento\n"
     "A2 2 []\nB2 612.7 [#,##0.00##]\nC2 557 [#,##0.00##]\nD2 46042 [dd/mm/yyyy]\nE2 A/2\nF2 46042 [dd/mm/yyyy]\n"
     "A3 5 []\nB3 1021.25 [#,##0.00##]\nC3 0 [#,##0.00##]\nD3 46062 [dd/mm/yyyy]\nE3 A/3\nF3 46062 [dd/mm/yyyy]\n"
     "A4 6 []\nB4 6.67 [#,##0.00##]\nC4 5.47 [#,##0.00##]\nD4 46067 [dd/mm/yyyy]\nE4 A/4\nF4 46067 [dd/mm/yyyy]"},
    // Columns as wide as the grid's (which follow the font): compared with their blanks squeezed.
    {"Lunghezza fissa", -1, "fissa.txt",
     "Numero Totale Imponibile Data_Ins. Documento DataDocumento\n"
     "2 612,70 557,00 20/01/2026 A/2 20/01/2026\n"
     "5 1.021,25 0,00 09/02/2026 A/3 09/02/2026\n"
     "6 6,67 5,47 14/02/2026 A/4 14/02/2026"},
};

using FileLista = StampaListaCon<std::tuple<Motore, CasoFile>>;

// The invoices of kind "N" with their totals, printed to a file through "Seleziona Stampante":
// amounts as numbers with their cents and dates as dates, whichever engine keeps the company, so
// the two engines write the same file (byte for byte, or cell for cell).
TEST_P(FileLista, ImportiEDateSonoNumeriEDateSuEntrambiIMotori)
{
    const CasoFile &c = std::get<1>(GetParam());
    FileStampa::scrittore() = Stampa::ScriviListaSuFile;
    this->parametro(u"ListaAggEle"_s, u"TotDocum,3,1000,Totale§TotImpon,4,1000,Imponibile"_s);
    // Left on screen: number, the totals, entry date, document and its date.
    this->parametro(u"ListaHideCol"_s, u"6,9,10,11,12,13,14"_s);
    listaInStampa();
    clic(dialogo->OptTipsta[0]);
    const QString file = cartella.filePath(QString::fromUtf8(c.file));
    scegliUscita([&](OpzStampa &o) {
        if (c.formato < 0) {
            o.oiStaVid = 3;
            o.osFisFileName = file;
            o.oiFisRighe = 0;  // one page, no blank rows
            return;
        }
        o.oiStaVid = 2;
        o.oiFileForm = c.formato;
        o.AggFormato();
        o.osFileName = file;
    });
    clic(dialogo->CmdStampa);
    ASSERT_TRUE(attendiFine());
    EXPECT_TRUE(testiMostrati().isEmpty()) << testiMostrati().join(u" | "_s).toStdString();
    if (c.formato == 2) {
        EXPECT_EQ(celleXlsx(file).join(u'\n').toStdString(), std::string(c.atteso));
        return;
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray dati = f.readAll();
    if (c.formato < 0) {
        QStringList righe;
        for (const QByteArray &r : dati.split('\n'))
            if (const QString t = QString::fromLatin1(r).simplified(); !t.isEmpty())
                righe << t;
        EXPECT_EQ(righe.join(u'\n').toStdString(), std::string(c.atteso));
        return;
    }
    EXPECT_EQ(dati.toStdString(), std::string(c.atteso));
}

INSTANTIATE_TEST_SUITE_P(File, FileLista, ::testing::Combine(prova::motori(), ::testing::ValuesIn(CasiFile)),
                         prova::nomeMotoreCaso);

// ---- the preview ----

TEST_P(StampaLista, LAnteprimaMostraLePagineUnaAllaVoltaETieneQuelleViste)
{
    frmFattTestLis &l = unaFatturaPerPagina();
    anteprima(1, 1.5f);
    clic(dialogo->CmdStampa);
    ASSERT_EQ(anteprime().size(), 1);
    FrmVStampa &a = *anteprime().front();
    // The page at the zoom chosen: A4 landscape at 1.5 times the screen's 96 dots an inch.
    EXPECT_NEAR(a.pagina().width(), 297 / 25.4 * 144, 2);
    EXPECT_EQ(a.labPage->text(), u"Pag.001"_s);
    EXPECT_TRUE(a.ComEsci->isEnabled());
    EXPECT_FALSE(a.imaMuovi[1]->isEnabled());
    EXPECT_TRUE(a.imaMuovi[3]->isEnabled());
    EXPECT_EQ(Comlin::statoStampa(), 1);

    // A second print while this one runs is refused.
    premi(l, u"Stampa"_s);
    clic(dialogo->CmdStampa);
    EXPECT_EQ(testiMostrati(), QStringList{u"Si può lanciare solo una stampa alla volta"_s});
    EXPECT_EQ(anteprime().size(), 1);
    // Nor can the preview be closed.
    Messaggi::azzeraMostrati();
    a.close();
    ASSERT_EQ(Messaggi::mostrati().size(), 1);
    EXPECT_EQ(Messaggi::mostrati()[0].testo, u"Non si puo' uscire\nStampa ancora attiva"_s);
    EXPECT_EQ(Messaggi::mostrati()[0].titolo, u"Visualizzazione Stampe"_s);
    EXPECT_TRUE(a.isVisible());

    const QImage prima = a.pagina().copy();
    clic(a.imaMuovi[3]);
    EXPECT_EQ(a.labPage->text(), u"Pag.002"_s);
    EXPECT_TRUE(QFileInfo::exists(a.filePagina(1)));
    EXPECT_NE(a.pagina(), prima);
    clic(a.imaMuovi[3]);
    EXPECT_EQ(a.labPage->text(), u"Pag.003"_s);
    EXPECT_EQ(a.LabMsg->text(), u"Stampa Terminata"_s);
    // Every page is there: the print has ended, the preview stays.
    EXPECT_EQ(Comlin::statoStampa(), 0);
    clic(a.imaMuovi[3]);
    EXPECT_EQ(a.labPage->text(), u"Pag.003"_s);
    const QImage terza = a.pagina().copy();

    clic(a.imaMuovi[1]);
    EXPECT_EQ(a.labPage->text(), u"Pag.001"_s);
    EXPECT_EQ(a.pagina().convertToFormat(QImage::Format_RGB32), prima.convertToFormat(QImage::Format_RGB32));
    clic(a.imaMuovi[3]);
    EXPECT_EQ(a.labPage->text(), u"Pag.002"_s);
    clic(a.imaMuovi[2]);
    EXPECT_EQ(a.labPage->text(), u"Pag.001"_s);
    clic(a.imaMuovi[2]);
    EXPECT_EQ(a.labPage->text(), u"Pag.001"_s);
    clic(a.imaMuovi[4]);
    EXPECT_EQ(a.labPage->text(), u"Pag.003"_s);
    EXPECT_EQ(a.pagina().convertToFormat(QImage::Format_RGB32), terza.convertToFormat(QImage::Format_RGB32));

    const QString pagine = a.cartellaPagine();
    ASSERT_FALSE(pagine.isEmpty());
    QPointer<FrmVStampa> vista(&a);
    clic(a.ComEsci);
    ASSERT_TRUE(prova::attendi([&] { return vista.isNull(); }, 5000));
    EXPECT_FALSE(QDir(pagine).exists());
    EXPECT_EQ(Messaggi::mostrati().size(), 1);
}

TEST_P(StampaLista, SenzaMemorizzazioneSiVaSoloAvanti)
{
    listaInStampa();
    clic(dialogo->OptOrientamento[0]);
    scegliFont(110);
    anteprima(0);
    clic(dialogo->CmdStampa);
    ASSERT_EQ(anteprime().size(), 1);
    FrmVStampa &a = *anteprime().front();
    clic(a.imaMuovi[3]);
    EXPECT_EQ(a.labPage->text(), u"Pag.002"_s);
    EXPECT_FALSE(QFileInfo::exists(a.filePagina(1)));
    for (int freccia : {1, 2, 4}) {
        EXPECT_FALSE(a.imaMuovi[freccia]->isEnabled()) << freccia;
        a.imaMuovi_Click(freccia);
        EXPECT_EQ(a.labPage->text(), u"Pag.002"_s) << freccia;
    }
    // Esci in the middle of the print stops it and closes the preview.
    QPointer<FrmVStampa> vista(&a);
    clic(a.ComEsci);
    ASSERT_TRUE(prova::attendi([&] { return vista.isNull(); }, 5000));
    EXPECT_EQ(Comlin::statoStampa(), 0);
    EXPECT_TRUE(testiMostrati().isEmpty()) << testiMostrati().join(u" | "_s).toStdString();
}

TEST_P(StampaLista, LAnteprimaNonTornaPrimaDellInizioDellIntervallo)
{
    unaFatturaPerPagina();
    scegliUscita([](OpzStampa &o) {
        o.oiStaVid = 1;
        o.oiMemVid = 1;
        o.ScriviValore(u"PaginaDa"_s, 12, 2);
    });
    clic(dialogo->CmdStampa);
    ASSERT_EQ(anteprime().size(), 1);
    FrmVStampa &a = *anteprime().front();
    EXPECT_EQ(a.labPage->text(), u"Pag.002"_s);
    clic(a.imaMuovi[3]);
    EXPECT_EQ(a.labPage->text(), u"Pag.003"_s);
    EXPECT_EQ(a.LabMsg->text(), u"Stampa Terminata"_s);
    clic(a.imaMuovi[2]);
    EXPECT_EQ(a.labPage->text(), u"Pag.002"_s);
    clic(a.imaMuovi[2]);
    EXPECT_EQ(a.labPage->text(), u"Pag.002"_s);
    clic(a.imaMuovi[4]);
    clic(a.imaMuovi[1]);
    EXPECT_EQ(a.labPage->text(), u"Pag.002"_s);
    EXPECT_TRUE(testiMostrati().isEmpty()) << testiMostrati().join(u" | "_s).toStdString();
}

TEST_P(StampaLista, DueAnteprimeDelloStessoTitoloNonSiToccanoLePagine)
{
    frmFattTestLis &l = unaFatturaPerPagina();
    // A title that would be a path and a pattern if it named the page files.
    anteprima(1, 1.0f, u"../Fatture *.?"_s);
    QList<FrmVStampa *> viste;
    for (int volta = 0; volta < 2; ++volta) {
        if (volta)
            premi(l, u"Stampa"_s);
        clic(dialogo->CmdStampa);
        const QList<FrmVStampa *> ora = anteprime();
        ASSERT_EQ(ora.size(), volta + 1);
        FrmVStampa *nuova = ora.last() == (viste.isEmpty() ? nullptr : viste.front()) ? ora.first() : ora.last();
        viste << nuova;
        // Through to the last page: the print ends, the preview stays.
        clic(nuova->imaMuovi[3]);
        clic(nuova->imaMuovi[3]);
        ASSERT_EQ(Comlin::statoStampa(), 0);
    }
    ASSERT_NE(viste[0], viste[1]);
    EXPECT_NE(viste[0]->cartellaPagine(), viste[1]->cartellaPagine());
    const QString pagina1 = viste[0]->filePagina(1);
    ASSERT_TRUE(QFileInfo::exists(pagina1));
    EXPECT_EQ(QFileInfo(pagina1).absolutePath(), QDir(viste[0]->cartellaPagine()).absolutePath());
    clic(viste[1]->ComEsci);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QFileInfo::exists(pagina1));
    clic(viste[0]->imaMuovi[1]);
    EXPECT_EQ(viste[0]->labPage->text(), u"Pag.001"_s);
    EXPECT_TRUE(testiMostrati().isEmpty()) << testiMostrati().join(u" | "_s).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motori, StampaLista, prova::motori(), prova::nomeMotore);

// ---- the dialog without a database ----

TEST(DialogoStampaLista, AnnullandoIlFontRestaArial10)
{
    FrmComlinStampa d;
    d.sceltaFont = [](const QFont &iniziale) {
        EXPECT_EQ(iniziale.family(), u"Arial"_s);
        EXPECT_EQ(iniziale.pointSize(), 10);
        return std::optional<QFont>();
    };
    clic(d.CmdSceFont);
    EXPECT_EQ(d.fontStampa().family(), u"Arial"_s);
    EXPECT_EQ(d.fontStampa().pointSize(), 10);
    EXPECT_FALSE(d.fontStampa().bold());
}

TEST(DialogoStampaLista, LaStampantePredefinitaLasciaVuotoIlNome)
{
    FrmComlinStampa d;
    d.opzioni().osNomeStampante = u"Ufficio"_s;
    clic(d.ComUsaDef);
    EXPECT_TRUE(d.opzioni().osNomeStampante.isEmpty());
}

// A header that keeps to the print layer's windows.
class TestataSemplice : public TestataLista {
public:
    GestDb &dbLista() override { return db; }
    QString chiaveDbLista() const override { return {}; }
    void listaChiusa(frmFattTestLis *) override {}
    GestDb db;
};

TEST(DialogoStampaLista, InstallatoOgniListaHaLoStessoDialogoEFinestraDiAvanzamento)
{
    TestataSemplice t;
    EXPECT_EQ(t.dialogoStampaLista(), nullptr);
    Stampa::installaDialogo();
    DialogoStampaLista *d = t.dialogoStampaLista();
    QWidget *w = t.stampaInCorso();
    EXPECT_NE(dynamic_cast<FrmComlinStampa *>(d), nullptr);
    EXPECT_NE(qobject_cast<frmStampaInCorso *>(w), nullptr);
    EXPECT_EQ(t.dialogoStampaLista(), d);
    EXPECT_EQ(FinestreStampa::finestre().inCorso, w);
    delete dynamic_cast<FrmComlinStampa *>(d);
    delete w;
    FinestreStampa::fabbrica() = {};
}

TEST(ZoomAnteprima, LaBarraVaDa50A180ConIlCampioneInProporzione)
{
    frmVStaPar z;
    z.show();
    z.VsbProp->setFocus();
    QTest::keyClick(z.VsbProp, Qt::Key_End);
    EXPECT_EQ(z.VsbProp->value(), 180);
    EXPECT_EQ(z.LabProp->text(), u"180"_s);
    EXPECT_DOUBLE_EQ(z.PicProva->font().pointSizeF(), 18);
    QTest::keyClick(z.VsbProp, Qt::Key_Home);
    EXPECT_EQ(z.LabProp->text(), u"50"_s);
    QTest::mouseDClick(z.LabProp, Qt::LeftButton);
    EXPECT_EQ(z.VsbProp->value(), 67);
    EXPECT_TRUE(z.CheMemVid->isChecked());
    clic(z.CmdOk);
    EXPECT_FALSE(z.isVisible());
}

}  // namespace

}  // namespace
}  // namespace stampalistatest
