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
    copyPicture(grid_.render(machine, tab, client.width(), client.height(), top, pixels_), image_);
    shown_ = screenImage(image_, 1, ratio);
    return shown_;
}

} // namespace bytebench
