#pragma once
// GrigliaDoc: the window of one grid on the rows of an invoice (its expenses, its due dates).
//
// The grid engine (Comlin) reads and writes the rows itself on the SELECT the window builds; the
// window gives it the toolbar, the grid and the row counter, lays the columns out, checks cells
// and rows (GanciGriglia) and completes the key columns of the rows it writes. A window of this
// kind implements the hooks below; the rest is common:
//
//  - TabellaStd builds the SELECT (sqlRighe), sets the key columns and, when asked, loads and
//    shows the window, not modal. The window that opens it (the invoice header, the detail
//    window …) does so as its child (FinestraBase::apriFiglia, with TabellaStd as the load) and
//    waits disabled;
//  - the load: caption "designed caption + osCaption", the common first step, the window's own
//    preparation, a fresh engine linked to the controls, the toolbar, the read-write mode, the
//    rows opened, the key columns, the frozen columns, the row counter, the common last step;
//    a failure is reported through the menu (caption, a line break, the error) and the window
//    stays unshown;
//  - commands (ButtonComando): a pending cell is committed first; a refused cell drops the
//    command; then the window's own command (comandoProprio) or the engine's;
//  - keys: the common keys, the window's own keys (tastoProprio), Alt + the letter of a visible
//    and enabled toolbar button, then the toolbar keys;
//  - a click on a column heading orders the rows by it ("Impossibile ordinare su questo campo");
//  - read-only (oiAbilRW 0): the engine refuses edits and Nuovo, Salva, Cancella;
//  - closing ("Chiudi", the close box): the engine writes the changed row (a refusal keeps the
//    window open and calls nobody back); then the engine is let go and the opener called back,
//    once (the child-window protocol).
#include "suite/ui/Barra.h"
#include "suite/ui/Comlin.h"
#include "suite/ui/FinestraBase.h"

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class GrigliaDoc : public FinestraBase, public GanciGriglia {
    Q_OBJECT
public:
    // `caption`: the designed caption ("Spese", "Scadenziario").
    explicit GrigliaDoc(const QString &caption, QWidget *parent = nullptr);
    ~GrigliaDoc() override;

    // `tabella` the table of the rows. True when the window is loaded (and, with `mostra`,
    // shown); the load of an opener's apriFiglia.
    virtual bool TabellaStd(const QString &tabella, bool mostra);

    // ---- members the engine, the caller and the menu layer use ----
    QString osSql;             // the SELECT of the grid (the engine rewrites its ORDER BY)
    int oiNumKey = 3;          // leading grid columns that are the key of a row
    int oiColFisse = 0;        // frozen columns (0: none)
    QString osCaption;         // appended to the designed caption
    // The engine of the current load; nullptr before the first load and after the window closed.
    Comlin *ogComlin() const { return m_comlin.get(); }
    // The read-write mode, handed to the engine as well (0 read-only).
    void ImpAbilRW(int modo);
    // The engine's bookmark: "VaiA" is enabled exactly while it is not empty.
    QString ovfrmBookmark() const { return m_bookmark; }
    void ovfrmBookmark(const QString &segnalibro);
    // The program-wide print state (1 while a list is being printed).
    int oiStaAtt() const { return Comlin::statoStampa(); }
    void oiStaAtt(int v) { Comlin::statoStampa() = v; }
    // The caption after the load's second step (used in the load's error report).
    const QString &captionSalvata() const { return m_captionSalvata; }
    // Help context of the window.
    int helpContextId() const { return m_helpContextId; }

    // ---- controls ----
    Barra *tolComlin = nullptr;
    GrigliaComlin *dbgRiga = nullptr;
    QTimer timVarie;
    QTimer timResize;

    // ---- commands ----
    QString ButtonComando(const QString &psKey) override;
    void DatRefresh() override;
    // Orders the rows by the column (a click on its heading).
    void OrdinaColonna(int colonna);

    // ---- GanciGriglia ----
    QVariant ovField(int col, const QString &prop) override;
    QString ColToSourceField(int col) override;
    void impostaSegnalibro(const QString &segnalibro) override { ovfrmBookmark(segnalibro); }
    // A row is written only while its invoice is stored and is the one the window opened over
    // (verificaFattura).
    void PrimaDiScrivere() override { verificaFattura(); }

    // ---- state, for the windows built on this one and their tests ----
    // The key of the command ButtonComando is running ("" when none).
    const QString &comandoInCorso() const { return m_comandoInCorso; }
    // Whether the grid may run commands and write rows (false from a refused cell until the
    // event that refused it has ended).
    bool comandiAmmessi() const { return m_comandiAmmessi && (!m_comlin || m_comlin->comandiAmmessi()); }
    // The grid column of a field of the rows (-1 when none).
    int colonna(const QString &campo) const;
    // The field of the current column ("" when none).
    QString campoCorrente() const;

protected:
    // ---- what each window gives ----
    // The SELECT of the rows of the invoice, from the name of their table.
    virtual QString sqlRighe(const QString &tabella) = 0;
    // The invoice whose rows the grid shows (year, reference number); nothing for rows of no
    // invoice.
    virtual std::optional<std::pair<int, qint32>> fatturaDelleRighe() const { return std::nullopt; }
    // The key of the invoice's lock the window writes under (empty: none).
    virtual QString chiaveBloccoDelleRighe() const { return {}; }
    // Inside the caller's transaction, before a write of the window: the invoice of the rows must
    // still be stored and be the one the window opened over (what told it apart is read at each
    // load), not a new invoice another desk made under its number since. Throws
    // Comune::FatturaCancellata otherwise. Under a lock, its row must still be this program's
    // (Comune::GestoreBlocchi::VerificaTenuto): taken away, the write changes nothing.
    void verificaFattura();
    // Since the last load, that check found the invoice gone; the write that ran it has told the
    // clerk (every write of these windows shows its refusal), so the header need not say it again.
    bool cancellataDetta() const { return m_cancellataDetta; }
    // A write of the window's own beside the grid's rows: in one transaction, after that check.
    // Throws what the check or the write throws, with nothing written.
    void scriviPerFattura(const std::function<void()> &scrittura);
    // How many leading columns of that SELECT are the key of a row (TabellaStd sets oiNumKey).
    virtual int numeroChiavi() const { return 3; }
    // Step 4 of the load: the window's own preparation (its settings, its boxes).
    virtual void preparaFinestra() {}
    // Step 7: the window's own toolbar buttons (the engine's are there).
    virtual void preparaBarra() {}
    // After the rows are opened and their key columns set.
    virtual void dopoApertura() {}
    // After a complete load, the window shown (e.g. the column the clerk starts in).
    virtual void dopoCaricamento() {}
    // Runs a command of the window's own, or the engine's with its own arguments; true when
    // it handled the key. The default hands every key to the engine.
    virtual bool comandoProprio(const QString &psKey);
    // A key of the window's own (after the common keys); true when used.
    virtual bool tastoProprio(QKeyEvent *e);
    // The current row or column changed (the engine has already written a row being left).
    virtual void cambioRigaColonna() {}
    void Form_Load() override;
    void Form_Unload(int &cancel) override;
    bool tastoGiu(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

    // Arms the deferred action (1 a row was deleted, 4 commands allowed again; a window may
    // add its own from 5) for the end of the current event.
    void avviaTimer(int azione);
    // The deferred action of the window's own; the common ones run in the template.
    virtual void azioneDifferita(int azione) { Q_UNUSED(azione); }
    int azioneInAttesa() const { return m_azioneTimer; }

    int m_helpContextId = 0;

private:
    void creaControlli();
    void timVarie_Timer();
    void scaricaMotore();

    QString m_captionProgettata;
    QString m_captionSalvata;
    QString m_impronta;  // what told the invoice of the rows apart at the load
    bool m_cancellataDetta = false;  // see cancellataDetta()
    std::unique_ptr<Comlin> m_comlin;
    QPointer<Comlin> m_comlinLasciato;  // the engine of the last close, until it is deleted
    QString m_bookmark;
    QString m_comandoInCorso;
    bool m_comandiAmmessi = true;
    int m_azioneTimer = 0;
    bool m_chiusa = true;  // closed (its engine let go) since the last load
};
