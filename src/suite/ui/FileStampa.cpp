/*
 * Gives access to a replaceable list writer kept as a service, empty by default.
 */
#include "suite/ui/FileStampa.h"

#include "suite/core/Servizi.h"

namespace FileStampa {

namespace {
struct ServizioScrittore {
    using Tipo = Scrittore;
    static Tipo predefinito() { return {}; }
};
}  // namespace

Scrittore &scrittore() { return servizi().di<ServizioScrittore>(); }

}  // namespace FileStampa
