#pragma once
// The decoding service on the test's company whose search window answers from a script (the row
// in `scelta`, or nothing when its code is empty) and records every search it was asked for.
#include "suite/ui/ZedOvoroServizio.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <vector>

namespace provadett {

class RicercaProva : public ZedOvoroDb {
public:
    struct Aperta {
        QString tipo;
        int tasto;
        QString campi;
        QVariantList selettore;
        QString filtro;  // as the condition reads (Filtro::descrizione)
    };
    int ApriAiuto(const QString &tipo, QWidget *codice, QWidget *descrizione, int tasto, QWidget *,
                  const QVariantList &selettore, int &scelto, const QVariant &, const QString &campi,
                  const Filtro &filtro) override
    {
        aperte.push_back({tipo, tasto, campi, selettore, filtro.descrizione()});
        if (scelta.codice.isEmpty())
            return 0;
        ZedOvoroControlli::scrivi(codice, scelta.codice);
        ZedOvoroControlli::scrivi(descrizione, scelta.descrizione);
        Ricerca().impostaScelta(scelta.campi);
        scelto = -1;
        return 0;
    }
    struct Scelta {
        QString codice, descrizione;
        QHash<QString, QVariant> campi;
    } scelta;
    std::vector<Aperta> aperte;
};

}  // namespace provadett
