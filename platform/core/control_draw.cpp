// Drawing helpers of the layer's own controls and their colours from presentation parameters.
#include "platform/core/control_draw.h"

#include <climits>

#include "platform/core/dialog.h"

namespace pmcore {
namespace {

// The nearest colour-table index to an RGB value, for a control given an RGB colour.
LONG nearestIndex(LONG rgb)
{
    // Compares squared distances over red, green and blue. The largest possible is 3 * 255 * 255 =
    // 195075, so nothing overflows, and on a tie the lower index stays.
    LONG best = CLR_BLACK;
    long bestDistance = LONG_MAX;
    for (LONG index = CLR_WHITE; index <= CLR_PALEGRAY; ++index) {
        LONG c = colourIndexToRGB(index);
        long dr = ((c >> 16) & 0xff) - ((rgb >> 16) & 0xff);
        long dg = ((c >> 8) & 0xff) - ((rgb >> 8) & 0xff);
        long db = (c & 0xff) - (rgb & 0xff);
        long d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = index;
        }
    }
    return best;
}

LONG colourParam(HWND hwnd, ULONG indexId, ULONG rgbId, LONG fallback)
{
    LONG value = 0;
    ULONG found = 0;
    // One query asks for both forms and found tells which was set: an index is used as it is, an
    // RGB value is mapped to the table. An answer of any other size gives the fallback.
    if (WinQueryPresParam(hwnd, indexId, rgbId, &found, sizeof(value), &value, 0) == sizeof(value))
        return found == indexId ? value : nearestIndex(value);
    return fallback;
}

}  // namespace

LONG controlForeground(HWND hwnd, LONG fallback)
{
    return colourParam(hwnd, PP_FOREGROUNDCOLORINDEX, PP_FOREGROUNDCOLOR, fallback);
}

LONG controlBackground(HWND hwnd, LONG fallback)
{
    return colourParam(hwnd, PP_BACKGROUNDCOLORINDEX, PP_BACKGROUNDCOLOR, fallback);
}

void drawLine(HPS hps, LONG colour, LONG x0, LONG y0, LONG x1, LONG y1)
{
    GpiSetColor(hps, colour);
    POINTL a{x0, y0}, b{x1, y1};
    GpiMove(hps, &a);
    GpiLine(hps, &b);
}

void drawOutline(HPS hps, const RECTL& r, LONG colour)
{
    // An empty rectangle draws nothing; otherwise the corner taken at xRight - 1 would fall
    // outside it.
    if (r.xRight <= r.xLeft || r.yTop <= r.yBottom)
        return;
    GpiSetColor(hps, colour);
    // GpiBox includes both corners, so a rectangle from 0 to 10 is outlined from 0 to 9.
    POINTL a{r.xLeft, r.yBottom}, b{r.xRight - 1, r.yTop - 1};
    GpiMove(hps, &a);
    GpiBox(hps, DRO_OUTLINE, &b, 0, 0);
}

void drawEtchedOutline(HPS hps, const RECTL& r)
{
    // Two outlines one pixel apart diagonally, the light one to the right and below. The shadow is
    // drawn last and wins where they cross.
    RECTL outer = {r.xLeft, r.yBottom + 1, r.xRight - 1, r.yTop};
    RECTL inner = {r.xLeft + 1, r.yBottom, r.xRight, r.yTop - 1};
    drawOutline(hps, inner, LightColour);
    drawOutline(hps, outer, ShadowColour);
}

std::string windowText(HWND hwnd)
{
    LONG length = WinQueryWindowTextLength(hwnd);
    // One character more for the terminating zero, which the resize below cuts off again. A failed
    // or empty read gives an empty string.
    std::string text(size_t(length) + 1, '\0');
    LONG got = WinQueryWindowText(hwnd, length + 1, text.data());
    text.resize(size_t(got > 0 ? got : 0));
    return text;
}

MRESULT drawnControlDefProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_ENABLE:
    case WM_PRESPARAMCHANGED:
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_SETWINDOWPARAMS: {
        // Default processing comes first, so a repaint caused by the invalidation reads the new
        // text; its result is kept for the caller.
        MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return r;
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pmcore
