/*
 * Gives the offscreen platform a second screen, then measures the windows shown on it.
 * preparaSchermi writes a JSON configuration file and swaps argc and argv for copies that name it;
 * the path and the copied arguments stay in function-local statics, because the application reads
 * them later. schermiPronti deletes the file, so it must follow the building of the application.
 * The other functions work on live screens and widgets: they find the screen by name, move a
 * window there and compare its controls with the window and their own texts.
 */
#include "support/Schermi.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextEdit>
#include <QWidget>
#include <cstring>
#include <string>
#include <vector>

namespace prova {

namespace {

// Written into the configuration and looked up again by schermo1280x800: both must use the same
// name.
const char *const kNome1280x800 = "1280x800";

// The configuration file of the run, and the arguments handed to the application (they must
// outlive it).
QString &fileConfigurazione()
{
    // Stays empty until the file is written, which is how schermiPronti knows whether there is one
    // to remove.
    static QString f;
    return f;
}
std::vector<std::string> &argomenti()
{
    static std::vector<std::string> a;
    return a;
}
std::vector<char *> &puntatori()
{
    // Points into the strings of argomenti(), so that vector must not change once these are taken.
    static std::vector<char *> p;
    return p;
}

// Class, object name if there is one, then the text in quotes: an unnamed label gives "QLabel
// 'Disponib.:'". Types not listed here, such as spin boxes, give empty quotes.
QString descrizione(const QWidget &w)
{
    QString testo;
    if (const auto *l = qobject_cast<const QLabel *>(&w))
        testo = l->text();
    else if (const auto *b = qobject_cast<const QAbstractButton *>(&w))
        testo = b->text();
    else if (const auto *t = qobject_cast<const QLineEdit *>(&w))
        testo = t->text();
    else if (const auto *c = qobject_cast<const QComboBox *>(&w))
        testo = c->currentText();
    QString nome = w.objectName();
    return QString::fromUtf8(w.metaObject()->className()) + (nome.isEmpty() ? QString() : u' ' + nome) +
           QStringLiteral(" '") + testo + u'\'';
}

// Whether the control shows a caption or a box.
bool conta(const QWidget &w)
{
    if (const auto *l = qobject_cast<const QLabel *>(&w))
        return !l->text().isEmpty();
    // A check box or radio button counts even without a caption, for its indicator; another button
    // with only an icon does not.
    if (const auto *b = qobject_cast<const QAbstractButton *>(&w))
        return !b->text().isEmpty() || qobject_cast<const QCheckBox *>(&w) || qobject_cast<const QRadioButton *>(&w);
    return qobject_cast<const QLineEdit *>(&w) || qobject_cast<const QComboBox *>(&w) ||
           qobject_cast<const QAbstractSpinBox *>(&w) || qobject_cast<const QPlainTextEdit *>(&w) ||
           qobject_cast<const QTextEdit *>(&w);
}

// A control that lives inside another counted control (a combo's or a spin box's own line
// edit) is judged with it.
bool dentroAltro(const QWidget &w, const QWidget &finestra)
{
    // A QScrollArea is passed over because it holds ordinary controls to be judged one by one,
    // while tables and text editors manage their own inner widgets.
    for (const QWidget *p = w.parentWidget(); p && p != &finestra; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p) ||
            (qobject_cast<const QAbstractScrollArea *>(p) && !qobject_cast<const QScrollArea *>(p)))
            return true;
    return false;
}

}  // namespace

void preparaSchermi(int &argc, char **&argv)
{
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("offscreen"))
        return;
    // A platform given on the command line wins over the environment, so it is left as it is.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0)
            return;
    // The platform's own screen first (800 × 800 at 96 dpi, what the tests have always had),
    // then the 1280 × 800 one.
    const QString json = QStringLiteral(
        "{\"screens\": ["
        "{\"name\": \"\", \"x\": 0, \"y\": 0, \"width\": 800, \"height\": 800, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1},"
        "{\"name\": \"%1\", \"x\": 4000, \"y\": 0, \"width\": 1280, \"height\": 800, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}"
        "]}")
                             .arg(QLatin1String(kNome1280x800));
    // The process id keeps test programs running side by side from overwriting each other's file.
    const QString file = QDir::temp().filePath(QStringLiteral("fatture-prova-schermi-%1.json").arg(QCoreApplication::applicationPid()));
    QFile f(file);
    // On failure argc and argv are untouched and schermo1280x800 will find no screen.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(json.toUtf8()) < 0)
        return;
    f.close();
    fileConfigurazione() = file;
    // A switch of the command line, not the environment: the programs a test starts keep the
    // platform they would have had.
    auto &a = argomenti();
    a.assign(argv, argv + argc);
    // Right after the program's name, so argv must hold at least that: "prova x" becomes "prova
    // -platform offscreen:configfile=... x", and argc goes from 2 to 4.
    a.insert(a.begin() + 1, {std::string("-platform"), "offscreen:configfile=" + file.toStdString()});
    auto &p = puntatori();
    p.clear();
    for (std::string &s : a)
        p.push_back(s.data());
    // The closing null that argv carries by convention; argc does not count it.
    p.push_back(nullptr);
    argc = static_cast<int>(a.size());
    argv = p.data();
}

void schermiPronti()
{
    if (!fileConfigurazione().isEmpty())
        QFile::remove(fileConfigurazione());
}

bool suOffscreen() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

QScreen *schermo1280x800()
{
    for (QScreen *s : QGuiApplication::screens())
        if (s->name() == QLatin1String(kNome1280x800))
            return s;
    return nullptr;
}

void suSchermo(QWidget &finestra, QScreen &schermo)
{
    finestra.setScreen(&schermo);
    finestra.move(schermo.availableGeometry().topLeft());
}

int larghezzaPerTesto(const QLineEdit &box, const QString &testo)
{
    // As the box measures its own size hint, with the text in place of its 17 'x'.
    const QMargins tm = box.textMargins(), cm = box.contentsMargins();
    // Two pixels at each side besides the margins: a text 100 wide with no margins gives 104,
    // before the style adds the frame.
    const int w = box.fontMetrics().horizontalAdvance(testo) + 2 * 2 + tm.left() + tm.right() + cm.left() + cm.right();
    QStyleOptionFrame opt;
    opt.initFrom(&box);
    opt.lineWidth = box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &box) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    return box.style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(w, box.height()), &box).width();
}

// The window must already be shown and laid out: in a hidden one no control is visible, and the
// list comes back empty whatever its layout.
QStringList controlliTagliati(QWidget &finestra)
{
    QStringList tagliati;
    for (QScrollArea *a : finestra.findChildren<QScrollArea *>())
        if (a->isVisible() && a->horizontalScrollBar()->isVisible())
            tagliati << QStringLiteral("QScrollArea %1 con la barra di scorrimento orizzontale").arg(a->objectName());
    for (QWidget *w : finestra.findChildren<QWidget *>()) {
        if (!w->isVisible() || w->isWindow() || !conta(*w) || dentroAltro(*w, finestra))
            continue;
        const QRect inFinestra(w->mapTo(&finestra, QPoint(0, 0)), w->size());
        // Position gives at most one line, "fuori" before "nascosto"; the width check below is
        // separate and can add a second for the same control.
        if (!finestra.rect().contains(inFinestra))
            tagliati << descrizione(*w) + QStringLiteral(" fuori dalla finestra");
        else if (w->visibleRegion().boundingRect() != w->rect())
            tagliati << descrizione(*w) + QStringLiteral(" nascosto in parte");
        // Stays 0 for controls with no width to demand, such as text boxes, combos and framed or
        // wrapped labels, which then pass the last check.
        int serve = 0;
        if (const auto *l = qobject_cast<const QLabel *>(w)) {
            if (l->frameShape() == QFrame::NoFrame && !l->wordWrap() && l->pixmap().isNull())
                serve = l->sizeHint().width();
        } else if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
            serve = w->sizeHint().width();
        } else if (const auto *b = qobject_cast<const QAbstractButton *>(w)) {
            // The '&' of a shortcut is not painted as a character, so it is not measured: "&Salva"
            // with 40 pixels of text needs 44.
            serve = b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&')) + 4;
        }
        if (w->width() < serve)
            tagliati << descrizione(*w) + QStringLiteral(" largo %1 invece di %2").arg(w->width()).arg(serve);
    }
    return tagliati;
}

}  // namespace prova
