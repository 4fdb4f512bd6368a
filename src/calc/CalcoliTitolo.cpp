/*
 * Composes window titles and promotion notices; VerMsgPromozione tests the result set's current
 * row and leaves the wording to MsgPromozione.
 */
#include "calc/CalcoliTitolo.h"

#include "calc/CalcoliImpostazioni.h"
#include "suite/core/GestRec.h"

namespace Calcoli {

QString PrepTitolo(const QString &caption, const std::optional<QString> &azienda)
{
    // Only an omitted company falls back to the description: an empty one stays, leaving "caption
    // - ".
    return caption + QStringLiteral(" - ") + azienda.value_or(stato().calcoli.gsDescAzie);
}

std::optional<Comune::Messaggi::Messaggio> VerMsgPromozione(const GestRec &rec, const QString &chiave)
{
    if (!Funzioni::UgualeTesto(rec.LeggiCampoRec(chiave, QStringLiteral("MessProm")).toString(), QStringLiteral("S")))
        return std::nullopt;
    return MsgPromozione(rec.LeggiCampoRec(chiave, QStringLiteral("Descrizione")).toString());
}

Comune::Messaggi::Messaggio MsgPromozione(const QString &descrizione)
{
    // With an empty description the text ends at the line break.
    return Comune::Messaggi::avviso(QStringLiteral("Articolo con prezzo in promozione: \r\n") + descrizione);
}

}  // namespace Calcoli
