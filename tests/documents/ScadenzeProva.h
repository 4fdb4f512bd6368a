#pragma once
// What the due-date tests read back: the stored due dates of an invoice and its footer totals,
// in cents.
#include "calc/CalcPiedeFat.h"
#include "common/Ambiente.h"
#include "suite/core/GestDb.h"
#include "suite/core/Valuta.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace provascadenze {

constexpr int kAnno = 2025;

struct RigaScadenza {
    QDate data;
    qint64 importoCent, euroCent;
    QString rifData, pagTipo;
    QDate dataRifPag;
};

// The invoice's due dates in date order (two on one date in the order written).
inline std::vector<RigaScadenza> righeScadenze(GestDb &db, const QString &chiave, int numRif)
{
    QSqlQuery q = db.EseguiParametri(chiave,
                                     QStringLiteral("SELECT DataScad, Importo, ImportoEuro, StDatRifPag, PagTipo, DataRifPag "
                                                    "FROM FatScadenze WHERE Anno = ? AND NumRif = ? ORDER BY DataScad, IdRiga"),
                                     {kAnno, numRif});
    std::vector<RigaScadenza> r;
    while (q.next())
        r.push_back({q.value(0).toDate(), Valuta::daVariant(q.value(1)).grezzo() / 100,
                     Valuta::daVariant(q.value(2)).grezzo() / 100, q.value(3).toString(), q.value(4).toString(),
                     q.value(5).toDate()});
    return r;
}

inline qint64 sommaCent(const std::vector<RigaScadenza> &r)
{
    qint64 s = 0;
    for (const RigaScadenza &x : r)
        s += x.importoCent;
    return s;
}

// The stored invoice's amount to pay and VAT, as its footer computes them.
struct PiedeCent {
    qint64 pagare, iva;
};
inline PiedeCent piedeCent(const Comune::DbDitta &ditta, int numRif)
{
    scCalcPiedeFat p(ditta);
    p.osTabTesta = QStringLiteral("FatTest");
    p.osTabDett = QStringLiteral("FatDett");
    p.osTabLiv = QStringLiteral("FatLiv");
    p.osTabSpese = QStringLiteral("FatSpese");
    p.CalcPiedeFat(kAnno, numRif, false, -1);
    EXPECT_EQ(p.oiNumErrori, 0) << p.osErrori.toStdString();
    return {p.odTotPagare.grezzo() / 100, p.odTotIva.grezzo() / 100};
}

}  // namespace provascadenze
