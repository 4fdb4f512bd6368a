// The print job's lines and boxes (what the barcode encoders draw with), on an image.
#include "suite/ui/LavoroStampa.h"
#include "support/NomiCasi.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace lavorostampalineatest {
namespace {

namespace {

struct CasoLinea {
    const char *nome;
    double sinistra, alto, destra, basso;
    quint32 colore;
    bool pieno;
    QRgb atteso;
    // A pixel inside the box or on the line, and one outside either.
    QPoint dentro, fuori;
};

class Linea : public ::testing::TestWithParam<CasoLinea> {};

TEST_P(Linea, DrawsOnThePaintersImage)
{
    const CasoLinea &k = GetParam();
    QImage immagine(40, 30, QImage::Format_RGB32);
    immagine.fill(Qt::white);
    {
        QPainter pittore(&immagine);
        LavoroStampa lavoro;
        lavoro.DisegnaCon(&pittore);
        lavoro.Linea(k.sinistra, k.alto, k.destra, k.basso, k.colore, k.pieno);
    }
    EXPECT_EQ(immagine.pixel(k.dentro), k.atteso);
    EXPECT_EQ(immagine.pixel(k.fuori), qRgb(255, 255, 255));
}

INSTANTIATE_TEST_SUITE_P(
    Riquadri, Linea,
    ::testing::Values(CasoLinea{"black box", 10, 5, 20, 15, 0x000000, true, qRgb(0, 0, 0), {19, 14}, {20, 15}},
                      CasoLinea{"corners in any order", 20, 15, 10, 5, 0x000000, true, qRgb(0, 0, 0), {10, 5}, {9, 5}},
                      // The suite's colour numbers keep red in the low byte.
                      CasoLinea{"red box", 0, 0, 5, 5, 0x0000FF, true, qRgb(255, 0, 0), {2, 2}, {6, 6}},
                      CasoLinea{"blue box", 0, 0, 5, 5, 0xFF0000, true, qRgb(0, 0, 255), {2, 2}, {6, 6}},
                      CasoLinea{"a line is no box", 2, 10, 30, 10, 0x000000, false, qRgb(0, 0, 0), {15, 10}, {15, 12}}),
    prova::nomeCaso);

TEST(Linea, WithoutAPainterDrawsNothing)
{
    LavoroStampa lavoro;
    // Nothing to draw on before a print starts: the call is harmless.
    lavoro.Linea(0, 0, 10, 10, 0, true);
    QImage immagine(10, 10, QImage::Format_RGB32);
    immagine.fill(Qt::white);
    {
        QPainter pittore(&immagine);
        lavoro.DisegnaCon(&pittore);
        pittore.end();
        lavoro.Linea(0, 0, 10, 10, 0, true);
    }
    EXPECT_EQ(immagine.pixel(5, 5), qRgb(255, 255, 255));
}

}  // namespace

}  // namespace
}  // namespace lavorostampalineatest
