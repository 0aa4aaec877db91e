// The 3-D edges of the layer's look.
#include "platform/core/look.h"

namespace pmcore {

namespace {

// Draws 3-D edges as one-pixel lines in the caller's presentation space, painting the optional
// face first so that the edges lie on top of it.
void line(HPS hps, LONG colour, POINTL from, POINTL to)
{
    GpiSetColor(hps, colour);
    GpiMove(hps, &from);
    GpiLine(hps, &to);
}

}  // namespace

void drawBevel(HPS hps, const RECTL& r, bool sunken, BevelWeight weight, std::optional<LONG> face)
{
    if (face) {
        RECTL inner{r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1};
        WinFillRect(hps, &inner, *face);
    }
    const bool frame = weight == BevelWeight::Frame;
    // WinFillRect leaves out a rectangle's right and top edge but GpiLine draws its end point,
    // hence the minus one: a box 0..10 has its lines at 0 and 9.
    const LONG l = r.xLeft, b = r.yBottom, rt = r.xRight - 1, t = r.yTop - 1;
    const LONG lit = sunken ? ShadowColour : LightColour;
    const LONG dark = sunken ? LightColour : frame ? DarkColour : ShadowColour;
    line(hps, lit, {l, b}, {l, t});
    line(hps, lit, {l, t}, {rt, t});
    if (frame) {
        // The light edge keeps both of its end corners.
        line(hps, dark, {rt, t - 1}, {rt, b});
        line(hps, dark, {rt, b}, {l + 1, b});
        // A box of 4 pixels or less has no room for the inner shadow.
        if (!sunken && r.xRight - r.xLeft > 4 && r.yTop - r.yBottom > 4) {
            line(hps, ShadowColour, {rt - 1, t - 2}, {rt - 1, b + 1});
            line(hps, ShadowColour, {rt - 1, b + 1}, {l + 2, b + 1});
        }
    } else {
        line(hps, dark, {rt, t}, {rt, b});
        line(hps, dark, {rt, b}, {l, b});
    }
}

}  // namespace pmcore
