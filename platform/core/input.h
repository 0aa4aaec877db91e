// What the driver tells the core about the user's input. The core makes PM's messages of it
// (button down/up/click/double-click/motion start, mouse moves, WM_CHAR) and sends them
// through the window's procedure chain at once, so that a subclass procedure sees a native
// control's input before the control's own handling.
#pragma once

#include <string>

#include "platform/pm.h"

namespace pmcore {

enum class MouseAction {
    Press,
    Release,
    Move
};

struct MouseInput {
    HWND hwnd = NULLHANDLE;  // the window under the pointer (the driver's hit test)
    MouseAction action = MouseAction::Move;
    int button = 0;       // 1 left, 2 right, 3 middle; 0 for a move
    POINTL pos{};         // in hwnd's coordinates, PM (y up)
    POINTL desktopPos{};  // the same point on the desktop, PM
    ULONG time = 0;       // clock milliseconds of the event
    USHORT keyFlags = 0;  // KC_SHIFT, KC_CTRL, KC_ALT held
};

struct KeyInput {
    HWND hwnd = NULLHANDLE;  // the window whose native widget got the key; null: the focus
    bool release = false;
    bool autoRepeat = false;
    USHORT vkey = 0;      // VK_ key, 0 for a plain character
    std::string text;     // UTF-8 character(s) the key makes
    USHORT keyFlags = 0;  // KC_SHIFT, KC_CTRL, KC_ALT
    UCHAR scanCode = 0;
};

// What became of an input event.
enum class InputResult {
    Handled,       // a PM procedure took it: the native widget must not see it
    PassToNative,  // the chain reached a native control's own procedure: let Qt handle it
    Dropped,       // no window to take it (disabled, modal owner)
};

InputResult deliverMouse(const MouseInput& in);
InputResult deliverKey(const KeyInput& in);

// A native control's class procedure calls this for an input message it leaves to its widget;
// the driver then lets the widget handle the Qt event that made the message.
void passInputToNative();

// The window manager asked to close a top-level window: WM_CLOSE to it through the queue.
void deliverCloseRequest(HWND topLevel);
// A top-level window was moved or sized from outside (window manager): record and notify.
void deliverExternalGeometry(HWND topLevel, const RECTL& desktopRect);
// The window manager (a taskbar, a pager) minimised a top-level window or brought it back: the
// window gets what its own minimise button or Restore would give it (WM_SYSCOMMAND).
void deliverExternalMinimize(HWND topLevel, bool minimized);
// The window manager activated or deactivated a top-level window.
void deliverActivation(HWND topLevel, bool active);
// A window of the program that is none of the layer's (the file dialog, a palette) became
// active: no frame is active meanwhile, and each draws its title bar inactive.
void deliverNativeActivation();
// The system asks the program to end (signal, session end): WM_QUIT is posted.
void deliverQuitRequest();

// Pointer and key state seen by the core.
POINTL lastPointerPos();
bool isKeyDown(LONG vk);

void resetInput();

}  // namespace pmcore
