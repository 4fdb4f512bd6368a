#pragma once
// The program's input box on screen, for the questions of the common services that ask for a
// typed text (Comune::Messaggi::InputBox); the shell installs it.
#include "common/Messaggi.h"

namespace Comune::Messaggi {

// A QInputDialog over the active window.
class InputDialogo : public Input {
public:
    std::optional<QString> chiediTesto(const QString &domanda, const QString &titolo,
                                       const QString &predefinito) override;
};

}  // namespace Comune::Messaggi
