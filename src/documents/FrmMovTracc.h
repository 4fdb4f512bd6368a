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
#include <map>
#include <memory>
#include <optional>
#include <vector>

class Barra;
class Filtro;
class QLabel;
class QPushButton;
class QStatusBar;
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
    // Where the lot was loaded (unloads and moves): the first load movement, "*" when more.
    QWidget *PicOrigine = nullptr;
    QLabel *LabMultiplo = nullptr;
    // The lot the line's unload produces ("Lotto prodotto"), with its copy and paste.
    QWidget *FraProd = nullptr;
    QPushButton *ComCopiaProd = nullptr;
    QPushButton *ComIncollaProd = nullptr;
    // "Copia": the produced lot on screen kept for the whole run; "Incolla": it into this line.
    void ComCopiaProd_Click();
    void ComIncollaProd_Click();
    // The selection window while it is open.
    FrmTraccSel *frmTraccSel() const { return mFrmSel; }
    // Panels "TipOpe", "Messaggio", "Time", "Date": what was wrong with the last value left.
    QStatusBar *staMessaggi = nullptr;

protected:
    void Form_Load() override;
    void Form_Unload(int &cancel) override;
    void txt_GotFocus(int indice) override;
    void txt_LostFocus(int indice) override;
    // F2-F7 without Shift, Ctrl or Alt, F11 and F12 with any: the field's search.
    void txt_KeyUp(int indice, int tastoQt, int shift) override;
    bool tastoGiu(QKeyEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void costruisci();
    QString PrepSql() const;
    void MostraIntestazione();
    // The lot of the key on screen decoded: `pbVariato` the key changed, so the lot's data are
    // filled (only open lots with `pbChiuso`, on unloads and moves); `pbDecodDaTxtLotto` typed in
    // the lot boxes, so several lots of that code open the search; `pbFaiHelp` a code that does
    // not exist may open the search. The state of the lot, and for unloads and moves its origin.
    void DecodLotto(bool pbVariato, bool pbDecodDaTxtLotto, bool pbChiuso, bool pbFaiHelp);
    // The same for the produced lot (any state).
    void DecodLottoProd(bool pbVariato, bool pbDecodDaTxtLotto, bool pbChiuso, bool pbFaiHelp);
    // An attribute code of kind `psChiaveTab` ("C", "T", "Z", "S") into its label.
    void DecodTabDec(int piIndex, const QString &psChiaveTab, bool pbFaiHelp);
    void MostraOrigine(const UtilLotto::ChiaveLotto &l);
    void PulisciDatiLotto();
    // The text into the status bar's "Messaggio"; it stays until another replaces it.
    void MostraMessaggio(const QString &testo);
    // The lot data typed only for a load; the origin shown for unloads and moves; the produced
    // lot only for an unload into production.
    void PrepCarScar();
    // The conditions of the lot searches.
    Filtro filtroLotto(bool soloAperti) const;
    Filtro filtroLottoProd() const;
    // The owner account of account box `indice`, when given, as a condition of a lot search.
    void condizioneConto(Filtro &f, int indice) const;
    // The field's text differs (without regard to case) from its text at focus entry.
    bool cambiato(int indice) const;
    bool vuoto(int indice) const;
    bool inErrore(int indice) const;
    // The box in the error colour when its decoding did not find its non-blank code, in the
    // normal colour again when it did.
    void marcaEsito(int indice, bool trovato);
    // An account box left: formatted, its name shown, an unknown account marked.
    void esciConto(int indice, bool ricerca);
    // An account box filled with the parts of a code and shown formatted with its name.
    void impostaConto(int indice, const QString &codice);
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

    // Why the lot on screen cannot be taken: "Lotto inesistente" when an unload or a move names a
    // lot the master lacks; empty otherwise.
    QString lottoMancante() const;
    // Save of a lot row: the questions before the write, the write's locks and checks inside.
    int PriSalva(QVariant &pvRit);
    int PriScrivi(QVariant &pvRit);
    void DopScrivi(bool scritto);
    void DopSalva(QVariant &pvRit);
    // Delete of lot rows: the check before, the lots re-evaluated in the delete's transaction.
    int PriCancella(QVariant &pvRit);
    void DopCancella(bool cancellate);

    QString msChiusoLotto;
    std::map<int, QString> msValEntrata;  // each box's text at its last focus entry
    int miTxtAttivo = -1;                 // the box whose exit a command already handled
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
