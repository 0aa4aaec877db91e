// Buttons drawn by the layer: push buttons (BS_DEFAULT), check boxes and radio buttons, the
// automatic ones checking themselves. Handles BM_CLICK, BM_SETCHECK, BM_QUERYCHECK,
// BM_SETHILITE, BM_QUERYHILITE, BM_SETDEFAULT, WM_QUERYDLGCODE, the pointer and Space.
// Push buttons post WM_COMMAND to their owner, the others send WM_CONTROL (BN_CLICKED,
// BN_DBLCLICKED), always after an automatic button's state has changed.
#include <algorithm>
#include <map>

#include "platform/core/control_draw.h"
#include "platform/core/dialog.h"

namespace pmcore {
namespace {

// Keeps the state of each button in one table keyed by window handle, which buttonProc fills at
// WM_CREATE and empties at WM_DESTROY. Pointer and key handlers set pressed and hilite, and a
// completed press goes through click, which runs autoCheck before notify. The setters invalidate
// the window only when a value really changes, and onPaint then draws from the table and the
// window's style. Look and press are separate: BM_SETHILITE changes the drawing without starting a
// press.
struct ButtonState {
    // 0 is unchecked, 1 checked and 2 the third state, which a check box draws as a filled square.
    USHORT check = 0;
    bool pressed = false;  // button 1 or Space went down on it and is held
    bool hilite = false;   // drawn pushed in
};

// Looking up with [] adds a default entry for a handle that has none, so code that only asks
// whether a window is a button must use count instead.
std::map<HWND, ButtonState>& buttons()
{
    static std::map<HWND, ButtonState> table;
    return table;
}

// The low four bits of the style hold one number, not separate flags, so kinds are compared with
// == and never tested bit by bit.
ULONG kindOf(HWND hwnd)
{
    return WinQueryWindowULong(hwnd, QWL_STYLE) & 0x0F;
}

bool isPush(HWND hwnd)
{
    return kindOf(hwnd) == BS_PUSHBUTTON;
}
bool isCheck(ULONG k)
{
    return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE;
}
bool isRadio(ULONG k)
{
    return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON;
}

// Without an owner nothing is reported. The WM_COMMAND is posted, so the owner handles it later
// and code is ignored; the WM_CONTROL is sent, so the owner's handler has already run when this
// returns.
void notify(HWND hwnd, USHORT code)
{
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    if (!owner)
        return;
    USHORT id = USHORT(WinQueryWindowUShort(hwnd, QWS_ID));
    if (isPush(hwnd))
        WinPostMsg(owner, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
    else
        WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, code), MPFROMHWND(hwnd));
}

// Stores the state as given, without a range check, and tells nobody. Clearing the rest of a radio
// group is left to autoCheck.
void setCheck(HWND hwnd, USHORT state)
{
    ButtonState& b = buttons()[hwnd];
    if (b.check != state) {
        b.check = state;
        WinInvalidateRect(hwnd, nullptr, FALSE);
    }
}

// What an automatic button does to its state when it is clicked.
void autoCheck(HWND hwnd)
{
    ULONG kind = kindOf(hwnd);
    USHORT state = buttons()[hwnd].check;
    if (kind == BS_AUTOCHECKBOX) {
        // Any non-zero state goes back to 0.
        setCheck(hwnd, state ? 0 : 1);
    } else if (kind == BS_AUTO3STATE) {
        // The states go round 0, 1, 2 and back to 0.
        setCheck(hwnd, USHORT((state + 1) % 3));
    } else if (kind == BS_AUTORADIOBUTTON) {
        // The group can hold controls of other classes, whose low style bits mean something else,
        // so only windows present in the table are touched. Plain radio buttons in the group are
        // cleared too, and no cleared button sends a notification.
        for (HWND other : groupOf(hwnd))
            if (other != hwnd && isRadio(kindOf(other)) && buttons().count(other))
                setCheck(other, 0);
        setCheck(hwnd, 1);
    }
}

void click(HWND hwnd, USHORT code)
{
    autoCheck(hwnd);
    notify(hwnd, code);
}

void setHilite(HWND hwnd, bool on)
{
    ButtonState& b = buttons()[hwnd];
    if (b.hilite != on) {
        b.hilite = on;
        WinInvalidateRect(hwnd, nullptr, FALSE);
    }
}

// The coordinates are read as signed 16-bit values, because a captured pointer can be left of or
// below the window and then gives negative numbers. The right and top edges are outside: in a
// window 80 wide, x 79 is inside and 80 is not.
bool inside(HWND hwnd, MPARAM mp1)
{
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    LONG x = SHORT1FROMMP(mp1), y = SHORT2FROMMP(mp1);
    return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

MRESULT onButtonDown(HWND hwnd)
{
    if (!(WinQueryWindowULong(hwnd, QWL_STYLE) & BS_NOPOINTERFOCUS))
        WinSetFocus(HWND_DESKTOP, hwnd);
    // With the capture, moves and the release arrive here even when the pointer has left the
    // window; onMouseMove and onButtonUp depend on that.
    WinSetCapture(HWND_DESKTOP, hwnd);
    buttons()[hwnd].pressed = true;
    setHilite(hwnd, true);
    return MRFROMLONG(TRUE);
}

MRESULT onButtonUp(HWND hwnd, MPARAM mp1)
{
    ButtonState& b = buttons()[hwnd];
    // A release with no press before it does nothing. This also covers the release after a double
    // click on a check box or radio button, which has already clicked on the press.
    if (!b.pressed)
        return MRFROMLONG(TRUE);
    // Cleared before click, since the owner may run code of its own during the notification and
    // must find the button no longer held.
    b.pressed = false;
    // Released only while this button still holds it, so a capture that another window has taken
    // meanwhile stays in place.
    if (WinQueryCapture(HWND_DESKTOP) == hwnd)
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    setHilite(hwnd, false);
    // Letting go outside the button cancels the press: no state changes and nothing is reported.
    if (inside(hwnd, mp1))
        click(hwnd, BN_CLICKED);
    return MRFROMLONG(TRUE);
}

// The second press of a double click: an automatic check box or radio button changes again
// and reports BN_DBLCLICKED; a push button is simply pressed again.
MRESULT onDoubleClick(HWND hwnd)
{
    if (isPush(hwnd))
        return onButtonDown(hwnd);
    if (!(WinQueryWindowULong(hwnd, QWL_STYLE) & BS_NOPOINTERFOCUS))
        WinSetFocus(HWND_DESKTOP, hwnd);
    // The click happens on the press itself and pressed stays false, so the release that follows
    // does not click again.
    click(hwnd, BN_DBLCLICKED);
    return MRFROMLONG(TRUE);
}

MRESULT onMouseMove(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    // While held, the button pops out when the pointer leaves it and is pushed in again when it
    // returns. Without a press, moving over it changes nothing.
    if (buttons()[hwnd].pressed)
        setHilite(hwnd, inside(hwnd, mp1));
    return WinDefWindowProc(hwnd, WM_MOUSEMOVE, mp1, mp2);
}

MRESULT onChar(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    USHORT flags = USHORT(SHORT1FROMMP(mp1));
    USHORT vk = USHORT(SHORT2FROMMP(mp2));
    bool space = (flags & KC_VIRTUALKEY) && vk == VK_SPACE;
    // Only the first key-down starts a press. Repeats carry KC_PREVDOWN and are swallowed further
    // down, so holding Space gives one click, on release.
    if (space && !(flags & KC_KEYUP) && !(flags & KC_PREVDOWN)) {
        buttons()[hwnd].pressed = true;
        setHilite(hwnd, true);
        return MRFROMLONG(TRUE);
    }
    if (space && (flags & KC_KEYUP)) {
        ButtonState& b = buttons()[hwnd];
        if (b.pressed) {
            b.pressed = false;
            setHilite(hwnd, false);
            click(hwnd, BN_CLICKED);
        }
        return MRFROMLONG(TRUE);
    }
    if (space)
        return MRFROMLONG(TRUE);
    // Other keys go to the owner and its answer is returned, or FALSE when there is no owner to
    // ask.
    return forwardCharToOwner(hwnd, mp1, mp2);
}

MRESULT onQueryDlgCode(HWND hwnd)
{
    ULONG kind = kindOf(hwnd);
    ULONG code = DLGC_BUTTON;
    if (kind == BS_PUSHBUTTON) {
        code |= DLGC_PUSHBUTTON;
        // Read from the style at each query, so a change made by BM_SETDEFAULT shows in the next
        // answer.
        if (WinQueryWindowULong(hwnd, QWL_STYLE) & BS_DEFAULT)
            code |= DLGC_DEFAULT;
    } else if (isRadio(kind)) {
        code |= DLGC_RADIOBUTTON;
    } else if (isCheck(kind)) {
        code |= DLGC_CHECKBOX;
    }
    return MRFROMLONG(LONG(code));
}

// ---- Painting ----

// Where a label drawn vertically centred (and centred across, or from the left) stands: the
// text's extent is measured at the top left of its rectangle, so it is moved to the label.
RECTL labelExtent(HPS hps, const std::string& label, const RECTL& box, bool centred)
{
    RECTL extent = box;
    WinDrawText(hps, -1, label.c_str(), &extent, CLR_BLACK, FaceColour,
                DT_MNEMONIC | DT_QUERYEXTENT);
    // Only the size of the measured extent is used. For a box from 10 to 110 and a label 40 wide,
    // the centred label runs from 40 to 80 and the left-aligned one from 10 to 50.
    LONG width = extent.xRight - extent.xLeft;
    LONG height = extent.yTop - extent.yBottom;
    LONG left = centred ? box.xLeft + (box.xRight - box.xLeft - width) / 2 : box.xLeft;
    LONG bottom = box.yBottom + (box.yTop - box.yBottom - height) / 2;
    return RECTL{left, bottom, left + width, bottom + height};
}

void paintPush(HWND hwnd, HPS hps, const RECTL& r, bool enabled, bool focused)
{
    ButtonState& b = buttons()[hwnd];
    bool isDefault = (WinQueryWindowULong(hwnd, QWL_STYLE) & BS_DEFAULT) != 0;
    WinFillRect(hps, &r, controlBackground(hwnd, FaceColour));
    drawOutline(hps, r, CLR_BLACK);
    // Each layer lies one pixel inside the last. In a button 80 wide, face is 1 to 79 and inner 2
    // to 78; the second outline of a default button moves them to 2 to 78 and 3 to 77.
    RECTL face = {r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1};
    if (isDefault) {
        drawOutline(hps, face, CLR_BLACK);
        face = {face.xLeft + 1, face.yBottom + 1, face.xRight - 1, face.yTop - 1};
    }
    drawBevel(hps, face, b.hilite, BevelWeight::Control);
    RECTL inner = {face.xLeft + 1, face.yBottom + 1, face.xRight - 1, face.yTop - 1};
    drawBevel(hps, inner, b.hilite, BevelWeight::Control);
    RECTL text = inner;
    if (b.hilite) {
        // A pushed label moves one pixel right and one down; y grows upwards, so down means
        // subtracting.
        text.xLeft += 1;
        text.xRight += 1;
        text.yBottom -= 1;
        text.yTop -= 1;
    }
    std::string label = windowText(hwnd);
    LONG fg = enabled ? controlForeground(hwnd, TextColour) : DisabledTextColour;
    WinDrawText(hps, -1, label.c_str(), &text, fg, FaceColour,
                DT_CENTER | DT_VCENTER | DT_MNEMONIC);
    if (focused) {
        // Measured from the shifted text, so the focus ring moves with the label.
        RECTL extent = labelExtent(hps, label, text, true);
        RECTL ring = {extent.xLeft - 2, extent.yBottom - 1, extent.xRight + 2, extent.yTop + 1};
        // A label too long for the button would put the ring over the bevel, so each side is held
        // one pixel inside inner.
        ring = {std::max(ring.xLeft, inner.xLeft + 1), std::max(ring.yBottom, inner.yBottom + 1),
                std::min(ring.xRight, inner.xRight - 1), std::min(ring.yTop, inner.yTop - 1)};
        drawOutline(hps, ring, CLR_DARKGRAY);
    }
}

// A circle of radius rad around (cx, cy) as a polygon.
void fillCircle(HPS hps, LONG cx, LONG cy, LONG rad, LONG colour)
{
    static const int Steps = 24;
    // Cosines in steps of 15 degrees. The sine is read from the same table 18 entries further on:
    // for i = 6, index 24 wraps to 0 and gives 1.
    static const double Cos[Steps] = {1,    0.966,  0.866,  0.707,  0.5, 0.259,  0,      -0.259,
                                      -0.5, -0.707, -0.866, -0.966, -1,  -0.966, -0.866, -0.707,
                                      -0.5, -0.259, 0,      0.259,  0.5, 0.707,  0.866,  0.966};
    POINTL pts[Steps];
    for (int i = 0; i < Steps; ++i) {
        double s = Cos[(i + Steps * 3 / 4) % Steps];
        // The cast cuts towards zero, so half a pixel is added away from zero to round to the
        // nearest: -3.535 becomes -4 instead of -3.
        pts[i] = {cx + LONG(Cos[i] * rad + (Cos[i] >= 0 ? 0.5 : -0.5)),
                  cy + LONG(s * rad + (s >= 0 ? 0.5 : -0.5))};
    }
    GpiSetColor(hps, colour);
    // Starting at the last point makes the edge to pts[0] close the circle.
    GpiMove(hps, &pts[Steps - 1]);
    POLYGON poly{Steps, pts};
    GpiPolygons(hps, 1, &poly, POLYGON_BOUNDARY, 0);
}

void paintCheckOrRadio(HWND hwnd, HPS hps, const RECTL& r, bool enabled, bool focused)
{
    ButtonState& b = buttons()[hwnd];
    ULONG kind = kindOf(hwnd);
    WinFillRect(hps, &r, controlBackground(hwnd, FaceColour));
    const LONG box = 12;
    LONG cy = (r.yBottom + r.yTop) / 2;
    // In a window 20 high with its corner at 0, cy is 10 and the mark covers x 1 to 13 and y 4 to
    // 16. The top is counted from the bottom, so the mark stays 12 high when the height is odd.
    RECTL mark = {r.xLeft + 1, cy - box / 2, r.xLeft + 1 + box, cy - box / 2 + box};
    LONG ink = enabled ? CLR_BLACK : CLR_DARKGRAY;
    if (isRadio(kind)) {
        LONG mx = (mark.xLeft + mark.xRight) / 2, my = (mark.yBottom + mark.yTop) / 2;
        // Discs are painted from the back forwards: radius 6 in shadow, radius 5 over it to leave
        // a thin ring, then a dot of radius 3 for any non-zero check.
        fillCircle(hps, mx, my, box / 2, ShadowColour);
        fillCircle(hps, mx, my, box / 2 - 1, b.hilite ? FaceColour : CLR_WHITE);
        if (b.check)
            fillCircle(hps, mx, my, box / 2 - 3, ink);
    } else {
        WinFillRect(hps, &mark, b.hilite ? FaceColour : CLR_WHITE);
        drawBevel(hps, mark, true, BevelWeight::Control);
        RECTL in = {mark.xLeft + 1, mark.yBottom + 1, mark.xRight - 1, mark.yTop - 1};
        drawOutline(hps, in, ink);
        if (b.check == 1) {
            // The tick is drawn twice, the second time one pixel lower, to make it two pixels
            // thick.
            for (LONG t = 0; t < 2; ++t) {
                drawLine(hps, ink, mark.xLeft + 3, cy + 1 - t, mark.xLeft + 5, cy - 2 - t);
                drawLine(hps, ink, mark.xLeft + 5, cy - 2 - t, mark.xLeft + 9, cy + 3 - t);
            }
        } else if (b.check == 2) {
            RECTL half = {mark.xLeft + 3, mark.yBottom + 3, mark.xRight - 3, mark.yTop - 3};
            WinFillRect(hps, &half, CLR_DARKGRAY);
        }
    }
    std::string label = windowText(hwnd);
    RECTL text = {mark.xRight + 4, r.yBottom, r.xRight, r.yTop};
    LONG fg = enabled ? controlForeground(hwnd, TextColour) : DisabledTextColour;
    WinDrawText(hps, -1, label.c_str(), &text, fg, FaceColour, DT_LEFT | DT_VCENTER | DT_MNEMONIC);
    if (focused) {
        // Without a label there is no text to surround, so the focus ring goes round the mark.
        if (!label.empty()) {
            RECTL extent = labelExtent(hps, label, text, false);
            RECTL ring = {extent.xLeft - 2, extent.yBottom - 1,
                          std::min(extent.xRight + 2, r.xRight), extent.yTop + 1};
            drawOutline(hps, ring, CLR_DARKGRAY);
        } else {
            RECTL ring = {mark.xLeft - 1, mark.yBottom - 1, mark.xRight + 1, mark.yTop + 1};
            drawOutline(hps, ring, CLR_DARKGRAY);
        }
    }
}

MRESULT onPaint(HWND hwnd)
{
    RECTL update;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
    RECTL r;
    // The whole window is drawn, whatever part was invalid; the presentation space from
    // WinBeginPaint clips the drawing to the update region.
    WinQueryWindowRect(hwnd, &r);
    bool enabled = WinIsWindowEnabled(hwnd) != FALSE;
    bool focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
    if (isPush(hwnd))
        paintPush(hwnd, hps, r, enabled, focused);
    else
        paintCheckOrRadio(hwnd, hps, r, enabled, focused);
    WinEndPaint(hps);
    return MRVOID;
}

}  // namespace

MRESULT buttonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE:
        // Starts from a clean state, even if an entry is left under the same handle.
        buttons()[hwnd] = ButtonState{};
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_DESTROY:
        buttons().erase(hwnd);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_PAINT:
        return onPaint(hwnd);
    case WM_BUTTON1DOWN:
        return onButtonDown(hwnd);
    case WM_BUTTON1UP:
        return onButtonUp(hwnd, mp1);
    case WM_BUTTON1DBLCLK:
        return onDoubleClick(hwnd);
    case WM_MOUSEMOVE:
        return onMouseMove(hwnd, mp1, mp2);
    case WM_CHAR:
        return onChar(hwnd, mp1, mp2);
    case WM_QUERYDLGCODE:
        return onQueryDlgCode(hwnd);
    case BM_CLICK:
        // Clicks at once, without taking the focus or showing the button pushed in.
        click(hwnd, BN_CLICKED);
        return MRVOID;
    case BM_SETCHECK: {
        // The answer is the state before the change, so it is read first. The owner gets no
        // WM_CONTROL for a state set this way.
        USHORT old = buttons()[hwnd].check;
        setCheck(hwnd, USHORT(SHORT1FROMMP(mp1)));
        return MRFROMSHORT(old);
    }
    case BM_QUERYCHECK:
        return MRFROMSHORT(buttons()[hwnd].check);
    case BM_SETHILITE: {
        bool old = buttons()[hwnd].hilite;
        setHilite(hwnd, SHORT1FROMMP(mp1) != 0);
        return MRFROMLONG(old);
    }
    case BM_QUERYHILITE:
        return MRFROMLONG(buttons()[hwnd].hilite);
    case BM_SETDEFAULT:
        // The mask limits the change to BS_DEFAULT and leaves the other style bits alone.
        WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? BS_DEFAULT : 0, BS_DEFAULT);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(TRUE);
    case WM_SETFOCUS:
        // Sent both on gaining and on losing the focus, so the ring is drawn or removed in either
        // case.
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default:
        return drawnControlDefProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pmcore
