// The records of the menu windows: each menu's items, found by its window, and the texts of
// items. Below the window class (menu.cpp), the layout and painting (menu_draw.cpp) and the
// menu session (menu_session.cpp), which all read them.
#include <cctype>

#include "platform/core/menu_private.h"
#include "platform/core/table.h"
#include "platform/core/window.h"

namespace pmcore::menu_impl {

std::map<HWND, Menu>& menus()
{
    static std::map<HWND, Menu> m;
    return m;
}

Menu* menuOf(HWND hwnd)
{
    return entryOf(menus(), hwnd);
}

ULONG styleOf(HWND hwnd)
{
    Window* w = findWindow(hwnd);
    return w ? w->style : 0;
}

std::string withoutTilde(const std::string& text)
{
    std::string s;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != '~')
            s += text[i];
    return s;
}

char mnemonicOf(const std::string& text)
{
    size_t t = text.find('~');
    if (t == std::string::npos || t + 1 >= text.size())
        return 0;
    return char(std::tolower(static_cast<unsigned char>(text[t + 1])));
}

Item* findItem(HWND hwnd, USHORT id, bool deep, HWND* holder)
{
    Menu* m = menuOf(hwnd);
    if (!m)
        return nullptr;
    for (Item& it : m->items) {
        if (it.id == id && !(it.style & MIS_SEPARATOR)) {
            if (holder)
                *holder = hwnd;
            return &it;
        }
        if (deep && it.submenu)
            if (Item* found = findItem(it.submenu, id, true, holder))
                return found;
    }
    return nullptr;
}

}  // namespace pmcore::menu_impl
