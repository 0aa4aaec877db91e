// Frame controls off and on, dragging a window's outline, centring dialogs.
#include "common/frame_controls.h"

#include <algorithm>
#include <cstdint>

// The frame lays out its title bar, system menu and buttons anew from this mask.
constexpr ULONG FrameControlsLayout = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON;

// Keyboard step of a drag, in pixels.
constexpr LONG DragKeyboardStep = 8;

// The rectangle of a place and size; one that reaches beyond LONG's range ends at its end.
static RECTL frameRectangle(const SWP& swp)
{
    return RECTL{swp.x, swp.y, heldToLong(std::int64_t(swp.x) + swp.cx),
                 heldToLong(std::int64_t(swp.y) + swp.cy)};
}

// How far the client's edges lie inside the frame's with these frame controls (left, bottom,
// right, top), measured on an empty rectangle at the origin so that nothing overflows.
static RECTL insetsWith(HWND frame, ULONG frameControls)
{
    RECTL r{};
    calcFrameRectWith(frame, &r, TRUE, frameControls);
    return RECTL{r.xLeft, r.yBottom, -r.xRight, -r.yTop};
}

static RECTL insetsNow(HWND frame)
{
    RECTL r{};
    WinCalcFrameRect(frame, &r, TRUE);
    return RECTL{r.xLeft, r.yBottom, -r.xRight, -r.yTop};
}

// The place and size of a frame whose insets change from before to after while its client
// stays where it is, in 64 bits: a frame at the end of LONG's range keeps its size as set.
static WindowRect aroundTheSameClient(const SWP& swp, const RECTL& before, const RECTL& after)
{
    std::int64_t dLeft = std::int64_t(before.xLeft) - after.xLeft;
    std::int64_t dBottom = std::int64_t(before.yBottom) - after.yBottom;
    std::int64_t dRight = std::int64_t(before.xRight) - after.xRight;
    std::int64_t dTop = std::int64_t(before.yTop) - after.yTop;
    return WindowRect{heldToLong(swp.x + dLeft), heldToLong(swp.y + dBottom),
                      heldToLong(swp.cx - dLeft - dRight), heldToLong(swp.cy - dBottom - dTop)};
}

static void setFramePlace(HWND frame, const WindowRect& place, ULONG flags)
{
    WinSetWindowPos(frame, NULLHANDLE, place.x, place.y, place.cx, place.cy, flags);
}

void showFrameControls(int show, FrameHandles handles)
{
    HWND frame = handles.frame;
    SWP swp{};
    BOOL wasVisible = WinIsWindowVisible(frame);
    WinQueryWindowPos(frame, &swp);
    bool wasMaximised = (swp.fl & SWP_MAXIMIZE) != 0;

    // Measured in the normal position: a minimised or maximised frame is restored first.
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE | SWP_HIDE);
    WinQueryWindowPos(frame, &swp);
    RECTL before = insetsNow(frame);

    HWND newParent = show ? frame : HWND_OBJECT;
    BOOL redraw = show ? TRUE : FALSE;
    for (HWND control : {handles.menu, handles.sysMenu, handles.titleBar, handles.minMax})
        WinSetParent(control, newParent, redraw);
    WinSendMsg(frame, WM_UPDATEFRAME, MPFROMLONG(FrameControlsLayout), MPVOID);

    WindowRect place = aroundTheSameClient(swp, before, insetsNow(frame));
    setFramePlace(frame, place, SWP_MOVE | SWP_SIZE);
    if (wasMaximised)
        setFramePlace(frame, place, SWP_MAXIMIZE | SWP_MOVE | SWP_SIZE);
    if (wasVisible)
        WinShowWindow(frame, TRUE);
}

WindowRect normalPlaceWithControls(FrameHandles handles)
{
    HWND frame = handles.frame;
    SWP swp{};
    queryNormalPos(frame, &swp);
    // The client keeps its place; the frame grows around it by the controls it lacks now.
    ULONG all = (handles.menu ? FCF_MENU : 0) | (handles.sysMenu ? FCF_SYSMENU : 0) |
                (handles.titleBar ? FCF_TITLEBAR : 0) | (handles.minMax ? FCF_MINBUTTON : 0);
    return aroundTheSameClient(swp, insetsNow(frame), insetsWith(frame, all));
}

void dragWindow(FrameHandles handles)
{
    SWP swp{};
    WinQueryWindowPos(handles.frame, &swp);
    const DesktopPos& desktop = viewState.handles.desktopPos;

    TRACKINFO track{};
    track.cxBorder = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
    track.cyBorder = WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
    track.cxGrid = 1;
    track.cyGrid = 1;
    track.cxKeyboard = DragKeyboardStep;
    track.cyKeyboard = DragKeyboardStep;
    track.rclTrack = frameRectangle(swp);
    track.rclBoundary = RECTL{desktop.x, desktop.y, desktop.x + desktop.cx, desktop.y + desktop.cy};
    track.ptlMinTrackSize = POINTL{0, 0};
    track.ptlMaxTrackSize = POINTL{swp.cx, swp.cy};
    track.fs = TF_MOVE;

    if (WinTrackRect(HWND_DESKTOP, NULLHANDLE, &track))
        WinSetWindowPos(handles.frame, NULLHANDLE, track.rclTrack.xLeft, track.rclTrack.yBottom, 0,
                        0, SWP_MOVE);
}

void centreOnDesktop(HWND w)
{
    SWP swp{};
    WinQueryWindowPos(w, &swp);
    // Integer division truncates toward zero, also for a window larger than the desktop.
    LONG x = heldToLong((std::int64_t(viewState.handles.desktopPos.cx) - swp.cx) / 2);
    LONG y = heldToLong((std::int64_t(viewState.handles.desktopPos.cy) - swp.cy) / 2);
    WinSetWindowPos(w, NULLHANDLE, x, y, 0, 0, SWP_MOVE);
}
