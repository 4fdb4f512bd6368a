/*
 * Shows the document locks in a table and removes the orphaned ones on request. The list read last
 * is the shared state: the table, the state of the remove button, the count in the question and
 * the removal itself all work from it. Reading happens when the dialog is built, on the refresh
 * button and after each attempted removal, so the rows follow the database again after a change.
 */
#include "menu/FinestraSblocchi.h"

#include "suite/core/Errori.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Menu {

namespace {

// A value without its own case falls through to "In uso", the reading that does not offer the lock
// for removal.
QString situazione(Comune::SituazioneBlocco s)
{
    switch (s) {
    case Comune::SituazioneBlocco::Orfano: return u"Da rimuovere"_s;
    case Comune::SituazioneBlocco::DaRecuperare: return u"Da recuperare"_s;
    case Comune::SituazioneBlocco::AltroTerminale: return u"Altro terminale"_s;
    case Comune::SituazioneBlocco::InUso: break;
    }
    return u"In uso"_s;
}

}  // namespace

FinestraSblocchi::FinestraSblocchi(GestDb &db, QString chiave, QString terminale, QWidget *parent)
    : QDialog(parent), m_db(db), m_chiave(std::move(chiave)), m_terminale(std::move(terminale))
{
    setObjectName(u"frmSblocchi"_s);
    setWindowTitle(u"Sblocco documenti"_s);
    // Set before anything can ask, and public so that it can be replaced. "No" is the default
    // button, so a hasty Enter removes nothing.
    conferma = [this](const QString &domanda) {
        return QMessageBox::question(this, windowTitle(), domanda, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
               QMessageBox::Yes;
    };
    m_tabella = new QTableWidget(0, 8, this);
    m_tabella->setObjectName(u"tabBlocchi"_s);
    m_tabella->setHorizontalHeaderLabels({u"Documento"_s, u"Utente"_s, u"Terminale"_s, u"Ora"_s, u"Stato"_s,
                                          u"Processo"_s, u"Situazione"_s, u"Note"_s});
    m_tabella->horizontalHeader()->setStretchLastSection(true);
    m_tabella->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tabella->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_esito = new QLabel(this);
    m_esito->setObjectName(u"labEsito"_s);
    m_esito->setWordWrap(true);
    auto *pulsanteAggiorna = new QPushButton(u"A&ggiorna"_s, this);
    m_rimuovi = new QPushButton(u"&Rimuovi i blocchi dei programmi terminati"_s, this);
    m_rimuovi->setObjectName(u"ComRimuovi"_s);
    auto *chiudi = new QPushButton(u"&Chiudi"_s, this);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(pulsanteAggiorna);
    pulsanti->addWidget(m_rimuovi);
    pulsanti->addStretch(1);
    pulsanti->addWidget(chiudi);
    auto *v = new QVBoxLayout(this);
    // Uses the member because the parameter of the same meaning has already been moved from.
    v->addWidget(new QLabel(u"Blocchi dei documenti, visti dal terminale "_s + m_terminale + u":"_s, this));
    v->addWidget(m_tabella, 1);
    v->addWidget(m_esito);
    v->addLayout(pulsanti);
    connect(pulsanteAggiorna, &QPushButton::clicked, this, &FinestraSblocchi::aggiorna);
    connect(m_rimuovi, &QPushButton::clicked, this, &FinestraSblocchi::rimuoviOrfani);
    connect(chiudi, &QPushButton::clicked, this, &QDialog::accept);
    resize(900, 420);
    // Must stay after the widgets are made: it writes to the table, the result label and the
    // remove button.
    aggiorna();
}

// Replaces the list and redraws the table from it. A failed reading empties the list, which also
// clears the table and disables removal, so no stale row can be acted on. The label is written
// only on failure; otherwise it keeps its last text.
void FinestraSblocchi::aggiorna()
{
    try {
        m_elenco = Comune::ElencaBlocchi(m_db, m_chiave, m_terminale);
    } catch (const ErroreNumerato &e) {
        m_elenco.clear();
        m_esito->setText(u"Blocchi non letti: "_s + e.testo());
    }
    m_tabella->setRowCount(static_cast<int>(m_elenco.size()));
    for (int r = 0; r < static_cast<int>(m_elenco.size()); ++r) {
        const Comune::BloccoDocumento &b = m_elenco[static_cast<size_t>(r)];
        // Type "F", year 2024 and number 15 give "F 2024/15". An invalid time or a process number
        // of 0 or less leaves its cell blank.
        const QStringList celle{b.tipo + u' ' + QString::number(b.anno) + u'/' + QString::number(b.numReg),
                                b.utente,
                                b.terminale,
                                b.ora.isValid() ? b.ora.toString(u"dd/MM/yyyy hh:mm:ss"_s) : QString(),
                                b.stato,
                                b.processo > 0 ? QString::number(b.processo) : QString(),
                                situazione(b.situazione),
                                b.nota};
        for (int c = 0; c < celle.size(); ++c)
            m_tabella->setItem(r, c, new QTableWidgetItem(celle[c]));
    }
    m_tabella->resizeColumnsToContents();
    // One orphan is enough to enable the button; a list holding only locks to recover, in use or
    // of another terminal leaves it disabled.
    const bool orfani = std::any_of(m_elenco.cbegin(), m_elenco.cend(), [](const Comune::BloccoDocumento &b) {
        return b.situazione == Comune::SituazioneBlocco::Orfano;
    });
    m_rimuovi->setEnabled(orfani);
}

// Counts the orphans for the question, then hands over the whole list as last read, not just the
// orphans. The number reported at the end is the one the removal returns, which need not equal the
// number asked about.
void FinestraSblocchi::rimuoviOrfani()
{
    const auto n = std::count_if(m_elenco.cbegin(), m_elenco.cend(), [](const Comune::BloccoDocumento &b) {
        return b.situazione == Comune::SituazioneBlocco::Orfano;
    });
    if (n == 0)
        return;
    // An empty conferma counts as a refusal, so nothing is removed without a positive answer.
    if (!conferma || !conferma(u"Rimuovere %1 blocchi di programmi non più in esecuzione su questo terminale?"_s.arg(n)))
        return;
    try {
        const int tolti = Comune::RimuoviBlocchiOrfani(m_db, m_chiave, m_elenco);
        // The refresh comes before the label is set, so the outcome of the removal is what stays
        // on screen even if the new reading fails and writes its own message.
        aggiorna();
        m_esito->setText(u"Blocchi rimossi: %1"_s.arg(tolti));
    } catch (const ErroreNumerato &e) {
        // The table is read again after a failure too, so that it shows the locks as they now
        // stand.
        aggiorna();
        m_esito->setText(u"Blocchi non rimossi: "_s + e.testo());
    }
}

}  // namespace Menu
