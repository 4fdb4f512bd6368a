// The keyed money vector of the footer's expense totals.
#include "suite/core/VettImporti.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace vettimportitest {
namespace {

namespace {
Valuta v(const char *testo) { return *Valuta::daTesto(QString::fromUtf8(testo).replace(u'.', u',')); }
}  // namespace

TEST(VettImporti, SumsByKeyWithoutRegardToCaseInFirstStoreOrder)
{
    VettImporti s;
    EXPECT_FALSE(s.Esiste(QStringLiteral("TRA")));
    EXPECT_EQ(s.Valore(QStringLiteral("TRA")), Valuta());  // a missing key reads 0

    // The way the footer adds an expense: create with 0 when missing, then add.
    const auto aggiungi = [&s](const QString &k, Valuta x) {
        if (!s.Esiste(k))
            s.Valore(k, true, Valuta());
        s.Valore(k, true, s.Valore(k, true) + x);
    };
    aggiungi(QStringLiteral("TRA"), v("25.00"));
    aggiungi(QStringLiteral("IMB"), v("12.35"));
    aggiungi(QStringLiteral("tra"), v("7.50"));
    aggiungi(QStringLiteral("3"), v("-1.25"));

    EXPECT_TRUE(s.Esiste(QStringLiteral("Tra")));
    EXPECT_EQ(s.Valore(QStringLiteral("TRA")), v("32.50"));
    EXPECT_EQ(s.Numero(), 3);
    EXPECT_EQ(s.Chiavi(), (QStringList{QStringLiteral("TRA"), QStringLiteral("IMB"), QStringLiteral("3")}));
    EXPECT_EQ(s.Totale(), v("43.60"));

    // A write replaces; a write without the flag to a missing key fails and adds nothing.
    s.Valore(QStringLiteral("imb"), true, v("0.01"));
    EXPECT_EQ(s.Valore(QStringLiteral("IMB")), v("0.01"));
    EXPECT_THROW(s.Valore(QStringLiteral("BOL"), false, v("1")), std::out_of_range);
    EXPECT_FALSE(s.Esiste(QStringLiteral("BOL")));

    s.Clear();
    EXPECT_EQ(s.Numero(), 0);
    EXPECT_FALSE(s.Esiste(QStringLiteral("TRA")));
    EXPECT_EQ(s.Totale(), Valuta());
}

}  // namespace
}  // namespace vettimportitest
