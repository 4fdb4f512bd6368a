#pragma once
// The find panel of the grids ("Trova"): "Cerca in:", the text, the column, the direction
// ("Primo", "Successivo", "Precedente", "Ultimo"). It floats over the top of its grid; the
// engine that owns it says how to read a cell and how to move to a row. Esc in the panel, or
// "Trova" again, closes it; the window behind never sees that Esc.
#include <QFrame>
#include <functional>

class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QRadioButton;

class PannelloCerca : public QFrame {
    Q_OBJECT
public:
    struct Accesso {
        std::function<int()> righe;                 // number of rows
        std::function<int()> corrente;              // current row (-1 none)
        std::function<QString(int, int)> testo;     // text shown in a cell
        std::function<bool(int, int)> vai;          // makes (row, column) current
        std::function<QList<std::pair<QString, int>>()> colonne;  // visible columns: caption, index
    };
    PannelloCerca(QAbstractItemView *griglia, Accesso accesso);

    // Shows or hides the panel (the column list is read again when it shows).
    void alterna();
    // Hides the panel and gives the focus back to its grid. Esc anywhere in the panel does it.
    void chiudi();
    // Searches from the current row in the chosen direction; "Testo non trovato" when nothing
    // matches. After "Primo" the direction becomes "Successivo", after "Ultimo" "Precedente".
    bool cerca();

    QLineEdit *txtCerca() const { return m_txt; }
    QComboBox *cobCerca() const { return m_cob; }
    QRadioButton *optDirez(int i) const { return m_direzioni.value(i); }

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

signals:
    // The button "Cerca in:": the window's command routine runs "Cerca".
    void richiestaCerca();

private:
    Accesso m_accesso;
    QLineEdit *m_txt = nullptr;
    QComboBox *m_cob = nullptr;
    QList<QRadioButton *> m_direzioni;
};
