// An outside check of the encoders: each symbol is drawn through the print job onto an image and
// read back by ZBar, a barcode reader of its own; what it reads must be the encoder's text.
#include "barcode/ProvaBarCode.h"
#include "suite/ui/LavoroStampa.h"
#include "support/NomiCasi.h"

#include <QImage>
#include <QPainter>
#include <QStringList>
#include <gtest/gtest.h>
#include <zbar.h>

#include <memory>
#include <random>

using namespace Qt::Literals::StringLiterals;

namespace provabarre {
namespace {

// ZBar's C interface, which its header puts in a namespace of its own for C++.
using namespace zbar;

constexpr int kPixelModulo = 3;
constexpr int kMargine = 20 * kPixelModulo;  // white around the symbol: its quiet zones and more
constexpr int kAltezzaBarre = 60;

struct Letto {
    zbar_symbol_type_t tipo;
    QString testo;
};

// What ZBar reads on the image, with only `tipo` switched on.
std::vector<Letto> leggi(const QImage &immagine, zbar_symbol_type_t tipo)
{
    const QImage grigia = immagine.convertToFormat(QImage::Format_Grayscale8);
    // ZBar wants the rows one after the other, without the image's padding.
    std::vector<unsigned char> pixel(size_t(grigia.width()) * size_t(grigia.height()));
    for (int y = 0; y < grigia.height(); ++y)
        std::copy_n(grigia.constScanLine(y), grigia.width(), pixel.begin() + ptrdiff_t(y) * grigia.width());

    std::unique_ptr<zbar_image_scanner_t, void (*)(zbar_image_scanner_t *)> lettore(zbar_image_scanner_create(),
                                                                                     zbar_image_scanner_destroy);
    zbar_image_scanner_set_config(lettore.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(lettore.get(), tipo, ZBAR_CFG_ENABLE, 1);
    // UPC-A is read by the EAN-13 decoder, which then names it UPC-A.
    if (tipo == ZBAR_UPCA)
        zbar_image_scanner_set_config(lettore.get(), ZBAR_EAN13, ZBAR_CFG_ENABLE, 1);
    zbar_image_scanner_set_config(lettore.get(), tipo, ZBAR_CFG_MIN_LEN, 1);
    std::unique_ptr<zbar_image_t, void (*)(zbar_image_t *)> img(zbar_image_create(), zbar_image_destroy);
    zbar_image_set_format(img.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(img.get(), unsigned(grigia.width()), unsigned(grigia.height()));
    zbar_image_set_data(img.get(), pixel.data(), pixel.size(), nullptr);
    std::vector<Letto> letti;
    if (zbar_scan_image(lettore.get(), img.get()) <= 0)
        return letti;
    for (const zbar_symbol_t *s = zbar_image_first_symbol(img.get()); s; s = zbar_symbol_next(s))
        letti.push_back({zbar_symbol_get_type(s), QString::fromUtf8(zbar_symbol_get_data(s))});
    return letti;
}

struct Simbologia {
    const char *nome;
    zbar_symbol_type_t tipo;
    Codificatore codifica;
    // Codes drawn and read: the worked examples first, then generated ones.
    std::function<QStringList()> codici;
};

std::mt19937 &caso()
{
    static std::mt19937 generatore(20261214);
    return generatore;
}

QString casuale(const QString &alfabeto, int minimo, int massimo)
{
    const int lunghezza = std::uniform_int_distribution<int>(minimo, massimo)(caso());
    std::uniform_int_distribution<qsizetype> quale(0, alfabeto.size() - 1);
    QString t;
    for (int i = 0; i < lunghezza; ++i)
        t += alfabeto.at(quale(caso()));
    return t;
}

QStringList generati(QStringList esempi, const QString &alfabeto, int minimo, int massimo, int quanti = 60)
{
    for (int i = 0; i < quanti; ++i)
        esempi << casuale(alfabeto, minimo, massimo);
    return esempi;
}

const QString kCifre = u"0123456789"_s;
const QString kCaratteri39 = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"_s;

// Every character of code set B, and every pair of digits of code set C.
QString tuttiCaratteriB()
{
    QString t;
    for (char16_t c = u' '; c <= u'~'; ++c)
        t += QChar(c);
    return t;
}

QString tutteCoppieC()
{
    QString t;
    for (int i = 0; i < 100; ++i)
        t += u"%1"_s.arg(i, 2, 10, QChar(u'0'));
    return t;
}

QStringList codici128()
{
    QStringList c = {u"12345"_s, u"123"_s,          u"1234"_s, u"12"_s,  u"0123456789"_s, u"AB1234"_s,
                     u"1234A56"_s, u"123456A12345"_s, u"a"_s,    u"A"_s,   tuttiCaratteriB(), tutteCoppieC()};
    // Letters with runs of digits of every length in between.
    for (int i = 0; i < 60; ++i) {
        QString t;
        const int pezzi = std::uniform_int_distribution<int>(1, 4)(caso());
        for (int p = 0; p < pezzi; ++p)
            t += p % 2 == i % 2 ? casuale(kCifre, 1, 9) : casuale(tuttiCaratteriB(), 1, 5);
        c << t;
    }
    return c;
}

class LetturaZBar : public ::testing::TestWithParam<Simbologia> {};

TEST_P(LetturaZBar, ReadsTheTextTheEncoderReturned)
{
    const QStringList codici = GetParam().codici();
    ASSERT_GE(codici.size(), 50);
    int letti = 0;
    for (const QString &codice : codici) {
        SCOPED_TRACE(codice.toStdString());
        TelaRegistrata prova;
        const std::optional<BarCode::Simbolo> s = GetParam().codifica(prova, codice, {}, true);
        ASSERT_TRUE(s.has_value());
        const qsizetype moduli = s->moduli.size();
        QImage immagine(int(moduli) * kPixelModulo + 2 * kMargine, kAltezzaBarre + 2 * kMargine, QImage::Format_RGB32);
        immagine.fill(Qt::white);
        {
            QPainter pittore(&immagine);
            LavoroStampa lavoro;
            lavoro.DisegnaCon(&pittore);
            GetParam().codifica(lavoro, codice, {kMargine, kMargine, double(moduli * kPixelModulo), kAltezzaBarre}, false);
        }
        const std::vector<Letto> letto = leggi(immagine, GetParam().tipo);
        ASSERT_EQ(letto.size(), 1u);
        EXPECT_EQ(letto.front().tipo, GetParam().tipo);
        // Code 39 draws lower-case letters as capitals, which is what a reader reads.
        EXPECT_EQ(letto.front().testo, GetParam().tipo == ZBAR_CODE39 ? s->testo.toUpper() : s->testo);
        ++letti;
    }
    EXPECT_EQ(letti, codici.size());
}

INSTANTIATE_TEST_SUITE_P(
    Simbologie, LetturaZBar,
    ::testing::Values(
        Simbologia{"EAN-13", ZBAR_EAN13, BarCode::BarCodeEan13,
                   [] {
                       return generati({u"123456789012"_s, u"400638133393"_s, u"200000012345"_s, u"000000012345"_s},
                                       kCifre, 12, 12);
                   }},
        Simbologia{"EAN-8", ZBAR_EAN8, BarCode::BarCodeEan8,
                   [] { return generati({u"1234567"_s, u"9638507"_s, u"2012345"_s}, kCifre, 7, 7); }},
        Simbologia{"UPC-A", ZBAR_UPCA, BarCode::BarCodeUpcA,
                   [] { return generati({u"03600029145"_s}, kCifre, 11, 11); }},
        Simbologia{"Code 39", ZBAR_CODE39, code39(false),
                   [] { return generati({u"ABC"_s, u"A B"_s, kCaratteri39}, kCaratteri39, 1, 20); }},
        Simbologia{"Code 39 with check character", ZBAR_CODE39, code39(true),
                   [] { return generati({u"ABC"_s, u"abc"_s}, kCaratteri39, 1, 20); }},
        Simbologia{"Code 128", ZBAR_CODE128, BarCode::BarCode128, codici128},
        Simbologia{"Interleaved 2 of 5", ZBAR_I25, BarCode::BarCodeInterleaved,
                   [] { return generati({u"1234"_s, u"123"_s, u"1"_s}, kCifre, 1, 30); }}),
    prova::nomeCaso);

}  // namespace
}  // namespace provabarre
