// Frame controls off and on, dragging a window's outline, centring dialogs.
#include "common/frame_controls.h"

// The frame lays out its title bar, system menu and buttons anew from this mask.
constexpr ULONG FrameControlsLayout = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON;

// Keyboard step of a drag, in pixels.
constexpr LONG DragKeyboardStep = 8;

static RECTL frameRectangle(const SWP& swp)
{
    return RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
}

static void setFrameRectangle(HWND frame, const RECTL& rect, ULONG flags)
{
    WinSetWindowPos(frame, NULLHANDLE, rect.xLeft, rect.yBottom, rect.xRight - rect.xLeft,
                    rect.yTop - rect.yBottom, flags);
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
    RECTL rect = frameRectangle(swp);
    WinCalcFrameRect(frame, &rect, TRUE);

    HWND newParent = show ? frame : HWND_OBJECT;
    BOOL redraw = show ? TRUE : FALSE;
    for (HWND control : {handles.menu, handles.sysMenu, handles.titleBar, handles.minMax})
        WinSetParent(control, newParent, redraw);
    WinSendMsg(frame, WM_UPDATEFRAME, MPFROMLONG(FrameControlsLayout), MPVOID);

    WinCalcFrameRect(frame, &rect, FALSE);
    setFrameRectangle(frame, rect, SWP_MOVE | SWP_SIZE);
    if (wasMaximised)
        setFrameRectangle(frame, rect, SWP_MAXIMIZE | SWP_MOVE | SWP_SIZE);
    if (wasVisible)
        WinShowWindow(frame, TRUE);
}

RECTL normalRectWithControls(FrameHandles handles)
{
    HWND frame = handles.frame;
    RECTL rect{};
    queryNormalRect(frame, &rect);
    // The client keeps its place; the frame grows around it by the controls it lacks now.
    WinCalcFrameRect(frame, &rect, TRUE);
    ULONG all = (handles.menu ? FCF_MENU : 0) | (handles.sysMenu ? FCF_SYSMENU : 0) |
                (handles.titleBar ? FCF_TITLEBAR : 0) | (handles.minMax ? FCF_MINBUTTON : 0);
    calcFrameRectWith(frame, &rect, FALSE, all);
    return rect;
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
    LONG x = (viewState.handles.desktopPos.cx - swp.cx) / 2;
    LONG y = (viewState.handles.desktopPos.cy - swp.cy) / 2;
    WinSetWindowPos(w, NULLHANDLE, x, y, 0, 0, SWP_MOVE);
}
