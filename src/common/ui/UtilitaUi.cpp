/*
 * Gathers small helpers around Qt's top-level windows, the wait cursor, option buttons and combo
 * boxes. The wait cursor hangs on one shared flag, which CancAppoggioTemp and the ClessidraAccesa
 * guard both go through. ValoreCombo and PosizCombo are inverses: one turns a combo index into an
 * element of a parallel array, the other an element back into an index, both shifted by the same
 * base.
 */
#include "common/ui/UtilitaUi.h"

#include "common/Messaggi.h"
#include "common/UtilitaDb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QWidget>

namespace Comune {

namespace {

// Keeps at most one override cursor on Qt's stack, so a single restore is enough.
bool g_clessidra = false;

}  // namespace

int CancAppoggioTemp(const QString &utente, const QString &idProgramma)
{
    Clessidra(true);
    try {
        CancellaAppoggioTemp(utente, idProgramma);
    } catch (const std::exception &e) {
        // Switched off before the message, so that the user answers it with the normal pointer.
        Clessidra(false);
        Messaggi::MsgErrfrm(e);
        return 1;
    }
    Clessidra(false);
    return 0;
}

bool FormCaricata(const QString &nome)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName().compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int IndiceForm(const QString &nome, const QString &parteTitolo)
{
    // The index refers to the list as Qt returns it at this moment; opening or closing a window
    // can shift it.
    const QWidgetList finestre = QApplication::topLevelWidgets();
    for (int i = 0; i < finestre.size(); ++i) {
        QWidget *w = finestre[i];
        if (w->objectName().compare(nome, Qt::CaseInsensitive) != 0)
            continue;
        if (!parteTitolo.isEmpty() && !w->windowTitle().contains(parteTitolo, Qt::CaseInsensitive))
            continue;
        return i;
    }
    return -1;
}

void Clessidra(bool attiva)
{
    if (attiva && !g_clessidra) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        g_clessidra = true;
    } else if (!attiva && g_clessidra) {
        QApplication::restoreOverrideCursor();
        g_clessidra = false;
    }
}

bool ClessidraAttiva() { return g_clessidra; }

void NascondiFormRic()
{
    const QWidgetList finestre = QApplication::topLevelWidgets();
    for (qsizetype i = finestre.size() - 1; i >= 0; --i) {
        QWidget *w = finestre[i];
        auto *n = dynamic_cast<NascostaInRicerca *>(w);
        if (!n || !w->isVisible())
            continue;
        if (n->oiNoHelp > 0) {
            n->oiNoHelp = 2;
            w->hide();
        }
    }
}

void SvuotaLista(QAbstractButton *opzione)
{
    if (!opzione)
        return;
    // An exclusive group (or the buttons of one parent) refuses to leave its checked button
    // unchecked: the exclusivity is lifted for the moment of the change.
    QButtonGroup *gruppo = opzione->group();
    const bool gruppoEsclusivo = gruppo && gruppo->exclusive();
    if (gruppoEsclusivo)
        gruppo->setExclusive(false);
    const bool esclusivo = opzione->autoExclusive();
    opzione->setAutoExclusive(false);
    opzione->setChecked(false);
    opzione->setAutoExclusive(esclusivo);
    if (gruppoEsclusivo)
        gruppo->setExclusive(true);
}

void SvuotaLista(const QList<QAbstractButton *> &opzioni)
{
    for (QAbstractButton *b : opzioni)
        SvuotaLista(b);
}

void SvuotaLista(QButtonGroup *gruppo)
{
    if (!gruppo)
        return;
    // Lifted once for the whole group: the call for each button then finds it not exclusive and
    // leaves it so until the last line restores it.
    const bool esclusivo = gruppo->exclusive();
    gruppo->setExclusive(false);
    SvuotaLista(gruppo->buttons());
    gruppo->setExclusive(esclusivo);
}

QVariant ValoreCombo(const QComboBox *combo, const QVariantList &valori, int base)
{
    if (!combo || combo->currentIndex() == -1)
        return QString();
    // With base 1, index 3 reads element 2. A position outside the array gives an invalid
    // QVariant, not a failure.
    return valori.value(combo->currentIndex() - base);
}

int PosizCombo(QComboBox *combo, const QVariant &valore, const QVariantList &valori, bool seleziona, bool ancheAssente,
               int base)
{
    int indice = -1;
    for (int i = 0; i < valori.size(); ++i) {
        const QVariant &v = valori[i];
        // One text on either side is enough to compare both as text, so the number 5 equals "5".
        const bool uguale = (v.typeId() == QMetaType::QString || valore.typeId() == QMetaType::QString)
                                ? v.toString().compare(valore.toString(), Qt::CaseInsensitive) == 0
                                : v == valore;
        if (uguale) {
            indice = i + base;
            break;
        }
    }
    // With ancheAssente a value that is not found clears the combo's choice, since the index is
    // then -1.
    if (combo && seleziona && (ancheAssente || indice != -1))
        combo->setCurrentIndex(indice);
    return indice;
}

}  // namespace Comune
