#pragma once
// Window titles and the promotion notice.
#include <QString>
#include <optional>

class GestRec;

namespace Calcoli {

// The window's title: its caption, " - " and the company text (omitted: the company description).
QString PrepTitolo(const QString &caption, const std::optional<QString> &azienda = std::nullopt);

// Shows the promotion notice when the current row of the promotion result set asks for it
// (MessProm "S", in any case), with the row's Descrizione.
void VerMsgPromozione(const GestRec &rec, const QString &chiave);

// Shows "Articolo con prezzo in promozione: ", a line break and the description, with the single
// button "&Ok", and waits for the user.
void MostraMsgPromozione(const QString &descrizione);

}  // namespace Calcoli
