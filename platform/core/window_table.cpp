// The window table, the bottom floor of the core: the window records by handle, the registered
// classes, the focus state, the queries over the parent/owner tree, and the call of a window's
// procedure. It calls no other file of the core but the driver's interface; the files above it
// create, change and destroy windows (window.cpp).
#include <algorithm>
#include <cstdint>

#include "platform/core/driver.h"
#include "platform/core/window.h"

namespace pmcore {

namespace {

struct Table {
    std::map<HWND, std::unique_ptr<Window>> windows;
    std::vector<HWND> order;  // creation order, for paint order and enumeration
    std::map<std::string, WindowClass> classes;
    HWND nextHandle = 0x100;
    FocusState focus;
    int sendDepth = 0;  // WinSendMsg calls running
};

Table& table()
{
    static Table t;
    return t;
}

Window& specialWindow(HWND hwnd)
{
    Table& t = table();
    auto it = t.windows.find(hwnd);
    if (it == t.windows.end()) {
        auto w = std::make_unique<Window>();
        w->hwnd = hwnd;
        w->style = hwnd == HWND_DESKTOP ? WS_VISIBLE : 0;
        w->words.assign(UserWordsSize, 0);
        it = t.windows.emplace(hwnd, std::move(w)).first;
    }
    if (hwnd == HWND_DESKTOP && hasDriver())
        it->second->rect = driver().screenRect();
    return *it->second;
}

}  // namespace

Window* findWindow(HWND hwnd)
{
    if (hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT)
        return &specialWindow(hwnd);
    Table& t = table();
    auto it = t.windows.find(hwnd);
    if (it == t.windows.end())
        return nullptr;
    return it->second.get();
}

Window& desktopWindow()
{
    return specialWindow(HWND_DESKTOP);
}
Window& objectWindow()
{
    return specialWindow(HWND_OBJECT);
}

const WindowClass* findClass(const std::string& name)
{
    auto& c = table().classes;
    auto it = c.find(name);
    return it == c.end() ? nullptr : &it->second;
}

void registerClass(const WindowClass& windowClass)
{
    // Re-registering keeps the record's address (live windows point at it).
    table().classes[windowClass.name] = windowClass;
}

std::vector<HWND> allWindows()
{
    return table().order;
}

FocusState& focusState()
{
    return table().focus;
}

HWND topLevelOf(HWND hwnd)
{
    Window* w = findWindow(hwnd);
    while (w && w->parent != HWND_DESKTOP) {
        if (w->parent == NULLHANDLE || w->parent == HWND_OBJECT)
            return NULLHANDLE;
        w = findWindow(w->parent);
    }
    return w ? w->hwnd : NULLHANDLE;
}

bool isTopLevel(const Window& w)
{
    return w.parent == HWND_DESKTOP;
}

bool isFrameWindow(HWND hwnd)
{
    Window* w = findWindow(hwnd);
    return w && w->windowClass && w->windowClass->name == WC_FRAME;
}

bool isOnScreen(const Window& w)
{
    const Window* p = &w;
    while (p) {
        if (p->hwnd == HWND_DESKTOP)
            return true;
        if (p->hwnd == HWND_OBJECT || !p->visibleFlag())
            return false;
        p = findWindow(p->parent);
    }
    return false;
}

bool isInputEnabled(const Window& w)
{
    const Window* p = &w;
    while (p && p->hwnd != HWND_DESKTOP) {
        if (!p->enabledFlag())
            return false;
        p = findWindow(p->parent);
    }
    return p != nullptr;
}

// The window's lower left corner on the desktop, in 64 bits: a child of a frame at the end of
// LONG's range lies beyond it.
static std::pair<std::int64_t, std::int64_t> desktopOrigin(HWND hwnd)
{
    std::int64_t x = 0, y = 0;
    Window* w = findWindow(hwnd);
    while (w && w->hwnd != HWND_DESKTOP && w->hwnd != HWND_OBJECT) {
        x += w->rect.xLeft;
        y += w->rect.yBottom;
        w = findWindow(w->parent);
    }
    return {x, y};
}

POINTL mapPoint(HWND from, HWND to, POINTL p)
{
    auto [ax, ay] = desktopOrigin(from);
    auto [bx, by] = desktopOrigin(to);
    return POINTL{heldToLong(p.x + ax - bx), heldToLong(p.y + ay - by)};
}

Window& addWindow(std::unique_ptr<Window> record)
{
    Table& t = table();
    Window& w = *record;
    w.hwnd = t.nextHandle++;
    t.windows.emplace(w.hwnd, std::move(record));
    t.order.push_back(w.hwnd);
    return w;
}

void removeWindow(HWND hwnd)
{
    Table& t = table();
    t.order.erase(std::remove(t.order.begin(), t.order.end(), hwnd), t.order.end());
    for (auto& [h, other] : t.windows)
        if (other->owner == hwnd)
            other->owner = NULLHANDLE;
    t.windows.erase(hwnd);
}

MRESULT sendMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window* w = findWindow(hwnd);
    if (!w || !w->proc)
        return MRVOID;
    PFNWP proc = w->proc;
    ++table().sendDepth;
    MRESULT r = proc(hwnd, msg, mp1, mp2);
    --table().sendDepth;
    return r;
}

bool inSendMessage()
{
    return table().sendDepth > 0;
}

void resetWindowTable()
{
    Table& t = table();
    t.windows.clear();
    t.order.clear();
    // Classes stay registered: the layer's own classes are registered once per process.
    t.focus = FocusState{};
    t.sendDepth = 0;
}

}  // namespace pmcore

using namespace pmcore;

BOOL WinIsChild(HWND hwnd, HWND parent)
{
    Window* w = findWindow(hwnd);
    while (w && hwnd != NULLHANDLE) {
        if (w->hwnd == parent)
            return TRUE;
        if (w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT)
            return FALSE;
        w = findWindow(w->parent);
    }
    return FALSE;
}
