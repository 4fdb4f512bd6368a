// The lots of an invoice being deleted: before the user confirms, the lots the invoice loaded are
// checked (taking its rows away must not leave later unloads uncovered); inside the delete's
// transaction every lot of its rows gets the open/used-up state it has without them.
#include "detail/FinestraTracciabilita.h"
#include "documents/FrmMovTracc.h"
#include "documents/ServiziDocumenti.h"
#include "documents/UtilLotto.h"
#include "header/api/AvanzoLavoro.h"
#include "header/api/CancellazioneTestata.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"

#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace Documenti {
namespace {

const QString kTabella = u"FattRintraccia"_s;
const QString kTabellaApp = u"FattRintracciaApp"_s;
const QString kFonte = u"f"_s;

bool uguale(const QString &a, const QString &b) { return Funzioni::UgualeTesto(a.trimmed(), b.trimmed()); }

UtilLotto::LuoghiLotto luoghi(const Testata::DocCancellato &doc, const Comune::DbDitta &ditta)
{
    return UtilLotto::CalcMagLotto(doc.tipOpeLotto, u"M"_s, u"C"_s, doc.magazzProv, doc.cliente, ditta.menu);
}

class PassoLotti : public Testata::PassoCancellazione {
public:
    bool primaDellaConferma(const Testata::DocCancellato &doc, QVariant &pvRit) override
    {
        // Only a document that loads lots can leave unloads uncovered, and only when the
        // quantities are to be checked.
        if (!(uguale(doc.tipOpeLotto, u"I"_s) || uguale(doc.tipOpeLotto, u"C"_s)) || !(doc.qtaVer == 1 || doc.qtaVer == 3))
            return true;
        UtilLotto::VerificaCanc verifica;
        try {
            const Comune::DbDitta ditta = Comune::dittaCorrente();
            verifica = UtilLotto::VerCancLottiRiga(ditta, doc.tipOpeLotto, kTabella, doc.anno, doc.numRif,
                                                   luoghi(doc, ditta), kFonte, -1);
        } catch (const std::exception &e) {
            // A check that could not be made lets nothing through.
            frmMsgCom::MsgErrfrm(erroreDa(e));
            pvRit = 1;
            return false;
        }
        if (verifica.esito <= 0)
            return true;
        if (frmMsgCom::msgCom(verifica.messaggio, u"&Ok"_s, u"Proseguire con la cancellazione"_s, std::nullopt,
                              std::nullopt, 80, false, 600, std::nullopt, 1) == 2)
            return true;
        pvRit = static_cast<qint32>(verifica.esito);
        return false;
    }

    // The invoice's lots are read while its rows are there; their states are written once the
    // rows, the header and every other step's changes of this delete are in place, so that what
    // is computed is what the delete commits.
    void primaDelleRighe(const Testata::DocCancellato &doc) override
    {
        m_lotti.clear();
        if (doc.tipOpeLotto.trimmed().isEmpty())
            return;
        m_lotti = UtilLotto::LottiRiga(Comune::dittaCorrente(), kTabella, doc.anno, doc.numRif, -1);
    }

    void dopoLeRighe(const Testata::DocCancellato &doc) override
    {
        if (doc.tipOpeLotto.trimmed().isEmpty() || m_lotti.empty())
            return;
        const Comune::DbDitta ditta = Comune::dittaCorrente();
        UtilLotto::VerChiusuraLotti(ditta, doc.tipOpeLotto, luoghi(doc, ditta), m_lotti,
                                    UtilLotto::Esclusione{kFonte, doc.anno, doc.numRif, -1, QString()});
    }

private:
    std::vector<UtilLotto::ChiaveLotto> m_lotti;
};

// The lot rules of the detail window's lines.
class RegoleRiga : public Dettaglio::RegoleLottiRiga {
public:
    Dettaglio::LuoghiRiga Luoghi(const Dettaglio::DocLotti &doc) override
    {
        const UtilLotto::LuoghiLotto l = luoghiDoc(doc);
        return {l.magaScar, l.magaCar, l.gruppo, l.mastro, l.conto};
    }

    QString VerCancLottiRiga(const Dettaglio::DocLotti &doc, int32_t rigLiv) override
    {
        // The lots the stored invoice's line loaded, the line's working rows left out.
        return UtilLotto::VerCancLottiRiga(Comune::dittaCorrente(), doc.tipOpe, kTabella, doc.anno, doc.numRif,
                                           luoghiDoc(doc), u"fa"_s, rigLiv)
            .messaggio;
    }

    void CancellaLottiRiga(const Dettaglio::DocLotti &doc, int32_t rigLiv, const std::function<void()> &cancella) override
    {
        const Comune::DbDitta ditta = Comune::dittaCorrente();
        const std::vector<UtilLotto::ChiaveLotto> lotti = UtilLotto::LottiRiga(ditta, kTabellaApp, doc.anno, doc.numRif, rigLiv);
        UtilLotto::BloccaLotti(ditta, lotti);
        cancella();
        UtilLotto::VerChiusuraLotti(ditta, doc.tipOpe, luoghiDoc(doc), lotti, UtilLotto::Esclusione{});
    }

    void LottiDopoScarto(const Dettaglio::DocLotti &doc) override
    {
        UtilLotto::VerChiusuraLottiVar(Comune::dittaCorrente(), doc.anno, doc.numRif, kTabella, kTabellaApp, doc.tipOpe,
                                       luoghiDoc(doc), kFonte);
    }

private:
    static UtilLotto::LuoghiLotto luoghiDoc(const Dettaglio::DocLotti &doc)
    {
        return UtilLotto::CalcMagLotto(doc.tipOpe, u"M"_s, u"C"_s, doc.magazzino, doc.intest, Comune::dittaCorrente().menu);
    }
};

// A working copy left behind: its lot rows held stock (or gave it) that the stored invoice does
// not, and the lots' states followed them. Every lot named by those rows or by the stored ones
// is locked before the rows go, and gets the state the stored invoice implies once its rows are
// the working copy again.
std::function<void()> ripresaLotti(int16_t anno, int32_t numRif)
{
    const Comune::DbDitta ditta = Comune::dittaCorrente();
    std::vector<UtilLotto::ChiaveLotto> lotti = UtilLotto::LottiRiga(ditta, kTabellaApp, anno, numRif, -1);
    for (UtilLotto::ChiaveLotto &l : UtilLotto::LottiRiga(ditta, kTabella, anno, numRif, -1))
        lotti.push_back(std::move(l));
    if (lotti.empty())
        return {};
    UtilLotto::BloccaLotti(ditta, lotti);
    return [ditta, lotti] {
        // With no row of its own to weigh, a lot's places add nothing: its state is what its
        // balances say.
        UtilLotto::VerChiusuraLotti(ditta, QString(), UtilLotto::LuoghiLotto{}, lotti, UtilLotto::Esclusione{});
    };
}

}  // namespace

void installaLotti()
{
    Testata::ripresaAvanzo() = ripresaLotti;
    Testata::installaPassoCancellazione(QStringLiteral("lotti"), [] { return std::make_unique<PassoLotti>(); });
    Dettaglio::fabbricaTracciabilita() = [] { return std::make_unique<FrmMovTracc>(); };
    Dettaglio::regoleLottiRiga() = std::make_unique<RegoleRiga>();
}

}  // namespace Documenti
