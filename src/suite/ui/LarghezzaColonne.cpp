#include "suite/ui/LarghezzaColonne.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <cmath>

namespace Funzioni {

namespace {

constexpr int kMinimo = 8;

bool colonnaValida(const QTableView &griglia, int colonna)
{
    return griglia.model() && colonna >= 0 && colonna < griglia.model()->columnCount();
}

}  // namespace

double CarattereMedio(const QTableView &griglia)
{
    static const QString campione = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // A window sets its columns one by one in the same font: the sample is measured once per font.
    static QFont ultimo;
    static double misura = -1;
    const QFont &font = griglia.font();
    if (misura < 0 || !(font == ultimo)) {
        ultimo = font;
        misura = QFontMetricsF(font).horizontalAdvance(campione) / campione.size();
    }
    return misura;
}

int PixelDaTwip(const QTableView &griglia, double twips)
{
    if (twips <= 0)
        return 0;
    const double fattore = CarattereMedio(griglia) / CarattereMedioRif;
    return std::max(kMinimo, static_cast<int>(std::lround(twips / TwipPerPixelRif * fattore)));
}

int LarghezzaTitolo(const QTableView &griglia, int colonna)
{
    if (!colonnaValida(griglia, colonna))
        return 0;
    // The header's own measure: the caption in the header's font with the style's margins (and
    // the sort indicator when one is shown).
    const QHeaderView *h = griglia.horizontalHeader();
    const bool nascosta = h->isSectionHidden(colonna);
    if (nascosta)
        return 0;
    return std::max(0, h->sectionSizeHint(colonna));
}

void ImpLarghezzaColonnaPx(QTableView &griglia, int colonna, int pixel)
{
    if (!colonnaValida(griglia, colonna))
        return;
    griglia.setColumnWidth(colonna, pixel <= 0 ? 0 : std::max({kMinimo, pixel, LarghezzaTitolo(griglia, colonna)}));
}

void ImpLarghezzaColonna(QTableView &griglia, int colonna, double twips)
{
    if (twips > 0)
        ImpLarghezzaColonnaPx(griglia, colonna, PixelDaTwip(griglia, twips));
}

void AllargaAlTitolo(QTableView &griglia, int colonna)
{
    if (!colonnaValida(griglia, colonna) || griglia.isColumnHidden(colonna))
        return;
    const int attuale = griglia.columnWidth(colonna);
    if (attuale > 0)
        griglia.setColumnWidth(colonna, std::max(attuale, LarghezzaTitolo(griglia, colonna)));
}

}  // namespace Funzioni
