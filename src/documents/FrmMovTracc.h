#pragma once
// FrmMovTracc ("Dati tracciabilità"): the lot rows of one detail line, one row per lot the line
// unloads, loads or moves, with the quantity each lot gives, edited through the line engine in
// the line's working lot rows. For a load the window also keeps the lot master (description,
// expiry, attributes) and proposes new lot codes ("Genera"). Every save or delete of a lot row
// locks the lots it touches, checks their quantities again and re-evaluates their state in the
// same transaction; questions are asked before it opens.
#include "detail/FinestraTracciabilita.h"
#include "documents/UtilLotto.h"
#include "suite/ui/FinestraBase.h"
#include "suite/ui/LinPag.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Barra;
class QPushButton;
class QTableView;
class Transazione;

namespace Documenti {

class FrmEleLottiForn;
class FrmTraccSel;

class FrmMovTracc : public FinestraBase, public GanciLinea, public Dettaglio::FinestraTracciabilita {
    Q_OBJECT
public:
    explicit FrmMovTracc(QWidget *parent = nullptr);
    ~FrmMovTracc() override;

    // Dettaglio::FinestraTracciabilita
    FinestraBase *finestra() override { return this; }

    QString ButtonComando(const QString &psKey) override;
    int PersLPaPri(int piOper, QVariant &pvRit, QVariantList &pvArray) override;
    int PersLPaDop(int piOper, QVariant &pvRit, QVariantList &pvArray) override;

    // "Genera": the next free lot code of the owner account into the lot box.
    void ComGenera_Click();
    // The lot selection window on the line ("SelLotti"); `pbPrep` prepares the list afresh.
    bool GestSelLotti(bool pbPrep);
    // The selection window's callback: with `pbOk` the chosen lots become the line's rows.
    void DopoGestSelLotti(bool pbOk);
    // "Dupl.": the supplier's open lots, one of them made available for the line's article.
    void GestEleLottiForn();
    // That window's callback: the lot made available into the lot boxes.
    void DopoGestEleLottiForn(bool pbOk, const QString &psLotto, int16_t piNrProgLotto);
    FrmEleLottiForn *frmEleLottiForn() const { return mFrmForn; }
    // Whether the line's lots total the line's quantity, or the clerk leaves anyway: true keeps
    // the window open.
    bool QtaDiversa();

    std::unique_ptr<LinPag> ogLinPag;
    Barra *tolLinPag = nullptr;
    QTableView *dbgRiga = nullptr;
    QPushButton *ComGenera = nullptr;
    QWidget *picFisso = nullptr;
    // The selection window while it is open.
    FrmTraccSel *frmTraccSel() const { return mFrmSel; }

protected:
    void Form_Load() override;
    void Form_Unload(int &cancel) override;
    void txt_LostFocus(int indice) override;
    bool tastoGiu(QKeyEvent *e) override;

private:
    void costruisci();
    QString PrepSql() const;
    void MostraIntestazione();
    // The lot master of the key on screen into the lot data boxes; the state of the lot.
    void DecodLotto();
    void PulisciDatiLotto();
    // Loads the child `f` (deleted when its load fails) and opens it; when it ends it is let go,
    // this window comes back to the clerk and `dopo` runs.
    void apriCaricata(FinestraBase *f, const std::function<void()> &dopo);
    // Drops a new row without the engine's question.
    void AnnullaIns();
    // The quantity of the line not yet covered by its lot rows, into the quantity of a new row.
    void ProponiQta();
    // The automatic allocation when the window opens (by "ModVisLotti").
    void ListaAutomatica();
    // The chosen lots written into the line: a shortfall is put to the clerk, outside any
    // transaction, who may take the lots anyway.
    void ScriviScelte(bool chiedi);

    Comune::DbDitta ditta() const;
    UtilLotto::ChiaveLotto chiaveSulloSchermo() const;
    UtilLotto::LuoghiLotto luoghi() const;
    UtilLotto::Esclusione rigaSalvata() const;
    int16_t anno() const;
    int32_t numReg() const;
    int32_t rigLiv() const;

    // Save of a lot row: the questions before the write, the write's locks and checks inside.
    int PriSalva(QVariant &pvRit);
    int PriScrivi(QVariant &pvRit);
    void DopScrivi(bool scritto);
    void DopSalva(QVariant &pvRit);
    // Delete of lot rows: the check before, the lots re-evaluated in the delete's transaction.
    int PriCancella(QVariant &pvRit);
    void DopCancella(bool cancellate);

    QString msChiusoLotto;
    bool mbScopertoAccettato = false;  // the clerk said "&Ok" to a shortfall of this save
    QString msRifiutoScrittura;        // why the write refused (shown after its transaction)
    std::optional<UtilLotto::ChiaveLotto> mLottoPrec;  // the stored row's lot, when the key changes
    std::vector<UtilLotto::ChiaveLotto> mLottiCanc;    // the lots of the rows being deleted
    std::unique_ptr<Transazione> mTransCanc;           // the delete's transaction, hooks included
    UtilLotto::RegolaCodice mRegola;
    bool mbGeneraVisibile = false;
    FrmTraccSel *mFrmSel = nullptr;
    FrmEleLottiForn *mFrmForn = nullptr;
};

}  // namespace Documenti
