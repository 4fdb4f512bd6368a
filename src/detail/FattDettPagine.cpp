// The pages of the row area, the two focus catchers that turn reaching them into a row change,
// the e-invoice transfer-type buttons, and the deferred actions.
//
// What must follow an engine operation or a grid event (a level or lots window, the next record
// of a reader-file load, a pending levy row, a focus replay, the end of the load) waits in the
// small queue miStatoTim and runs from the timer once the current event is over, one action per
// tick. (A double click that waits for the row's article to be shown is not queued: it becomes
// an action when the article is shown.) An action is never overwritten by a later one: a window armed by the row's write runs
// before the continuation of a load or of a levy row, and while a child window is open (the
// window is disabled) the queue waits; it goes on when the window is enabled again.
#include "detail/FattDett.h"

#include "detail/FattDettInterno.h"
#include "suite/core/Funzioni.h"
#include "suite/ui/FunzioniUi.h"

#include <QComboBox>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QStackedWidget>
#include <algorithm>

using namespace Qt::StringLiterals;
using FattDettInterno::uguale;

namespace {

// The actions that continue a load or a levy row: they wait behind the others.
bool continuazione(int stato) { return stato == 5 || stato == 6 || stato == 9; }

// Reaching a focus catcher of page 1 (TextSpost) is handed to the window.
class FiltroSpost : public QObject {
public:
    FiltroSpost(frmFattDett *finestra) : QObject(finestra), m_finestra(finestra)
    {
        setObjectName(QStringLiteral("filtroSpost"));
    }
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        if (ev->type() == QEvent::FocusIn || ev->type() == QEvent::MouseButtonPress)
            for (int i = 0; i < static_cast<int>(m_finestra->TextSpost.size()); ++i)
                if (obj == m_finestra->TextSpost[static_cast<size_t>(i)]) {
                    const bool fuoco = ev->type() == QEvent::FocusIn;
                    FattDettInterno::sicuro([&] {
                        if (fuoco)
                            m_finestra->TextSpost_GotFocus(i);
                        else
                            m_finestra->TextSpost_Click(i);
                    });
                    return !fuoco;
                }
        return QObject::eventFilter(obj, ev);
    }

private:
    frmFattDett *m_finestra;
};

}  // namespace

void frmFattDett::collegaEventiComandi()
{
    // The grid's model (and with it its selection) is made anew by every load.
    if (dbgRiga && dbgRiga->selectionModel())
        connect(dbgRiga->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &frmFattDett::selezioneCambiata, Qt::UniqueConnection);
    if (!findChild<QObject *>(QStringLiteral("filtroSpost"), Qt::FindDirectChildrenOnly)) {
        auto *filtro = new FiltroSpost(this);
        for (QLineEdit *t : TextSpost)
            if (t)
                t->installEventFilter(filtro);
    }
}

void frmFattDett::selezioneCambiata()
{
    FattDettInterno::sicuro([this] { dbgRiga_SelChange(); });
}

// ---- pages ----

void frmFattDett::TasPagine_Click()
{
    const int pagina = TasPagine->currentIndex() + 1;
    if (pagina == miPaginaCorr)
        return;
    miPaginaCorr = pagina;
    setFocus();
    SistemaPagina(miPaginaCorr, true);
}

// piCorrente is the page's number, 1 to 4 (the tab's index + 1), as PicDati numbers the pages.
void frmFattDett::SistemaPagina(int piCorrente, bool pbSetFocus)
{
    if (piCorrente >= 1 && piCorrente <= 4 && PicDati[static_cast<size_t>(piCorrente)])
        PicDati[static_cast<size_t>(piCorrente)]->setEnabled(true);
    if (PicPagine && piCorrente >= 1 && piCorrente <= PicPagine->count())
        PicPagine->setCurrentIndex(piCorrente - 1);
    if (pbSetFocus) {
        QWidget *primo = nullptr;
        switch (piCorrente) {
        case 1:
        case 3: primo = txt(20); break;
        case 2: primo = cob.esiste(400) ? cob(400) : nullptr; break;
        case 4: primo = txt.esiste(800) ? txt(800) : nullptr; break;
        default: break;
        }
        if (primo)
            Funzioni::AbilCampo(primo);
    }
    for (int i = 1; i <= 4; ++i)
        if (i != piCorrente && PicDati[static_cast<size_t>(i)])
            PicDati[static_cast<size_t>(i)]->setEnabled(false);
}

void frmFattDett::TextSpost_Click(int Index)
{
    Q_UNUSED(Index);
    if (che.esiste(75))
        che(75)->setFocus();
}

void frmFattDett::TextSpost_GotFocus(int Index)
{
    try {
        if (che.esiste(75))
            che(75)->setFocus();
        // Reaching the lower catcher is a step to the next row, the upper one to the previous.
        QKeyEvent freccia(QEvent::KeyPress, Index != 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        Form_KeyDown(&freccia);
    } catch (const std::exception &) {
    }
}

void frmFattDett::OptTipoCesPrest_Click(int Index)
{
    static const QStringList valori{QString(), u"SC"_s, u"PR"_s, u"AB"_s, u"AC"_s};
    if (Index < 0 || Index >= valori.size() || !txt.esiste(870))
        return;
    txt(870)->setText(valori[Index]);
}

// ---- deferred actions ----

void frmFattDett::AccodaAzione(int piStato)
{
    if (std::find(miStatoTim.begin(), miStatoTim.end(), piStato) == miStatoTim.end()) {
        if (continuazione(piStato))
            miStatoTim.push_back(piStato);
        else
            miStatoTim.insert(std::find_if(miStatoTim.begin(), miStatoTim.end(), continuazione), piStato);
    }
    timLinPag.start();
}

void frmFattDett::AttendiArticolo() { mbAttesaArticolo = true; }

void frmFattDett::ArticoloMostrato()
{
    if (!mbAttesaArticolo)
        return;
    mbAttesaArticolo = false;
    AccodaAzione(2);
}

void frmFattDett::changeEvent(QEvent *e)
{
    FinestraBase::changeEvent(e);
    // A child window gave the window back: the actions that waited for it go on.
    if (e->type() == QEvent::EnabledChange && isEnabled() && !miStatoTim.empty())
        timLinPag.start();
}

void frmFattDett::timLinPag_Timer()
{
    timLinPag.stop();
    if (!isEnabled())
        return;  // a child window is open: the queue waits for it
    if (miStatoTim.empty())
        return;
    const int azione = miStatoTim.front();
    miStatoTim.pop_front();
    switch (azione) {
    case 1:
        // Level entry of the row just written.
        miCmdSalva = 4;
        if (oiLivelliCrea == -2) {
            oiLivelliCrea = contesto.obLivelliInsGest ? 1 : 0;
            miCmdSalva = 0;
        } else if (oiLivelliCrea == -1) {
            oiLivelliCrea = 0;
        } else if (contesto.obLivelliInsGest) {
            oiLivelliCrea = 1;
        }
        GestLivelli(true);
        break;
    case 2:
        if (ArticoloConLivelli())
            ButtonComando(u"Livelli"_s);
        else if (uguale(msGestRintraccia, u"O"_s))
            ButtonComando(u"Tracc"_s);
        break;
    case 3:
        // The end of the load, once the window is on screen.
        collegaEventiComandi();
        if (!Funzioni::Vuoto(contesto.osIvaTest)) {
            if (txt.esiste(130))
                txt(130)->setEnabled(false);
            if (comHlp.esiste(130))
                comHlp(130)->setEnabled(false);
        }
        if (tolLinPag)
            tolLinPag->mostra(u"Duplica"_s, false);
        ogLinPag->Rileggi();
        PosDoppioClick();
        // An invoice without lines opens on a new row, ready for the clerk to type its first one.
        if (ogLinPag->Stato() == 0 && ogLinPag->oiAbilRW() != 0)
            ButtonComando(u"Nuovo"_s);
        if (ogLinPag->Stato() == 2 && mbOrdIns && !miOrdIns.empty() && txt.esiste(miOrdIns.front()))
            Funzioni::AbilCampo(txt(miOrdIns.front()));
        break;
    case 5: LeggiDaFileBarCode(); break;
    case 6: LeggiDaFileMatricole(); break;
    case 7:
    case 8:
        miStatoTracc = 2;
        GestTracc(true, azione == 8);
        break;
    case 9:
        CreaRigArtRAEE();
        if (mbLetturaInCorso)
            AccodaAzione(5);
        else if (mbLettMatrInCorso)
            AccodaAzione(6);
        break;
    case 14: GotTxtActive(); break;
    default: break;
    }
    if (isEnabled() && !miStatoTim.empty())
        timLinPag.start();
}
