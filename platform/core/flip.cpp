// The coordinate flip between PM (y up) and the display (y down).
#include "platform/core/flip.h"

namespace pmcore {

// PM row y is the display row height - 1 - y: a rectangle whose rows run from yBottom up to
// (not including) yTop occupies display rows height - yTop up to (not including)
// height - yBottom. This is the only place that knows it.
DisplayRect flipRect(const RECTL& pm, LONG height)
{
    return DisplayRect{pm.xLeft, height - pm.yTop, pm.xRight - pm.xLeft, pm.yTop - pm.yBottom};
}

POINTL flipPoint(POINTL p, LONG height)
{
    DisplayRect d = flipRect(RECTL{p.x, p.y, p.x + 1, p.y + 1}, height);
    return POINTL{d.x, d.y};
}

}  // namespace pmcore
