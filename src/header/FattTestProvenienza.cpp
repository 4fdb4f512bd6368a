// The seventh page of the header, "(7) Documenti di Origine": the kind of origin of the invoice
// shown and the source documents (delivery notes, customer orders, quotes) its lines were billed
// from, through the lines' provenance or, for an invoice grouped from delivery notes, through the
// links of FatAccum. It only reads.
#include "header/FattTest.h"
#include "header/FattTestInterno.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/Piani.h"
#include "suite/ui/LarghezzaColonne.h"
#include "suite/ui/SorgenteRighe.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace FattTestInterno;

namespace {

// The header table of the source documents of an origin kind, and the caption of the kind.
struct Origine {
    const char16_t *codice;
    const char16_t *didascalia;
    const char16_t *testata;
};
constexpr Origine kOrigini[] = {
    {u"D", u"DDT", u"DdtTest"},
    {u"O", u"Ordine", u"OrdVenTest"},
    {u"P", u"Preventivo", u"PrevTest"},
};

}  // namespace

QString frmFattTest::SqlProvenienza(const QString &testata, bool raggruppata)
{
    const QString d = stato().gsTabDett.trimmed().isEmpty() ? u"FatDett"_s : stato().gsTabDett.trimmed();
    const QString colonne = u", MIN(%1.PreDoc) AS PrefDoc, MIN(%1.NumDoc) AS NumDoc, MIN(%1.DataDoc) AS DataDoc"_s.arg(testata);
    const QString condizione = u" WHERE UPPER(%1.TipoProv) = ? AND %1.Anno = ? AND %1.NumRif = ?"_s.arg(d);
    // The invoice's lines, then each line's links and documents, all by their keys whatever the
    // statistics claim.
    const Motore motore = stato().motore;
    if (raggruppata)
        // A grouped line is linked by its display number: the link follows the line when the
        // lines are renumbered.
        return u"SELECT %1.Anno AS AnnoRiferim, %1.NumRif AS NumRiferim"_s.arg(testata) + colonne
               + u" FROM %1 CROSS JOIN %2 CROSS JOIN %3"_s.arg(Piani::PerChiave(motore, d), Piani::PerChiave(motore, u"FatAccum"_s),
                                                              Piani::PerChiave(motore, testata))
               + condizione
               + u" AND FatAccum.FatAnno = %1.Anno AND FatAccum.FatNumRif = %1.NumRif AND FatAccum.FatRigDet = %1.RigDet"
                 u" AND FatAccum.DdtAnno = %2.Anno AND FatAccum.DdtNumRif = %2.NumRif"_s.arg(d, testata)
               + u" GROUP BY %1.Anno, %1.NumRif ORDER BY %1.Anno, %1.NumRif"_s.arg(testata);
    return u"SELECT %1.AnnoRifProv AS AnnoRiferim, %1.NumRifProv AS NumRiferim"_s.arg(d) + colonne
           + u" FROM %3 LEFT JOIN %4 ON %1.AnnoRifProv = %2.Anno AND %1.NumRifProv = %2.NumRif"_s.arg(
                 d, testata, Piani::PerChiave(motore, d), Piani::PerChiave(motore, testata))
           + condizione
           + u" GROUP BY %1.AnnoRifProv, %1.NumRifProv ORDER BY %1.AnnoRifProv, %1.NumRifProv"_s.arg(d);
}

void frmFattTest::creaPaginaProvenienza(QGridLayout *pagina)
{
    labTipoOrigine = new QLabel(this);
    labTipoOrigine->setObjectName(u"labTipoOrigine"_s);
    QFont grassetto = labTipoOrigine->font();
    grassetto.setBold(true);
    labTipoOrigine->setFont(grassetto);
    coloreTesto(labTipoOrigine, QColor::fromRgb(255, 0, 0));

    // "Proveniente da Ordine:" year / number of the order the billed delivery notes came from.
    picDaOrdine = new QWidget(this);
    picDaOrdine->setObjectName(u"picDaOrdine"_s);
    auto *ordine = new QGridLayout(picDaOrdine);
    ordine->setContentsMargins(0, 0, 0, 0);
    etichettaValore(1300, ordine, u"Proveniente da Ordine:"_s);
    etichettaValore(1310, ordine, u"/"_s);

    labAccum = new QLabel(u"Fattura raggruppata per articolo"_s, this);
    labAccum->setObjectName(u"labAccum"_s);
    labProv = new QLabel(u"Non ci sono documenti di origine"_s, this);
    labProv->setObjectName(u"labProv"_s);

    dbgProvenienza = new QTableView(this);
    dbgProvenienza->setObjectName(u"dbgProvenienza"_s);
    dbgProvenienza->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgProvenienza->setSelectionBehavior(QAbstractItemView::SelectRows);
    datProvenienza = new ModelloRighe(dbgProvenienza);
    datProvenienza->setObjectName(u"datProvenienza"_s);
    datProvenienza->impostaSolaLettura(true);
    dbgProvenienza->setModel(datProvenienza);

    auto *testa = new QHBoxLayout;
    testa->addWidget(labTipoOrigine);
    testa->addWidget(picDaOrdine);
    testa->addWidget(labAccum);
    testa->addStretch(1);
    const int riga = pagina->rowCount();
    pagina->addLayout(testa, riga, 0, 1, -1);
    pagina->addWidget(labProv, riga + 1, 0, 1, -1);
    // The grid takes the rest of the page.
    pagina->addWidget(dbgProvenienza, riga + 2, 0, 1, -1);
    pagina->setRowStretch(riga + 2, 1);
    SvuotaProvenienza();
}

void frmFattTest::SvuotaProvenienza()
{
    mbProvMostrata = false;
    if (datProvenienza)
        datProvenienza->impostaSorgente(nullptr);
    dbgProvenienza->hide();
    labAccum->hide();
    labTipoOrigine->hide();
    picDaOrdine->hide();
    labProv->show();
}

void frmFattTest::MostraProvenienza()
{
    // Filled once per invoice shown, and only for a stored one.
    if (ogComPag.StatoPagina() != 1 || mbProvMostrata)
        return;
    mbProvMostrata = true;

    const QString ragDdt = txt(120)->text();
    const bool raggruppata = uguale(ragDdt, u"E"_s) || uguale(ragDdt, u"A"_s);
    if (raggruppata) {
        dbgProvenienza->show();
        labProv->hide();
    }
    const QString provenienza = txt(126)->text().trimmed();
    if (provenienza.isEmpty()) {
        dbgProvenienza->hide();
        labTipoOrigine->hide();
        labProv->show();
        return;
    }
    dbgProvenienza->show();
    labTipoOrigine->show();
    labProv->hide();
    picDaOrdine->hide();

    const Origine *origine = nullptr;
    for (const Origine &o : kOrigini)
        if (uguale(provenienza, QString::fromUtf16(o.codice)))
            origine = &o;
    if (!origine) {
        // Invoiced directly: no source document to list.
        labTipoOrigine->setText(u"Diretta"_s);
        dbgProvenienza->hide();
        labProv->show();
        return;
    }
    labTipoOrigine->setText(QString::fromUtf16(origine->didascalia));
    if (uguale(provenienza, u"D"_s) && Funzioni::ValLong(lab(1310)->text()) > 0)
        picDaOrdine->show();

    // The rows of the previous fill go first: a query that fails leaves the grid empty.
    datProvenienza->impostaSorgente(nullptr);
    const QVariantList parametri = {provenienza.toUpper(), Funzioni::ValInt(txt(20)->text()),
                                    Funzioni::ValLong(txt(10)->text())};
    try {
        datProvenienza->impostaSorgente(std::make_shared<SorgenteSql>(
            *stato().gestDb, stato().gsKeyDb, SqlProvenienza(QString::fromUtf16(origine->testata), raggruppata), parametri));
    } catch (const std::exception &e) {
        datProvenienza->impostaSorgente(nullptr);
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return;
    }
    if (const int c = datProvenienza->colonna(u"PrefDoc"_s); c >= 0)
        Funzioni::ImpLarghezzaColonna(*dbgProvenienza, c, 700);
}
