#pragma once
// The query side of the invoice list: the SELECT of the list with its extra and hidden columns,
// the conditions of the selection fields the list writes itself (customer, state, article,
// e-invoicing hub state), the grid's captions and widths, and the expression a column header
// orders by.
//
// The statement is written once for both engines: "||" joins texts, CASE chooses, COALESCE
// stands for a missing part of a joined text (a document without prefix still shows "/12"),
// and every value typed by the user enters through Funzioni::ValSql.
//
// Settings (section "Fatture"):
//  - "ListaAggEle": extra columns, entries separated by "§", each "expression,position,width,
//    caption" (position 1-based in the final column list, width in twips); a position missing,
//    0 or beyond the last column shows nothing;
//  - "ListaHideCol": 1-based numbers of the final column list to hide, separated by ",";
//  - "ListaOrdin": the ORDER BY list (the header window reads it), blank for entry date and
//    reference number.
#include "suite/core/Motore.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

// One extra column of "ListaAggEle".
struct ColonnaAggiunta {
    QString espressione;  // an SQL column expression (no comma: the setting splits at commas)
    int posizione = 0;    // 1-based place in the final column list; 0 none
    int larghezza = 0;    // twips; 0 the grid's own
    QString titolo;       // caption; "" the grid's own
    QString tabella;      // the table a bare name is read from (see TieniColonneEsistenti)
};

// One column of the list as the SELECT has it.
struct ColonnaLista {
    QString espressione;  // the select-list item
    QString titolo;       // caption ("" for an extra column without one: the grid's own)
    int larghezza = 0;    // twips (0 none of its own)
    bool aggiunta = false;
};

class QueryListaFatt {
public:
    // The names of the header and detail tables ("FatTest", "FatDett" when blank).
    QueryListaFatt(const QString &tabTesta = QString(), const QString &tabDett = QString());

    // The settings as read (see the head of this file). An item that is not a number counts 0.
    void ImpAggiunte(const QString &listaAggEle);
    void ImpNascoste(const QString &listaHideCol);
    // Leaves out the extra columns that are not a column of the list's own tables: a name, or a
    // table and a name ("FatTest.Colli"), of the header table or PianoConti, as `esiste(tabella,
    // campo)` finds them. The setting's text goes into the SELECT as it stands, so nothing else
    // (an expression, a second statement, a misspelt name that would fail the whole list) may.
    // A bare name is read from the header table when it has the column, else from PianoConti:
    // a name both tables have (Pagamento, Descrizione) is the invoice's, never an ambiguous one.
    // Gives the expressions left out.
    QStringList TieniColonneEsistenti(const std::function<bool(const QString &, const QString &)> &esiste);
    const std::vector<ColonnaAggiunta> &aggiunte() const { return m_aggiunte; }
    const QList<int> &nascoste() const { return m_nascoste; }

    // The ORDER BY list; blank orders by entry date and reference number.
    QString osListaOrdin;
    // The selection asks for one year only. The default order then names the year first: the
    // same rows in the same order, read in order from the list's index (kind, year, entry
    // date, number), so the first page costs the same whatever the size of the archive.
    bool unAnno = false;
    // The selection bounds the year (from, to or both).
    bool conAnno = false;

    // The columns in the order of the SELECT: the fourteen base columns with the extra ones at
    // their places.
    std::vector<ColonnaLista> colonne() const;
    // The SELECT with `where` (no keyword; "" for none).
    QString PrepSql(const QString &where) const;

    // The condition of a selection field the list writes itself, `prima` put in front of it:
    // customer ("|-|GruppoCli|MastroCli|ContoCli", `valore` an account code), state
    // ("StatoSel", from the first letter of the state shown: Normale, Stampata,
    // Contabilizzata, anything else all), article ("Articolo") and hub state ("FeHubInvio":
    // "X" none yet, "A" waiting, "I" sent). Invalid for any other field.
    QVariant Condizione(const QString &campoSel, const QString &prima, const QString &valore,
                        const QString &statoMostrato, Motore motore) const;

    // The expression a column orders by, from the name of its field: the customer's account
    // columns for "Cliente", prefix then number for "Documento"; "" for any other (the
    // column's own field).
    QString Ordinamento(const QString &nomeCampo) const;

    // The expression of the customer column.
    QString espressioneCliente() const;

    // The base columns always hidden (year, state code, kind), by field name.
    static QStringList colonneSempreNascoste();
    static int numeroColonneBase() { return 14; }

private:
    std::vector<ColonnaLista> colonneBase() const;
    QString esisteFe(const QString &condizione) const;

    QString m_testa, m_dett;
    std::vector<ColonnaAggiunta> m_aggiunte;
    QList<int> m_nascoste;
};
