// Keys of the detail window, the events of its grid, the small buttons beside the fields, and
// the requests from outside the window (the header's chosen row, another invoice asked for,
// the focus replays other parts use).
#include "detail/FattDett.h"

#include "detail/FattDettInterno.h"
#include "detail/FinestreRiga.h"
#include "shell/Impostazioni.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>

using namespace Qt::StringLiterals;
using FattDettInterno::uguale;

namespace {

// The window's own commands chosen by Alt + a letter.
QString comandoAlt(int tasto)
{
    switch (tasto) {
    case Qt::Key_E: return u"EsciNoSalva"_s;
    case Qt::Key_O: return u"Copia"_s;
    case Qt::Key_X: return u"Taglia"_s;
    case Qt::Key_W: return u"Incolla"_s;
    default: break;
    }
    // The commands of the line's windows, from their table.
    for (const Dettaglio::FinestraRiga &r : Dettaglio::kFinestreRiga)
        if (r.comando && r.tastoAlt == tasto)
            return QString::fromUtf8(r.comando);
    return {};
}

}  // namespace

// The window's keys: its own shortcuts between the common key routines (Form_KeyDown runs them).
bool frmFattDett::tastoGiu(QKeyEvent *e) { return Form_KeyDown(e); }

bool frmFattDett::Form_KeyDown(QKeyEvent *e)
{
    const Qt::KeyboardModifiers mod = e->modifiers();
    const int shift = (mod & Qt::ShiftModifier ? 1 : 0) + (mod & Qt::ControlModifier ? 2 : 0) +
                      (mod & Qt::AltModifier ? 4 : 0);
    int tasto = e->key();
    const QString tipoRiga = txt(18)->text().trimmed();
    miTastoGiaUsato = 0;

    // 1. Esc leaves an untouched new row without the engine's question. On a stored row with
    // changes it undoes them as the toolbar's "Annulla" does (its question included); on a
    // stored row without changes it does nothing.
    QString scelto;
    if (tasto == Qt::Key_Escape && shift == 0) {
        if (ogLinPag->Stato() == 2)
            AnnullaIns(false);
        else if (ogLinPag->Stato() == 1 && ogLinPag->CampiVariatiPresenti())
            scelto = u"Annulla"_s;
    }

    // 2. Search mode and row type.
    if (shift == 0 && tasto == Qt::Key_F9) {
        ComTipoRic_Click();
        return true;
    }
    if (shift == 0 && (tasto == Qt::Key_F8 || tasto == Qt::Key_F6)) {
        const bool f8 = tasto == Qt::Key_F8;
        if (uguale(tipoRiga, f8 ? u"A"_s : u"C"_s)) {
            if (ComTipoRiga[0] && ComTipoRiga[0]->isEnabled())
                ComTipoRiga_Click(0);
        } else {
            ComTipoRiga_Click(f8 ? 1 : 2);
        }
        return true;
    }
    if (shift == 1 && tasto == Qt::Key_F6 && uguale(stato().gsDaOrdi, u"s"_s)) {
        // Released in the article field, the same key would also open the article search.
        miTastoGiaUsato = tasto;
        RicDaOrdi();
        return true;
    }

    // 3.
    if (tasto == Qt::Key_F11 && shift == 0 && uguale(tipoRiga, u"A"_s) && !Funzioni::Vuoto(msNotaLinguaStampa))
        ChiediNotaLingua();
    if (shift == 6 && tasto == Qt::Key_S) {
        contesto.obCodBarLostFocusSalva = !contesto.obCodBarLostFocusSalva;
        ColBackAutoSalva();
        return true;
    }
    if (shift == 2 && picLivelli &&
        (tasto == Qt::Key_Home || tasto == Qt::Key_End || tasto == Qt::Key_PageUp || tasto == Qt::Key_PageDown)) {
        // Twips of the designed layout, 15 to a pixel.
        QPoint p = picLivelli->pos();
        if (tasto == Qt::Key_Home)
            p.setX(60 / 15);
        else if (tasto == Qt::Key_End)
            p.setX(mlPicLivLeft / 15);
        else if (tasto == Qt::Key_PageUp)
            p.setY((dbgRiga ? dbgRiga->y() : 0) + 100 / 15);
        else
            p.setY(mlPicLivTop / 15);
        picLivelli->move(p);
        return true;
    }
    if (FormKeyDownCom(e))
        return true;

    // F10 saves the row or closes the window: either may take a while on a long invoice.
    std::optional<Comune::ClessidraAccesa> clessidra;
    if (tasto == Qt::Key_F10 && shift == 0)
        clessidra.emplace();
    if (tasto == Qt::Key_F10 && shift == 0 && ogLinPag->Stato() == 2 &&
        (uguale(tipoRiga, u"A"_s) || uguale(tipoRiga, u"M"_s)) && Funzioni::Vuoto(txt(20)->text()) &&
        Funzioni::Vuoto(txt(26)->text())) {
        // F10 on an empty new row closes the window.
        AnnullaIns(false);
        tasto = Qt::Key_H;
        scelto = u"Chiudi"_s;
    }
    if (shift == 4) {
        if (PicDett[0] && PicDett[0]->isEnabled() && tasto >= Qt::Key_1 && tasto <= Qt::Key_4) {
            TasPagine->setCurrentIndex(tasto - Qt::Key_1);
            return true;
        }
        scelto = comandoAlt(tasto);
    } else if (tasto == Qt::Key_F10 && shift == 0) {
        scelto = u"Inserisci"_s;
    }

    // Arrows and pages stay inside the long notes.
    if (tasto == Qt::Key_PageUp || tasto == Qt::Key_PageDown || tasto == Qt::Key_Up || tasto == Qt::Key_Down) {
        const int indice = indiceTxt(QApplication::focusWidget());
        if (indice == 420 || indice == 440)
            return false;
    }
    // A command chosen by a key runs only through its button, visible and enabled.
    if (!scelto.isEmpty() && tolLinPag && tolLinPag->esiste(scelto) && !tolLinPag->attivo(scelto))
        return true;
    const bool usato = FormKeyDownTol(e, scelto);
    return usato || uguale(scelto, u"Inserisci"_s);
}

void frmFattDett::dbgRiga_DblClick()
{
    if (ogLinPag->Stato() != 1)
        return;
    if (Funzioni::ValInt(txt(10)->text()) == miRigDetMostrata)
        AccodaAzione(2);
    else
        AttendiArticolo();
}

void frmFattDett::dbgRiga_SelChange()
{
    // When the engine moves the grid to the row it shows, the active box already holds that
    // row's value: its exit check would take it for a change typed over the row left. Only the
    // focus replay runs then, so the box's entry value is the shown row's.
    if (!ogLinPag->InMovimento())
        LostTxtActive();
    AccodaAzione(14);
    int cancel = 0;
    ogLinPag->SelGriglia(cancel);
}

void frmFattDett::ComTipoRic_Click()
{
    ComTipoRic->setText(Impostazioni::CambiaTipoRic());
    Funzioni::AbilCampo(txt(20));
    ColBackAutoSalva();
}

void frmFattDett::ColBackAutoSalva()
{
    if (!label1.esiste(19))
        return;
    QLabel *l = label1(19);
    QPalette p = l->palette();
    const bool salva = stato().giKeyRicFattura == 1 && contesto.obCodBarLostFocusSalva;
    p.setColor(QPalette::WindowText, salva ? QColor(255, 0, 0) : mlColLabArticolo);
    l->setPalette(p);
}

void frmFattDett::com_Click(int Index)
{
    if (Index == 117)
        MostraCompetenza();
}

void frmFattDett::ComHlp_Click(int Index)
{
    FrmTastoTxt(Index, Qt::Key_F2);
    if (Index == 60 || Index == 80)
        QTimer::singleShot(0, this, [this, Index] {
            FattDettInterno::sicuro([&] { txt_GotFocus(Index); });
        });
}

void frmFattDett::PosDoppioClick()
{
    try {
        if (const Testata::Chiamante *testata = contesto.ofrmTest)
            PosizionaRiga(testata->olPosDett);
    } catch (const std::exception &) {
    }
}

void frmFattDett::PosizionaRiga(long plPos)
{
    // The header's chosen row, 0-based; a row beyond the last is the last one.
    if (plPos < 0 || ogLinPag->NumRighe() == 0)
        return;
    ogLinPag->Riposiziona(static_cast<int>(std::min<long>(plPos, ogLinPag->NumRighe() - 1)));
}

void frmFattDett::AttivatoDaAltri()
{
    frmMsgCom::msgCom(u"Impossibile posizionarsi nella fattura voluta mentre si è nei dettagli"_s, u"&Ok"_s);
}

bool frmFattDett::ArtDescrToApp()
{
    return Funzioni::Vuoto(txt(20)->text()) || txt(26)->text() != msDescArt;
}

int frmFattDett::leggiCtlAttivo()
{
    QWidget *attivo = QApplication::focusWidget();
    if (!attivo || attivo->window() != this) {
        msCtlAttivo.clear();
        return -1;
    }
    const int indice = indiceTxt(attivo);
    msCtlAttivo = indice >= 0 ? u"txt"_s : attivo->objectName();
    return indice;
}

void frmFattDett::GotTxtActive()
{
    try {
        if (const int indice = leggiCtlAttivo(); indice >= 0)
            txt_GotFocus(indice);
    } catch (const std::exception &) {
    }
}

void frmFattDett::LostTxtActive()
{
    try {
        if (const int indice = leggiCtlAttivo(); indice >= 0)
            txt_LostFocus(indice);
        else
            miCampoInElab = -1;
    } catch (const std::exception &) {
    }
}
