#pragma once
// Window titles and the promotion notice.
#include "common/Messaggi.h"

#include <QString>
#include <optional>

class GestRec;

namespace Calcoli {

// The window's title: its caption, " - " and the company text (omitted: the company description).
QString PrepTitolo(const QString &caption, const std::optional<QString> &azienda = std::nullopt);

// The promotion notice when the current row of the promotion result set asks for it (MessProm
// "S", in any case), with the row's Descrizione; nothing otherwise.
std::optional<Comune::Messaggi::Messaggio> VerMsgPromozione(const GestRec &rec, const QString &chiave);

// The notice "Articolo con prezzo in promozione: ", a line break and the description.
Comune::Messaggi::Messaggio MsgPromozione(const QString &descrizione);

}  // namespace Calcoli
