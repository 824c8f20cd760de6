#include "workbench/DesktopFont.h"

#include <QApplication>
#include <QtGlobal>

namespace bytebench {

double desktopFontScale(const QFont& font)
{
    // A font given in pixels counts at the 96 dots per inch that Qt's logical pixels have.
    double points = font.pointSizeF();
    if (points <= 0 && font.pixelSize() > 0)
        points = font.pixelSize() * 72.0 / 96.0;
    return points > kUsualDesktopPoints ? points / kUsualDesktopPoints : 1.0;
}

double desktopFontScale()
{
    return desktopFontScale(QApplication::font());
}

} // namespace bytebench
