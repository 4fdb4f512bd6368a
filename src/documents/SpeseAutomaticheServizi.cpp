#include "documents/ServiziDocumenti.h"
#include "documents/SpeseAutomatiche.h"
#include "header/ServiziTestata.h"
#include "suite/core/Funzioni.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"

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

using Fattura = Testata::FatturaSpeseTestata;

FatturaSpese fatturaDi(const Fattura &f) { return {Comune::dittaCorrente(), stato().gsTabSpese, f.anno, f.numRif}; }

// One side of the change, with the switch that decides the row (`flag`: the bank-charge or the
// stamp-duty switch of that side).
LatoSpesa lato(const Fattura::Lato &l, const QString &flag) { return {l.segnoDoc, l.cliente, l.pagamento, l.moneta, flag}; }

// The header's expense steps on the routines above. The header's own switches always decide the
// payment-terms rows, so the customer's PianoConti switches are not read here.
class SpeseHeader final : public Testata::SpeseTestata {
public:
    bool VerAggCambioSpesePag(const Fattura &f) override
    {
        return SpeseAutomatiche::AggSpeBanPag(fatturaDi(f), lato(f.base, f.base.speseBan), lato(f.ora, f.ora.speseBan),
                                              f.iva);
    }

    bool VerAggCambioSpesePerc(const Fattura &f) override
    {
        // A stamp-duty row takes its expense code's own VAT code, whatever the invoice's.
        return SpeseAutomatiche::AggBolliPag(fatturaDi(f), lato(f.base, f.base.bolli), lato(f.ora, f.ora.bolli), QString());
    }

    bool AggSpesaClie(const Fattura &w) override
    {
        const FatturaSpese f = fatturaDi(w);
        bool cambiato = false;
        // The remembered code becomes the current one with the other base values once the save
        // is committed (the header's SalDatiBase).
        if (w.spesaClieAutom && !Funzioni::UgualeTesto(w.ora.spesaClie.trimmed(), w.base.spesaClie.trimmed()))
            cambiato |= SpeseAutomatiche::CambiaSpesaClie(f, w.base.spesaClie, w.ora.spesaClie, w.base.segnoDoc,
                                                          w.ora.segnoDoc, w.ora.moneta, w.iva);
        const QString cassa = codiceCassaPrev(f.ditta);
        if (!cassa.isEmpty() && !SpeseAutomatiche::EsisteSpesaCassaPrev(f))
            cambiato |= SpeseAutomatiche::CambiaSpesaClie(f, cassa, w.cassaPrev ? cassa : QString(), w.base.segnoDoc,
                                                          w.ora.segnoDoc, w.ora.moneta, w.iva);
        return cambiato;
    }

    bool AggSpeseStandard(const Fattura &w) override
    {
        const FatturaSpese f = fatturaDi(w);
        const QString cassa = codiceCassaPrev(f.ditta);
        std::vector<QString> codici{QString()};  // blank: the standard expenses
        if (!cassa.isEmpty() && w.cassaPrev)
            codici.push_back(cassa);
        if (w.spesaClieAutom && !Funzioni::Vuoto(w.ora.spesaClie))
            codici.push_back(w.ora.spesaClie);
        // Each kind is added even when one before it failed; the first failure is told after.
        bool cambiato = false;
        std::exception_ptr errore;
        for (const QString &codice : codici) {
            try {
                cambiato |= SpeseAutomatiche::InsSpeseStandard(f, w.ora.segnoDoc, w.ora.moneta, w.iva, codice);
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
