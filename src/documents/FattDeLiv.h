#pragma once
// frmFattDeLiv ("Dettagli Livelli Fatture"): the level rows of one article line, one row per pair
// of levels with its quantity, unit price, amount and discount, edited through the line engine
// in the line's working level rows. A row written with another price or discount passes it on
// to the line's other rows as the article shares its prices; a deleted row makes the line's
// quantity discount and amounts be worked out again. At the ordinary close the rows left
// without quantity go, and the line is given back the totals of the rows that stay.
#include "calc/CalcoliMagazzino.h"
#include "calc/CalcoliRicercaSconti.h"
#include "detail/FinestraLivelli.h"
#include "documents/LivelliComune.h"
#include "suite/ui/FinestraBase.h"
#include "suite/ui/LinPag.h"

#include <QString>
#include <map>
#include <memory>
#include <optional>

class Barra;
class QLabel;
class QTableView;

namespace Documenti {

class frmFattDeLiv : public FinestraBase,
                     public GanciLinea,
                     public Dettaglio::FinestraLivelli,
                     private Calcoli::FinestraPrezzo,
                     private Livelli::ScontoTotale {
    Q_OBJECT
public:
    explicit frmFattDeLiv(QWidget *parent = nullptr);
    ~frmFattDeLiv() override;

    // Dettaglio::FinestraLivelli
    FinestraBase *finestra() override { return this; }

    // A toolbar command, F10 or one of the window's own: the engine's answer ("" done).
    QString ButtonComando(const QString &psKey);
    int PersLPaPri(int piOper, QVariant &pvRit, QVariantList &pvArray) override;
    int PersLPaDop(int piOper, QVariant &pvRit, QVariantList &pvArray) override;

    // The line's totals, read from its stored rows, into "Quantità totale:" and "Totale Articolo".
    void CalcTotDocum();
    // The close: false (told to the clerk) when no row has a quantity or an amount; otherwise
    // the rows without quantity deleted.
    bool CancRecVuoti();
    // One row for every pair of the article's levels the line lacks, priced, without quantity.
    void CreaRigheLivelli();

    std::unique_ptr<LinPag> ogLinPag;
    Barra *tolLinPag = nullptr;
    QTableView *dbgRiga = nullptr;
    QWidget *picFisso = nullptr, *picTest = nullptr, *picDett = nullptr;
    QLabel *staMessaggi = nullptr;  // the status panel "Messaggio"

protected:
    void Form_Load() override;
    void Form_Unload(int &cancel) override;
    bool tastoGiu(QKeyEvent *e) override;
    void txt_GotFocus(int indice) override;
    void txt_LostFocus(int indice) override;
    void txt_KeyUp(int indice, int tastoQt, int shift) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void costruisci();
    QString PrepSql() const;
    void PersColonne();
    // Livelli::ScontoTotale
    FinestraBase &finestraSconto() override { return *this; }
    double &percSconto() override { return mdPercSconto; }
    void messaggio(const QString &t) override;
    void prezziDaSconto() override;
    bool erroreCampo(QWidget *w) const;
    QVariant memorizzato(const char *colonna) const;
    int anno() const;
    qint32 numRif() const;
    qint32 rigLiv() const;

    // Deferred actions, run once the command or event that asked for them has returned.
    void avviaTimer();
    void timLinPag();
    void rientraCampo();
    void AnnullaIns();
    void ButtonNuovo();

    // Prices, discounts and amounts of the row on screen.
    void CercaListino();
    // 1 when the price came from another row of the line, else 0 (searched in the lists).
    int CercaPrezzoRiga();
    void CercaPrezzo() override {}
    bool LeggiPrezzo(double &pdPrezzo);
    void AzzMemSconti();
    void ElaboraSconti(bool aggPrezzi, bool ricalcSconti);
    void MostraScontiDet();
    double QtaTot() const;
    void CalcPrezzo(int base);
    void CalcDaUnitario();
    void CalcDaTotale();
    double UnitScont() const;
    void CalcLiraEuro();
    bool cercaScontoQta();
    // The price or discount of the row just written passed on to the line's other rows; after a
    // deletion, the discount and the amounts of every row worked out with its own price.
    void AggPrezziAltri(bool dopoCancellazione);
    void MostraDispGiac();
    // The level of box 30 or 40 decoded (`soloDecod`: never the automatic search), the box marked
    // when the article has no such level: false then.
    bool decodificaLivello(int indice, bool soloDecod = false);
    void decodificaLivelli();
    void aggiungiTotali(double qta, double importo);

    Calcoli::ScontiRiga mSconti;
    double mdPercSconto = 0;
    std::map<int, QString> msValIngresso;
    int miAzioneTimer = 0;
    bool mbTimerInCoda = false;
    int miCampoUscito = -1;  // the field whose exit the last command ran, entered again after it
    int miUscitaFatta = -1;  // that field, while its own exit event is still to come
    bool mbInChiusura = false;
    bool mbCaricato = false;
    bool mbAggAltriInCorso = false;
    bool mbPrezzoVariato = false, mbScontoVariato = false;
    double mdQtaPrec = 0, mdTotPrec = 0;
    // The row just written: its price and first level, for the other rows (only once one was).
    std::optional<double> mdPrezzoSalvato;
    QString msLiv1Salvato;
    bool mbRigaCancellata = false;
    int miPrezzoDaRiga = 0;
    bool mbSalvaNuovo = false;
    bool mbCreaRighe = false;
    bool mbQtaTotAttiva = false;
    std::optional<double> mvPrezzoUnico;
    QString msPrezzoTrovato;
    std::map<std::pair<QString, QString>, Calcoli::Giacenza> mGiacenze;
};

}  // namespace Documenti
