#include "workbench/devices/RamGrid.h"

#include "pictures/Text.h"
#include "workbench/CoreText.h"
#include "workbench/devices/PictureImage.h"
#include "workbench/devices/PixelScale.h"

namespace bytebench {

int RamGrid::textHeight(int pixels)
{
    return pictures::Font::get(pictures::FontFace::Mono, pixels).height();
}

QString RamGrid::textOfCell(const Machine& machine, int tab, int address)
{
    return fromCoreText(pictures::RamPicture::cellText(machine, tab, address));
}

const QImage& RamGrid::render(const Machine& machine, int tab, QSize client, int top, qreal ratio)
{
    // Drawn at the screen's scale when the text's size at that scale is built in; else at
    // the window's own size and scaled, so the text keeps its size.
    int scale = wholePixelRatio(ratio);
    if (!pictures::Font::has(pictures::FontFace::Mono, pixels_ * scale) ||
        !pictures::Font::has(pictures::FontFace::MonoBold, pixels_ * scale))
        scale = 0;
    const pictures::Picture& grid =
        grid_.render(machine, tab, client.width(), client.height(), top, pixels_, qMax(1, scale));
    if (grid_.drawings() != copied_ || image_.isNull()) {
        copyPicture(grid, image_);
        copied_ = grid_.drawings();
    }
    if (scale) {
        image_.setDevicePixelRatio(scale);
        return image_;
    }
    shown_ = screenImage(image_, 1, ratio);
    return shown_;
}

} // namespace bytebench
