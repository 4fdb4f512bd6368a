#pragma once
// frmCercaMatr, "Cerca matricole per articolo": the serials of one article whose stock history
// allows the line's operation at the document date (Comune::RicercaMatricoleCompatibili), in the
// order of serials a page at a time, less those another invoice not yet posted holds with the
// same operation. The list shows its first screen at once and is filled as the clerk scrolls (the
// grid asks for more when it reaches its last row); each column widens to the longest text shown,
// so that no serial shows cut. The clerk picks one or more and confirms: each goes onto the line in the serial
// working table; a serial already on the line, or on another line of the invoice or another
// invoice not yet posted with the same operation (saved there since the list was read), is told
// and skipped, any other failure is told and ends the insertions. The window then closes; the
// opener is called back (apriFiglia) and reads `obInserite`.
#include "common/StoriaMatricole.h"
#include "suite/ui/FinestraBase.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <memory>
#include <vector>

class frmCercaMatr : public FinestraBase {
    Q_OBJECT
public:
    explicit frmCercaMatr(QWidget *parent = nullptr);
    ~frmCercaMatr() override;

    // ---- set by the opener before the load ----
    qint32 olNumRegIns = 0;  // the invoice that receives the serials
    int oiAnnoIns = 0;
    QString osRigLiv;        // its line
    QString osNomeTabIns = QStringLiteral("FatMatrApp");
    QString osNomeRegRif = QStringLiteral("NumRif");  // its number column ("" is "NumReg")
    QString osNomeTabDett;   // the invoice's lines working table; "" checks no other line
    QString osNomeTabMatr;   // the invoices' stored serials; "" checks no other invoice
    QString osTipOpe, osMatrGuastoNoScar, osArticolo, osDescArt;
    QDate otDataMov;
    qint32 olNumReg = 0;     // the stock movement of the line's own, 0 when none
    int oiAnnoMov = 0;

    // Ok went ahead with inserting (even when every insert was refused).
    bool obInserite = false;

    // ---- controls ----
    QTableView *dbgMatr = nullptr;
    QLabel *LabNessuna = nullptr;
    QPushButton *comOk = nullptr;
    QPushButton *ComAnnulla = nullptr;

    // The serials listed so far (the whole list once the grid has been scrolled to its end).
    const std::vector<Comune::MatricolaCompatibile> &elenco() const;

    void comOk_Click();
    void ComAnnulla_Click();

protected:
    void Form_Load() override;
    // Esc is "&Annulla".
    bool tastoGiu(QKeyEvent *e) override;

private:
    class Modello;
    Modello *m_modello = nullptr;
};
