#include "detail/FinestraCompetenza.h"

namespace Dettaglio {

std::function<std::unique_ptr<FinestraCompetenza>()> &fabbricaCompetenza()
{
    static std::function<std::unique_ptr<FinestraCompetenza>()> f;
    return f;
}

}  // namespace Dettaglio
