#include "calc/CalcoliTitolo.h"

#include "calc/CalcoliImpostazioni.h"
#include "suite/core/GestRec.h"
#include "suite/ui/Domande.h"

namespace Calcoli {

QString PrepTitolo(const QString &caption, const std::optional<QString> &azienda)
{
    return caption + QStringLiteral(" - ") + azienda.value_or(stato().calcoli.descAzie);
}

void VerMsgPromozione(const GestRec &rec, const QString &chiave)
{
    if (Uguale(rec.LeggiCampoRec(chiave, QStringLiteral("MessProm")).toString(), QStringLiteral("S")))
        MostraMsgPromozione(rec.LeggiCampoRec(chiave, QStringLiteral("Descrizione")).toString());
}

void MostraMsgPromozione(const QString &descrizione)
{
    Domande::avvisa(QStringLiteral("Articolo con prezzo in promozione: \r\n") + descrizione);
}

}  // namespace Calcoli
