/*
 * Finds text in a grid through the callbacks of Accesso, so the panel never touches the grid's
 * model. alterna refills the column list each time it opens the panel. The button only emits
 * richiestaCerca; cerca, called from outside, walks the rows from a start and in a step set by the
 * chosen direction, and moves to the first match through vai. Esc and a second alterna both end in
 * chiudi.
 */
#include "suite/ui/PannelloCerca.h"

#include "suite/core/Domande.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

PannelloCerca::PannelloCerca(QAbstractItemView *griglia, Accesso accesso) : QFrame(griglia), m_accesso(std::move(accesso))
{
    setObjectName(QStringLiteral("FraCerca"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto *l = new QHBoxLayout(this);
    auto *b = new QPushButton(QStringLiteral("Cerca in:"), this);
    b->setObjectName(QStringLiteral("ComCerca"));
    m_cob = new QComboBox(this);
    m_cob->setObjectName(QStringLiteral("CobCerca"));
    m_txt = new QLineEdit(this);
    m_txt->setObjectName(QStringLiteral("txtCerca"));
    l->addWidget(b);
    l->addWidget(m_cob);
    l->addWidget(m_txt);
    l->addWidget(new QLabel(QStringLiteral("Direzione ricerca:"), this));
    const char *direzioni[] = {"Primo", "Successivo", "Precedente", "Ultimo"};
    for (int i = 0; i < 4; ++i) {
        auto *o = new QRadioButton(QString::fromLatin1(direzioni[i]), this);
        o->setObjectName(QStringLiteral("optDirez_%1").arg(i));
        m_direzioni << o;
        l->addWidget(o);
    }
    m_direzioni.first()->setChecked(true);
    connect(b, &QPushButton::clicked, this, &PannelloCerca::richiestaCerca);
    // Runs after the children above are built: a widget added later would not pass its Esc through
    // eventFilter.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // A child not hidden explicitly would appear together with its grid.
    hide();
}

bool PannelloCerca::eventFilter(QObject *oggetto, QEvent *evento)
{
    // Esc belongs to the panel: it is claimed before any shortcut of the window, and closes it.
    if (evento->type() == QEvent::ShortcutOverride || evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
            // Accepting the override makes Qt deliver Esc as an ordinary KeyPress, and it is that
            // second event that closes the panel.
            if (evento->type() == QEvent::ShortcutOverride)
                k->accept();
            else
                chiudi();
            return true;
        }
    }
    return QFrame::eventFilter(oggetto, evento);
}

void PannelloCerca::chiudi()
{
    hide();
    if (QWidget *griglia = parentWidget())
        griglia->setFocus();
}

void PannelloCerca::alterna()
{
    if (isVisible()) {
        chiudi();
        return;
    }
    // The chosen column is remembered by its index, not its place in the list, so it survives
    // columns being hidden or shown; if it is gone, the first one stays selected.
    const QVariant prima = m_cob->currentData();
    m_cob->clear();
    for (const auto &[titolo, indice] : m_accesso.colonne())
        m_cob->addItem(titolo, indice);
    const int i = m_cob->findData(prima);
    if (i >= 0)
        m_cob->setCurrentIndex(i);
    // No layout places the panel over the grid, so it sizes and positions itself.
    adjustSize();
    move(0, 0);
    show();
    raise();
    m_txt->setFocus();
}

bool PannelloCerca::cerca()
{
    const QString testo = m_txt->text().trimmed();
    if (testo.isEmpty() || m_cob->currentIndex() < 0)
        return false;
    const int col = m_cob->currentData().toInt();
    int direzione = 0;
    for (int i = 0; i < m_direzioni.size(); ++i)
        if (m_direzioni.at(i)->isChecked())
            direzione = i;
    const int n = m_accesso.righe();
    const int r = m_accesso.corrente();
    int inizio = 0, passo = 1;
    switch (direzione) {
    case 0: inizio = 0; passo = 1; break;
    // With no current row (r = -1) "Successivo" starts at row 0, while "Precedente" starts at -2
    // and finds nothing. The search does not wrap round.
    case 1: inizio = r + 1; passo = 1; break;
    case 2: inizio = r - 1; passo = -1; break;
    default: inizio = n - 1; passo = -1; break;
    }
    for (int i = inizio; i >= 0 && i < n; i += passo) {
        if (m_accesso.testo(i, col).contains(testo, Qt::CaseInsensitive)) {
            // A refused move ends the search without a message and leaves the direction as it was.
            if (!m_accesso.vai(i, col))
                return false;
            // Otherwise a second search from "Primo" or "Ultimo" would stop at the same row again.
            if (direzione == 0)
                m_direzioni.at(1)->setChecked(true);
            else if (direzione == 3)
                m_direzioni.at(2)->setChecked(true);
            return true;
        }
    }
    Domande::avvisa(QStringLiteral("Testo non trovato"));
    return false;
}
