// Entering a field of a detail row and the function keys that work in it: the search windows of
// the help service, the price from a price list, VAT in or out of the unit price, the long
// description into a note.
#include "detail/FattDett.h"

#include "calc/CalcoliIva.h"
#include "common/Ambiente.h"
#include "common/ui/Decodifica.h"
#include "detail/FattDettInterno.h"
#include "detail/RegoleCampi.h"
#include "shell/MsgCom.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/ui/ZedOvoro.h"

#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::Literals::StringLiterals;
using namespace FattDettInterno;

namespace {

// The entry value of a field that showed the error colour: no text equals it, so its exit rules
// run whatever is typed.
const QString kValErrore = u"~ç§@*+"_s;


// Lets a widget pointer travel in a QVariantList, as the level search needs for the article box.
QVariant box(QWidget *w) { return QVariant::fromValue(w); }

}  // namespace

// Runs when a box gains focus: field-specific preparation first, then the entry value that the
// exit rules compare with, then selection and focus colour. While the window is unloading, or for
// an index without a box, only the base class handles the event.
void frmFattDett::txt_GotFocus(int indice)
{
    QWidget *campo = BoxCampo(indice);
    if (mbInScarico || !campo) {
        FinestraBase::txt_GotFocus(indice);
        return;
    }
    switch (indice) {
    case 20: DisCampiLiv(true); break;
    case 30: case 40: case 60: case 70: case 150: case 180: case 190:
    case 260: case 270: case 280: case 800: case 810: case 820:
        // With mbQtaDaDimen on, DefinisciCampi ties the dimension columns to 260, 270 and 280, so
        // 800, 810 and 820 have no engine column and are prepared here directly.
        if (indice >= 800 && mbQtaDaDimen)
            Funzioni::EntraCampo(txt(indice), Funzioni::TipoCampo::Valuta, QColor::fromRgba(stato().colNormale));
        else if (!NomeCampo(indice).isEmpty())
            ogLinPag->EntrataCampo(NomeCampo(indice));
        // The F4 hint depends on the same setting that txt_KeyUp tests before showing the cost;
        // keep the two conditions alike.
        if (indice == 60)
            MostraMessaggio(u"F2=rileggi prezzo; F3=cerca listini; F7=Scorpora/iva prezzo unitario"_s +
                            (uguale(msMostraCostoUltimo, u"True"_s) ? u"; F4=Mostra costo ultimo"_s : QString()));
        break;
    // The format is removed before the entry value is recorded below, so msValEntrata holds the
    // plain account.
    case 160:
        // The account is typed in its plain form; the exit formats it again.
        txt(160)->setText(Funzioni::TogliFormato(txt(160)->text(), u"Conto"_s));
        break;
    case 420:
    case 440: MostraMessaggio(u"F7=Inserisce nella nota la descrizione lunga"_s); break;
    default: break;
    }
    // Back from a lookup or a box without having left the field: what was typed meanwhile is
    // still a change for the exit to check.
    if (!rientroNelCampo())
        msValEntrata[indice] = InErrore(campo) ? kValErrore : TestoCampo(indice);
    SelTestoAttivo();
    // Must follow the recording of the entry value: InErrore has to see the field before its
    // colours change.
    ImpColGotFocus(campo, false);
}

void frmFattDett::txtRiga_GotFocus() { SpostaFocusTab(1); }

// Text boxes act on key release, combo boxes on key press. Releases still go on to the base class;
// only a press that cob_KeyDown reports as handled stops here.
bool frmFattDett::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::KeyRelease && !mbInScarico) {
        const int i = indiceTxt(obj);
        auto *k = static_cast<QKeyEvent *>(ev);
        // A key marked in miTastoGiaUsato must not act again on its release. Auto-repeat releases
        // leave the mark in place, and the real one clears it, so the next press of that key works
        // normally.
        if (miTastoGiaUsato != 0 && k->key() == miTastoGiaUsato) {
            if (!k->isAutoRepeat())
                miTastoGiaUsato = 0;
        } else if (i >= 0) {
            sicuro([&] { txt_KeyUp(i, k->key(), static_cast<int>(k->modifiers())); });
        }
    } else if (ev->type() == QEvent::KeyPress) {
        const int i = cob.indiceDi(obj);
        if (i >= 0) {
            auto *k = static_cast<QKeyEvent *>(ev);
            int codice = k->key();
            if (cob_KeyDown(i, codice, static_cast<int>(k->modifiers())))
                return true;
        }
    } else if (obj == txtRiga && ev->type() == QEvent::FocusIn) {
        txtRiga_GotFocus();
    }
    return FinestraBase::eventFilter(obj, ev);
}

void frmFattDett::txt_KeyUp(int indice, int tastoQt, int shift)
{
    // Other modifier bits, such as the keypad one, do not count and so do not block a function
    // key.
    const bool modificatore = (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
    const bool tastoF = tastoQt >= Qt::Key_F2 && tastoQt <= Qt::Key_F7;
    int scelto = 0;
    // Clears the choice before each search, so a non-zero scelto afterwards belongs to this search
    // and not to an earlier one.
    const auto cerca = [&](const QString &tipo, int campo, QWidget *descrizione, const QVariantList &selettore = {},
                           const QString &extra = QString(), const QVariant &flag = 0) {
        scelto = 0;
        Comune::ApriAiutoRic(tipo, txt(campo), descrizione, tastoQt, selettore, scelto, extra, flag);
    };

    // Tested before the modifier check, so F5 works here with Shift, Ctrl or Alt too. The article
    // is required because CalcTotArtFatPrec filters on it; its total leaves out the current
    // invoice and replaces the text of the box.
    if (indice == 70 && tastoQt == Qt::Key_F5) {
        if (Funzioni::Vuoto(QVariant(txt(20)->text()), Funzioni::TipoDato::Testo))
            frmMsgCom::msgCom(u"Impostare prima il codice articolo"_s, u"&Ok"_s);
        else
            txt(70)->setText(CalcTotArtFatPrec().toString());
        return;
    }
    // Only the article box accepts a function key with a modifier, which there selects the search
    // by customer prices.
    if (tastoF && (indice == 20 || !modificatore)) {
        switch (indice) {
        case 20:
            mbInAiutoArt = true;
            if (!modificatore) {
                if (tastoQt <= Qt::Key_F4) {
                    // After a pick, and only with giKeyRicFattura at 1, the article text is
                    // replaced by the bar code of the chosen row.
                    cerca(u"Articolo"_s, 20, txt(26));
                    if (stato().giKeyRicFattura == 1 && scelto != 0)
                        txt(20)->setText(Comune::zedOvoro().Ricerca().RetVal(u"BarCode"_s).toString());
                }
            } else {
                // The search by the customer's prices: the key three places on, without images.
                StatoProgramma &s = stato();
                // gsRicImmagini is shared program state, so the previous value is kept and put
                // back as soon as the search returns.
                const QString immagini = std::exchange(s.gsRicImmagini, u"N"_s);
                scelto = 0;
                // Shift+F2 is passed as F5 and Shift+F3 as F6. The extra text joins the customer
                // and the price list that scriviFisso wrote into boxes 670 and 700.
                Comune::ApriAiutoRic(u"Articolo"_s, txt(20), txt(26), tastoQt + 3, {}, scelto,
                                     txt(670)->text() + u"^|"_s + txt(700)->text(), 0);
                s.gsRicImmagini = immagini;
            }
            mbInAiutoArt = false;
            break;
        case 21:
        case 22:
            // The selector carries the article box and the level number: index 21 gives 1, index
            // 22 gives 2.
            cerca(u"Livello"_s, indice, lab(indice), {box(txt(20)), indice - 20});
            break;
        case 60:
            // The discounts are reset before the price is looked up and worked out after it. F2 on
            // box 80 repeats this without clearing the total or calling CercaListino.
            if (tastoQt == Qt::Key_F2) {
                txt(70)->clear();
                AzzRicSconto();
                CercaListino();
                ElaboraSconti(true, true, true, false);
            } else if (tastoQt == Qt::Key_F3) {
                PrezzoDaListino();
            } else if (tastoQt == Qt::Key_F4) {
                if (uguale(msMostraCostoUltimo, u"True"_s) && !vuoto(txt(20)->text()))
                    MostraUltCosto();
            } else if (tastoQt == Qt::Key_F7) {
                const double prezzo = Funzioni::ValDbl(txt(60)->text());
                const int dec = contesto.oiNumDecMonGes;
                // The direction follows the invoice: at 22% and two decimals, 122.00 becomes
                // 100.00 when its prices exclude VAT, and 100.00 becomes 122.00 when they include
                // it. Each press starts from the text in the box, so a second press converts the
                // converted price again.
                const double nuovo = !uguale(contesto.osPrzIvato, u"S"_s) ? Calcoli::ScorporaIva(prezzo, odPercIva, dec)
                                                                          : Calcoli::CalcIvato(prezzo, odPercIva, dec, u"A"_s);
                txt(60)->setText(Funzioni::CreaMaschera(nuovo, dec, QString(), false, u"#,##0"_s, u"0"_s));
                CalcPrezzo(1);
            }
            break;
        case 80:
            if (tastoQt == Qt::Key_F2) {
                AzzRicSconto();
                ElaboraSconti(true, true, true, false);
            }
            break;
        case 130: cerca(u"Iva"_s, 130, lab(130)); break;
        case 140: cerca(u"ArtUm"_s, 140, lab(140), {}, QString(), true); break;
        case 160: cerca(u"Conto"_s, 160, lab(160), {u"1"_s}, QString(), true); break;
        case 165: cerca(u"CentroDiCosto"_s, 165, lab(165)); break;
        case 195: cerca(u"BeniUsati:BeneUsato"_s, 195, lab(195), {}, u",DescLib1 as Chiuso"_s); break;
        case 420:
        case 440:
            // The text goes in at the cursor and replaces a selection, leaving the rest of the
            // note as it is.
            if (tastoQt == Qt::Key_F7 && txtm.esiste(indice))
                txtm(indice)->insertPlainText(mvDesLunga.toString());
            break;
        case 830: cerca(u"Contratti"_s, 830, lab(830), {}, QString(), true); break;
        default: break;
        }
    }
    // Stands outside the function-key block so that ordinary typing is counted too, and after it
    // so that a description just inserted in 420 by F7 is included.
    if (indice == 420 || indice == 425)
        ContaCarNota();
}

// Takes a price from the list search, applies the zone discount, brings it to the invoice's VAT
// basis and recalculates the row through CalcPrezzo. Without a choice it returns before changing
// anything itself.
void frmFattDett::PrezzoDaListino()
{
    int scelto = 0;
    Comune::ApriAiutoRic(u"ArtListino"_s, txt(20), txt(60), Qt::Key_F3,
                         {QVariant(), QVariant(), QVariant(), contesto.osDataRif}, scelto);
    if (scelto == 0)
        return;
    const RicercaZedOvoro &r = Comune::zedOvoro().Ricerca();
    // A lira invoice reads the list's lira column; any other currency reads Prezzo.
    const bool lire = contesto.osMoneta == stato().calcoli.gsCodLira;
    const double listino = Funzioni::ValDbl(r.RetVal(lire ? u"PrezzoLire"_s : u"Prezzo"_s));
    // The zone discount is the invoice's own, computed by the header that opened these lines.
    double prezzo = Dettaglio::PrezzoConZona(listino, ScontoZonaDoc(), msArtSettore);
    const int dec = contesto.oiNumDecMonGes;
    const auto testo = [dec](double v) { return Funzioni::CreaMaschera(v, dec, QString(), false, u"#,##0"_s, u"0"_s); };
    QString t = testo(prezzo);
    // Conversion is needed only when list and invoice differ on VAT. It starts from the price as
    // formatted to dec decimals, not from the unrounded product of the zone discount. At 22%, a
    // list price of 122.00 including VAT enters a VAT-exclusive invoice as 100.00.
    if (!uguale(r.RetVal(u"Listino.Ivato"_s).toString(), contesto.osPrzIvato)) {
        prezzo = Funzioni::ValDbl(t);
        prezzo = !uguale(contesto.osPrzIvato, u"S"_s) ? Calcoli::ScorporaIva(prezzo, odPercIva, dec)
                                                      : Calcoli::CalcIvato(prezzo, odPercIva, dec, u"A"_s);
        t = testo(prezzo);
    }
    // The box is filled before CalcPrezzo, which is not handed the new price as an argument.
    txt(60)->setText(t);
    CalcPrezzo(1);
}
