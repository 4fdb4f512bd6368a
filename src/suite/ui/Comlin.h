#pragma once
// Comlin: the grid engine. It shows the rows of a SELECT in an editable grid (GrigliaComlin over
// ModelloRighe, which reads the rows a page at a time), runs the grid toolbar and writes the rows
// of the working table, calling the window's hooks (GanciGriglia) at each step.
//
// Rows and cells:
//  - a cell may be edited when the grid is in read-write mode (ModoAbil), the column is a plain
//    column of the working table and it is not locked (ColBlocca);
//  - cell commit: the engine's check of the kind (a number, a date), then the window's
//    DatiValidi(col, false, true); a refusal keeps the editor open with the typed text, and
//    until the current event has ended no command runs and no row is written;
//  - row write (leaving the row, "Salva", closing): the window's VerifUpdate, the engine's
//    PrimaAggRiga, the window's CompletaRiga (keys, amounts); then INSERT for a new row or
//    UPDATE by the key the row was read with (so a key column may change); the written values
//    stay in place without reading the grid again. A refused write keeps the user on the row;
//  - a database error goes to ErroreGriglia: "Errore(n): text" unless the text is in the option
//    "ErrorNonSegnal" (texts separated by ";"); a row the table's key refuses as already there
//    (3022) is told in the window's own words (GanciGriglia::MsgChiaveDuplicata), never in the
//    database's.
//
// Toolbar (Toolbar creates it when it is empty): Nuovo, Salva, Cancella, Annulla, Punta, VaiA,
// Inizio, Posiz, Fine, Aggiorna, Trova, Stampa (shown only while the window has given the
// list-print dialog), Chiudi, Menu; Alt + the letter of the tool tip (TastoComando) runs a
// visible and enabled button. Commands also accepted: "Precedente" and
// "Successiva" (row up and down), "PageUp", "PageDown", "Cerca" (the find panel). Any command
// first commits the cell being edited; a refused commit drops the command.
#include "suite/core/GestDb.h"
#include "suite/ui/ModelloRighe.h"
#include "suite/ui/MotoreBase.h"
#include "suite/ui/PannelloCerca.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>

class Comlin;
class QComboBox;
class QFrame;
class QLineEdit;
class QRadioButton;

// The window's side of a grid.
class GanciGriglia {
public:
    virtual ~GanciGriglia() = default;
    // Property of the field behind grid column `col` ("type", "name", "sourcefield",
    // "sourcetable", "dataupdatable", "size", "fieldsize"); an invalid answer lets the engine
    // answer from its source (Comlin::InfoCampo).
    virtual QVariant ovField(int col, const QString &prop) { Q_UNUSED(col); Q_UNUSED(prop); return {}; }
    // Captions, widths, formats, hidden columns: after every (re)opening of the rows.
    virtual void PersColonne() {}
    // The expression to order column `col` by; "" lets the engine use the column's own.
    virtual QString ColToSourceField(int col) { Q_UNUSED(col); return {}; }
    // Cell check; also decodes lookup codes into their columns.
    virtual bool DatiValidi(int col, bool soloDecod, bool aggDati) { Q_UNUSED(col); Q_UNUSED(soloDecod); Q_UNUSED(aggDati); return true; }
    // Lookup of a cell (F2 = 113, F3 = 114, the cell button 113).
    virtual void DecodHelp(int col, int tasto) { Q_UNUSED(col); Q_UNUSED(tasto); }
    // Row check before the write.
    virtual bool VerifUpdate() { return true; }
    // Row completion before the write (key columns of a new row, amounts).
    virtual bool CompletaRiga(bool nuova) { Q_UNUSED(nuova); return true; }
    // Inside the transaction of a row's insert or update, just before it: what the row belongs
    // to is checked where nothing can change it before the commit. Throwing a Rifiuto refuses
    // the write (rolled back, its words shown, the row kept in the grid for the clerk).
    virtual void PrimaDiScrivere() {}
    // Defaults of a new row.
    virtual void OnAddNew() {}
    // Whether the selected row may be deleted.
    virtual bool VerifCancelOk() { return true; }
    // What the clerk reads when the table's key refuses a row written as already there (a new
    // row, or a key changed onto another row's): the window names what it holds.
    virtual QString MsgChiaveDuplicata() { return QStringLiteral("Riga già inserita"); }
    // The bookmark the engine set ("" when cleared): the window keeps it and enables "VaiA".
    virtual void impostaSegnalibro(const QString &segnalibro) { Q_UNUSED(segnalibro); }
};

// The grid view of the engine.
//
// Frozen columns (impostaColonneFisse): the first n columns of the grid (by index, hidden ones
// counted) stay in place while the rest scrolls sideways. A second view lies over the left edge
// of the grid, shows only those columns and shares the model, the selection, the current cell
// and the delegate with the grid, so it reads no row of its own: both views show the same rows,
// scrolled together. The keyboard stays with the grid (the second view passes its focus on);
// a cell of a frozen column is edited in the second view, through the same checks.
class GrigliaComlin : public QTableView {
    Q_OBJECT
public:
    explicit GrigliaComlin(QWidget *parent = nullptr);
    ~GrigliaComlin() override;
    Comlin *motore() const { return m_motore; }
    using QTableView::edit;
    // A cell editor is open (in the grid or in its frozen columns).
    bool inModifica() const;

    void impostaColonneFisse(int n);
    int colonneFisse() const { return m_fisse; }
    // The view of the frozen columns (nullptr when none was asked for).
    QTableView *vistaFissa() const;
    // Width of the frozen columns shown (0 when none).
    int larghezzaFissa() const;
    // The frozen columns follow the grid's widths, hidden columns and edit triggers again.
    void allineaColonneFisse();

    void setModel(QAbstractItemModel *model) override;
    void setSelectionModel(QItemSelectionModel *selectionModel) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void resizeEvent(QResizeEvent *e) override;
    void updateGeometries() override;

private:
    friend class Comlin;
    class VistaFissa;
    void posizionaFissa();

    Comlin *m_motore = nullptr;
    VistaFissa *m_fissa = nullptr;
    int m_fisse = 0;
    bool m_inAllinea = false;
};

// One column of a list to print, as the grid shows it.
struct ColonnaStampa {
    int indice = -1;      // column of the rows
    QString nome;         // field name
    QString titolo;       // heading
    int larghezza = 0;    // width in pixels (0 for a hidden column)
    QString formato;      // number mask ("" the column's own)
    bool visibile = true;
};

// What a list print needs of the list: the rows (the SELECT with its values, and a source that
// reads them a page at a time) and the columns in the order the grid shows them, hidden ones
// included (the dialog prints all of them or only the visible ones).
struct ListaDaStampare {
    Comlin *ogComlin = nullptr;
    QString sql;
    QVariantList parametri;
    std::shared_ptr<SorgenteSql> sorgente;
    qint64 righe = 0;
    QList<ColonnaStampa> colonne;
    QPointer<QWidget> ofrmStampaInCorso;  // the progress window the window gave the engine
    QString titolo;                         // the caption of the list's window
    QPointer<QWidget> finestra;             // the list's window, which the print dialog stays above
    QString formatoData = QStringLiteral("dd/mm/yyyy");  // how the grid shows dates
};

// The list-print dialog of the print subsystem, given to the engine by the window. "Stampa"
// shows it with the list; the print state (Comlin::statoStampa) is the dialog's and its print
// job's to keep.
class DialogoStampaLista {
public:
    virtual ~DialogoStampaLista() = default;
    virtual void mostra(const ListaDaStampare &lista) = 0;
};

class Comlin : public MotoreBase {
    Q_OBJECT
public:
    explicit Comlin(QObject *parent = nullptr);
    ~Comlin() override;

    // ---- set-up, in the order of the windows' loads ----
    void Form(QWidget *finestra, GanciGriglia *ganci);
    // Takes the toolbar; creates the standard buttons when it has none yet.
    void Toolbar(Barra *barra);
    void TxtRiga(QWidget *contatore);
    void Griglia(GrigliaComlin *griglia);
    void Database(GestDb &db, const QString &chiaveDb);
    void FormatoData(const QString &formato);
    void OpzCaricaNum(int v) { m_opzCaricaNum = v; }
    void OpzCaricaFlag(bool v) { m_opzCaricaFlag = v; }
    // 0 read-only (no editing; Nuovo, Salva, Cancella disabled), anything else read-write.
    void ModoAbil(int modo);
    int ModoAbil() const { return m_modo; }
    // Opens the grid on the SELECT (placeholders "?" bound to `parametri`); PersColonne follows.
    bool Apri(const QString &sql, const QVariantList &parametri = {}, bool = false, bool = true);
    // The values of the placeholders of the next Apri that names none (a list engine builds the
    // WHERE, the window builds and opens the SELECT).
    void ImpParametri(const QVariantList &parametri) { m_parametriPendenti = parametri; }
    // Reads the rows again, keeping the current position; PersColonne follows.
    void Aggiorna(bool = true, const QString & = QStringLiteral("M"), int = 0, const QString & = QStringLiteral("dd/mm/yyyy"));
    void AddColChiave(int colonna);
    // The first n columns stay in place while the grid scrolls sideways (0: none); kept through
    // every reopening and refresh of the rows.
    void ColFisse(int n);
    int ColFisse() const { return m_colFisse; }
    void NumRecord(QString &corrente, QString &conta) const;

    // ---- printing ----
    // The list-print dialog and the progress window. The toolbar's "Stampa" is shown only while
    // the engine has a dialog; it hands the dialog the list (DatiStampa), and on an empty list
    // does nothing.
    void ofrmComlinSTampa(DialogoStampaLista *dialogo);
    DialogoStampaLista *ofrmComlinSTampa() const { return m_dialogoStampa; }
    void ofrmStampaInCorso(QWidget *finestra) { m_stampaInCorso = finestra; }
    ListaDaStampare DatiStampa() const;
    // The program-wide print state (1 while a list is being printed).
    static int &statoStampa();

    // ---- columns (by field name, or by caption where stated) ----
    void ColFormato(const QString &nome, int larghezzaTwips, const QString &formato = {});
    void ColNascondi(const QString &nome, int = 0, int = 0);
    void ColTitolo(int colonna, const QString &titolo);
    void ColTitolo(const QString &nome, const QString &titolo);
    void ColLarghezza(int colonna, int larghezzaTwips);
    void ColLarghezza(const QString &titolo, int larghezzaTwips);
    void ColBlocca(const QString &nome, bool blocca = true);
    void ColPulsante(const QString &nome, bool pulsante = true);
    bool HaPulsante(int colonna) const;
    int NumSplit() const { return 1; }
    void AggSplit() {}
    void Ridimensiona(bool = false, int = 0, int = 0) {}
    // The answers of ovField from the source.
    QVariant InfoCampo(int colonna, const QString &proprieta) const;

    // ---- commands ----
    // Runs a command; true when it did (with "Cancella" from the grid: the engine deleted the
    // row itself).
    bool EseguiComando(const QString &chiave, int colonna = -1, bool daGriglia = false);
    // Whether commands may run (false from a refused cell until the current event ends).
    bool comandiAmmessi() const { return m_comandiAmmessi; }

    // ---- grid events ----
    bool PrimaModCol(int colonna);
    bool PrimaAggCol(int colonna);
    void DopoAggCol(int colonna) { Q_UNUSED(colonna); }
    bool PrimaAggRiga(bool, bool esitoFinestra) const { return esitoFinestra && m_modo != 0; }
    void CambioCella() { m_sporco = true; }
    void DopoCancella();
    void CambioRigaGriglia(int lastRow, int lastCol, int &flag, QString &corrente, QString &conta);
    // Reports a grid or data error; `risposta` becomes 0 (the engine has shown what it must). A
    // duplicate key (3022) shows the window's MsgChiaveDuplicata instead of the engine's text.
    void ErroreGriglia(int numero, int &risposta, const QString &testo = {});
    // Orders by the column: 0 done, 1 when it cannot be ordered (computed column). `sql`
    // receives the new statement.
    int OrdinaCol(int colonna, QString &sql);
    // Whether the window may close: a changed row is written (refused: false).
    bool PuoChiudere() override;

    // ---- the rows ----
    ModelloRighe *modello() const { return m_modello; }
    GrigliaComlin *griglia() const { return m_griglia; }
    SorgenteSql *sorgente() const { return m_sorgente.get(); }
    QString Sql() const;
    int RigaCorrente() const;
    int ColonnaCorrente() const;
    void ImpColonnaCorrente(int colonna);
    // Moves to the row (committing the one being left); false when refused.
    bool VaiRiga(int riga);
    QVariant Valore(const QString &campo) const;   // current row
    QVariant Valore(int colonna) const;
    // Writes a value (invalid or null QVariant: Null) into the current row by field name.
    bool IndColonna(const QString &campo, const QVariant &valore);
    QVariantList ChiaveRiga(int riga) const;
    // The row of that key (-1 when none): the rows are read a page at a time from the top.
    int TrovaRiga(const QVariantList &chiave) const;
    QString Segnalibro() const { return m_segnalibro; }
    // The find panel (Trova): "Cerca in:", the text, the column, the direction.
    PannelloCerca *pannelloCerca() const { return m_pannello.data(); }
    QLineEdit *txtCerca() const;
    QComboBox *cobCerca() const;
    QRadioButton *optDirez(int i) const;

    // Called by the view and its delegate.
    bool confermaCella(const QModelIndex &indice, const QString &testo);
    bool confermaRiga();
    bool confermaEditor();
    void editorAperto(QWidget *editor, const QModelIndex &indice);
    void cambioCorrente(const QModelIndex &attuale, const QModelIndex &precedente);
    bool tastoGriglia(QKeyEvent *e);
    QString testoRifiutato(const QModelIndex &indice) const;

signals:
    void rigaCambiata(int riga);

private:
    class Delegato;
    bool eseguiComando(const QString &k, int colonna, bool daGriglia);
    void aggiornaContatore();
    void aggiornaBarra();
    bool nuovo(int colonna);
    bool cancella(bool daGriglia);
    bool annulla();
    bool cerca();
    bool stampa();
    bool vaiA();
    bool posiz();
    void creaPannello();
    void riapriEditor(const QModelIndex &indice, const QString &testo);
    // The window's lookup of a cell (DecodHelp); the cell checks wait while it is open. From an
    // open editor, what was typed goes into the row first and the editor then shows what the
    // lookup wrote.
    void apriAiuto(int colonna, int tasto, bool daEditor);
    void confermaEditorSenzaControlli();
    // Esc in the editor of a lookup cell: a changed text is checked by the window (DatiValidi)
    // before the edit is undone.
    void escCellaRicerca();
    void aggiornaEditor();
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void bloccaComandiFinoAFineEvento();
    void persColonne();

    QPointer<QWidget> m_finestra;
    GanciGriglia *m_ganci = nullptr;
    QPointer<QWidget> m_contatore;
    QPointer<GrigliaComlin> m_griglia;
    ModelloRighe *m_modello = nullptr;
    Delegato *m_delegato = nullptr;
    GestDb *m_db = nullptr;
    QString m_chiaveDb;
    std::shared_ptr<SorgenteSql> m_sorgente;
    QVariantList m_parametri;
    std::optional<QVariantList> m_parametriPendenti;
    QList<int> m_chiave;
    QList<int> m_pulsanti;
    int m_modo = 1;
    int m_colFisse = 0;
    int m_opzCaricaNum = 0;
    bool m_opzCaricaFlag = false;
    bool m_comandiAmmessi = true;
    bool m_sporco = false;
    bool m_aggiornato = false;
    bool m_inConferma = false;
    bool m_inRicerca = false;   // a lookup is open: cell checks are bypassed
    bool m_esitoCella = true;
    int m_inComando = 0;
    QString m_segnalibro;
    QPersistentModelIndex m_indiceRifiutato;
    QString m_testoRifiutato;
    QPointer<QWidget> m_editor;
    QPersistentModelIndex m_indiceEditor;
    QPointer<PannelloCerca> m_pannello;  // goes with this engine, whose rows it reads
    DialogoStampaLista *m_dialogoStampa = nullptr;
    QPointer<QWidget> m_stampaInCorso;
};
