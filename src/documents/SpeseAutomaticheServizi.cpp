#include "documents/ServiziDocumenti.h"
#include "documents/SpeseAutomatiche.h"
#include "header/FattTest.h"
#include "header/ServiziTestata.h"
#include "suite/core/Funzioni.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"

#include <QLineEdit>
#include <exception>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

using SpeseAutomatiche::FatturaSpese;
using SpeseAutomatiche::LatoSpesa;

// The company's social-security fund expense code ("CauCon.SpesaCassaPrev"), read at each use;
// blank when the company has none.
QString codiceCassaPrev(const Comune::DbDitta &ditta)
{
    return ditta.menu ? ditta.menu->LeggiVar(u"CauCon.SpesaCassaPrev"_s, QString()).toString().trimmed() : QString();
}

FatturaSpese fatturaDi(frmFattTest &w)
{
    return {Comune::dittaCorrente(), stato().gsTabSpese, Funzioni::ValInt(w.txt(20)->text()),
            Funzioni::ValLong(w.txt(10)->text())};
}

// The invoice as it was last shown or saved (all blank for a new one), with its switch in box `flag`.
LatoSpesa vecchio(frmFattTest &w, const QString &flag)
{
    return {w.msBaseSegnoDoc, w.msBaseCliente, w.msBasePagamento, w.msBaseMoneta, flag};
}

// The invoice as the header shows it now.
LatoSpesa nuovo(frmFattTest &w, int flag)
{
    return {w.msSegnoDoc, w.txt(80)->text(), w.txt(220)->text(), w.txt(400)->text(), w.txt(flag)->text()};
}

// The header's expense steps on the routines above. The header's own switches always decide the
// payment-terms rows, so the customer's PianoConti switches are not read here.
class SpeseHeader final : public Testata::SpeseTestata {
public:
    bool VerAggCambioSpesePag(frmFattTest &w) override
    {
        return SpeseAutomatiche::AggSpeBanPag(fatturaDi(w), vecchio(w, w.msBaseSpeseBan), nuovo(w, 460),
                                              w.txt(270)->text());
    }

    bool VerAggCambioSpesePerc(frmFattTest &w) override
    {
        // A stamp-duty row takes its expense code's own VAT code, whatever the invoice's.
        return SpeseAutomatiche::AggBolliPag(fatturaDi(w), vecchio(w, w.msBaseBolli), nuovo(w, 430), QString());
    }

    bool AggSpesaClie(frmFattTest &w) override
    {
        const FatturaSpese f = fatturaDi(w);
        const QString moneta = w.txt(400)->text();
        const QString iva = w.txt(270)->text();
        bool cambiato = false;
        // The remembered code becomes the current one with the other base values once the save
        // is committed (the header's SalDatiBase).
        if (w.impostazioni().mbSpesaClieAutom && !Funzioni::UgualeTesto(w.msCliSpesa.trimmed(), w.msBaseSpesaClie.trimmed()))
            cambiato |= SpeseAutomatiche::CambiaSpesaClie(f, w.msBaseSpesaClie, w.msCliSpesa, w.msBaseSegnoDoc,
                                                          w.msSegnoDoc, moneta, iva);
        const QString cassa = codiceCassaPrev(f.ditta);
        if (!cassa.isEmpty() && !SpeseAutomatiche::EsisteSpesaCassaPrev(f))
            cambiato |= SpeseAutomatiche::CambiaSpesaClie(f, cassa, w.mbCassaPrev ? cassa : QString(),
                                                          w.msBaseSegnoDoc, w.msSegnoDoc, moneta, iva);
        return cambiato;
    }

    bool AggSpeseStandard(frmFattTest &w) override
    {
        const FatturaSpese f = fatturaDi(w);
        const QString segno = w.msSegnoDoc;
        const QString moneta = w.txt(400)->text();
        const QString iva = w.txt(270)->text();
        const QString cassa = codiceCassaPrev(f.ditta);
        std::vector<QString> codici{QString()};  // blank: the standard expenses
        if (!cassa.isEmpty() && w.mbCassaPrev)
            codici.push_back(cassa);
        if (w.impostazioni().mbSpesaClieAutom && !Funzioni::Vuoto(w.msCliSpesa))
            codici.push_back(w.msCliSpesa);
        // Each kind is added even when one before it failed; the first failure is told after.
        bool cambiato = false;
        std::exception_ptr errore;
        for (const QString &codice : codici) {
            try {
                cambiato |= SpeseAutomatiche::InsSpeseStandard(f, segno, moneta, iva, codice);
            } catch (...) {
                if (!errore)
                    errore = std::current_exception();
            }
        }
        if (errore)
            std::rethrow_exception(errore);
        return cambiato;
    }
};

}  // namespace

namespace Documenti {

void installaSpeseAutomatiche()
{
    Testata::fabbricaSpese() = [] { return std::unique_ptr<Testata::SpeseTestata>(std::make_unique<SpeseHeader>()); };
}

}  // namespace Documenti
