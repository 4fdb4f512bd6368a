#pragma once
// Small shared routines on windows: a user's scratch rows cleared under the hourglass, the
// program's loaded windows, the hourglass, option groups and combo boxes paired with value arrays.
//
// Windows are the application's top-level widgets; a window's name is its object name. Names and
// texts compare without regard to case.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

class QAbstractButton;
class QButtonGroup;
class QComboBox;

namespace Comune {

// Deletes the user's scratch rows of a program (CancellaAppoggioTemp): 0 done, 1 failed (the
// error is shown here). The hourglass shows meanwhile.
int CancAppoggioTemp(const QString &utente, const QString &idProgramma);

// Whether a window of that name is loaded; its position among the loaded windows (with a caption
// that contains `parteTitolo` when given), or -1.
bool FormCaricata(const QString &nome);
int IndiceForm(const QString &nome, const QString &parteTitolo = QString());

// The hourglass pointer on or off. Calls do not nest: the first "off" restores the pointer that
// was there before the first "on".
void Clessidra(bool attiva);
bool ClessidraAttiva();
// The hourglass for as long as a command runs, whatever way it ends; one that was on before stays
// on for whoever set it.
class ClessidraAccesa {
public:
    ClessidraAccesa() : m_propria(!ClessidraAttiva()) { Clessidra(true); }
    ~ClessidraAccesa()
    {
        if (m_propria)
            Clessidra(false);
    }
    ClessidraAccesa(const ClessidraAccesa &) = delete;
    ClessidraAccesa &operator=(const ClessidraAccesa &) = delete;

private:
    bool m_propria;
};

// A window that may ask to be hidden while a search window is open: its oiNoHelp above 0.
class NascostaInRicerca {
public:
    virtual ~NascostaInRicerca() = default;
    int oiNoHelp = 0;
};

// Hides, before a search window opens, every visible window whose oiNoHelp is above 0 (and sets
// it to 2, so the window knows why it was hidden).
void NascondiFormRic();

// Leaves an option group with nothing chosen.
void SvuotaLista(QAbstractButton *opzione);
void SvuotaLista(const QList<QAbstractButton *> &opzioni);
void SvuotaLista(QButtonGroup *gruppo);

// The element of the value array at the combo's current index ("" when none is chosen);
// `base` is the array's lower bound.
QVariant ValoreCombo(const QComboBox *combo, const QVariantList &valori, int base = 0);
// The index of the first element equal to the value (texts without regard to case), -1 when
// none; with `seleziona` the combo's current index becomes it (also -1 when `ancheAssente`).
int PosizCombo(QComboBox *combo, const QVariant &valore, const QVariantList &valori, bool seleziona,
               bool ancheAssente, int base = 0);

}  // namespace Comune
