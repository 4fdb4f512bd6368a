#include "detail/FattDett.h"

#include "calc/ColliPeso.h"
#include "calc/TotaliFattura.h"
#include "common/Ambiente.h"
#include "common/Blocchi.h"
#include "common/ui/Schermo.h"
#include "detail/FattDettInterno.h"
#include "header/UtilDocFattGest.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"

#include <QApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <exception>

using namespace Qt::Literals::StringLiterals;
using namespace FattDettInterno;

// The close of the detail window: the working copy written back to the invoice (one transaction)
// or thrown away, the working rows emptied, and how it went left for the header's callback, which
// the close then runs once (the child-window protocol).
//
// The header's totals and stamp duty are those of the invoice this window opened (its key in
// txt(600), txt(610)), whatever the header shows meanwhile.
//
// Closing keeps the lines: the rows the clerk saved go back to the invoice whatever row the
// engine stood on when it closed (a new row left blank, or no row at all after deleting the last
// one). Only "EsciNoSalva" leaves without writing back, after a confirmation. A write-back that
// fails has said why, left the invoice as it was and keeps the window open on its working copy:
// the clerk may try again or leave without saving.

QString frmFattDett::chiaveBlocco() const
{
    // The header's lock, which the working copy was prepared under; the window's own when the
    // opener holds none.
    if (contesto.ofrmTest && !contesto.ofrmTest->osRecLock.isEmpty())
        return contesto.ofrmTest->osRecLock;
    return osRecLock;
}

void frmFattDett::VerificaBlocco() const { Comune::blocchi().VerificaORiprendi(chiaveBlocco(), QStringLiteral("7")); }

void frmFattDett::richiama(bool pbAgg, bool pbOk)
{
    if (m_richiamato)
        return;
    m_richiamato = true;
    mbInScarico = true;
    // The size and place of this use, for the next one.
    if (Testata::Chiamante *testata = contesto.ofrmTest) {
        int l = 0, a = 0, x = 0, y = 0;
        Comune::SalvaPosForm(this, l, a, x, y);
        testata->olFormDettWidth = l;
        testata->olFormDettHeight = a;
        testata->olFormDettLeft = x;
        testata->olFormDettTop = y;
    }
    // What the header's callback reads, once the close has gone through.
    obAgg = pbAgg;
    obOk = pbOk;
}

void frmFattDett::Form_Unload(int &cancel)
{
    // A window that did not load, or has closed already, has nothing to settle.
    if (oiLoadOk != 1 || m_richiamato)
        return;
    // The write-back of a long invoice takes a while; the boxes on the way show the arrow.
    const Comune::ClessidraAccesa clessidra;
    const bool daMenu = mbChiusoDaMenu;
    mbChiusoDaMenu = false;

    // The field being left gets its exit check first.
    int attivo = -1;
    if (QWidget *f = QApplication::focusWidget(); f && f->window() == this)
        attivo = indiceTxt(f);
    bool pbAgg = false;
    try {
        if (!daMenu && attivo >= 0)
            txt_LostFocus(attivo);

        if (!ogLinPag->PuoChiudere()) {
            cancel = -1;
            if (attivo >= 0) {
                QWidget *box = txt.esiste(attivo) ? static_cast<QWidget *>(txt(attivo)) : txtm(attivo);
                box->setFocus(Qt::OtherFocusReason);
                txt_GotFocus(attivo);
            }
            return;
        }

        // A load from a reader file in progress is abandoned only when the clerk says so.
        if (mbLetturaInCorso || mbLettMatrInCorso) {
            const QString testo = mbLetturaInCorso ? u"Caricamento da file in corso"_s : u"Caricamento matricole da file in corso"_s;
            if (frmMsgCom::msgCom(testo + u"\r\nConfermi annullamento"_s, u"&Sì"_s, u"&No"_s) == 2) {
                cancel = -1;
                return;
            }
            if (mbLetturaInCorso)
                FineLetCodBar(true);
            else
                FineLetMatr(false, true);
        }

        const int anno = Funzioni::ValInt(txt(600)->text());
        const qint32 numero = Funzioni::ValLong(txt(610)->text());
        const bool scrivi = mbSalvaUscita || contesto.oiGestDupl >= 1;
        if (!scrivi) {
            mbSalvaUscita = true;
            if (frmMsgCom::msgCom(u"Confermi Uscita SENZA SALVATAGGIO dei Dettagli"_s, u"&Ok"_s, u"&Annulla"_s,
                                  std::nullopt, std::nullopt, 80, false, 600, std::nullopt, 2)
                != 1) {
                cancel = -1;
                return;
            }
        } else {
            pbAgg = true;
            if (uguale(stato().gsDaOrdi, u"s"_s))
                AggDaOrdi();
            // The write-back empties the whole working copy and stores the totals and stamp duty
            // of the lines it wrote, with the weight, packages and package discount that follow
            // from them, of this window's own invoice, in one transaction: a failure or a kill at
            // any moment leaves the invoice either as it was or with totals, weight and packages
            // equal to its new lines. A footer that cannot be computed (a database failure while it reads
            // is one of its errors too) stops the write-back like any failure: the clerk reads
            // why, and the edits stay here.
            const TotaliFattura::Tabelle tabelle = TotaliFattura::tabelleDelProgramma();
            const Comune::DbDitta ditta = Comune::dittaCorrente();
            // A line of tens of thousands of serials is written back in blocks, between which the
            // program answers the window manager (inside the one transaction, which what is
            // served meanwhile does not touch); the clerk's keys and clicks go nowhere and the
            // windows' closes are refused meanwhile.
            const GuardiaChiusure guardia;
            const Comune::ClessidraAccesa clessidra;
            const UtilDocFattGest::EsitoSalvaApp esito = UtilDocFattGest::SalvaDocDaApp(
                Comune::blocchi(), anno, numero, chiaveBlocco(), true, FileDaParteSalvati(),
                [&] {
                    // The totals of a printed or posted invoice stay as they were printed, and
                    // a window that only shows stores nothing worked out again.
                    if (SoloVisualizzazione())
                        return;
                    // The weight, packages and package discount first: the totals are computed
                    // on the stored discount.
                    ColliPeso::Registra(ditta, anno, numero, tabelle, contesto.oRegoleColliPeso);
                    if (const std::optional<QString> errori = TotaliFattura::Registra(ditta, anno, numero, tabelle))
                        throw Rifiuto(*errori + u"Dettagli non salvati: i totali non si possono calcolare"_s);
                },
                [] { Respiro::lascia(true); });
            if (esito) {
                // The lines loaded from reader files are in the invoice now: their files may go.
                FileLettiNellaFattura();
            } else if (esito.cancellata) {
                // The invoice was deleted at another desk (said already): the edits belong to
                // nothing now and go as by a close without saving.
                pbAgg = false;
                obCancellata = true;
            } else {
                // Said why already; the invoice is as it was and the edits are still here.
                cancel = -1;
                return;
            }
        }
        // After a discard the five working tables are emptied here, in one transaction with the
        // lots the edit had changed going back to the stored invoice's states, and only while
        // this program still holds the invoice's lock: a copy under a lock taken away may be
        // another desk's now. Refused, it has said why; the window closes, the edits belonging
        // to nothing, and the header keeps what it holds.
        if (!pbAgg) {
            std::function<void()> lotti;
            if (!uguale(contesto.osRiepilogativa, u"S"_s) && !Funzioni::Vuoto(contesto.osLottoTipOpe))
                lotti = [this] { LottiDopoScarto(); };
            if (!UtilDocFattGest::ScartaCopia(Comune::blocchi(), anno, numero, chiaveBlocco(), lotti)) {
                richiama(false, false);
                return;
            }
            // The lines loaded from reader files are gone with the edits: their files go back.
            FileLettiScartati();
        }
        richiama(pbAgg, true);
    } catch (const std::exception &e) {
        try {
            frmMsgCom::MsgErrfrm(erroreDa(e));
        } catch (const std::exception &) {
        }
        if (cancel != -1)
            richiama(pbAgg, false);
    }
}

void frmFattDett::Form_Resize()
{
    // The layouts place the pages and the grid; the page chosen stays the one shown.
    if (oiLoadOk == 1 && TasPagine->currentIndex() >= 0)
        SistemaPagina(TasPagine->currentIndex() + 1, false);
}
