/*
 * Lets the clerk spread the quantity of one document line over the lots in a scratch list. The
 * list is the master copy: the grid and the rows in memory are reread from it on loading and after
 * each command button that spreads, restores or reorders, while a typed quantity is checked,
 * written to the list and only then taken into memory. The missing quantity follows from the
 * line's total less what is chosen. Filling the grid also touches the model whose changes mean
 * typing, so a flag tells the two apart. The outcome is left in a public flag for the opener.
 */
#include "documents/FrmTraccSel.h"

#include "common/Ambiente.h"
#include "common/UtilitaDb.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/NumeroTesto.h"
#include "suite/core/StatoProgramma.h"

#include <QGridLayout>
#include <QGroupBox>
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
namespace {

// An invalid date gives an empty cell.
QString dataSel(const QDate &d) { return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString(); }

}  // namespace

// Only stores the line, its list and the key of its lot rows; the widgets stay null until
// Form_Load builds them.
FrmTraccSel::FrmTraccSel(const Dettaglio::DatiTracciabilita &dati, const UtilLotto::ListaSel &lista, int16_t anno,
                         int32_t numReg, int32_t rigLiv, QWidget *parent)
    : FinestraBase(parent), osVisLottiOrd(dati.contesto.osVisLottiOrd), m_dati(dati), m_lista(lista), m_anno(anno),
      m_numReg(numReg), m_rigLiv(rigLiv)
{
    setObjectName(u"frmTraccSel"_s);
}

void FrmTraccSel::costruisci()
{
    setWindowTitle(u"Selezione quantità lotti"_s);
    auto *v = new QVBoxLayout(this);
    auto *fisso = new QGroupBox(this);
    auto *g = new QGridLayout(fisso);
    // Adds a caption and a box registered under index `i`; a blue description label follows only
    // when `et` is given. A field fills up to three grid columns, which is why the second field of
    // a row starts at column 3.
    const auto campo = [&](int riga, int col, const QString &didascalia, int i, const QString &testo, int et = -1,
                           const QString &etichetta = QString()) {
        g->addWidget(new QLabel(didascalia, fisso), riga, col);
        auto *t = new QLineEdit(testo, fisso);
        txt.imposta(i, t);
        g->addWidget(t, riga, col + 1);
        if (et >= 0) {
            auto *l = new QLabel(etichetta, fisso);
            l->setStyleSheet(u"color: blue"_s);
            lab.imposta(et, l);
            g->addWidget(l, riga, col + 2);
        }
    };
    campo(0, 0, u"Movimento Numero:"_s, 120, QString::number(m_numReg));
    campo(0, 3, u"Del:"_s, 130, m_dati.contesto.osDataRif);
    campo(1, 0, u"Tipo Doc.:"_s, 140, m_dati.contesto.osFattDocum, 140, m_dati.contesto.osLabFattDocum);
    campo(1, 3, u"Docum.:"_s, 160, m_dati.contesto.osPreDoc.trimmed().isEmpty() ? m_dati.contesto.osNumDoc : m_dati.contesto.osPreDoc + u'/' + m_dati.contesto.osNumDoc);
    campo(2, 0, u"Unità da: "_s, 220, m_dati.contesto.osMagazzino, 220, m_dati.contesto.osDescMagaz);
    campo(2, 3, u"Unità a: "_s, 230, m_dati.contesto.osIntest, 230, m_dati.contesto.osIntRagSoc);
    campo(3, 0, u"Articolo:"_s, 20, m_dati.osArticolo, 20, m_dati.osDescArt);
    campo(3, 3, u"UM"_s, 21, m_dati.osUm, 21, m_dati.osDescUm);
    for (const auto &[riga, didascalia, i] : {std::tuple{4, u"Quantità:"_s, 22}, std::tuple{5, u"Qta mancante:"_s, 25}}) {
        g->addWidget(new QLabel(didascalia, fisso), riga, 0);
        auto *l = new QLabel(fisso);
        l->setStyleSheet(u"color: blue"_s);
        lab.imposta(i, l);
        g->addWidget(l, riga, 1);
    }
    lab(22)->setText(UtilLotto::TestoQta(m_dati.odQtaTot));
    // Disabling the group disables every box inside it, so the header can be read but not typed
    // into.
    fisso->setEnabled(false);
    v->addWidget(fisso);

    dbgLista = new QTableView(this);
    dbgLista->setObjectName(u"dbgLista"_s);
    modello = new QStandardItemModel(0, cNumero, this);
    modello->setHorizontalHeaderLabels({u"Fornitore"_s, u"Rag. soc. fornitore"_s, u"Lotto"_s, u"Num"_s, u"Desc. Lotto"_s,
                                        u"Qta_Disp."_s, u"Qta_Mov"_s, u"Dt. Scad"_s, u"Dt. Mov"_s, u"C_M"_s});
    dbgLista->setModel(modello);
    dbgLista->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Double click is left out of the edit triggers because it has its own use below: it fills in
    // the quantity instead of opening the editor.
    dbgLista->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::SelectedClicked);
    dbgLista->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    dbgLista->horizontalHeader()->setSectionResizeMode(cRagSoc, QHeaderView::Stretch);
    dbgLista->horizontalHeader()->setSectionResizeMode(cDescrizione, QHeaderView::Stretch);
    dbgLista->setMinimumHeight(220);
    v->addWidget(dbgLista, 1);
    connect(modello, &QStandardItemModel::itemChanged, this, [this](QStandardItem *c) { QtaScritta(c); });
    connect(dbgLista, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (!i.isValid() || i.row() >= static_cast<int>(m_righe.size()))
            return;
        const UtilLotto::RigaSel &r = m_righe[static_cast<size_t>(i.row())];
        // The row takes what is still missing, at most what it has.
        modello->item(i.row(), cMov)->setText(UtilLotto::TestoQta(std::min(r.scelta + mdQtaMancante, r.disponibile)));
    });

    auto *h = new QHBoxLayout;
    ComRielabTutti = new QPushButton(u"Rielabora qta &Totale"_s, this);
    ComRielabPrec = new QPushButton(u"Rielabora qta &Precedente"_s, this);
    ComOrdina = new QPushButton(this);
    comOk = new QPushButton(u"&Ok"_s, this);
    ComAnnulla = new QPushButton(u"&Annulla"_s, this);
    for (QPushButton *b : {ComRielabTutti, ComRielabPrec, ComOrdina})
        h->addWidget(b);
    h->addStretch(1);
    h->addWidget(comOk);
    h->addWidget(ComAnnulla);
    v->addLayout(h);
    // Wraps a button's step. The grid is reread even when the step fails, so the screen shows what
    // the list then holds. `passo` is captured by value because the handler outlives this method.
    const auto rielabora = [this](auto passo) {
        return [this, passo] {
            try {
                passo();
            } catch (const std::exception &e) {
                frmMsgCom::MsgErrfrm(erroreDa(e));
            }
            ImpostaGriglia();
            dbgLista->setFocus();
        };
    };
    // The old choices are cleared first, then the line's whole quantity is spread, with the sort
    // order now in use passed along.
    connect(ComRielabTutti, &QPushButton::clicked, this, rielabora([this] {
                Svuota();
                UtilLotto::RipartQtaLotti(Comune::dittaCorrente(), m_lista, m_dati.odQtaTot, osVisLottiOrd);
            }));
    connect(ComRielabPrec, &QPushButton::clicked, this, rielabora([this] {
                Svuota();
                UtilLotto::RileggiSelLotti(Comune::dittaCorrente(), m_lista, m_dati.osFileTraccApp, m_anno, m_numReg, m_rigLiv);
            }));
    // Changes the order only, not the quantities; the reread in `rielabora` does the sorting. Any
    // value other than Q, blank included, becomes Q.
    connect(ComOrdina, &QPushButton::clicked, this, rielabora([this] {
                osVisLottiOrd = Funzioni::UgualeTesto(osVisLottiOrd.trimmed(), u"Q"_s) ? u"D"_s : u"Q"_s;
            }));
    connect(comOk, &QPushButton::clicked, this, [this] {
        // Must be set before close(), since Form_Unload asks for confirmation while it is false.
        mbOk = true;
        close();
    });
    connect(ComAnnulla, &QPushButton::clicked, this, [this] {
        mbOk = false;
        close();
    });
    resize(1100, 560);
}

void FrmTraccSel::Form_Load()
{
    // The widgets must exist before ImpostaGriglia, which writes to the sort button, the model and
    // the labels.
    costruisci();
    osKeySec = m_dati.osKeySec;
    osParam = m_dati.osParam;
    FormLoadPri();
    FormLoadDop();
    ImpostaGriglia();
}

// Passes a blank row id where QtaScritta passes the id of one row. Both rebuilding buttons call it
// before they refill the list.
void FrmTraccSel::Svuota() { UtilLotto::ScriviSceltaSel(Comune::dittaCorrente(), m_lista, QString(), 0); }

void FrmTraccSel::MostraMancante() { lab(25)->setText(UtilLotto::TestoQta(mdQtaMancante)); }

// Rebuilds the grid from the list. Grid row n must stay m_righe[n], because the double click and
// QtaScritta find the lot by row number; the view is therefore never sorted on its own.
void FrmTraccSel::ImpostaGriglia()
{
    const bool perQta = Funzioni::UgualeTesto(osVisLottiOrd.trimmed(), u"Q"_s);
    // The button names the order it would switch to, not the one in use.
    ComOrdina->setText(perQta ? u"Ordina per &Data"_s : u"Ordina per &Quantità"_s);
    m_inCarica = true;
    modello->removeRows(0, modello->rowCount());
    double scelto = 0;
    try {
        m_righe = UtilLotto::LeggiListaSel(Comune::dittaCorrente(), m_lista, osVisLottiOrd);
    } catch (const std::exception &e) {
        // After a failed read both the grid and m_righe are empty, so they still match, and the
        // whole quantity shows as missing.
        m_righe.clear();
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
    for (const UtilLotto::RigaSel &r : m_righe) {
        QList<QStandardItem *> celle;
        const auto cella = [&](const QString &t, bool destra = false) {
            auto *c = new QStandardItem(t);
            c->setEditable(false);
            if (destra)
                c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            celle << c;
        };
        // The cells are appended in the order of Colonna and of the header labels; a new column
        // has to be placed in all three.
        cella(r.lotto.gruppo + u'-' + r.lotto.mastro + u'-' + r.lotto.conto);
        cella(r.ragForn);
        cella(r.lotto.lotto);
        cella(QString::number(r.lotto.nrProg), true);
        cella(r.descrizione);
        cella(UtilLotto::TestoQta(r.disponibile), true);
        cella(UtilLotto::TestoQta(r.scelta), true);
        // Cells are created read-only. This one is opened for typing through celle.back(), so the
        // line must directly follow the cell of the chosen quantity.
        celle.back()->setEditable(true);
        cella(dataSel(r.scadenza));
        cella(dataSel(r.produzione));
        cella(r.chiusoAMano ? u"*"_s : QString());
        modello->appendRow(celle);
        scelto += r.scelta;
    }
    m_inCarica = false;
    // Worked out afresh from the rows: a total of 10 with 4 and 3 chosen leaves 3.
    mdQtaMancante = m_dati.odQtaTot - scelto;
    MostraMancante();
    if (modello->rowCount() > 0)
        dbgLista->setCurrentIndex(modello->index(0, cMov));
}

// Each refusal puts back the last accepted quantity, and nothing is stored until all checks have
// passed.
void FrmTraccSel::QtaScritta(QStandardItem *cella)
{
    // Leaves at once for changes made by the program itself and for columns other than the chosen
    // quantity.
    if (m_inCarica || !cella || cella->column() != cMov || cella->row() >= static_cast<int>(m_righe.size()))
        return;
    UtilLotto::RigaSel &r = m_righe[static_cast<size_t>(cella->row())];
    const auto rifiuta = [&] {
        // Without the flag, restoring the text would fire itemChanged and enter this method again.
        m_inCarica = true;
        cella->setText(UtilLotto::TestoQta(r.scelta));
        m_inCarica = false;
    };
    // A blank cell takes nothing; a text that is no number is refused, never read as 0.
    const QString testo = cella->text().trimmed();
    const std::optional<QString> numero = testo.isEmpty() ? std::optional<QString>(u"0"_s) : NumeroTesto::normalizza(testo);
    if (!numero) {
        frmMsgCom::msgCom(u"Campo numerico: valore non valido"_s, u"&Ok"_s);
        return rifiuta();
    }
    const double nuova = numero->toDouble();
    // More than the available quantity is a question, not a ban: answer 2 is "&No" and refuses,
    // otherwise the value goes on to the next check.
    if (Comune::ConfrValArrot(nuova, r.disponibile, -8) > 0 &&
        frmMsgCom::msgCom(u"Attenzione: si sta richiedendo più del disponibile\r\nConfermi?"_s, u"&Sì"_s, u"&No"_s,
                          std::nullopt, std::nullopt, 80, false, 600, std::nullopt, 2) == 2)
        return rifiuta();
    // The row's old quantity is given back before the new one is taken off: with 3 chosen and 2
    // missing, typing 4 leaves 1, while typing 6 gives -1 and brings up the question.
    const double mancante = r.scelta + mdQtaMancante - nuova;
    if (Comune::ConfrValArrot(mancante, 0.0, -8) < 0 &&
        frmMsgCom::msgCom(u"Attenzione: superata quantità totale richiesta\r\nConfermi?"_s, u"&Sì"_s, u"&No"_s,
                          std::nullopt, std::nullopt, 80, false, 600, std::nullopt, 2) == 2)
        return rifiuta();
    try {
        // The list is written before the memory changes, so after a failure r.scelta still holds
        // the old quantity for `rifiuta` to show.
        UtilLotto::ScriviSceltaSel(Comune::dittaCorrente(), m_lista, r.idCampo, nuova);
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return rifiuta();
    }
    r.scelta = nuova;
    mdQtaMancante = mancante;
    m_inCarica = true;
    // Shows the accepted number in the standard format; a blank cell becomes the text for 0.
    cella->setText(UtilLotto::TestoQta(nuova));
    m_inCarica = false;
    MostraMancante();
}

// Closing without "&Ok" needs a confirmation, and answer 2 keeps the window open. Leaving this way
// does not undo the list, where typed quantities are already written; mbOk is what tells the
// opener whether to use them.
void FrmTraccSel::Form_Unload(int &cancel)
{
    if (!mbOk && frmMsgCom::msgCom(u"Confermi uscita annullando l'operazione?"_s, u"&Ok"_s, u"&Annulla"_s) == 2)
        cancel = 1;
}

}  // namespace Documenti
