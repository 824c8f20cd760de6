#include "workbench/StatusLine.h"

#include <QAccessible>
#include <QApplication>

#include "workbench/Accessibility.h"

namespace bytebench {

namespace {
QColor toQColor(Rgb c)
{
    return QColor(c.r, c.g, c.b);
}
} // namespace

StatusLine::StatusLine(QWidget* parent) : QLabel(parent)
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(kUsualPixels);
    setFont(font);
    setAutoFillBackground(true);
    setTextFormat(Qt::PlainText);
    setFixedHeight(QFontMetrics(font).height() + 2);
    // A long caption must not widen the window: the core already cuts it to 76 characters.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    applyColours(StatusStyle::Idle);
    announcer_ = new Announcer(this);
    renewReaderInterface(this);
}

void StatusLine::setTextPixels(int pixels)
{
    QFont f = font();
    if (f.pixelSize() == pixels)
        return;
    f.setPixelSize(pixels);
    setFont(f);
    setFixedHeight(QFontMetrics(f).height() + 2);
}

void StatusLine::applyColours(StatusStyle style)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, backgroundOf(style));
    p.setColor(QPalette::WindowText, textColourOf(style));
    setPalette(p);
    style_ = style;
}

QColor StatusLine::backgroundOf(StatusStyle style)
{
    switch (style) {
    case StatusStyle::Idle: return QApplication::palette().color(QPalette::Button);
    case StatusStyle::Error: return toQColor(kRed);
    case StatusStyle::Halted: return toQColor(kYellow);
    case StatusStyle::Progress: return toQColor(kDarkGreen);
    }
    return {};
}

QColor StatusLine::textColourOf(StatusStyle style)
{
    switch (style) {
    // The idle line has the palette's face, so it takes the palette's text colour too
    // (black on a light face, as ever; light on a dark one).
    case StatusStyle::Idle: return QApplication::palette().color(QPalette::ButtonText);
    case StatusStyle::Error: return toQColor(kYellow);
    case StatusStyle::Halted: return toQColor(kRed);
    case StatusStyle::Progress: return toQColor(kYellow);
    }
    return {};
}

void StatusLine::showMessage(const QString& caption, StatusStyle style)
{
    if (style != style_)
        applyColours(style);
    if (caption == text())
        return;
    setText(caption);
    // Readers that watch the status bar hear of the new caption as its name.
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void StatusLine::announceCaption()
{
    announcer_->announce(text());
}

} // namespace bytebench
