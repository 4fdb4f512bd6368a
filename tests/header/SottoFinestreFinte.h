#pragma once
// Stand-ins of the windows an invoice header opens (detail lines, expenses, due dates, e-invoice
// data): each records what the header handed it and opens, fails or closes when the test says,
// closing as the real window does when the clerk closes it (its close calls the header back).
#include "header/SottoFinestre.h"
#include "suite/ui/FinestraBase.h"

#include <functional>
#include <memory>

namespace provatestata {

class DettaglioFinto : public Testata::FinestraDettaglio {
public:
    FinestraBase *finestra() override { return &w; }
    bool Carica() override
    {
        ++caricamenti;
        return caricaOk;
    }
    void Mostra() override
    {
        ++aperture;
        w.show();
    }
    // The clerk leaves the window: pbAgg the lines were written back, pbOk the working copy is in order.
    void chiudi(bool pbAgg, bool pbOk)
    {
        obAgg = pbAgg;
        obOk = pbOk;
        w.close();
    }
    FinestraBase w;
    int caricamenti = 0, aperture = 0;
    bool caricaOk = true;
};

// A window of one grid (expenses, due dates).
template <typename Interfaccia>
class GrigliaFinta : public Interfaccia {
public:
    FinestraBase *finestra() override { return &w; }
    bool TabellaStd(const QString &tabella, bool mostra) override
    {
        tabellaChiesta = tabella;
        if (!caricaOk)
            return false;
        ++aperture;
        if (mostra)
            w.show();
        return true;
    }
    void chiudi() { w.close(); }
    FinestraBase w;
    QString tabellaChiesta;
    int aperture = 0;
    bool caricaOk = true;
};
using SpeseFinte = GrigliaFinta<Testata::FinestraSpese>;
using ScadenzeFinte = GrigliaFinta<Testata::FinestraScadenze>;

class FeAltroFinto : public Testata::FinestraFeAltro {
public:
    FinestraBase *finestra() override { return &w; }
    bool Mostra() override
    {
        if (!caricaOk)
            return false;
        w.show();
        return true;
    }
    // The clerk closes the window, the recipient code then being `codice`.
    void chiudi(const QString &codice)
    {
        contesto.osFECodIPA = codice;
        w.close();
    }
    FinestraBase w;
    bool caricaOk = true;
};

// Installs, until it goes, a factory that makes stand-ins of type T: `fatte` counts them,
// `ultima` is the last one made (the header owns it), `prepara` sets each up as it is made.
template <typename Interfaccia, typename T>
class FabbricaFinta {
public:
    using Fabbrica = std::function<std::unique_ptr<Interfaccia>()>;
    explicit FabbricaFinta(Fabbrica &fabbrica) : m_fabbrica(fabbrica)
    {
        m_fabbrica = [this]() -> std::unique_ptr<Interfaccia> {
            auto f = std::make_unique<T>();
            ++fatte;
            ultima = f.get();
            if (prepara)
                prepara(*f);
            return f;
        };
    }
    ~FabbricaFinta() { m_fabbrica = nullptr; }
    FabbricaFinta(const FabbricaFinta &) = delete;
    FabbricaFinta &operator=(const FabbricaFinta &) = delete;

    int fatte = 0;
    T *ultima = nullptr;
    std::function<void(T &)> prepara;

private:
    Fabbrica &m_fabbrica;
};

}  // namespace provatestata
