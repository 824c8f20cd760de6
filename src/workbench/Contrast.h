#pragma once
// Contrast of two colours as the accessibility guidelines measure it (relative
// luminance, ratio 1 to 21), and the means to keep a chosen colour readable on
// whatever background the system's palette gives it.
#include <QColor>

namespace bytebench {

// The least ratio for normal text, and for large text, focus frames and graphics.
inline constexpr double kTextContrast = 4.5;
inline constexpr double kGraphicsContrast = 3.0;

double relativeLuminance(const QColor& c);
double contrastRatio(const QColor& a, const QColor& b);

// `ink` itself when it reaches `least` against `background`; otherwise the same hue
// made lighter (on a dark background) or darker (on a light one) until it does.
QColor readableOn(const QColor& ink, const QColor& background, double least = kTextContrast);

} // namespace bytebench
