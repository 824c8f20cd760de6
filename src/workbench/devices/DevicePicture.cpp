/*
 * Shows a device's bitmap, with labels on top, at a whole-number zoom. Subclasses hand over the
 * core's pixels with showPicture and register labels with keepZoomed; setPictureFactor then scales
 * the window and those labels from their recorded sizes. Painting draws whatever shownImage
 * returns, which is the picture itself or a scaled image kept until the picture, the zoom or the
 * screen's ratio changes.
 */
#include "workbench/devices/DevicePicture.h"

#include "workbench/devices/PixelScale.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

namespace bytebench {

DevicePictureWindow::DevicePictureWindow(Machine& machine, PeripheralWindow id, int helpContext, QColor background,
                                         QSize clientSize, QSize pictureSize, QWidget* parent)
    : PeripheralWindowBase(machine, id, helpContext, parent), picture_(pictureSize, QImage::Format_RGB32),
      clientSize_(clientSize)
{
    const std::string_view title = peripheralCaption(id);
    setWindowTitle(QString::fromLatin1(title.data(), static_cast<qsizetype>(title.size())));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    setPalette(pal);
    // Fills what the picture does not cover, as when the window is a row taller than its picture.
    setAutoFillBackground(true);
    setFixedSize(clientSize);
    picture_.fill(background);
}

QLabel* DevicePictureWindow::addPortLabel(int left, int top)
{
    auto* label = new QLabel("00000000", this);
    label->setFont(draw::portLabelFont());
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(255, 255, 0));
    label->setPalette(pal);
    label->setContentsMargins(0, 0, 0, 0);
    label->setIndent(0);
    label->move(left, top);
    label->resize(QFontMetrics(label->font()).horizontalAdvance("00000000") + 2, QFontMetrics(label->font()).height());
    // Last, because it records the position, size and font set above.
    keepZoomed(label);
    return label;
}

void DevicePictureWindow::keepZoomed(QWidget* child)
{
    // What the child has now is taken as its size at zoom 1, so call this before any zoom is set.
    zoomed_.push_back({child, child->geometry(), child->font()});
}

void DevicePictureWindow::showPicture(const pictures::Picture& picture)
{
    // A view of the core's pixels, not a copy: each one is a new image to the cache in
    // shownImage(). The top byte the core keeps zero is the alpha a 32-bit RGB image
    // does not use.
    picture_ = QImage(reinterpret_cast<const uchar*>(picture.pixels().data()), picture.width(), picture.height(),
                      static_cast<qsizetype>(picture.width()) * 4, QImage::Format_RGB32);
    update();
}

void DevicePictureWindow::setPictureFactor(int factor)
{
    factor = qMax(1, factor);
    if (factor == factor_)
        return;
    factor_ = factor;
    setFixedSize(clientSize_ * factor);
    // Scaled from the recorded values, not the current ones: going from 2 to 3 gives three times
    // the own size, not six. A widget deleted meanwhile leaves a null pointer and is skipped.
    for (const Zoomed& z : zoomed_) {
        if (!z.widget)
            continue;
        QFont font = z.font;
        // Needs a font sized in pixels; one sized in points reports -1 here.
        font.setPixelSize(z.font.pixelSize() * factor);
        z.widget->setFont(font);
        z.widget->setGeometry(QRect(z.geometry.topLeft() * factor, z.geometry.size() * factor));
    }
    update();
}

const QImage& DevicePictureWindow::shownImage()
{
    // Read on each call, since the window can move to a screen with another ratio.
    const qreal ratio = devicePixelRatioF();
    if (factor_ == 1 && ratio == 1.0)
        return picture_;
    // Drawing into the picture changes its key, so the screen image is made again only
    // after the device has drawn something new.
    if (shownKey_ != picture_.cacheKey() || shownFactor_ != factor_ || shownRatio_ != ratio) {
        shown_ = screenImage(picture_, factor_, ratio);
        shownKey_ = picture_.cacheKey();
        shownFactor_ = factor_;
        shownRatio_ = ratio;
    }
    return shown_;
}

void DevicePictureWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The image carries its device pixel ratio: a picture 200 wide at zoom 2 and ratio 1.5 has 600
    // device pixels and covers 400 logical ones.
    p.drawImage(0, 0, shownImage());
}

namespace draw {

QFont portLabelFont()
{
    QFont font("Courier New");
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(20);
    font.setBold(true);
    return font;
}

QFont captionFont(int pixelSize)
{
    QFont font("Liberation Sans");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

} // namespace draw
} // namespace bytebench
