#pragma once
// How the print job writes a list to a file (text, spreadsheet-compatible text, spreadsheet,
// fixed-length): it hands the list and the options to the writer the print layer installs.
// Without one installed a print to file says it cannot be done.
#include "suite/ui/InvioEmail.h"

#include <functional>

struct ListaDaStampare;
class OpzStampa;

namespace FileStampa {

// Writes the rows of `lista` (all, or only its visible columns, as the options say) to the file the
// options name, in their format (oiStaVid 2: osFileName in oiFileForm; 3: the fixed-length file).
using Scrittore = std::function<InvioEmail::Esito(const ListaDaStampare &lista, const OpzStampa &opzioni)>;
Scrittore &scrittore();

}  // namespace FileStampa
