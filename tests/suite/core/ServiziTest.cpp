// The services object: a slot is made with its default on first use, a replacement lasts for
// its scope, and a snapshot puts every slot back, in place.
#include "suite/core/Servizi.h"

#include <gtest/gtest.h>
#include <functional>
#include <string>

namespace servizitest {
namespace {

namespace {

struct SlotSaluto {
    using Tipo = std::function<std::string()>;
    static Tipo predefinito() { return [] { return std::string("predefinito"); }; }
};
struct SlotVuoto {
    using Tipo = std::function<int()>;
    static Tipo predefinito() { return {}; }
};
struct SlotNumero {
    using Tipo = int;
    static Tipo predefinito() { return 7; }
};
struct AltroNumero {
    using Tipo = int;
    static Tipo predefinito() { return 1; }
};

TEST(Servizi, ASlotStartsWithItsDefaultAndKeepsItsPlace)
{
    Servizi s;
    EXPECT_EQ(s.di<SlotSaluto>()(), "predefinito");
    EXPECT_FALSE(s.di<SlotVuoto>());
    EXPECT_EQ(&s.di<SlotNumero>(), &s.di<SlotNumero>());
}

TEST(Servizi, SlotsOfTheSameTypeAreApartByTheirTag)
{
    Servizi s;
    s.di<SlotNumero>() = 40;
    EXPECT_EQ(s.di<AltroNumero>(), 1);
}

TEST(Servizi, AReplacementLastsForItsScopeAndNests)
{
    Servizi s;
    {
        Sostituisci a(s.di<SlotSaluto>(), [] { return std::string("prova"); });
        EXPECT_EQ(s.di<SlotSaluto>()(), "prova");
        {
            Sostituisci b(s.di<SlotSaluto>(), {});
            EXPECT_FALSE(s.di<SlotSaluto>());
        }
        EXPECT_EQ(s.di<SlotSaluto>()(), "prova");
    }
    EXPECT_EQ(s.di<SlotSaluto>()(), "predefinito");
}

TEST(Servizi, ASnapshotPutsEverySlotBackInPlace)
{
    Servizi s;
    s.di<SlotNumero>() = 10;  // as the program installed it
    int &numero = s.di<SlotNumero>();
    {
        Servizi::Istantanea istantanea(s);
        numero = 99;                           // replaced by hand, never put back
        s.di<SlotVuoto>() = [] { return 3; };  // first used and set meanwhile
        s.di<SlotSaluto>() = [] { return std::string("x"); };
    }
    EXPECT_EQ(numero, 10);  // the reference handed out before still reads the slot
    EXPECT_EQ(&numero, &s.di<SlotNumero>());
    EXPECT_FALSE(s.di<SlotVuoto>());
    EXPECT_EQ(s.di<SlotSaluto>()(), "predefinito");
}

}  // namespace

}  // namespace
}  // namespace servizitest
