#pragma once
// The program's style: the toolkit's own style, whose standard pictures the windows ask for while
// the program starts are read as PNG with their format named. A picture whose format is guessed
// makes the toolkit load and probe every image plugin it has (and their libraries): several
// milliseconds of the start for pictures it decodes by itself.
#include <QIcon>
#include <QPixmap>
#include <QProxyStyle>
#include <QString>

// A PNG of the toolkit's common style resources ("harddrive-16.png"); null when missing.
QPixmap PixmapStileComune(const QString &file);

class StileProgramma : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    // The toolbars' extension arrows come from the resources; everything else from the style.
    QIcon standardIcon(StandardPixmap tipo, const QStyleOption *opzione = nullptr,
                       const QWidget *widget = nullptr) const override;
};
