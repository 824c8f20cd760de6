#include "workbench/devices/RamGrid.h"

#include <QFontMetrics>
#include <QPainter>

#include "machine/Machine.h"
#include "workbench/CoreText.h"

namespace bytebench {

namespace {
const char kHexDigits[] = "0123456789ABCDEF";
const QColor kHeading(255, 0, 0), kMarkInk(255, 255, 0), kIPBack(255, 0, 0), kSPBack(0, 0, 255);
} // namespace

QFont RamGrid::font(bool bold, int pixels)
{
    QFont font("Courier New");
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void RamGrid::setTextPixels(int pixels)
{
    if (pixels == pixels_)
        return;
    pixels_ = pixels;
    laidOut_[0].clear();
    laidOut_[1].clear();
}

QString RamGrid::cellText(const Machine& machine, int address) const
{
    return textOfCell(machine, tab_, address);
}

QString RamGrid::textOfCell(const Machine& machine, int tab, int address)
{
    const TokNode* cell = machine.cell(address);
    if (!cell)
        return QString();
    switch (tab) {
    case Hexadecimal: {
        static const auto kHexTexts = [] {
            std::array<QString, 256> texts;
            for (int b = 0; b < 256; ++b)
                texts[b] = QString(QChar(kHexDigits[b >> 4])) + QChar(kHexDigits[b & 15]);
            return texts;
        }();
        return cell->unresolved ? QStringLiteral("??") : kHexTexts[cell->byte()];
    }
    case Ascii: // the cell's byte as a Latin-1 character between two blanks
        return QString(' ') + QChar(static_cast<char16_t>(cell->byte())) + QChar(' ');
    default: {
        return fromCoreText(cell->cellText());
    }
    }
}

void RamGrid::drawText(QPainter& p, QPoint at, const QString& text, bool bold, QColor ink, QColor background)
{
    // Laying text out is what drawing spends its time on, and the grid shows few
    // distinct texts: each is laid out once.
    QHash<QString, QStaticText>& cache = laidOut_[bold];
    auto it = cache.find(text);
    if (it == cache.end()) {
        if (cache.size() > 4096)
            cache.clear();
        QStaticText laidOut(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), font(bold, pixels_));
        it = cache.insert(text, laidOut);
    }
    // Every text sits on an opaque background of its own size.
    p.fillRect(QRectF(at, it->size()), background);
    p.setFont(font(bold, pixels_));
    p.setPen(ink);
    p.drawStaticText(at, *it);
}

void RamGrid::drawCell(QPainter& p, int address)
{
    const Drawn& d = drawn_[address];
    if (d.mark == Empty)
        return;
    const bool ip = d.mark == AtIP, sp = d.mark == AtSP;
    drawText(p, point(address % 16 + 1, address / 16 + 1), d.text, false, ip || sp ? kMarkInk : QColor(Qt::black),
             ip   ? kIPBack
             : sp ? kSPBack
                  : QColor(Qt::white));
}

const QImage& RamGrid::render(const Machine& machine, int tab, QSize client, int top, qreal ratio)
{
    const int cellWidth = client.width() / 17, cellHeight = (client.height() - top) / 17;
    // Drawn at the screen's own pixel ratio, so that text stays sharp on a scaled screen.
    const QSize pixels = (QSizeF(client) * ratio).toSize();
    const bool whole = image_.size() != pixels || image_.devicePixelRatio() != ratio || tab != tab_ || top != top_ ||
                       cellWidth != cellWidth_ || cellHeight != cellHeight_ || pixels_ != drawnPixels_;
    if (whole) {
        image_ = QImage(pixels, QImage::Format_RGB32);
        image_.setDevicePixelRatio(ratio);
        tab_ = tab;
        top_ = top;
        cellWidth_ = cellWidth;
        cellHeight_ = cellHeight;
        drawnPixels_ = pixels_;
        for (Drawn& d : drawn_)
            d.valid = false;
    }

    std::uint16_t changedRows = 0;
    const int ip = machine.ipAddress(), sp = machine.processor().spAddress();
    for (int address = 0; address < 256; ++address) {
        Drawn now;
        if (machine.cell(address)) {
            now.mark = address == ip ? AtIP : address == sp ? AtSP : None;
            now.text = cellText(machine, address);
        }
        Drawn& before = drawn_[address];
        if (!before.valid || before.mark != now.mark || before.text != now.text) {
            changedRows = static_cast<std::uint16_t>(changedRows | (1U << (address / 16)));
            before = std::move(now);
            before.valid = true;
        }
    }
    if (!changedRows)
        return image_;

    QPainter p(&image_);
    // A text taller than its row reaches into the next one, so then everything is drawn
    // again, column by column, each column from the top down.
    const bool rowsOverlap = QFontMetrics(font(false, pixels_)).height() > cellHeight_;
    if (whole || rowsOverlap) {
        p.fillRect(image_.rect(), Qt::white);
        for (int i = 0; i < 16; ++i)
            drawText(p, point(i + 1, 0), QString(' ') + QChar(kHexDigits[i]), true, kHeading, Qt::white);
        for (int j = 0; j < 16; ++j)
            drawText(p, point(0, j + 1), QString(QChar(kHexDigits[j])) + QChar('0'), true, kHeading, Qt::white);
        for (int c = 0; c < 16; ++c)
            for (int r = 0; r < 16; ++r)
                drawCell(p, 16 * r + c);
        return image_;
    }
    // Otherwise only the changed rows, each cleared and drawn from left to right, so a
    // long text is cut where its right neighbour starts, as in a whole drawing.
    for (int r = 0; r < 16; ++r) {
        if (!(changedRows & (1U << r)))
            continue;
        p.fillRect(0, point(0, r + 1).y(), image_.width(), cellHeight_, Qt::white);
        drawText(p, point(0, r + 1), QString(QChar(kHexDigits[r])) + QChar('0'), true, kHeading, Qt::white);
        for (int c = 0; c < 16; ++c)
            drawCell(p, 16 * r + c);
    }
    return image_;
}

} // namespace bytebench
