#include "suite/core/HashTesto.h"

#include <gtest/gtest.h>

namespace {

// A key is found by a view of other memory holding the same units, and by nothing else: case,
// accents, a trailing blank and a longer text all differ, and a Null text is the empty one (as
// QHash takes them).
TEST(MappaTesto, TrovaUnaChiavePerUnaVistaDaltraMemoriaESoloUgualeUnitaPerUnita)
{
    MappaTesto<int> m;
    m.emplace(QStringLiteral("T05"), 1);
    m.emplace(QStringLiteral("Più"), 2);
    m.emplace(QString(), 3);
    const QString altrove = QStringLiteral("xT05x");
    EXPECT_EQ(m.find(QStringView(altrove).sliced(1, 3))->second, 1);
    EXPECT_EQ(m.find(QStringView(u"Più"))->second, 2);
    EXPECT_EQ(m.find(QStringView(u""))->second, 3);
    for (const char16_t *diverso : {u"t05", u"T05 ", u"T050", u"Piu", u"PIÙ"})
        EXPECT_EQ(m.find(QStringView(diverso)), m.end()) << QString::fromUtf16(diverso).toStdString();
    EXPECT_FALSE(m.emplace(QStringLiteral(""), 4).second);
}

TEST(MappaByte, TrovaUnaChiavePerUnaVistaDaltraMemoriaESoloUgualeBytePerByte)
{
    MappaByte<int> m;
    m.emplace(QByteArray("C01"), 1);
    m.emplace(QByteArray("\xc3\xa0", 2), 2);
    const QByteArray altrove("..C01..");
    EXPECT_EQ(m.find(QByteArrayView(altrove).sliced(2, 3))->second, 1);
    EXPECT_EQ(m.find(QByteArrayView("\xc3\xa0", 2))->second, 2);
    for (const char *diverso : {"c01", "C01 ", "C0", "", "\xc3"})
        EXPECT_EQ(m.find(QByteArrayView(diverso)), m.end()) << diverso;
    // A byte array that borrows the caller's memory is found too, and the stored key is the map's own.
    const QByteArray prestata = QByteArray::fromRawData(altrove.constData() + 2, 3);
    EXPECT_EQ(m.find(prestata)->second, 1);
}

}  // namespace
