#pragma once
// What the tests of an invoice's stored totals share: the totals its footer gives from its stored
// rows, to hold the stored ones against, and a fault made to happen at a chosen statement, to stop
// a write anywhere along its way.
#include "calc/CalcPiedeFat.h"
#include "common/Ambiente.h"
#include "suite/core/Errori.h"
#include "suite/core/LettoreSqlite.h"
#include "suite/core/SondaIstruzioni.h"
#include "suite/core/Valuta.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace prova {

// The footer of invoice (anno, numRif) from its stored lines, level rows and expenses, in the
// order the header stores them: goods, expenses, VAT, taxable, total, withholding base. With
// `bolli`, the stamp duty it gives too.
inline QStringList totaliDelleRighe(const Comune::DbDitta &ditta, int anno, qint32 numRif, Valuta *bolli = nullptr)
{
    scCalcPiedeFat p(ditta);
    p.osTabTesta = QStringLiteral("FatTest");
    p.osTabDett = QStringLiteral("FatDett");
    p.osTabLiv = QStringLiteral("FatLiv");
    p.osTabSpese = QStringLiteral("FatSpese");
    p.obErrNoDett = false;
    p.CalcPiedeFat(static_cast<int16_t>(anno), numRif, false, -1);
    EXPECT_EQ(p.oiNumErrori, 0) << p.osErrori.toStdString();
    if (bolli)
        *bolli = p.odTotBolli;
    return {p.odTotMerce.aTesto(),      p.odTotSpese.aTesto(),   p.odTotIva.aTesto(),
            p.odTotImponibile.aTesto(), p.odTotFattura.aTesto(), p.odTotImpRitAcc.aTesto()};
}

// While it lives, the k-th statement run from its start fails as the engine would fail it. The
// footer reads through the database managers on SQLite too meanwhile, so that each of its reads
// is a statement that can fail.
class GuastoAllIstruzione {
public:
    explicit GuastoAllIstruzione(int k)
    {
        LettoreSqlite::consenti(false);
        SondaIstruzioni::imposta([this, k] {
            if (++m_contate != k)
                return;
            m_scattato = true;
            throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("guasto di prova"));
        });
    }
    ~GuastoAllIstruzione()
    {
        SondaIstruzioni::imposta({});
        LettoreSqlite::consenti(true);
    }
    GuastoAllIstruzione(const GuastoAllIstruzione &) = delete;
    GuastoAllIstruzione &operator=(const GuastoAllIstruzione &) = delete;
    // Whether the statement came: when not, the write ran to its end with fewer statements.
    bool scattato() const { return m_scattato; }

private:
    int m_contate = 0;
    bool m_scattato = false;
};

}  // namespace prova
