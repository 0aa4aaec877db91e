// WinMessageBox: a PM-drawn frame with the caption in its title bar (and as its X title), the
// error, warning, information or question icon, the text and OK or Yes/No buttons. It runs the
// core's modal loop with its owner's top-level window disabled, so the test seam's handlers see
// it and answer it with real input.
#include "platform/core/msgbox.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/core/dialog.h"
#include "platform/core/driver.h"
#include "platform/core/font.h"
#include "platform/core/frame.h"
#include "platform/core/look.h"
#include "platform/core/modal.h"
#include "platform/core/paint.h"
#include "platform/core/table.h"
#include "platform/core/window.h"

namespace pmcore {

namespace {

// Served by buttonProc; createBox can make windows of this class because WinMessageBox has
// ensureMessageBoxClasses register it first.
inline constexpr PCSZ WC_MSGBUTTON = "#MsgBoxButton";

// These sizes feed the arithmetic in createBox and the drawing in onBoxPaint, which must agree.
// Two buttons need 2 * 14 + 2 * 80 + 10 = 198 and so get MinBoxWidth, 220; three need 288 and
// widen the box.
constexpr LONG Margin = 14;
constexpr LONG IconSize = 32;
constexpr LONG IconGap = 14;
constexpr LONG MaxTextWidth = 360;
constexpr LONG MinBoxWidth = 220;
constexpr LONG ButtonWidth = 80;
constexpr LONG ButtonHeight = 26;
constexpr LONG ButtonGap = 10;
constexpr LONG LineGap = 2;

// The tilde marks the mnemonic that onButtonChar looks for. Texts without one can't be chosen by
// letter. The readers copy a text into a 32-byte buffer, so keep new ones shorter.
constexpr const char* OkText = "OK";
constexpr const char* CancelText = "Cancel";
constexpr const char* YesText = "~Yes";
constexpr const char* NoText = "~No";
constexpr const char* RetryText = "~Retry";
constexpr const char* AbortText = "~Abort";
constexpr const char* IgnoreText = "~Ignore";
constexpr const char* EnterText = "Enter";

struct BoxButton {
    ULONG id;
    const char* text;
};

// State of one message box, held in boxes() from createBox until the WM_DESTROY of its window.
struct Box {
    // Points at the ModalLoop on the stack of WinMessageBox. Null before the loop is set up and
    // again after it returns, so users test it first.
    ModalLoop* loop = nullptr;
    ULONG style = 0;
    std::vector<std::string> lines;
    // In left-to-right order, which is also the order moveFocus steps through.
    std::vector<HWND> buttons;
    LONG lineHeight = 0;
    size_t defaultButton = 0;  // MB_DEFBUTTONn: where the focus starts
    // The frame's procedure from before boxProc was put in; boxProc hands on to it what it doesn't
    // handle itself.
    PFNWP frameProc = nullptr;
};

// A std::map keeps its elements in place when others are inserted, so the reference createBox
// holds and the pointer WinMessageBox holds survive the opening of another box.
std::map<HWND, Box>& boxes()
{
    static std::map<HWND, Box> b;
    return b;
}

Box* boxOf(HWND hwnd)
{
    return entryOf(boxes(), hwnd);
}

std::vector<BoxButton> buttonsFor(ULONG style)
{
    // The low four bits of the style are one value, not separate flags. Values not listed, plain
    // OK among them, get the single OK button.
    switch (style & 0x000f) {
    case MB_OKCANCEL:
        return {{MBID_OK, OkText}, {MBID_CANCEL, CancelText}};
    case MB_RETRYCANCEL:
        return {{MBID_RETRY, RetryText}, {MBID_CANCEL, CancelText}};
    case MB_ABORTRETRYIGNORE:
        return {{MBID_ABORT, AbortText}, {MBID_RETRY, RetryText}, {MBID_IGNORE, IgnoreText}};
    case MB_YESNO:
        return {{MBID_YES, YesText}, {MBID_NO, NoText}};
    case MB_YESNOCANCEL:
        return {{MBID_YES, YesText}, {MBID_NO, NoText}, {MBID_CANCEL, CancelText}};
    case MB_CANCEL:
        return {{MBID_CANCEL, CancelText}};
    case MB_ENTER:
        return {{MBID_ENTER, EnterText}};
    default:
        return {{MBID_OK, OkText}};
    }
}

// Zero means no icon: createBox then reserves no room for one and onBoxPaint starts the text at
// the left margin.
ULONG iconOf(ULONG style)
{
    return style & 0x00f0;
}

// ---- The icons, drawn with the layer's primitives in a 32 by 32 square at (x, y) ----

void fillCircle(HPS hps, LONG cx, LONG cy, LONG r, LONG colour)
{
    constexpr int N = 32;
    POINTL pts[N];
    for (int i = 0; i < N; ++i) {
        double a = 2 * 3.14159265358979 * i / N;
        // The conversion to LONG cuts towards zero, so points on opposite sides of the centre get
        // matching offsets.
        pts[i] = POINTL{cx + LONG(r * std::cos(a)), cy + LONG(r * std::sin(a))};
    }
    POLYGON poly{N, pts};
    GpiSetColor(hps, colour);
    GpiPolygons(hps, 1, &poly, POLYGON_BOUNDARY, 0);
}

// Draws the same path six times, shifted by 0 to 2 across and 0 to 1 up, to get a stroke thicker
// than one line. The points are relative to (ox, oy), and pts must hold at least one, as pts[0] is
// read unchecked. The stroke grows to the right and up, which is why callers pass cx - 1.
void thickPolyline(HPS hps, const std::vector<POINTL>& pts, LONG ox, LONG oy, LONG colour)
{
    GpiSetColor(hps, colour);
    for (LONG dx = 0; dx <= 2; ++dx)
        for (LONG dy = 0; dy <= 1; ++dy) {
            POINTL p{ox + pts[0].x + dx, oy + pts[0].y + dy};
            GpiMove(hps, &p);
            for (size_t i = 1; i < pts.size(); ++i) {
                p = POINTL{ox + pts[i].x + dx, oy + pts[i].y + dy};
                GpiLine(hps, &p);
            }
        }
}

void solidBox(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1, LONG colour)
{
    POINTL p{x0, y0};
    GpiSetColor(hps, colour);
    GpiMove(hps, &p);
    p = {x1, y1};
    GpiBox(hps, DRO_FILL, &p, 0, 0);
}

// (x, y) is the lower left corner and y grows upwards, so larger offsets from cy lie higher in the
// picture.
void drawIcon(HPS hps, ULONG icon, LONG x, LONG y)
{
    LONG cx = x + IconSize / 2, cy = y + IconSize / 2;
    switch (icon) {
    case MB_ERROR:
        fillCircle(hps, cx, cy, 15, CLR_RED);
        // Two crossing strokes make the white cross.
        thickPolyline(hps, {{-8, -8}, {7, 7}}, cx - 1, cy - 1, CLR_WHITE);
        thickPolyline(hps, {{-8, 7}, {7, -8}}, cx - 1, cy - 1, CLR_WHITE);
        break;
    case MB_INFORMATION:
        fillCircle(hps, cx, cy, 15, CLR_BLUE);
        // The dot of the i, with the stem below it.
        solidBox(hps, cx - 2, cy + 6, cx + 1, cy + 9, CLR_WHITE);
        solidBox(hps, cx - 2, cy - 9, cx + 1, cy + 3, CLR_WHITE);
        break;
    case MB_QUERY:
        fillCircle(hps, cx, cy, 15, CLR_DARKCYAN);
        // The hook of the question mark, from its left end over the top and down to the middle;
        // the box after it is the dot.
        thickPolyline(hps, {{-6, 4}, {-6, 6}, {-3, 9}, {2, 9}, {5, 6}, {5, 3}, {0, -1}, {0, -3}},
                      cx - 1, cy, CLR_WHITE);
        solidBox(hps, cx - 1, cy - 9, cx + 2, cy - 6, CLR_WHITE);
        break;
    case MB_WARNING: {
        POINTL tri[3] = {{x + 1, y + 2}, {x + IconSize - 2, y + 2}, {cx, y + IconSize - 2}};
        POLYGON poly{3, tri};
        GpiSetColor(hps, CLR_YELLOW);
        GpiPolygons(hps, 1, &poly, POLYGON_NOBOUNDARY, 0);
        GpiSetColor(hps, CLR_BLACK);
        // The fill was made without a boundary, so the three sides are drawn here in black, ending
        // where they began.
        POINTL a = tri[0];
        GpiMove(hps, &a);
        GpiLine(hps, &tri[1]);
        GpiLine(hps, &tri[2]);
        GpiLine(hps, &tri[0]);
        // The stem of the exclamation mark, then its dot beneath.
        solidBox(hps, cx - 1, y + 12, cx + 1, y + 23, CLR_BLACK);
        solidBox(hps, cx - 1, y + 6, cx + 1, y + 8, CLR_BLACK);
        break;
    }
    default:
        break;
    }
}

// ---- The push buttons of the box ----

struct ButtonState {
    bool pressed = false;  // button 1 went down on it and is held
    // Whether the pointer is over the button while it is held; the button is drawn down when both
    // flags are set.
    bool inside = false;
};
// Entries come into being through operator[] on first use, as released buttons, and go at
// WM_DESTROY.
std::map<HWND, ButtonState>& buttonStates()
{
    static std::map<HWND, ButtonState> s;
    return s;
}

// The one way a button answers the box: the button's window id, an MBID_ value from buttonsFor,
// becomes the loop's result. Mouse, keyboard, BM_CLICK and WM_CLOSE all end up here. Nothing
// happens when no loop is running or it has already ended, so the first answer stands.
void pressButton(HWND button)
{
    HWND box = WinQueryWindow(button, QW_PARENT);
    Box* b = boxOf(box);
    if (b && b->loop && !b->loop->ended)
        endModalLoop(*b->loop, WinQueryWindowUShort(button, QWS_ID));
}

// Tab and the arrow keys move the focus, and the default emphasis with it, along the buttons.
void moveFocus(HWND button, int dir)
{
    HWND box = WinQueryWindow(button, QW_PARENT);
    Box* b = boxOf(box);
    if (!b || b->buttons.empty())
        return;
    auto it = std::find(b->buttons.begin(), b->buttons.end(), button);
    // A button not found in the list counts as the first.
    long i = it == b->buttons.end() ? 0 : it - b->buttons.begin();
    long n = long(b->buttons.size());
    // In C++ the remainder of a negative number is negative, hence the added n. With three
    // buttons, going back from 0 gives -1 % 3 = -1, then (-1 + 3) % 3 = 2, the last button.
    HWND next = b->buttons[size_t(((i + dir) % n + n) % n)];
    // The rim is painted from the current focus, so the buttons are redrawn after it has moved.
    WinSetFocus(HWND_DESKTOP, next);
    for (HWND h : b->buttons)
        WinInvalidateRect(h, nullptr, FALSE);
}

// Handles a key for the button hwnd and returns whether it was used up. buttonProc calls it for
// the button that got the key, boxProc for keys that reached the frame instead.
bool onButtonChar(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    USHORT fl = USHORT(SHORT1FROMMP(mp1));
    // Releases are ignored, so that one keystroke doesn't act twice.
    if (fl & KC_KEYUP)
        return false;
    USHORT ch = USHORT(SHORT1FROMMP(mp2)), vk = USHORT(SHORT2FROMMP(mp2));
    HWND box = WinQueryWindow(hwnd, QW_PARENT);
    Box* b = boxOf(box);
    if (!b)
        return false;
    if (fl & KC_VIRTUALKEY) {
        switch (vk) {
        case VK_NEWLINE:
        case VK_ENTER:
        case VK_SPACE:
            pressButton(hwnd);
            return true;
        case VK_TAB:
        case VK_RIGHT:
        case VK_DOWN:
            moveFocus(hwnd, 1);
            return true;
        case VK_BACKTAB:
        case VK_LEFT:
        case VK_UP:
            moveFocus(hwnd, -1);
            return true;
        case VK_ESC:
            // Esc answers Cancel where there is one, and an OK-only box.
            if (HWND c = WinWindowFromID(box, MBID_CANCEL))
                pressButton(c);
            else if (b->buttons.size() == 1)
                pressButton(b->buttons[0]);
            // Used up even when nothing was pressed: a Yes/No box has no Cancel and more than one
            // button, so Esc leaves it open.
            return true;
        default:
            break;
        }
    }
    // Mnemonics work on the bare letter, in either case: y and Y both press ~Yes. The range test
    // keeps the comparison to ASCII.
    if ((fl & KC_CHAR) && ch > 0 && ch < 128) {
        char c = char(std::tolower(ch));
        for (HWND h : b->buttons) {
            char text[32] = {};
            WinQueryWindowText(h, sizeof text, text);
            const char* t = std::strchr(text, '~');
            // If a text ended in the tilde, t[1] would be the terminating zero, which can't match
            // because ch is above 0.
            if (t && std::tolower(static_cast<unsigned char>(t[1])) == c) {
                pressButton(h);
                return true;
            }
        }
    }
    return false;
}

MRESULT onButtonPaint(HWND hwnd)
{
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    const ButtonState& st = buttonStates()[hwnd];
    bool down = st.pressed && st.inside;
    // The emphasis follows the focus and isn't stored: the button with the focus is the one Enter
    // presses.
    bool isDefault = WinQueryFocus(HWND_DESKTOP) == hwnd;
    WinFillRect(hps, &r, FaceColour);
    RECTL face = r;
    if (isDefault) {
        // The default button wears a dark rim, as on PM.
        POINTL p{0, 0};
        GpiSetColor(hps, DarkColour);
        GpiMove(hps, &p);
        // The right and top edges of the rectangle lie outside the window, hence the - 1. On an 80
        // by 26 button the rim runs to (79, 25), and the face shrinks by one on each side to stay
        // within it.
        p = {r.xRight - 1, r.yTop - 1};
        GpiBox(hps, DRO_OUTLINE, &p, 0, 0);
        face = RECTL{1, 1, r.xRight - 1, r.yTop - 1};
    }
    drawBevel(hps, face, down, BevelWeight::Frame, FaceColour);
    char text[32] = {};
    WinQueryWindowText(hwnd, sizeof text, text);
    RECTL tr = face;
    // A pressed button's label shifts one to the right and one down, y growing upwards.
    if (down) {
        tr.xLeft += 1;
        tr.xRight += 1;
        tr.yBottom -= 1;
        tr.yTop -= 1;
    }
    WinDrawText(hps, -1, text, &tr, CLR_BLACK, FaceColour, DT_CENTER | DT_VCENTER | DT_MNEMONIC);
    WinEndPaint(hps);
    return MRVOID;
}

// The right and top edges don't count as inside: on a button 80 wide, x from 0 to 79 does.
bool insideWindow(HWND hwnd, MPARAM mp1)
{
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    LONG x = SHORT1FROMMP(mp1), y = SHORT2FROMMP(mp1);
    return x >= 0 && y >= 0 && x < r.xRight && y < r.yTop;
}

// A click is a press and a release on the same button: the press captures the mouse, moves update
// the look, and the release inside the button calls pressButton.
MRESULT buttonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT:
        return onButtonPaint(hwnd);
    case WM_BUTTON1DOWN:
    // The second press of a quick pair arrives as a double click; treated as a plain press, it
    // isn't lost.
    case WM_BUTTON1DBLCLK:
        buttonStates()[hwnd] = ButtonState{true, true};
        // With the capture, moves and the release still come here when the pointer has left the
        // button.
        WinSetCapture(HWND_DESKTOP, hwnd);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE: {
        ButtonState& st = buttonStates()[hwnd];
        // Repaints just when the pointer crosses the button's edge, not at each move.
        if (st.pressed && st.inside != insideWindow(hwnd, mp1)) {
            st.inside = !st.inside;
            WinInvalidateRect(hwnd, nullptr, FALSE);
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_BUTTON1UP: {
        // A copy, since the next line resets the entry and the test below still needs the old
        // value.
        ButtonState st = buttonStates()[hwnd];
        buttonStates()[hwnd] = ButtonState{};
        if (WinQueryCapture(HWND_DESKTOP) == hwnd)
            WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        // The release can arrive without a press on this button, so pressed is checked too. The
        // position is taken from this message, not from the last move.
        if (st.pressed && insideWindow(hwnd, mp1))
            pressButton(hwnd);
        return MRFROMLONG(TRUE);
    }
    // Sent to the window losing the focus as well as to the one gaining it, so both rims are
    // brought up to date.
    case WM_SETFOCUS:
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRVOID;
    case WM_CHAR:
        if (onButtonChar(hwnd, mp1, mp2))
            return MRFROMLONG(TRUE);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case BM_CLICK:  // as the accessible action presses it
        pressButton(hwnd);
        return MRVOID;
    case WM_QUERYACCESSINFO: {
        // The default handling fills the record first; the role and state set afterwards would
        // otherwise be overwritten.
        MRESULT described = WinDefWindowProc(hwnd, msg, mp1, mp2);
        if (SHORT(SHORT1FROMMP(mp2)) < 0) {
            auto* info = static_cast<PACCESSINFO>(PVOIDFROMMP(mp1));
            info->role = ACCROLE_PUSHBUTTON;
            info->state |= ACCS_FOCUSABLE;
        }
        return described;
    }
    case WM_DESTROY:
        buttonStates().erase(hwnd);
        return MRVOID;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// ---- The box ----

LONG lineHeightOf(HWND hwnd)
{
    FontMetrics fm = hasDriver() ? driver().fontMetrics(windowFont(hwnd)) : FontMetrics{};
    // Without a driver, or when it reports no height, the height is estimated from the point size:
    // 10 points give 13 + 2 = 15.
    return fm.height > 0 ? fm.height : windowFont(hwnd).points * 4 / 3 + 2;
}

MRESULT onBoxPaint(HWND hwnd)
{
    Box* b = boxOf(hwnd);
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    drawFrameBorder(hps, hwnd);
    if (b) {
        RECTL r;
        WinQueryWindowRect(hwnd, &r);
        // TRUE turns the frame's rectangle into the area inside its border and title bar;
        // createBox uses the same call with FALSE for the opposite direction.
        WinCalcFrameRect(hwnd, &r, TRUE);
        LONG x = r.xLeft + Margin, top = r.yTop - Margin;
        if (ULONG icon = iconOf(b->style)) {
            drawIcon(hps, icon, x, top - IconSize);
            x += IconSize + IconGap;
        }
        LONG y = top;
        for (const std::string& line : b->lines) {
            // Lines run down from the top, so y is the upper edge of the line and falls by the
            // line height and gap.
            RECTL lr{x, y - b->lineHeight, r.xRight - Margin, y};
            WinDrawText(hps, LONG(line.size()), line.c_str(), &lr, CLR_BLACK, FaceColour,
                        DT_LEFT | DT_TOP);
            y -= b->lineHeight + LineGap;
        }
    }
    WinEndPaint(hps);
    return MRVOID;
}

// A message box is an alert; its text, which it draws itself, is its one item.
MRESULT onBoxAccessInfo(HWND hwnd, PFNWP frameProc, PACCESSINFO info, SHORT item)
{
    Box* b = boxOf(hwnd);
    if (!b || !info)
        return MRFROMLONG(FALSE);
    // A negative item asks about the box itself. The frame's procedure answers first, then role
    // and item count are replaced.
    if (item < 0) {
        frameProc(hwnd, WM_QUERYACCESSINFO, MPFROMP(info), MPFROMSHORT(item));
        info->role = ACCROLE_ALERT;
        info->items = 1;
        return MRFROMLONG(TRUE);
    }
    if (item > 0)
        return MRFROMLONG(FALSE);
    // Joins the wrapped lines with blanks, so that the text reads as one sentence again and words
    // at line ends don't run together.
    std::string text;
    for (const std::string& line : b->lines)
        text += (text.empty() ? "" : " ") + line;
    info->role = ACCROLE_STATICTEXT;
    std::strncpy(info->name, text.c_str(), sizeof info->name - 1);
    return MRFROMLONG(TRUE);
}

MRESULT boxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Box* b = boxOf(hwnd);
    // Once WM_DESTROY has erased the entry, later messages for the window fall back to the default
    // procedure.
    PFNWP old = b ? b->frameProc : WinDefWindowProc;
    switch (msg) {
    case WM_PAINT:
        return onBoxPaint(hwnd);
    case WM_CLOSE:
        // The title bar's close or the window manager's: as Esc.
        if (b && b->loop && !b->loop->ended) {
            // In a box with several buttons and no Cancel, such as Yes/No, c stays null and the
            // close request is dropped.
            HWND c = WinWindowFromID(hwnd, MBID_CANCEL);
            if (!c && b->buttons.size() == 1)
                c = b->buttons[0];
            if (c)
                pressButton(c);
        }
        return MRVOID;
    case WM_CHAR:
        if (b && !b->buttons.empty()) {
            // If the focus isn't on one of the box's buttons, the first button stands in, so that
            // mnemonics, Enter and Esc still work.
            HWND focus = WinQueryFocus(HWND_DESKTOP);
            HWND to = std::find(b->buttons.begin(), b->buttons.end(), focus) != b->buttons.end()
                          ? focus
                          : b->buttons[0];
            if (onButtonChar(to, mp1, mp2))
                return MRFROMLONG(TRUE);
        }
        return MRFROMLONG(FALSE);
    case WM_ACTIVATE:
        if (SHORT1FROMMP(mp1) && b && !b->buttons.empty()) {
            HWND focus = WinQueryFocus(HWND_DESKTOP);
            // A focus already within the box is left alone, so coming back to it doesn't undo the
            // user's move along the buttons.
            if (!WinIsChild(focus, hwnd))
                WinSetFocus(HWND_DESKTOP,
                            b->buttons[std::min(b->defaultButton, b->buttons.size() - 1)]);
        }
        if (HWND title = WinWindowFromID(hwnd, FID_TITLEBAR))
            WinInvalidateRect(title, nullptr, FALSE);
        return MRVOID;
    case WM_QUERYACCESSINFO:
        return onBoxAccessInfo(hwnd, old, static_cast<PACCESSINFO>(PVOIDFROMMP(mp1)),
                               SHORT(SHORT1FROMMP(mp2)));
    case WM_DESTROY: {
        // The frame's procedure runs while the entry still exists; after the erase, b must not be
        // used.
        MRESULT r = old(hwnd, msg, mp1, mp2);
        boxes().erase(hwnd);
        return r;
    }
    }
    return old(hwnd, msg, mp1, mp2);
}

// Builds the box hidden, complete with buttons, sized and centred; WinMessageBox shows it. Returns
// NULLHANDLE if the frame can't be created.
HWND createBox(PCSZ text, PCSZ caption, ULONG style, ULONG windowId)
{
    ULONG fl = FCF_TITLEBAR | FCF_DLGBORDER;
    HWND box = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, nullptr, caption ? caption : "", 0,
                                  NULLHANDLE, 0, nullptr);
    if (!box)
        return NULLHANDLE;
    WinSetWindowUShort(box, QWS_ID, USHORT(windowId));
    // The entry is made before boxProc is put in place, so that boxProc finds it from its first
    // message on.
    Box& b = boxes()[box];
    b.style = style;
    b.frameProc = WinSubclassWindow(box, boxProc);
    // Without MB_MOVEABLE the title bar is marked as fixed.
    if (!(style & MB_MOVEABLE))
        if (Window* t = findWindow(WinWindowFromID(box, FID_TITLEBAR)))
            t->style |= TBS_FIXED;
    b.lines = messageBoxLines(box, text ? text : "", MaxTextWidth);
    b.lineHeight = lineHeightOf(box);

    FontSpec font = windowFont(box);
    LONG textW = 0;
    for (const std::string& l : b.lines)
        textW = std::max(textW, textWidth(font, l));
    // The gap goes between lines, not after the last: three lines of height 15 take 3 * 17 - 2 =
    // 49. Even an empty text yields one line, so this isn't negative.
    LONG textH = LONG(b.lines.size()) * (b.lineHeight + LineGap) - LineGap;
    bool icon = iconOf(style) != 0;
    std::vector<BoxButton> defs = buttonsFor(style);
    LONG buttonsW = LONG(defs.size()) * ButtonWidth + LONG(defs.size() - 1) * ButtonGap;
    // The widest of three needs wins. With an icon, text 100 wide and two buttons these are 220,
    // 28 + 46 + 100 = 174 and 28 + 170 = 198, so the inside is 220 wide.
    LONG innerW = std::max(
        {MinBoxWidth, 2 * Margin + (icon ? IconSize + IconGap : 0) + textW, 2 * Margin + buttonsW});
    // From the top: margin, the taller of text and icon, margin, buttons, margin. One short line
    // beside an icon gives 14 + 32 + 14 + 26 + 14 = 100.
    LONG innerH = Margin + std::max(textH, icon ? IconSize : 0) + Margin + ButtonHeight + Margin;
    RECTL r{0, 0, innerW, innerH};
    // Grows the inner rectangle to the whole frame. Left and bottom move below zero by the
    // border's thickness, so the outer size is a difference of edges.
    WinCalcFrameRect(box, &r, FALSE);
    LONG cx = r.xRight - r.xLeft, cy = r.yTop - r.yBottom;
    SWP d{};
    WinQueryWindowPos(HWND_DESKTOP, &d);
    WinSetWindowPos(box, NULLHANDLE, (d.cx - cx) / 2, (d.cy - cy) / 2, cx, cy, SWP_MOVE | SWP_SIZE);

    // Buttons are placed relative to the frame's corner, not the inner area, so the border's
    // thickness is added back in both directions.
    LONG inset = -r.xLeft;
    LONG x = inset + (innerW - buttonsW) / 2;
    for (const BoxButton& def : defs) {
        HWND h = WinCreateWindow(box, WC_MSGBUTTON, def.text, WS_VISIBLE | WS_TABSTOP, x,
                                 -r.yBottom + Margin, ButtonWidth, ButtonHeight, box, HWND_TOP,
                                 def.id, nullptr, nullptr);
        b.buttons.push_back(h);
        x += ButtonWidth + ButtonGap;
    }
    return box;
}

// The box's own push button class, registered with the first box of a start of the layer.
void ensureMessageBoxClasses()
{
    // The test makes this harmless to call for each box.
    if (!findClass(WC_MSGBUTTON))
        registerClass(WindowClass{WC_MSGBUTTON, buttonProc, CS_SIZEREDRAW, 0});
}

}  // namespace

// Breaks text into lines no wider than width in the font of hwnd. A newline is kept as a hard
// break and an empty paragraph as an empty line.
std::vector<std::string> messageBoxLines(HWND hwnd, const std::string& text, LONG width)
{
    FontSpec font = windowFont(hwnd);
    std::vector<std::string> lines;
    size_t start = 0;
    // Equality is allowed so that an empty text, or one ending in a newline, still yields its last
    // empty line: "a\n" becomes "a" and "".
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string para =
            text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (para.empty())
            lines.push_back("");
        while (!para.empty()) {
            size_t n = wordsThatFit(font, para, width);
            if (n == 0) {
                // A word longer than the line: it goes on a line of its own, cut where it must.
                n = 1;
                // Starting from one character, even if that is too wide, means that para shrinks
                // in every round and the loop ends.
                while (n < para.size() && textWidth(font, para.substr(0, n + 1)) <= width)
                    ++n;
            }
            std::string line = para.substr(0, n);
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            lines.push_back(line);
            para.erase(0, n);
            // Blanks at the break are dropped, so the next line starts with a word. If nothing but
            // blanks remains, para becomes empty and no extra line follows.
            size_t skip = para.find_first_not_of(' ');
            para.erase(0, skip == std::string::npos ? para.size() : skip);
        }
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace pmcore

using namespace pmcore;

ULONG WinMessageBox(HWND, HWND owner, PCSZ text, PCSZ caption, ULONG windowId, ULONG style)
{
    ensureFrameClasses();
    ensureMessageBoxClasses();
    HWND box = createBox(text, caption, style, windowId);
    if (!box)
        return MBID_ERROR;
    Box* b = boxOf(box);
    HWND ownerTop = owner && owner != HWND_DESKTOP ? topLevelOf(owner) : NULLHANDLE;
    // An owner that is a window but has no top-level window found for it is disabled itself.
    if (!ownerTop && owner && owner != HWND_DESKTOP && findWindow(owner))
        ownerTop = owner;
    // Remembers whether this call does the disabling. An owner already disabled, say by an outer
    // dialog, must still be disabled when this box closes.
    bool reenable = ownerTop && WinIsWindowEnabled(ownerTop);
    // Read before the box takes the activation, as the window to return to when there is no owner.
    HWND wasActive = WinQueryActiveWindow(HWND_DESKTOP);
    if (reenable)
        WinEnableWindow(ownerTop, FALSE);
    if (Window* w = findWindow(box); w && hasDriver())
        driver().setModalFront(*w, (style & MB_SYSTEMMODAL) != 0 || ownedBySystemModal(owner));

    ModalLoop loop;
    loop.kind = ModalKind::MessageBox;
    loop.hwnd = box;
    loop.owner = owner;
    loop.id = windowId;
    loop.caption = caption ? caption : "";
    loop.text = text ? text : "";
    loop.style = style;
    // The result on WM_QUIT, even for a box that has no Cancel button.
    loop.cancelResult = MBID_CANCEL;
    loop.systemModal = (style & MB_SYSTEMMODAL) != 0;
    // From here on a button can end the loop. It has to be set, like defaultButton, before the box
    // is shown, because activation already reads the default.
    b->loop = &loop;
    // An index from 0; callers limit it to the buttons present, so MB_DEFBUTTON2 on an OK-only box
    // picks min(1, 0) = 0.
    b->defaultButton = (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
    WinSetWindowPos(box, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    if (!b->buttons.empty())
        WinSetFocus(HWND_DESKTOP, b->buttons[std::min(b->defaultButton, b->buttons.size() - 1)]);
    ULONG result = runModalLoop(loop);
    // Looked up again, as the box may have been destroyed while the loop ran and b would then
    // dangle. The pointer is cleared because loop ends with this function, while the box still
    // gets messages until it is destroyed.
    if (Box* after = boxOf(box))
        after->loop = nullptr;

    // The owner is enabled before the box goes, so that it can take input by the time it is
    // activated below.
    if (reenable && findWindow(ownerTop))
        WinEnableWindow(ownerTop, TRUE);
    WinDestroyWindow(box);
    // The loop dispatched arbitrary messages, so the window to go back to may be gone or hidden by
    // now; it is activated only if it still exists and is visible.
    HWND back = ownerTop ? ownerTop : wasActive;
    if (back && findWindow(back) && WinIsWindowVisible(back))
        WinSetActiveWindow(HWND_DESKTOP, back);
    return result;
}
