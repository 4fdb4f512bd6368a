#pragma once
// LisPag: the list engine. With a grid engine (Comlin) it makes a search and list window for a
// page engine: selection fields typed in boxes, the WHERE built from them, the list of the rows
// found, and the chosen row handed back to the page engine, which shows it.
//
// Selection fields (AggCampo): an expression, the box that holds the value, an operator and a
// field kind. Operators: ">=", "<=", "=", "like*" (the value followed by anything), "pers" (the
// window writes the condition itself in PersListaVarie). Kinds: Intero and Lungo whole numbers,
// Data a date, any other (Testo, the default) a text. A field registered with the suffix "A" is
// known as its expression followed by "A" (the upper bound of a pair: "Anno" and "AnnoA").
//
// "Ricerca": the engine's own check of the boxes (ErroreSelez: a number or a date that is not
// one), the window's VerSelez, the conditions joined by " AND " (values bound as parameters):
// first those that keep the list within the rows of the page it serves (the key parts the page
// holds fixed, such as its kind), then those of the filled boxes (a "pers" fragment the window
// gives Empty for is left out); PrepSql(where) from the window and SettaRecordset(sql) on the
// window, which opens the grid.
//
// Commands of the list (ComandoBarra): Ricerca, AzzSel, Torna, Seleziona. The grid's own commands
// (Punta, VaiA, Inizio, Posiz, Fine, Aggiorna, Trova, Cerca, Stampa, Chiudi, Menu, and the row keys
// "Precedente", "Successiva") belong to Comlin: the window hands every key to both, and each runs
// only its own.
#include "suite/ui/ComPag.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/ui/MotoreBase.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <deque>

class Comlin;

// One selection field.
struct LisCampo {
    QString CampoSel;                   // the registered expression
    QPointer<QWidget> box;              // the box with the value
    QString operatore;                  // ">=", "<=", "=", "like*", "pers"
    Funzioni::TipoCampo tipo = Funzioni::TipoCampo::Testo;
    QString suffisso;                   // "A" for the upper bound of a pair
    QString nome() const { return CampoSel + suffisso; }
};

// The list window's side.
class FinestraLista {
public:
    virtual ~FinestraLista() = default;
    // The condition of a "pers" field: `param` [0] the text to put in front, [1] the value.
    // Empty: no condition.
    virtual QVariant PersListaVarie(const LisCampo &campo, const QVariantList &param) = 0;
    // Whether the selection may be run (the window's range checks).
    virtual bool VerSelez() { return true; }
    // The SELECT with `where` (no keyword; empty for none).
    virtual QString PrepSql(const QString &where) = 0;
    // Opens the grid on the SELECT.
    virtual void SettaRecordset(const QString &sql, bool faiSql) = 0;
    // Steps of handing the chosen row back.
    virtual void CompilaKey() {}
    virtual void ListaKey() = 0;  // calls LisPag::ChiaveLista
    virtual bool PersListaKey(QVariant &rit) { rit = QString(); return true; }
};

class LisPag : public MotoreBase, public ListaPagina {
    Q_OBJECT
public:
    explicit LisPag(QObject *parent = nullptr);

    // ---- set-up, in the order of the list window's load ----
    // Creates the list toolbar's buttons (the window adds its own after them).
    void ImpBarra(Barra *barra);
    void ImpComlin(Comlin *comlin);
    // The list window (its QWidget is shown and hidden) and its side.
    void ImpForm(QWidget *finestra, FinestraLista *lista);
    LisCampo &AggCampo(const QString &espressione, QWidget *box, const QString &operatore,
                       Funzioni::TipoCampo tipo = Funzioni::TipoCampo::Testo, const QString &suffisso = QString());
    // A value put into the box of the field `nome` (expression + suffix).
    void ImpValCampo(const QString &nome, const QVariant &valore);
    // The selection panel (MisuraPannello gives its height).
    void ImpPannello(QWidget *pannello) { m_pannello = pannello; }
    QColor ColoreSfondoEvid = QColor(255, 0, 0);
    QColor ColoreSfondo = QColor(255, 255, 255);
    void Avvia();
    // The page engine the list serves.
    void OggBase(BasePagina *pagina) { m_pagina = pagina; }
    BasePagina *OggBase() const { return m_pagina; }

    // ---- commands ----
    QString ComandoBarra(const QString &chiave);
    // True when the engine's own check of the selection failed (the last "Ricerca").
    bool ErroreSelez() const { return m_erroreSelez; }
    // The WHERE of the page's fixed key parts and of the filled boxes, and its bound values
    // (used by "Ricerca").
    QString Where(QVariantList &parametri);
    // Hands the key of the list's current row (grid key columns) to the page engine; true when
    // the page shows it.
    bool ChiaveLista();
    // The next / previous row of the list shown on the page.
    bool PaginaAvanti() { return vicina(1); }
    bool PaginaIndietro() { return vicina(-1); }
    int MisuraPannello() const;
    // The print object of the list: the grid engine, to which the window gives the list-print
    // dialog (ofrmComlinSTampa) and the progress window (ofrmStampaInCorso).
    Comlin *OggStampa() const { return m_comlin; }
    const std::deque<LisCampo> &Campi() const { return m_campi; }
    LisCampo *Campo(const QString &nome);

    // ListaPagina
    void mostraLista() override;
    bool chiaveVicina(int passo, QVariantList &chiave) override;

private:
    bool vicina(int passo);
    bool ricerca();
    void azzera();
    bool seleziona();
    bool verificaCampi();

    std::deque<LisCampo> m_campi;
    Comlin *m_comlin = nullptr;
    QPointer<QWidget> m_finestra;
    FinestraLista *m_lista = nullptr;
    BasePagina *m_pagina = nullptr;
    QPointer<QWidget> m_pannello;
    bool m_erroreSelez = false;
};
