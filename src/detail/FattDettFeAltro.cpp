// The e-invoice extra data of the current line: the window opened on a stored article,
// free-article or descriptive line, and its callback.
#include "detail/FattDett.h"

#include "detail/FattDettInterno.h"
#include "detail/FinestraFeAltroRiga.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FinestraBase.h"

using namespace Qt::StringLiterals;

bool frmFattDett::ComandoFeAltro(QString &psKey)
{
    if (GestFeAltro())
        return true;
    psKey.clear();
    return false;
}

bool frmFattDett::GestFeAltro()
{
    const auto &fabbrica = Dettaglio::fabbricaFeAltroRiga();
    if (!fabbrica) {
        frmMsgCom::msgCom(u"La gestione degli altri dati per fattura elettronica non è disponibile"_s, u"&Ok"_s);
        return false;
    }
    const QString tipo = TestoCampo(18).trimmed().toUpper();
    if (tipo != u"A"_s && tipo != u"M"_s && tipo != u"D"_s) {
        frmMsgCom::msgCom(u"Comando abilitato solo per righe di articolo"_s, u"&Ok"_s);
        return false;
    }
    // The window edits the line's stored row: a new line, or one with changes not saved, has
    // none yet (or a different one).
    if (ogLinPag->Stato() != 1 || ogLinPag->CampiVariatiPresenti()) {
        frmMsgCom::msgCom(u"Salvare i dati prima di andare nella gestione altri dati per fattura elettronica"_s,
                          u"&Ok"_s);
        return false;
    }
    if (mFrmFeAltro)
        return false;
    std::unique_ptr<Dettaglio::FinestraFeAltroRiga> f = fabbrica();
    if (!f)
        return false;
    Dettaglio::DatiFeAltroRiga &d = f->dati;
    d.osParam = osParam;
    d.osKeySec = osKeySec;
    d.osNomeTab = stato().gsTabDettFeApp.isEmpty() ? u"FatDetFeApp"_s : stato().gsTabDettFeApp;
    d.osAnno = contesto.osAnno;
    d.osNumRif = contesto.osNumRif;
    d.osDataRif = contesto.osDataRif;
    d.osTipoDoc = contesto.osFattDocum;
    d.osLabTipoDoc = contesto.osLabFattDocum;
    d.osClieForn = contesto.osIntest;
    d.osClieFornDesc = contesto.osIntRagSoc;
    d.osRigLiv = QString::number(Funzioni::ValLong(lab(15)->text()));
    d.ostiporiga = tipo;
    d.ofrmTest = contesto.ofrmTest;
    d.osChiaveBlocco = chiaveBlocco();
    mFrmFeAltro = std::move(f);
    return FattDettInterno::apriFinestraRiga<Dettaglio::FinestraFeAltroRiga>(
        *this, mFrmFeAltro, [this] { DopoGestFeAltro(); }, [](Dettaglio::FinestraFeAltroRiga &r) { return r.CaricaRiga(); });
}

void frmFattDett::DopoGestFeAltro()
{
    // The window calls back from its own close: it is let go once that has returned.
    FattDettInterno::lasciaFinestraRiga(FattDettInterno::finestraRigaChiusa(*this, mFrmFeAltro));
}
