// Moving and sizing a frame with the pointer or the keys, and the measures and the active
// state of a frame, which the frame (frame.cpp) and its controls (frame_controls.cpp) both
// use: below both, so that neither calls the other back.
#include <algorithm>
#include <cstdint>

#include "platform/core/frame.h"
#include "platform/core/window.h"

namespace pmcore {

namespace {

// The smallest frame the sizing border makes: room for the title row's buttons.
constexpr LONG MinTrackWidth = 120;
constexpr LONG MinTrackHeight = 40;

// One move or size of a frame at a time: the frame, which edges follow the pointer (TF_MOVE:
// all four), where the pointer and the frame were when it began, the window that holds the
// pointer capture, and whether a button press (rather than the release) ends it, as after
// Move or Size from the system menu.
struct FrameTrack {
    HWND frame = NULLHANDLE;
    HWND captor = NULLHANDLE;
    ULONG edges = 0;
    POINTL start{};  // desktop
    SWP startPos{};  // the place and size as set, which the rectangle holds only within LONG
    // How far the track has moved the frame (or its right and bottom edges) from the start.
    std::int64_t dx = 0;
    std::int64_t dy = 0;
    bool endsOnPress = false;
};
FrameTrack track;

}  // namespace

POINTL mouseToDesktop(HWND hwnd, MPARAM mp1)
{
    POINTL p{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    return p;
}

void pointerForEdges(ULONG e)
{
    LONG id = SPTR_ARROW;
    bool h = e & (TF_LEFT | TF_RIGHT), v = e & (TF_TOP | TF_BOTTOM);
    if (h && v)
        id = ((e & TF_LEFT) != 0) == ((e & TF_TOP) != 0) ? SPTR_SIZENWSE : SPTR_SIZENESW;
    else if (h)
        id = SPTR_SIZEWE;
    else if (v)
        id = SPTR_SIZENS;
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, id, FALSE));
}

HWND trackedFrame()
{
    return track.frame;
}

void beginFrameTrack(HWND frame, HWND captor, ULONG edges, POINTL startDesktop, bool endsOnPress)
{
    if (!findWindow(frame))
        return;
    track = FrameTrack{};
    track.frame = frame;
    track.captor = captor;
    track.edges = edges;
    track.start = startDesktop;
    track.endsOnPress = endsOnPress;
    WinQueryWindowPos(frame, &track.startPos);
    WinSetCapture(HWND_DESKTOP, captor);
}

void endFrameTrack(bool cancel)
{
    if (!track.frame)
        return;
    FrameTrack t = track;
    track = FrameTrack{};
    if (cancel)
        WinSetWindowPos(t.frame, NULLHANDLE, t.startPos.x, t.startPos.y, t.startPos.cx,
                        t.startPos.cy, SWP_MOVE | SWP_SIZE);
    if (WinQueryCapture(HWND_DESKTOP) == t.captor)
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
}

// Moves the tracked edges by (dx, dy) from where the track began, in 64 bits: a frame at the
// end of LONG's range stops there, and one that is moved keeps its size as set.
static void trackTo(std::int64_t dx, std::int64_t dy)
{
    const SWP& p = track.startPos;
    if (track.edges == TF_MOVE) {
        track.dx = dx;
        track.dy = dy;
        WinSetWindowPos(track.frame, NULLHANDLE, heldToLong(p.x + dx), heldToLong(p.y + dy), 0, 0,
                        SWP_MOVE);
        return;
    }
    std::int64_t left = p.x, bottom = p.y, right = left + p.cx, top = bottom + p.cy;
    if (track.edges & TF_LEFT)
        left = std::min(left + dx, right - MinTrackWidth);
    if (track.edges & TF_RIGHT)
        right = std::max(right + dx, left + MinTrackWidth);
    if (track.edges & TF_BOTTOM)
        bottom = std::min(bottom + dy, top - MinTrackHeight);
    if (track.edges & TF_TOP)
        top = std::max(top + dy, bottom + MinTrackHeight);
    track.dx = right - (std::int64_t(p.x) + p.cx);
    track.dy = bottom - p.y;
    WinSetWindowPos(track.frame, NULLHANDLE, heldToLong(left), heldToLong(bottom),
                    heldToLong(right - left), heldToLong(top - bottom), SWP_MOVE | SWP_SIZE);
}

bool frameTrackMouse(HWND hwnd, ULONG msg, MPARAM mp1)
{
    if (!track.frame || hwnd != track.captor)
        return false;
    POINTL now = mouseToDesktop(hwnd, mp1);
    switch (msg) {
    case WM_MOUSEMOVE:
        if (track.edges != TF_MOVE)
            pointerForEdges(track.edges);
        trackTo(std::int64_t(now.x) - track.start.x, std::int64_t(now.y) - track.start.y);
        return true;
    case WM_BUTTON1UP:
        if (!track.endsOnPress)
            endFrameTrack(false);
        return true;
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
        if (track.endsOnPress)
            endFrameTrack(false);
        return true;
    }
    return false;
}

bool frameTrackKey(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    if (!track.frame || track.frame != hwnd)
        return false;
    USHORT fl = USHORT(SHORT1FROMMP(mp1));
    if (fl & KC_KEYUP)
        return true;
    USHORT vk = (fl & KC_VIRTUALKEY) ? USHORT(SHORT2FROMMP(mp2)) : 0;
    constexpr LONG Step = 8;
    std::int64_t dx = track.dx, dy = track.dy;
    switch (vk) {
    case VK_LEFT:
        trackTo(dx - Step, dy);
        break;
    case VK_RIGHT:
        trackTo(dx + Step, dy);
        break;
    case VK_UP:
        trackTo(dx, dy + Step);
        break;
    case VK_DOWN:
        trackTo(dx, dy - Step);
        break;
    case VK_NEWLINE:
    case VK_ENTER:
        endFrameTrack(false);
        break;
    case VK_ESC:
        endFrameTrack(true);
        break;
    default:
        break;
    }
    return true;
}

// The measures are the system values, so that what a program asks WinQuerySysValue matches
// what the frames do.
const FrameMetrics& frameMetrics()
{
    static FrameMetrics m{};
    auto sv = [](LONG id, LONG fallback) {
        LONG v = WinQuerySysValue(HWND_DESKTOP, id);
        return v > 0 ? v : fallback;
    };
    m.sizeBorder = sv(SV_CXSIZEBORDER, 4);
    m.dlgBorder = sv(SV_CXDLGFRAME, 3);
    m.thinBorder = sv(SV_CXBORDER, 1);
    m.titleHeight = sv(SV_CYTITLEBAR, 20);
    m.menuHeight = sv(SV_CYMENU, 20);
    m.buttonWidth = sv(SV_CXMINMAXBUTTON, 20);
    return m;
}

bool isFrameActive(HWND frame)
{
    return frame != NULLHANDLE && focusState().active == frame;
}

}  // namespace pmcore
