/*
 * Draws the machine's screen cells as text in a window and gives the same cells as lines for
 * assistive technology. Nothing is stored between paints but the pixel buffers: refresh() merely
 * asks for a paint, and paintEvent() reads memory. Activating the window sets a flag that makes
 * one paint black, and refresh() takes that flag back.
 */
#include "workbench/devices/VduWindow.h"

#include <QEvent>
#include <QPainter>
#include <QStringList>

#include "machine/Machine.h"
#include "peripherals/DeviceText.h"
#include "pictures/Text.h"
#include "pictures/VduPicture.h"
#include "workbench/devices/PictureImage.h"
#include "workbench/devices/PixelScale.h"

namespace bytebench {

VduWindow::VduWindow(Machine& machine, QWidget* parent)
    : PeripheralWindowBase(machine, PeripheralWindow::Vdu, 4, parent)
{
    const std::string_view title = peripheralCaption(PeripheralWindow::Vdu);
    setWindowTitle(QString::fromLatin1(title.data(), static_cast<qsizetype>(title.size())));
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    // Qt no longer erases the window before a paint, so paintEvent() has to cover all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(200, 90);
    // A hidden window gets its resize event only when shown; without this call the cell sizes
    // would stay 0 until then.
    clearScreen();
}

void VduWindow::setZoomFactor(int factor)
{
    factor = qMax(1, factor);
    if (factor == factor_)
        return;
    factor_ = factor;
    update();
}

void VduWindow::refresh()
{
    // Drops a blank paint still pending from an activation, so the step's characters appear at
    // once.
    blankNextPaint_ = false;
    update();
    stateSummaryChanged();
}

// Row must be 0..3: row 3, column 15 reads C0 + 48 + 15 = FF, the last cell. An empty cell is
// passed on as -1, apart from every byte value.
QString VduWindow::lineText(int row) const
{
    VduRow codes;
    for (int c = 0; c < 16; ++c) {
        const TokNode* cell = machine_.cell(0xC0 + 16 * row + c);
        codes[static_cast<std::size_t>(c)] = cell ? cell->byte() : -1;
    }
    return QString::fromStdString(vduLineText(codes));
}

QString VduWindow::stateSummary() const
{
    QStringList lines;
    for (int row = 0; row < 4; ++row) {
        const QString line = lineText(row).trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    return lines.isEmpty() ? QStringLiteral("Screen blank") : lines.join(" / ");
}

// Measures the cells only and paints nothing: 200 by 90 pixels give cells of 12 by 22.
void VduWindow::clearScreen()
{
    cellWidth_ = width() / 16;
    cellHeight_ = height() / 4;
}

void VduWindow::resizeEvent(QResizeEvent* event)
{
    clearScreen();
    PeripheralWindowBase::resizeEvent(event);
    update();
}

bool VduWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        clearScreen();
        blankNextPaint_ = true;
        update();
    }
    return PeripheralWindowBase::event(event);
}

void VduWindow::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    // Drawn at the screen's scale when the characters' size at that scale is built in;
    // else at the window's own size and scaled, so the characters keep their size.
    int scale = wholePixelRatio(ratio);
    // At a pixel ratio of 2 and zoom 1 this asks for characters of twice the usual height. Without
    // them scale becomes 0, which clears sharp and is then raised to 1.
    if (!pictures::Font::has(pictures::FontFace::Mono, pictures::kVduTextPixels * factor_ * scale))
        scale = 0;
    const bool sharp = scale > 1;
    scale = qMax(1, scale);
    if (screen_.width() != width() * scale || screen_.height() != height() * scale)
        screen_ = pictures::Picture(width() * scale, height() * scale);
    if (blankNextPaint_) {
        blankNextPaint_ = false;
        screen_.fill(pictures::rgb(0, 0, 0));
    } else {
        pictures::drawVdu(screen_, pictures::vduCells(machine_), factor_, scale);
    }
    copyPicture(screen_, image_);
    QPainter p(this);
    if (sharp) {
        // Marks the pixels as screen pixels, so that the enlarged image covers just the window's
        // own size.
        image_.setDevicePixelRatio(scale);
        p.drawImage(0, 0, image_);
    } else {
        p.drawImage(0, 0, screenImage(image_, 1, ratio));
    }
}

} // namespace bytebench
