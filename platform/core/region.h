// A region as a set of non-overlapping rectangles in PM coordinates, for invalid areas and
// paint clipping.
#pragma once

#include <vector>

#include "platform/pm_types.h"

namespace pmcore {

bool isEmptyRect(const RECTL& r);
RECTL intersectRect(const RECTL& a, const RECTL& b);
RECTL unionRect(const RECTL& a, const RECTL& b);  // bounding rectangle

class Region {
public:
    bool empty() const { return rects_.empty(); }
    void clear() { rects_.clear(); }
    void add(const RECTL& r);  // union
    void subtract(const RECTL& r);
    void intersect(const RECTL& r);
    void offset(LONG dx, LONG dy);
    RECTL bounds() const;  // all zero when empty
    bool contains(LONG x, LONG y) const;
    const std::vector<RECTL>& rects() const { return rects_; }

private:
    std::vector<RECTL> rects_;
};

}  // namespace pmcore
