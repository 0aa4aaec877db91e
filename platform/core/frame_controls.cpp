// The title bar (FID_TITLEBAR: the frame's title in the active or inactive colour, drag to
// move, double-click to maximise or restore) and the minimise / maximise buttons (FID_MINMAX).
// Both talk to the frame that owns them, so they keep working after a trip to HWND_OBJECT.
#include <map>

#include "platform/core/frame.h"
#include "platform/core/look.h"
#include "platform/core/window.h"

namespace pmcore {

namespace {

// The owner link is used rather than the parent, so the answer does not depend on where the
// control is parented at the moment.
HWND frameOf(HWND control)
{
    return WinQueryWindow(control, QW_OWNER);
}

// What a double click on the title and the maximise button ask of the frame.
USHORT maximizeOrRestore(const Window* frame)
{
    // Without a frame this gives SC_MAXIMIZE, so callers may pass the unchecked result of
    // findWindow.
    return frame && frame->frame.maximized ? SC_RESTORE : SC_MAXIMIZE;
}

MRESULT onTitlePaint(HWND hwnd)
{
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    HWND frame = frameOf(hwnd);
    bool active = isFrameActive(frame);
    LONG back = active ? ActiveTitleColour : InactiveTitleColour;
    drawBevel(hps, r, false, BevelWeight::Frame, back);
    char title[256] = {};
    // A title bar with no owner shows its own window text instead. The buffer holds 255 bytes and
    // the terminator, so a longer title is cut.
    WinQueryWindowText(frame ? frame : hwnd, sizeof title, title);
    RECTL tr{r.xLeft + 4, r.yBottom + 1, r.xRight - 4, r.yTop - 1};
    WinDrawText(hps, -1, title, &tr, active ? TitleTextColour : InactiveTitleTextColour, back,
                DT_CENTER | DT_VCENTER);
    WinEndPaint(hps);
    return MRVOID;
}

// A press activates the frame before any drag starts, and activation happens even when the frame
// cannot be dragged.
MRESULT onTitleButton1Down(HWND hwnd, MPARAM mp1)
{
    HWND frame = frameOf(hwnd);
    Window* f = findWindow(frame);
    if (!f)
        return MRFROMLONG(TRUE);
    if (!isFrameActive(frame))
        WinSetActiveWindow(HWND_DESKTOP, frame);
    Window* t = findWindow(hwnd);
    // This control becomes the captor, so the moves and the release come back to titleBarProc,
    // which hands them to frameTrackMouse. The last argument is false because the button is
    // already down: its release ends the track.
    if (!(t->style & TBS_FIXED) && !f->frame.maximized && !f->frame.minimized)
        beginFrameTrack(frame, hwnd, TF_MOVE, mouseToDesktop(hwnd, mp1), false);
    return MRFROMLONG(TRUE);
}

MRESULT onTitleDblClk(HWND hwnd)
{
    HWND frame = frameOf(hwnd);
    Window* f = findWindow(frame);
    // A frame created without a maximise button ignores the double click, but the message still
    // counts as handled.
    if (!f || !(f->frame.createFlags & FCF_MAXBUTTON))
        return MRFROMLONG(TRUE);
    // Ends any running track first, leaving the frame where it is and giving up the capture, so
    // that later pointer moves cannot shift the frame once it is maximised or restored.
    endFrameTrack(false);
    WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(maximizeOrRestore(f)),
               MPFROM2SHORT(CMDSRC_OTHER, TRUE));
    return MRFROMLONG(TRUE);
}

}  // namespace

MRESULT titleBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT:
        return onTitlePaint(hwnd);
    case WM_BUTTON1DOWN:
        return onTitleButton1Down(hwnd, mp1);
    case WM_BUTTON1DBLCLK:
        return onTitleDblClk(hwnd);
    case WM_MOUSEMOVE:
    case WM_BUTTON1UP:
        // False unless this title bar is the captor of a running track, so ordinary moves over the
        // title get the default handling.
        if (frameTrackMouse(hwnd, msg, mp1))
            return MRFROMLONG(TRUE);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1CLICK:
    case WM_BUTTON1MOTIONSTART:
        return MRFROMLONG(TRUE);
    case WM_DESTROY:
        // The frame stays where the drag left it; cancelling would move it back to its starting
        // place during destruction.
        endFrameTrack(false);
        return MRVOID;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// ---- Minimise and maximise buttons ----

namespace {

enum class MinMaxButton {
    None,
    Minimize,
    Maximize
};

// The button that took the press stays in pressed until the release, while inside follows the
// pointer. A button is drawn down only when both agree.
struct MinMaxState {
    MinMaxButton pressed = MinMaxButton::None;
    bool inside = false;
};
// Looking up a window with operator[] creates an idle entry on first use; WM_DESTROY removes it.
std::map<HWND, MinMaxState>& minMaxStates()
{
    static std::map<HWND, MinMaxState> s;
    return s;
}

// The buttons from the left: minimise (when there is one), then maximise / restore.
MinMaxButton buttonAt(HWND hwnd, LONG x)
{
    Window* w = findWindow(hwnd);
    if (!w || x < 0 || x >= w->cx())
        return MinMaxButton::None;
    bool hasMin = w->style & MMS_MINBUTTON, hasMax = w->style & MMS_MAXBUTTON;
    // With both buttons the control splits at half its width: at 40 wide, x = 19 is minimise and x
    // = 20 is maximise. Painting places the buttons by buttonWidth instead, so the two agree only
    // while the control is two buttons wide.
    if (hasMin && hasMax)
        return x < w->cx() / 2 ? MinMaxButton::Minimize : MinMaxButton::Maximize;
    return hasMin ? MinMaxButton::Minimize : hasMax ? MinMaxButton::Maximize : MinMaxButton::None;
}

// The button under the pointer at mp1; none above or below the buttons.
MinMaxButton buttonUnder(HWND hwnd, MPARAM mp1)
{
    Window* w = findWindow(hwnd);
    // Under capture the pointer can be above or below the control, which buttonAt would not notice
    // as it checks x alone.
    LONG y = SHORT2FROMMP(mp1);
    if (!w || y < 0 || y >= w->cy())
        return MinMaxButton::None;
    return buttonAt(hwnd, SHORT1FROMMP(mp1));
}

void drawMinimizeMark(HPS hps, const RECTL& r)
{
    // A small square low in the button.
    LONG cx = (r.xLeft + r.xRight) / 2;
    // Window coordinates grow upwards, so the mark sits 6 to 10 pixels above the button's bottom
    // edge, centred across it.
    POINTL p{cx - 2, r.yBottom + 6};
    GpiSetColor(hps, DarkColour);
    GpiMove(hps, &p);
    p = {cx + 2, r.yBottom + 10};
    GpiBox(hps, DRO_FILL, &p, 0, 0);
}

void drawMaximizeMark(HPS hps, const RECTL& r, bool restore)
{
    LONG cx = (r.xLeft + r.xRight) / 2, cy = (r.yBottom + r.yTop) / 2;
    GpiSetColor(hps, DarkColour);
    auto box = [&](LONG x0, LONG y0, LONG x1, LONG y1) {
        POINTL p{x0, y0};
        GpiMove(hps, &p);
        p = {x1, y1};
        GpiBox(hps, DRO_OUTLINE, &p, 0, 0);
        // A second line just under the top edge thickens it, like a small title bar.
        POINTL a{x0, y1 - 1}, b{x1, y1 - 1};
        GpiMove(hps, &a);
        GpiLine(hps, &b);
    };
    if (restore) {
        // Two overlapping windows: restore.
        box(cx - 2, cy - 1, cx + 5, cy + 5);
        // The order matters: the rear window is drawn first, then this fill wipes the part the
        // front one covers, or its lines would show through. The fill leaves out its right and top
        // edges, hence one pixel more than the front box on those sides.
        RECTL hide{cx - 5, cy - 6, cx + 3, cy + 2};
        WinFillRect(hps, &hide, FaceColour);
        box(cx - 5, cy - 6, cx + 2, cy + 1);
    } else {
        box(cx - 6, cy - 6, cx + 6, cy + 6);
    }
}

MRESULT onMinMaxPaint(HWND hwnd)
{
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    Window* w = findWindow(hwnd);
    Window* f = findWindow(frameOf(hwnd));
    const MinMaxState& st = minMaxStates()[hwnd];
    LONG bw = frameMetrics().buttonWidth;
    LONG x = 0;
    if (w->style & MMS_MINBUTTON) {
        RECTL r{x, 0, x + bw, w->cy()};
        bool pressed = st.pressed == MinMaxButton::Minimize && st.inside;
        drawBevel(hps, r, pressed, BevelWeight::Frame, FaceColour);
        drawMinimizeMark(hps, r);
        // Moves on only when a minimise button was drawn, so a lone maximise button starts at 0.
        x += bw;
    }
    if (w->style & MMS_MAXBUTTON) {
        RECTL r{x, 0, x + bw, w->cy()};
        bool pressed = st.pressed == MinMaxButton::Maximize && st.inside;
        drawBevel(hps, r, pressed, BevelWeight::Frame, FaceColour);
        drawMaximizeMark(hps, r, f && f->frame.maximized);
    }
    WinEndPaint(hps);
    return MRVOID;
}

MRESULT onMinMaxUp(HWND hwnd, MPARAM mp1)
{
    // Copied before the entry is reset, since the checks below still need to know which button was
    // pressed. The reset, the capture release and the repaint happen however the press ends.
    MinMaxState st = minMaxStates()[hwnd];
    minMaxStates()[hwnd] = MinMaxState{};
    if (WinQueryCapture(HWND_DESKTOP) == hwnd)
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    // Sliding off the pressed button before letting go, even onto the other button, cancels the
    // command.
    if (st.pressed == MinMaxButton::None || buttonUnder(hwnd, mp1) != st.pressed)
        return MRFROMLONG(TRUE);
    HWND frame = frameOf(hwnd);
    Window* f = findWindow(frame);
    USHORT cmd = st.pressed == MinMaxButton::Minimize ? SC_MINIMIZE : maximizeOrRestore(f);
    // Posted, not sent, so this handler returns before the frame acts on the command.
    WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
    return MRFROMLONG(TRUE);
}

}  // namespace

MRESULT minMaxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT:
        return onMinMaxPaint(hwnd);
    case WM_BUTTON1DOWN:
    // The second press of a quick pair arrives as a double click in place of a button down, so it
    // must start a press too, or every other fast click would be lost.
    case WM_BUTTON1DBLCLK: {
        MinMaxButton b = buttonAt(hwnd, SHORT1FROMMP(mp1));
        minMaxStates()[hwnd] = MinMaxState{b, true};
        // The capture brings moves and the release here even from outside the control; without it
        // a button could stay recorded as pressed.
        WinSetCapture(HWND_DESKTOP, hwnd);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(TRUE);
    }
    case WM_MOUSEMOVE: {
        MinMaxState& st = minMaxStates()[hwnd];
        if (st.pressed != MinMaxButton::None) {
            bool inside = buttonUnder(hwnd, mp1) == st.pressed;
            // Repaints only when the pointer crosses the pressed button's edge, not on each move.
            if (inside != st.inside) {
                st.inside = inside;
                WinInvalidateRect(hwnd, nullptr, FALSE);
            }
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_BUTTON1UP:
        return onMinMaxUp(hwnd, mp1);
    // Follows the button up that already posted the command, so nothing is left to do.
    case WM_BUTTON1CLICK:
        return MRFROMLONG(TRUE);
    case WM_DESTROY:
        // Drops the state with the window, so a later window with the same handle value starts
        // idle.
        minMaxStates().erase(hwnd);
        return MRVOID;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pmcore
