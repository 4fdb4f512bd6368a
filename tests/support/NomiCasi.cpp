#include "support/NomiCasi.h"

namespace prova {

std::string nomeLeggibile(const QString &testo)
{
    // Decomposed, an accented letter is the plain letter followed by its accent, which is dropped.
    const QString scomposto = testo.normalized(QString::NormalizationForm_KD);
    std::string nome;
    bool separa = false;
    for (const QChar c : scomposto) {
        if (c.isMark())
            continue;
        const char16_t u = c.unicode();
        const bool ammesso = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
        if (!ammesso) {
            separa = !nome.empty();
            continue;
        }
        if (separa)
            nome += '_';
        separa = false;
        nome += static_cast<char>(u);
    }
    return nome.empty() ? std::string("vuoto") : nome;
}

}  // namespace prova
