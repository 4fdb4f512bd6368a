#pragma once
// scCalcPiedeFat: the footer of one stored document (invoice, delivery note, order, or the
// working copies of their lines), computed from its header, lines, level rows and expense rows
// into the VAT breakdown tree `ogIve` and the public totals below. It writes nothing.
//
//   scCalcPiedeFat p(ditta);
//   p.osTabTesta = "FatTest"; p.osTabDett = "FatDett"; p.osTabLiv = "FatLiv"; p.osTabSpese = "FatSpese";
//   p.CalcPiedeFat(anno, numRif, false, -1);
//   if (p.oiNumErrori < 1) { ... p.odTotFattura, p.odTotPagare, p.ogIve ... } else show p.osErrori
//
// The steps, in order: header and settings ("Lettura testata"); stamp-duty table ("Lettura
// bolli"); lines and level rows ("Lettura Dettagli Normali"); expenses, payment discount and VAT
// ("Lettura Spese", "Calcolo sconto pagamento", "Calcolo IVA"); spreading of the expenses without
// a VAT code of their own ("Ripartizione IVA spese"); withholding tax and pension-fund
// contributions ("Calcola ritenuta d'acconto"); totals ("Calcolo totali"); stamp duty ("Calcolo
// Bolli"); amount to pay ("Parte finale"). A failure never leaves a run: it becomes one entry of
// `osErrori` ("Errore n°" number " : " text " in  CalcPiedeFat (" step ") ") and a count in
// `oiNumErrori`, and ends the run. The results are usable only when `oiNumErrori` is 0.
//
// The rules compute on rows a reader hands over (Piede::Lettore: the header, the VAT codes, the
// lines, their level rows, the expense rows), each step asking for its own rows once; they read
// nothing else. From a company connection the reader is the one fit for its engine
// (Piede::lettoreDb); a caller with rows in memory gives a Piede::LettoreMemoria. The
// withholding-base run computes on the rows the run has already read.
//
// Choices made where the footer used to go wrong (each is tested):
//  - errors of the inner withholding-base run count in this run's `oiNumErrori` (their text is
//    copied into `osErrori`), so no caller stores totals without the withholding tax;
//  - a level row's per-discount goods use the level row's own quantity;
//  - in a VAT-inclusive document the spread expense shares and the pension-fund contributions
//    keep their VAT at every level (code, account, cost centre), and the payment discount on
//    expenses is decided on the base it is taken on;
//  - expenses to be spread over a document whose codes are all exempt go, whole, to the first
//    code, at code, account and cost-centre level;
//  - spreading leaves codes with a negative taxable amount out; a zero total gives the whole
//    share to the last code; a stamp rounding unit of 0 rounds to the currency decimals.
#include "calc/AlberoIva.h"
#include "calc/ScadUtil.h"
#include "common/Ambiente.h"
#include "suite/core/RighePiede.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/HashTesto.h"
#include "suite/core/Valuta.h"
#include "suite/core/VettImporti.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MenuClient;

class scCalcPiedeFat {
public:
    // On the program's company connection and menu (Comune::dittaCorrente(), taken at each run).
    scCalcPiedeFat();
    // On a given connection and menu.
    explicit scCalcPiedeFat(const Comune::DbDitta &ditta);
    // On rows from `lettore` (for instance held in memory) and the settings of `menu` (none: all
    // blank). Due dates come from `calcolaScadenze`, which the caller sets when it needs them.
    explicit scCalcPiedeFat(std::shared_ptr<Piede::Lettore> lettore, MenuClient *menu = nullptr);
    ~scCalcPiedeFat();
    scCalcPiedeFat(const scCalcPiedeFat &) = delete;
    scCalcPiedeFat &operator=(const scCalcPiedeFat &) = delete;

    // ---- Results of the last run.
    scIve ogIve;                 // VAT breakdown tree
    Valuta odTotMerce;           // goods, net of VAT in a VAT-inclusive document
    Valuta odTotEsente;          // taxable amount of the exempt codes (+ stamp on an exempt code)
    Valuta odTotEsenteAppBol;    // the part of odTotEsente on which stamp duty applies
    Valuta odTotSpese;           // document expenses
    Valuta odTotFattura;         // document total
    Valuta odTotPagare;          // amount to pay
    Valuta odTotImponibile;      // taxable amount of the non-exempt codes
    Valuta odTotIva;             // VAT
    Valuta odTotBolli;           // stamp duty charged
    Valuta odTotImpOmaggi;       // taxable value of the "I" gifts on non-exempt codes
    Valuta odTotOmaggiNoIva;     // all gifts without VAT
    Valuta odTotOmaggi;          // all gifts, with the VAT of the "S" gifts
    Valuta odTotImpRitAcc;       // withholding base
    Valuta odTotImpRitAccEff;    // withholding base actually taxed
    Valuta odRitAcc;             // withholding tax
    Valuta ouPercCassaPrev;      // percentage of the (last) pension-fund contribution
    Valuta ouTotCassaPrev;       // pension-fund contributions
    Valuta odAbbuono;            // the header's rounding allowance
    Valuta odAcconto;            // the header's down payment
    bool obFattEsente = false;   // every VAT code of the document is exempt
    QString osGruppoBol, osMastroBol, osContoBol;  // stamp-duty account
    Valuta odScontoPag;          // payment-discount percentage folded from osScontoPag
    QString osScontoPag;         // the header's payment-discount text, trimmed
    bool obApplScontoPag = false;  // the payment discount was applied in the footer
    VettImporti ogSpese;         // expense totals by print reference
    VettImporti ogSpesePerc;     // percentage and weight expenses by expense row
    bool obOmaSIvaPres = false;  // a gift line of kind "I"
    bool obOmaTotPres = false;   // a gift line of kind "S"

    // ---- What the caller sets.
    QString osTabTesta;  // header table
    QString osTabDett;   // line table
    QString osTabLiv;    // level-row table; blank: none
    QString osTabSpese;  // expense table; blank: the document has no expenses
    QString osTipoGest;  // "A": a purchase document
    bool obErrNoDett = true;  // a document without lines is an error
    // The due dates of the stamp duty per due date of a collection charge (set by the
    // constructors on a company connection).
    std::function<ScadUtil::RisultatoScadenze(const ScadUtil::RichiestaScadenze &)> calcolaScadenze;

    double odTotBolliScad = 0;   // sum of the per-due-date charges of the last run
    bool obBolliEsenti = false;  // the stamp VAT code is exempt
    QString osErrori;            // errors of the last run
    int16_t oiNumErrori = 0;
    int16_t oiNumSconti = 0;     // footer cascade discounts: upper index of odTotMerceSco
    bool obCassaPrevNoImpon = false;  // contributions stay out of the taxable amounts
    QString osCassaPrevGruppo, osCassaPrevMastro, osCassaPrevConto;  // contribution account

    // ---- Operations.

    // Computes the footer of the document (piAnno, plNumRif). pbCalcRitAcc: the withholding-base
    // run (only the lines and expenses subject to withholding; no withholding, contributions or
    // stamp duty). pdPercRitAcc: the withholding rate, or below 0 the header's. pvAddBolli, when
    // given, replaces the header's "Bolli" ("S" charges stamp duty).
    void CalcPiedeFat(int16_t piAnno, int32_t plNumRif, bool pbCalcRitAcc, double pdPercRitAcc,
                      const std::optional<QString> &pvAddBolli = std::nullopt);
    // The reset every run starts with.
    void AzzeraVarPiede();
    // The withholding base and tax through a second calculator on the same tables.
    void CalcRitAcc(double pdPercRitAcc, int16_t piNumDec);
    // The VAT-inclusive expense amounts of the whole tree from the plain ones.
    void CalcIvSpese(int16_t piNumDec);

    // The per-due-date charge of due date piNumScad (1-based); a position outside the array
    // throws ErroreCalcolo 9.
    double odSpeseScad(int16_t piNumScad) const;
    void odSpeseScad(int16_t piNumScad, double mdSpesaScad);
    // How many per-due-date charges the last run left (0: none).
    int16_t oiSpeseScadNum() const;
    // The goods after the first piIndSco footer cascade discounts (a double), or the 16-bit
    // integer 0 outside 1 .. oiNumSconti.
    QVariant odTotMerceSco(int16_t piIndSco) const;

private:
    struct Bolli;
    struct Testa;
    struct DatiIva;
    class FineCalcolo;

    // Steps.
    bool letturaTestata();
    void letturaBolli(const Piede::Testa &t);
    bool letturaDettagli(bool calcRitAcc);
    void letturaSpese(bool calcRitAcc);
    void ripartizioneIvaSpese();
    void calcolaRitenuta(double percRitAcc);
    void calcoloTotali();
    void calcoloBolli(const std::optional<QString> &addBolli);
    void parteFinale();

    void CalcScontoPag(const QString &psPrezziIvati, int16_t piNumDec);
    void CalcIvaPiede(const QString &psPrezziIvati, int16_t piNumDec);
    void AggErrPiede(int numero, const QString &messaggio);

    // Helpers.
    MenuClient *menu() const;
    bool ivato() const;
    double arrotonda(double valore) const;
    Valuta arrotondaV(double valore) const;
    Valuta arrotondaV(Valuta importo) const;  // the same on an amount, exactly
    scIva &nodoIva(const QString &codice, const DatiIva &dati);
    void nodoConto(scIva &iva, const QString &conto, const QString &cdc, const QString &comp);
    void aggiungi(scIva &iva, CampoImporto campo, const QString &conto, const QString &cdc, const QString &comp,
                  Valuta importo);
    DatiIva datiIvaBolli();
    DatiIva datiIva(const QString &codice) const;  // of the VAT codes read; blank when unknown

    // Where the rows come from.
    std::shared_ptr<Piede::Lettore> m_lettore;
    MenuClient *m_menu = nullptr;
    bool m_dittaCorrente = false;

    // State of one run.
    int16_t m_anno = 0;
    int32_t m_numRif = 0;
    bool m_gesTaglie = false;
    QString m_contoVenDef;
    bool m_gestVuoti = false;
    QString m_etichetta;
    QString m_regimeMargine;
    bool m_scoPagSuDett = false;
    QString m_prezziIvati = QStringLiteral("N");
    int16_t m_numDec = 0;
    QString m_moneta;
    QString m_tipoEffetto;
    Valuta m_totMerceNetto;
    bool m_cassaPrevPresente = false;  // the expense rows hold pension-fund contributions
    std::unique_ptr<Testa> m_testa;
    Piede::Documento m_righe;  // the rows of the run, as read
    MappaTesto<DatiIva> m_codiciIva;  // by code, case folded
    std::unique_ptr<Bolli> m_bolli;
    std::vector<double> m_speseScad;  // per-due-date charges, 0 .. upper bound; empty: never sized
    std::vector<double> m_merceSco;   // per-discount goods totals, 0 .. oiNumSconti
};
