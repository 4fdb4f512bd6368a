#include "calc/CalcoliIva.h"

#include "calc/CalcoliImpostazioni.h"
#include "common/UtilitaDb.h"
#include "suite/core/Funzioni.h"

#include <cmath>

namespace Calcoli {

namespace {

const QString A = QStringLiteral("A");

// Directed VAT rounding: asked for by the setting, or forced by a currency with fewer than two
// decimals (where the nearest unit would lose too much).
bool arrotondamentoDiretto(int decimali)
{
    return Funzioni::UgualeTesto(stato().calcoli.gsArrotIvaEuro, QStringLiteral("S")) || decimali < 2;
}

// Both values rounded to the nearest at eight decimals, then compared: -1, 0 or 1.
int confronta8(double a, double b)
{
    return Comune::ConfrValArrot(a, b, -8);
}

}  // namespace

double CalcImposta(double imponibile, double aliquota, int decimali)
{
    QString modo = A;
    if (arrotondamentoDiretto(decimali))
        modo = imponibile >= 0 ? QStringLiteral("S") : QStringLiteral("I");
    return Funzioni::Arrotonda(imponibile * aliquota / 100, modo, 1, -decimali);
}

double CalcIvato(double importo, double aliquota, int decimali, const QString &modo)
{
    if (aliquota == 0)
        return importo;
    const double netto = Funzioni::Arrotonda(importo, modo, 1, -decimali);
    return netto + CalcImposta(netto, aliquota, decimali);
}

double ScorporaIva(double lordo, double aliquota, int decimali)
{
    const bool vicino = !arrotondamentoDiretto(decimali);
    if (aliquota == 0)
        return lordo;
    const double quoziente = lordo * 100 / (100 + aliquota);
    double imponibile = Funzioni::Arrotonda(quoziente, vicino ? A : QStringLiteral("T"), 1, -decimali);
    if (vicino) {
        // Taxable plus VAT must not exceed the gross. Compared by size, so that a credit note gets
        // the mirror image of the invoice it reverses (-0.08 at 22 % gives -0.06, as 0.08 gives 0.06).
        const double iva = CalcImposta(imponibile, aliquota, decimali);
        if (confronta8(std::fabs(imponibile + iva), std::fabs(lordo)) == 1)
            imponibile = Funzioni::Arrotonda(quoziente, QStringLiteral("T"), 1, -decimali);
    }
    return imponibile;
}

double CalcImpRitAcc(Valuta &base, double aliquota, int decimali)
{
    if (confronta8(aliquota, 100) == -1)
        return base.aDouble() * aliquota / 100;
    double percentuale = 0;
    double quota = 0;
    DividiPercRitAcc(aliquota, percentuale, quota);
    base = Valuta::daDouble(Funzioni::Arrotonda(base.aDouble() * quota / 100, A, 1, -decimali));
    return base.aDouble() * percentuale / 100;
}

void DividiPercRitAcc(double aliquota, double &percentuale, double &quota)
{
    const double intera = std::floor(aliquota);
    percentuale = Funzioni::Arrotonda(intera / 100, A, 1, -2);
    // The four digits after "0," of the fraction written with four decimals.
    const QString cifre = QString::number(aliquota - intera, 'f', 4).trimmed().mid(2);
    quota = Funzioni::Arrotonda(Funzioni::ValDbl(cifre) / 100, A, 1, -2);
    if (quota == 0)
        quota = 100;
}

bool VerScontoPagInDet(MenuClient &menu, const QString &pagamento, const QString &sezione)
{
    const QVariant lista = LeggiParPers(menu, sezione, QStringLiteral("ScontoPagInDet"), QVariant(QString()));
    if (Funzioni::Vuoto(pagamento, Funzioni::TipoDato::Testo, false)
        || Funzioni::Vuoto(lista, Funzioni::TipoDato::Testo, false))
        return false;
    // Whole items only: payment "1" must not be taken for "01" or "11".
    return Funzioni::InLista(pagamento, lista.toString(), QStringLiteral(","));
}

}  // namespace Calcoli
