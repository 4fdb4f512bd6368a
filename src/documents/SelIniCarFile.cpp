/*
 * Lets the user pick an INI section by its description and gives back the section's name through
 * dati. mostra rebuilds the list from dati by running PrepLista on the two INI files in turn, and
 * comOk_Click stores the choice and closes. Row i of LisParamIni shows section i of m_sezioni;
 * preselection and choice both rely on that match, so the list must not be sorted or filtered on
 * its own.
 */
#include "documents/SelIniCarFile.h"

#include "documents/ServiziDocumenti.h"
#include "shell/EventoSicuro.h"
#include "suite/core/FileIni.h"
#include "suite/core/Funzioni.h"
#include "suite/core/StatoProgramma.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Eventi::sicuro;

namespace Documenti {

frmSelIniCarFile::frmSelIniCarFile(QWidget *parent) : FinestraBase(parent)
{
    setObjectName(u"frmSelIniCarFile"_s);
    setWindowTitle(u"Selezione parametri per caricamento da file"_s);
    auto *v = new QVBoxLayout(this);
    LisParamIni = new QListWidget(this);
    LisParamIni->setObjectName(u"LisParamIni"_s);
    LisParamIni->setMinimumSize(360, 200);
    v->addWidget(LisParamIni, 1);
    auto *pulsanti = new QHBoxLayout;
    comOk = new QPushButton(u"&Ok"_s, this);
    comOk->setObjectName(u"comOk"_s);
    ComAnnulla = new QPushButton(u"&Annulla"_s, this);
    ComAnnulla->setObjectName(u"ComAnnulla"_s);
    pulsanti->addStretch();
    pulsanti->addWidget(comOk);
    pulsanti->addWidget(ComAnnulla);
    v->addLayout(pulsanti);
    connect(comOk, &QPushButton::clicked, this, [this] { sicuro([&] { comOk_Click(); }); });
    connect(ComAnnulla, &QPushButton::clicked, this, [this] { sicuro([&] { ComAnnulla_Click(); }); });
    // A double click has already made its row the current one, so comOk_Click finds it without
    // being passed the item.
    connect(LisParamIni, &QListWidget::itemDoubleClicked, this, [this] { sicuro([&] { comOk_Click(); }); });
}

void frmSelIniCarFile::Form_Load()
{
    FormLoadPri();
    FormLoadDop();
    oiLoadOk = 1;
}

// Case and outer blanks of the caller word do not matter: " bar " selects the same sections as
// "Bar".
QString frmSelIniCarFile::prefisso() const
{
    return dati.osDaChi.trimmed().compare(u"Bar"_s, Qt::CaseInsensitive) == 0 ? u"LettArtDafile"_s
                                                                              : u"LettMatrDafile"_s;
}

// Answers false when neither file holds a fitting section, which tells the caller there is nothing
// to choose from.
bool frmSelIniCarFile::mostra()
{
    osKeySec = dati.osKeySec;
    LisParamIni->clear();
    m_sezioni.clear();
    // The order matters: a section present in both files is taken from the first one, together
    // with its description.
    PrepLista(stato().gsFileIni);
    PrepLista(stato().gsFileIniBase);
    if (m_sezioni.isEmpty())
        return false;
    // When the section in use is not among those listed, this loop selects nothing.
    for (qsizetype i = 0; i < m_sezioni.size(); ++i)
        if (m_sezioni.at(i).compare(dati.osLettArtDafile, Qt::CaseInsensitive) == 0) {
            LisParamIni->setCurrentRow(static_cast<int>(i));
            break;
        }
    return true;
}

void frmSelIniCarFile::PrepLista(const QString &psFileIni)
{
    // Either file may be unset or absent; it then adds no rows and the other one still counts.
    if (Funzioni::Vuoto(psFileIni) || !QFileInfo::exists(psFileIni))
        return;
    const FileIni ini(psFileIni);
    const QString pref = prefisso();
    for (const QString &sezione : ini.sezioni()) {
        // Names are compared without regard to case, so "LETTARTDAFILE1" in the base file is
        // skipped once "LettArtDafile1" is listed.
        if (!sezione.startsWith(pref, Qt::CaseInsensitive) || m_sezioni.contains(sezione, Qt::CaseInsensitive))
            continue;
        const QString descr = ini.leggi(sezione, u"Descr", QString());
        // Each item added here needs its name added to m_sezioni below, or the rows and the names
        // fall out of step.
        LisParamIni->addItem(descr.isEmpty() ? sezione : descr);
        m_sezioni << sezione;
    }
}

void frmSelIniCarFile::comOk_Click()
{
    // Without a selected row there is no section to give back.
    const int riga = LisParamIni->currentRow();
    // A row can be current without being selected, so the selection is tested as well as the row
    // number.
    if (riga < 0 || riga >= m_sezioni.size() || LisParamIni->selectedItems().isEmpty())
        return;
    dati.obOk = true;
    dati.osLettArtDafile = m_sezioni.at(riga);
    close();
}

void frmSelIniCarFile::ComAnnulla_Click()
{
    dati.obOk = false;
    close();
}

void installaSceltaLettura()
{
    Dettaglio::fabbricaSceltaLettura() = [] { return std::make_unique<frmSelIniCarFile>(); };
}

}  // namespace Documenti
