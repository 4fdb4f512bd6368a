/*
 * Fills one Impostazioni value with the company's currency and rounding settings. Menu variables
 * come first, each with its default, then two parameters of the section Tutti, and last the
 * decimals of the currencies. That last step looks up the currency codes just read, so it cannot
 * move ahead of them.
 */
#include "calc/CalcoliImpostazioni.h"

#include "calc/CalcoliInterno.h"
#include "calc/CalcoliValute.h"

namespace Calcoli {

Impostazioni LeggiImpostazioni(const Comune::DbDitta &ditta)
{
    // Throws std::logic_error when the connection carries no menu, before any setting is read.
    MenuClient &menu = interno::menu(ditta);
    Impostazioni imp;
    const auto var = [&menu](const char *nome, const QString &predefinito) {
        return menu.LeggiVar(QString::fromUtf8(nome), predefinito).toString();
    };
    imp.moneta = var("Ditta.Moneta", QStringLiteral("Euro"));
    imp.codLira = var("Ditta.CodLira", QStringLiteral("L."));
    imp.codEuro = var("Ditta.CodEuro", QStringLiteral("Euro"));
    imp.operCambio = var("Ditta.OperCambio", QStringLiteral("/"));
    imp.cambioLiraEuro = var("Ditta.CambioLiraEuro", QStringLiteral("1936,27"));
    imp.numDecQtaAz = Funzioni::ValInt(menu.LeggiVar(QStringLiteral("Mag.NumDecQta"), 0));
    imp.descAzie = var("DescAzie", QString());
    imp.gesArtFor = Funzioni::UgualeTesto(var("Mag.GesArtFor", QString()).trimmed(), QStringLiteral("S"));
    imp.arrotIvaEuro =
        LeggiParPers(menu, QStringLiteral("Tutti"), QStringLiteral("ArrotIvaEuro"), QVariant(QStringLiteral("A")))
            .toString();
    // "S" in either case turns the intermediate rounding of unit prices on, as the shell reads it.
    imp.arrUnitIntermedio = Funzioni::UgualeTesto(
        LeggiParPers(menu, QStringLiteral("Tutti"), QStringLiteral("ArrUnitIntermedio"), QVariant(QString())).toString(),
        QStringLiteral("S"));
    imp.numDecLire = LeggiMoneta(ditta, imp.codLira).numDec;
    imp.numDecEuro = LeggiMoneta(ditta, imp.codEuro).numDec;
    // The company currency gives its numDecGest here, whereas the two codes above give their
    // numDec.
    imp.numDecGestMon = LeggiMoneta(ditta, imp.moneta).numDecGest;
    return imp;
}

}  // namespace Calcoli
