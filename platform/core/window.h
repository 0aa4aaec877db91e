// The window record and the window table of the core: every PM window the program creates,
// its class, procedure, place in the parent/owner tree, rectangle, state and words.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/region.h"
#include "platform/pm.h"

namespace pmcore {

struct WindowClass {
    std::string name;
    PFNWP proc = nullptr;
    ULONG style = 0;       // CS_ flags
    ULONG windowData = 0;  // bytes of window words beyond the user area
};

// A frame's own record of minimised / maximised state, kept here so that queries are exact
// whatever the window manager does.
struct FrameState {
    bool minimized = false;
    bool maximized = false;
    RECTL restore{};  // the normal rectangle (parent coordinates) while minimised or maximised
    bool hasRestore = false;
    LONG restoreCx = 0;  // its size as set (see setCx)
    LONG restoreCy = 0;
    ULONG createFlags = 0;  // FCF_ flags the frame was created with
    // The size last set, as set: a negative one makes an empty window, one beyond the end of
    // LONG's range a window that ends there, and both read back as set.
    LONG setCx = 0;
    LONG setCy = 0;
};

// The edge a window of size extent reaches from from, held to LONG's range: a window at the end
// of the range ends there, its size as set kept in its FrameState.
inline LONG farEdge(LONG from, LONG extent)
{
    return LONG(
        std::clamp<int64_t>(int64_t(from) + std::max<LONG>(extent, 0), INT32_MIN, INT32_MAX));
}

constexpr ULONG UserWordsSize = 8;  // every window's QWL_USER area

struct Window {
    HWND hwnd = NULLHANDLE;
    const WindowClass* windowClass = nullptr;
    PFNWP proc = nullptr;  // the head of the subclass chain
    ULONG style = 0;       // WS_ and class styles; WS_VISIBLE and WS_DISABLED live here
    ULONG id = 0;
    HWND parent = NULLHANDLE;
    HWND owner = NULLHANDLE;
    std::vector<HWND> children;  // z-order, topmost first
    RECTL rect{};                // relative to the parent's lower left, PM coordinates
    std::string text;
    std::vector<BYTE> words;                        // UserWordsSize + the class's windowData
    std::map<ULONG, std::vector<BYTE>> presParams;  // kept byte for byte as set
    FrameState frame;
    Region invalid;         // window coordinates; painted through the queue
    ULONG validations = 0;  // counts WinBeginPaint / WinValidateRect calls
    bool destroying = false;
    void* driverData = nullptr;  // the driver's record of its native widget

    LONG cx() const { return rect.xRight - rect.xLeft; }
    LONG cy() const { return rect.yTop - rect.yBottom; }
    bool visibleFlag() const { return (style & WS_VISIBLE) != 0; }
    bool enabledFlag() const { return (style & WS_DISABLED) == 0; }
};

// ---- The window table (window_table.cpp, the bottom floor of the core) ----
Window* findWindow(HWND hwnd);  // null for an unknown or destroyed handle
Window& desktopWindow();
Window& objectWindow();
const WindowClass* findClass(const std::string& name);
void registerClass(const WindowClass& windowClass);
std::vector<HWND> allWindows();  // every live window, in creation order

// Top-level window: the child of the desktop that holds hwnd (hwnd itself for a top-level).
HWND topLevelOf(HWND hwnd);
bool isTopLevel(const Window& w);      // a child of HWND_DESKTOP
bool isOnScreen(const Window& w);      // visible and every parent visible, up to the desktop
bool isInputEnabled(const Window& w);  // it and every parent enabled
// Is hwnd a frame (WC_FRAME, or a window subclassed from one such as a message box)?
bool isFrameWindow(HWND hwnd);
// Maps a point from window from to window to (either may be HWND_DESKTOP).
POINTL mapPoint(HWND from, HWND to, POINTL p);

// The pointer/keyboard state of the core.
struct FocusState {
    HWND focus = NULLHANDLE;
    HWND active = NULLHANDLE;
    HWND capture = NULLHANDLE;
    bool nativeActive = false;  // a window of the program that is none of ours is active
};
FocusState& focusState();

// A new record into the table under a new handle (set in the record), and a record out of it
// (the windows it owned are owned by none). Only creation and destruction below call them.
Window& addWindow(std::unique_ptr<Window> record);
void removeWindow(HWND hwnd);

// Calls the window's procedure (the head of its subclass chain).
MRESULT sendMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// True while a WinSendMsg is running.
bool inSendMessage();

// Drops every window (at WinDestroyMsgQueue, so that a test can start the layer again); the
// registered classes stay.
void resetWindowTable();

// ---- A window's life (window.cpp), above the table and the queue ----
// Creation and destruction used by the API and by the frame, dialog and control code.
HWND createWindow(HWND parent, const WindowClass& windowClass, PCSZ text, ULONG style, LONG x,
                  LONG y, LONG cx, LONG cy, HWND owner, HWND insertBehind, ULONG id, PVOID ctlData,
                  PVOID presParams);
void destroyWindow(HWND hwnd);
// Test seam: windows of this class are refused at creation, as when the system is out of
// resources. Empty refuses none.
extern std::string refusedWindowClass;

// Geometry change as WinSetWindowPos applies it (after WM_ADJUSTWINDOWPOS); sends WM_SIZE
// and WM_MOVE, tells the driver.
void applyWindowPos(Window& w, const SWP& swp);
void setVisible(Window& w, bool visible);
void setParent(Window& w, HWND newParent, bool redraw);

}  // namespace pmcore
