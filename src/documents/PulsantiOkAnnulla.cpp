/*
 * Builds the button row that document windows share and returns it as a layout without a parent,
 * which the caller must add to the window's own.
 */
#include "documents/PulsantiOkAnnulla.h"

#include "shell/EventoSicuro.h"

namespace Documenti {

QHBoxLayout *PulsantiOkAnnulla(QWidget *finestra, QPushButton *&ok, QPushButton *&annulla, std::function<void()> suOk,
                               std::function<void()> suAnnulla)
{
    auto *riga = new QHBoxLayout;
    ok = new QPushButton(QStringLiteral("&Ok"), finestra);
    ok->setObjectName(QStringLiteral("comOk"));
    annulla = new QPushButton(QStringLiteral("&Annulla"), finestra);
    annulla->setObjectName(QStringLiteral("ComAnnulla"));
    riga->addStretch();
    riga->addWidget(ok);
    riga->addWidget(annulla);
    // The window is the context of both connections, so the handlers are no longer called once it
    // is destroyed.
    QObject::connect(ok, &QPushButton::clicked, finestra, [f = std::move(suOk)] { Eventi::sicuro([&] { f(); }); });
    QObject::connect(annulla, &QPushButton::clicked, finestra, [f = std::move(suAnnulla)] { Eventi::sicuro([&] { f(); }); });
    return riga;
}

}  // namespace Documenti
