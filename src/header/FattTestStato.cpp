// The state display of the header: which areas may be changed, the controls that show the hidden
// boxes' codes, the state and hub labels, and the customer's country before the VAT number.
#include "header/FattTest.h"
#include "header/FattTestInterno.h"

#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace FattTestInterno;

// A label of fixed caption painted in a colour, bold when asked.
void colora(QLabel *l, const QColor &colore, bool grassetto)
{
    coloreTesto(l, colore);
    if (grassetto) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
}

// A red asterisk that marks a field whose lines disagree with it (hidden until they do).
QLabel *asterisco(QWidget *genitore)
{
    auto *l = new QLabel(u"*"_s, genitore);
    colora(l, QColor(255, 0, 0), false);
    QFont f = l->font();
    f.setPointSizeF(9.75);
    l->setFont(f);
    l->hide();
    return l;
}

// Moves the caption and cell of a grid field into the row `riga`.
void sposta(QWidget *w, QHBoxLayout *riga)
{
    if (!w)
        return;
    if (QWidget *p = w->parentWidget(); p && p->layout())
        p->layout()->removeWidget(w);
    w->setParent(riga->parentWidget());
    riga->addWidget(w);
    w->show();
}

}  // namespace

QString frmFattTest::ConIso(const QString &iso, const QString &numero)
{
    return (iso.trimmed() + u' ' + numero).trimmed();
}

void frmFattTest::creaControlliStato()
{
    // Document area: the hub state and the closed-customer mark. The hub state goes beside the
    // invoice's state, in a row that is always there: shown, it takes no room from the pages.
    auto *gT = qobject_cast<QGridLayout *>(PicMain->layout());
    {
        int r = 0, c = 0, rs = 0, cs = 0;
        gT->getItemPosition(gT->indexOf(lab(110)), &r, &c, &rs, &cs);
        auto *cella = new QWidget(PicMain);
        auto *riga = new QHBoxLayout(cella);
        riga->setContentsMargins(0, 0, 0, 0);
        sposta(lab(110), riga);
        riga->setStretch(0, 1);
        lab.imposta(70, new QLabel(cella));
        riga->addWidget(lab(70));
        gT->addWidget(cella, r, c, rs, cs);
    }
    colora(lab(70), QColor(255, 0, 0), true);
    lab(70)->hide();
    colora(lab(89), QColor(255, 0, 0), true);
    lab(89)->hide();

    // Page 2: the contract mark, the moved warehouse and the reference invoice of a variation
    // note, each in its own box. (The customer's labels are built with the customer's controls.)
    label1.imposta(1402, asterisco(txt(1400)->parentWidget()));
    if (auto *cella = qobject_cast<QHBoxLayout *>(txt(1400)->parentWidget()->layout()))
        cella->insertWidget(cella->indexOf(lab(1400)), label1(1402));

    auto *g1 = qobject_cast<QGridLayout *>(PicPagine[1]->layout());
    PicMagMov = new QWidget(PicPagine[1]);
    PicMagMov->setObjectName(u"PicMagMov"_s);
    {
        auto *riga = new QHBoxLayout(PicMagMov);
        riga->setContentsMargins(0, 0, 0, 0);
        sposta(label1(290), riga);
        sposta(txt(290)->parentWidget() != PicPagine[1] ? txt(290)->parentWidget() : txt(290), riga);
        riga->addStretch(1);
    }
    PicDocOrig = new QWidget(PicPagine[1]);
    PicDocOrig->setObjectName(u"PicDocOrig"_s);
    {
        auto *riga = new QHBoxLayout(PicDocOrig);
        riga->setContentsMargins(0, 0, 0, 0);
        sposta(label1(570), riga);
        sposta(txt(570), riga);
        sposta(txt(580), riga);
        sposta(label1(590), riga);
        sposta(txt(590), riga);
        label1.imposta(582, asterisco(PicDocOrig));
        riga->addWidget(label1(582));
        riga->addStretch(1);
        label1(580)->hide();
    }
    PicDocOrig->hide();
    const int riga = g1->rowCount();
    g1->addWidget(PicMagMov, riga, 0, 1, g1->columnCount());
    g1->addWidget(PicDocOrig, riga + 1, 0, 1, g1->columnCount());
}

void frmFattTest::MostraInvioHub()
{
    lab(70)->hide();
    if (ogComPag.StatoPagina() != 1)
        return;
    try {
        const QString tabella = stato().gsTabTestaFe.isEmpty() ? u"FatTestFe"_s : stato().gsTabTestaFe;
        QSqlQuery q = stato().gestDb->EseguiParametri(
            stato().gsKeyDb, u"SELECT FEHubInvio FROM "_s + tabella + u" WHERE Anno = ? AND NumRif = ?"_s,
            {Funzioni::ValInt(txt(20)->text()), Funzioni::ValLong(txt(10)->text())});
        const QString invio = q.next() ? q.value(0).toString().trimmed().toUpper() : QString();
        q.finish();
        if (invio == u"A"_s) {
            lab(70)->setText(u"In Attesa"_s);
            lab(70)->show();
        } else if (invio == u"I"_s) {
            lab(70)->setText(u"Inviata"_s);
            lab(70)->show();
        }
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
}

void frmFattTest::MostraStato(const QVariant &pvStato)
{
    // A country without code, or not in the table, has no ISO code: the number stays alone.
    const QString numero = lab(84)->text();
    QString iso;
    if (!Funzioni::Vuoto(pvStato)) {
        QSqlQuery q = stato().gestDb->EseguiParametri(stato().gsKeyDb, u"SELECT Iso FROM Stati WHERE Stato = ?"_s,
                                                      {pvStato.toString().trimmed()});
        iso = q.next() ? q.value(0).toString() : QString();
        q.finish();
    }
    lab(84)->setText(ConIso(iso, numero));
}
