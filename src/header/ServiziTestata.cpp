/*
 * Keeps the replaceable factory of the expense service and looks up the notices for commands that
 * cannot run.
 */
#include "header/ServiziTestata.h"
#include "suite/core/Servizi.h"

using namespace Qt::Literals::StringLiterals;

namespace Testata {

namespace {
struct ServizioFabbricaSpese {
    using Tipo = std::function<std::unique_ptr<SpeseTestata>()>;
    // The default is a callable factory whose product is null, so test the pointer it makes, not
    // the factory.
    static Tipo predefinito() { return [] { return std::unique_ptr<SpeseTestata>(); }; }
};
}  // namespace

// Returned by reference: assigning to the result installs another factory.
std::function<std::unique_ptr<SpeseTestata>()> &fabbricaSpese() { return servizi().di<ServizioFabbricaSpese>(); }

QString TestoNonDisponibile(const QString &chiave)
{
    static const std::map<QString, QString> testi = {
        {u"dettaglio"_s, u"La gestione del dettaglio non è disponibile"_s},
        {u"spese"_s, u"La gestione delle spese non è disponibile"_s},
        {u"scadenziario"_s, u"La gestione dello scadenziario non è disponibile"_s},
        {u"ripristino"_s, u"L'annullamento della stampa non è disponibile"_s},
        {u"fealtro"_s, u"La gestione degli altri dati per fattura elettronica non è disponibile"_s},
        {u"ripricont"_s, u"Il ripristino da contabilizzazione non è disponibile"_s},
    };
    // Keys in the table must be lower case: "Spese" is looked up as "spese", and an entry with
    // capitals would never match.
    const auto it = testi.find(chiave.toLower());
    return it != testi.end() ? it->second : u"Funzione non disponibile"_s;
}

}  // namespace Testata
