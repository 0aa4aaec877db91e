// The frame window (WC_FRAME): WinCreateStdWindow, the layout of the frame controls it holds,
// WinCalcFrameRect, the sizing border, moving and sizing with the pointer or the keys, and the
// system commands (minimise, maximise, restore, close). The minimised / maximised state and the
// restore rectangle are the core's record (WinSetWindowPos), exact under any window manager.
#include "platform/core/frame.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/driver.h"
#include "platform/core/look.h"
#include "platform/core/menu.h"
#include "platform/core/paint.h"
#include "platform/core/startup.h"
#include "platform/core/window.h"

namespace pmcore {

namespace {

// How far along an edge from a corner a press sizes both edges of that corner.
constexpr LONG CornerReach = 16;

HWND childWithId(HWND frame, ULONG id)
{
    Window* w = findWindow(frame);
    if (!w)
        return NULLHANDLE;
    for (HWND c : w->children)
        if (Window* cw = findWindow(c); cw && cw->id == id && !cw->destroying)
            return c;
    return NULLHANDLE;
}

ULONG frameStyleFromFlags(ULONG fl)
{
    ULONG fs = 0;
    if (fl & FCF_SIZEBORDER)
        fs |= FS_SIZEBORDER;
    else if (fl & FCF_DLGBORDER)
        fs |= FS_DLGBORDER;
    else if (fl & FCF_BORDER)
        fs |= FS_BORDER;
    if (fl & FCF_TASKLIST)
        fs |= FS_TASKLIST;
    if (fl & FCF_ICON)
        fs |= FS_ICON;
    if (fl & FCF_AUTOICON)
        fs |= FS_AUTOICON;
    if (fl & FCF_SYSMODAL)
        fs |= FS_SYSMODAL;
    return fs;
}

// Which edges of the frame a press at p (frame coordinates) on its border takes.
ULONG edgesAt(HWND frame, POINTL p)
{
    Window* w = findWindow(frame);
    if (!w || !(w->style & FS_SIZEBORDER) || w->frame.maximized)
        return 0;
    LONG b = frameBorderWidth(frame);
    LONG cx = w->cx(), cy = w->cy();
    bool left = p.x < b, right = p.x >= cx - b, bottom = p.y < b, top = p.y >= cy - b;
    if (!(left || right || bottom || top))
        return 0;
    ULONG e = 0;
    if (left || ((bottom || top) && p.x < CornerReach))
        e |= TF_LEFT;
    if (right || ((bottom || top) && p.x >= cx - CornerReach))
        e |= TF_RIGHT;
    if (bottom || ((left || right) && p.y < CornerReach))
        e |= TF_BOTTOM;
    if (top || ((left || right) && p.y >= cy - CornerReach))
        e |= TF_TOP;
    return e;
}

MRESULT onButton1Down(HWND hwnd, MPARAM mp1)
{
    if (frameTrackMouse(hwnd, WM_BUTTON1DOWN, mp1))
        return MRFROMLONG(TRUE);
    POINTL p{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)};
    if (ULONG e = edgesAt(hwnd, p))
        beginFrameTrack(hwnd, hwnd, e, mouseToDesktop(hwnd, mp1), false);
    return MRFROMLONG(TRUE);
}

MRESULT onMouseMove(HWND hwnd, MPARAM mp1)
{
    if (frameTrackMouse(hwnd, WM_MOUSEMOVE, mp1))
        return MRFROMLONG(TRUE);
    POINTL p{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)};
    pointerForEdges(edgesAt(hwnd, p));
    return MRFROMLONG(TRUE);
}

MRESULT onSysCommand(HWND hwnd, USHORT cmd)
{
    switch (cmd) {
    case SC_CLOSE:
        WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
        break;
    case SC_MINIMIZE:
        WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE | SWP_ACTIVATE);
        break;
    case SC_RESTORE:
        WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE | SWP_ACTIVATE);
        break;
    case SC_MOVE:
    case SC_SIZE: {
        Window* w = findWindow(hwnd);
        if (!w || w->frame.maximized || w->frame.minimized)
            break;
        if (cmd == SC_SIZE && !(w->style & FS_SIZEBORDER))
            break;
        POINTL p{};
        WinQueryPointerPos(HWND_DESKTOP, &p);
        beginFrameTrack(hwnd, hwnd, cmd == SC_MOVE ? TF_MOVE : TF_RIGHT | TF_BOTTOM, p, true);
        WinSetFocus(HWND_DESKTOP, hwnd);
        break;
    }
    }
    return MRVOID;
}

bool isFramePart(ULONG id)
{
    switch (id) {
    case FID_SYSMENU:
    case FID_TITLEBAR:
    case FID_MINMAX:
    case FID_MENU:
    case FID_VERTSCROLL:
    case FID_HORZSCROLL:
    case FID_CLIENT:
        return true;
    default:
        return false;
    }
}

// The frame paints only what its controls and its client leave of it: they cover the rest
// with pixels of their own, and the pixels under them are never shown. A part hidden or moved
// later uncovers pixels never written, which show the frame's background, its face. (A
// dialog's controls may be hollow: it paints under them.)
void clipOutFrameParts(HPS hps, const Window& frame)
{
    PresentationSpace* ps = findPresentationSpace(hps);
    if (!ps)
        return;
    for (HWND c : frame.children)
        if (const Window* cw = findWindow(c);
            cw && cw->visibleFlag() && !cw->destroying && isFramePart(cw->id))
            ps->clip.subtract(cw->rect);
}

MRESULT onPaint(HWND hwnd)
{
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    if (const Window* w = findWindow(hwnd))
        clipOutFrameParts(hps, *w);
    drawFrameBorder(hps, hwnd);
    WinEndPaint(hps);
    return MRVOID;
}

// Forwards a message the frame leaves to its client (WM_CLOSE, WM_COMMAND, WM_HELP).
MRESULT toClient(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (HWND client = childWithId(hwnd, FID_CLIENT))
        return WinSendMsg(client, msg, mp1, mp2);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void repaintTitle(HWND hwnd)
{
    if (HWND title = WinWindowFromID(hwnd, FID_TITLEBAR))
        WinInvalidateRect(title, nullptr, FALSE);
}

// An activated frame gives the keyboard focus to its client, unless it is inside already.
MRESULT onActivate(HWND hwnd, MPARAM mp1)
{
    repaintTitle(hwnd);
    // A frame that loses the activation (another program's window was clicked) closes the
    // menu it has open.
    if (!SHORT1FROMMP(mp1) && menuSessionActive() && menuSessionBelongsTo(hwnd))
        cancelMenuSession();
    if (SHORT1FROMMP(mp1) && !WinIsChild(WinQueryFocus(HWND_DESKTOP), hwnd)) {
        HWND client = childWithId(hwnd, FID_CLIENT);
        WinSetFocus(HWND_DESKTOP, client ? client : hwnd);
    }
    return MRVOID;
}

// A frame shown while no shown window of the program is active takes the activation, as the
// desktop gives it to a program's first window: after an error box at start-up closes over
// still hidden windows, the calendar then takes the keyboard when it appears. The file dialog
// or a palette keeps it.
MRESULT onShow(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    if (SHORT1FROMMP(mp1) && !focusState().nativeActive) {
        HWND active = WinQueryActiveWindow(HWND_DESKTOP);
        if (active == NULLHANDLE || !WinIsWindowVisible(active))
            WinSetActiveWindow(HWND_DESKTOP, hwnd);
    }
    return WinDefWindowProc(hwnd, WM_SHOW, mp1, mp2);
}

MRESULT frameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT:
        return onPaint(hwnd);
    case WM_SIZE:
        layoutFrame(hwnd);
        return MRVOID;
    case WM_UPDATEFRAME:
        layoutFrame(hwnd);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(TRUE);
    case WM_ADJUSTWINDOWPOS:
        // The core has applied a minimise, maximise or restore by now: the buttons change.
        if (HWND mm = childWithId(hwnd, FID_MINMAX))
            WinInvalidateRect(mm, nullptr, FALSE);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_CLOSE:
    case WM_COMMAND:
    case WM_HELP:
    case WM_CONTROL:
        return toClient(hwnd, msg, mp1, mp2);
    case WM_SYSCOMMAND:
        return onSysCommand(hwnd, USHORT(SHORT1FROMMP(mp1)));
    case WM_ACTIVATE:
        return onActivate(hwnd, mp1);
    case WM_SHOW:
        return onShow(hwnd, mp1, mp2);
    case WM_SETWINDOWPARAMS: {
        MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
        repaintTitle(hwnd);
        return r;
    }
    case WM_CHAR:
        if (frameTrackKey(hwnd, mp1, mp2) || menuFrameKey(hwnd, mp1, mp2))
            return MRFROMLONG(TRUE);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DOWN:
        return onButton1Down(hwnd, mp1);
    case WM_MOUSEMOVE:
        return onMouseMove(hwnd, mp1);
    case WM_BUTTON1UP:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
        if (frameTrackMouse(hwnd, msg, mp1))
            return MRFROMLONG(TRUE);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_DESTROY:
        if (trackedFrame() == hwnd)
            endFrameTrack(false);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

// WC_FRAME and the frame controls exist from WinInitialize on, so that any part of the layer
// can create them by name.
static StartupHook frameClassesAtStart(&ensureFrameClasses);

void ensureFrameClasses()
{
    if (findClass(WC_FRAME) && findClass(WC_TITLEBAR) && findClass(WC_MINMAX) && findClass(WC_MENU))
        return;
    registerClass(WindowClass{WC_FRAME, frameProc, CS_SIZEREDRAW | CS_FRAME, 0});
    registerClass(WindowClass{WC_TITLEBAR, titleBarProc, CS_SIZEREDRAW, 0});
    registerClass(WindowClass{WC_MINMAX, minMaxProc, CS_SIZEREDRAW, 0});
    registerMenuClasses();
}

LONG frameBorderWidth(HWND frame)
{
    Window* w = findWindow(frame);
    if (!w)
        return 0;
    const FrameMetrics& m = frameMetrics();
    if (w->style & FS_SIZEBORDER)
        return m.sizeBorder;
    if (w->style & FS_DLGBORDER)
        return m.dlgBorder;
    if (w->style & FS_BORDER)
        return m.thinBorder;
    return 0;
}

// The frame controls the frame holds now, as FCF_ flags.
static ULONG presentControls(HWND frame)
{
    return (childWithId(frame, FID_TITLEBAR) ? FCF_TITLEBAR : 0) |
           (childWithId(frame, FID_SYSMENU) ? FCF_SYSMENU : 0) |
           (childWithId(frame, FID_MINMAX) ? FCF_MINBUTTON : 0) |
           (childWithId(frame, FID_MENU) ? FCF_MENU : 0);
}

// What the frame's border and the given controls (FCF_ flags) take from its rectangle.
static FrameInsets insetsWith(HWND frame, ULONG controls)
{
    FrameInsets in;
    LONG b = frameBorderWidth(frame);
    in.left = in.right = in.bottom = in.top = b;
    const FrameMetrics& m = frameMetrics();
    if (controls & (FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX))
        in.top += m.titleHeight;
    if (controls & FCF_MENU)
        in.top += m.menuHeight;
    return in;
}

FrameInsets frameInsets(HWND frame)
{
    return insetsWith(frame, presentControls(frame));
}

void layoutFrame(HWND frame)
{
    Window* w = findWindow(frame);
    if (!w)
        return;
    const FrameMetrics& m = frameMetrics();
    LONG b = frameBorderWidth(frame);
    LONG cx = w->cx(), cy = w->cy();
    LONG left = b, right = cx - b, top = cy - b;
    auto place = [](HWND c, LONG x, LONG y, LONG ccx, LONG ccy) {
        if (c)
            WinSetWindowPos(c, NULLHANDLE, x, y, std::max<LONG>(ccx, 0), std::max<LONG>(ccy, 0),
                            SWP_MOVE | SWP_SIZE);
    };
    HWND sys = childWithId(frame, FID_SYSMENU);
    HWND title = childWithId(frame, FID_TITLEBAR);
    HWND minMax = childWithId(frame, FID_MINMAX);
    HWND menu = childWithId(frame, FID_MENU);
    HWND client = childWithId(frame, FID_CLIENT);
    if (sys || title || minMax) {
        LONG rowY = top - m.titleHeight;
        LONG x0 = left, x1 = right;
        if (sys) {
            place(sys, x0, rowY, m.buttonWidth, m.titleHeight);
            x0 += m.buttonWidth;
        }
        if (minMax) {
            Window* mm = findWindow(minMax);
            LONG buttons =
                ((mm->style & MMS_MINBUTTON) ? 1 : 0) + ((mm->style & MMS_MAXBUTTON) ? 1 : 0);
            LONG width = buttons * m.buttonWidth;
            place(minMax, x1 - width, rowY, width, m.titleHeight);
            x1 -= width;
        }
        place(title, x0, rowY, x1 - x0, m.titleHeight);
        top = rowY;
    }
    if (menu) {
        place(menu, left, top - m.menuHeight, right - left, m.menuHeight);
        top -= m.menuHeight;
    }
    place(client, left, b, right - left, top - b);
}

void drawFrameBorder(HPS hps, HWND frame)
{
    Window* w = findWindow(frame);
    if (!w)
        return;
    RECTL all{0, 0, w->cx(), w->cy()};
    LONG b = frameBorderWidth(frame);
    if (b <= 1) {
        WinFillRect(hps, &all, FaceColour);
        if (b == 1) {
            POINTL p{0, 0};
            GpiSetColor(hps, DarkColour);
            GpiMove(hps, &p);
            p = {all.xRight - 1, all.yTop - 1};
            GpiBox(hps, DRO_OUTLINE, &p, 0, 0);
        }
        return;
    }
    // The face first, over all of the frame, so that it is the frame's background.
    WinFillRect(hps, &all, FaceColour);
    drawBevel(hps, all, false, BevelWeight::Frame, std::nullopt);
    // The inner edge of the border, sunken, around the controls and the client.
    GpiSetColor(hps, ShadowColour);
    POINTL p{b - 1, b - 1};
    GpiMove(hps, &p);
    p = {b - 1, all.yTop - b};
    GpiLine(hps, &p);
    p = {all.xRight - b, all.yTop - b};
    GpiLine(hps, &p);
    GpiSetColor(hps, LightColour);
    p = {all.xRight - b, b - 1};
    GpiLine(hps, &p);
    p = {b - 1, b - 1};
    GpiLine(hps, &p);
    if (w->style & FS_SIZEBORDER) {
        // Notches that mark the corners where both edges follow the pointer.
        GpiSetColor(hps, ShadowColour);
        LONG cx = all.xRight, cy = all.yTop;
        POINTL marks[][2] = {
            {{CornerReach, 0}, {CornerReach, b - 2}},
            {{cx - CornerReach - 1, 0}, {cx - CornerReach - 1, b - 2}},
            {{CornerReach, cy - b + 1}, {CornerReach, cy - 1}},
            {{cx - CornerReach - 1, cy - b + 1}, {cx - CornerReach - 1, cy - 1}},
            {{0, CornerReach}, {b - 2, CornerReach}},
            {{cx - b + 1, CornerReach}, {cx - 1, CornerReach}},
            {{0, cy - CornerReach - 1}, {b - 2, cy - CornerReach - 1}},
            {{cx - b + 1, cy - CornerReach - 1}, {cx - 1, cy - CornerReach - 1}},
        };
        for (auto& m : marks) {
            GpiMove(hps, &m[0]);
            GpiLine(hps, &m[1]);
        }
    }
}

}  // namespace pmcore

using namespace pmcore;

HWND WinCreateStdWindow(HWND parent, ULONG frameStyle, PULONG flCreate, PCSZ className, PCSZ title,
                        ULONG clientStyle, HMODULE, ULONG resourceId, PHWND client)
{
    ensureFrameClasses();
    ULONG fl = flCreate ? *flCreate : 0;
    if (client)
        *client = NULLHANDLE;
    const WindowClass* frameClass = findClass(WC_FRAME);
    const WindowClass* clientClass = className && *className ? findClass(className) : nullptr;
    if (className && *className && !clientClass)
        return NULLHANDLE;
    ULONG style = (frameStyle & ~WS_VISIBLE) | frameStyleFromFlags(fl);
    HWND frame = createWindow(parent, *frameClass, title, style, 0, 0, 0, 0, NULLHANDLE, HWND_TOP,
                              0, nullptr, nullptr);
    if (!frame)
        return NULLHANDLE;
    findWindow(frame)->frame.createFlags = fl;

    if (fl & FCF_SYSMENU)
        createSystemMenu(frame);
    if (fl & FCF_TITLEBAR)
        WinCreateWindow(frame, WC_TITLEBAR, title, WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP,
                        FID_TITLEBAR, nullptr, nullptr);
    if (fl & (FCF_MINBUTTON | FCF_MAXBUTTON)) {
        ULONG mm =
            ((fl & FCF_MINBUTTON) ? MMS_MINBUTTON : 0) | ((fl & FCF_MAXBUTTON) ? MMS_MAXBUTTON : 0);
        WinCreateWindow(frame, WC_MINMAX, "", WS_VISIBLE | mm, 0, 0, 0, 0, frame, HWND_TOP,
                        FID_MINMAX, nullptr, nullptr);
    }
    if (fl & FCF_MENU)
        if (const MenuTemplate* t = findMenuTemplate(resourceId))
            createMenuWindow(frame, frame, *t, MS_ACTIONBAR | WS_VISIBLE, FID_MENU);
    if (clientClass) {
        HWND c = createWindow(frame, *clientClass, "", clientStyle | WS_VISIBLE, 0, 0, 0, 0, frame,
                              HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
        if (client)
            *client = c;
    }
    Window* w = findWindow(frame);
    if (w && hasDriver()) {
        driver().setTitle(*w);
        driver().setTaskbarEntry(*w, (fl & FCF_TASKLIST) != 0);
        if (fl & FCF_ICON)
            if (const IconTemplate* icon = findIconTemplate(resourceId))
                driver().setIcon(*w, *icon);
    }
    layoutFrame(frame);
    if (frameStyle & WS_VISIBLE)
        WinShowWindow(frame, TRUE);
    return frame;
}

BOOL WinCalcFrameRect(HWND frame, PRECTL rect, BOOL clientFromFrame)
{
    if (!findWindow(frame))
        return FALSE;
    return calcFrameRectWith(frame, rect, clientFromFrame, presentControls(frame));
}

BOOL calcFrameRectWith(HWND frame, PRECTL rect, BOOL clientFromFrame, ULONG frameControls)
{
    if (!rect || !findWindow(frame))
        return FALSE;
    FrameInsets in = insetsWith(frame, frameControls);
    std::int64_t s = clientFromFrame ? 1 : -1;
    // An edge at the end of LONG's range stays there.
    rect->xLeft = heldToLong(std::int64_t(rect->xLeft) + s * in.left);
    rect->yBottom = heldToLong(std::int64_t(rect->yBottom) + s * in.bottom);
    rect->xRight = heldToLong(std::int64_t(rect->xRight) - s * in.right);
    rect->yTop = heldToLong(std::int64_t(rect->yTop) - s * in.top);
    return TRUE;
}
