// Libraries opened on first use: a library or a function that is missing is a numbered failure
// whose text names it, never a crash; a table is resolved once and given again to every caller.
#include "suite/core/LibreriaPigra.h"
#include "support/NomiCasi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace libreriapigratest {
namespace {

namespace {

using FunzioneSenzaArgomenti = int (*)();

struct CasoApertura {
    std::string nome;
    const char *libreria;
    const char *versione;
    std::vector<const char *> simboli;
    QString errore;  // empty: opened with every function
};

class AperturaLibreria : public testing::TestWithParam<CasoApertura> {};

TEST_P(AperturaLibreria, DiceCosaManca)
{
    const CasoApertura &c = GetParam();
    std::vector<FunzioneSenzaArgomenti> trovate(c.simboli.size());
    const QString errore = apriLibreria(c.libreria, c.versione, [&](Risolutore &r) {
        for (size_t i = 0; i < c.simboli.size(); ++i)
            r(trovate[i], c.simboli[i]);
    });
    EXPECT_EQ(errore, c.errore);
    if (c.errore.isEmpty()) {
        for (size_t i = 0; i < trovate.size(); ++i)
            EXPECT_NE(trovate[i], nullptr) << c.simboli[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Libreria, AperturaLibreria,
    testing::Values(
        CasoApertura{"tutte le funzioni trovate", "pq", FATTURE_VERSIONE_LIBPQ, {"PQlibVersion", "PQclear"}, {}},
        CasoApertura{"una libreria che non esiste non si apre", "fatture_inesistente", "1", {"qualcosa"},
                     QStringLiteral("libreria libfatture_inesistente non trovata")},
        CasoApertura{"una versione che non esiste non si apre", "z", "999", {"zlibVersion"},
                     QStringLiteral("libreria libz non trovata")},
        CasoApertura{"la prima funzione mancante è quella nominata", "pq", FATTURE_VERSIONE_LIBPQ,
                     {"PQlibVersion", "PQfunzioneInesistente", "PQclear", "PQaltraInesistente"},
                     QStringLiteral("libreria libpq senza la funzione PQfunzioneInesistente")}),
    prova::nomeCaso);

// A table of one function of libpq, named by `Simbolo`; it counts how often it is resolved.
template <const char *Simbolo>
struct TabellaPqDi {
    static constexpr const char *Nome = "pq";
    static constexpr const char *Versione = FATTURE_VERSIONE_LIBPQ;
    static inline int risoluzioni = 0;
    FunzioneSenzaArgomenti funzione;
    void risolvi(Risolutore &r)
    {
        ++risoluzioni;
        r(funzione, Simbolo);
    }
};
constexpr char PQlibVersion[] = "PQlibVersion";
constexpr char PQfunzioneInesistente[] = "PQfunzioneInesistente";
using TabellaPq = TabellaPqDi<PQlibVersion>;
using TabellaSenzaFunzione = TabellaPqDi<PQfunzioneInesistente>;

struct TabellaAssente {
    static constexpr const char *Nome = "fatture_inesistente";
    static constexpr const char *Versione = "1";
    FunzioneSenzaArgomenti qualcosa;
    void risolvi(Risolutore &r) { r(qualcosa, "qualcosa"); }
};

}  // namespace

TEST(LibreriaPigra, LaStessaTabellaRisoltaUnaVoltaServeOgniRichiesta)
{
    const Esito<const TabellaPq *> &prima = libreria<TabellaPq>();
    const Esito<const TabellaPq *> &seconda = libreria<TabellaPq>();
    ASSERT_TRUE(prima);
    EXPECT_EQ(&prima, &seconda);
    EXPECT_EQ(*prima, *seconda);
    EXPECT_EQ(TabellaPq::risoluzioni, 1);
    // The pointer is the library's own function: the reader's pipeline needs libpq 14 or later.
    EXPECT_GE((*prima)->funzione(), 140000);
}

TEST(LibreriaPigra, UnFallimentoNumeratoERicordatoSenzaRiaprire)
{
    for (int volta = 0; volta < 2; ++volta) {
        const Esito<const TabellaSenzaFunzione *> &e = libreria<TabellaSenzaFunzione>();
        ASSERT_FALSE(e);
        EXPECT_EQ(e.numero(), NumErr::LibreriaNonCaricata);
        EXPECT_EQ(e.testo(), QStringLiteral("libreria libpq senza la funzione PQfunzioneInesistente"));
    }
    EXPECT_EQ(TabellaSenzaFunzione::risoluzioni, 1);

    const Esito<const TabellaAssente *> &assente = libreria<TabellaAssente>();
    ASSERT_FALSE(assente);
    EXPECT_EQ(assente.numero(), NumErr::LibreriaNonCaricata);
    EXPECT_EQ(assente.testo(), QStringLiteral("libreria libfatture_inesistente non trovata"));
    // Asking a failure for its table throws the failure, never hands out a null table.
    EXPECT_THROW((void)assente.valore(), ErroreNumerato);
}

}  // namespace
}  // namespace libreriapigratest
