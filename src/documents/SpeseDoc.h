#pragma once
// frmSpeseDoc, "Spese": the expense rows of one invoice (FatSpese joined with their codes in
// Spese) in the grid window. The rows are written straight into the table, row by row, while
// the invoice header waits holding the invoice's lock; the header recomputes its footer when the
// window closes (DopoGestSpese).
//
// Row logic:
//  - a new expense code fills its description and charging kind and, when typed or chosen,
//    the row's VAT code (the header's when it has one, except for a social-security-fund code
//    while the parameter "CassaPrevNoImpon" says those are not taxable), percentage (not for
//    kind "I"), amounts (the lira ones in a lira document) and withholding flag;
//  - the code's currency must suit the document's (RegoleSpese::MonetaAmmessa);
//  - an amount is refused on a percentage kind ("P", "T"), a percentage on any other kind;
//    the withholding flag is "S" or "N";
//  - before a row is written: a code, a VAT code (fund exception aside), every open cell
//    checked again, the percentage or the amount the kind needs, a minimum not above a maximum
//    (kinds "S", "T", "P"; a maximum of 0 is no bound); a new row takes the next number after
//    the invoice's highest stored one, and every row written carries the invoice's key;
//  - "SpeseClie" adds the customer's own expense code as a new row and writes it.
#include "documents/GrigliaDoc.h"
#include "header/SottoFinestre.h"

#include <QString>
#include <QVariant>

class frmSpeseDoc : public GrigliaDoc, public Testata::FinestraSpese {
    Q_OBJECT
public:
    explicit frmSpeseDoc(QWidget *parent = nullptr);

    // Takes the context the header filled, loads and shows the window; the read-write mode is
    // the header's once the load is done (a printed or posted invoice is read-only).
    bool TabellaStd(const QString &tabella, bool mostra) override;
    FinestraBase *finestra() override { return this; }
    bool CancellataDetta() const override { return cancellataDetta(); }

    // ---- the row checks ----
    bool DatiValidi(int col, bool soloDecod, bool aggDati) override;
    bool VerifUpdate() override;
    void DecodHelp(int col, int tasto) override;
    // The number of a new row (written into its Riga cell with `suGriglia`); 0 when the row
    // has one already.
    int32_t MettiRiga(bool suGriglia);
    // Adds the customer's own expense as a new row and writes it.
    void AggSpesaClie();

    // ---- state read by the checks ----
    bool mbCassaPrevNoImpon = false;  // fund expenses are not taxable
    QString msCassaPrev;              // CassaPrev of the code decoded last

    // GanciGriglia
    void PersColonne() override;
    bool CompletaRiga(bool nuova) override;

protected:
    QString sqlRighe(const QString &tabella) override;
    std::optional<std::pair<int, qint32>> fatturaDelleRighe() const override;
    QString chiaveBloccoDelleRighe() const override;
    void preparaFinestra() override;
    void preparaBarra() override;
    bool comandoProprio(const QString &psKey) override;
    void cambioRigaColonna() override;

private:
    bool valida(const QString &campo, bool aggDati);
    bool validaSpesa(bool aggDati);
    // Shows the message; with `campo` the column becomes the current one. Always false.
    bool rifiuta(const QString &testo, const QString &campo = QString());
    QString cella(const QString &campo) const;
    void scrivi(const QString &campo, const QVariant &valore);
    bool fondoNonImponibile() const;

    QString msTabella;
    int miInValidazione = 0;
    // While a row is checked before its write: every code is decoded, changed or not, so a row
    // whose stored code names nothing (another program may have left it) is not written again.
    bool mbRigaIntera = false;
};
