#pragma once
// The rules for the weight and packages the header hands the detail window in the killed-close
// tests: the net weight and the package count both from the lines' quantities. One definition
// for the program the tests kill and for the tests that check what it left.
#include "calc/ColliPeso.h"

namespace regolecollifiglio {

inline ColliPeso::Regole regole()
{
    ColliPeso::Regole r;
    r.msCalcolaPeso = QStringLiteral("S");
    r.msCalcolaPesoLordo = QStringLiteral("N");
    r.msRicalcColli = QStringLiteral("Q");
    r.osMascheraColli = QStringLiteral("#,###");
    r.oiDecimaliPeso = 3;
    return r;
}

}  // namespace regolecollifiglio
