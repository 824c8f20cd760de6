// Any stored window place, minimum size and set of screens: the place chosen for the
// window has a sane size and its title bar on a screen, a usable stored place is kept as
// it is, and placing the result again changes nothing (no creep from run to run).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "workbench/ScreenPlacement.h"

namespace {

using bytebench::ScreenRect;
using i64 = std::int64_t;

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    int next()
    {
        std::int32_t v = 0;
        const std::size_t n = std::min(size, sizeof v);
        std::memcpy(&v, data, n);
        data += n;
        size -= n;
        return v;
    }
};

// The promise, said again in 64-bit arithmetic: a size between the minimum and the
// area (never below the minimum), the top edge in the area with the title bar's height
// of it below, and enough of the top edge across the area.
bool usableOn(const ScreenRect& p, int minW, int minH, const ScreenRect& a)
{
    const i64 aw = std::max(1, a.width), ah = std::max(1, a.height);
    const i64 w = p.width, h = p.height;
    if (w < std::max(1, minW) || h < std::max(1, minH))
        return false;
    if (w > std::max<i64>(aw, minW) || h > std::max<i64>(ah, minH))
        return false;
    const i64 band = std::min<i64>({bytebench::kMinVisible, h, ah});
    if (i64{p.top} < a.top || i64{p.top} + band > i64{a.top} + ah)
        return false;
    const i64 across = std::min(i64{p.left} + w, i64{a.left} + aw) - std::max<i64>(p.left, a.left);
    return across >= std::min<i64>({bytebench::kMinVisible, w, aw});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in{data, size};
    const ScreenRect stored{in.next(), in.next(), in.next(), in.next()};
    const QSize minimum(in.next(), in.next());
    std::vector<ScreenRect> areas;
    while (in.size > 0 && areas.size() < 6)
        areas.push_back({in.next(), in.next(), in.next(), in.next()});

    const ScreenRect placed = bytebench::ontoVisibleScreen(stored, minimum, areas);
    if (bytebench::ontoVisibleScreen(placed, minimum, areas) != placed)
        std::abort(); // it would creep
    if (areas.empty())
        return 0;
    bool storedUsable = false;
    bool placedUsable = false;
    for (const ScreenRect& a : areas) {
        storedUsable = storedUsable || usableOn(stored, minimum.width(), minimum.height(), a);
        placedUsable = placedUsable || usableOn(placed, minimum.width(), minimum.height(), a);
        if (usableOn(placed, minimum.width(), minimum.height(), a) != bytebench::fitsArea(placed, minimum, a))
            std::abort();
    }
    if (!placedUsable || (storedUsable && placed != stored))
        std::abort();
    return 0;
}
