#include "workbench/devices/DevicePicture.h"

#include "workbench/devices/PixelScale.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <iterator>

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
    keepZoomed(label);
    return label;
}

void DevicePictureWindow::keepZoomed(QWidget* child)
{
    zoomed_.push_back({child, child->geometry(), child->font()});
}

void DevicePictureWindow::setPictureFactor(int factor)
{
    factor = qMax(1, factor);
    if (factor == factor_)
        return;
    factor_ = factor;
    setFixedSize(clientSize_ * factor);
    for (const Zoomed& z : zoomed_) {
        if (!z.widget)
            continue;
        QFont font = z.font;
        font.setPixelSize(z.font.pixelSize() * factor);
        z.widget->setFont(font);
        z.widget->setGeometry(QRect(z.geometry.topLeft() * factor, z.geometry.size() * factor));
    }
    update();
}

const QImage& DevicePictureWindow::shownImage()
{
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
    p.drawImage(0, 0, shownImage());
}

namespace draw {

void beginExact(QPainter& p, QImage& image)
{
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
}

void boxEllipse(QPainter& p, int left, int top, int right, int bottom)
{
    // With a one-pixel pen Qt covers width + 1 pixels, so the box shrinks by one.
    p.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

void textAt(QPainter& p, int x, int y, const QString& text, QColor ink, QColor background)
{
    p.save();
    p.setPen(ink);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(background);
    p.drawText(x, y + QFontMetrics(p.font()).ascent(), text);
    p.restore();
}

QFont portLabelFont()
{
    QFont font("Courier New");
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(20);
    font.setBold(true);
    return font;
}

int bitCentreX(int labelLeft, int k)
{
    const double pitch = QFontMetricsF(portLabelFont()).horizontalAdvance("00000000") / 8.0;
    return labelLeft + static_cast<int>(pitch * (k + 0.5));
}

QFont captionFont(int pixelSize)
{
    QFont font("Liberation Sans");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

void terminalStrip(QPainter& p, int labelLeft, int y, QColor textColour)
{
    p.save();
    const int first = bitCentreX(labelLeft, 0);
    const int last = bitCentreX(labelLeft, 7);
    p.setPen(QColor(20, 20, 20));
    p.setBrush(QColor(60, 60, 60));
    p.drawRect(first - 8, y - 7, last - first + 16, 14);
    for (int k = 0; k < 8; ++k) {
        const int x = bitCentreX(labelLeft, k);
        p.setPen(QColor(40, 40, 40));
        p.setBrush(QColor(200, 200, 200));
        p.drawEllipse(QRect(x - 4, y - 4, 8, 8));
        p.setPen(QColor(90, 90, 90));
        p.drawLine(x - 2, y + 2, x + 2, y - 2); // the screw's slot
    }
    p.setFont(captionFont(10));
    p.setPen(textColour);
    const QFontMetrics fm(p.font());
    const int baseline = y + fm.ascent() / 2 - 1;
    p.drawText(first - 10 - fm.horizontalAdvance("MSB"), baseline, "MSB");
    p.drawText(last + 11, baseline, "LSB");
    p.restore();
}

void wire(QPainter& p, std::initializer_list<QPoint> points)
{
    p.setPen(QPen(kWire, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPolyline(std::data(points), static_cast<int>(points.size()));
}

} // namespace draw
} // namespace bytebench
