/*
 * Pure conversions and calculations for the detail row, with no state kept between calls. One
 * group maps stored letters and codes to control states and back. The rest computes prices,
 * packages and conversion factors or builds a message, and unrecognised input falls to a default
 * instead of failing.
 */
#include "detail/RegoleCampi.h"

#include "suite/core/FunzioniNumeri.h"
#include "suite/core/FunzioniTesto.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Dettaglio {

namespace {
// The position is the option number, so the order matters; slot 0 stands for no code.
const std::array<QString, 5> kTipiCesPrest{QString(), u"SC"_s, u"PR"_s, u"AB"_s, u"AC"_s};
}

int OpzioneTipoCesPrest(const QString &codice)
{
    const QString c = codice.trimmed().toUpper();
    // Starts at 1 so that a blank code reaches the final 0; " pr " gives 2.
    for (size_t i = 1; i < kTipiCesPrest.size(); ++i)
        if (c == kTipiCesPrest[i])
            return static_cast<int>(i);
    return 0;
}

std::array<Qt::CheckState, 3> StatiDescrittiva(const QString &descPers1)
{
    std::array<Qt::CheckState, 3> s{};
    for (int i = 0; i < 3; ++i) {
        // The length check keeps at() in range: "SN" gives ticked, cleared, undecided.
        const QChar c = i < descPers1.size() ? descPers1.at(i) : u' ';
        s[static_cast<size_t>(i)] = c == u'S' ? Qt::Checked : c == u'N' ? Qt::Unchecked : Qt::PartiallyChecked;
    }
    return s;
}

QString LetteraStato(Qt::CheckState s)
{
    switch (s) {
    case Qt::Checked: return u"S"_s;
    case Qt::Unchecked: return u"N"_s;
    default: return u" "_s;
    }
}

QString DescPers1Nuova(bool inXml, bool suCarta, bool altriDati)
{
    // Unlike LetteraStato this never yields a blank: true, false, true gives "SNS".
    const auto l = [](bool b) { return b ? u"S"_s : u"N"_s; };
    return l(inXml) + l(suCarta) + l(altriDati);
}

QString TipoRigaDaPulsante(int indice)
{
    switch (indice) {
    case 0:
    case 3: return u"D"_s;
    case 2:
    case 5: return u"C"_s;
    // Buttons 1 and 4 land here, as does any index outside 0 to 5.
    default: return u"A"_s;
    }
}

double PrezzoConZona(double prezzoListino, double scontoZona, const QString &settore)
{
    if (settore.trimmed().compare(u"N"_s, Qt::CaseInsensitive) == 0)
        return prezzoListino;
    const double r = prezzoListino - scontoZona;
    // List price 10 less 12 gives 0, while -5 less 2 stays -7.
    return prezzoListino >= 0 ? std::max(0.0, r) : r;
}

double ColliDaQta(double qta, double pezziPerCollo, bool colliDecimali)
{
    // Also keeps a negative divisor out of the division.
    if (pezziPerCollo <= 0)
        return 0;
    return Funzioni::Arrotonda(qta / pezziPerCollo, u"S"_s, 1, colliDecimali ? -2 : 0);
}

QString FatConDaUM(const QString &um, const UnitaArticolo &art)
{
    const auto uguale = [&um](const QString &a) { return um.trimmed().compare(a.trimmed(), Qt::CaseInsensitive) == 0; };
    // Tested first, so a sales unit that is also the base unit gives the sales factor, not "1".
    if (uguale(art.umVen))
        return art.fatConVen;
    if (uguale(art.umAcq))
        return art.fatConAcq;
    if (uguale(art.um))
        return u"1"_s;
    return QString();
}

QString TestoLottoRiga(const QString &gruppo, const QString &mastro, const QString &conto, const QString &lotto,
                       int nrProgLotto)
{
    QString t = u"In questa riga è stato inserito il lotto del fornitore "_s + gruppo + u'-' + mastro + u'-' + conto +
                u"\r\nCodice lotto: "_s + lotto;
    // The progressive number is shown only from 2 on.
    if (nrProgLotto > 1)
        t += u" nr. "_s + QString::number(nrProgLotto);
    return t + u" e non è quindi possibile cambiare il codice articolo"_s;
}

}  // namespace Dettaglio
