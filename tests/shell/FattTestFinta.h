#pragma once
// The shell's tests open header windows through Finestre::fabbricaFattTest(): this double offers
// what the shell asks of a header window (see Finestre.h) and nothing more, so that the shell is
// tested on its own. The tests that run the shell install it (FattTestFinta::Installazione).
#include "shell/Finestre.h"
#include "suite/core/Servizi.h"
#include "suite/ui/FinestraBase.h"

#include <QString>
#include <QWidget>
#include <functional>

class FattTestFinta : public FinestraBase {
    Q_OBJECT
public:
    explicit FattTestFinta(QWidget *parent = nullptr);
    // The double behind a header window the shell opened; fails the test when it is none.
    static FattTestFinta *di(QWidget *w);

    QString osFattAcc;
    int oiInDett = -1;
    QWidget *ofrmFattDett = nullptr;
    QWidget *ofrmSpeseDoc = nullptr;
    QWidget *ofrmScadenze = nullptr;
    QWidget *ofrmFeAltro = nullptr;

    // The sub-window of kind oiInDett, as the header answers the shell.
    SottoFinestraAperta sottoFinestraAperta() const override;

    // Declares the window to the menu (title and window name by kind, its osKeySec).
    Q_INVOKABLE void PassaA() override;
    // Another program asks to show its invoice: refused while a sub-window is open.
    void AttivatoDaAltri() override;

    // Installs the double as the shell's header window for its lifetime, then puts back what was
    // installed before.
    class Installazione {
    public:
        Installazione();

    private:
        Sostituisci<Finestre::FabbricaFattTest> m_fabbrica;
    };

protected:
    void Form_Load() override;
};
