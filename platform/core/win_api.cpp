// The API's window functions over the window table: classes, creation, the tree, default
// processing, window words, text, visibility, enabling, positions, focus and activation.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/core/driver.h"
#include "platform/core/queue.h"
#include "platform/core/services.h"
#include "platform/core/window.h"
#include "platform/pm.h"

using namespace pmcore;

BOOL WinRegisterClass(HAB, PCSZ className, PFNWP proc, ULONG classStyle, ULONG cbWindowData)
{
    if (!className || !*className || !proc)
        return FALSE;
    registerClass(WindowClass{className, proc, classStyle, cbWindowData});
    return TRUE;
}

HWND WinCreateWindow(HWND parent, PCSZ className, PCSZ text, ULONG style, LONG x, LONG y, LONG cx,
                     LONG cy, HWND owner, HWND insertBehind, ULONG id, PVOID ctlData,
                     PVOID presParams)
{
    const WindowClass* c = className ? findClass(className) : nullptr;
    if (!c)
        return NULLHANDLE;
    return createWindow(parent, *c, text, style, x, y, cx, cy, owner, insertBehind, id, ctlData,
                        presParams);
}

BOOL WinDestroyWindow(HWND hwnd)
{
    Window* w = findWindow(hwnd);
    if (!w || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT)
        return FALSE;
    destroyWindow(hwnd);
    return TRUE;
}

BOOL WinIsWindow(HAB, HWND hwnd)
{
    return hwnd != NULLHANDLE && findWindow(hwnd) != nullptr;
}

HWND WinWindowFromID(HWND parent, ULONG id)
{
    Window* p = findWindow(parent);
    if (!p)
        return NULLHANDLE;
    // Only direct children are searched, from the top of the stacking order down. Where two share
    // an id, the upper one is found.
    for (HWND c : p->children)
        if (Window* w = findWindow(c); w && w->id == id)
            return c;
    return NULLHANDLE;
}

LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCH buffer)
{
    Window* w = findWindow(hwnd);
    if (!w || !w->windowClass || cchMax <= 0 || !buffer)
        return 0;
    // One byte is kept for the terminating zero. An 8-character name with cchMax 5 gives 4
    // characters and returns 4; cchMax 1 gives an empty string and 0.
    LONG n = std::min<LONG>(LONG(w->windowClass->name.size()), cchMax - 1);
    std::memcpy(buffer, w->windowClass->name.data(), size_t(n));
    buffer[n] = '\0';
    return n;
}

PFNWP WinSubclassWindow(HWND hwnd, PFNWP proc)
{
    Window* w = findWindow(hwnd);
    if (!w || !proc)
        return nullptr;
    // The caller needs the old procedure to pass on the messages its own one does not handle.
    PFNWP old = w->proc;
    w->proc = proc;
    return old;
}

HWND WinQueryWindow(HWND hwnd, LONG relation)
{
    Window* w = findWindow(hwnd);
    if (!w)
        return NULLHANDLE;
    switch (relation) {
    case QW_PARENT:
        return w->parent;
    case QW_OWNER:
        return w->owner;
    case QW_TOP:
        // The children list runs from top to bottom: front is the uppermost sibling, so QW_NEXT
        // steps to the one below and QW_PREV to the one above.
        return w->children.empty() ? NULLHANDLE : w->children.front();
    case QW_BOTTOM:
        return w->children.empty() ? NULLHANDLE : w->children.back();
    case QW_NEXT:
    case QW_PREV: {
        Window* p = findWindow(w->parent);
        if (!p)
            return NULLHANDLE;
        auto it = std::find(p->children.begin(), p->children.end(), hwnd);
        if (it == p->children.end())
            return NULLHANDLE;
        if (relation == QW_NEXT)
            return it + 1 == p->children.end() ? NULLHANDLE : *(it + 1);
        return it == p->children.begin() ? NULLHANDLE : *(it - 1);
    }
    case QW_FRAMEOWNER:
        return w->owner;
    }
    return NULLHANDLE;
}

HWND WinSetOwner(HWND hwnd, HWND owner)
{
    Window* w = findWindow(hwnd);
    if (!w)
        return NULLHANDLE;
    HWND old = w->owner;
    // An owner that is not a window is stored as none. The result is NULLHANDLE both for a window
    // that had no owner and for an unknown hwnd.
    w->owner = findWindow(owner) ? owner : NULLHANDLE;
    return old;
}

// ---- Default processing ----

namespace {

MRESULT defSetWindowParams(Window& w, WNDPARAMS* p)
{
    if (!p || !(p->fsStatus & WPM_TEXT))
        return MRFROMLONG(FALSE);
    // The text is taken by its count, so it need not end in a zero. It is copied, and the caller's
    // buffer may go once the message returns.
    w.text = p->pszText ? std::string(p->pszText, p->cchText) : std::string();
    if (isTopLevel(w) && hasDriver())
        driver().setTitle(w);
    if (isOnScreen(w))
        WinInvalidateRect(w.hwnd, nullptr, FALSE);
    return MRFROMLONG(TRUE);
}

MRESULT defQueryWindowParams(Window& w, WNDPARAMS* p)
{
    if (!p)
        return MRFROMLONG(FALSE);
    // With WPM_TEXT, cchText is the size of the buffer on entry, including the zero, and the
    // characters copied on return. "Hello" into a buffer of 4 gives "Hel" and 3. When both flags
    // are set, the text request wins and the full length is not reported.
    if (p->fsStatus & WPM_TEXT) {
        if (p->pszText && p->cchText > 0) {
            ULONG n = std::min<ULONG>(ULONG(w.text.size()), p->cchText - 1);
            std::memcpy(p->pszText, w.text.data(), n);
            p->pszText[n] = '\0';
            p->cchText = n;
        }
    } else if (p->fsStatus & WPM_CCHTEXT) {
        p->cchText = ULONG(w.text.size());
    }
    return MRFROMLONG(TRUE);
}

bool isButtonPress(ULONG msg)
{
    switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DBLCLK:
    case WM_BUTTON3DBLCLK:
        return true;
    }
    return false;
}

}  // namespace

// What a window does with a message its procedure leaves alone. WM_CLOSE ends the program
// (posts WM_QUIT); WM_PAINT validates; a button press activates the top-level window;
// WM_CHAR goes on to the owner (so a frame or dialog sees its client's or control's keys).
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window* w = findWindow(hwnd);
    if (!w)
        return MRVOID;
    switch (msg) {
    case WM_CLOSE:
        // WM_QUIT belongs to no window, so it still arrives after this one is destroyed. Being
        // posted, it waits behind the messages posted before it.
        WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
        return MRVOID;
    case WM_PAINT:
        WinValidateRect(hwnd, nullptr, FALSE);
        return MRVOID;
    case WM_SETWINDOWPARAMS:
        return defSetWindowParams(*w, static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1)));
    case WM_QUERYWINDOWPARAMS:
        return defQueryWindowParams(*w, static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1)));
    case WM_MOUSEMOVE:
        WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
        return MRFROMLONG(TRUE);
    case WM_ACTIVATE:
        // Only an activation moves the focus, and not when it is already on a child of this
        // window, so a control keeps the focus it has.
        if (SHORT1FROMMP(mp1) && !WinIsChild(focusState().focus, hwnd))
            WinSetFocus(HWND_DESKTOP, hwnd);
        return MRVOID;
    case WM_CHAR:
        // Each owner that leaves the key alone passes it on from here in turn. The first procedure
        // that handles it decides the result, and FALSE means none did.
        if (w->owner != NULLHANDLE && w->owner != HWND_DESKTOP)
            return WinSendMsg(w->owner, msg, mp1, mp2);
        return MRFROMLONG(FALSE);
    case WM_PRESPARAMCHANGED:
        WinInvalidateRect(hwnd, nullptr, TRUE);
        return MRVOID;
    case WM_ERASEBACKGROUND:
        return MRFROMLONG(FALSE);
    }
    if (isButtonPress(msg)) {
        HWND top = topLevelOf(hwnd);
        if (top && focusState().active != top)
            WinSetActiveWindow(HWND_DESKTOP, top);
        return MRFROMLONG(FALSE);
    }
    // The registered processing is asked last, so it cannot replace what is done above for the
    // messages named there or for button presses.
    if (DefaultProcessing processing = defaultProcessingOf(msg))
        return processing(hwnd, msg, mp1, mp2);
    return MRVOID;
}

// ---- Window words ----

static BYTE* wordAt(HWND hwnd, LONG index, size_t size)
{
    Window* w = findWindow(hwnd);
    // The negative test must stay: converted to size_t, -1 plus a size of 4 wraps to 3 and would
    // pass the second check. With 8 bytes of words, a 4-byte value fits at index 4 but not at 5.
    if (!w || index < 0 || size_t(index) + size > w->words.size())
        return nullptr;
    return w->words.data() + index;
}

// Stores a value in the window's reserved words; FALSE where it does not fit.
template <typename T>
static BOOL storeWord(HWND hwnd, LONG index, T value)
{
    BYTE* p = wordAt(hwnd, index, sizeof value);
    if (!p)
        return FALSE;
    // The index may be any byte offset, so the value is copied bytewise and not stored through a
    // typed pointer, which could be misaligned.
    std::memcpy(p, &value, sizeof value);
    return TRUE;
}

// Reads a value from the window's reserved words; zero where it does not fit.
template <typename T>
static T loadWord(HWND hwnd, LONG index)
{
    T v{};
    if (BYTE* p = wordAt(hwnd, index, sizeof v))
        std::memcpy(&v, p, sizeof v);
    return v;
}

// Applies set to the window's own record; FALSE for a window that is gone.
template <typename F>
static BOOL setOnWindow(HWND hwnd, F set)
{
    Window* w = findWindow(hwnd);
    if (!w)
        return FALSE;
    set(*w);
    return TRUE;
}

BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT value)
{
    // The id lives in the window's record and not in its reserved words, so it can be set on a
    // class that reserved none.
    if (index == QWS_ID)
        return setOnWindow(hwnd, [&](Window& w) { w.id = value; });
    return storeWord(hwnd, index, value);
}

BOOL queryNormalPos(HWND frame, PSWP swp)
{
    Window* w = findWindow(frame);
    if (!w || !swp)
        return FALSE;
    const FrameState& f = w->frame;
    // While the window is minimised or maximised, its normal place is the kept one. In any other
    // state the current position is the normal one.
    if ((f.minimized || f.maximized) && f.hasRestore) {
        *swp = SWP{};
        swp->hwnd = frame;
        swp->x = f.restore.xLeft;
        swp->y = f.restore.yBottom;
        swp->cx = f.restoreCx;
        swp->cy = f.restoreCy;
        return TRUE;
    }
    return WinQueryWindowPos(frame, swp);
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index)
{
    if (index == QWS_ID) {
        Window* w = findWindow(hwnd);
        return w ? USHORT(w->id) : 0;
    }
    // These indexes run downwards, with QWS_XRESTORE the highest and QWS_CYRESTORE the lowest,
    // hence the direction of the test.
    if (index <= QWS_XRESTORE && index >= QWS_CYRESTORE) {
        Window* w = findWindow(hwnd);
        if (!w)
            return 0;
        SWP normal{};
        queryNormalPos(hwnd, &normal);
        switch (index) {
        case QWS_XRESTORE:
            // The coordinate keeps its sign in 16 bits: -8 comes back as 65528, and the caller
            // casts it to SHORT to get -8 again.
            return USHORT(SHORT(normal.x));
        case QWS_YRESTORE:
            return USHORT(SHORT(normal.y));
        case QWS_CXRESTORE:
            return USHORT(normal.cx);
        default:
            return USHORT(normal.cy);
        }
    }
    return loadWord<USHORT>(hwnd, index);
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG value)
{
    // This only replaces the flags: no message is sent, the driver is not told and nothing is
    // redrawn. To change WS_DISABLED with its effects, use WinEnableWindow.
    if (index == QWL_STYLE)
        return setOnWindow(hwnd, [&](Window& w) { w.style = value; });
    // The value is cut to 16 bits before it becomes the id.
    if (index == QWS_ID)
        return WinSetWindowUShort(hwnd, index, USHORT(value));
    return storeWord(hwnd, index, value);
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index)
{
    if (index == QWL_STYLE) {
        Window* w = findWindow(hwnd);
        return w ? w->style : 0;
    }
    if (index == QWS_ID)
        return WinQueryWindowUShort(hwnd, index);
    return loadWord<ULONG>(hwnd, index);
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID value)
{
    if (index == QWP_PFNWP)
        return setOnWindow(hwnd, [&](Window& w) { w.proc = reinterpret_cast<PFNWP>(value); });
    return storeWord(hwnd, index, value);
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index)
{
    if (index == QWP_PFNWP) {
        Window* w = findWindow(hwnd);
        return w ? reinterpret_cast<PVOID>(w->proc) : nullptr;
    }
    return loadWord<PVOID>(hwnd, index);
}

BOOL WinSetWindowBits(HWND hwnd, LONG index, ULONG data, ULONG mask)
{
    ULONG v = WinQueryWindowULong(hwnd, index);
    // Only the bits in mask change. With 0x13 stored, data 0x04 and mask 0x06 give 0x11 | 0x04 =
    // 0x15. An index outside the words reads as 0, and the store then returns FALSE.
    return WinSetWindowULong(hwnd, index, (v & ~mask) | (data & mask));
}

// ---- Text ----

BOOL WinSetWindowText(HWND hwnd, PCSZ text)
{
    if (!findWindow(hwnd))
        return FALSE;
    // The text travels as a message, so the window's procedure can act on it or keep it its own
    // way. The structure lives on this stack frame, and a receiver must copy what it wants to
    // keep.
    WNDPARAMS p{WPM_TEXT, text ? ULONG(std::strlen(text)) : 0, const_cast<PSZ>(text ? text : "")};
    return LONGFROMMR(WinSendMsg(hwnd, WM_SETWINDOWPARAMS, MPFROMP(&p), MPVOID)) ? TRUE : FALSE;
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBuffer, PCH buffer)
{
    if (!buffer || cchBuffer <= 0)
        return 0;
    // Cleared before anything can fail, so the caller finds a valid empty string for an unknown
    // window or when the procedure writes nothing.
    buffer[0] = '\0';
    if (!findWindow(hwnd))
        return 0;
    WNDPARAMS p{WPM_TEXT, ULONG(cchBuffer), buffer};
    if (!LONGFROMMR(WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&p), MPVOID)))
        return 0;
    return LONG(std::strlen(buffer));
}

LONG WinQueryWindowTextLength(HWND hwnd)
{
    if (!findWindow(hwnd))
        return 0;
    // The length starts at 0, which is the answer when the procedure ignores the request.
    WNDPARAMS p{WPM_CCHTEXT, 0, nullptr};
    WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&p), MPVOID);
    return LONG(p.cchText);
}

// ---- Enabling and visibility ----

BOOL WinEnableWindow(HWND hwnd, BOOL enable)
{
    Window* w = findWindow(hwnd);
    if (!w || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT)
        return FALSE;
    // No change means no WM_ENABLE and no repaint, so the message marks a real change of state.
    if (w->enabledFlag() == bool(enable))
        return TRUE;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    if (hasDriver())
        driver().setEnabled(*w);
    // A disabled window must not go on holding the mouse, nor may one of its children; the capture
    // is released before the window hears of the change.
    if (!enable) {
        FocusState& f = focusState();
        if (f.capture == hwnd || WinIsChild(f.capture, hwnd))
            f.capture = NULLHANDLE;
    }
    WinSendMsg(hwnd, WM_ENABLE, MPFROMLONG(enable ? TRUE : FALSE), MPVOID);
    // The procedure may have destroyed the window during WM_ENABLE, so w is not used again and the
    // handle is looked up anew.
    if (Window* again = findWindow(hwnd); again && isOnScreen(*again))
        WinInvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd)
{
    Window* w = findWindow(hwnd);
    return w && w->enabledFlag() ? TRUE : FALSE;
}

BOOL WinIsWindowVisible(HWND hwnd)
{
    Window* w = findWindow(hwnd);
    return w && isOnScreen(*w) ? TRUE : FALSE;
}

BOOL WinShowWindow(HWND hwnd, BOOL show)
{
    Window* w = findWindow(hwnd);
    if (!w || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT)
        return FALSE;
    setVisible(*w, show != FALSE);
    return TRUE;
}

BOOL WinEnableWindowUpdate(HWND hwnd, BOOL enable)
{
    // Drawing is buffered in the backing image anyway; only showing is affected.
    return WinShowWindow(hwnd, enable);
}

// ---- Parent, positions ----

BOOL WinSetParent(HWND hwnd, HWND newParent, BOOL redraw)
{
    if (hwnd == NULLHANDLE)
        return FALSE;
    Window* w = findWindow(hwnd);
    if (!w || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT || !findWindow(newParent))
        return FALSE;
    setParent(*w, newParent, redraw != FALSE);
    return TRUE;
}

namespace {

void raiseInParent(Window& w, HWND insertBehind)
{
    Window* p = findWindow(w.parent);
    if (!p)
        return;
    auto& c = p->children;
    // The window leaves the list before the search, so the position found is right for the
    // shortened list. With A, B, C from the top, placing A behind B gives B, A, C. A sibling that
    // is not found, the window itself included, puts it on top.
    c.erase(std::remove(c.begin(), c.end(), w.hwnd), c.end());
    auto it = std::find(c.begin(), c.end(), insertBehind);
    if (insertBehind == HWND_BOTTOM)
        c.push_back(w.hwnd);
    else if (insertBehind != HWND_TOP && it != c.end())
        c.insert(it + 1, w.hwnd);
    else
        c.insert(c.begin(), w.hwnd);
    if (hasDriver())
        driver().restack(*p);
}

RECTL maximizedRect()
{
    Window& d = desktopWindow();
    return RECTL{0, 0, d.cx(), d.cy()};
}

// The window's size as set: a negative one (it is empty) or one beyond the end of LONG's range
// (it ends there) as it was set, any other as its rectangle holds it.
void sizeAsSet(const Window& w, LONG& cx, LONG& cy)
{
    // The size as set counts only while it still yields the rectangle's far edge. Once the
    // rectangle has been changed in another way the two disagree, and the rectangle decides.
    cx = farEdge(w.rect.xLeft, w.frame.setCx) == w.rect.xRight ? w.frame.setCx : w.cx();
    cy = farEdge(w.rect.yBottom, w.frame.setCy) == w.rect.yTop ? w.frame.setCy : w.cy();
}

// The normal rectangle kept while the window is minimised or maximised, with its size as set.
void keepRestore(Window& w)
{
    FrameState& f = w.frame;
    f.restore = w.rect;
    sizeAsSet(w, f.restoreCx, f.restoreCy);
    f.hasRestore = true;
}

// SWP_MINIMIZE / SWP_MAXIMIZE / SWP_RESTORE: the state is the layer's own record, so the
// restore rectangle is exact whatever a window manager does with the native window.
void applyMinMax(Window& w, SWP& swp)
{
    FrameState& f = w.frame;
    if (swp.fl & SWP_MINIMIZE) {
        if (!f.minimized) {
            // A maximised window already has its normal rectangle stored; keeping the current one
            // here would overwrite it with the full-screen rectangle.
            if (!f.maximized)
                keepRestore(w);
            f.minimized = true;
            w.style |= WS_MINIMIZED;
            w.style &= ~WS_MAXIMIZED;
            f.maximized = false;
            if (hasDriver())
                driver().setMinimized(w, true);
        }
        // Minimising leaves the rectangle alone: a position or size passed in the same call is
        // dropped, and WinSetWindowPos then sends no WM_ADJUSTWINDOWPOS for it.
        swp.fl &= ~(SWP_MOVE | SWP_SIZE);
    } else if (swp.fl & SWP_MAXIMIZE) {
        // From the minimised state the rectangle kept earlier remains valid, so it is stored only
        // when coming from the normal state.
        if (!f.maximized && !f.minimized)
            keepRestore(w);
        bool wasMin = f.minimized;
        f.maximized = true;
        f.minimized = false;
        w.style |= WS_MAXIMIZED;
        w.style &= ~WS_MINIMIZED;
        if (wasMin && hasDriver())
            driver().setMinimized(w, false);
        RECTL m = maximizedRect();
        swp.x = m.xLeft;
        swp.y = m.yBottom;
        swp.cx = m.xRight - m.xLeft;
        swp.cy = m.yTop - m.yBottom;
        // The flags are forced on so that WinSetWindowPos applies the desktop-sized rectangle,
        // whatever position the caller gave.
        swp.fl |= SWP_MOVE | SWP_SIZE;
    } else if (swp.fl & SWP_RESTORE) {
        if (f.minimized || f.maximized) {
            bool wasMin = f.minimized;
            f.minimized = f.maximized = false;
            w.style &= ~(WS_MINIMIZED | WS_MAXIMIZED);
            if (wasMin && hasDriver())
                driver().setMinimized(w, false);
            // A position or size given together with SWP_RESTORE takes precedence over the kept
            // rectangle, even if only one of the two is given.
            if (f.hasRestore && !(swp.fl & (SWP_MOVE | SWP_SIZE))) {
                swp.x = f.restore.xLeft;
                swp.y = f.restore.yBottom;
                swp.cx = f.restoreCx;
                swp.cy = f.restoreCy;
                swp.fl |= SWP_MOVE | SWP_SIZE;
            }
        }
    } else if (f.minimized && (swp.fl & (SWP_MOVE | SWP_SIZE))) {
        // A minimised window placed anew comes back there when restored.
        if (swp.fl & SWP_SIZE) {
            f.restoreCx = swp.cx;
            f.restoreCy = swp.cy;
        }
        LONG x = (swp.fl & SWP_MOVE) ? swp.x : f.restore.xLeft;
        LONG y = (swp.fl & SWP_MOVE) ? swp.y : f.restore.yBottom;
        f.restore = RECTL{x, y, farEdge(x, f.restoreCx), farEdge(y, f.restoreCy)};
    }
}

}  // namespace

BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl)
{
    Window* w = findWindow(hwnd);
    if (!w || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT)
        return FALSE;
    // SWP starts with fl, cy, cx, y, x, the reverse of this function's parameters. The
    // neighbouring values have the same type, so the compiler would not notice a swap.
    SWP swp{fl, cy, cx, y, x, insertBehind, hwnd, 0, 0};
    // Parts the caller did not ask to change are filled from the window, so WM_ADJUSTWINDOWPOS and
    // applyWindowPos get a complete rectangle.
    if (!(fl & SWP_MOVE)) {
        swp.x = w->rect.xLeft;
        swp.y = w->rect.yBottom;
    }
    if (!(fl & SWP_SIZE)) {
        swp.cx = w->cx();
        swp.cy = w->cy();
    }
    // This runs before the adjustment because it rewrites both flags and rectangle; the procedure
    // therefore sees the maximised or restored rectangle too and can alter it.
    if (fl & (SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE))
        applyMinMax(*w, swp);
    if ((swp.fl & (SWP_MOVE | SWP_SIZE)) && !(swp.fl & SWP_NOADJUST)) {
        // The procedure may edit swp in place, and the edited values are the ones applied below.
        // It may also destroy the window, hence the new lookup.
        WinSendMsg(hwnd, WM_ADJUSTWINDOWPOS, MPFROMP(&swp), MPVOID);
        w = findWindow(hwnd);
        if (!w)
            return FALSE;
    }
    // Hiding comes before the move and showing after the restacking, so the intermediate steps of
    // either are not seen on the screen.
    if (swp.fl & SWP_HIDE)
        setVisible(*w, false);
    if (swp.fl & (SWP_MOVE | SWP_SIZE))
        applyWindowPos(*w, swp);
    w = findWindow(hwnd);
    if (!w)
        return FALSE;
    if (swp.fl & SWP_ZORDER) {
        raiseInParent(*w, insertBehind);
        // A shown top-level window brought to the top stands in front of other programs'
        // windows too (the driver's restacking orders only windows inside a parent).
        if (insertBehind == HWND_TOP && w->parent == HWND_DESKTOP && w->visibleFlag() &&
            !(swp.fl & SWP_ACTIVATE) && hasDriver())
            driver().raise(*w);
    }
    if (swp.fl & SWP_SHOW)
        setVisible(*w, true);
    if ((swp.fl & SWP_ACTIVATE) && (w = findWindow(hwnd))) {
        // Activation concerns the whole top-level window: for a child, it is the ancestor that is
        // raised and activated.
        HWND top = topLevelOf(hwnd);
        if (Window* t = findWindow(top)) {
            raiseInParent(*t, HWND_TOP);
            // The display may have given the activation to another program since the layer
            // last activated this window: the window asks for it again.
            if (focusState().active == top && hasDriver())
                driver().askActivation(*t);
            else
                WinSetActiveWindow(HWND_DESKTOP, top);
        }
    }
    return TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP swp)
{
    Window* w = findWindow(hwnd);
    if (!w || !swp)
        return FALSE;
    if (hwnd == HWND_DESKTOP)
        w = &desktopWindow();
    *swp = SWP{};
    swp->hwnd = hwnd;
    swp->x = w->rect.xLeft;
    swp->y = w->rect.yBottom;
    // A window given a negative size (it is empty) or one beyond the end of LONG's range (it
    // ends there) keeps it.
    sizeAsSet(*w, swp->cx, swp->cy);
    // The rectangle above is the current one even in these states; queryNormalPos gives the place
    // the window returns to.
    if (w->frame.minimized)
        swp->fl |= SWP_MINIMIZE;
    if (w->frame.maximized)
        swp->fl |= SWP_MAXIMIZE;
    swp->fl |= w->visibleFlag() ? SWP_SHOW : SWP_HIDE;
    return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL rect)
{
    Window* w = findWindow(hwnd);
    if (!w || !rect)
        return FALSE;
    if (hwnd == HWND_DESKTOP)
        w = &desktopWindow();
    *rect = RECTL{0, 0, w->cx(), w->cy()};
    return TRUE;
}

BOOL WinMapWindowPoints(HWND from, HWND to, PPOINTL points, LONG count)
{
    // Both windows must exist, but a count of zero or less converts nothing and still returns
    // TRUE.
    if (!findWindow(from) || !findWindow(to) || !points)
        return FALSE;
    for (LONG i = 0; i < count; ++i)
        points[i] = mapPoint(from, to, points[i]);
    return TRUE;
}

HWND WinWindowFromPoint(HWND parent, PPOINTL point, BOOL children)
{
    Window* p = findWindow(parent);
    if (!p || !point)
        return NULLHANDLE;
    if (parent == HWND_DESKTOP)
        p = &desktopWindow();
    // The point is in the parent's own coordinates, with its lower left corner at 0,0. The right
    // and top edges are already outside.
    if (point->x < 0 || point->y < 0 || point->x >= p->cx() || point->y >= p->cy())
        return NULLHANDLE;
    // The list runs from the top down, so the first visible child that holds the point is the one
    // seen there; hidden children let it through.
    for (HWND c : p->children) {
        Window* w = findWindow(c);
        if (!w || !w->visibleFlag())
            continue;
        if (point->x >= w->rect.xLeft && point->x < w->rect.xRight && point->y >= w->rect.yBottom &&
            point->y < w->rect.yTop) {
            if (!children)
                return c;
            // The recursive call expects the child's coordinates: the point 120,80 in a child
            // placed at 100,50 becomes 20,30.
            POINTL inner{point->x - w->rect.xLeft, point->y - w->rect.yBottom};
            HWND deeper = WinWindowFromPoint(c, &inner, TRUE);
            return deeper ? deeper : c;
        }
    }
    // No child holds the point, so the parent itself is hit. In the recursion this makes the
    // deepest window the result.
    return parent == HWND_DESKTOP ? HWND_DESKTOP : parent;
}

// ---- Focus, activation, capture ----

HWND WinQueryActiveWindow(HWND)
{
    return focusState().active;
}

BOOL WinSetFocus(HWND, HWND hwnd)
{
    FocusState& f = focusState();
    // Giving the focus to the desktop means that no window has it.
    if (hwnd == HWND_DESKTOP)
        hwnd = NULLHANDLE;
    if (hwnd && !findWindow(hwnd))
        return FALSE;
    // Activation first: its default processing may move the focus into the window.
    HWND top = topLevelOf(hwnd);
    if (top && f.active != top)
        WinSetActiveWindow(HWND_DESKTOP, top);
    // Tested after the activation, which may have put the focus here already; the window then does
    // not get a second WM_SETFOCUS.
    if (f.focus == hwnd)
        return TRUE;
    HWND old = f.focus;
    // Stored before either message goes out, so a procedure that asks for the focus during
    // WM_SETFOCUS sees the new owner. The loser is told first.
    f.focus = hwnd;
    if (old && findWindow(old))
        WinSendMsg(old, WM_SETFOCUS, MPFROMHWND(hwnd), MPFROMLONG(FALSE));
    // The loser's procedure may have moved the focus elsewhere while handling its message. This
    // window then never gained it and must not be told so.
    if (hwnd && f.focus == hwnd) {
        if (Window* w = findWindow(hwnd); w && hasDriver())
            driver().setFocus(*w);
        WinSendMsg(hwnd, WM_SETFOCUS, MPFROMHWND(old), MPFROMLONG(TRUE));
    }
    return TRUE;
}

HWND WinQueryFocus(HWND)
{
    return focusState().focus;
}

BOOL WinSetCapture(HWND, HWND hwnd)
{
    if (hwnd && !findWindow(hwnd))
        return FALSE;
    // NULLHANDLE and the desktop both release the capture. The previous holder gets no message.
    focusState().capture = hwnd == HWND_DESKTOP ? NULLHANDLE : hwnd;
    return TRUE;
}

HWND WinQueryCapture(HWND)
{
    return focusState().capture;
}

ULONG WinQueryMonitorRects(HWND, PRECTL rects, ULONG count)
{
    const Window& d = desktopWindow();
    const std::vector<RECTL> monitors =
        hasDriver() ? driver().monitorRects() : std::vector<RECTL>{RECTL{0, 0, d.cx(), d.cy()}};
    // Only as many as fit are written, but the full number is returned: with three monitors and
    // count 2, two are filled and the result is 3. A null rects just asks for the number.
    for (ULONG i = 0; rects && i < count && i < monitors.size(); ++i)
        rects[i] = monitors[i];
    return ULONG(monitors.size());
}
