#include "shell/StileProgramma.h"
#include "support/NomiCasi.h"

#include <QApplication>
#include <QImage>
#include <QStyleFactory>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The program's style shows the pictures the toolkit's style shows, at every size it has, in
// both directions of writing.
struct CasoFigura {
    const char *nome;
    QStyle::StandardPixmap tipo;
    Qt::LayoutDirection direzione;
};
void PrintTo(const CasoFigura &c, std::ostream *os) { *os << c.nome; }

class FiguraStile : public ::testing::TestWithParam<CasoFigura> {};

QImage immagine(const QIcon &icona, QSize lato)
{
    return icona.pixmap(lato).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST_P(FiguraStile, ELaStessaDelloStileDelToolkit)
{
    const CasoFigura &c = GetParam();
    const Qt::LayoutDirection prima = QGuiApplication::layoutDirection();
    QApplication::setLayoutDirection(c.direzione);
    const QString nomeBase = QApplication::style()->name();
    std::unique_ptr<QStyle> base(QStyleFactory::create(nomeBase));
    ASSERT_TRUE(base);
    StileProgramma programma(QStyleFactory::create(nomeBase));
    const QIcon attesa = base->standardIcon(c.tipo);
    const QIcon data = programma.standardIcon(c.tipo);
    ASSERT_FALSE(attesa.availableSizes().isEmpty());
    EXPECT_EQ(data.availableSizes(), attesa.availableSizes());
    for (const QSize &lato : attesa.availableSizes())
        EXPECT_EQ(immagine(data, lato), immagine(attesa, lato)) << lato.width() << "x" << lato.height();
    QApplication::setLayoutDirection(prima);
}

INSTANTIATE_TEST_SUITE_P(
    Stile, FiguraStile,
    ::testing::Values(CasoFigura{"Estensione orizzontale", QStyle::SP_ToolBarHorizontalExtensionButton, Qt::LeftToRight},
                      CasoFigura{"Estensione orizzontale da destra", QStyle::SP_ToolBarHorizontalExtensionButton,
                                 Qt::RightToLeft},
                      CasoFigura{"Estensione verticale", QStyle::SP_ToolBarVerticalExtensionButton, Qt::LeftToRight},
                      CasoFigura{"Altre figure dallo stile", QStyle::SP_DriveHDIcon, Qt::LeftToRight}),
    prova::nomeCaso);

// The splash's pictures, read from the resources, are those of the style's own.
TEST(FiguraStile_, LeFigureDelleRisorseSonoQuelleDelloStile)
{
    const struct {
        QString file;
        QStyle::StandardPixmap tipo;
    } casi[] = {{u"harddrive-16.png"_s, QStyle::SP_DriveHDIcon}, {u"computer-16.png"_s, QStyle::SP_ComputerIcon}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.file.toStdString());
        const QPixmap p = PixmapStileComune(c.file);
        ASSERT_FALSE(p.isNull());
        EXPECT_EQ(p.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  QApplication::style()->standardPixmap(c.tipo).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    EXPECT_TRUE(PixmapStileComune(u"nessuna-figura.png"_s).isNull());
}

}  // namespace
