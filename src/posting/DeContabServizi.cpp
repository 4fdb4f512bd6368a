#include "header/api/RipristiniTestata.h"
#include "posting/DeContabFat.h"
#include "posting/RipriFat.h"
#include "posting/ServiziRipristino.h"

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace Ripristino {

namespace {

// The reverse paths the header window reaches: printed back to not printed, posted back to
// printed.
class RipristiniFattura final : public Testata::Ripristini {
public:
    void RipriFatStampate(const Testata::FiltroRipristino &filtro) override
    {
        RipriFat run;
        run.RipriFatStampate(filtro);
    }
    std::unique_ptr<Testata::scDeContabFat> nuovoDeContab() override { return std::make_unique<scDeContabFat>(); }
};

}  // namespace

void installaDeContab()
{
    Testata::fabbricaRipristini() = [] { return std::make_unique<RipristiniFattura>(); };
}

}  // namespace Ripristino
