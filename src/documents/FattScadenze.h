#pragma once
// frmFattScadenze, "Scadenziario": the due dates of one saved invoice (rows of FatScadenze) in
// the grid window of the document add-ons, with the invoice's data above the grid.
//
// Besides editing rows through the grid, two commands of its own: "A&zzera Scadenze" deletes
// every due date of the invoice after a confirmation, "&Rigenera Scadenze" rebuilds them from the
// payment terms and the current footer (RigeneraScadenze) for the reference date of the box
// "Data Fattura:". Both change due dates that may already be in the accounts: they are disabled
// in read-only mode (a read-only user, or a printed or posted invoice, for which the header opens
// the window read-only), and the header holds the invoice's lock while the window is open.
//
// A row's key is its own row number (IdRiga, hidden), so two instalments on one date are two
// rows; the euro amount of a written row follows the document currency.
#include "documents/GrigliaDoc.h"
#include "documents/RigeneraScadenze.h"
#include "header/SottoFinestre.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

class frmFattScadenze : public GrigliaDoc, public Testata::FinestraScadenze {
    Q_OBJECT
public:
    explicit frmFattScadenze(QWidget *parent = nullptr);
    ~frmFattScadenze() override;

    FinestraBase *finestra() override { return this; }
    bool TabellaStd(const QString &tabella, bool mostra) override { return GrigliaDoc::TabellaStd(tabella, mostra); }
    bool CancellataDetta() const override { return cancellataDetta(); }

    // ---- controls of the window's own ----
    QLabel *labData = nullptr;
    QPushButton *ComAzzera = nullptr;
    QPushButton *ComRigenera = nullptr;
    // The pictures beside the two commands, a click on one the same as on its command.
    QToolButton *PicAzzera = nullptr;
    QToolButton *PicRigenera = nullptr;

    // The regeneration as soon as the running event has returned.
    void LanciaRigenera();
    // "A&zzera Scadenze" and "&Rigenera Scadenze".
    void Azzera();
    void Rigenera();
    // Fills the payment-type boxes of the payment terms ("Tipo Pag.:").
    void MostraPagTipi();

    // ---- GanciGriglia ----
    void PersColonne() override;
    bool DatiValidi(int col, bool soloDecod, bool aggDati) override;
    void DecodHelp(int col, int tasto) override;
    bool VerifUpdate() override;
    bool CompletaRiga(bool nuova) override;
    void OnAddNew() override;
    bool VerifCancelOk() override { return true; }

protected:
    QString sqlRighe(const QString &tabella) override;
    std::optional<std::pair<int, qint32>> fatturaDelleRighe() const override;
    QString chiaveBloccoDelleRighe() const override;
    void preparaFinestra() override;
    void preparaBarra() override;
    void dopoCaricamento() override;
    bool tastoProprio(QKeyEvent *e) override;
    void azioneDifferita(int azione) override;
    void txt_GotFocus(int indice) override;
    void txt_LostFocus(int indice) override;

private:
    void creaTestata();
    // The invoice of the context, as the regeneration takes it.
    Documenti::FatturaScadenze fattura() const;
    // Whether the clerk may change the due dates as a whole.
    bool modificabile() const;
    QString nomeColonna(int col) const;

    bool mbInControllo = false;  // a cell check is running (nested checks pass)
};
