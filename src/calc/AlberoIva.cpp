/*
 * Builds the VAT tree and reaches its nodes by text key, each level finding its child and passing
 * the remaining keys down. A parent must be added before anything under it, because lookups never
 * create nodes. Amounts are stored separately at each level, and nothing here sums children into
 * their parent. References handed out stay valid while other nodes are added, but not after their
 * node is removed or its collection cleared.
 */
#include "calc/AlberoIva.h"

QString ChiaveCdcComp(const QString &psCentroDiCosto, const QString &psCompetenza)
{
    // Cost centre "10" with accrual "2024" gives "C10D2024"; two empty texts still give a usable
    // key, "CD".
    return QStringLiteral("C") + psCentroDiCosto + QStringLiteral("D") + psCompetenza;
}

// ---- scControP

bool scControP::obCdcCompEsiste(const QString &psCentroDiCosto, const QString &psCompetenza) const
{
    return ocCdcCompetenza.trova(ChiaveCdcComp(psCentroDiCosto, psCompetenza)) != nullptr;
}

void scControP::AddCdcComp(const QString &psCentroDiCosto, const QString &psCompetenza)
{
    auto n = std::make_unique<scControPCDCComp>();
    n->osKey = ChiaveCdcComp(psCentroDiCosto, psCompetenza);
    n->osCentroDiCosto = psCentroDiCosto;
    n->osCompetenza = psCompetenza;
    // The key is copied first: in the call below, n may already be moved from when the other
    // argument is evaluated.
    const QString chiave = n->osKey;
    ocCdcCompetenza.Add(chiave, std::move(n));
}

scControPCDCComp &scControP::ogCdcComp(const QString &psCentroDiCosto, const QString &psCompetenza) const
{
    return ocCdcCompetenza.Item(ChiaveCdcComp(psCentroDiCosto, psCompetenza));
}

// ---- scIva

scIva::scIva() : m_merceSco(1, 0.0) {}

Valuta &scIva::odCP(CampoImporto campo, const QString &psConto, bool pbConto, const QString &psCentroDiCosto,
                    const QString &psCompetenza)
{
    scControP &conto = ocCollControPte.Item(psConto);
    // With pbConto true the cost centre and accrual are ignored, so they need not name an existing
    // node.
    if (pbConto)
        return conto.*campo;
    return conto.ogCdcComp(psCentroDiCosto, psCompetenza).*campo;
}

Valuta scIva::odCP(CampoImporto campo, const QString &psConto, bool pbConto, const QString &psCentroDiCosto,
                   const QString &psCompetenza) const
{
    const scControP &conto = ocCollControPte.Item(psConto);
    if (pbConto)
        return conto.*campo;
    return conto.ogCdcComp(psCentroDiCosto, psCompetenza).*campo;
}

bool scIva::obCPEsiste(const QString &psConto) const
{
    return ocCollControPte.trova(psConto) != nullptr;
}

bool scIva::obCdcCompEsiste(const QString &psConto, const QString &psCentroDiCosto,
                            const QString &psCompetenza) const
{
    return ocCollControPte.Item(psConto).obCdcCompEsiste(psCentroDiCosto, psCompetenza);
}

void scIva::CPClear() { ocCollControPte.Clear(); }

void scIva::AddControP(const QString &psConto, const QString &psCentroDiCosto, const QString &psCompetenza)
{
    auto n = std::make_unique<scControP>();
    n->osConto = psConto;
    // The first cost-centre node goes in before the account joins the tree, so a duplicate account
    // is dropped whole and the existing one gains nothing.
    n->AddCdcComp(psCentroDiCosto, psCompetenza);
    ocCollControPte.Add(psConto, std::move(n));
}

void scIva::AddCdcComp(const QString &psConto, const QString &psCentroDiCosto, const QString &psCompetenza)
{
    ocCollControPte.Item(psConto).AddCdcComp(psCentroDiCosto, psCompetenza);
}

scControP &scIva::ogControp(const QString &psControP) const { return ocCollControPte.Item(psControP); }

scControPCDCComp &scIva::ogCdcComp(const QString &psControP, const QString &psCentroDiCosto,
                                   const QString &psCompetenza) const
{
    return ocCollControPte.Item(psControP).ogCdcComp(psCentroDiCosto, psCompetenza);
}

void scIva::PrepMerceSco(int16_t piIndSconto)
{
    const int k = oiNumSconti;
    // Levels never shrink: a request at or below the current count, zero and negatives included,
    // changes nothing.
    if (piIndSconto <= k)
        return;
    const auto n = static_cast<size_t>(piIndSconto) + 1;
    if (k == 0) {
        // First-time levels hold 0.0, not odMerce, until they are written.
        m_merceSco.assign(n, 0.0);
    } else {
        // With k = 2, level 2 at 90.0 and a request for 4, levels 3 and 4 both start at 90.0.
        const double ultimo = m_merceSco[static_cast<size_t>(k)];
        m_merceSco.resize(static_cast<size_t>(k) + 1);
        m_merceSco.resize(n, ultimo);
    }
    // The count must stay equal to the array's last index, since the next growth reads that slot
    // unchecked.
    oiNumSconti = piIndSconto;
}

double scIva::odMerceSco(int16_t piIndSconto) const
{
    // Tested before the bounds: with 3 levels, 4 gives odMerce, while -1 fails with 9.
    if (piIndSconto > oiNumSconti || oiNumSconti == 0)
        return odMerce.aDouble();
    if (piIndSconto < 0 || static_cast<size_t>(piIndSconto) >= m_merceSco.size())
        throw ErroreCalcolo(ErroreCalcolo::IndiceFuoriIntervallo,
                            QStringLiteral("Indice fuori dall'intervallo: %1").arg(piIndSconto));
    return m_merceSco[static_cast<size_t>(piIndSconto)];
}

void scIva::odMerceSco(int16_t piIndSconto, double pdImpScontato)
{
    // Before PrepMerceSco only index 0 is accepted.
    if (piIndSconto < 0 || static_cast<size_t>(piIndSconto) >= m_merceSco.size())
        throw ErroreCalcolo(ErroreCalcolo::IndiceFuoriIntervallo,
                            QStringLiteral("Indice fuori dall'intervallo: %1").arg(piIndSconto));
    m_merceSco[static_cast<size_t>(piIndSconto)] = pdImpScontato;
}

// ---- scIve

bool scIve::obEsiste(const QString &psIva) const
{
    return ocCollIva.trova(psIva) != nullptr;
}

void scIve::Clear() { ocCollIva.Clear(); }

void scIve::AddIva(const QString &psIva)
{
    auto n = std::make_unique<scIva>();
    n->osIva = psIva;
    // "a22" and "A22" are the same code; osIva keeps the spelling added first.
    ocCollIva.Add(psIva, std::move(n));
}

// Const, yet the node returned is modifiable; the by-code setters write through it.
scIva &scIve::ogIva(const QString &psIva) const { return ocCollIva.Item(psIva); }

int16_t scIve::oiNumSconti(const QString &psIva) const { return ogIva(psIva).oiNumSconti; }

double scIve::odMerceSco(const QString &psIva, int16_t piIndSconto) const
{
    return ogIva(psIva).odMerceSco(piIndSconto);
}

void scIve::odMerceSco(const QString &psIva, int16_t piIndSconto, double pdImpScontato)
{
    ogIva(psIva).odMerceSco(piIndSconto, pdImpScontato);
}

void scIve::PrepMerceSco(const QString &psIva, int16_t piIndSconto) { ogIva(psIva).PrepMerceSco(piIndSconto); }
