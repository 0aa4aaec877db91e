// The value set drawn by the layer: a grid of colour-index items, rows by columns from its
// VSCDATA, rows and columns counted from 1 with row 1 at the top. Handles VM_SETITEM,
// VM_QUERYITEM, VM_SETITEMATTR, VM_QUERYITEMATTR, VM_SELECTITEM, VM_QUERYSELECTEDITEM,
// VM_QUERYMETRICS; selects by button 1 and the arrow keys (VN_SELECT), Enter and a double
// click report VN_ENTER.
#include <cstdio>
#include <map>
#include <vector>

#include "platform/core/control_draw.h"
#include "platform/core/dialog.h"
#include "platform/core/driver.h"
#include "platform/core/window.h"

namespace pmcore {
namespace {

// How value is read depends on VIA_COLORINDEX in attributes: with the bit set it is a colour
// index, without it the screen reader text shows its low 24 bits as a hex number.
struct ValueSetItem {
    ULONG value = 0;
    USHORT attributes = VIA_COLORINDEX;
};

// One control's grid. The items lie row after row, and onCreate gives the vector rows * columns
// entries, which at() relies on when it turns a position into an index.
struct ValueSetState {
    USHORT rows = 1;
    USHORT columns = 1;
    std::vector<ValueSetItem> items;
    USHORT selRow = 0;  // 0: nothing selected
    USHORT selColumn = 0;
    ValueSetItem* at(USHORT row, USHORT column)
    {
        // Positions come straight from message parameters, so a row or column outside the grid, 0
        // included, gives null, and the message handlers turn that into a refusal.
        if (row < 1 || row > rows || column < 1 || column > columns)
            return nullptr;
        // With 3 columns, row 2 column 3 is index 1 * 3 + 2 = 5.
        return &items[size_t(row - 1) * columns + (column - 1)];
    }
};

// State is keyed by window handle: onCreate adds the entry and WM_DESTROY erases it. A reference
// into the map stays valid while entries of other windows come and go, but not past the erase of
// its own.
std::map<HWND, ValueSetState>& valueSets()
{
    static std::map<HWND, ValueSetState> table;
    return table;
}

constexpr LONG Border = 2;

// The rectangle of an item: the area inside the border cut into equal cells, row 1 on top.
RECTL cellRect(HWND hwnd, const ValueSetState& vs, USHORT row, USHORT column)
{
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    // Multiplying before dividing spreads the leftover pixels, and a cell's right edge is computed
    // like the next one's left edge, so no gap opens. A window 104 wide leaves w = 100; three
    // columns get the edges 2, 35, 68 and 102, so the cells are 33, 33 and 34 wide.
    LONG w = r.xRight - r.xLeft - 2 * Border, h = r.yTop - r.yBottom - 2 * Border;
    RECTL c;
    c.xLeft = Border + w * (column - 1) / vs.columns;
    c.xRight = Border + w * column / vs.columns;
    // Window coordinates grow upwards, so rows are measured down from yTop.
    c.yTop = r.yTop - Border - h * (row - 1) / vs.rows;
    c.yBottom = r.yTop - Border - h * row / vs.rows;
    return c;
}

// Tests the rectangles that onPaint draws from, so a click lands on the cell seen under the
// pointer. On the border it returns false and leaves row and column unset.
bool cellAt(HWND hwnd, const ValueSetState& vs, LONG x, LONG y, USHORT* row, USHORT* column)
{
    for (USHORT rr = 1; rr <= vs.rows; ++rr)
        for (USHORT cc = 1; cc <= vs.columns; ++cc) {
            RECTL c = cellRect(hwnd, vs, rr, cc);
            // Left and bottom edges belong to the cell, right and top do not, so a point on a
            // shared edge falls in one cell.
            if (x >= c.xLeft && x < c.xRight && y >= c.yBottom && y < c.yTop) {
                *row = rr;
                *column = cc;
                return true;
            }
        }
    return false;
}

void notify(HWND hwnd, USHORT code, USHORT row, USHORT column)
{
    // The owner gets the control's id and the code in the first parameter, the row and column in
    // the second. Without an owner nothing is sent.
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    if (owner)
        WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), code),
                   MPFROM2SHORT(row, column));
}

// byUser separates mouse and keyboard from VM_SELECTITEM: a selection made by the program is not
// reported back to it.
void select(HWND hwnd, USHORT row, USHORT column, bool byUser)
{
    ValueSetState& vs = valueSets()[hwnd];
    if (!vs.at(row, column))
        return;
    // The new selection is stored before the owner is told, so an owner that asks for the selected
    // item while handling VN_SELECT gets the new one. The state is not touched after notify, since
    // the owner's code runs there.
    vs.selRow = row;
    vs.selColumn = column;
    WinInvalidateRect(hwnd, nullptr, FALSE);
    if (byUser)
        notify(hwnd, VN_SELECT, row, column);
}

MRESULT onPaint(HWND hwnd)
{
    RECTL update;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
    ValueSetState& vs = valueSets()[hwnd];
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    WinFillRect(hps, &r, controlBackground(hwnd, FaceColour));
    drawBevel(hps, r, true, BevelWeight::Control);
    bool focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
    for (USHORT row = 1; row <= vs.rows; ++row)
        for (USHORT column = 1; column <= vs.columns; ++column) {
            RECTL c = cellRect(hwnd, vs, row, column);
            const ValueSetItem* item = vs.at(row, column);
            // The rings are inset by 1 and 2 pixels and the swatch by 3, which leaves the
            // selection its own room around the colour.
            RECTL swatch = {c.xLeft + 3, c.yBottom + 3, c.xRight - 3, c.yTop - 3};
            if (item->attributes & VIA_COLORINDEX) {
                // The value is kept unsigned; the cast brings back negative colour indices.
                WinFillRect(hps, &swatch, LONG(item->value));
                drawOutline(hps, swatch, CLR_DARKGRAY);
            }
            // With nothing selected selRow is 0, which matches no cell.
            if (row == vs.selRow && column == vs.selColumn) {
                RECTL ring = {c.xLeft + 1, c.yBottom + 1, c.xRight - 1, c.yTop - 1};
                drawOutline(hps, ring, CLR_BLACK);
                RECTL ring2 = {c.xLeft + 2, c.yBottom + 2, c.xRight - 2, c.yTop - 2};
                // With the focus both rings are black and look like one thick frame; without it
                // the inner one turns white.
                drawOutline(hps, ring2, focused ? CLR_BLACK : CLR_WHITE);
            }
        }
    WinEndPaint(hps);
    return MRVOID;
}

MRESULT onCreate(HWND hwnd, MPARAM mp1)
{
    ValueSetState vs;
    if (const VSCDATA* data = static_cast<const VSCDATA*>(PVOIDFROMMP(mp1))) {
        // A count of 0 becomes 1, and so does missing creation data, because cellRect and
        // onQueryAccessInfo divide by these counts.
        vs.rows = data->usRowCount ? data->usRowCount : 1;
        vs.columns = data->usColumnCount ? data->usColumnCount : 1;
    }
    vs.items.assign(size_t(vs.rows) * vs.columns, ValueSetItem{});
    valueSets()[hwnd] = vs;
    // FALSE lets the creation of the window go on.
    return MRFROMLONG(FALSE);
}

MRESULT onButtonDown(HWND hwnd, MPARAM mp1, bool dblclk)
{
    WinSetFocus(HWND_DESKTOP, hwnd);
    ValueSetState& vs = valueSets()[hwnd];
    USHORT row, column;
    if (cellAt(hwnd, vs, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), &row, &column)) {
        // A click on the selected item sends no second VN_SELECT, while a double click on it still
        // reports VN_ENTER.
        if (row != vs.selRow || column != vs.selColumn)
            select(hwnd, row, column, true);
        if (dblclk)
            notify(hwnd, VN_ENTER, row, column);
    }
    return MRFROMLONG(TRUE);
}

MRESULT onChar(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    USHORT flags = USHORT(SHORT1FROMMP(mp1));
    USHORT vk = USHORT(SHORT2FROMMP(mp2));
    // Key releases and plain characters go to the owner, so that one press moves the selection
    // once.
    if (!(flags & KC_VIRTUALKEY) || (flags & KC_KEYUP))
        return forwardCharToOwner(hwnd, mp1, mp2);
    ValueSetState& vs = valueSets()[hwnd];
    // With nothing selected the keys start from row 1 column 1: in a 3 by 3 grid Right selects
    // column 2 of row 1, while Left or Up selects the first item itself.
    LONG row = vs.selRow ? vs.selRow : 1, column = vs.selColumn ? vs.selColumn : 1;
    switch (vk) {
    case VK_LEFT:
        // The moves stop at the edges and do not wrap round.
        column = column > 1 ? column - 1 : column;
        break;
    case VK_RIGHT:
        column = column < vs.columns ? column + 1 : column;
        break;
    case VK_UP:
        row = row > 1 ? row - 1 : row;
        break;
    case VK_DOWN:
        row = row < vs.rows ? row + 1 : row;
        break;
    default:
        return forwardCharToOwner(hwnd, mp1, mp2);
    }
    // At an edge the position stays the same and no VN_SELECT is sent, yet the key still counts as
    // used.
    if (row != vs.selRow || column != vs.selColumn)
        select(hwnd, USHORT(row), USHORT(column), true);
    return MRFROMLONG(TRUE);
}

MRESULT onSetItemAttr(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    ValueSetItem* item = valueSets()[hwnd].at(USHORT(SHORT1FROMMP(mp1)), USHORT(SHORT2FROMMP(mp1)));
    if (!item)
        return MRFROMLONG(FALSE);
    // The low half of mp2 is a mask of attribute bits, and the high half says whether to set or
    // clear them; bits outside the mask keep their state.
    USHORT attr = USHORT(SHORT1FROMMP(mp2));
    if (SHORT2FROMMP(mp2))
        item->attributes |= attr;
    else
        item->attributes &= USHORT(~attr);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    return MRFROMLONG(TRUE);
}

// The colours of the default colour table by name, indices -4 to 15.
const char* colourName(LONG index)
{
    static const char* const Names[20] = {
        "white",     "default",    "white",     "black",      "background", "blue",
        "red",       "pink",       "green",     "cyan",       "yellow",     "neutral",
        "dark gray", "dark blue",  "dark red",  "dark pink",  "dark green", "dark cyan",
        "brown",     "pale gray"};
    // Index -4 is entry 0, index 0 is entry 4 and index 15 is entry 19. Anything outside reads as
    // "neutral".
    return index >= -4 && index <= 15 ? Names[index + 4] : "neutral";
}

// As a screen reader reads it: a list of its items, row by row from the top left, each named
// by its colour, the selected one selected.
MRESULT onQueryAccessInfo(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    auto* info = static_cast<PACCESSINFO>(PVOIDFROMMP(mp1));
    const SHORT item = SHORT(SHORT1FROMMP(mp2));
    ValueSetState& vs = valueSets()[hwnd];
    // A negative item asks about the control as a whole: default processing fills in the general
    // part, and the item count is added after it.
    if (item < 0) {
        WinDefWindowProc(hwnd, WM_QUERYACCESSINFO, mp1, mp2);
        info->items = LONG(vs.items.size());
        return MRFROMLONG(TRUE);
    }
    if (size_t(item) >= vs.items.size())
        return MRFROMLONG(FALSE);
    // Items are counted from 0 here, so this is the reverse of at(): with 3 columns item 5 is row
    // 5 / 3 + 1 = 2, column 5 % 3 + 1 = 3.
    const USHORT row = USHORT(item / vs.columns + 1), column = USHORT(item % vs.columns + 1);
    const ValueSetItem& it = *vs.at(row, column);
    info->role = ACCROLE_LISTITEM;
    info->state = ACCS_SELECTABLE;
    if (row == vs.selRow && column == vs.selColumn)
        info->state |= ACCS_SELECTED;
    info->rect = cellRect(hwnd, vs, row, column);
    if (it.attributes & VIA_COLORINDEX)
        std::snprintf(info->name, sizeof info->name, "%s", colourName(LONG(it.value)));
    else
        std::snprintf(info->name, sizeof info->name, "#%06lX", ULONG(it.value) & 0xFFFFFFul);
    return MRFROMLONG(TRUE);
}

}  // namespace

MRESULT valueSetProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE:
        return onCreate(hwnd, mp1);
    case WM_DESTROY:
        valueSets().erase(hwnd);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_PAINT:
        return onPaint(hwnd);
    case WM_BUTTON1DOWN:
        return onButtonDown(hwnd, mp1, false);
    case WM_BUTTON1DBLCLK:
        return onButtonDown(hwnd, mp1, true);
    case WM_CHAR:
        return onChar(hwnd, mp1, mp2);
    // Asking for the arrows marks the control for the dialog manager, whose arrow movement within
    // a group passes over it.
    case WM_QUERYDLGCODE:
        return MRFROMLONG(DLGC_WANTARROWS);
    case WM_QUERYACCESSINFO:
        return onQueryAccessInfo(hwnd, mp1, mp2);
    // The inner selection ring depends on the focus, so a focus change needs a repaint.
    case WM_SETFOCUS:
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case VM_SETITEM: {
        ValueSetItem* item =
            valueSets()[hwnd].at(USHORT(SHORT1FROMMP(mp1)), USHORT(SHORT2FROMMP(mp1)));
        if (!item)
            return MRFROMLONG(FALSE);
        item->value = LONGFROMMP(mp2);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(TRUE);
    }
    case VM_QUERYITEM: {
        ValueSetItem* item =
            valueSets()[hwnd].at(USHORT(SHORT1FROMMP(mp1)), USHORT(SHORT2FROMMP(mp1)));
        return item ? MRFROMLONG(LONG(item->value)) : MRVOID;
    }
    case VM_SETITEMATTR:
        return onSetItemAttr(hwnd, mp1, mp2);
    case VM_QUERYITEMATTR: {
        ValueSetItem* item =
            valueSets()[hwnd].at(USHORT(SHORT1FROMMP(mp1)), USHORT(SHORT2FROMMP(mp1)));
        return item ? MRFROMSHORT(item->attributes) : MRVOID;
    }
    case VM_SELECTITEM: {
        ValueSetState& vs = valueSets()[hwnd];
        // Checked here because select ignores a bad position without saying so, and the sender
        // must get FALSE.
        if (!vs.at(USHORT(SHORT1FROMMP(mp1)), USHORT(SHORT2FROMMP(mp1))))
            return MRFROMLONG(FALSE);
        select(hwnd, USHORT(SHORT1FROMMP(mp1)), USHORT(SHORT2FROMMP(mp1)), false);
        return MRFROMLONG(TRUE);
    }
    case VM_QUERYSELECTEDITEM: {
        ValueSetState& vs = valueSets()[hwnd];
        // Both halves are 0 while nothing is selected.
        return MRFROM2SHORT(vs.selRow, vs.selColumn);
    }
    case VM_QUERYMETRICS: {
        ValueSetState& vs = valueSets()[hwnd];
        // The size is that of the first cell; where the area does not divide evenly, others can be
        // a pixel larger.
        RECTL c = cellRect(hwnd, vs, 1, 1);
        return MRFROM2SHORT(USHORT(c.xRight - c.xLeft), USHORT(c.yTop - c.yBottom));
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pmcore
