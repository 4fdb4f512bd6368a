#pragma once
// frmFattMatr, "Matricole per articolo": the serial numbers of one article line of the invoice
// open in the detail window (the line's rows of the serial working table), in the grid window
// of the document add-ons, with the invoice and the line above the grid.
//
// A serial is checked before its row is written: it must be given; no other line of the invoice
// may hold it with the same movement type ("Matricola già inserita nella riga N"), nor another
// invoice not yet posted ("La matricola X è già nella fattura n. N/AAAA non ancora scaricata dal
// magazzino"); then against
// its stock history: with "MatrUnica" it must not belong to another article ("S" refuses it,
// anything but "N" asks); with "MatrSegnTipOpe" "S" the document's movement type must fit
// between the serial's previous and next movements of the article (asked, default No). The
// history is read once per serial.
// Two commands of the window's own: "MostraStato" tells the serial's neighbouring movements,
// "CercaMatr" opens the search of compatible serials (frmCercaMatr). Read-only (a summary or
// printed invoice) hides "CercaMatr" and the engine refuses edits.
//
// The detail window opens it as its child and is called back when it closes; a refused row
// does not silence the grid: a write that fails afterwards is reported as any other.
#include "detail/FinestraMatricole.h"
#include "documents/GrigliaDoc.h"

#include <QLabel>
#include <memory>
#include <optional>

class frmCercaMatr;

class frmFattMatr : public GrigliaDoc, public Dettaglio::FinestraMatricole {
    Q_OBJECT
public:
    explicit frmFattMatr(QWidget *parent = nullptr);
    ~frmFattMatr() override;

    // ---- Dettaglio::FinestraMatricole ----
    FinestraBase *finestra() override { return this; }
    bool apri() override;

    // Read-write mode: the engine's, and "CercaMatr" shown only when the serials may change.
    void ImpostaAbilRW(int modo);

    // ---- commands of the window's own ----
    // "MostraStato": the previous and next movements of the serial of the current row.
    void MostraStato();
    // "CercaMatr": the search of compatible serials, this window disabled meanwhile.
    void CercaMatr();
    // The search has closed; `pbAgg`: serials were added.
    void DopoCercaMatr(bool pbAgg);
    // The search window while open.
    std::unique_ptr<frmCercaMatr> mFrmCerca;

    // ---- GanciGriglia ----
    void PersColonne() override;
    bool DatiValidi(int col, bool soloDecod, bool aggDati) override;
    void DecodHelp(int col, int tasto) override;
    bool VerifUpdate() override;
    bool CompletaRiga(bool nuova) override;
    QString ColToSourceField(int col) override;
    // A serial typed twice on the line: the key refuses it.
    QString MsgChiaveDuplicata() override;

protected:
    QString sqlRighe(const QString &tabella) override;
    std::optional<std::pair<int, qint32>> fatturaDelleRighe() const override;
    QString chiaveBloccoDelleRighe() const override;
    int numeroChiavi() const override { return 4; }
    void preparaFinestra() override;
    void preparaBarra() override;
    void dopoCaricamento() override;
    bool comandoProprio(const QString &psKey) override;
    bool tastoProprio(QKeyEvent *e) override;

private:
    void creaTestata();
    QString matricolaCorrente() const;
    // The serial of the row being written as it was read; none for a new row.
    std::optional<QString> rigaLetta() const;
    // The checks of the serial's stock history the settings ask for; false when refused.
    bool ControllaStoria(const QString &matricola, bool altroArticolo, bool controlloTipi);

    bool mbInControllo = false;  // a cell check is running (nested checks pass)
};
