// A window's life in the table: creation and destruction, showing and hiding, a new parent, a
// new place or size, and the activation (WinSetActiveWindow), which a window that goes away or
// hides hands on. Above the table and the queue (a destroyed window's timers stop); below the
// rest of the API.
#include "platform/core/window.h"

#include <algorithm>
#include <cstring>

#include "platform/core/driver.h"
#include "platform/core/modal.h"
#include "platform/core/queue.h"

namespace pmcore {

namespace {

void unlinkFromParent(Window& w)
{
    if (Window* p = findWindow(w.parent)) {
        auto& c = p->children;
        c.erase(std::remove(c.begin(), c.end(), w.hwnd), c.end());
    }
}

void linkToParent(Window& w, HWND parent, HWND insertBehind)
{
    Window* p = findWindow(parent);
    if (!p)
        return;
    w.parent = parent;
    auto& c = p->children;
    if (insertBehind == HWND_BOTTOM) {
        c.push_back(w.hwnd);
        return;
    }
    auto it = std::find(c.begin(), c.end(), insertBehind);
    if (insertBehind != HWND_TOP && insertBehind != NULLHANDLE && it != c.end())
        c.insert(it + 1, w.hwnd);
    else
        c.insert(c.begin(), w.hwnd);
}

void invalidateTree(Window& w)
{
    w.invalid.clear();
    w.invalid.add(RECTL{0, 0, w.cx(), w.cy()});
    for (HWND c : w.children)
        if (Window* cw = findWindow(c))
            invalidateTree(*cw);
    if (hasDriver())
        driver().wake();
}

void copyPresParams(Window& w, PVOID presParams)
{
    if (!presParams)
        return;
    auto* pp = static_cast<const PRESPARAMS*>(presParams);
    const BYTE* p = reinterpret_cast<const BYTE*>(pp->aparam);
    const BYTE* end = p + pp->cb;
    while (p + 2 * sizeof(ULONG) <= end) {
        ULONG id, cb;
        std::memcpy(&id, p, sizeof id);
        std::memcpy(&cb, p + sizeof id, sizeof cb);
        const BYTE* data = p + 2 * sizeof(ULONG);
        if (data + cb > end)
            break;
        w.presParams[id].assign(data, data + cb);
        p = data + cb;
    }
}

// After the active window went away (destroyed or hidden), PM activates another: the
// top-level window of its owner when that can take input, else the topmost one that can.
void activateAnother(HWND gone, HWND owner)
{
    if (focusState().active != NULLHANDLE && focusState().active != gone)
        return;
    focusState().active = NULLHANDLE;
    auto usable = [&](HWND h) {
        Window* w = findWindow(h);
        return w && h != gone && !w->destroying && isTopLevel(*w) && w->visibleFlag() &&
               w->enabledFlag();
    };
    HWND candidate = topLevelOf(owner);
    if (!usable(candidate)) {
        candidate = NULLHANDLE;
        for (HWND h : desktopWindow().children)
            if (usable(h)) {
                candidate = h;
                break;
            }
    }
    if (candidate)
        WinSetActiveWindow(HWND_DESKTOP, candidate);
}

}  // namespace

std::string refusedWindowClass;

HWND createWindow(HWND parent, const WindowClass& windowClass, PCSZ text, ULONG style, LONG x,
                  LONG y, LONG cx, LONG cy, HWND owner, HWND insertBehind, ULONG id, PVOID ctlData,
                  PVOID presParams)
{
    if (!findWindow(parent) || windowClass.name == refusedWindowClass)
        return NULLHANDLE;
    auto record = std::make_unique<Window>();
    Window& w = *record;
    w.windowClass = &windowClass;
    w.proc = windowClass.proc;
    w.style = style;
    w.id = id;
    w.owner = findWindow(owner) ? owner : NULLHANDLE;
    w.rect = RECTL{x, y, farEdge(x, cx), farEdge(y, cy)};
    w.text = text ? text : "";
    w.words.assign(UserWordsSize + windowClass.windowData, 0);
    copyPresParams(w, presParams);
    HWND hwnd = addWindow(std::move(record)).hwnd;
    linkToParent(w, parent, insertBehind);
    if (hasDriver()) {
        driver().createWidget(w);
        // A new widget shows above its siblings; one created lower in the z-order (a dialog's
        // controls go in at the bottom, so that the first of a template is on top) is put in
        // its place, or a group box would hide the controls drawn inside it before it.
        Window* p = findWindow(parent);
        if (p && parent != HWND_DESKTOP && !p->children.empty() && p->children.front() != hwnd)
            driver().restack(*p);
    }

    CREATESTRUCT cs{presParams, ctlData, id, insertBehind, owner, cy,
                    cx,         y,       x,  style,        text,  windowClass.name.c_str(),
                    parent};
    if (LONGFROMMR(sendMessage(hwnd, WM_CREATE, MPFROMP(ctlData), MPFROMP(&cs)))) {
        destroyWindow(hwnd);
        return NULLHANDLE;
    }
    Window* created = findWindow(hwnd);
    if (!created)
        return NULLHANDLE;
    if (created->cx() > 0 || created->cy() > 0)
        sendMessage(hwnd, WM_SIZE, MPFROM2SHORT(0, 0),
                    MPFROM2SHORT(USHORT(created->cx()), USHORT(created->cy())));
    created = findWindow(hwnd);
    if (created && created->visibleFlag()) {
        invalidateTree(*created);
        if (hasDriver())
            driver().setVisible(*created);
    }
    return hwnd;
}

void destroyWindow(HWND hwnd)
{
    Window* w = findWindow(hwnd);
    if (!w || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT || w->destroying)
        return;
    w->destroying = true;
    FocusState& f = focusState();
    if (f.focus == hwnd || WinIsChild(f.focus, hwnd))
        f.focus = NULLHANDLE;
    if (f.capture == hwnd)
        f.capture = NULLHANDLE;
    bool wasActive = f.active == hwnd;
    HWND owner = w->owner;
    if (wasActive)
        f.active = NULLHANDLE;
    sendMessage(hwnd, WM_DESTROY, MPVOID, MPVOID);
    // The children go after their parent has had WM_DESTROY, as PM does it.
    w = findWindow(hwnd);
    if (!w)
        return;
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        destroyWindow(c);
    // Windows it owns go too (PM destroys owned top-level windows with their owner).
    for (HWND other : allWindows()) {
        Window* o = findWindow(other);
        if (o && o->owner == hwnd && !o->destroying && isTopLevel(*o))
            destroyWindow(other);
    }
    w = findWindow(hwnd);
    if (!w)
        return;
    stopTimersOf(hwnd);
    if (hasDriver())
        driver().destroyWidget(*w);
    unlinkFromParent(*w);
    removeWindow(hwnd);
    if (wasActive)
        activateAnother(hwnd, owner);
}

void setVisible(Window& w, bool visible)
{
    if (w.visibleFlag() == visible)
        return;
    HWND hwnd = w.hwnd;
    if (visible)
        w.style |= WS_VISIBLE;
    else
        w.style &= ~WS_VISIBLE;
    if (visible)
        invalidateTree(w);
    if (hasDriver())
        driver().setVisible(w);
    sendMessage(hwnd, WM_SHOW, MPFROMLONG(visible), MPVOID);
    if (!visible && focusState().active == hwnd) {
        Window* again = findWindow(hwnd);
        activateAnother(hwnd, again ? again->owner : NULLHANDLE);
    }
}

void setParent(Window& w, HWND newParent, bool redraw)
{
    if (!findWindow(newParent) || newParent == w.hwnd || WinIsChild(newParent, w.hwnd))
        return;
    if (newParent == w.parent)
        return;
    unlinkFromParent(w);
    linkToParent(w, newParent, HWND_TOP);
    if (hasDriver())
        driver().reparentWidget(w);
    if (redraw && isOnScreen(w))
        invalidateTree(w);
}

void applyWindowPos(Window& w, const SWP& swp)
{
    HWND hwnd = w.hwnd;
    RECTL old = w.rect;
    RECTL next = old;
    if (swp.fl & SWP_MOVE) {
        // A window cut off at the end of LONG's range keeps its size as set.
        LONG cx = farEdge(old.xLeft, w.frame.setCx) == old.xRight ? w.frame.setCx : w.cx();
        LONG cy = farEdge(old.yBottom, w.frame.setCy) == old.yTop ? w.frame.setCy : w.cy();
        next = RECTL{swp.x, swp.y, farEdge(swp.x, cx), farEdge(swp.y, cy)};
    }
    if (swp.fl & SWP_SIZE) {
        next.xRight = farEdge(next.xLeft, swp.cx);
        next.yTop = farEdge(next.yBottom, swp.cy);
        w.frame.setCx = swp.cx;
        w.frame.setCy = swp.cy;
    }
    LONG ocx = w.cx(), ocy = w.cy();
    bool moved = next.xLeft != old.xLeft || next.yBottom != old.yBottom;
    bool sized = (next.xRight - next.xLeft) != ocx || (next.yTop - next.yBottom) != ocy;
    if (!moved && !sized)
        return;
    w.rect = next;
    if (sized) {
        // Pixels keep their PM coordinates (anchored at the lower left); what is new, or all
        // of it for CS_SIZEREDRAW, must be painted.
        if (w.windowClass && (w.windowClass->style & CS_SIZEREDRAW)) {
            w.invalid.clear();
            w.invalid.add(RECTL{0, 0, w.cx(), w.cy()});
        } else {
            w.invalid.add(RECTL{ocx, 0, w.cx(), w.cy()});
            w.invalid.add(RECTL{0, ocy, w.cx(), w.cy()});
            w.invalid.intersect(RECTL{0, 0, w.cx(), w.cy()});
        }
    }
    if (hasDriver())
        driver().setGeometry(w);
    if (moved && w.windowClass && (w.windowClass->style & CS_MOVENOTIFY))
        sendMessage(hwnd, WM_MOVE, MPVOID, MPVOID);
    if (sized)
        sendMessage(
            hwnd, WM_SIZE, MPFROM2SHORT(USHORT(ocx), USHORT(ocy)),
            MPFROM2SHORT(USHORT(next.xRight - next.xLeft), USHORT(next.yTop - next.yBottom)));
}

}  // namespace pmcore

using namespace pmcore;

BOOL WinSetActiveWindow(HWND, HWND hwnd)
{
    HWND asked = topLevelOf(hwnd);
    if (!asked)
        return FALSE;
    // A window a modal dialog keeps from input hands the activation to that dialog, which
    // comes in front of it (ActivatingAWindowKeptFromInputActivatesItsTopmostModalWindow,
    // ModalDisplayTest).
    HWND top = asked;
    if (ModalLoop* front = modalLoopInFrontOf(asked)) {
        if (!front->hwnd) {
            front->bringToFront();  // a native dialog of the driver's (the file dialog)
            return TRUE;
        }
        top = front->hwnd;
    }
    FocusState& f = focusState();
    f.nativeActive = false;
    if (f.active == top) {
        // The display may have activated the disabled window in the dialog's stead.
        if (Window* t = findWindow(top); t && top != asked && hasDriver())
            driver().activate(*t);
        return TRUE;
    }
    HWND old = f.active;
    f.active = top;
    if (old && findWindow(old))
        WinSendMsg(old, WM_ACTIVATE, MPFROMLONG(FALSE), MPFROMHWND(top));
    if (Window* t = findWindow(top)) {
        if (hasDriver())
            driver().activate(*t);
        WinSendMsg(top, WM_ACTIVATE, MPFROMLONG(TRUE), MPFROMHWND(old));
    }
    return TRUE;
}
