// Windows on the screen: geometry saved and restored with its codes, the usable height, the
// desktop session, the hub's date text, and the scaling of a window by the factor its settings
// give (with exceptions, fonts of its own, controls placed by hand and grid columns).
#include "support/StatoProva.h"
#include "common/Ambiente.h"
#include "common/ui/Schermo.h"
#include "suite/ui/FinestraBase.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Comune;

namespace {

TEST(Schermo, GeometriaSalvataERipristinata)
{
    // The wide window below takes its width from here, so the -1 code is reached on a screen of
    // whatever size the tests run on.
    const QRect g = QGuiApplication::primaryScreen()->geometry();
    QWidget w;
    w.setGeometry(100, 80, 300, 200);
    int l = 0, h = 0, x = 0, y = 0;
    SalvaPosForm(&w, l, h, x, y);
    EXPECT_EQ(l, 300);
    EXPECT_EQ(h, 200);
    // x() and y() include a window frame while setGeometry() places the inside of it, so the saved
    // position is compared with the widget's own and not with 100 and 80.
    EXPECT_EQ(x, w.x());
    EXPECT_EQ(y, w.y());

    // A window as wide as the screen saves width -1 instead of its pixels; its height stays a real
    // 200.
    QWidget larga;
    larga.setGeometry(0, 50, g.width(), 200);
    SalvaPosForm(&larga, l, h, x, y);
    EXPECT_EQ(l, -1);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(h, 200);

    // Maximized replaces both sizes with -2 and zeroes the position, overwriting the values left
    // in the four variables by the previous save.
    QWidget massima;
    massima.setWindowState(Qt::WindowMaximized);
    SalvaPosForm(&massima, l, h, x, y);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(h, -2);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    QWidget r;
    r.setGeometry(30, 40, 120, 90);
    // Zero means "leave this one alone", so four zeros change nothing.
    RipristinaPosForm(&r, 0, 0, 0, 0);
    EXPECT_EQ(r.geometry(), QRect(30, 40, 120, 90));
    RipristinaPosForm(&r, 250, 0, 0, 70);  // left 0 is left as it is
    EXPECT_EQ(r.width(), 250);
    EXPECT_EQ(r.height(), 90);
    EXPECT_EQ(r.y(), 70);
    RipristinaPosForm(&r, -1, 0, 0, 0);
    EXPECT_EQ(r.width(), g.width());
    EXPECT_EQ(r.x(), 0);
    // -2 in the height alone is enough to maximize, even with a real width beside it.
    RipristinaPosForm(&r, 10, -2, 5, 5);
    EXPECT_TRUE(r.windowState() & Qt::WindowMaximized);
}

TEST(Schermo, AltezzaUtileESessione)
{
    const QScreen *s = QGuiApplication::primaryScreen();
    const BarraTask b = StatoBarraTask();
    if (s->availableGeometry() == s->geometry()) {
        EXPECT_EQ(b.bordo, -1);
        EXPECT_EQ(AltezzaUtile(), s->geometry().height());
    } else if (b.bordo == 3) {
        // The usable height runs from the top of the screen to the bottom of the available area.
        // With a 1080 screen, a 30 panel on top and a 40 bar below, that is 1010 + 30 - 0 = 1040.
        EXPECT_EQ(AltezzaUtile(), s->availableGeometry().height() + s->availableGeometry().top() - s->geometry().top());
    }

    // These variables belong to the whole process: they are kept here and put back at the end, and
    // cleared first because the tests may themselves run in a desktop or SSH session.
    const QByteArray id = qgetenv("XDG_SESSION_ID"), ssh = qgetenv("SSH_CLIENT"), conn = qgetenv("SSH_CONNECTION");
    qunsetenv("XDG_SESSION_ID");
    qunsetenv("SSH_CLIENT");
    qunsetenv("SSH_CONNECTION");
    // Starts non-empty so that the check below proves the call clears it.
    QString indirizzo = QStringLiteral("x");
    EXPECT_EQ(SessioneTS(indirizzo), 0);
    EXPECT_EQ(indirizzo, QString());
    qputenv("XDG_SESSION_ID", "7");
    EXPECT_EQ(SessioneTS(indirizzo), 7);
    EXPECT_EQ(indirizzo, QStringLiteral("0.0.0.0"));
    // Only the first of the space-separated fields is the address; the two ports are dropped.
    qputenv("SSH_CLIENT", "10.1.2.3 51000 22");
    EXPECT_EQ(SessioneTS(indirizzo), 7);
    EXPECT_EQ(indirizzo, QStringLiteral("10.1.2.3"));
    qputenv("XDG_SESSION_ID", id);
    qputenv("SSH_CLIENT", ssh);
    qputenv("SSH_CONNECTION", conn);
    // qgetenv() gives an empty value for an unset variable too, and the qputenv() above would
    // leave it set but empty; hence the unset.
    if (id.isEmpty())
        qunsetenv("XDG_SESSION_ID");
    if (ssh.isEmpty())
        qunsetenv("SSH_CLIENT");
    if (conn.isEmpty())
        qunsetenv("SSH_CONNECTION");
}

TEST(Schermo, DataDelHub)
{
    // An ISO date is turned round and keeps its time, less the fraction of a second; text in
    // another form is only trimmed.
    const std::pair<const char *, const char *> casi[] = {
        {"2021-05-06", "06/05/2021"}, {"2021-05-06T10:20:30", "06/05/2021T10:20:30"},
        {"2021-05-06T10:20:30.5", "06/05/2021T10:20:30"}, {" 6/5/21 ", "6/5/21"}, {"", ""}};
    for (const auto &[in, out] : casi)
        EXPECT_EQ(DataTestoSep(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

// A 200 x 100 window with one control for each way of scaling: a field that inherits the window's
// font, a label named to match an exception, and a label with its own font and position.
class Scala : public ::testing::Test {
protected:
    void SetUp() override
    {
        finestra.setObjectName(QStringLiteral("frmProva"));
        finestra.setGeometry(0, 0, 200, 100);
        QFont f = finestra.font();
        // A fixed size, so the expected 15 does not depend on the platform's default font.
        f.setPointSizeF(10);
        finestra.setFont(f);
        auto *l = new QVBoxLayout(&finestra);
        nelLayout = new QLineEdit(&finestra);
        l->addWidget(nelLayout);
        fisso = new QLabel(QStringLiteral("fisso"), &finestra);
        fisso->setObjectName(QStringLiteral("lab_3"));
        libero = new QLabel(QStringLiteral("libero"), &finestra);
        libero->setObjectName(QStringLiteral("labLibero"));
        libero->setGeometry(10, 20, 40, 10);
        // Setting the size explicitly stops the label from inheriting the window's, so it must be
        // scaled by itself: 8 x 1.5 = 12.
        QFont proprio;
        proprio.setPointSizeF(8);
        libero->setFont(proprio);
        ini = QDir(dir.path()).filePath(QStringLiteral("trovik.ini"));
        stato().gsFileIni = ini;
        stato().gsFileIniBase.clear();
        stato().gsOpzP = QStringLiteral("FATT");
    }
    // Each call replaces the whole file, and the content is flushed when `f` closes on return. A
    // failed open leaves only this function; the calling test goes on.
    void scriviIni(const char *testo)
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
    }

    // Declared first, hence destroyed last, after the window and the temporary folder.
    prova::StatoProprio statoProprio;
    QTemporaryDir dir;
    QString ini;
    QWidget finestra;
    // The window owns these controls as their parent; they must not be deleted here.
    QLineEdit *nelLayout = nullptr;
    QLabel *fisso = nullptr, *libero = nullptr;
};

TEST_F(Scala, UnFattoreDalleImpostazioniScalaFinestraCaratteriEControlliLiberi)
{
    stato().gdRisVidGen = 1.5;
    // -2 asks for the factor of the settings; the call writes back the one it used.
    double f = -2;
    EXPECT_DOUBLE_EQ(RidimForm(&finestra, false, f, {{QStringLiteral("lab"), 3, 7}}), 1.5);
    EXPECT_DOUBLE_EQ(f, 1.5);
    EXPECT_DOUBLE_EQ(finestra.property("odRisVidVal").toDouble(), 1.5);
    EXPECT_EQ(finestra.size(), QSize(300, 150));
    EXPECT_DOUBLE_EQ(finestra.font().pointSizeF(), 15);
    EXPECT_DOUBLE_EQ(nelLayout->font().pointSizeF(), 15);    // follows the window
    EXPECT_DOUBLE_EQ(fisso->font().pointSizeF(), 10);        // flags 7: keeps its font
    EXPECT_DOUBLE_EQ(libero->font().pointSizeF(), 12);       // a font of its own, scaled
    EXPECT_EQ(libero->geometry(), QRect(15, 30, 60, 15));    // placed by hand: moved and sized
}

// A window loaded again on the same controls keeps the scale of its first load; computing the
// factor alone still resolves it anew.
TEST_F(Scala, UnaFinestraGiaScalataNonSiScalaDiNuovo)
{
    stato().gdRisVidGen = 1.5;
    double f = -2;
    RidimForm(&finestra, false, f);
    for (int volta = 2; volta <= 3; ++volta) {
        // Reset on each round, since the previous call left 1.5 here and that would count as a
        // factor passed in.
        f = -2;
        EXPECT_DOUBLE_EQ(RidimForm(&finestra, false, f), 1.5) << volta;
        EXPECT_DOUBLE_EQ(f, 1.5);
        EXPECT_EQ(finestra.size(), QSize(300, 150));
        EXPECT_DOUBLE_EQ(finestra.font().pointSizeF(), 15);
        EXPECT_DOUBLE_EQ(libero->font().pointSizeF(), 12);
        EXPECT_EQ(libero->geometry(), QRect(15, 30, 60, 15));
    }
    stato().gdRisVidGen = 2;
    f = -2;
    EXPECT_DOUBLE_EQ(RidimForm(&finestra, true, f), 2);
    EXPECT_EQ(finestra.size(), QSize(300, 150));
}

// A window with a key of its own, as the print windows have.
class FinestraStampa : public QWidget, public ChiaveRisVid {
public:
    QString chiaveRisVid() const override { return QStringLiteral("StaVid"); }
};

TEST_F(Scala, IlFattoreSiRisolveDalleChiavi)
{
    struct Caso {
        double generale, base;
        const char *ini;
        const char *keySec;
        double atteso;
    };
    // General -1 gives 1 at once, while -2 looks further: the line "FATT-" plus the window's key
    // wins, with -1 meaning 1 and a comma for decimals, then the base factor. The last row shows
    // that an ordinary window ignores the StaVid line.
    const Caso casi[] = {
        {-1, 0, "", "", 1},
        {-2, -1, "[Risoluzione Video]\r\n", "", 1},
        {-2, 1.2, "[Risoluzione Video]\r\nFATT-frmProva=-1\r\n", "frmProva", 1},
        {-2, 1.2, "[Risoluzione Video]\r\nFATT-frmProva=1,25\r\n", "frmProva", 1.25},
        {-2, 1.2, "[Risoluzione Video]\r\nFATT-altra=2\r\n", "frmProva", 1.2},
        {-2, 1.2, "[Risoluzione Video]\r\nStaVid=1,75\r\n", "", 1.2},
    };
    for (const Caso &c : casi) {
        stato().gdRisVidGen = c.generale;
        stato().gdRisVidBase = c.base;
        scriviIni(c.ini);
        // A window of the program's base has its osKeySec; any other window has no key.
        QWidget altra;
        FinestraBase delProgramma;
        delProgramma.osKeySec = QString::fromUtf8(c.keySec);
        QWidget &w = *c.keySec ? static_cast<QWidget &>(delProgramma) : altra;
        w.setGeometry(0, 0, 100, 50);
        double f = -2;
        EXPECT_DOUBLE_EQ(RidimForm(&w, true, f), c.atteso) << c.ini << c.keySec;
        // Computing alone still records the factor on the window.
        EXPECT_DOUBLE_EQ(w.property("odRisVidVal").toDouble(), c.atteso);
        EXPECT_EQ(w.size(), QSize(100, 50));  // compute only: nothing changes
    }
    // The print windows' own key.
    stato().gdRisVidGen = -2;
    // The base factor is still 1.2 from the last case, so 1.75 can only come from this line.
    scriviIni("[Risoluzione Video]\r\nStaVid=1,75\r\n");
    FinestraStampa stampa;
    double f = -2;
    EXPECT_DOUBLE_EQ(RidimForm(&stampa, true, f), 1.75);
    // A factor passed in skips the settings; 0 and -2 compute it from the screen.
    int l = 0, h = 0;
    const double schermo = FattoreSchermo(l, h);
    f = 0;
    EXPECT_DOUBLE_EQ(RidimForm(&stampa, true, f), schermo);
    f = -1;
    EXPECT_DOUBLE_EQ(RidimForm(&stampa, true, f), 1);
}

TEST_F(Scala, FattoreDelloSchermoEColonneDellaGriglia)
{
    int l = 0, h = 0;
    const double f = FattoreSchermo(l, h);
    const QRect g = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(l, g.width());
    EXPECT_EQ(h, g.height());
    // The tighter side decides, to two decimals: 1280 x 800 gives min(1.6, 1.333) = 1.33.
    EXPECT_DOUBLE_EQ(f, std::round(std::min(g.width() / 800.0, g.height() / 600.0) * 100) / 100);

    QTableView t;
    QStandardItemModel m(2, 3);
    t.setModel(&m);
    for (int c = 0; c < 3; ++c)
        t.setColumnWidth(c, 40 + c * 10);
    RidimColGriglia(&t, 1.5);
    EXPECT_EQ(t.columnWidth(0), 60);
    EXPECT_EQ(t.columnWidth(2), 90);
    // Without a model the grid has no columns, and the call must accept that.
    QTableView vuota;
    EXPECT_NO_THROW(RidimColGriglia(&vuota, 2));
}

}  // namespace
