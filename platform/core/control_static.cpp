// Statics drawn by the layer: text (left, centred or right, optionally word-wrapped), group
// boxes, frames and filled rectangles, in the foreground colour of their presentation
// parameters. A frame that a subclass has painted a picture into (and validated) before passing
// WM_PAINT on draws only its outline round the picture.
#include <algorithm>
#include <vector>

#include "platform/core/control_draw.h"
#include "platform/core/dialog.h"

namespace pmcore {
namespace {

constexpr ULONG StaticKindMask = 0x003F;
constexpr ULONG TextFlagsMask =
    DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_HALFTONE | DT_MNEMONIC | DT_WORDBREAK;

LONG lineHeight(HPS hps)
{
    RECTL probe = {0, 0, 1000, 1000};
    WinDrawText(hps, -1, "Ay", &probe, CLR_BLACK, CLR_BACKGROUND, DT_QUERYEXTENT);
    return probe.yTop - probe.yBottom;
}

// Text in its rectangle: one line, or with DT_WORDBREAK as many lines as the words need, the
// block aligned top, centred or at the bottom as the style says.
void paintText(HWND hwnd, HPS hps, const RECTL& r, ULONG style, LONG fg, LONG bg)
{
    std::string text = windowText(hwnd);
    ULONG flags = style & TextFlagsMask;
    if (!(flags & DT_WORDBREAK)) {
        RECTL box = r;
        WinDrawText(hps, -1, text.c_str(), &box, fg, bg, flags);
        return;
    }
    // Lay the lines out first, then place the block.
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        if (at >= text.size())
            break;
        size_t newline = text.find('\n', at);
        std::string rest =
            text.substr(at, newline == std::string::npos ? std::string::npos : newline - at);
        RECTL box = r;
        LONG fits = WinDrawText(hps, LONG(rest.size()), rest.c_str(), &box, fg, bg,
                                DT_QUERYEXTENT | DT_WORDBREAK);
        size_t take = fits > 0 ? size_t(fits) : rest.size();
        if (fits <= 0) {  // a word longer than the line: it is cut, not lost
            take = 1;
            while (take < rest.size()) {
                RECTL b2 = r;
                WinDrawText(hps, LONG(take + 1), rest.c_str(), &b2, fg, bg, DT_QUERYEXTENT);
                if (b2.xRight - b2.xLeft > r.xRight - r.xLeft)
                    break;
                ++take;
            }
        }
        lines.push_back(rest.substr(0, take));
        at += take;
        if (at < text.size() && text[at] == '\n')
            ++at;
    }
    LONG height = lineHeight(hps);
    LONG block = height * LONG(lines.size());
    LONG top = r.yTop;
    if (flags & DT_VCENTER)
        top = r.yTop - (r.yTop - r.yBottom - block) / 2;
    else if (flags & DT_BOTTOM)
        top = r.yBottom + block;
    ULONG lineFlags = flags & (DT_CENTER | DT_RIGHT | DT_HALFTONE | DT_MNEMONIC);
    for (const std::string& line : lines) {
        RECTL box = {r.xLeft, top - height, r.xRight, top};
        WinDrawText(hps, -1, line.c_str(), &box, fg, bg, lineFlags | DT_TOP);
        top -= height;
    }
}

void paintGroupBox(HWND hwnd, HPS hps, const RECTL& r, LONG fg, LONG bg)
{
    std::string text = windowText(hwnd);
    LONG height = lineHeight(hps);
    RECTL frame = {r.xLeft, r.yBottom, r.xRight, r.yTop - (text.empty() ? 0 : height / 2)};
    drawEtchedOutline(hps, frame);
    if (!text.empty()) {
        RECTL label = {r.xLeft + 6, r.yTop - height, r.xRight - 6, r.yTop};
        RECTL extent = label;
        WinDrawText(hps, -1, text.c_str(), &extent, fg, bg,
                    DT_LEFT | DT_TOP | DT_MNEMONIC | DT_QUERYEXTENT);
        RECTL gap = {extent.xLeft - 2, label.yBottom, std::min(extent.xRight + 2, r.xRight - 2),
                     label.yTop};
        WinFillRect(hps, &gap, bg);
        WinDrawText(hps, -1, text.c_str(), &label, fg, bg, DT_LEFT | DT_TOP | DT_MNEMONIC);
    }
}

MRESULT onPaint(HWND hwnd)
{
    RECTL update;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
    bool enabled = WinIsWindowEnabled(hwnd) != FALSE;
    LONG fg = enabled ? controlForeground(hwnd, TextColour) : DisabledTextColour;
    LONG bg = controlBackground(hwnd, FaceColour);
    ULONG kind = style & StaticKindMask & ~SS_AUTOSIZE;
    bool frame = kind == SS_FGNDFRAME || kind == SS_BKGNDFRAME || kind == SS_HALFTONEFRAME;
    bool getPS = false;
    if (frame && (update.xRight <= update.xLeft || update.yTop <= update.yBottom)) {
        // A subclass painted first and validated the window: draw the outline over its picture.
        WinEndPaint(hps);
        hps = WinGetPS(hwnd);
        getPS = true;
    }
    switch (kind) {
    case SS_TEXT:
        WinFillRect(hps, &r, bg);
        paintText(hwnd, hps, r, style, fg, bg);
        break;
    case SS_GROUPBOX:
        WinFillRect(hps, &r, bg);
        paintGroupBox(hwnd, hps, r, fg, bg);
        break;
    case SS_FGNDRECT:
        WinFillRect(hps, &r, fg);
        break;
    case SS_BKGNDRECT:
        WinFillRect(hps, &r, bg);
        break;
    case SS_HALFTONERECT:
        WinFillRect(hps, &r, CLR_DARKGRAY);
        break;
    case SS_FGNDFRAME:
        // The face shows the dialog's background unless a subclass has painted a picture.
        if (!getPS)
            WinFillRect(hps, &r, bg);
        drawOutline(hps, r, fg);
        break;
    case SS_BKGNDFRAME:
        drawOutline(hps, r, bg);
        break;
    case SS_HALFTONEFRAME:
        if (!getPS)
            WinFillRect(hps, &r, bg);
        drawOutline(hps, r, CLR_DARKGRAY);
        break;
    default:
        WinFillRect(hps, &r, bg);
        break;
    }
    if (getPS)
        WinReleasePS(hps);
    else
        WinEndPaint(hps);
    return MRVOID;
}

}  // namespace

MRESULT staticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT:
        return onPaint(hwnd);
    case WM_QUERYDLGCODE:
        return MRFROMLONG(DLGC_STATIC);
    case WM_CHAR:
        return forwardCharToOwner(hwnd, mp1, mp2);
    default:
        return drawnControlDefProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pmcore
