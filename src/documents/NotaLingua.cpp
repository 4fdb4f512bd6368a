/*
 * Builds the note picker in code and exchanges everything with its opener through the dati record.
 * ImpGriglia copies the article and its texts from dati into the widgets; comOk_Click writes the
 * chosen text and obOk back before closing. Grid rows follow the order of dati.testi, and the row
 * number is the only link between the two.
 */
#include "documents/NotaLingua.h"

#include "documents/ServiziDocumenti.h"
#include "documents/PulsantiOkAnnulla.h"
#include "shell/EventoSicuro.h"
#include "suite/ui/LarghezzaColonne.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Eventi::sicuro;

namespace Documenti {

frmNotaLingua::frmNotaLingua(QWidget *parent) : FinestraBase(parent)
{
    setObjectName(u"frmNotaLingua"_s);
    setWindowTitle(u"Descrizione da inserire in nota"_s);
    costruisci();
}

void frmNotaLingua::costruisci()
{
    auto *v = new QVBoxLayout(this);
    QLabel *titolo = label1.imposta(0, new QLabel(u"Descrizione da inserire in nota"_s, this));
    QFont f = titolo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    titolo->setFont(f);
    v->addWidget(titolo);

    auto *articolo = new QHBoxLayout;
    articolo->addWidget(label1.imposta(140, new QLabel(u"Articolo"_s, this)));
    QLineEdit *codice = txt.imposta(140, new QLineEdit(this));
    codice->setReadOnly(true);
    // Keeps the keyboard focus off a field that can only be read.
    codice->setFocusPolicy(Qt::NoFocus);
    articolo->addWidget(codice);
    articolo->addWidget(lab.imposta(140, new QLabel(this)), 1);
    v->addLayout(articolo);

    // The rows go before the grid that shows them, and so after it.
    m_note = new QStandardItemModel(0, 2, this);
    m_note->setHorizontalHeaderLabels({u"Tipo"_s, u"DesLunga"_s});
    GriNote = new QTableView(this);
    GriNote->setObjectName(u"GriNote"_s);
    GriNote->setModel(m_note);
    GriNote->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GriNote->setSelectionBehavior(QAbstractItemView::SelectRows);
    GriNote->setSelectionMode(QAbstractItemView::SingleSelection);
    GriNote->setWordWrap(true);
    GriNote->verticalHeader()->hide();
    GriNote->horizontalHeader()->setStretchLastSection(true);
    GriNote->setMinimumHeight(100);
    v->addWidget(GriNote, 1);
    connect(GriNote, &QTableView::doubleClicked, this, [this](const QModelIndex &) { sicuro([&] { comOk_Click(); }); });

    // The call sets comOk and ComAnnulla through its reference parameters; until then both
    // pointers are null.
    v->addLayout(PulsantiOkAnnulla(this, comOk, ComAnnulla, [this] { comOk_Click(); }, [this] { ComAnnulla_Click(); }));
    resize(720, 360);
}

void frmNotaLingua::Form_Load()
{
    // Cleared on load so that closing the window by its frame, which runs neither button handler,
    // leaves the answer at no.
    dati.obOk = false;
    FormLoadPri();
    FormLoadDop();
    oiLoadOk = 1;
}

void frmNotaLingua::ImpGriglia()
{
    osKeySec = dati.osKeySec;
    txt(140)->setText(dati.osArticolo);
    lab(140)->setText(dati.osLabArticolo);
    // Drops the rows of an earlier fill but keeps the column headings.
    m_note->setRowCount(0);
    for (const Dettaglio::TestoLingua &t : dati.testi)
        m_note->appendRow({new QStandardItem(t.tipo), new QStandardItem(t.desLunga)});
    // Twips of the designed grid, scaled with the screen.
    Funzioni::ImpLarghezzaColonna(*GriNote, 0, 2000);
    Funzioni::ImpLarghezzaColonna(*GriNote, 1, 6500);
    // Comes after the column widths, because the height of a wrapped text depends on the width it
    // wraps in.
    GriNote->resizeRowsToContents();
    // Preselecting the first note lets Ok work without a click.
    if (m_note->rowCount() > 0)
        GriNote->setCurrentIndex(m_note->index(0, 0));
    GriNote->setFocus();
}

void frmNotaLingua::comOk_Click()
{
    // Without a current row the index is invalid and row() gives -1: the window stays open and
    // dati is left as it was.
    const int r = GriNote->currentIndex().row();
    if (r < 0 || r >= static_cast<int>(dati.testi.size()))
        return;
    dati.obOk = true;
    dati.osNota = dati.testi[static_cast<size_t>(r)].desLunga;
    close();
}

void frmNotaLingua::ComAnnulla_Click()
{
    dati.obOk = false;
    close();
}

void installaNotaLingua()
{
    Dettaglio::fabbricaNotaLingua() = [] { return std::make_unique<frmNotaLingua>(); };
}

}  // namespace Documenti
