// The document type decoded with what it sets on the invoice.
#include "header/FattTest.h"
#include "header/FattTestInterno.h"

#include "calc/CalcoliIva.h"
#include "common/TabelleCodici.h"
#include "common/ui/Decodifica.h"
#include "shell/Impostazioni.h"
#include "suite/core/Funzioni.h"
#include "suite/ui/FunzioniUi.h"

using namespace Qt::Literals::StringLiterals;
using namespace FattTestInterno;

namespace {

// The fields of a document type, in the order the decoding gives them back.
enum CampoTipo {
    MagCausale,
    AFornitore,
    PrefRegIva,
    Listino,
    MagProposto,
    NumNota1,
    NumNota2,
    NumNota3,
    TabSconti,
    DoveStampoDesLung,
    GgScadCli,
    Segno,
    Causale,
    RegimeMargineTipo,
    Pagamento,
};
// Must keep the same order and length as CampoTipo: DecodCodice receives these column names, and
// the values are then read back from the same list by enum position. A field added to one and not
// the other shifts every value after it.
const QVariantList kCampiTipo = {u"MagCausale"_s, u"AFornitore"_s, u"PrefRegIva"_s, u"Listino"_s, u"MagProposto"_s,
                                 u"NumNota1"_s,   u"NumNota2"_s,   u"NumNota3"_s,   u"TabSconti"_s, u"DoveStampoDesLung"_s,
                                 u"GgScadCli"_s,  u"Segno"_s,      u"Causale"_s,    u"RegimeMargine"_s, u"Pagamento"_s};
// Read back by bare position, 0 to 5, in MostraFattDoc, so a column inserted in the middle changes
// the meaning of those numbers.
const QVariantList kCampiCausale = {u"CoPartGruppo"_s, u"CoPartMastro"_s, u"CoPartConto"_s,
                                    u"PercRitAcc"_s,   u"NotaVar"_s,      u"SplitPay"_s};
const QVariantList kCampiMagCausale = {u"TipoMov"_s, u"CarScar"_s, u"Segno"_s, u"Prov"_s, u"Dest"_s, u"Descrizione"_s};

// An index past the end gives an empty string instead of failing, because QVariantList::value
// returns an invalid QVariant there.
QString testo(const QVariantList &valori, int i) { return valori.value(i).toString(); }

}  // namespace

// Decodes the type in box 40. A failed decode leaves the invoice untouched; a successful one sets
// the account kind and its label even when pbModif is false, while everything else is set only on
// a real change.
void frmFattTest::MostraFattDoc(bool pbModif)
{
    // Read before box 86 is overwritten, since the comparison further down needs the old account
    // kind to tell whether it changed.
    const QString tipoPrima = txt(86)->text();
    // A copy, because the decode replaces the column names in it with the values found.
    QVariantList tipo = kCampiTipo;
    if (Comune::DecodCodice(u"FattDocumento"_s, txt(40), lab(40), {}, false, 0, QString(), &tipo,
                            filtroTipiFattura(osFattAcc)) == 0)
        return;

    // A type with no AFornitore counts as "3", which gives the "Cliente:" label; only "2" gives
    // "Fornitore:".
    txt(86)->setText(oppure(testo(tipo, AFornitore), u"3"_s));
    label1(80)->setText(uguale(txt(86)->text(), u"2"_s) ? u"Fornitore:"_s : u"Cliente:"_s);

    // A type only shown, or searched for, sets nothing on the invoice.
    if (!pbModif || ogComPag.StatoPagina() == 0)
        return;
    // An invoice made from other documents keeps the price list and payment they gave it.
    const QString provenienza = txt(126)->text().trimmed();
    // Protects only the price list and the payment further down; the causals, prefix, warehouse
    // and notes still follow the new type.
    const bool daProvenienza = m_imp.mbNoDecodSeProv &&
                               (uguale(provenienza, u"O"_s) || uguale(provenienza, u"D"_s) || uguale(provenienza, u"P"_s));

    msMagCausale = testo(tipo, MagCausale);
    msTabSconti = testo(tipo, TabSconti);
    mlGgScadCli = static_cast<int32_t>(Funzioni::ValDbl(tipo.value(GgScadCli)));
    // ImpCambiatoCodDic reads this sign: with "-", an invoice of 200 moved onto a declaration with
    // 1000 already used shows 800 instead of 1200.
    msSegnoDoc = testo(tipo, Segno);
    msCausaleCont = testo(tipo, Causale);

    const bool scontoInDett = stato().menu && Calcoli::VerScontoPagInDet(*stato().menu, txt(40)->text(), u"Fatture"_s);
    che(235)->setTristate(false);
    che(235)->setChecked(scontoInDett);
    txt(235)->setText(scontoInDett ? u"S"_s : u"N"_s);

    if (!msCausaleCont.isEmpty()) {
        QVariant nessuno;
        QVariantList causale = kCampiCausale;
        Comune::DecodCampi(u"Causale"_s, msCausaleCont, nessuno, {}, FormaValore::Testo, QString(), &causale);
        msCoPartGruppo = testo(causale, 0);
        msCoPartMastro = testo(causale, 1);
        msCoPartConto = testo(causale, 2);
        mdCauPercRitAcc = Funzioni::ValDbl(causale.value(3));
        msNotaVar = testo(causale, 4);
        // The customer's own withholding rate wins over the causal's.
        if (mdCliPercRitAcc == 0) {
            // Box 275 is filled before MostraRitAcc runs, because that method reads the rate from
            // it; a rate of "0" makes it blank the withholding amount.
            txt(275)->setText(mdCauPercRitAcc != 0 ? Funzioni::Formatta(mdCauPercRitAcc, u"#,###.^^^"_s) : u"0"_s);
            MostraRitAcc();
        }
        che(280)->setTristate(false);
        che(280)->setChecked(false);
        txt(280)->setText(u"N"_s);
        mbSplitPay = uguale(testo(causale, 5), u"S"_s);
    } else {
        // Without a causal, the values left by the previous type must not carry over to this one.
        msCoPartGruppo.clear();
        msCoPartMastro.clear();
        msCoPartConto.clear();
        mdCauPercRitAcc = 0;
        msNotaVar = u"T"_s;
        mbSplitPay = false;
    }
    MostraDocNotaCred();

    QVariant quale;
    QVariantList magCausale = kCampiMagCausale;
    Comune::DecodCampi(u"MagCausale"_s, msMagCausale, quale, {}, FormaValore::Testo, u"QualeImporto"_s, &magCausale);
    msQualeImporto = oppure(quale.toString(), u"L"_s);
    msCauTipoMov = testo(magCausale, 0).trimmed();
    msCauCarScar = testo(magCausale, 1).trimmed();
    msCauSegno = testo(magCausale, 2).trimmed();
    msCauProv = testo(magCausale, 3).trimmed();
    msCauDest = testo(magCausale, 4).trimmed();
    msCauDescrizione = testo(magCausale, 5).trimmed();
    // Works on the msCau fields, so they must already hold the new warehouse causal, trimmed; the
    // lot operation below depends on them too.
    msTipOpeMatr = Comune::TipoMovMatrDaCau(msCauTipoMov, msCauCarScar, msCauProv, msCauSegno, m_imp.msMatrCausaliRientro,
                                            msMagCausale, m_imp.msMatrCausaliNoMovCar);
    msTipOpeLotto = Comune::CalcLottoTipOpe(msCauTipoMov, msCauCarScar, msCauSegno, msMagCausale, m_imp.msLottiCausaliNoMovCar);

    msRegimeMargine = testo(tipo, RegimeMargineTipo);
    msPagamentoDoc = testo(tipo, Pagamento);
    const bool conConto = !Funzioni::Vuoto(txt(80));
    if (conConto && !uguale(txt(86)->text(), tipoPrima)) {
        // Another kind of account: the one typed must be confirmed, and is decoded again once
        // it has been marked.
        if (inErrore(txt(80)))
            MostraCliente(true, false);
        else
            Funzioni::ImpColoreSfondo(txt(80), QColor::fromRgba(stato().colErrore));
    } else if (conConto && !daProvenienza) {
        QualePagam();
    }

    QLineEdit *prefisso = txt(50);
    prefisso->setText(oppure(testo(tipo, PrefRegIva), variabileMenu(u"Ditta.RegIvaVen"_s)));
    // Clears the mark a previous type may have left before the margin scheme check, which can set
    // it again.
    Funzioni::ImpColoreSfondo(prefisso, QColor::fromRgba(stato().colNormale));
    if (uguale(msRegimeMargine, u"S"_s) &&
        !Impostazioni::RegimeMargine(Funzioni::ValInt(txt(20)->text()), u"V"_s, prefisso->text()))
        segnaErrore(prefisso, u"Prefisso Fattura senza flag regime del margine"_s);
    prefisso->setEnabled(true);
    msPrefRegIva = prefisso->text();

    msListinoDoc = testo(tipo, Listino);
    const QString listino = QualeListino();
    // An unchanged price list is not written or decoded again.
    if (!uguale(listino, txt(200)->text()) && !daProvenienza) {
        txt(200)->setText(listino);
        MostraListino(true);
    }
    AbilListino(pbModif, true);

    txt(290)->setText(oppure(testo(tipo, MagProposto), variabileMenu(u"Mag.MagPrincipale"_s)));
    MostraMagazzino(290, true);
    txt(530)->setText(testo(tipo, NumNota1));
    txt(540)->setText(testo(tipo, NumNota2));
    txt(550)->setText(testo(tipo, NumNota3));
    msDoveStampoDesLung = testo(tipo, DoveStampoDesLung);

    ImpTilToopIntest();
    AggNonText();
    MostraScad(true);
}

// The tooltip follows box 86: "3" asks for a Cliente, "2" for a Fornitore, and any other value,
// empty included, for a Destinatario.
void frmFattTest::ImpTilToopIntest()
{
    const QString tipo = txt(86)->text();
    const QString chi = uguale(tipo, u"3"_s) ? u"Cliente"_s : uguale(tipo, u"2"_s) ? u"Fornitore"_s : u"Destinatario"_s;
    txt(80)->setToolTip(u"Inserire il "_s + chi);
}
