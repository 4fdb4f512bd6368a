#include "header/RipristiniTestata.h"
#include "header/ServiziTestata.h"
#include "posting/DeContabFat.h"
#include "posting/ServiziRipristino.h"
#include "shell/MsgCom.h"

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace Ripristino {

namespace {

// The reverse paths the header window reaches. The restore of printed invoices needs the
// stock-movement engine, which this program does not have yet: the command says so before it
// asks anything, and changes nothing.
class RipristiniFattura final : public Testata::Ripristini {
public:
    bool RipriFatStampateDisponibile() const override { return false; }
    void RipriFatStampate(const Testata::FiltroRipristino &) override
    {
        frmMsgCom::msgCom(Testata::TestoNonDisponibile(u"ripristino"_s), u"&Ok"_s);
    }
    std::unique_ptr<Testata::scDeContabFat> nuovoDeContab() override { return std::make_unique<scDeContabFat>(); }
};

}  // namespace

void installaDeContab()
{
    Testata::fabbricaRipristini() = [] { return std::make_unique<RipristiniFattura>(); };
}

}  // namespace Ripristino
