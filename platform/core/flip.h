// The one conversion between PM coordinates (origin at the lower left, y upwards) and the
// display's (origin at the top left, y downwards).
#pragma once

#include <cstdint>

#include "platform/pm_types.h"

namespace pmcore {

// A rectangle with its top left corner and size, y downwards, as the display sees it. In 64
// bits: a rectangle across LONG's whole range is wider than LONG holds, and its flipped top may
// lie beyond it; the driver clamps where its own types end.
struct DisplayRect {
    int64_t x;
    int64_t y;
    int64_t width;
    int64_t height;
    bool operator==(const DisplayRect&) const = default;
};

// Flips a PM rectangle (right column and top row excluded) inside a container `height` pixels
// high into display coordinates. The PM row y covers the display row height - 1 - y, so the
// PM top edge yTop becomes the display top height - yTop. The flip is its own inverse: a
// display rectangle given as (x, y, x + w, y + h) flips back to PM the same way.
DisplayRect flipRect(const RECTL& pm, LONG height);

// Convenience over flipRect: a PM pixel to a display pixel and back.
POINTL flipPoint(POINTL p, LONG height);

}  // namespace pmcore
