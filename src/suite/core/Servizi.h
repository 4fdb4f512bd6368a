#pragma once
// The program's replaceable services, in one object.
//
// A service is a slot the program fills once and a test may replace: the factory of a window,
// the dialog that asks for a file, the quit and beep hooks, the menu client's factory, the line
// step of the posting runs. Each slot is declared by a tag type beside the routine that hands it
// out (`struct FabbricaX { using Tipo = std::function<…>; static Tipo predefinito(); };`) and
// lives in the one Servizi object of the process, made on first use with its default. The
// accessors the program calls (Testata::fabbricaDettaglio(), Chiusura::fineProgramma() …) keep
// their shape: each returns its slot of that object.
//
// Replacing for a scope:
//  - Sostituisci puts a new value into one slot and the old one back when it goes;
//  - Servizi::Istantanea takes every slot as it stands and puts them all back when it goes (a
//    slot first used meanwhile goes back to its default). The test runner takes one around every
//    test, so no replacement outlives the test that made it.
// The slots are plain values of the object; a reference handed out stays valid for the whole
// program (restoring assigns in place), so a caller may keep it.
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>

class Servizi {
public:
    Servizi() = default;
    Servizi(const Servizi &) = delete;
    Servizi &operator=(const Servizi &) = delete;

    // The slot of `Slot` (its tag), made with Slot::predefinito() on first use.
    template <class Slot>
    typename Slot::Tipo &di()
    {
        std::unique_ptr<Voce> &v = m_voci[std::type_index(typeid(Slot))];
        if (!v)
            v = std::make_unique<VoceDi<Slot>>();
        return static_cast<VoceDi<Slot> &>(*v).valore;
    }

private:
    class Voce {
    public:
        virtual ~Voce() = default;
        virtual std::unique_ptr<Voce> copia() const = 0;
        virtual void assegna(const Voce &altra) = 0;
        virtual void predefinito() = 0;
    };
    template <class Slot>
    class VoceDi final : public Voce {
    public:
        typename Slot::Tipo valore = Slot::predefinito();
        std::unique_ptr<Voce> copia() const override
        {
            auto c = std::make_unique<VoceDi>();
            c->valore = valore;
            return c;
        }
        void assegna(const Voce &altra) override { valore = static_cast<const VoceDi &>(altra).valore; }
        void predefinito() override { valore = Slot::predefinito(); }
    };

public:
    class Istantanea {
    public:
        explicit Istantanea(Servizi &servizi);
        ~Istantanea();
        Istantanea(const Istantanea &) = delete;
        Istantanea &operator=(const Istantanea &) = delete;

    private:
        Servizi &m_servizi;
        std::map<std::type_index, std::unique_ptr<Voce>> m_copie;
    };

private:
    std::map<std::type_index, std::unique_ptr<Voce>> m_voci;
};

// The services of the process (beside the program state, which does not own them: a state is
// installed and replaced by tests, the services stay).
Servizi &servizi();

// Puts `nuovo` into `slot` while the object lives; the previous value is back when it goes.
template <class T>
class Sostituisci {
public:
    Sostituisci(T &slot, std::type_identity_t<T> nuovo) : m_slot(slot), m_prima(std::exchange(slot, std::move(nuovo))) {}
    ~Sostituisci() { m_slot = std::move(m_prima); }
    Sostituisci(const Sostituisci &) = delete;
    Sostituisci &operator=(const Sostituisci &) = delete;

private:
    T &m_slot;
    T m_prima;
};
