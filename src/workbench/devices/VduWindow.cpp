#include "workbench/devices/VduWindow.h"

#include <QEvent>
#include <QPainter>
#include <QStaticText>
#include <QStringList>

#include "machine/Machine.h"
#include "peripherals/DeviceText.h"

namespace bytebench {

VduWindow::VduWindow(Machine& machine, QWidget* parent)
    : PeripheralWindowBase(machine, PeripheralWindow::Vdu, 4, parent)
{
    const std::string_view title = peripheralCaption(PeripheralWindow::Vdu);
    setWindowTitle(QString::fromLatin1(title.data(), static_cast<qsizetype>(title.size())));
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(200, 90);
    clearScreen();
}

QFont VduWindow::screenFont(int factor)
{
    QFont font("Courier New");
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13 * factor);
    return font;
}

void VduWindow::setZoomFactor(int factor)
{
    factor = qMax(1, factor);
    if (factor == factor_)
        return;
    factor_ = factor;
    glyphs_ = {}; // laid out again in the new font
    update();
}

void VduWindow::refresh()
{
    blankNextPaint_ = false;
    update();
    stateSummaryChanged();
}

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
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (blankNextPaint_) {
        blankNextPaint_ = false;
        return;
    }
    p.setFont(screenFont(factor_));
    p.setPen(Qt::white);
    // Cleared to black above, so the characters' own black backgrounds are already there.
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 4; ++r) {
            const TokNode* cell = machine_.cell(0xC0 + 16 * r + c);
            if (cell)
                p.drawStaticText(c * cellWidth_, r * cellHeight_, glyph(cell->byte()));
        }
}

const QStaticText& VduWindow::glyph(std::uint8_t code)
{
    QStaticText& laidOut = glyphs_[code];
    if (laidOut.text().isEmpty()) {
        // The screen's character set is Latin-1: every byte has its own glyph.
        laidOut.setText(QString(QChar(static_cast<char16_t>(code))));
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), screenFont(factor_));
    }
    return laidOut;
}

} // namespace bytebench
