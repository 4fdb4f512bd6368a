#include "suite/ui/LarghezzaColonne.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QHash>
#include <QPointer>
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

// The watcher of a grid's headings: it remembers the twips each column was given and sets the
// widths again when what they depend on changes.
class GuardiaTitoli : public QObject {
public:
    explicit GuardiaTitoli(QTableView &griglia) : QObject(&griglia), m_griglia(griglia)
    {
        setObjectName(QStringLiteral("GuardiaTitoli"));
        griglia.installEventFilter(this);
        griglia.horizontalHeader()->installEventFilter(this);
        collegaModello();
    }
    static GuardiaTitoli &di(QTableView &griglia)
    {
        auto *g = griglia.findChild<GuardiaTitoli *>(QStringLiteral("GuardiaTitoli"), Qt::FindDirectChildrenOnly);
        return g ? *g : *new GuardiaTitoli(griglia);
    }
    void ricordaTwips(int colonna, double twips) { m_twips.insert(colonna, twips); }

    // Every column again: its twips for the font of now, and never narrower than its heading.
    void riapplica()
    {
        collegaModello();
        if (!m_griglia.model())
            return;
        for (int c = 0; c < m_griglia.model()->columnCount(); ++c) {
            if (const auto it = m_twips.constFind(c); it != m_twips.cend() && *it > 0 && m_griglia.columnWidth(c) > 0)
                ImpLarghezzaColonnaPx(m_griglia, c, PixelDaTwip(m_griglia, *it));
            else
                AllargaAlTitolo(m_griglia, c);
        }
    }

    void allarga()
    {
        for (int c = 0; m_griglia.model() && c < m_griglia.model()->columnCount(); ++c)
            AllargaAlTitolo(m_griglia, c);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
            // After the change has reached the header's own font and metrics.
            QMetaObject::invokeMethod(this, [this] { riapplica(); }, Qt::QueuedConnection);
        return QObject::eventFilter(o, e);
    }

private:
    void collegaModello()
    {
        QAbstractItemModel *m = m_griglia.model();
        if (m == m_modello)
            return;
        if (m_modello)
            disconnect(m_modello, nullptr, this, nullptr);
        m_modello = m;
        if (!m)
            return;
        connect(m, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o, int primo, int ultimo) {
            if (o != Qt::Horizontal)
                return;
            for (int c = primo; c <= ultimo; ++c)
                AllargaAlTitolo(m_griglia, c);
        });
        // New rows or columns keep the widths the clerk may have changed: only a heading that no
        // longer fits widens its column.
        connect(m, &QAbstractItemModel::modelReset, this, &GuardiaTitoli::allarga);
        connect(m, &QAbstractItemModel::columnsInserted, this, &GuardiaTitoli::allarga);
    }

    QTableView &m_griglia;
    QPointer<QAbstractItemModel> m_modello;
    QHash<int, double> m_twips;
};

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
    if (twips <= 0 || !colonnaValida(griglia, colonna))
        return;
    GuardiaTitoli::di(griglia).ricordaTwips(colonna, twips);
    ImpLarghezzaColonnaPx(griglia, colonna, PixelDaTwip(griglia, twips));
}

void TitoliSempreInteri(QTableView &griglia)
{
    GuardiaTitoli::di(griglia).riapplica();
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
