// The language notes of the current line (F11): the article's long descriptions in other
// languages offered in a picker, the chosen one written into the line's lower or upper note with
// the print code of the program parameter "NotaLinguaDove", as if typed (the line engine saves
// it with the row).
#include "detail/FattDett.h"

#include "common/Ambiente.h"
#include "common/ui/UtilitaUi.h"
#include "detail/FattDettInterno.h"
#include "detail/FinestraNotaLingua.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/ui/FinestraBase.h"

#include <QComboBox>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using FattDettInterno::uguale;

void frmFattDett::ChiediNotaLingua()
{
    const auto &fabbrica = Dettaglio::fabbricaNotaLingua();
    if (!fabbrica) {
        frmMsgCom::msgCom(u"La gestione delle note in lingua non è disponibile"_s, u"&Ok"_s);
        return;
    }
    std::vector<Dettaglio::TestoLingua> testi;
    try {
        const Comune::DbDitta d = Comune::dittaCorrente();
        // Every language's text, whatever the customer's language.
        QSqlQuery q = d.db.EseguiParametri(d.chiave,
                                           u"SELECT Lingue.Descrizione AS Tipo, ArtLingue.DesLunga FROM ArtLingue "
                                           "INNER JOIN Lingue ON ArtLingue.Lingua = Lingue.Lingua "
                                           "WHERE ArtLingue.Articolo = ? ORDER BY ArtLingue.Lingua"_s,
                                           {TestoCampo(20)});
        while (q.next())
            testi.push_back({q.value(0).toString(), q.value(1).toString()});
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return;
    }
    if (testi.empty()) {
        frmMsgCom::msgCom(u"Non ci sono note in lingua disponibili per questo articolo"_s, u"&Ok"_s);
        return;
    }
    // Open already: the detail waits for it.
    if (mFrmNotaLingua)
        return;
    mFrmNotaLingua = fabbrica();
    if (!mFrmNotaLingua)
        return;
    Dettaglio::DatiNotaLingua &dati = mFrmNotaLingua->dati;
    dati.osArticolo = TestoCampo(20);
    dati.osLabArticolo = TestoCampo(26);
    dati.testi = std::move(testi);
    dati.osKeySec = osKeySec;
    dati.obOk = false;
    dati.osNota.clear();
    try {
        FattDettInterno::apriFinestraRiga<Dettaglio::FinestraNotaLingua>(
            *this, mFrmNotaLingua, [this] { DopoChiediNotaLingua(); }, [](Dettaglio::FinestraNotaLingua &n) {
                n.finestra()->carica();
                n.ImpGriglia();
                return true;
            });
    } catch (const std::exception &e) {
        // A picker that failed to load calls nobody back and has been let go.
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
}

void frmFattDett::DopoChiediNotaLingua()
{
    // The picker calls back from its own close: it is let go once that has returned.
    std::unique_ptr<Dettaglio::FinestraNotaLingua> finestra = FattDettInterno::finestraRigaChiusa(*this, mFrmNotaLingua);
    if (!finestra)
        return;
    const Dettaglio::DatiNotaLingua &d = finestra->dati;
    if (d.obOk) {
        // "NotaLinguaDove" names the lower note unless it ends in "S" (sopra).
        const bool sotto = uguale(msNotaLinguaSotto, u"True"_s);
        const int nota = sotto ? 440 : 420;
        const int stampa = sotto ? 430 : 410;
        QVariantList codici;
        for (const QString &c : mvCodStampa)
            codici << c;
        // A print code the combo does not list leaves it without an entry; the field keeps the
        // code all the same.
        Comune::PosizCombo(cob(stampa), msNotaLinguaStampa, codici, true, true);
        ScriviCampo(stampa, msNotaLinguaStampa);
        ScriviCampo(nota, d.osNota);
    }
    FattDettInterno::lasciaFinestraRiga(std::move(finestra));
}
