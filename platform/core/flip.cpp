// The coordinate flip between PM (y up) and the display (y down).
#include "platform/core/flip.h"

#include <algorithm>

namespace pmcore {

// PM row y is the display row height - 1 - y: a rectangle whose rows run from yBottom up to
// (not including) yTop occupies display rows height - yTop up to (not including)
// height - yBottom. This is the only place that knows it.
DisplayRect flipRect(const RECTL& pm, LONG height)
{
    return DisplayRect{pm.xLeft, int64_t(height) - pm.yTop, int64_t(pm.xRight) - pm.xLeft,
                       int64_t(pm.yTop) - pm.yBottom};
}

POINTL flipPoint(POINTL p, LONG height)
{
    // The pixel's rectangle ends one row above it: LONG's top row has its rectangle's top
    // beyond LONG, so the point is flipped as the empty rectangle at its lower edge, one row up.
    DisplayRect d = flipRect(RECTL{p.x, p.y, p.x, p.y}, height);
    return POINTL{p.x, LONG(std::clamp<int64_t>(d.y - 1, INT32_MIN, INT32_MAX))};
}

}  // namespace pmcore
