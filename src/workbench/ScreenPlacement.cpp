#include "workbench/ScreenPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <algorithm>
#include <limits>

namespace bytebench {

namespace {

// One axis, in 64 bits: stored places may sit near the ends of the int range.
struct Span {
    qint64 begin, length; // length at least 1
    qint64 end() const { return begin + length; }
};

qint64 overlap(Span a, Span b)
{
    return std::max<qint64>(0, std::min(a.end(), b.end()) - std::max(a.begin, b.begin));
}

qint64 gap(Span a, Span b)
{
    return std::max<qint64>({0, b.begin - a.end(), a.begin - b.end()});
}

// Just inside the area, nearest to where the window was; the area's start when too big.
qint64 clampInto(Span window, Span area)
{
    if (window.length >= area.length)
        return area.begin;
    return std::clamp(window.begin, area.begin, area.end() - window.length);
}

} // namespace

QPoint ontoVisibleScreen(QPoint stored, QSize size)
{
    const Span x{stored.x(), std::max(1, size.width())};
    const Span y{stored.y(), std::max(1, size.height())};
    const QScreen* nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect a = screen->availableGeometry();
        const Span ax{a.x(), std::max(1, a.width())};
        const Span ay{a.y(), std::max(1, a.height())};
        if (overlap(x, ax) >= std::min<qint64>(kMinVisible, x.length) &&
            overlap(y, ay) >= std::min<qint64>(kMinVisible, y.length))
            return stored;
        const double dx = static_cast<double>(gap(x, ax));
        const double dy = static_cast<double>(gap(y, ay));
        const double distance = dx * dx + dy * dy;
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = screen;
        }
    }
    if (!nearest)
        return stored;
    const QRect a = nearest->availableGeometry();
    return QPoint(static_cast<int>(clampInto(x, {a.x(), std::max(1, a.width())})),
                  static_cast<int>(clampInto(y, {a.y(), std::max(1, a.height())})));
}

} // namespace bytebench
