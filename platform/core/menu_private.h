// Inside the menu windows: the records of a menu and its items, and what the parts of the menu
// code call of each other. menu_items.cpp holds the records of the menus and their items,
// menu.cpp the window class and its messages, menu_draw.cpp the layout and the painting,
// menu_session.cpp the menu session and the keyboard interface, menu_template.cpp the
// templates, WinLoadMenu and the system menu.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/pm.h"

namespace pmcore::menu_impl {

struct MenuSize {
    LONG cx, cy;
};

struct Item {
    ULONG style = MIS_TEXT;
    ULONG attr = 0;
    USHORT id = 0;
    std::string text;
    HWND submenu = NULLHANDLE;
    RECTL rect{};  // in the menu window, set by the layout
};

struct Menu {
    std::vector<Item> items;
    int hilite = -1;
};

// An item added to every system menu (addSystemMenuItem), with what it does when chosen.
struct ExtraSysItem {
    std::string text;
    USHORT id;
    SystemMenuAction action;
};

// ---- The menu windows' records and their items (menu_items.cpp) ----
std::map<HWND, Menu>& menus();
Menu* menuOf(HWND hwnd);
ULONG styleOf(HWND hwnd);
inline bool isBar(HWND hwnd)
{
    return (styleOf(hwnd) & (MS_ACTIONBAR | MS_TITLEBUTTON)) != 0;
}
std::string withoutTilde(const std::string& text);
char mnemonicOf(const std::string& text);
inline bool selectable(const Item& it)
{
    return !(it.style & MIS_SEPARATOR) && !(it.attr & MIA_DISABLED);
}
Item* findItem(HWND hwnd, USHORT id, bool deep, HWND* holder = nullptr);

// ---- Layout and painting (menu_draw.cpp) ----
constexpr LONG PopupBorder = 2;
// Places the items of a menu window in it; for a pop-up menu returns the size it needs. Done
// where the items' places are read (painting, hit tests, item rectangles, opening a pop-up),
// not as items come and go: measuring texts loads the menu's font, which a menu built while
// its window is hidden does not need yet.
MenuSize layoutMenu(HWND hwnd);
MRESULT paintMenu(HWND hwnd);  // WM_PAINT

// ---- The menu session (menu_session.cpp) ----
bool active();  // a menu is open or the action bar selected
void endSession();
// Ends the session when hwnd is one of its menus (a menu window going away).
void endSessionOf(HWND hwnd);
void sessionKey(USHORT fl, USHORT ch, USHORT vk);
MRESULT onMouse(HWND hwnd, ULONG msg, MPARAM mp1);

// ---- Templates and the system menu (menu_template.cpp) ----
std::vector<ExtraSysItem>& extraSysItems();
// Greys out what the frame's state makes meaningless.
void updateSystemMenu(HWND sysMenu, HWND frame);

}  // namespace pmcore::menu_impl
