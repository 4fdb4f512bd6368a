/*
 * Keeps a stack of clean-up functions that the environment's TearDown empties from the top. The
 * program's temporary folder is made on first request and registers its own removal there.
 */
#include "support/AllaFine.h"

#include <QTemporaryDir>
#include <vector>

namespace prova {

namespace {

std::vector<std::function<void()>> &daFare()
{
    static std::vector<std::function<void()>> f;
    return f;
}

class AmbienteAllaFine : public ::testing::Environment {
public:
    void TearDown() override
    {
        auto &f = daFare();
        while (!f.empty()) {
            const std::function<void()> ultimo = std::move(f.back());
            // Off the list before it runs: a function that registers another leaves the list
            // valid, and the loop picks up the new one.
            f.pop_back();
            ultimo();
        }
    }
};

}  // namespace

void allaFine(std::function<void()> f) { daFare().push_back(std::move(f)); }

QString cartellaDelProgramma()
{
    static QTemporaryDir *cartella = nullptr;
    if (!cartella) {
        cartella = new QTemporaryDir();
        allaFine([] {
            delete cartella;
            cartella = nullptr;
        });
    }
    return cartella->path();
}

::testing::Environment *ambienteAllaFine() { return new AmbienteAllaFine; }

}  // namespace prova
