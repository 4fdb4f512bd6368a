#pragma once
// What a record engine may ask of the window that drives it: run one of the window's commands,
// close the window, go back to the menu, refresh the window's rows. The window base implements
// it; an engine knows its window only as a widget that may offer it, so the engines never depend
// on the window classes built over them.
#include <QObject>
#include <QString>

class OspiteMotore {
public:
    // The window's command routine; "" when the command ran or was refused with a message,
    // else the text that stopped it.
    virtual QString ButtonComando(const QString &psKey) = 0;
    // Close request: the window may refuse it.
    virtual void ChiudiFrm() = 0;
    // Back to the menu; the window stays open.
    virtual void MenuFrm() = 0;
    // Common refresh of the window's rows.
    virtual void DatRefresh() = 0;

    // The host behind a window, nullptr when the window offers none.
    static OspiteMotore *di(QObject *finestra) { return dynamic_cast<OspiteMotore *>(finestra); }

protected:
    ~OspiteMotore() = default;
};
