#pragma once
// frmGestLivelli ("Gestione livelli"): the level matrix of one article line. The levels of the
// article's first group run along one axis, those of its second group along the other, and each
// cell holds the quantity of one pair of levels. The panel under the matrix shows the current
// cell's levels, unit price, amount and stock, and the line's discounts, which apply to every
// cell. The line's level rows are read once at the load; every edit lives in memory; a save
// rewrites the line's rows of the working copy in one transaction, and the window hands back
// the totals of the rows stored by its last successful save.
#include "calc/CalcoliMagazzino.h"
#include "calc/CalcoliRicercaSconti.h"
#include "detail/FinestraLivelli.h"
#include "documents/LivelliComune.h"
#include "suite/ui/FinestraBase.h"
#include "suite/ui/GrigliaLivelli.h"

#include <QPalette>
#include <QPoint>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTableView;
class QLabel;

namespace Documenti {

class LettureApertura;
class RigheLette;

// What one opening of the matrix knows and decides: re-created whole at every load, so that a
// window kept and loaded again starts from exactly what a new one starts from.
struct StatoMatrice {
    int miAbil = 1;
    int miAsseLiv1 = 1, miAsseLiv2 = 2;
    int miNumLiv[3] = {0, 0, 0};        // levels per axis (index 1 and 2)
    QStringList msLivCod[3], msLivDes[3];  // codes and descriptions per axis, from position 1
    int miNumGruppi = 0;
    bool mbLiv2 = false;
    bool mbEsciSalva = false;
    bool mbRigheScritte = false;  // a save of this opening stored the line's rows
    bool mbQtaAttive = false;
    bool mbCercaListBase = false;
    QString msPrzUnico;
    // Totals of the rows the last successful save stored (what the line is given back).
    double mdQtaSalvata = 0, mdImpSalvato = 0;

protected:
    // A level row of the line as the table holds it, in the columns a save writes after the
    // line's keys; a column holding Null has its bit (its place in the save's column list) in
    // `nulli`, and its field the empty value. Two rows alike are stored alike.
    struct RigaLivello {
        QString livello1, livello2, um, scontoTot, flagStato, statoRiga;
        qint64 rigLivOrig = 0;
        double fatCon = 0, qta = 0, valUnitario = 0, valTotale = 0, valLire = 0, valEuro = 0, qtaProv = 0;
        quint32 nulli = 0;
        bool operator==(const RigaLivello &) const = default;
    };
    // Stored rows whose levels the matrix has no cell for: kept as they were and written back by
    // every save.
    std::vector<RigaLivello> mRigheFuori;
    // The line's rows as the table holds them, in the order of their two level codes, each pair
    // once: what the last load read or the last save wrote. A save writes only the rows that
    // differ; `mbRigheNote` false (the load could not read them) rewrites them all.
    std::vector<RigaLivello> mRigheSalvate;
    bool mbRigheNote = false;
    // The line's rows as the load read them, when their answer was held whole in memory: the
    // load only placed the cells, and mRigheSalvate is made from these when a save first needs
    // it (PrendiRigheSalvate).
    std::shared_ptr<RigheLette> mRigheDaLeggere;
    std::map<std::pair<QString, QString>, Calcoli::Giacenza> mGiacenze;
    Calcoli::ScontiRiga mSconti;
    double mdPercSconto = 0;
    std::map<int, QString> msValPrecTxt;
    int mPannelloH = 0, mPannelloV = 0;  // the cell the panel shows (0: none yet)
    bool mbCaricato = false;
};

class frmGestLivelli : public FinestraBase,
                       public Dettaglio::FinestraLivelli,
                       public StatoMatrice,
                       private Calcoli::FinestraPrezzo,
                       private Livelli::ScontoTotale {
    Q_OBJECT
public:
    explicit frmGestLivelli(QWidget *parent = nullptr);
    ~frmGestLivelli() override;

    // Dettaglio::FinestraLivelli
    FinestraBase *finestra() override { return this; }

    // ---- controls ----
    QWidget *picFisso = nullptr;
    QWidget *picDett = nullptr;  // the panel of the current cell
    QLabel *labLiv1 = nullptr;   // caption of axis 1 (across)
    QLabel *labLiv2 = nullptr;   // caption of axis 2 (down)
    QTableView *griglia = nullptr;
    GrigliaLivelli *ogGriglia = nullptr;
    QPushButton *comSalva = nullptr, *comOk = nullptr, *ComAnnulla = nullptr;
    QLabel *staMessaggi = nullptr;  // the status panel "Messaggio"

    // The current cell: the engine's, as the window names it.
    int miPos1() const { return ogGriglia->OrizCor(); }
    int miPos2() const { return ogGriglia->VertCor(); }
    // The cells' memory (the engine's cells, by the window's names).
    QString &msCelPrz(int h, int v) { return mSorgente->cella(h, v).prezzo; }
    QString &msCelImp(int h, int v) { return mSorgente->cella(h, v).importo; }
    QString &msCelQta(int h, int v) { return mSorgente->cella(h, v).qta; }

    int NumTotLiv(int asse, bool noZero) const { return noZero ? std::max(1, miNumLiv[asse]) : miNumLiv[asse]; }
    // Level-1 and level-2 codes of a cell ("~ç~" for a group the article lacks).
    QString Livello1Di(int h, int v) const;
    QString Livello2Di(int h, int v) const;

    // Sums the cells into "Quantità totale:" and "Totale Articolo:".
    void CalcTotDocum();
    // Checks the matrix and rewrites the line's rows in one transaction; false when refused or
    // failed (told to the clerk, nothing written).
    bool SalvaDati();
    // The level table holds no row of the line.
    bool NoDatiMem();
    // Some cell on screen holds a quantity other than 0 (one that is no number does not count).
    bool QtaSulloSchermo() const;
    void MostraDispGiac();

    void comSalva_Click();
    void comOk_Click();
    void ComAnnulla_Click();

protected:
    void Form_Load() override;
    void Form_Unload(int &cancel) override;
    bool tastoGiu(QKeyEvent *e) override;
    void txt_GotFocus(int indice) override;
    void txt_LostFocus(int indice) override;
    void txt_KeyUp(int indice, int tastoQt, int shift) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void showEvent(QShowEvent *e) override;

private:
    void costruisci();
    void PrepVetLiv(LettureApertura &letture);
    // The levels' descriptions, by code, into msLivDes and the engine of the grid.
    void LeggiDescrizioni(LettureApertura &letture);
    // mRigheSalvate made from the rows the load kept, if it kept them.
    void PrendiRigheSalvate();
    void PrepMask();
    void MettiPrezzi(int pos1, const QString &prezzo);
    QString &slotLinea(int h, int v);
    bool cellaDelPannello(int h, int v) const { return h == mPannelloH && v == mPannelloV; }
    // The panel kept into the cell it shows; the cell's data loaded into the panel.
    void SalvaPannello();
    void CaricaCella(int h, int v);
    // The panel's level codes and descriptions of the cell.
    void MostraLivelli(int h, int v);
    void cellaLasciata(int h, int v, bool cambiata);
    void nuovaCorrente();
    void staPerCambiare(int h, int v);

    // Prices and discounts.
    void CercaListino(int h, int v, bool noPrz);
    double CercaPrezzo(int h, int v, bool noPrz);
    void AzzMemSconti(bool noRec);
    void ElaboraSconti(bool aggPrezzi, bool ricalcSconti);
    void SbiancaSconti();
    void CalcPrezzo(int base, int h, int v);
    void CalcDaUnitario(int h, int v);
    void CalcDaTotale(int h, int v);
    double UnitScont(double prezzo) const;
    double QtaTot() const;
    void AggPrzUnici(bool nonValido);
    void CercaPrezzo() override {}

    QString testoPrezzo(double v) const;
    QString testoImporto(double v) const;
    QString testoQta(double v) const;
    // Livelli::ScontoTotale
    FinestraBase &finestraSconto() override { return *this; }
    double &percSconto() override { return mdPercSconto; }
    void messaggio(const QString &t) override;
    void prezziDaSconto() override;
    Calcoli::ChiaviSconto chiavi() const;
    QLineEdit *editorCella() const;
    // The cell being typed counts as left: its text goes into the matrix, the editor closes.
    void confermaCella();
    bool erroreCampo(QWidget *w) const;

    // Back to what a new window shows before its first load: captions, panel, buttons, colours,
    // messages, size and place, focus, scroll position.
    void ripristina();

    std::unique_ptr<SorgenteMatrice> mSorgente;
    // Each entry box's own palette as built (none: it follows the window's).
    std::map<int, std::optional<QPalette>> mTavolozze;
    std::optional<QPoint> mPosIniziale;  // where the window was first shown
};

}  // namespace Documenti
