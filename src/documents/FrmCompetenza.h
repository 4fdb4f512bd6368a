#pragma once
// FrmCompetenza ("Quadro Competenza"): the accrual window of one detail line. The clerk chooses
// the accrual kind of the line (none, daily, monthly) and its period; the window shows, for
// information only, how the line's amount splits into the quota of the years before the current
// accounting year, of the current year and of the years after it. It gives back only the kind
// and the two dates (Dettaglio::DatiCompetenza); nothing is written to the database.
#include "detail/FinestraCompetenza.h"
#include "suite/core/Valuta.h"
#include "suite/ui/FinestraBase.h"

#include <QDate>
#include <QString>
#include <array>
#include <map>
#include <optional>
#include <utility>

class QRadioButton;

namespace Documenti {

// The split of an amount accrued from `da` to `a` (both included) over the accounting year
// `inizio`–`fine`: the previous years' quota when the period starts before the year, the
// following years' quota when it ends after it, the current year's the rest (it keeps the
// rounding remainder). Counted by days (`giorni`) or by calendar months; the two quotas are
// rounded to `decimali`. Nothing when the period holds no unit (`a` before `da`).
struct QuoteCompetenza {
    std::optional<Valuta> precedenti, successivi;
    Valuta corrente;
};
std::optional<QuoteCompetenza> CalcolaQuote(Valuta importo, const QDate &da, const QDate &a, bool giorni,
                                            const QDate &inizio, const QDate &fine, int decimali);

// The accounting year of the invoice year `anno`: the company's year from `inizio` to `fine`
// (year `annoCorr`), moved by whole years so that it becomes the year `anno` (a year that does not
// follow the calendar keeps its length and its order).
std::pair<QDate, QDate> EsercizioDellAnno(int anno, int annoCorr, const QDate &inizio, const QDate &fine);

class FrmCompetenza : public FinestraBase, public Dettaglio::FinestraCompetenza {
    Q_OBJECT
public:
    explicit FrmCompetenza(QWidget *parent = nullptr);

    // Dettaglio::FinestraCompetenza
    FinestraBase *finestra() override { return this; }
    void mostra() override;

    // Recomputes and shows the three quotas.
    void CalcolaImp();

    std::array<QRadioButton *, 3> Opt{};  // "Nessuna", "Giornaliera", "Mensile"
    QPushButton *comOk = nullptr;
    QPushButton *ComAnnulla = nullptr;
    QWidget *picFisso = nullptr;

    void comOk_Click();
    void ComAnnulla_Click();
    void Opt_Click(int Index);

protected:
    void Form_Load() override;
    void Form_Unload(int &cancel) override;
    void txt_GotFocus(int indice) override;
    void txt_LostFocus(int indice) override;

private:
    void costruisci();
    // The kind chosen: "M", "G" or "" for none.
    QString tipoScelto() const;
    // A date box that is blank or marked wrong.
    bool dataMancante(int indice) const;
    std::map<int, QString> mTag;  // the text of each box when it got the focus
};

}  // namespace Documenti
