/*
 * Shows the lots UtilLotto::LottiFornitore returns for one account and duplicates the chosen one
 * for the article given to the constructor. Loading reads the lots once into m_lotti and adds a
 * grid row for each in the same order, so a grid row number is also an index into that vector.
 * Only a successful duplication sets mbOk, together with the lot code and progressive, and the
 * opening window reads the three when this one closes.
 */
#include "documents/FrmEleLottiForn.h"

#include "common/Ambiente.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace Documenti {

FrmEleLottiForn::FrmEleLottiForn(const QString &fornitore, const QString &fornDesc, const QString &articolo,
                                 const QString &artDesc, QWidget *parent)
    : FinestraBase(parent), m_fornitore(fornitore), m_fornDesc(fornDesc), m_articolo(articolo), m_artDesc(artDesc)
{
    setObjectName(u"FrmEleLottiForn"_s);
}

void FrmEleLottiForn::Form_Load()
{
    setWindowTitle(u"Duplicazione lotto fornitore"_s);
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(u"Duplicazione Lotto fornitore"_s, this));
    auto *g = new QGridLayout;
    for (const auto &[riga, didascalia, i, testo, descr] :
         {std::tuple{0, u"Fornitore:"_s, 10, m_fornitore, m_fornDesc}, std::tuple{1, u"Articolo:"_s, 20, m_articolo, m_artDesc}}) {
        g->addWidget(new QLabel(didascalia, this), riga, 0);
        auto *t = new QLineEdit(testo, this);
        t->setReadOnly(true);
        txt.imposta(i, t);
        g->addWidget(t, riga, 1);
        auto *l = new QLabel(descr, this);
        l->setStyleSheet(u"color: blue"_s);
        lab.imposta(i, l);
        g->addWidget(l, riga, 2);
    }
    g->setColumnStretch(2, 1);
    v->addLayout(g);
    dbgRiga = new QTableView(this);
    dbgRiga->setObjectName(u"dbgRiga"_s);
    modello = new QStandardItemModel(0, 5, this);
    modello->setHorizontalHeaderLabels({u"Articolo"_s, u"Lotto"_s, u"NrProgLotto"_s, u"DataScadenza"_s, u"Descrizione"_s});
    dbgRiga->setModel(modello);
    dbgRiga->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgRiga->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgRiga->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgRiga->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    dbgRiga->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(dbgRiga, 1);
    auto *h = new QHBoxLayout;
    ComDuplica = new QPushButton(u"&Duplica"_s, this);
    ComAnnulla = new QPushButton(u"&Annulla"_s, this);
    h->addStretch(1);
    h->addWidget(ComDuplica);
    h->addWidget(ComAnnulla);
    v->addLayout(h);
    connect(ComDuplica, &QPushButton::clicked, this, [this] { ComDuplica_Click(); });
    connect(ComAnnulla, &QPushButton::clicked, this, [this] {
        mbOk = false;
        close();
    });
    resize(820, 460);
    FormLoadPri();
    QString gruppo, mastro, conto;
    // The account arrives as the text of a box, so it is split into its three parts before it can
    // serve as the key of the lot query.
    Funzioni::DividiConto(m_fornitore.trimmed(), gruppo, mastro, conto);
    m_lotti = UtilLotto::LottiFornitore(Comune::dittaCorrente(), gruppo, mastro, conto);
    // ComDuplica_Click finds the lot by row number alone, so sorting or filtering the grid without
    // m_lotti would make it duplicate another lot. A missing expiry shows as a blank cell.
    for (const UtilLotto::LottoFornitore &l : m_lotti)
        modello->appendRow({new QStandardItem(l.lotto.articolo), new QStandardItem(l.lotto.lotto),
                            new QStandardItem(QString::number(l.lotto.nrProg)),
                            new QStandardItem(l.scadenza.isValid() ? l.scadenza.toString(u"dd/MM/yyyy"_s) : QString()),
                            new QStandardItem(l.descrizione)});
    FormLoadDop();
}

void FrmEleLottiForn::ComDuplica_Click()
{
    const int riga = dbgRiga->currentIndex().row();
    // Without a current row the index is -1; the upper bound keeps the access below inside
    // m_lotti.
    if (riga < 0 || riga >= static_cast<int>(m_lotti.size())) {
        frmMsgCom::msgCom(u"Selezionare la riga da duplicare"_s, u"&Ok"_s);
        return;
    }
    const UtilLotto::ChiaveLotto &l = m_lotti[static_cast<size_t>(riga)].lotto;
    try {
        // On false, as on an exception, the window stays open, so that the clerk can choose
        // another lot or give up.
        if (!UtilLotto::DuplicaLotto(Comune::dittaCorrente(), l, m_articolo)) {
            frmMsgCom::msgCom(u"Il lotto è stato cancellato e non è possibile duplicarlo"_s, u"&Ok"_s);
            return;
        }
    } catch (const std::exception &e) {
        mbOk = false;
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return;
    }
    // The results are in place before close(), since the opener's callback reads them as the
    // window closes.
    msLotto = l.lotto;
    miNrProgLotto = l.nrProg;
    mbOk = true;
    close();
}

}  // namespace Documenti
