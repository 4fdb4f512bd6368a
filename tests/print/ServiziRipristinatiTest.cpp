// The services a test replaces by hand (the windows of a line, the lot rules, the menu's
// shortcuts, the print's dialogs, writers and sender, the printing system, the text question and
// the splash) live in the services object: a snapshot of it, which the test runner takes around
// every test, puts each one back.
#include "SceltaStampaProva.h"
#include "common/Messaggi.h"
#include "detail/FinestraLivelli.h"
#include "detail/FinestraTracciabilita.h"
#include "print/FrmSceltaStam.h"
#include "print/GanciStampa.h"
#include "print/SceltaStampa.h"
#include "print/Stampanti.h"
#include "suite/core/Servizi.h"
#include "suite/ui/FileStampa.h"
#include "suite/ui/FinestraBase.h"
#include "suite/ui/InvioEmail.h"

#include <gtest/gtest.h>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace serviziripristinatitest {
namespace {

struct Caso {
    std::string nome;
    std::function<void()> sostituisci;     // puts a value of the test's own into the slot
    std::function<bool()> sostituito;      // whether the slot holds it
};

// A slot holding a function: replaced by a function of a type of its own.
template <class Tipo>
Caso casoFunzione(const char *nome, Tipo &(*slot)())
{
    using Risultato = typename Tipo::result_type;
    // Takes any arguments and returns a default value, so it fits every function type used below,
    // void results included. Its closure type exists nowhere outside this template, which makes it
    // recognisable inside a std::function.
    const auto marca = [](auto &&...) -> Risultato { return Risultato(); };
    // The slot is kept as an accessor and called again at each use, so the check reads what is
    // there at that moment. A std::function cannot be compared with another, hence the comparison
    // of target types; an empty one reports void and does not match.
    return {nome, [slot, marca] { slot() = marca; }, [slot, marca] { return slot().target_type() == typeid(marca); }};
}

// The methods do nothing, since the test compares the object's address and does not call the
// rules.
class RegoleFinte : public Dettaglio::RegoleLottiRiga {
public:
    Dettaglio::LuoghiRiga Luoghi(const Dettaglio::DocLotti &) override { return {}; }
    QString VerCancLottiRiga(const Dettaglio::DocLotti &, int32_t) override { return {}; }
    void CancellaLottiRiga(const Dettaglio::DocLotti &, int32_t, const std::function<void()> &) override {}
    void LottiDopoScarto(const Dettaglio::DocLotti &) override {}
};

class InputFinto : public Comune::Messaggi::Input {
public:
    std::optional<QString> chiediTesto(const QString &, const QString &, const QString &) override { return {}; }
};

class SplashFinto : public Comune::Messaggi::Splash {
public:
    void mostra(const Comune::Messaggi::DatiSplash &) override {}
    void chiudi() override {}
};

std::vector<Caso> casi()
{
    static provascelta::SistemaFinto sistema;
    static InputFinto input;
    static SplashFinto splash;
    static const auto regole = std::make_shared<RegoleFinte>();
    return {
        casoFunzione("la fabbrica delle finestre dei livelli", &Dettaglio::fabbricaLivelli),
        casoFunzione("la fabbrica della finestra dei lotti", &Dettaglio::fabbricaTracciabilita),
        {"le regole dei lotti della riga", [] { Dettaglio::regoleLottiRiga() = regole; },
         [] { return Dettaglio::regoleLottiRiga() == regole; }},
        casoFunzione("le scorciatoie del menu", &FinestraBase::scorciatoieMenu),
        casoFunzione("lo scrittore della stampa su file", &FileStampa::scrittore),
        casoFunzione("chi invia l email", &InvioEmail::inviatore),
        casoFunzione("la finestra di scelta della stampa", &Stampa::finestraScelta),
        casoFunzione("la scelta dell uscita", &Stampa::sceltaUscita),
        casoFunzione("la richiesta dei dati dell email", &Stampa::richiestaEmail),
        casoFunzione("il dialogo del file", &FrmSceltaStam::dialogoFile),
        casoFunzione("la finestra dello zoom", &FrmSceltaStam::finestraZoom),
        {"il sistema di stampa", [] { Stampanti::impostaSistema(&sistema); },
         [] { return &Stampanti::sistema() == &sistema; }},
        {"la domanda di un testo", [] { Comune::Messaggi::impostaInput(&input); },
         [] {
             // The current input is read by exchange: the setter returns the former pointer, so
             // null goes in for a moment and the pointer found is put back at once. Without the
             // second call the check itself would empty the slot.
             Comune::Messaggi::Input *ora = Comune::Messaggi::impostaInput(nullptr);
             Comune::Messaggi::impostaInput(ora);
             return ora == &input;
         }},
        {"lo splash", [] { Comune::Messaggi::impostaSplash(&splash); },
         [] {
             // Read by the same exchange as the text question, and put back before the comparison.
             Comune::Messaggi::Splash *ora = Comune::Messaggi::impostaSplash(nullptr);
             Comune::Messaggi::impostaSplash(ora);
             return ora == &splash;
         }},
    };
}

class ServizioRipristinato : public ::testing::TestWithParam<Caso> {};

TEST_P(ServizioRipristinato, DopoLaProvaCheLoSostituisce)
{
    const Caso &c = GetParam();
    {
        // The snapshot must be taken before the replacement, and the inner block ends its life
        // before the last check: its destructor puts the services back.
        Servizi::Istantanea istantanea(servizi());
        c.sostituisci();
        // Without this check a replacement that never took effect would let the final one pass for
        // no reason.
        ASSERT_TRUE(c.sostituito());
    }
    EXPECT_FALSE(c.sostituito());
}

INSTANTIATE_TEST_SUITE_P(Servizi, ServizioRipristinato, ::testing::ValuesIn(casi()),
                         [](const ::testing::TestParamInfo<Caso> &info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique. Spaces are dropped and the letter
                             // after each becomes a capital: "lo splash" gives "LoSplash". That is
                             // why the case names are written without apostrophes.
                             std::string n;
                             bool maiuscola = true;
                             for (const char ch : info.param.nome) {
                                 if (ch == ' ') {
                                     maiuscola = true;
                                     continue;
                                 }
                                 // toupper is undefined for negative values, which a plain char
                                 // may hold, hence the cast to unsigned char.
                                 n += maiuscola ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
                                 maiuscola = false;
                             }
                             return n;
                         });

}  // namespace
}  // namespace serviziripristinatitest
