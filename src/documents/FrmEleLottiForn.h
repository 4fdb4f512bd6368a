#pragma once
// FrmEleLottiForn ("Duplicazione lotto fornitore"): the open lots of the owner account shown in
// the traceability window, of every article; "&Duplica" makes the chosen lot available for the
// line's article (a copy of it, or the article's own lot of that code opened again) and hands
// the lot code and progressive back to the traceability window.
#include "suite/ui/FinestraBase.h"

#include <QString>
#include <cstdint>
#include <vector>

#include "documents/UtilLotto.h"

class QPushButton;
class QStandardItemModel;
class QTableView;

namespace Documenti {

class FrmEleLottiForn : public FinestraBase {
    Q_OBJECT
public:
    FrmEleLottiForn(const QString &fornitore, const QString &fornDesc, const QString &articolo, const QString &artDesc,
                    QWidget *parent = nullptr);

    QTableView *dbgRiga = nullptr;
    QStandardItemModel *modello = nullptr;
    QPushButton *ComDuplica = nullptr, *ComAnnulla = nullptr;
    // What the window hands back: a lot made available for the article.
    bool mbOk = false;
    QString msLotto;
    int16_t miNrProgLotto = 0;

    void ComDuplica_Click();

protected:
    void Form_Load() override;

private:
    QString m_fornitore, m_fornDesc, m_articolo, m_artDesc;
    std::vector<UtilLotto::LottoFornitore> m_lotti;
};

}  // namespace Documenti
