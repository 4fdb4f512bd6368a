#pragma once
// The suite's shared library object.
//
// The engines and the help service are library code: they know nothing of the program that
// hosts them. Start-up switches this object on once the company settings are loaded and hands
// it the menu client; from then on library code reaches the menu through it (the menu's
// keyboard shortcuts, for instance) without the program passing the client around.
class MenuClient;

class AmbienteLib {
public:
    // Switched on once by start-up; library code that finds it off behaves as with no menu.
    bool Attivo() const { return m_attivo; }
    void Attivo(bool attivo) { m_attivo = attivo; }

    void ImpMenuClient(MenuClient *menu) { m_menu = menu; }
    // The menu client, or nullptr while the object is off or has none.
    MenuClient *menuClient() const { return m_attivo ? m_menu : nullptr; }

private:
    bool m_attivo = false;
    MenuClient *m_menu = nullptr;
};

// The one object of the run.
AmbienteLib &ambienteLib();
