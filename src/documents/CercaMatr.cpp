#include "documents/CercaMatr.h"

#include "common/TabelleCodici.h"
#include "common/ui/UtilitaUi.h"
#include "shell/MsgCom.h"
#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

frmCercaMatr::frmCercaMatr(QWidget *parent) : FinestraBase(parent)
{
    setObjectName(u"frmCercaMatr"_s);
    setWindowTitle(u"Cerca matricole per articolo"_s);
    auto *v = new QVBoxLayout(this);

    auto *alto = new QWidget(this);
    alto->setObjectName(u"PicAlto"_s);
    auto *g = new QGridLayout(alto);
    g->setContentsMargins(0, 0, 0, 0);
    auto *titolo = new QLabel(u"Ricerca matricole con movimenti compatibili"_s, alto);
    titolo->setStyleSheet(u"font-weight: bold"_s);
    g->addWidget(titolo, 0, 0, 1, 4);
    g->addWidget(new QLabel(u"Articolo:"_s, alto), 1, 0);
    QLineEdit *art = txt.imposta(10, new QLineEdit(alto));
    art->setReadOnly(true);
    art->setFocusPolicy(Qt::NoFocus);
    g->addWidget(art, 1, 1);
    g->addWidget(lab.imposta(10, new QLabel(alto)), 1, 2, 1, 2);
    g->addWidget(new QLabel(u"Stato:"_s, alto), 2, 0);
    g->addWidget(lab.imposta(20, new QLabel(alto)), 2, 1, 1, 3);
    g->setColumnStretch(2, 1);
    v->addWidget(alto);

    dbgMatr = new QTableWidget(0, 3, this);
    dbgMatr->setObjectName(u"dbgMatr"_s);
    dbgMatr->setHorizontalHeaderLabels({u"matricola"_s, u"Precedente"_s, u"Successivo"_s});
    dbgMatr->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgMatr->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgMatr->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgMatr->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(dbgMatr, 1);
    LabNessuna = new QLabel(u"Nessuna matricola compatibile"_s, this);
    LabNessuna->setObjectName(u"LabNessuna"_s);
    LabNessuna->setAlignment(Qt::AlignCenter);
    v->addWidget(LabNessuna, 1);

    auto *basso = new QWidget(this);
    basso->setObjectName(u"PicBasso"_s);
    auto *h = new QHBoxLayout(basso);
    h->setContentsMargins(0, 0, 0, 0);
    h->addStretch(1);
    comOk = new QPushButton(u"&Ok"_s, basso);
    comOk->setObjectName(u"comOk"_s);
    ComAnnulla = new QPushButton(u"&Annulla"_s, basso);
    ComAnnulla->setObjectName(u"ComAnnulla"_s);
    h->addWidget(comOk);
    h->addWidget(ComAnnulla);
    v->addWidget(basso);
    connect(comOk, &QPushButton::clicked, this, [this] { comOk_Click(); });
    connect(ComAnnulla, &QPushButton::clicked, this, [this] { ComAnnulla_Click(); });
    resize(640, 440);
}

frmCercaMatr::~frmCercaMatr()
{
    // `obInserite` is read by the opener's callback, also on a destruction while open.
    finisciFiglia();
}

void frmCercaMatr::Form_Load()
{
    obInserite = false;
    try {
        FormLoadPri();
        txt(10)->setText(osArticolo);
        lab(10)->setText(osDescArt);
        lab(20)->setText(Comune::DescTipoMovMatr(osTipOpe, false));
        if (Funzioni::Vuoto(osNomeRegRif))
            osNomeRegRif = u"NumReg"_s;
        std::optional<Comune::FatturaMatricole> fattura;
        if (!osNomeTabMatr.isEmpty())
            fattura = Comune::FatturaMatricole{osNomeTabMatr, oiAnnoIns, olNumRegIns};
        m_elenco = Comune::CercaMatricoleCompatibili(Comune::dittaCorrente(), osArticolo, osTipOpe, osMatrGuastoNoScar,
                                                     {otDataMov, olNumReg, oiAnnoMov}, fattura);
        dbgMatr->setRowCount(static_cast<int>(m_elenco.size()));
        for (int r = 0; r < static_cast<int>(m_elenco.size()); ++r) {
            const Comune::MatricolaCompatibile &m = m_elenco[r];
            dbgMatr->setItem(r, 0, new QTableWidgetItem(m.matricola));
            dbgMatr->setItem(r, 1, new QTableWidgetItem(m.precedente));
            dbgMatr->setItem(r, 2, new QTableWidgetItem(m.successivo));
        }
        const bool nessuna = m_elenco.empty();
        LabNessuna->setVisible(nessuna);
        dbgMatr->setVisible(!nessuna);
        // Sized over every row: the header alone would measure the first thousand, and a longer
        // serial further down would be cut.
        dbgMatr->horizontalHeader()->setResizeContentsPrecision(-1);
        dbgMatr->resizeColumnsToContents();
        FormLoadDop();
        oiLoadOk = 1;
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
}

void frmCercaMatr::comOk_Click()
{
    QList<int> righe;
    for (const QModelIndex &i : dbgMatr->selectionModel()->selectedRows())
        righe << i.row();
    if (righe.isEmpty() || LabNessuna->isVisible()) {
        frmMsgCom::msgCom(u"Selezionare matricolare da scegliere"_s, u"&Ok"_s);
        return;
    }
    std::sort(righe.begin(), righe.end());
    // The insertions, the close and the opener's reading of its rows again.
    const Comune::ClessidraAccesa clessidra;
    obInserite = true;
    const StatoProgramma &s = stato();
    for (int r : righe) {
        const QString matricola = m_elenco[r].matricola.trimmed();
        const auto giaInserita = [&] {
            frmMsgCom::msgCom(u"Matricola "_s + matricola + u" già inserita in questa riga di movimento"_s, u"&Ok"_s);
        };
        try {
            // Another line holding it with the same operation would move the same unit twice.
            if (!osNomeTabDett.isEmpty())
                if (const std::optional<int> riga =
                        Comune::RigaConMatricola(Comune::dittaCorrente(), osNomeTabIns, osNomeTabDett, oiAnnoIns,
                                                 olNumRegIns, Funzioni::ValLong(osRigLiv), matricola, osTipOpe)) {
                    frmMsgCom::msgCom(Comune::TestoMatricolaInRiga(*riga), u"&Ok"_s);
                    continue;
                }
            // So would another invoice not yet posted that took it since the list was read.
            if (!osNomeTabMatr.isEmpty())
                if (const auto altra = Comune::AltraFatturaConMatricola(Comune::dittaCorrente(), osNomeTabMatr, oiAnnoIns,
                                                                        olNumRegIns, matricola, osTipOpe)) {
                    frmMsgCom::msgCom(Comune::TestoMatricolaInAltraFattura(*altra), u"&Ok"_s);
                    continue;
                }
            // The line's key compares it as the engine does (on SQLite, ASCII letters only): the
            // line is asked by the serial's key first.
            if (!osNomeTabMatr.isEmpty() && Comune::MatricolaNellaRiga(Comune::dittaCorrente(), osNomeTabIns, oiAnnoIns,
                                                                       olNumRegIns, Funzioni::ValLong(osRigLiv), matricola)) {
                giaInserita();
                continue;
            }
            s.gestDb->EseguiParametri(s.gsKeyDb,
                                      u"INSERT INTO "_s + osNomeTabIns + u" (Anno, "_s + osNomeRegRif +
                                          u", RigLiv, Matricola, TipOpe, ChiaveMatr) VALUES (?, ?, ?, ?, ?, ?)"_s,
                                      {oiAnnoIns, olNumRegIns, Funzioni::ValLong(osRigLiv), matricola, osTipOpe,
                                       Comune::ChiaveMatricola(matricola)},
                                      GestDb::Savepoint);
        } catch (const ErroreDb &e) {
            if (e.numero() != NumErr::ChiaveDuplicata) {
                // Not a serial already there: what failed is told and nothing more is tried.
                frmMsgCom::MsgErrfrm(erroreDa(e));
                break;
            }
            giaInserita();
        }
    }
    close();
}

bool frmCercaMatr::tastoGiu(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        ComAnnulla_Click();
        return true;
    }
    return FinestraBase::tastoGiu(e);
}

void frmCercaMatr::ComAnnulla_Click()
{
    obInserite = false;
    close();
}
