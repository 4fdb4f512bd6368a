#pragma once
// frmFattTestLis, "Lista Testate Fatture": the search and list window of one invoice header
// window. A selection panel above a grid: the list engine (LisPag) owns the selection fields,
// builds the WHERE and serves the header's page engine; the grid engine (Comlin) shows the rows,
// orders, finds and prints them. The window wires the two together, writes the SELECT and the
// conditions of its own fields (QueryListaFatt) and handles its events.
//
// Choosing a row ("Seleziona", a click unless the installation turned that off, a double click,
// Enter on the grid) hands its key (year and reference number, the grid's key columns) to the
// page engine, which shows the invoice. The list stays within the invoices of the header's kind:
// the page engine holds the kind fixed and the list engine keeps to it.
#include "header/QueryListaFatt.h"
#include "suite/ui/Comlin.h"
#include "suite/ui/FinestraBase.h"
#include "suite/ui/FinestreStampa.h"
#include "suite/ui/LisPag.h"

#include <QPointer>
#include <QTimer>

class ComPag;
class GestDb;
class QButtonGroup;
class QGroupBox;
class QRadioButton;
class frmFattTestLis;

// What the list window needs of the header window it serves.
class TestataLista {
public:
    virtual ~TestataLista() = default;
    // The company connection the header works on.
    virtual GestDb &dbLista() = 0;
    virtual QString chiaveDbLista() const = 0;
    // The list window is going: the header drops its reference to it.
    virtual void listaChiusa(frmFattTestLis *lista) = 0;
    // The list-print dialog and the print-progress window of the print subsystem (the ones it
    // installed, unless the header has its own); with no dialog the list has no "Stampa".
    virtual DialogoStampaLista *dialogoStampaLista() { return FinestreStampa::finestre().dialogo; }
    virtual QWidget *stampaInCorso() { return FinestreStampa::finestre().inCorso; }
};

class frmFattTestLis final : public FinestraBase, public FinestraLista, public GanciGriglia {
    Q_OBJECT
public:
    // Builds and loads the list of the header whose page engine is `pagina`: the header window sets
    // `osListaOrdin` and `osKeySec` afterwards, before the page engine first shows the list.
    // `parent`, when given, owns it; the list stays a window of its own.
    frmFattTestLis(ComPag &pagina, TestataLista &testata, QWidget *parent = nullptr);
    ~frmFattTestLis() override;

    // ---- members the header window and the engines use ----
    LisPag ogLisPag;
    Comlin ogComlin;
    // The ORDER BY list of the SELECT ("ListaOrdin", set by the header window).
    QString osListaOrdin;
    const QString &osSql() const { return m_sql; }
    // The bookmark of the remembered row (the grid engine's): "VaiA" is enabled exactly while
    // it is not empty.
    QString ovfrmBookmark() const { return m_bookmark; }
    void ovfrmBookmark(const QString &segnalibro);
    // The program-wide print state (1 while a list is being printed).
    int oiStaAtt() const { return Comlin::statoStampa(); }
    void oiStaAtt(int v) { Comlin::statoStampa() = v; }
    const QueryListaFatt &query() const { return m_query; }

    void impOggBase(ComPag *pagina);
    bool ListaAvanti() { return ogLisPag.PaginaAvanti(); }
    bool ListaIndietro() { return ogLisPag.PaginaIndietro(); }

    // ---- controls ----
    Barra *tolComlin = nullptr;
    GrigliaComlin *dbgRiga = nullptr;
    QGroupBox *fraHub = nullptr;
    QRadioButton *optFEHubInvio[3] = {nullptr, nullptr, nullptr};

    // ---- the window's routines ----
    QString ButtonComando(const QString &psKey) override;
    void DatRefresh() override;

    // FinestraLista
    QVariant PersListaVarie(const LisCampo &campo, const QVariantList &param) override;
    bool VerSelez() override;
    QString PrepSql(const QString &where) override;
    void SettaRecordset(const QString &sql, bool faiSql) override;
    void ListaKey() override { ogLisPag.ChiaveLista(); }

    // GanciGriglia
    void PersColonne() override;
    QVariant ovField(int col, const QString &prop) override;
    QString ColToSourceField(int col) override;
    void impostaSegnalibro(const QString &segnalibro) override { ovfrmBookmark(segnalibro); }

    // Orders the list by the column whose header was clicked (what the header click runs).
    void OrdinaColonna(int colonna);

protected:
    void Form_Load() override;
    void Form_Unload(int &cancel) override;
    bool tastoGiu(QKeyEvent *e) override;
    void txt_GotFocus(int indice) override;
    void txt_LostFocus(int indice) override;
    void txt_KeyUp(int indice, int tastoQt, int shift) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void creaControlli();
    void registraCampi();
    void leggiImpostazioni();
    void uscitaBox(int indice);
    void sceltaRiga(bool doppio);
    void avviaTimer(int azione);
    void timVarie_Timer();
    void cambioStato();
    void cambioHub(int opzione);
    void svuotaHub();
    void inseguiPuntatore(int y);

    ComPag &m_pagina;
    TestataLista &m_testata;
    QueryListaFatt m_query;
    QString m_sql;
    QString m_bookmark;
    QTimer m_timVarie;
    int miAzioneTimer = 0;
    int miTastoPremuto = 0;
    int miIndTxt = -1;
    QString msNomeCtl;
    bool mbInChiusura = false;
    QButtonGroup *m_gruppoHub = nullptr;
    QWidget *m_pannello = nullptr;
};
