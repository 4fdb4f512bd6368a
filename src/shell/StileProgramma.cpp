/*
 * Builds the toolbar extension arrows from PNGs in Qt's own resources and leaves other standard
 * icons to the base style. The icon method picks a name stem and three sizes, then loads each
 * picture through the pixmap function.
 */
#include "shell/StileProgramma.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QWidget>
#include <array>

using namespace Qt::Literals::StringLiterals;

QPixmap PixmapStileComune(const QString &file)
{
    QImageReader lettore(u":/qt-project.org/styles/commonstyle/images/"_s + file, "png");
    // With detection off, the reader relies on the "png" named above instead of probing the
    // content.
    lettore.setAutoDetectImageFormat(false);
    const QImage immagine = lettore.read();
    return immagine.isNull() ? QPixmap() : QPixmap::fromImage(immagine);
}

QIcon StileProgramma::standardIcon(StandardPixmap tipo, const QStyleOption *opzione, const QWidget *widget) const
{
    // The same sizes the common style gives, right-to-left variants included.
    QString radice;
    std::array<int, 3> lati{};
    const bool daDestra = widget ? widget->isRightToLeft() : QGuiApplication::isRightToLeft();
    if (tipo == SP_ToolBarHorizontalExtensionButton) {
        radice = daDestra ? u"toolbar-ext-h-rtl-"_s : u"toolbar-ext-h-"_s;
        lati = {8, 16, 32};
    } else if (tipo == SP_ToolBarVerticalExtensionButton) {
        radice = u"toolbar-ext-v-"_s;
        lati = {5, 10, 20};
    } else {
        return QProxyStyle::standardIcon(tipo, opzione, widget);
    }
    QIcon icona;
    for (int lato : lati) {
        // Left to right, the horizontal arrow of side 16 is read from toolbar-ext-h-16.png.
        const QPixmap p = PixmapStileComune(radice + QString::number(lato) + u".png"_s);
        // One missing size drops the whole set, so a partly filled icon is never returned.
        if (p.isNull())
            return QProxyStyle::standardIcon(tipo, opzione, widget);
        icona.addPixmap(p);
    }
    return icona;
}
