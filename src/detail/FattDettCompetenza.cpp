// The accrual period of the current line: the accrual window opened on the line, and its
// callback, which copies a confirmed kind and period into the line's hidden fields.
#include "detail/FattDett.h"

#include "detail/FattDettInterno.h"
#include "detail/FinestraCompetenza.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/ui/FinestraBase.h"

#include <QPointer>

using namespace Qt::StringLiterals;

void frmFattDett::MostraCompetenza()
{
    const auto &fabbrica = Dettaglio::fabbricaCompetenza();
    if (!fabbrica) {
        frmMsgCom::msgCom(u"La gestione delle date di competenza non è disponibile"_s, u"&Ok"_s);
        return;
    }
    // Open already: the detail waits for it.
    if (mFrmCompetenza)
        return;
    mFrmCompetenza = fabbrica();
    if (!mFrmCompetenza)
        return;
    Dettaglio::DatiCompetenza &d = mFrmCompetenza->dati;
    d.oiAnno = Funzioni::ValInt(txt(600)->text());
    d.osNumRif = contesto.osNumRif;
    d.osDataRif = contesto.osDataRif;
    d.osIntest = contesto.osIntest;
    d.osIntRagSoc = contesto.osIntRagSoc;
    d.osIntRagSoc2 = contesto.osIntRagSoc2;
    d.osArticolo = TestoCampo(20);
    d.osLabArticolo = TestoCampo(26);
    d.osImporto = TestoCampo(70);
    d.obClieForn = true;
    d.obOk = false;
    const QString tipo = TestoCampo(119);
    d.osTipoComp = Funzioni::Vuoto(tipo) ? msCompGiornMensConto : tipo;
    d.osDataCompDa = TestoCampo(117);
    d.osDataCompA = TestoCampo(118);
    d.osKeySec = osKeySec;
    FattDettInterno::apriFinestraRiga<Dettaglio::FinestraCompetenza>(
        *this, mFrmCompetenza, [this] { DopoCompetenza(); }, [](Dettaglio::FinestraCompetenza &c) {
            c.finestra()->carica();
            c.mostra();
            return true;
        });
}

void frmFattDett::DopoCompetenza()
{
    // The window calls back from its own close: it is let go once that has returned.
    std::unique_ptr<Dettaglio::FinestraCompetenza> finestra = FattDettInterno::finestraRigaChiusa(*this, mFrmCompetenza);
    if (!finestra)
        return;
    const Dettaglio::DatiCompetenza &d = finestra->dati;
    if (d.obOk) {
        ScriviCampo(119, d.osTipoComp);
        ScriviCampo(117, d.osDataCompDa);
        ScriviCampo(118, d.osDataCompA);
    }
    FattDettInterno::lasciaFinestraRiga(std::move(finestra));
}
