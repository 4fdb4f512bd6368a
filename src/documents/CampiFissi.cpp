/*
 * Builds a grid panel inside a window and registers each box or description in the window's txt or
 * lab array under its index. Qt parentage owns the widgets, so the plain pointers here last only
 * as long as the window.
 */
#include "documents/CampiFissi.h"

#include <QLabel>
#include <QLineEdit>

CampiFissi::CampiFissi(FinestraBase &f, const QString &nome) : m_f(f), m_pannello(new QWidget(&f))
{
    m_pannello->setObjectName(nome);
    m_griglia = new QGridLayout(m_pannello);
    m_griglia->setContentsMargins(0, 0, 0, 0);
}

QLineEdit *CampiFissi::box(int indice, int riga, int colonna, const QString &etichetta)
{
    // Without a caption its cell stays empty, keeping the boxes aligned.
    if (!etichetta.isEmpty())
        m_griglia->addWidget(new QLabel(etichetta, m_pannello), riga, colonna);
    QLineEdit *t = m_f.txt.imposta(indice, new QLineEdit(m_pannello));
    m_griglia->addWidget(t, riga, colonna + 1);
    return t;
}

QLabel *CampiFissi::descrizione(int indice, int riga, int colonna, int colonne)
{
    QLabel *l = m_f.lab.imposta(indice, new QLabel(m_pannello));
    l->setFrameShape(QFrame::Box);
    m_griglia->addWidget(l, riga, colonna, 1, colonne);
    return l;
}
