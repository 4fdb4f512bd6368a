#pragma once
// The ErroreDb a call throws, or nothing when it does not throw (any other exception goes on).
//
//   const auto e = prova::errore([&] { g.Esegui(k, u"SELEC 1"_s); });
//   ASSERT_TRUE(e); EXPECT_EQ(e->numero(), NumErr::ErroreMotore);
#include "suite/core/Errori.h"

#include <optional>

namespace prova {

template <class F>
std::optional<ErroreDb> errore(F &&f)
{
    try {
        f();
    } catch (const ErroreDb &e) {
        return e;
    }
    return std::nullopt;
}

}  // namespace prova
