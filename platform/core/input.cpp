// PM's mouse and keyboard messages made from the driver's input events.
//
// For each button: a press sends WM_BUTTONnDOWN, or WM_BUTTONnDBLCLK when it is the second
// press of a double click (same button and window, within SV_DBLCLKTIME of the first press
// and SV_CXDBLCLK / SV_CYDBLCLK of its place; the times are the events' own, so a first press
// that ran a modal loop, such as outline tracking, still pairs with the next one). Moving
// SV_CXMOTIONSTART / SV_CYMOTIONSTART away with the button held sends WM_BUTTONnMOTIONSTART
// once. A release sends WM_BUTTONnUP, then WM_BUTTONnCLICK when there was no drag and the
// press was not a double click's second, or WM_BUTTONnMOTIONEND after a drag.
#include "platform/core/input.h"

#include <cstdlib>
#include <map>

#include "platform/core/driver.h"
#include "platform/core/modal.h"
#include "platform/core/queue.h"
#include "platform/core/window.h"

namespace pmcore {

namespace {

struct ButtonState {
    bool down = false;
    HWND hwnd = NULLHANDLE;
    POINTL pressAt{};     // desktop
    POINTL pressLocal{};  // in hwnd
    bool dragging = false;
    bool secondOfDouble = false;
};

struct LastPress {
    bool valid = false;
    int button = 0;
    HWND hwnd = NULLHANDLE;
    POINTL at{};
    ULONG time = 0;
    bool wasDouble = false;
};

struct InputState {
    ButtonState buttons[4];
    LastPress last;
    POINTL pointer{};
    bool pointerKnown = false;
    USHORT keyFlags = 0;
    std::map<LONG, bool> keysDown;
    bool passToNative = false;
};

InputState& state()
{
    static InputState s;
    return s;
}

constexpr ULONG DownMsg[4] = {0, WM_BUTTON1DOWN, WM_BUTTON2DOWN, WM_BUTTON3DOWN};
constexpr ULONG UpMsg[4] = {0, WM_BUTTON1UP, WM_BUTTON2UP, WM_BUTTON3UP};
constexpr ULONG DblMsg[4] = {0, WM_BUTTON1DBLCLK, WM_BUTTON2DBLCLK, WM_BUTTON3DBLCLK};
constexpr ULONG ClickMsg[4] = {0, WM_BUTTON1CLICK, WM_BUTTON2CLICK, WM_BUTTON3CLICK};
constexpr ULONG StartMsg[4] = {0, WM_BUTTON1MOTIONSTART, WM_BUTTON2MOTIONSTART,
                               WM_BUTTON3MOTIONSTART};
constexpr ULONG EndMsg[4] = {0, WM_BUTTON1MOTIONEND, WM_BUTTON2MOTIONEND, WM_BUTTON3MOTIONEND};

// Sends one mouse message at the event's point, in the coordinates of the window it goes to
// (the event's own window, or one that took it over: the capture, a press's window); true when
// it went on to a native widget.
bool sendMouse(HWND hwnd, ULONG msg, const MouseInput& in, USHORT keyFlags)
{
    if (!findWindow(hwnd))
        return false;
    POINTL p = hwnd == in.hwnd ? in.pos : mapPoint(in.hwnd, hwnd, in.pos);
    InputState& s = state();
    s.passToNative = false;
    sendMessage(hwnd, msg, MPFROM2SHORT(USHORT(SHORT(p.x)), USHORT(SHORT(p.y))),
                MPFROM2SHORT(0, keyFlags));
    bool passed = s.passToNative;
    s.passToNative = false;
    return passed;
}

HWND mouseTarget(const MouseInput& in)
{
    HWND capture = focusState().capture;
    if (capture && findWindow(capture))
        return capture;
    return in.hwnd;
}

}  // namespace

InputResult deliverMouse(const MouseInput& in)
{
    InputState& s = state();
    s.pointer = in.desktopPos;
    s.pointerKnown = true;
    s.keyFlags = in.keyFlags;
    HWND target = mouseTarget(in);
    Window* w = findWindow(target);
    int b = (in.button >= 1 && in.button <= 3) ? in.button : 0;
    if (in.action == MouseAction::Release && b && s.buttons[b].down) {
        // A release goes where its press went, even when the pointer has left that window.
        if (!focusState().capture && findWindow(s.buttons[b].hwnd))
            target = s.buttons[b].hwnd;
        w = findWindow(target);
    }
    if (!w || !isInputEnabled(*w)) {
        if (in.action == MouseAction::Release && b)
            s.buttons[b].down = false;
        return InputResult::Dropped;
    }
    bool passed = false;
    switch (in.action) {
    case MouseAction::Press: {
        if (!b)
            return InputResult::Dropped;
        LastPress& last = s.last;
        bool isDouble =
            last.valid && !last.wasDouble && last.button == b && last.hwnd == target &&
            in.time - last.time <= ULONG(WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME)) &&
            std::abs(in.desktopPos.x - last.at.x) <= WinQuerySysValue(HWND_DESKTOP, SV_CXDBLCLK) &&
            std::abs(in.desktopPos.y - last.at.y) <= WinQuerySysValue(HWND_DESKTOP, SV_CYDBLCLK);
        last = LastPress{true, b, target, in.desktopPos, in.time, isDouble};
        s.buttons[b] = ButtonState{
            true,          target,
            in.desktopPos, target == in.hwnd ? in.pos : mapPoint(in.hwnd, target, in.pos),
            false,         isDouble};
        s.keysDown[b] = true;
        passed = sendMouse(target, isDouble ? DblMsg[b] : DownMsg[b], in, in.keyFlags);
        break;
    }
    case MouseAction::Release: {
        if (!b)
            return InputResult::Dropped;
        ButtonState st = s.buttons[b];
        s.buttons[b].down = false;
        s.keysDown[b] = false;
        passed = sendMouse(target, UpMsg[b], in, in.keyFlags);
        if (st.down && st.dragging)
            sendMouse(target, EndMsg[b], in, in.keyFlags);
        else if (st.down && !st.secondOfDouble)
            sendMouse(target, ClickMsg[b], in, in.keyFlags);
        break;
    }
    case MouseAction::Move: {
        for (int k = 1; k <= 3; ++k) {
            ButtonState& st = s.buttons[k];
            if (!st.down || st.dragging)
                continue;
            if (std::abs(in.desktopPos.x - st.pressAt.x) >=
                    WinQuerySysValue(HWND_DESKTOP, SV_CXMOTIONSTART) ||
                std::abs(in.desktopPos.y - st.pressAt.y) >=
                    WinQuerySysValue(HWND_DESKTOP, SV_CYMOTIONSTART)) {
                st.dragging = true;
                // A drag is no first click of a double click.
                s.last.valid = false;
                MouseInput atPress = in;
                atPress.hwnd = st.hwnd;
                atPress.pos = st.pressLocal;
                sendMouse(st.hwnd, StartMsg[k], atPress, in.keyFlags);
            }
        }
        passed = sendMouse(target, WM_MOUSEMOVE, in, in.keyFlags);
        break;
    }
    }
    return passed ? InputResult::PassToNative : InputResult::Handled;
}

InputResult deliverKey(const KeyInput& in)
{
    InputState& s = state();
    s.keyFlags = in.keyFlags;
    if (in.vkey)
        s.keysDown[in.vkey] = !in.release;
    HWND target = in.hwnd ? in.hwnd : focusState().focus;
    if (!target)
        target = focusState().active;
    Window* w = findWindow(target);
    if (!w || !isInputEnabled(*w))
        return InputResult::Dropped;
    USHORT fs = in.keyFlags;
    if (in.vkey)
        fs |= KC_VIRTUALKEY;
    if (!in.text.empty())
        fs |= KC_CHAR;
    if (in.scanCode)
        fs |= KC_SCANCODE;
    if (in.release)
        fs |= KC_KEYUP;
    if (in.autoRepeat)
        fs |= KC_PREVDOWN;
    // The character: the text's first code point, decoded from UTF-8.
    ULONG ch = 0;
    if (!in.text.empty()) {
        const unsigned char* t = reinterpret_cast<const unsigned char*>(in.text.data());
        if (t[0] < 0x80)
            ch = t[0];
        else if ((t[0] & 0xE0) == 0xC0 && in.text.size() >= 2)
            ch = ((t[0] & 0x1F) << 6) | (t[1] & 0x3F);
        else if ((t[0] & 0xF0) == 0xE0 && in.text.size() >= 3)
            ch = ((t[0] & 0x0F) << 12) | ((t[1] & 0x3F) << 6) | (t[2] & 0x3F);
        else
            ch = '?';
    }
    MPARAM mp1 = MPFROMULONG(ULONG(fs) | (1u << 16) | (ULONG(in.scanCode) << 24));
    MPARAM mp2 = MPFROM2SHORT(USHORT(ch), in.vkey);
    s.passToNative = false;
    sendMessage(target, WM_CHAR, mp1, mp2);
    bool passed = s.passToNative;
    s.passToNative = false;
    return passed ? InputResult::PassToNative : InputResult::Handled;
}

void passInputToNative()
{
    state().passToNative = true;
}

void deliverCloseRequest(HWND topLevel)
{
    if (Window* w = findWindow(topLevel); w && isInputEnabled(*w))
        postMessage(topLevel, WM_CLOSE, MPVOID, MPVOID);
}

void deliverExternalGeometry(HWND topLevel, const RECTL& desktopRect)
{
    Window* w = findWindow(topLevel);
    if (!w || !isTopLevel(*w))
        return;
    SWP swp{SWP_MOVE | SWP_SIZE,
            desktopRect.yTop - desktopRect.yBottom,
            desktopRect.xRight - desktopRect.xLeft,
            desktopRect.yBottom,
            desktopRect.xLeft,
            NULLHANDLE,
            topLevel,
            0,
            0};
    applyWindowPos(*w, swp);
}

void deliverExternalMinimize(HWND topLevel, bool minimized)
{
    Window* w = findWindow(topLevel);
    if (!w || !isTopLevel(*w) || w->frame.minimized == minimized)
        return;
    USHORT cmd = minimized ? SC_MINIMIZE : SC_RESTORE;
    sendMessage(topLevel, WM_SYSCOMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
    // A window whose procedure takes no system commands still follows the display.
    w = findWindow(topLevel);
    if (w && w->frame.minimized != minimized)
        WinSetWindowPos(topLevel, NULLHANDLE, 0, 0, 0, 0, minimized ? SWP_MINIMIZE : SWP_RESTORE);
}

void deliverActivation(HWND topLevel, bool active)
{
    if (active && findWindow(topLevel))
        WinSetActiveWindow(HWND_DESKTOP, topLevel);
}

void deliverNativeActivation()
{
    FocusState& f = focusState();
    f.nativeActive = true;
    HWND old = f.active;
    f.active = NULLHANDLE;
    if (old && findWindow(old))
        sendMessage(old, WM_ACTIVATE, MPFROMLONG(FALSE), MPVOID);
}

void deliverQuitRequest()
{
    postMessage(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
}

POINTL lastPointerPos()
{
    return state().pointer;
}

bool pointerPosKnown();
bool pointerPosKnown()
{
    return state().pointerKnown;
}

bool isKeyDown(LONG vk)
{
    InputState& s = state();
    switch (vk) {
    case VK_SHIFT:
        return s.keyFlags & KC_SHIFT;
    case VK_CTRL:
        return s.keyFlags & KC_CTRL;
    case VK_ALT:
        return s.keyFlags & KC_ALT;
    }
    auto it = s.keysDown.find(vk);
    return it != s.keysDown.end() && it->second;
}

void resetInput()
{
    state() = InputState{};
}

}  // namespace pmcore

using namespace pmcore;

// The input state as the program asks for it.
BOOL WinQueryPointerPos(HWND, PPOINTL point)
{
    if (!point)
        return FALSE;
    // Where the last input event put it; before any, where the display says it is.
    if (pointerPosKnown())
        *point = lastPointerPos();
    else if (hasDriver())
        *point = driver().pointerPos();
    else
        *point = POINTL{0, 0};
    return TRUE;
}

LONG WinGetKeyState(HWND, LONG vk)
{
    return isKeyDown(vk) ? 0x8000 : 0;
}
