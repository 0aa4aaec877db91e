// Presentation spaces and PM's drawing rules over the driver's primitives: rectangles exclude
// their right column and top row, boxes include both corners, text is laid out on one line.
#include "platform/core/paint.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>

#include "platform/core/driver.h"
#include "platform/core/queue.h"
#include "platform/core/window.h"

namespace pmcore {

namespace {

// Handles map to their spaces here. A map keeps its entries in place as others come and go, so a
// pointer from findPresentationSpace holds until its own entry is erased. Counting starts at 1,
// which keeps 0 free for NULLHANDLE.
struct PsTable {
    std::map<HPS, PresentationSpace> spaces;
    HPS next = 1;
};

PsTable& psTable()
{
    static PsTable t;
    return t;
}

// The default colour table, indices -4 (CLR_TRUE) to 15 (CLR_PALEGRAY).
constexpr ULONG ColourTable[20] = {
    0xFFFFFF,  // -4 CLR_TRUE
    0x000000,  // -3 CLR_DEFAULT
    0xFFFFFF,  // -2 CLR_WHITE
    0x000000,  // -1 CLR_BLACK
    0xFFFFFF,  //  0 CLR_BACKGROUND
    0x0000FF,  //  1 CLR_BLUE
    0xFF0000,  //  2 CLR_RED
    0xFF00FF,  //  3 CLR_PINK
    0x00FF00,  //  4 CLR_GREEN
    0x00FFFF,  //  5 CLR_CYAN
    0xFFFF00,  //  6 CLR_YELLOW
    0x000000,  //  7 CLR_NEUTRAL
    0x808080,  //  8 CLR_DARKGRAY
    0x000080,  //  9 CLR_DARKBLUE
    0x800000,  // 10 CLR_DARKRED
    0x800080,  // 11 CLR_DARKPINK
    0x008000,  // 12 CLR_DARKGREEN
    0x008080,  // 13 CLR_DARKCYAN
    0x808000,  // 14 CLR_BROWN
    0xCCCCCC,  // 15 CLR_PALEGRAY
};

// Files a new space under the next handle. The window is kept by its handle rather than by
// pointer, and the painting flag later tells WinEndPaint whether the driver has a paint to finish.
HPS newSpace(Window& w, bool painting, const Region& clip)
{
    PsTable& t = psTable();
    PresentationSpace ps;
    ps.hps = t.next++;
    ps.hwnd = w.hwnd;
    ps.painting = painting;
    ps.clip = clip;
    ps.font = windowFont(w.hwnd);
    t.spaces[ps.hps] = ps;
    return ps.hps;
}

// Looks the window up anew for each operation, since it may have been destroyed while the space
// was open. Callers must test for null.
Window* windowOf(PresentationSpace& ps)
{
    return findWindow(ps.hwnd);
}

// The clip of a drawing operation: the space's clip inside the window's current size.
Region clipFor(PresentationSpace& ps, Window& w)
{
    // Works on a copy, so the space's own clip stays as it was and a later change of the window's
    // size is taken into account at the next drawing.
    Region r = ps.clip;
    r.intersect(RECTL{0, 0, w.cx(), w.cy()});
    return r;
}

// The area is passed on as the caller asked for it, not cut to the clip, so it can be larger than
// what was really drawn.
void flushArea(Window& w, const RECTL& area)
{
    if (!isEmptyRect(area))
        driver().flush(w, area);
}

RECTL normalised(POINTL a, POINTL b)
{
    return RECTL{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

PresentationSpace* findPresentationSpace(HPS hps)
{
    auto& s = psTable().spaces;
    auto it = s.find(hps);
    return it == s.end() ? nullptr : &it->second;
}

// Index -4 is entry 0, so CLR_RED (2) reads entry 6, 0xFF0000. An index outside -4 to 15 takes the
// entry of CLR_NEUTRAL, which is black.
ULONG rgbOfIndex(LONG index)
{
    if (index < CLR_TRUE || index > CLR_PALEGRAY)
        return ColourTable[CLR_NEUTRAL - CLR_TRUE];
    return ColourTable[index - CLR_TRUE];
}

// With no driver each byte counts as 6 units, so "abc" measures 18 and text can still be laid out.
LONG textWidth(const FontSpec& font, const std::string& text)
{
    return hasDriver() ? driver().textWidth(font, text) : LONG(text.size()) * 6;
}

// Returns how many bytes of text fit, 0 if even the first word is too wide. At 6 units a byte and
// width 30, "ab cd ef" gives 6: "ab cd" takes exactly 30, its blank is counted in, and the whole
// text would need 48.
size_t wordsThatFit(const FontSpec& font, const std::string& text, LONG width)
{
    // Whole words only: a cut is possible after each run of blanks that follows a word.
    size_t best = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t wordEnd = i;
        // Blanks turn up here on the first pass alone, since later passes start after them.
        // Leading blanks are thus measured as part of the first word.
        while (wordEnd < text.size() && text[wordEnd] == ' ')
            ++wordEnd;
        while (wordEnd < text.size() && text[wordEnd] != ' ')
            ++wordEnd;
        // The whole prefix is measured up to the end of the word. The blanks behind it are left
        // out, so they cannot push a fitting word off the line.
        if (textWidth(font, text.substr(0, wordEnd)) > width)
            break;
        size_t next = wordEnd;
        while (next < text.size() && text[next] == ' ')
            ++next;
        best = next;  // the blanks after the word count as drawn, so a caller can go on
        i = next;
    }
    return best;
}

void resetPresentationSpaces()
{
    // The handle counter is not set back, so a handle from before the reset does not soon name a
    // new space.
    psTable().spaces.clear();
}

}  // namespace pmcore

using namespace pmcore;

LONG colourIndexToRGB(LONG index)
{
    return LONG(rgbOfIndex(index));
}

// Turns the window's invalid region into the clip of a new space; the handle passed in is ignored.
// With nothing invalid a space is still made, but its empty clip lets no drawing through.
HPS WinBeginPaint(HWND hwnd, HPS, PRECTL rect)
{
    Window* w = findWindow(hwnd);
    if (!w || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT)
        return NULLHANDLE;
    // The driver first: it may find more of the window to paint (what another window showed
    // before), which this paint then covers.
    if (hasDriver())
        driver().beginPaint(*w);
    Region clip = w->invalid;
    clip.intersect(RECTL{0, 0, w->cx(), w->cy()});
    // The region counts as painted from here on: what is invalidated while painting comes
    // back as another WM_PAINT.
    w->invalid.clear();
    ++w->validations;
    if (rect)
        *rect = clip.bounds();
    return newSpace(*w, true, clip);
}

BOOL WinEndPaint(HPS hps)
{
    PresentationSpace* ps = findPresentationSpace(hps);
    if (!ps)
        return FALSE;
    // The window may have been destroyed since WinBeginPaint. The driver is then not called, but
    // the space is still removed below.
    if (Window* w = windowOf(*ps); w && ps->painting && hasDriver())
        driver().endPaint(*w);
    psTable().spaces.erase(hps);
    return TRUE;
}

HPS WinGetPS(HWND hwnd)
{
    Window* w = findWindow(hwnd);
    if (!w || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT)
        return NULLHANDLE;
    Region all;
    // At least 0x7fff each way, so the window can grow while the space is held. For a window of
    // 200 by 100, clipFor still cuts each drawing to 200 by 100.
    all.add(RECTL{0, 0, std::max<LONG>(w->cx(), 0x7fff), std::max<LONG>(w->cy(), 0x7fff)});
    return newSpace(*w, false, all);
}

// Does not call the driver's endPaint, so a space from WinBeginPaint must go through WinEndPaint
// instead. A second release of the same handle returns FALSE.
BOOL WinReleasePS(HPS hps)
{
    return psTable().spaces.erase(hps) ? TRUE : FALSE;
}

BOOL WinInvalidateRect(HWND hwnd, PCRECTL rect, BOOL includeChildren)
{
    Window* w = findWindow(hwnd);
    if (!w || hwnd == HWND_OBJECT)
        return FALSE;
    if (hwnd == HWND_DESKTOP) {
        for (HWND c : w->children)
            WinInvalidateRect(c, nullptr, TRUE);
        return TRUE;
    }
    RECTL all{0, 0, w->cx(), w->cy()};
    // The rectangle is in the window's own coordinates and cut to its size. One that lies wholly
    // outside is still a success, but adds nothing and does not reach the children.
    RECTL r = rect ? intersectRect(*rect, all) : all;
    if (isEmptyRect(r))
        return TRUE;
    w->invalid.add(r);
    if (hasDriver())
        driver().wake();
    if (includeChildren) {
        for (HWND c : w->children) {
            Window* cw = findWindow(c);
            if (!cw)
                continue;
            // Moves the area into the child's coordinates. For a child at (10, 20), the area 0, 0,
            // 50, 50 becomes -10, -20, 40, 30, and the call below cuts off what lies outside the
            // child.
            RECTL inChild{r.xLeft - cw->rect.xLeft, r.yBottom - cw->rect.yBottom,
                          r.xRight - cw->rect.xLeft, r.yTop - cw->rect.yBottom};
            WinInvalidateRect(c, &inChild, TRUE);
        }
    }
    return TRUE;
}

BOOL WinInvalidateRegion(HWND hwnd, HRGN region, BOOL includeChildren)
{
    // Regions as handles are not kept by this layer: a null region (the whole window) is what
    // the program passes.
    (void)region;
    return WinInvalidateRect(hwnd, nullptr, includeChildren);
}

BOOL WinValidateRect(HWND hwnd, PCRECTL rect, BOOL includeChildren)
{
    Window* w = findWindow(hwnd);
    if (!w)
        return FALSE;
    if (rect)
        w->invalid.subtract(*rect);
    else
        w->invalid.clear();
    ++w->validations;
    if (includeChildren)
        for (HWND c : w->children)
            WinValidateRect(c, nullptr, TRUE);
    return TRUE;
}

// Leaves the invalid region as it is. On FALSE the caller's rectangle is not written, and unlike
// in WinBeginPaint the bounds are not cut to the window's size.
BOOL WinQueryUpdateRect(HWND hwnd, PRECTL rect)
{
    Window* w = findWindow(hwnd);
    if (!w || w->invalid.empty())
        return FALSE;
    if (rect)
        *rect = w->invalid.bounds();
    return TRUE;
}

// Paints at once, the window before its children, by sending WM_PAINT straight to the dispatcher.
// Children are visited even when the window itself has nothing invalid.
BOOL WinUpdateWindow(HWND hwnd)
{
    Window* w = findWindow(hwnd);
    if (!w)
        return FALSE;
    if (!w->invalid.empty() && isOnScreen(*w)) {
        QMSG m{hwnd, WM_PAINT, MPVOID, MPVOID, 0, {0, 0}, 0};
        dispatchMessage(m);
        // The window procedure may have destroyed its window while painting it.
        w = findWindow(hwnd);
        if (!w)
            return TRUE;
    }
    // A copy, because painting a child may create or destroy windows and so change the list during
    // the loop. A handle that has gone by then just returns FALSE.
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        WinUpdateWindow(c);
    return TRUE;
}

BOOL WinFillRect(HPS hps, PCRECTL rect, LONG colour)
{
    PresentationSpace* ps = findPresentationSpace(hps);
    Window* w = ps ? windowOf(*ps) : nullptr;
    if (!w || !rect)
        return FALSE;
    if (!isEmptyRect(*rect)) {
        driver().fillRect(*w, clipFor(*ps, *w), *rect, rgbOfIndex(colour));
        flushArea(*w, *rect);
    }
    return TRUE;
}

namespace {

// Removes "~" mnemonic marks; mnemonicAt gets the byte position of the marked character.
std::string stripMnemonic(const std::string& text, size_t& mnemonicAt)
{
    std::string out;
    mnemonicAt = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        // A "~" with nothing after it stays as text. "E~xit" becomes "Exit" with position 1;
        // further marks are removed too, but the first one sets the position.
        if (text[i] == '~' && i + 1 < text.size()) {
            if (mnemonicAt == std::string::npos)
                mnemonicAt = out.size();
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace

// Returns the number of bytes used from the text, counting "~" marks and the blanks after the last
// fitting word, so a caller can go on from there with the next line. The driver must be present,
// as its font metrics are needed even for a query.
LONG WinDrawText(HPS hps, LONG cchText, PCCH text, PRECTL rect, LONG foreground, LONG background,
                 ULONG flags)
{
    PresentationSpace* ps = findPresentationSpace(hps);
    Window* w = ps ? windowOf(*ps) : nullptr;
    if (!w || !rect)
        return 0;
    // A negative length means the text ends at its zero byte; otherwise exactly that many bytes
    // are read.
    std::string all = text ? (cchText < 0 ? std::string(text) : std::string(text, size_t(cchText)))
                           : std::string();
    // One line: the text ends at its first line break.
    if (size_t nl = all.find_first_of("\r\n"); nl != std::string::npos)
        all.resize(nl);
    if (flags & DT_TEXTATTRS) {
        foreground = ps->colour;
        background = ps->backColour;
    }
    const FontSpec& font = ps->font;
    FontMetrics m = driver().fontMetrics(font);
    LONG lineHeight = m.height + ((flags & DT_EXTERNALLEADING) ? m.externalLeading : 0);
    RECTL box = *rect;
    // In 64 bits: a box at the end of LONG's range (in a window placed there) has its text's
    // place beyond it, held to the range.
    auto held = [](int64_t v) { return LONG(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    LONG boxWidth = held(int64_t(box.xRight) - box.xLeft);

    size_t count = all.size();
    if (flags & DT_WORDBREAK)
        count = wordsThatFit(font, all, boxWidth);
    std::string line = all.substr(0, count);
    size_t mnemonicAt = std::string::npos;
    std::string shown = (flags & DT_MNEMONIC) ? stripMnemonic(line, mnemonicAt) : line;
    // Trailing blanks that a word break leaves on the line take no room.
    std::string measured = shown;
    // Otherwise centred or right-aligned lines would shift left by the width of blanks nobody
    // sees.
    if (flags & DT_WORDBREAK)
        while (!measured.empty() && measured.back() == ' ')
            measured.pop_back();
    LONG width = textWidth(font, measured);

    // Measures without drawing. The rectangle keeps its top left corner and, as y grows upwards,
    // extends down: top 100 and line height 16 give bottom 84.
    if (flags & DT_QUERYEXTENT) {
        *rect = RECTL{box.xLeft, held(int64_t(box.yTop) - lineHeight),
                      held(int64_t(box.xLeft) + width), box.yTop};
        return LONG(count);
    }

    LONG x = box.xLeft;
    // With left 10, right 110 and width 40, x is 10 + (100 - 40) / 2 = 40. Text wider than the box
    // gets a negative offset, so it sticks out on both sides and is clipped.
    if (flags & DT_CENTER)
        x = held(box.xLeft + (int64_t(boxWidth) - width) / 2);
    else if (flags & DT_RIGHT)
        x = held(int64_t(box.xRight) - width);
    // Text hangs from the top of the box unless a flag says otherwise. For DT_VCENTER, a box from
    // 0 to 40 with line height 16 and descent 4 puts the baseline at 0 + 12 + 4 = 16.
    LONG baseline = held(int64_t(box.yTop) - m.ascent);
    if (flags & DT_VCENTER)
        baseline =
            held(box.yBottom + (int64_t(box.yTop) - box.yBottom - lineHeight) / 2 + m.descent);
    else if (flags & DT_BOTTOM)
        baseline = held(int64_t(box.yBottom) + m.descent);

    Region clip = clipFor(*ps, *w);
    clip.intersect(box);
    // Must come before the text, or it would cover it. The whole box is erased, not just the part
    // behind the characters.
    if (flags & DT_ERASERECT)
        driver().fillRect(*w, clipFor(*ps, *w), box, rgbOfIndex(background));
    ULONG rgb = rgbOfIndex(foreground);
    if (flags & DT_HALFTONE)
        rgb = rgbOfIndex(CLR_DARKGRAY);
    driver().drawText(*w, clip, font, x, baseline, shown, rgb, (flags & DT_UNDERSCORE) != 0,
                      (flags & DT_STRIKEOUT) != 0);
    if (mnemonicAt != std::string::npos && mnemonicAt < shown.size()) {
        // Measuring the text before and through the marked character gives its columns. At 6 units
        // a byte, "Exit" drawn at 10 with position 1 is underlined from 16 to 21, one row below
        // the baseline.
        LONG x0 = x + textWidth(font, shown.substr(0, mnemonicAt));
        LONG x1 = x + textWidth(font, shown.substr(0, mnemonicAt + 1)) - 1;
        driver().drawLine(*w, clip, POINTL{x0, baseline - 1}, POINTL{x1, baseline - 1}, rgb);
    }
    flushArea(*w, box);
    return LONG(count);
}

BOOL GpiSetColor(HPS hps, LONG colour)
{
    PresentationSpace* ps = findPresentationSpace(hps);
    if (!ps)
        return FALSE;
    // Kept as an index and turned into RGB at drawing time. No range is checked here; an unknown
    // index is drawn as CLR_NEUTRAL.
    ps->colour = colour;
    return TRUE;
}

LONG GpiQueryColor(HPS hps)
{
    PresentationSpace* ps = findPresentationSpace(hps);
    return ps ? ps->colour : CLR_NEUTRAL;
}

BOOL GpiSetBackColor(HPS hps, LONG colour)
{
    PresentationSpace* ps = findPresentationSpace(hps);
    if (!ps)
        return FALSE;
    // Used by WinDrawText under DT_TEXTATTRS. GpiErase does not look at it and fills with
    // CLR_BACKGROUND.
    ps->backColour = colour;
    return TRUE;
}

LONG GpiQueryBackColor(HPS hps)
{
    PresentationSpace* ps = findPresentationSpace(hps);
    return ps ? ps->backColour : CLR_BACKGROUND;
}

BOOL GpiMove(HPS hps, PPOINTL point)
{
    return GpiSetCurrentPosition(hps, point);
}

BOOL GpiSetCurrentPosition(HPS hps, PPOINTL point)
{
    PresentationSpace* ps = findPresentationSpace(hps);
    if (!ps || !point)
        return FALSE;
    // Draws nothing. The position is where the next GpiLine starts and one corner of the next
    // GpiBox.
    ps->position = *point;
    return TRUE;
}

BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL point)
{
    PresentationSpace* ps = findPresentationSpace(hps);
    if (!ps || !point)
        return FALSE;
    *point = ps->position;
    return TRUE;
}

// The edge just past a pixel's coordinate; a pixel at the end of LONG's range keeps it.
static LONG pastEdge(LONG v)
{
    return v < std::numeric_limits<LONG>::max() ? v + 1 : v;
}

BOOL GpiSetLineType(HPS hps, LONG lineType)
{
    PresentationSpace* ps = findPresentationSpace(hps);
    // A type not listed here is refused, and the space keeps the one it had.
    switch (lineType) {
    case LINETYPE_DEFAULT:
    case LINETYPE_SOLID:
    case LINETYPE_DOT:
    case LINETYPE_ALTERNATE:
    case LINETYPE_INVISIBLE:
        if (!ps)
            return FALSE;
        ps->lineType = lineType;
        return TRUE;
    }
    return FALSE;
}

LONG GpiQueryLineType(HPS hps)
{
    PresentationSpace* ps = findPresentationSpace(hps);
    return ps ? ps->lineType : LINETYPE_DEFAULT;
}

// A line in the presentation space's pattern. A dotted line sets every other pixel of the
// line's steps, starting with its first point.
static void strokeLine(const PresentationSpace& ps, Window& w, const Region& clip, POINTL from,
                       POINTL to, ULONG rgb)
{
    switch (ps.lineType) {
    case LINETYPE_INVISIBLE:
        return;
    case LINETYPE_DOT:
    case LINETYPE_ALTERNATE:
        break;
    default:
        driver().drawLine(w, clip, from, to, rgb);
        return;
    }
    // In 64 bits, since the distance between two far apart LONG coordinates can exceed LONG's
    // range.
    std::int64_t x = from.x, y = from.y;
    const std::int64_t dx = std::abs(std::int64_t(to.x) - x), dy = std::abs(std::int64_t(to.y) - y);
    const int sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
    // Steps along the line with whole numbers, error telling which axis is due. From (0, 0) to (4,
    // 2) the points are (0, 0), (1, 0), (2, 1), (3, 1), (4, 2), and the even steps set the first,
    // third and fifth.
    std::int64_t error = dx - dy;
    for (std::int64_t step = 0;; ++step) {
        if (step % 2 == 0)
            driver().fillRect(w, clip, RECTL{LONG(x), LONG(y), LONG(x + 1), LONG(y + 1)}, rgb);
        // Tested after drawing, so the end point can be set as well, and a line of no length sets
        // its one pixel and stops.
        if (x == to.x && y == to.y)
            break;
        std::int64_t twice = 2 * error;
        if (twice > -dy) {
            error -= dy;
            x += sx;
        }
        if (twice < dx) {
            error += dx;
            y += sy;
        }
    }
}

LONG GpiLine(HPS hps, PPOINTL point)
{
    PresentationSpace* ps = findPresentationSpace(hps);
    Window* w = ps ? windowOf(*ps) : nullptr;
    if (!w || !point)
        return GPI_ERROR;
    strokeLine(*ps, *w, clipFor(*ps, *w), ps->position, *point, rgbOfIndex(ps->colour));
    // Needs the old position, so the position moves to the end point only after this. An invisible
    // line moves it too, which lets calls be chained.
    RECTL box = normalised(ps->position, *point);
    flushArea(*w, RECTL{box.xLeft, box.yBottom, pastEdge(box.xRight), pastEdge(box.yTop)});
    ps->position = *point;
    return GPI_OK;
}

BOOL GpiErase(HPS hps)
{
    PresentationSpace* ps = findPresentationSpace(hps);
    Window* w = ps ? windowOf(*ps) : nullptr;
    if (!w)
        return FALSE;
    RECTL all{0, 0, w->cx(), w->cy()};
    driver().fillRect(*w, clipFor(*ps, *w), all, rgbOfIndex(CLR_BACKGROUND));
    flushArea(*w, all);
    return TRUE;
}

// The current position is one corner and is not moved. The last two parameters are ignored.
LONG GpiBox(HPS hps, LONG control, PPOINTL corner, LONG, LONG)
{
    PresentationSpace* ps = findPresentationSpace(hps);
    Window* w = ps ? windowOf(*ps) : nullptr;
    if (!w || !corner)
        return GPI_ERROR;
    // Both corner points belong to the box: its pixels run from the lower left corner to the
    // upper right one inclusive.
    RECTL b = normalised(ps->position, *corner);
    // One past the upper right pixel, as rectangles exclude their right column and top row.
    // Corners (1, 1) and (4, 3) give 1, 1, 5, 4, which is 4 by 3 pixels.
    RECTL filled{b.xLeft, b.yBottom, pastEdge(b.xRight), pastEdge(b.yTop)};
    Region clip = clipFor(*ps, *w);
    ULONG rgb = rgbOfIndex(ps->colour);
    if (control & DRO_FILL)
        driver().fillRect(*w, clip, filled, rgb);
    if ((control & DRO_OUTLINE) && ps->lineType != LINETYPE_DEFAULT &&
        ps->lineType != LINETYPE_SOLID) {
        POINTL corners[4] = {
            {b.xLeft, b.yBottom}, {b.xRight, b.yBottom}, {b.xRight, b.yTop}, {b.xLeft, b.yTop}};
        // Walks round the corners, the remainder leading the fourth edge back to the first corner.
        // The dot pattern starts afresh on each edge.
        for (int edge = 0; edge < 4; ++edge)
            strokeLine(*ps, *w, clip, corners[edge], corners[(edge + 1) % 4], rgb);
    } else if (control & DRO_OUTLINE) {
        // A solid outline is four strips one pixel thick: bottom, top, left and right. They
        // overlap at the corners, which does no harm as they share one colour.
        driver().fillRect(*w, clip,
                          RECTL{b.xLeft, b.yBottom, pastEdge(b.xRight), pastEdge(b.yBottom)}, rgb);
        driver().fillRect(*w, clip, RECTL{b.xLeft, b.yTop, pastEdge(b.xRight), pastEdge(b.yTop)},
                          rgb);
        driver().fillRect(*w, clip, RECTL{b.xLeft, b.yBottom, pastEdge(b.xLeft), pastEdge(b.yTop)},
                          rgb);
        driver().fillRect(*w, clip,
                          RECTL{b.xRight, b.yBottom, pastEdge(b.xRight), pastEdge(b.yTop)}, rgb);
    }
    flushArea(*w, filled);
    return GPI_OK;
}

LONG GpiPolygons(HPS hps, ULONG count, PPOLYGON polygons, ULONG options, ULONG)
{
    PresentationSpace* ps = findPresentationSpace(hps);
    Window* w = ps ? windowOf(*ps) : nullptr;
    if (!w || (count && !polygons))
        return GPI_ERROR;
    // Each polygon is its own points, closed back to its first.
    std::vector<std::vector<POINTL>> shapes;
    RECTL bounds{0, 0, 0, 0};
    for (ULONG i = 0; i < count; ++i) {
        // The points are copied, so ulPoints must match what aPointl really holds. Polygons
        // without points are dropped below and never reach the driver.
        std::vector<POINTL> pts(polygons[i].aPointl, polygons[i].aPointl + polygons[i].ulPoints);
        for (const POINTL& p : pts)
            bounds = unionRect(bounds, RECTL{p.x, p.y, pastEdge(p.x), pastEdge(p.y)});
        if (!pts.empty())
            shapes.push_back(std::move(pts));
    }
    Region clip = clipFor(*ps, *w);
    ULONG rgb = rgbOfIndex(ps->colour);
    // The shapes go over in one call, so the fill rule can take overlapping polygons together, as
    // when one cuts a hole in another.
    driver().fillPolygons(*w, clip, shapes, (options & POLYGON_WINDING) != 0, rgb);
    if (options & POLYGON_BOUNDARY)
        for (const auto& s : shapes)
            for (size_t k = 0; k < s.size(); ++k)
                driver().drawLine(*w, clip, s[k], s[(k + 1) % s.size()], rgb);
    flushArea(*w, bounds);
    return GPI_OK;
}
