#pragma once
// A surface drawn on with lines and boxes, as the print job draws them: the barcode encoders of
// src/calc draw through it without knowing whether a printer, a PDF page or an image lies behind.
#include <QtGlobal>

class TelaLinee {
public:
    virtual ~TelaLinee() = default;
    // Colours are the suite's colour numbers: red in the low byte, then green, then blue.
    static constexpr quint32 Nero = 0x000000;
    static constexpr quint32 Bianco = 0xFFFFFF;
    // From (sinistra, alto) to (destra, basso) in the surface's drawing units: with `riquadroPieno`
    // a box filled with `colore` (its edges included), otherwise a line between the two corners.
    virtual void Linea(double sinistra, double alto, double destra, double basso, quint32 colore, bool riquadroPieno) = 0;
};
