// The decoders of a detail row's codes and the non-text controls (combos, check boxes, options)
// that stand for hidden boxes bound to the row's columns.
#include "detail/FattDett.h"

#include "common/ui/Decodifica.h"
#include "common/ui/UtilitaUi.h"
#include "detail/FattDettInterno.h"
#include "detail/RegoleCampi.h"
#include "shell/MsgCom.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/CampiLegati.h"
#include "suite/ui/FunzioniUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;
using namespace FattDettInterno;

namespace {

// Keeps the order of the strings; AggNonText and Cob_Click build their lists from the same
// members, so showing and storing a choice use the same values.
QVariantList lista(const QStringList &l)
{
    QVariantList v;
    for (const QString &s : l)
        v << s;
    return v;
}


}  // namespace

// ---- field access ----

QWidget *frmFattDett::BoxCampo(int indice) const
{
    // An index found in neither control array gives null, which InErrore and SegnaErrore both
    // accept.
    if (txt.esiste(indice))
        return txt(indice);
    if (txtm.esiste(indice))
        return txtm(indice);
    return nullptr;
}

// An index without a box reads as an empty string, so a caller cannot tell a missing box from an
// empty one.
QString frmFattDett::TestoCampo(int indice) const
{
    if (txt.esiste(indice))
        return txt(indice)->text();
    if (txtm.esiste(indice))
        return txtm(indice)->toPlainText();
    return QString();
}

// An index without a box is ignored silently.
void frmFattDett::ScriviCampo(int indice, const QString &testo)
{
    if (txt.esiste(indice))
        txt(indice)->setText(testo);
    else if (txtm.esiste(indice))
        // A note box is rebuilt only when its text changes, as the engine writes its fields.
        Legame::impostaTesto(txtm(indice), testo);
}

// The error state is kept nowhere but in the box's background colour, so anything that repaints
// the box also clears or sets its error.
bool frmFattDett::InErrore(const QWidget *box) const
{
    return box && Funzioni::ColoreSfondo(box) == QColor::fromRgba(stato().colErrore);
}

// The message is shown even when there is no box to colour.
void frmFattDett::SegnaErrore(QWidget *box, const QString &messaggio)
{
    if (box)
        Funzioni::ImpColoreSfondo(box, QColor::fromRgba(stato().colErrore));
    MostraMessaggio(messaggio);
}

// ---- showing a row ----

void frmFattDett::AggNonText()
{
    // Setting a control here never stores anything: the combos store on the user's choice only
    // (activated), the check boxes on the user's click, the command combo is guarded besides.
    ScriviCampo(425, TestoCampo(420));
    // Combo 170 is matched by its text and combo 400 by its code. Cob_Click must read each back
    // the same way, or the stored value would no longer find its entry.
    Funzioni::ComboDaTesto(cob(170), TestoCampo(170));
    Funzioni::ComboDaCodice(cob(400), TestoCampo(400));
    const QVariantList codStampa = lista(mvCodStampa);
    Comune::PosizCombo(cob(410), TestoCampo(410), codStampa, true, true);
    Comune::PosizCombo(cob(430), TestoCampo(430), codStampa, true, true);
    // Combo 435 shares box 410 with combo 410, so both are positioned from the same value.
    Comune::PosizCombo(cob(435), TestoCampo(410), codStampa, true, true);
    miAggCombo = 1;
    Comune::PosizCombo(cob(900), TestoCampo(900), lista(mvCodComando), true, true);
    // Box 420 has two readings. Under command SS it holds a code, shown through combo 920; under
    // any other command its text is copied to box 910.
    if (!uguale(TestoCampo(900), u"SS"_s))
        ScriviCampo(910, TestoCampo(420));
    else
        Funzioni::ComboDaCodice(cob(920), TestoCampo(420));
    miAggCombo = 0;
    // False marks a row being shown; Cob_Click passes true when the user picks the command.
    ImpParamCom(false);
    che(75)->setChecked(uguale(TestoCampo(75), u"S"_s));
    che(175)->setChecked(uguale(TestoCampo(175), u"S"_s));
    // The mirror boxes lie 540 above their sources: 260 goes to 800, 270 to 810 and 280 to 820.
    if (mbQtaDaDimen)
        for (int i : {260, 270, 280})
            ScriviCampo(i + 540, TestoCampo(i));
    che(205)->setChecked(uguale(TestoCampo(205), u"S"_s));
    // Both values are reset for each row shown, so nothing worked out for the previous row carries
    // over.
    mdPercRidProvv = -2;
    mdPercRidProvvQta = -2;
    // The result indexes the option array directly, so OpzioneTipoCesPrest must return a valid
    // position for whatever text box 870 holds.
    OptTipoCesPrest[static_cast<size_t>(Dettaglio::OpzioneTipoCesPrest(TestoCampo(870)))]->setChecked(true);
    // Box 230 of a descriptive row packs three states, spread over check boxes 232, 234 and 236 in
    // that order. che_Click joins them again in the same order, so the two must change together.
    if (uguale(TestoCampo(18), u"D"_s)) {
        const auto stati = Dettaglio::StatiDescrittiva(TestoCampo(230));
        for (int i = 0; i < 3; ++i) {
            QCheckBox *c = che(232 + 2 * i);
            c->setTristate(true);
            c->setCheckState(stati[static_cast<size_t>(i)]);
        }
    }
    ContaCarNota();
}

// ---- the user's choices ----

void frmFattDett::Cob_Click(int Index)
{
    if (!cob.esiste(Index))
        return;
    QComboBox *c = cob(Index);
    try {
        switch (Index) {
        case 170: ScriviCampo(170, Funzioni::TestoDaCombo(c)); break;
        case 400: ScriviCampo(400, Funzioni::CodiceDaCombo(c)); break;
        case 410:
        case 430: ScriviCampo(Index, Comune::ValoreCombo(c, lista(mvCodStampa)).toString()); break;
        // A descriptive row keeps where its text prints in NotaSopraStamp.
        case 435: ScriviCampo(410, Comune::ValoreCombo(c, lista(mvCodStampa)).toString()); break;
        case 900:
            ScriviCampo(900, Comune::ValoreCombo(c, lista(mvCodComando)).toString());
            ImpParamCom(true);
            break;
        case 920:
            // Under any other command box 420 is not a code from this combo, and storing one would
            // overwrite its text.
            if (uguale(TestoCampo(900), u"SS"_s))
                ScriviCampo(420, Funzioni::CodiceDaCombo(c));
            break;
        default: break;
        }
    } catch (const std::exception &) {
        // A choice that cannot be stored leaves its box empty rather than half right.
        ScriviCampo(Index, QString());
    }
}

// Returns true when the key is swallowed. With Shift, Ctrl or Alt held the key passes, so Alt+Down
// can still reach the combo.
bool frmFattDett::cob_KeyDown(int Index, int &KeyCode, int Shift)
{
    Q_UNUSED(Index);
    // Moving through the window must never change a row's choice by accident.
    if ((Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0)
        return false;
    if (KeyCode == Qt::Key_Up || KeyCode == Qt::Key_Down || KeyCode == Qt::Key_PageUp || KeyCode == Qt::Key_PageDown) {
        KeyCode = 0;
        return true;
    }
    return false;
}

void frmFattDett::che_Click(int Index)
{
    if (!che.esiste(Index))
        return;
    switch (Index) {
    case 75:
        ScriviCampo(75, che(75)->isChecked() ? u"S"_s : u"N"_s);
        if (contesto.obScontoPagInDet)
            CalcScontoTot(true);
        break;
    case 205: ScriviCampo(205, che(205)->isChecked() ? u"S"_s : u"N"_s); break;
    case 232:
    case 234:
    case 236:
        // Box 230 is rebuilt whole from the three check boxes at each click, and only on a
        // descriptive row.
        if (uguale(TestoCampo(18), u"D"_s))
            ScriviCampo(230, CheToLet(232) + CheToLet(234) + CheToLet(236));
        break;
    default: break;
    }
}

// A missing check box gives a space, so the letters after it keep their position in box 230.
QString frmFattDett::CheToLet(int piIndex)
{
    return che.esiste(piIndex) ? Dettaglio::LetteraStato(che(piIndex)->checkState()) : u" "_s;
}

// ---- decoders ----

bool frmFattDett::DecodIva(QStringList &valori, bool ricerca)
{
    // The extra columns come back in the order asked: MostraIva reads the rate at 0 and the margin
    // value at 1. The result tells whether the code was found.
    return mCodiciDecod.decodifica(u"Iva"_s, txt(130), lab(130), {u"Aliquota"_s, u"IvaMargine"_s}, valori, ricerca);
}

bool frmFattDett::DecodConto(QStringList &valori, bool ricerca)
{
    // MostraCRicavi reads these columns by position, 0 to 2, so their order here must not change
    // alone.
    return mCodiciDecod.decodifica(u"Conto"_s, txt(160), lab(160), {u"CompGiornMens"_s, u"CdcObblig"_s, u"CDC"_s}, valori,
                                   ricerca, {u"1"_s});
}

void frmFattDett::MostraIva()
{
    QStringList v;
    // The search is allowed only while the user is leaving field 130; merely showing a row decodes
    // without it.
    DecodIva(v, miCampoInUscita == 130);
    odPercIva = Funzioni::ValDbl(v.value(0));
    osIva = txt(130)->text();
    // Under the margin scheme a filled code must carry a margin percentage. value(1) gives an
    // empty string when the list is short, so a code that returned no columns is also marked as an
    // error.
    if (uguale(contesto.osRegimeMargine, u"S"_s) && !vuoto(txt(130)->text()) &&
        Funzioni::Vuoto(QVariant(v.value(1)), Funzioni::TipoDato::Doppio)) {
        const QString testo = u"Codice iva senza percentuale Iva margine"_s;
        frmMsgCom::msgCom(testo, u"&Ok"_s);
        SegnaErrore(txt(130), testo);
    }
}

void frmFattDett::MostraUM()
{
    QStringList v;
    mCodiciDecod.decodifica(u"ArtUm"_s, txt(140), lab(140), {}, v, miCampoInUscita == 140);
    // A row without an article has the typed unit as its only unit.
    if (vuoto(txt(20)->text()))
        msArtUM = msArtUMAcq = msArtUMVen = txt(140)->text();
}

// With pbModif true the account was changed, so the search is allowed and the account's own cost
// centre may replace the row's. With false the row's cost centre is left alone.
void frmFattDett::MostraCRicavi(bool pbModif)
{
    QStringList v;
    DecodConto(v, pbModif);
    // MostraCompetenza proposes this as the accrual kind when the line has none of its own in box
    // 119.
    msCompGiornMensConto = v.value(0);
    msCdcObblig = v.value(1);
    const QString cc = NomeCampo(165);
    if (uguale(msCdcObblig, u"S"_s)) {
        // The obligation is set on the field itself and depends on the account. The other branch
        // has to reset it, or the demand of a previous account would remain.
        ogLinPag->Campi(cc).oiObblig = 1;
        if (pbModif) {
            // The box is written first because MostraCentroDiCosto decodes whatever it contains.
            txt(165)->setText(v.value(2));
            MostraCentroDiCosto();
        }
    } else {
        ogLinPag->Campi(cc).oiObblig = 0;
    }
}

void frmFattDett::MostraCentroDiCosto()
{
    QStringList v;
    mCodiciDecod.decodifica(u"CentroDiCosto"_s, txt(165), lab(165), {}, v, miCampoInUscita == 165);
}

namespace {

// The decoded code boxes a save checks, in the order of the window, with what a refusal says.
struct CodiceDecodificato {
    int campo;
    const char16_t *testo;
};
// The order decides which bad code is reported first. A field added here also needs a case in
// CodiceInesistente, whose default accepts it unchecked.
constexpr CodiceDecodificato kCodiciDecodificati[] = {
    {130, u"Codice Iva non valido"},
    {140, u"Codice Unità di Misura non valido"},
    {160, u"Codice Conto non valido"},
    {165, u"Codice inesistente: C.di Costo"},
    {195, u"Codice inesistente: Bene usato"},
    {830, u"Codice inesistente: Contratto"},
};

}  // namespace

QString frmFattDett::TestoCodiceInesistente(int campo)
{
    for (const CodiceDecodificato &c : kCodiciDecodificati)
        if (c.campo == campo)
            return QString::fromUtf16(c.testo);
    return {};
}

// Returns the first field whose code is not found, or nothing. Empty codes are skipped: with 130
// empty, 140 valid and 160 unknown it returns 160 and never looks at 165. No decoder is asked to
// search with ricerca, and the columns read are discarded.
std::optional<int> frmFattDett::CodiceInesistente()
{
    QStringList valori;
    for (const CodiceDecodificato &c : kCodiciDecodificati) {
        // The used good is a column of the row only under the margin scheme.
        if (vuoto(txt(c.campo)->text()) || (c.campo == 195 && !uguale(contesto.osRegimeMargine, u"S"_s)))
            continue;
        bool trovato = true;
        switch (c.campo) {
        case 130: trovato = DecodIva(valori, false); break;
        case 160: trovato = DecodConto(valori, false); break;
        case 140: trovato = mCodiciDecod.decodifica(u"ArtUm"_s, txt(140), lab(140), {}, valori, false); break;
        case 165: trovato = mCodiciDecod.decodifica(u"CentroDiCosto"_s, txt(165), lab(165), {}, valori, false); break;
        // This decoder and the one for 830 return a number, where -1 means found, unlike the
        // boolean of the others.
        case 195: trovato = Comune::DecodCodiceBox(u"BeniUsati"_s, u"BeneUsato"_s, txt(195), lab(195)) == -1; break;
        case 830: trovato = Comune::DecodCodiceTxt(u"Contratti"_s, txt(830), lab(830), {}, true) == -1; break;
        default: break;
        }
        if (!trovato)
            return c.campo;
    }
    return std::nullopt;
}

void frmFattDett::MostraTipoDocProv()
{
    QLabel *codice = lab(540);
    QLabel *descrizione = labdec.at(540);
    // Without a code the old description must be cleared here, as the decoding that would replace
    // it is not run.
    if (vuoto(codice->text())) {
        descrizione->clear();
        return;
    }
    QStringList v;
    mCodiciDecod.decodifica(u"FattDocumento"_s, codice, descrizione, {}, v, false);
    // The code label keeps the plain label colour whatever the decoding did to it.
    codice->setAutoFillBackground(lab(670)->autoFillBackground());
    Funzioni::ImpColoreSfondo(codice, Funzioni::ColoreSfondo(lab(670)));
}
