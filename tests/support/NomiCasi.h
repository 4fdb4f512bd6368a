#pragma once
// Readable, stable names for the cases of parameterised tests, so that `ctest -R` can pick one.
// A case names itself either with a member `nome` or with a function `nomeDelCaso(const Caso &)`
// next to its type (found through the type); the name keeps letters and digits, accented letters
// lose their accent, anything else becomes one '_':
//
//   struct CasoSwitch { const char16_t *riga; ... };
//   QString nomeDelCaso(const CasoSwitch &c) { return QString::fromUtf16(c.riga); }
//   INSTANTIATE_TEST_SUITE_P(Avvio, SwitchP, ::testing::Values(...), prova::nomeCaso);
//   // -> Avvio/SwitchP.Riga/MMenu_Ffrmfatttestacc
#include <QString>
#include <gtest/gtest.h>
#include <string>

namespace prova {

// `testo` as a test name: [A-Za-z0-9_] only, no '_' at either end, "vuoto" when nothing is left.
std::string nomeLeggibile(const QString &testo);

inline QString testoDelNome(const QString &s) { return s; }
inline QString testoDelNome(const std::string &s) { return QString::fromStdString(s); }
inline QString testoDelNome(const char *s) { return QString::fromUtf8(s); }
inline QString testoDelNome(const char16_t *s) { return s ? QString::fromUtf16(s) : QString(); }

template <class T>
concept ConNome = requires(const T &caso) { testoDelNome(caso.nome); };

// The name generator, last argument of INSTANTIATE_TEST_SUITE_P.
struct NomeCaso {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T> &info) const
    {
        if constexpr (ConNome<T>)
            return nomeLeggibile(testoDelNome(info.param.nome));
        else
            return nomeLeggibile(testoDelNome(nomeDelCaso(info.param)));
    }
};
inline constexpr NomeCaso nomeCaso{};

}  // namespace prova
