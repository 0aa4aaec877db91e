// The layout and the painting of menu windows: the action bar, pull-down and pop-up menus and
// the system menu's button, in the look's colours and edges.
#include <algorithm>

#include "platform/core/font.h"
#include "platform/core/look.h"
#include "platform/core/menu_private.h"
#include "platform/core/paint.h"
#include "platform/core/window.h"

namespace pmcore::menu_impl {

namespace {

// The look of menus.
constexpr LONG BarItemPadding = 7;   // each side of an action bar item's text
constexpr LONG PopupTextLeft = 18;   // room for a check mark
constexpr LONG PopupTextRight = 22;  // room for a submenu's arrow
constexpr LONG PopupItemExtra = 7;   // added to the font height for a pop-up item
constexpr LONG SeparatorHeight = 7;
constexpr LONG MinPopupWidth = 90;

LONG popupItemHeight(HWND hwnd)
{
    // Turns points into pixels at 96 to the inch, rounded down: a 10 point font gives 13, plus 7
    // makes an item 20 high.
    return windowFont(hwnd).points * 4 / 3 + PopupItemExtra;
}

}  // namespace

MenuSize layoutMenu(HWND hwnd)
{
    Menu* m = menuOf(hwnd);
    Window* w = findWindow(hwnd);
    if (!m || !w)
        return MenuSize{0, 0};
    FontSpec font = windowFont(hwnd);
    ULONG style = w->style;
    // The button shows one picture, so whatever items it has cover the whole window and a hit
    // anywhere finds them.
    if (style & MS_TITLEBUTTON) {
        for (Item& it : m->items)
            it.rect = RECTL{0, 0, w->cx(), w->cy()};
        return MenuSize{w->cx(), w->cy()};
    }
    if (style & MS_ACTIONBAR) {
        // Items run left to right without gaps and start at y 1, above the bar's bottom line. A
        // text 30 wide takes 30 + 14 = 44, so the first item spans 2..46 and the next begins at
        // 46.
        LONG x = 2;
        for (Item& it : m->items) {
            LONG width = textWidth(font, withoutTilde(it.text)) + 2 * BarItemPadding;
            it.rect = RECTL{x, 1, x + width, w->cy()};
            x += width;
        }
        return MenuSize{x, w->cy()};
    }
    // The first pass finds the size, the second places the items, since y runs upwards and the top
    // is unknown until all heights are added.
    LONG width = MinPopupWidth, height = 2 * PopupBorder;
    LONG itemHeight = popupItemHeight(hwnd);
    for (const Item& it : m->items) {
        if (it.style & MIS_SEPARATOR) {
            height += SeparatorHeight;
            continue;
        }
        width = std::max(width,
                         textWidth(font, withoutTilde(it.text)) + PopupTextLeft + PopupTextRight);
        height += itemHeight;
    }
    width += 2 * PopupBorder;
    // Item, separator, item at 20, 7 and 20 high need 51 with both borders. They get 29..49,
    // 22..29 and 2..22, ending exactly on the lower border.
    LONG y = height - PopupBorder;
    for (Item& it : m->items) {
        LONG h = (it.style & MIS_SEPARATOR) ? SeparatorHeight : itemHeight;
        it.rect = RECTL{PopupBorder, y - h, width - PopupBorder, y};
        y -= h;
    }
    return MenuSize{width, height};
}

// ---- Painting ----

void drawArrow(HPS hps, const RECTL& r, LONG colour)
{
    // The arrow takes 4 pixels from 12 left of the item's right edge, inside the 22 kept free of
    // text.
    LONG cy = (r.yBottom + r.yTop) / 2, x = r.xRight - 12;
    POINTL pts[3] = {{x, cy - 4}, {x, cy + 4}, {x + 4, cy}};
    POLYGON poly{3, pts};
    GpiSetColor(hps, colour);
    GpiPolygons(hps, 1, &poly, POLYGON_BOUNDARY, 0);
}

void drawCheck(HPS hps, const RECTL& r, LONG colour)
{
    LONG cy = (r.yBottom + r.yTop) / 2, x = r.xLeft + 5;
    GpiSetColor(hps, colour);
    // Two strokes one pixel apart make the mark two pixels thick. It spans 5 to 14 from the item's
    // left edge, within the 18 before the text.
    for (int d = 0; d < 2; ++d) {
        POINTL a{x, cy + d}, b{x + 3, cy - 3 + d}, c{x + 9, cy + 3 + d};
        GpiMove(hps, &a);
        GpiLine(hps, &b);
        GpiLine(hps, &c);
    }
}

void paintTitleButton(HPS hps, HWND hwnd, const Menu& m)
{
    Window* w = findWindow(hwnd);
    RECTL r{0, 0, w->cx(), w->cy()};
    // The session hilites the item while its menu is open, which is what draws the button pressed
    // in.
    bool open = m.hilite >= 0;
    drawBevel(hps, r, open, BevelWeight::Frame, FaceColour);
    // The system menu's mark: a short bar across the middle, as on PM.
    LONG cy = r.yTop / 2, cx = r.xRight / 2;
    RECTL shadow{cx - 6 + 1, cy - 2 - 1, cx + 7 + 1, cy + 1 - 1};
    // In a button 20 by 20 the bar is 4..17 by 8..11, and its shadow lies one pixel right and
    // down, so it must be filled first.
    RECTL bar{cx - 6, cy - 2, cx + 7, cy + 1};
    WinFillRect(hps, &shadow, ShadowColour);
    WinFillRect(hps, &bar, LightColour);
    POINTL p{bar.xLeft, bar.yBottom};
    GpiSetColor(hps, DarkColour);
    GpiMove(hps, &p);
    // GpiBox includes its corner while the rectangle's right and top edges are outside it, hence
    // the minus one.
    p = {bar.xRight - 1, bar.yTop - 1};
    GpiBox(hps, DRO_OUTLINE, &p, 0, 0);
}

void paintBar(HPS hps, HWND hwnd, const Menu& m)
{
    Window* w = findWindow(hwnd);
    RECTL r{0, 0, w->cx(), w->cy()};
    WinFillRect(hps, &r, FaceColour);
    GpiSetColor(hps, ShadowColour);
    // The line lies at y 0 and the items begin at y 1, so a hilite does not paint over it.
    POINTL p{0, 0};
    GpiMove(hps, &p);
    p = {r.xRight - 1, 0};
    GpiLine(hps, &p);
    for (size_t i = 0; i < m.items.size(); ++i) {
        const Item& it = m.items[i];
        RECTL ir = it.rect;
        bool hi = int(i) == m.hilite;
        if (hi)
            WinFillRect(hps, &ir, HiliteColour);
        LONG fg = hi                         ? HiliteTextColour
                  : (it.attr & MIA_DISABLED) ? DisabledTextColour
                                             : TextColour;
        // The text goes in with its tilde, which DT_MNEMONIC turns into an underline; the layout
        // measured it without.
        WinDrawText(hps, -1, it.text.c_str(), &ir, fg, hi ? HiliteColour : FaceColour,
                    DT_CENTER | DT_VCENTER | DT_MNEMONIC);
    }
}

void paintPopup(HPS hps, HWND hwnd, const Menu& m)
{
    Window* w = findWindow(hwnd);
    RECTL r{0, 0, w->cx(), w->cy()};
    drawBevel(hps, r, false, BevelWeight::Frame, FaceColour);
    for (size_t i = 0; i < m.items.size(); ++i) {
        const Item& it = m.items[i];
        RECTL ir = it.rect;
        if (it.style & MIS_SEPARATOR) {
            // A shadow line with a light line just below looks like a groove. For a separator at
            // 22..29 they fall at 25 and 24.
            LONG y = (ir.yBottom + ir.yTop) / 2;
            POINTL a{ir.xLeft + 2, y}, b{ir.xRight - 3, y};
            GpiSetColor(hps, ShadowColour);
            GpiMove(hps, &a);
            GpiLine(hps, &b);
            a.y = b.y = y - 1;
            GpiSetColor(hps, LightColour);
            GpiMove(hps, &a);
            GpiLine(hps, &b);
            continue;
        }
        bool hi = int(i) == m.hilite;
        LONG bg = hi ? HiliteColour : FaceColour;
        if (hi)
            WinFillRect(hps, &ir, HiliteColour);
        // Disabled is tested first, so a hilited disabled item keeps its grey text; WinPopupMenu
        // can hilite such an item.
        LONG fg = (it.attr & MIA_DISABLED) ? DisabledTextColour
                  : hi                     ? HiliteTextColour
                                           : TextColour;
        RECTL tr{ir.xLeft + PopupTextLeft, ir.yBottom, ir.xRight - PopupTextRight, ir.yTop};
        WinDrawText(hps, -1, it.text.c_str(), &tr, fg, bg, DT_LEFT | DT_VCENTER | DT_MNEMONIC);
        if (it.attr & MIA_CHECKED)
            drawCheck(hps, ir, fg);
        if (it.submenu)
            drawArrow(hps, ir, fg);
    }
}

MRESULT paintMenu(HWND hwnd)
{
    // Begin and end are paired even when the window has no record, since otherwise its area would
    // stay invalid and WM_PAINT would come again.
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    if (Menu* m = menuOf(hwnd)) {
        // The painters read the item rectangles, so the layout has to run first.
        layoutMenu(hwnd);
        ULONG style = styleOf(hwnd);
        if (style & MS_TITLEBUTTON)
            paintTitleButton(hps, hwnd, *m);
        else if (style & MS_ACTIONBAR)
            paintBar(hps, hwnd, *m);
        else
            paintPopup(hps, hwnd, *m);
    }
    WinEndPaint(hps);
    return MRVOID;
}

}  // namespace pmcore::menu_impl
