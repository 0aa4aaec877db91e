// What the native-widget controls share: input, fonts, colours, texts and notifications.
#include "platform/qt/controls_shared.h"

#include <QWidget>
#include <algorithm>
#include <cstring>

#include "platform/core/dialog.h"
#include "platform/core/input.h"
#include "platform/core/window.h"
#include "platform/qt/driver_private.h"

namespace pmqt {

// Glue between a native control's window procedure and its Qt widget. Procedures end their switch
// in nativeDefProc, which routes pointer messages through mouseToNative and font changes through
// applyWindowFont; keys need a direct call to charToNative. Input either passes on to Qt or, for
// dialog keys, goes to the owner, while notifyOwner reports the widget's changes back. Nothing
// here keeps state of its own: the widget is looked up from the window handle.
void watchNativeInput(QWidget* widget)
{
    if (theDriver)
        theDriver->watchNativeInput(widget);
}

QColor colourOfIndex(LONG index)
{
    return toQColor(ULONG(colourIndexToRGB(index)));
}

// The drawn windows' conversion (toQFont), so that a font text has the same face and height in
// a native control as in a window the layer draws.
void applyWindowFont(HWND hwnd)
{
    if (QWidget* w = nativeWidget(hwnd))
        w->setFont(toQFont(pmcore::windowFont(hwnd)));
}

// The length comes from cchText, so the text needs no terminating zero; a null pszText sets an
// empty text.
MRESULT setTextParams(MPARAM mp1, const std::function<void(const std::string&)>& set)
{
    auto* p = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
    if (!p || !(p->fsStatus & WPM_TEXT))
        return MRFROMLONG(FALSE);
    set(p->pszText ? std::string(p->pszText, p->cchText) : std::string());
    return MRFROMLONG(TRUE);
}

MRESULT queryTextParams(MPARAM mp1, const std::string& text)
{
    auto* p = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
    if (!p)
        return MRFROMLONG(FALSE);
    if (p->fsStatus & WPM_TEXT) {
        // On entry cchText is the buffer's size with its terminator, on return the length without
        // it. A size of zero must not get in, as the unsigned cchText - 1 would wrap round.
        if (p->pszText && p->cchText > 0) {
            // Cut only between whole UTF-8 characters.
            size_t n = std::min<size_t>(text.size(), p->cchText - 1);
            // With "aé" (3 bytes) and a buffer of 3, n starts at 2, text[2] is the second byte of
            // é, so n drops to 1 and "a" is copied.
            while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
                --n;
            std::memcpy(p->pszText, text.data(), n);
            p->pszText[n] = '\0';
            p->cchText = ULONG(n);
        }
    } else if (p->fsStatus & WPM_CCHTEXT) {
        p->cchText = ULONG(text.size());
    }
    return MRFROMLONG(TRUE);
}

MRESULT mouseToNative(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
        // Only button 1 moves the focus, and not when the control already has it.
        if (WinQueryFocus(HWND_DESKTOP) != hwnd)
            WinSetFocus(HWND_DESKTOP, hwnd);
        break;
    default:
        break;
    }
    pmcore::passInputToNative();
    if (msg == WM_MOUSEMOVE)
        return MRFROMLONG(TRUE);
    WinDefWindowProc(hwnd, msg, mp1, mp2);  // activation of the top-level window
    return MRFROMLONG(TRUE);
}

MRESULT charToNative(HWND hwnd, MPARAM mp1, MPARAM mp2, bool wantsEnter, bool wantsArrows)
{
    USHORT flags = USHORT(SHORT1FROMMP(mp1));
    USHORT vk = USHORT(SHORT2FROMMP(mp2));
    if (flags & KC_VIRTUALKEY) {
        bool dialogKey = false;
        switch (vk) {
        case VK_TAB:
        case VK_BACKTAB:
        case VK_ESC:
            dialogKey = true;
            break;
        case VK_NEWLINE:
        case VK_ENTER:
            dialogKey = !wantsEnter;
            break;
        case VK_UP:
        case VK_DOWN:
            dialogKey = !wantsArrows;
            break;
        default:
            break;
        }
        if (dialogKey) {
            // The release is swallowed, so the owner gets a dialog key once, on its press.
            if (flags & KC_KEYUP)
                return MRFROMLONG(TRUE);
            return pmcore::forwardCharToOwner(hwnd, mp1, mp2);
        }
    }
    pmcore::passInputToNative();
    return MRFROMLONG(TRUE);
}

// WM_CHAR has no case here because only the control knows its wantsEnter and wantsArrows.
MRESULT nativeDefProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DOWN:
    case WM_BUTTON2UP:
    case WM_BUTTON2DBLCLK:
    case WM_BUTTON3DOWN:
    case WM_BUTTON3UP:
    case WM_BUTTON3DBLCLK:
    case WM_MOUSEMOVE:
        return mouseToNative(hwnd, msg, mp1, mp2);
    case WM_PRESPARAMCHANGED:
        applyWindowFont(hwnd);
        return MRVOID;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

void notifyOwner(HWND hwnd, USHORT code)
{
    // Called from the widget's signals: its window may be destroyed from here, the widget not.
    InHandler depth(nativeWidget(hwnd));
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    if (owner && owner != HWND_DESKTOP && owner != HWND_OBJECT)
        WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), code),
                   MPFROMHWND(hwnd));
}

// A surrogate pair counts once, even when the index falls inside it: in "a😀b", indexes 2 and 3
// both give 2.
LONG codePointsBefore(const QString& s, qsizetype utf16Index)
{
    LONG n = 0;
    qsizetype end = std::min(utf16Index, s.size());
    for (qsizetype i = 0; i < end; ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

// The inverse: 2 code points of "a😀b" give index 3. A count past the end gives the string's size,
// a negative one 0.
qsizetype utf16IndexOf(const QString& s, LONG codePoints)
{
    qsizetype i = 0;
    for (LONG n = 0; n < codePoints && i < s.size(); ++n) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        ++i;
    }
    return i;
}

}  // namespace pmqt
