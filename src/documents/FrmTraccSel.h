#pragma once
// FrmTraccSel ("Selezione quantità lotti"): the lots of the line's article that can still give
// something, each with its available quantity and the quantity taken for the line, which is the
// one column the clerk types into. The quantity still missing is kept in step; the line's
// quantity can be spread again over the lots ("Rielabora qta &Totale") or the line's recorded
// quantities brought back ("Rielabora qta &Precedente"). The list is the scratch list of the
// line (UtilLotto); "&Ok" hands it back to the traceability window, which writes the line's lot
// rows from it.
#include "detail/FinestraTracciabilita.h"
#include "documents/UtilLotto.h"
#include "suite/ui/FinestraBase.h"

#include <QString>
#include <vector>

class QPushButton;
class QStandardItemModel;
class QTableView;
class QStandardItem;

namespace Documenti {

class FrmTraccSel : public FinestraBase {
    Q_OBJECT
public:
    // The line as the traceability window has it, its list, and the key of its lot rows.
    FrmTraccSel(const Dettaglio::DatiTracciabilita &dati, const UtilLotto::ListaSel &lista, int16_t anno,
                int32_t numReg, int32_t rigLiv, QWidget *parent = nullptr);

    QTableView *dbgLista = nullptr;
    QStandardItemModel *modello = nullptr;
    QPushButton *ComRielabTutti = nullptr, *ComRielabPrec = nullptr, *ComOrdina = nullptr;
    QPushButton *comOk = nullptr, *ComAnnulla = nullptr;
    bool mbOk = false;
    QString osVisLottiOrd;
    double mdQtaMancante = 0;

    // Columns of the grid.
    enum Colonna { cFornitore, cRagSoc, cLotto, cNum, cDescrizione, cDisp, cMov, cScadenza, cProduzione, cChiusoMano, cNumero };

protected:
    void Form_Load() override;
    void Form_Unload(int &cancel) override;

private:
    void costruisci();
    void ImpostaGriglia();
    void Svuota();
    void MostraMancante();
    // A quantity typed into the grid: checked, written to the list, the missing quantity updated.
    void QtaScritta(QStandardItem *cella);

    Dettaglio::DatiTracciabilita m_dati;
    UtilLotto::ListaSel m_lista;
    int16_t m_anno;
    int32_t m_numReg, m_rigLiv;
    std::vector<UtilLotto::RigaSel> m_righe;
    bool m_inCarica = false;
};

}  // namespace Documenti
