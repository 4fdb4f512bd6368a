/*
 * Turns a window into a list of text lines and compares two such lists. The walk goes over the
 * window's child widgets, writes a path and the state for each one, and lets a table add its
 * headings and rows below its own line. The comparison works on the lines alone, so a list taken
 * earlier can be checked against a later one.
 */
#include "Istantanea.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace prova {

namespace {

QString nome(const QWidget &w)
{
    if (!w.objectName().isEmpty())
        return w.objectName();
    // Its place among its parent's unnamed widgets of its class.
    int posto = 0;
    // Counting stops at the widget itself, so the third unnamed QLabel of a parent becomes
    // "QLabel#2". Named siblings and those of other classes don't move the number.
    if (const QObject *p = w.parent())
        for (const QObject *o : p->children()) {
            if (o == &w)
                break;
            if (o->metaObject() == w.metaObject() && o->objectName().isEmpty())
                ++posto;
        }
    return u"%1#%2"_s.arg(QString::fromLatin1(w.metaObject()->className())).arg(posto);
}

// The widget's place under the window: the names of its parents down to it.
QString percorso(const QWidget &w, const QWidget &finestra)
{
    QStringList parti;
    // The window itself is left out of the path, so two windows with different object names still
    // give equal paths.
    for (const QWidget *p = &w; p && p != &finestra; p = p->parentWidget())
        parti.prepend(nome(*p));
    return parti.join(u'/');
}

void griglia(const QTableView &g, const QString &dove, QStringList &out)
{
    const QAbstractItemModel *m = g.model();
    if (!m) {
        out << dove + u" griglia senza righe né colonne"_s;
        return;
    }
    // The size counts hidden columns too, while the headings and cells below skip them: a hidden
    // column added to the model still shows up as a difference here.
    out << u"%1 griglia %2x%3"_s.arg(dove).arg(m->rowCount()).arg(m->columnCount());
    QStringList titoli;
    for (int c = 0; c < m->columnCount(); ++c)
        if (!g.isColumnHidden(c))
            titoli << m->headerData(c, Qt::Horizontal).toString();
    out << dove + u" titoli "_s + titoli.join(u'|');
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList celle;
        for (int c = 0; c < m->columnCount(); ++c)
            if (!g.isColumnHidden(c))
                celle << m->data(m->index(r, c)).toString();
        // Both the row number, from 0, and the vertical heading are written, so a changed row
        // heading shows even when the cells are equal.
        out << u"%1 riga %2 [%3] %4"_s.arg(dove).arg(r).arg(m->headerData(r, Qt::Vertical).toString(), celle.join(u'|'));
    }
}

}  // namespace

QStringList istantanea(const QWidget &finestra)
{
    QStringList out;
    out << u"titolo "_s + finestra.windowTitle();
    const QList<QWidget *> figli = finestra.findChildren<QWidget *>();
    // Skipping a widget doesn't skip its children: those come up later in the same list, with the
    // skipped one still named in their path.
    for (const QWidget *w : figli) {
        // Qt's own parts of a control (a view's viewport, a combo's list) tell nothing more.
        if (w->objectName().startsWith(u"qt_"_s) || w->isWindow())
            continue;
        const QString dove = percorso(*w, finestra);
        // This asks whether the widget would show if the window did, so a window that is not on
        // screen can be read as well. What a hidden widget holds is not written, and so never
        // counts as a difference.
        if (!w->isVisibleTo(&finestra)) {
            out << dove + u" nascosto"_s;
            continue;
        }
        QString riga = dove + (w->isEnabled() ? QString() : u" disabilitato"_s);
        const QPalette &p = w->palette();
        // The first matching class decides what is written. The plain background test comes last,
        // for widgets that none of the classes above it covers.
        if (const auto *e = qobject_cast<const QLineEdit *>(w))
            riga += u" [%1] sfondo %2 testo %3%4"_s.arg(e->text(), p.color(QPalette::Base).name(),
                                                       p.color(QPalette::Text).name(),
                                                       e->isReadOnly() ? u" sola lettura"_s : QString());
        else if (const auto *t = qobject_cast<const QPlainTextEdit *>(w))
            riga += u" [%1] sfondo %2"_s.arg(t->toPlainText(), p.color(QPalette::Base).name());
        else if (const auto *t = qobject_cast<const QTextEdit *>(w))
            riga += u" [%1] sfondo %2"_s.arg(t->toPlainText(), p.color(QPalette::Base).name());
        else if (const auto *l = qobject_cast<const QLabel *>(w))
            riga += u" [%1] testo %2 sfondo %3"_s.arg(l->text(), p.color(QPalette::WindowText).name(),
                                                     l->autoFillBackground() ? p.color(QPalette::Window).name() : QString());
        else if (const auto *c = qobject_cast<const QComboBox *>(w))
            riga += u" [%1] voce %2 di %3 sfondo %4"_s.arg(c->currentText()).arg(c->currentIndex()).arg(c->count())
                        .arg(p.color(QPalette::Base).name());
        else if (const auto *b = qobject_cast<const QAbstractButton *>(w))
            riga += u" [%1]%2"_s.arg(b->text(), b->isCheckable() ? (b->isChecked() ? u" segnato"_s : u" non segnato"_s)
                                                                   : QString());
        else if (const auto *s = qobject_cast<const QStackedWidget *>(w))
            riga += u" pagina %1"_s.arg(s->currentIndex());
        else if (const auto *b = qobject_cast<const QTabBar *>(w))
            riga += u" scheda %1"_s.arg(b->currentIndex());
        else if (w->autoFillBackground())
            riga += u" sfondo %1"_s.arg(p.color(QPalette::Window).name());
        // The widget's own line goes in before its rows, so a table's cells follow the line that
        // tells whether it is enabled.
        out << riga;
        if (const auto *g = qobject_cast<const QTableView *>(w))
            griglia(*g, dove, out);
    }
    return out;
}

::testing::AssertionResult stessaVista(const QStringList &tenuta, const QStringList &nuova)
{
    // Line by line where both show the same widgets; otherwise what one shows and the other not.
    QStringList diverse;
    // Equal length is taken to mean the same widgets in the same places, so a box reading "a" in
    // one and "b" in the other gives a single entry with both lines.
    if (tenuta.size() == nuova.size()) {
        for (qsizetype i = 0; i < tenuta.size(); ++i)
            if (tenuta[i] != nuova[i])
                diverse << u"nuova: %1\n  tenuta: %2"_s.arg(nuova[i], tenuta[i]);
    } else {
        // With one line more on one side, every later position would be shifted by one and
        // reported. Looking lines up by content names just those the other side lacks.
        for (const QString &r : nuova)
            if (!tenuta.contains(r))
                diverse << u"solo nella nuova: "_s + r;
        for (const QString &r : tenuta)
            if (!nuova.contains(r))
                diverse << u"solo nella tenuta: "_s + r;
    }
    if (diverse.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << diverse.join(u'\n').toStdString();
}

::testing::AssertionResult mostraCome(const QWidget &tenuta, const QWidget &nuova)
{
    return stessaVista(istantanea(tenuta), istantanea(nuova));
}

}  // namespace prova
