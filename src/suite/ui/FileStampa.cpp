#include "suite/ui/FileStampa.h"

namespace FileStampa {

Scrittore &scrittore()
{
    static Scrittore f;
    return f;
}

}  // namespace FileStampa
