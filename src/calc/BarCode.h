#pragma once
// BarCode: the barcode encoders and their dispatcher.
//
// An encoder completes a code with its check digit or check character where its symbology has
// one, builds the symbol as a string of modules ("1" a bar module, "0" a space module, left to
// right, quiet zones included where the symbology has them here) and, when drawing is on, draws
// it as filled boxes on a surface (the print job, through TelaLinee): black for bars, white for
// spaces, the module width being the given width divided by the number of modules, so the symbol
// fills the given width exactly. No human-readable text is drawn.
//
// An encoder answers the symbol it built, or nothing when it refuses the code: then nothing is
// drawn either. Refusals are quiet (no message, no exception), whatever the code holds.
//
// Drawing is off while a dispatcher call runs (gbSoloCalcolo) and when the caller asks for no
// drawing (`senzaDisegno`).
#include "suite/core/TelaLinee.h"

#include <QString>
#include <optional>
#include <vector>

namespace BarCode {

// Where a symbol is drawn, in the surface's drawing units.
struct Area {
    double sinistra = 0;
    double alto = 0;
    double larghezza = 30;  // of the whole symbol, quiet zones included
    double altezza = 10;    // of the bars
};

struct Simbolo {
    // The text the symbol encodes, completed by its check digit where the encoder appends one.
    QString testo;
    // The whole symbol: "1" bar module, "0" space module.
    QString moduli;
    // Code 128 only: the values of the symbol characters from the start to the check character.
    std::vector<int> valori;
};

// True exactly while a dispatcher call runs: no encoder draws then.
bool gbSoloCalcolo();

// The returned text of the encoder that the symbology name selects (compared without regard to
// case): "12" Code 128, "BCD_Matrix", "Code32", "39" Code 39, "13" EAN-13, "UA" UPC-A, "E8"
// EAN-8, "3BarMatrix", "5Bar", "Compress", "Datalogic", "Industrial", "Interleaved". Before the
// call the dispatcher rewrites `codice` for some names: "39" loses its last character; "13",
// "UA" and "E8" take the number the code's first 12, 11 or 7 characters begin with, as that many
// digits with leading zeros (PassoNumerico). Code 32 is asked for without a check digit,
// `carattereControllo` is the Code 39 check character. Empty for a name of no encoder (the code
// stays as it was) and for a code the encoder refuses. Nothing is ever drawn.
QString CreaBarCode(const QString &nome, QString &codice, bool carattereControllo);

// The number that `codice`'s first `cifre` characters begin with (blanks skipped; a sign, digits,
// a decimal point and an exponent; nothing readable is 0), rounded to a whole number (halves away
// from zero), written in decimal with "0" in front up to `cifre` characters, or its last `cifre`
// characters when it is longer.
QString PassoNumerico(const QString &codice, int cifre);

// EAN-13 of a code of at least 12 characters whose first 12 are digits: the text is those 12
// followed by the check digit; 113 modules (11 and 7 quiet modules).
std::optional<Simbolo> BarCodeEan13(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno);
// EAN-8 of a code of at least 7 characters whose first 7 are digits: the text is those 7 and the
// check digit; 81 modules (7 and 7 quiet modules).
std::optional<Simbolo> BarCodeEan8(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno);
// UPC-A of a code of exactly 11 digits: the text is the code and the check digit; 95 modules
// without quiet zones, of which only the bar modules are drawn.
std::optional<Simbolo> BarCodeUpcA(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno);

// Code 39 of a code of its 43 data characters (letters in either case, drawn as capitals),
// followed by the modulo-43 check character when `carattereControllo`; the text leaves the
// asterisks out. 16 modules per character, the asterisks included, no quiet zone.
std::optional<Simbolo> BarCode39(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno,
                                 bool carattereControllo);
// Code 32 of a code of digits: its first 8 (zeros in front of a shorter one), followed by their
// check digit unless `cifreComplete`, written as six base-32 characters and drawn as Code 39.
std::optional<Simbolo> BarCode32(TelaLinee &lavoro, const QString &codice, const Area &area, bool cifreComplete,
                                 bool senzaDisegno);

// Code 128 in code sets B and C of a code of characters from space to tilde; the text is the
// code unchanged. Runs of four digits or more go into set C. Drawn one box per element.
std::optional<Simbolo> BarCode128(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno);

// The two-of-five and matrix family, for a code of digits 0 to 9 only: each appends a
// modulo-10 check digit (weights 3, 1, 3 … from the code's rightmost digit) and returns the code
// with it. Interleaved first drops the last digit of a code of even length.
std::optional<Simbolo> BarCodeInterleaved(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno);
std::optional<Simbolo> BarCodeIndustrial(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno);
std::optional<Simbolo> BarCode5Bar(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno);
std::optional<Simbolo> BarCodeDatalogic(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno);
std::optional<Simbolo> BarCode3BarMatrix(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno);
std::optional<Simbolo> BarCodeCompress(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno);
std::optional<Simbolo> BarCodeBcdMatrix(TelaLinee &lavoro, const QString &codice, const Area &area, bool senzaDisegno);

}  // namespace BarCode
