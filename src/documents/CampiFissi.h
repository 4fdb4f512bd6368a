#pragma once
// The panel of shown boxes above the rows of a grid window (the invoice, the line): captions and
// boxes of the window's txt array, framed descriptions of its lab array, on a grid.
#include "suite/ui/FinestraBase.h"

#include <QGridLayout>
#include <QString>

class CampiFissi {
public:
    // A new panel named `nome`, child of `f`.
    CampiFissi(FinestraBase &f, const QString &nome);
    // Box txt(indice) at (riga, colonna + 1), after its caption at (riga, colonna) when given.
    QLineEdit *box(int indice, int riga, int colonna, const QString &etichetta);
    // Framed description lab(indice) spanning `colonne` columns.
    QLabel *descrizione(int indice, int riga, int colonna, int colonne);
    QWidget *pannello() const { return m_pannello; }
    QGridLayout *griglia() const { return m_griglia; }

private:
    FinestraBase &m_f;
    QWidget *m_pannello;
    QGridLayout *m_griglia;
};
