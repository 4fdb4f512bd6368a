// Articles to reorder: at the close that keeps the lines every article line whose sale takes
// its stock below the minimum is written to its supplier's reorder file, and Shift+F6 writes
// the current line's article by hand with a quantity and a note.
#include "detail/FattDett.h"

#include "calc/CalcoliMagazzino.h"
#include "common/Ambiente.h"
#include "common/Messaggi.h"
#include "detail/FattDettInterno.h"
#include "detail/FileDaOrdi.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"

#include <map>
#include <vector>

using namespace Qt::StringLiterals;
using FattDettInterno::uguale;
using FattDettInterno::vuoto;

namespace {

const QString kTitoloDaOrdi = u"Memorizza Articoli da Ordinare"_s;

// A failed read of the reorder data is told once: the reorder files stay off until the program
// starts again.
void spegniDaOrdi(const std::exception &e)
{
    stato().gsDaOrdi = u"n"_s;
    frmMsgCom::MsgErrfrm(erroreDa(e));
}

}  // namespace

std::optional<Dettaglio::ArticoloDaOrdi> frmFattDett::ArticoloPerDaOrdi(const QString &articolo)
{
    try {
        return Dettaglio::LeggiFileDaOrdi(Comune::dittaCorrente(), articolo, contesto.osMagazzino);
    } catch (const std::exception &e) {
        spegniDaOrdi(e);
        return std::nullopt;
    }
}

void frmFattDett::AggDaOrdi()
{
    try {
        const Comune::DbDitta d = Comune::dittaCorrente();
        std::vector<Dettaglio::LineaDaOrdi> righe;
        try {
            righe = Dettaglio::LeggiRigheDaOrdi(d, stato().gsTabDettApp, AnnoDoc(), NumRifDoc(), contesto.osMagazzino);
        } catch (const std::exception &e) {
            spegniDaOrdi(e);
            return;
        }
        QStringList articoli;
        for (const Dettaglio::LineaDaOrdi &r : righe)
            if (r.dati.esiste)
                articoli << r.articolo;
        const std::map<QString, Calcoli::Giacenza> giacenze = Calcoli::LeggiGiacenzeArticoli(d, articoli, miAnnoMag, contesto.osMagazzino);
        for (const Dettaglio::LineaDaOrdi &r : righe) {
            // An article no longer in the master has no supplier or minimum to test.
            if (!r.dati.esiste)
                continue;
            // Two lines of one article are each tested against the same stock on hand.
            const auto g = giacenze.find(r.articolo.toUpper());
            const double giacenza = g == giacenze.end() ? 0 : g->second.giacenza;
            if (Dettaglio::SottoScorta(giacenza, r.qta, r.fatCon, r.dati.scortaMinima))
                ScriviDaOrdi(r.dati.file, r.articolo, r.dati.descrizione, std::nullopt, QString());
        }
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
}

void frmFattDett::RicDaOrdi()
{
    if (!uguale(TestoCampo(18), u"A"_s) || vuoto(TestoCampo(20)) || vuoto(TestoCampo(26)))
        return;
    double qta = 0;
    while (qta == 0) {
        const std::optional<QString> r = Comune::Messaggi::InputBox(u"Quantità da ordinare"_s, kTitoloDaOrdi, QString());
        if (!r || r->isEmpty())
            return;
        qta = Funzioni::ValDbl(*r);
    }
    const QString nota = Comune::Messaggi::InputBox(u"Nota per articolo da ordinare"_s, kTitoloDaOrdi, QString()).value_or(QString());
    const std::optional<Dettaglio::ArticoloDaOrdi> a = ArticoloPerDaOrdi(TestoCampo(20));
    if (!a)
        return;
    // The description as the row shows it; an article without a master row goes to "Altri.doc".
    ScriviDaOrdi(a->file, TestoCampo(20), TestoCampo(26), qta, nota);
}

void frmFattDett::ScriviDaOrdi(const QString &psFile, const QString &psArticolo, const QString &psDescr,
                               const std::optional<double> &pvQta, const QString &psNote)
{
    Dettaglio::Ritenta ritenta;
    ritenta.attesa = Dettaglio::pausaDaOrdi();
    ritenta.riprova = [] {
        return frmMsgCom::msgCom(u"Qualcuno ha in uso il File Articoli da Ordinare\r\nFarglielo chiudere e poi premere invio"_s,
                                 u"&Ok"_s, u"&Annulla"_s) == 1;
    };
    const QString percorso = Dettaglio::PercorsoDaOrdi(psFile, stato().gsDirDaOrdi);
    const Dettaglio::EsitoScrittura e =
        Dettaglio::ScriviRiga(percorso, Dettaglio::RigaDaOrdi(psArticolo, psDescr, pvQta, psNote), ritenta);
    if (e.esito == Dettaglio::EsitoAccoda::InUso)
        frmMsgCom::msgCom(u"Articolo "_s + psArticolo + u" non memorizzato nel file degli articoli da ordinare ("_s + percorso +
                              u")"_s,
                          u"&Ok"_s);
    else if (e.esito == Dettaglio::EsitoAccoda::Errore)
        // 75: the file could not be reached, as the suite numbers it.
        frmMsgCom::MsgErrfrm(ErroreCorrente{75, e.errore, QString()});
}
