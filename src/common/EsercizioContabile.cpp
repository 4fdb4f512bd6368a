/*
 * Places a date in an accounting year by comparing it with the first and last day of the current
 * one. DateEsCont gets its settings through the reader passed by the caller, and VarMenu is such a
 * reader, backed by the program's menu. An exception thrown by the reader becomes result 3.
 */
#include "common/EsercizioContabile.h"

#include "suite/core/FunzioniNumeri.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"

using namespace Qt::Literals::StringLiterals;

namespace Comune {

int DateEsCont(const QDate &data, int16_t &anno, const std::function<QVariant(const QString &)> &leggiVar)
{
    // The request has to be saved before `anno` is reset, since the same variable carries the
    // answer.
    const bool cerca = anno == -1;
    anno = 0;
    try {
        const int a = Funzioni::ValInt(leggiVar(u"CoGe.AnnoCorr"_s));
        const QDate inizio = Funzioni::ValData(leggiVar(u"CoGe.DataInizCont"_s));
        const QDate fine = Funzioni::ValData(leggiVar(u"CoGe.DataFineCont"_s));
        if (!inizio.isValid() || !fine.isValid() || !data.isValid())
            return 3;
        if (data >= inizio && data <= fine) {
            anno = static_cast<int16_t>(a);
            return 0;
        }
        if (data < inizio) {
            if (data >= inizio.addYears(-1)) {
                anno = static_cast<int16_t>(a - 1);
                return Funzioni::UgualeTesto(leggiVar(u"CoGe.ApertoPrec"_s).toString(), u"S"_s) ? 0 : 1;
            }
            // With 2024 starting on 1 January, 2021-05-01 is first reached at n = 3 and gives
            // 2021. Past 1000 years `anno` stays 0.
            if (cerca)
                for (int n = 1; n <= 1000; ++n)
                    if (data >= inizio.addYears(-n)) {
                        anno = static_cast<int16_t>(a - n);
                        break;
                    }
            return 4;
        }
        if (cerca)
            for (int n = 1; n <= 1000; ++n)
                if (data <= fine.addYears(n)) {
                    anno = static_cast<int16_t>(a + n);
                    break;
                }
        return 5;
    } catch (...) {
        // Reading "CoGe.ApertoPrec" can fail after `anno` was set.
        anno = 0;
        return 3;
    }
}

QVariant VarMenu(const QString &nome)
{
    MenuClient *menu = stato().menu;
    if (!menu)
        throw ErroreMenu(ErroreMenu::NonInEsecuzione, u"Il menu principale non è in esecuzione"_s);
    return menu->LeggiVar(nome, QString());
}

}  // namespace Comune
