#pragma once
// What the barcode tests share: a surface that records the encoders' Linea calls, and the
// encoders with one signature.
#include "calc/BarCode.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace provabarre {

struct Chiamata {
    double sinistra, alto, destra, basso;
    quint32 colore;
    bool pieno;
};

class TelaRegistrata : public TelaLinee {
public:
    void Linea(double sinistra, double alto, double destra, double basso, quint32 colore, bool riquadroPieno) override
    {
        chiamate.push_back({sinistra, alto, destra, basso, colore, riquadroPieno});
    }
    std::vector<Chiamata> chiamate;
};

// An encoder with its own flags bound: (surface, code, area, drawing off).
using Codificatore =
    std::function<std::optional<BarCode::Simbolo>(TelaLinee &, const QString &, const BarCode::Area &, bool)>;

inline Codificatore code39(bool carattereControllo)
{
    return [carattereControllo](TelaLinee &t, const QString &c, const BarCode::Area &a, bool spento) {
        return BarCode::BarCode39(t, c, a, spento, carattereControllo);
    };
}

inline Codificatore code32(bool cifreComplete)
{
    return [cifreComplete](TelaLinee &t, const QString &c, const BarCode::Area &a, bool spento) {
        return BarCode::BarCode32(t, c, a, cifreComplete, spento);
    };
}

}  // namespace provabarre
