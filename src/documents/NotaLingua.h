#pragma once
// frmNotaLingua ("Descrizione da inserire in nota"): the picker of the language notes of a
// detail line. It lists the article's long descriptions, one per language; "&Ok" or a double
// click takes the current one (Dettaglio::DatiNotaLingua::osNota), "&Annulla" or closing the
// window takes none. Nothing is written to the database.
#include "detail/FinestraNotaLingua.h"
#include "suite/ui/FinestraBase.h"

class QPushButton;
class QStandardItemModel;
class QTableView;

namespace Documenti {

class frmNotaLingua : public FinestraBase, public Dettaglio::FinestraNotaLingua {
    Q_OBJECT
public:
    explicit frmNotaLingua(QWidget *parent = nullptr);

    // Dettaglio::FinestraNotaLingua
    FinestraBase *finestra() override { return this; }
    void ImpGriglia() override;

    QTableView *GriNote = nullptr;
    QPushButton *comOk = nullptr;
    QPushButton *ComAnnulla = nullptr;

    void comOk_Click();
    void ComAnnulla_Click();

protected:
    void Form_Load() override;

private:
    void costruisci();
    QStandardItemModel *m_note = nullptr;  // the rows of GriNote
};

}  // namespace Documenti
