/*
 * Computes luminance and contrast from colour channels; readableOn uses both to shift an ink's HSL
 * lightness one step at a time until it stands out enough.
 */
#include "workbench/Contrast.h"

#include <algorithm>
#include <cmath>

namespace bytebench {

namespace {
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
} // namespace

double relativeLuminance(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // The 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& ink, const QColor& background, double least)
{
    if (contrastRatio(ink, background) >= least)
        return ink;
    // Lighter or darker: whichever end lies further from the background's luminance.
    const double l = relativeLuminance(background);
    // The two sides are equal at a luminance of about 0.18, where both white and black still reach
    // about 4.58.
    const bool lighter = (1.05 / (l + 0.05)) > ((l + 0.05) / 0.05);
    const QColor hsl = ink.toHsl();
    for (int step = 1; step <= 255; ++step) {
        const int lightness = lighter ? std::min(255, hsl.lightness() + step) : std::max(0, hsl.lightness() - step);
        const QColor tried = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness);
        if (contrastRatio(tried, background) >= least)
            return tried;
        if (lightness == 0 || lightness == 255)
            break;
    }
    // Even the end of the scale fell short of least, so the caller gets the nearest there is.
    return lighter ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace bytebench
