// Frame controls: re-parented between the frame and the object window, the frame resized
// around its unchanged client.
#include "app/frame_controls.h"

// Hides the frame, moves its controls to HWND_OBJECT or back, and resizes it around the client
// rectangle measured beforehand, then puts back the maximised state and visibility noted at the
// start.
void showFrameControls(ULONG show, FrameHandles h)
{
    const BOOL wasVisible = WinIsWindowVisible(h.frame);
    SWP swp{};
    WinQueryWindowPos(h.frame, &swp);
    const bool wasMaximised = (swp.fl & SWP_MAXIMIZE) != 0;

    // Restored first, so that the position queried next is the normal one and not that of a
    // maximised or minimised frame.
    WinSetWindowPos(h.frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE | SWP_HIDE);
    WinQueryWindowPos(h.frame, &swp);
    RECTL rect{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
    WinCalcFrameRect(h.frame, &rect, TRUE);

    const HWND parent = show ? h.frame : HWND_OBJECT;
    const BOOL redraw = show ? TRUE : FALSE;
    for (const HWND control : {h.menu, h.sysMenu, h.titleBar, h.minMax})
        WinSetParent(control, parent, redraw);
    WinSendMsg(h.frame, WM_UPDATEFRAME, MPFROMULONG(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON),
               MPVOID);

    // FALSE turns the client rectangle back into a frame rectangle; this follows WM_UPDATEFRAME so
    // that the frame's new set of controls is counted.
    WinCalcFrameRect(h.frame, &rect, FALSE);
    const LONG cx = rect.xRight - rect.xLeft;
    const LONG cy = rect.yTop - rect.yBottom;
    WinSetWindowPos(h.frame, NULLHANDLE, rect.xLeft, rect.yBottom, cx, cy, SWP_MOVE | SWP_SIZE);
    if (wasMaximised)
        WinSetWindowPos(h.frame, NULLHANDLE, rect.xLeft, rect.yBottom, cx, cy,
                        SWP_MAXIMIZE | SWP_MOVE | SWP_SIZE);
    if (wasVisible)
        WinShowWindow(h.frame, TRUE);
}
