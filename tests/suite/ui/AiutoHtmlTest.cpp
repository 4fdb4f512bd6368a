// Online help on a window driven by real keys: F1 opens the page of the focused control's context
// (or of its containers, or of the window), Ctrl+F1 the contents, Alt+F1 the index; without a
// help file F1 stays with the window; other keys are left alone.
#include "ProveUi.h"

#include "suite/ui/AiutoHtml.h"
#include "suite/ui/FinestraBase.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <map>

namespace aiutohtmltest {
namespace {

namespace {

// A window giving its controls help topics, by the table a test fills.
class Finestra : public FinestraBase, public AiutoHtml::ContestiAiuto {
public:
    Finestra()
    {
        auto *l = new QVBoxLayout(this);
        cornice = new QFrame(this);
        auto *lc = new QVBoxLayout(cornice);
        interno = new QFrame(cornice);
        lc->addWidget(interno);
        auto *li = new QVBoxLayout(interno);
        txt.imposta(10, new QLineEdit(interno));
        li->addWidget(txt(10));
        txt.imposta(20, new QLineEdit(this));
        l->addWidget(cornice);
        l->addWidget(txt(20));
        FormLoadPri(OpzioniCaricamento{false, true, false});
    }
    bool tastoGiu(QKeyEvent *e) override
    {
        if (FinestraBase::tastoGiu(e))
            return true;
        if (e->key() == Qt::Key_F1)
            ++f1Propri;
        return false;
    }
    int HelpContextID(const QWidget *w) const override
    {
        const auto it = contesti.find(w);
        return it == contesti.end() ? 0 : it->second;
    }
    QFrame *cornice = nullptr, *interno = nullptr;
    int f1Propri = 0;
    std::map<const QWidget *, int> contesti;
};

class AiutoHtmlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        primaApri = AiutoHtml::apritore();
        AiutoHtml::apritore() = [this](const QUrl &u) { aperte << QFileInfo(u.toLocalFile()).fileName(); };
        primaFile = AiutoHtml::fileAiuto();
        for (const char *p : {"guida.html", "indice.html", "5320.html", "77.htm"}) {
            QFile f(QDir(dir.path()).filePath(QString::fromLatin1(p)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        f.show();
        f.activateWindow();
        f.txt(10)->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        AiutoHtml::apritore() = primaApri;
        AiutoHtml::fileAiuto() = primaFile;
    }
    QString percorso(const char *nome) const { return QDir(dir.path()).filePath(QString::fromLatin1(nome)); }

    QTemporaryDir dir;
    Finestra f;
    QStringList aperte;
    std::function<void(const QUrl &)> primaApri;
    QString primaFile;
};

TEST_F(AiutoHtmlTest, F1ApreLArgomentoDelControlloODeiSuoiContenitori)
{
    AiutoHtml::fileAiuto() = percorso("guida.chm");  // the HTML file of the same name stands for it
    f.contesti[f.cornice] = 5320;
    QTest::keyClick(f.txt(10), Qt::Key_F1);
    EXPECT_EQ(aperte, QStringList{QStringLiteral("5320.html")});
    EXPECT_EQ(f.f1Propri, 0);  // the key was used by the help

    f.contesti[f.txt(10)] = 77;
    QTest::keyClick(f.txt(10), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(aperte.last(), QStringLiteral("77.htm"));

    // No id on the control or its containers: the window's; a page that does not exist: the contents.
    f.txt(20)->setFocus();
    f.contesti[&f] = 999;
    QTest::keyClick(f.txt(20), Qt::Key_F1);
    EXPECT_EQ(aperte.last(), QStringLiteral("guida.html"));
}

TEST_F(AiutoHtmlTest, CtrlF1SommarioEAltF1Indice)
{
    AiutoHtml::fileAiuto() = percorso("guida.html");
    QTest::keyClick(f.txt(10), Qt::Key_F1, Qt::ControlModifier);
    QTest::keyClick(f.txt(10), Qt::Key_F1, Qt::AltModifier);
    EXPECT_EQ(aperte, (QStringList{QStringLiteral("guida.html"), QStringLiteral("indice.html")}));
    // A folder of pages: its index.html is the contents.
    AiutoHtml::fileAiuto() = dir.path();
    QFile(percorso("index.html")).open(QIODevice::WriteOnly);
    QTest::keyClick(f.txt(10), Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(aperte.last(), QStringLiteral("index.html"));
}

TEST_F(AiutoHtmlTest, SenzaGuidaIlTastoRestaAllaFinestra)
{
    struct Caso {
        QString file;
        Qt::Key tasto;
    };
    for (const Caso &c : {Caso{QString(), Qt::Key_F1}, Caso{percorso("manca.chm"), Qt::Key_F1},
                          Caso{percorso("guida.html"), Qt::Key_F2}}) {
        AiutoHtml::fileAiuto() = c.file;
        const int prima = f.f1Propri;
        QTest::keyClick(f.txt(10), c.tasto);
        EXPECT_TRUE(aperte.isEmpty()) << c.file.toStdString();
        if (c.tasto == Qt::Key_F1) {
            EXPECT_EQ(f.f1Propri, prima + 1) << c.file.toStdString();
        }
    }
    // A file that ends in .html is taken as it is, even when missing.
    AiutoHtml::fileAiuto() = percorso("altra.HTML");
    EXPECT_EQ(AiutoHtml::FileAiutoHtml(), percorso("altra.HTML"));
}

}  // namespace

}  // namespace
}  // namespace aiutohtmltest
