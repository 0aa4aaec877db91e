// Rectangle sets for invalid areas and clipping.
#include "platform/core/region.h"

#include <algorithm>

namespace pmcore {

bool isEmptyRect(const RECTL& r)
{
    // Edges are half-open: xRight and yTop lie just outside. A rectangle of zero width or with
    // swapped edges counts as empty.
    return r.xRight <= r.xLeft || r.yTop <= r.yBottom;
}

RECTL intersectRect(const RECTL& a, const RECTL& b)
{
    RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom),
            std::min(a.xRight, b.xRight), std::min(a.yTop, b.yTop)};
    if (isEmptyRect(r))
        return RECTL{0, 0, 0, 0};
    return r;
}

RECTL unionRect(const RECTL& a, const RECTL& b)
{
    if (isEmptyRect(a))
        return b;
    if (isEmptyRect(b))
        return a;
    return RECTL{std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom),
                 std::max(a.xRight, b.xRight), std::max(a.yTop, b.yTop)};
}

// The parts of r outside cut, as up to four rectangles.
static void subtractOne(const RECTL& r, const RECTL& cut, std::vector<RECTL>& out)
{
    RECTL inter = intersectRect(r, cut);
    if (isEmptyRect(inter)) {
        out.push_back(r);
        return;
    }
    // The strips above and below take the full width of r, those left and right only the height of
    // the overlap, so the pieces never overlap each other. Cutting {3,3,7,7} from {0,0,10,10}
    // gives {0,7,10,10}, {0,0,10,3}, {0,3,3,7} and {7,3,10,7}.
    if (inter.yTop < r.yTop)
        out.push_back(RECTL{r.xLeft, inter.yTop, r.xRight, r.yTop});
    if (r.yBottom < inter.yBottom)
        out.push_back(RECTL{r.xLeft, r.yBottom, r.xRight, inter.yBottom});
    if (r.xLeft < inter.xLeft)
        out.push_back(RECTL{r.xLeft, inter.yBottom, inter.xLeft, inter.yTop});
    if (inter.xRight < r.xRight)
        out.push_back(RECTL{inter.xRight, inter.yBottom, r.xRight, inter.yTop});
}

void Region::add(const RECTL& r)
{
    if (isEmptyRect(r))
        return;
    // Keep the rectangles disjoint: add only the parts of r not yet covered.
    std::vector<RECTL> pieces{r};
    // Each stored rectangle trims what the earlier ones left of r. When nothing is left, r was
    // covered already and the set stays as it is.
    for (const RECTL& have : rects_) {
        std::vector<RECTL> next;
        for (const RECTL& p : pieces)
            subtractOne(p, have, next);
        pieces.swap(next);
        if (pieces.empty())
            return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::subtract(const RECTL& r)
{
    if (isEmptyRect(r))
        return;
    std::vector<RECTL> next;
    for (const RECTL& have : rects_)
        subtractOne(have, r, next);
    rects_.swap(next);
}

void Region::intersect(const RECTL& r)
{
    // An empty r leaves nothing here, whereas add and subtract ignore one.
    std::vector<RECTL> next;
    for (const RECTL& have : rects_) {
        RECTL i = intersectRect(have, r);
        if (!isEmptyRect(i))
            next.push_back(i);
    }
    rects_.swap(next);
}

void Region::offset(LONG dx, LONG dy)
{
    for (RECTL& r : rects_) {
        r.xLeft += dx;
        r.xRight += dx;
        r.yBottom += dy;
        r.yTop += dy;
    }
}

RECTL Region::bounds() const
{
    // unionRect skips empty operands, so this starting value does not pull the origin into the
    // result.
    RECTL b{0, 0, 0, 0};
    for (const RECTL& r : rects_)
        b = unionRect(b, r);
    return b;
}

bool Region::contains(LONG x, LONG y) const
{
    for (const RECTL& r : rects_)
        if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop)
            return true;
    return false;
}

}  // namespace pmcore
