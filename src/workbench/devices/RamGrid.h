#pragma once
// The RAM view's grid, kept as an image. A step changes few cells, so only the rows
// whose texts or marks changed are drawn again; the paint only copies the image.
#include <QFont>
#include <QHash>
#include <QImage>
#include <QStaticText>
#include <array>
#include <cstdint>

namespace bytebench {

class Machine;

class RamGrid {
public:
    enum Tab : int { Hexadecimal = 0, Ascii = 1, Source = 2 };

    // The image of the whole client area (white where nothing is drawn), up to date
    // with the machine: headings at row and column 0 from `top` down, cell 16 r + c at
    // position (c + 1, r + 1), cells `cellWidth` by `cellHeight`.
    const QImage& render(const Machine& machine, int tab, QSize client, int top, qreal ratio = 1.0);
    // Courier New, 11 pixels high unless the zoom asks for another size.
    static constexpr int kUsualPixels = 11;
    static QFont font(bool bold, int pixels = kUsualPixels);
    void setTextPixels(int pixels);
    int textPixels() const { return pixels_; }
    // What cell `address` shows on `tab`; empty for a cell that holds nothing.
    static QString textOfCell(const Machine& machine, int tab, int address);

private:
    enum Mark : std::uint8_t { None, Empty, AtIP, AtSP };
    struct Drawn {
        QString text;
        Mark mark = Empty;
        bool valid = false;
    };

    QString cellText(const Machine& machine, int address) const;
    void drawText(QPainter& p, QPoint at, const QString& text, bool bold, QColor ink, QColor background);
    void drawCell(QPainter& p, int address);
    QPoint point(int i, int j) const { return {i * cellWidth_, top_ + j * cellHeight_}; }

    QImage image_;
    int tab_ = -1, top_ = 0, cellWidth_ = 0, cellHeight_ = 0;
    int pixels_ = kUsualPixels;
    int drawnPixels_ = 0; // the text size of image_
    std::array<Drawn, 256> drawn_;
    QHash<QString, QStaticText> laidOut_[2]; // by boldness
};

} // namespace bytebench
