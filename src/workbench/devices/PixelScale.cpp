#include "workbench/devices/PixelScale.h"

#include <QtMath>
#include <cstring>

namespace bytebench {

QImage repeatPixels(const QImage& image, int n)
{
    const QImage src = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    QImage out(src.width() * n, src.height() * n, QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* first = reinterpret_cast<QRgb*>(out.scanLine(y * n));
        for (int x = 0; x < src.width(); ++x)
            for (int k = 0; k < n; ++k)
                first[x * n + k] = in[x];
        for (int k = 1; k < n; ++k)
            std::memcpy(out.scanLine(y * n + k), first, static_cast<std::size_t>(out.bytesPerLine()));
    }
    return out;
}

QImage screenImage(const QImage& picture, int factor, qreal ratio)
{
    const qreal scale = factor * ratio;
    const int whole = qRound(scale);
    QImage out;
    if (qAbs(scale - whole) < 1e-6) {
        out = whole == 1 ? picture : repeatPixels(picture, whole);
    } else {
        // Repeating by the next whole number keeps every picture pixel's area exact; the
        // smooth reduction of Qt averages over each target pixel's box, which then gives
        // each device pixel the colours in the proportions that cover it.
        const QSize target = (QSizeF(picture.size()) * scale).toSize();
        out = repeatPixels(picture, qCeil(scale)).scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    out.setDevicePixelRatio(ratio);
    return out;
}

} // namespace bytebench
