#pragma once
// The rules of the detail row's fields that need no window: the codes behind the non-text
// controls, the descriptive row's three flags, the prices and quantities the field keys and
// exits compute. The window applies them to its controls.
#include <QString>
#include <QStringList>
#include <Qt>
#include <array>

namespace Dettaglio {

// The option showing a stored e-invoice line type code ("SC", "PR", "AB", "AC": the options 1 to
// 4 "Sconto", "Premio", "Abbuono", "Spesa Accessoria"), any case; 0 ("Normale") for blank or a
// code outside the list.
int OpzioneTipoCesPrest(const QString &codice);

// The three flags of a descriptive row ("in XML", "su carta", "Altri dati per articolo"), by
// position: "S" ticked, "N" cleared, anything else (a blank, a missing position) undecided.
std::array<Qt::CheckState, 3> StatiDescrittiva(const QString &descPers1);
// The letter of a check box state: "S", "N", or one blank for an undecided box, so that every
// flag keeps its position.
QString LetteraStato(Qt::CheckState s);
// The flags of a new descriptive row from the three settings.
QString DescPers1Nuova(bool inXml, bool suCarta, bool altriDati);

// The target row type of the row-type buttons 0 to 5: "D", "A" or "C".
QString TipoRigaDaPulsante(int indice);

// The unit price a price list gives once the customer's zone discount is taken off: a
// non-negative list price never goes below 0, a negative one is left as computed. An article
// of sector "N" takes no zone discount.
double PrezzoConZona(double prezzoListino, double scontoZona, const QString &settore);

// The packages a quantity fills: quantity / pieces per package rounded up, to 2 decimals when
// packages may have decimals, else to a whole number. 0 pieces per package gives 0.
double ColliDaQta(double qta, double pezziPerCollo, bool colliDecimali);

// The conversion factor a unit of measure takes from the article: its sales factor when it is
// the sales unit, its purchase factor when the purchase unit, "1" for the base unit, else
// blank; units compared without regard to case, in that order.
struct UnitaArticolo {
    QString um, umAcq, umVen;
    QString fatConAcq, fatConVen;
};
QString FatConDaUM(const QString &um, const UnitaArticolo &art);

// The message of a line whose supplier lot forbids changing the article.
QString TestoLottoRiga(const QString &gruppo, const QString &mastro, const QString &conto, const QString &lotto,
                       int nrProgLotto);

}  // namespace Dettaglio
