#pragma once
// frmSelIniCarFile ("Selezione parametri per caricamento da file"): the choice of the reading
// profile of a reader file. It lists the sections of the program's INI file, then those of the
// base INI file that the first lacks, whose names begin with "LettArtDafile" (caller word "Bar")
// or "LettMatrDafile" (any other word), each shown by its key "Descr" or, without one, by its
// name; the section in use is preselected. Ok or a double click gives back the selected section.
#include "detail/FinestraSceltaLettura.h"
#include "suite/ui/FinestraBase.h"

#include <QString>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace Documenti {

class frmSelIniCarFile : public FinestraBase, public Dettaglio::FinestraSceltaLettura {
    Q_OBJECT
public:
    explicit frmSelIniCarFile(QWidget *parent = nullptr);

    // Dettaglio::FinestraSceltaLettura
    FinestraBase *finestra() override { return this; }
    bool mostra() override;

    QListWidget *LisParamIni = nullptr;
    QPushButton *comOk = nullptr;
    QPushButton *ComAnnulla = nullptr;

    void comOk_Click();
    void ComAnnulla_Click();
    // The section names listed, row by row.
    const QStringList &sezioni() const { return m_sezioni; }

protected:
    void Form_Load() override;

private:
    // Adds the profiles of one INI file that are not listed yet.
    void PrepLista(const QString &psFileIni);
    QString prefisso() const;
    QStringList m_sezioni;
};

}  // namespace Documenti
