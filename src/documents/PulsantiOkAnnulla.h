#pragma once
// The row of "&Ok" and "&Annulla" closing a document window, on the right, each button wired to
// its handler through the program's safe event wrapper.
#include <QHBoxLayout>
#include <QPushButton>
#include <functional>

namespace Documenti {

QHBoxLayout *PulsantiOkAnnulla(QWidget *finestra, QPushButton *&ok, QPushButton *&annulla, std::function<void()> suOk,
                               std::function<void()> suAnnulla);

}  // namespace Documenti
