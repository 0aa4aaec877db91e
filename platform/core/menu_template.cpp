// Menus from templates: the registries of menu and icon templates, WinLoadMenu, the items of a
// menu window built from its template, and the system menu with the items added to it.
#include <map>

#include "platform/core/menu.h"
#include "platform/core/menu_private.h"
#include "platform/core/table.h"
#include "platform/core/window.h"

namespace pmcore::menu_impl {

namespace {

// System menu texts and the ids of its items.
constexpr const char* SysRestoreText = "~Restore";
constexpr const char* SysMoveText = "~Move";
constexpr const char* SysSizeText = "~Size";
constexpr const char* SysMinimizeText = "Mi~nimize";
constexpr const char* SysMaximizeText = "Ma~ximize";
constexpr const char* SysCloseText = "~Close";
constexpr USHORT SysMenuId = 0x8007;  // the system menu's one item, which holds the pull-down

std::map<ULONG, MenuTemplate>& templates()
{
    static std::map<ULONG, MenuTemplate> t;
    return t;
}

std::map<ULONG, IconTemplate>& icons()
{
    static std::map<ULONG, IconTemplate> i;
    return i;
}

void addItems(HWND hwnd, const std::vector<MenuItemTemplate>& items)
{
    for (const MenuItemTemplate& t : items) {
        MENUITEM mi{SHORT(MIT_END), USHORT(t.style), USHORT(t.attributes), t.id, NULLHANDLE, 0};
        if (!t.submenu.empty() || (t.style & MIS_SUBMENU)) {
            mi.afStyle |= MIS_SUBMENU;
            mi.hwndSubMenu = WinCreateWindow(HWND_DESKTOP, WC_MENU, "", 0, 0, 0, 0, 0, hwnd,
                                             HWND_TOP, t.id, nullptr, nullptr);
            addItems(mi.hwndSubMenu, t.submenu);
        }
        WinSendMsg(hwnd, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(t.text.c_str()));
    }
}

}  // namespace

std::vector<ExtraSysItem>& extraSysItems()
{
    static std::vector<ExtraSysItem> e;
    return e;
}

// Greys out what the frame's state makes meaningless: Restore of a normal frame, Maximize of
// a maximised one, Move and Size of a minimised or maximised one.
void updateSystemMenu(HWND sysMenu, HWND frame)
{
    Window* w = findWindow(frame);
    if (!w)
        return;
    bool mini = w->frame.minimized, maxi = w->frame.maximized;
    auto set = [&](USHORT id, bool disabled) {
        WinSendMsg(sysMenu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
                   MPFROM2SHORT(USHORT(MIA_DISABLED), disabled ? USHORT(MIA_DISABLED) : 0));
    };
    set(SC_RESTORE, !mini && !maxi);
    set(SC_MOVE, mini || maxi);
    set(SC_SIZE, mini || maxi || !(w->style & FS_SIZEBORDER));
    set(SC_MINIMIZE, mini || !(w->frame.createFlags & FCF_MINBUTTON));
    set(SC_MAXIMIZE, maxi || !(w->frame.createFlags & FCF_MAXBUTTON));
}

}  // namespace pmcore::menu_impl

namespace pmcore {

using namespace menu_impl;

// WC_MENU is registered with the frame classes when the layer starts (frame.cpp).
HWND createMenuWindow(HWND parent, HWND owner, const MenuTemplate& menu, ULONG style, ULONG id)
{
    HWND hwnd = WinCreateWindow(parent, WC_MENU, "", style, 0, 0, 0, 0, owner, HWND_TOP, id,
                                nullptr, nullptr);
    if (hwnd)
        addItems(hwnd, menu.items);
    return hwnd;
}

HWND createSystemMenu(HWND frame)
{
    MenuItemTemplate pull;
    pull.id = SysMenuId;
    pull.style = MIS_TEXT | MIS_SUBMENU;
    auto sys = [](const char* text, USHORT id) {
        MenuItemTemplate t;
        t.text = text;
        t.id = id;
        t.style = MIS_TEXT | MIS_SYSCOMMAND;
        return t;
    };
    pull.submenu = {sys(SysRestoreText, SC_RESTORE), sys(SysMoveText, SC_MOVE),
                    sys(SysSizeText, SC_SIZE), sys(SysMinimizeText, SC_MINIMIZE),
                    sys(SysMaximizeText, SC_MAXIMIZE)};
    MenuItemTemplate sep;
    sep.style = MIS_SEPARATOR;
    pull.submenu.push_back(sep);
    pull.submenu.push_back(sys(SysCloseText, SC_CLOSE));
    if (!extraSysItems().empty()) {
        pull.submenu.push_back(sep);
        for (const ExtraSysItem& e : extraSysItems())
            pull.submenu.push_back(sys(e.text.c_str(), e.id));
    }
    MenuTemplate t;
    t.items = {pull};
    return createMenuWindow(frame, frame, t, MS_TITLEBUTTON | WS_VISIBLE, FID_SYSMENU);
}

}  // namespace pmcore

using namespace pmcore;
using namespace pmcore::menu_impl;

void registerMenuTemplate(const MenuTemplate& menu)
{
    templates()[menu.id] = menu;
}

const MenuTemplate* findMenuTemplate(ULONG id)
{
    return entryOf(templates(), id);
}

void registerIconTemplate(const IconTemplate& icon)
{
    icons()[icon.id] = icon;
}

const IconTemplate* findIconTemplate(ULONG id)
{
    return entryOf(icons(), id);
}

void addSystemMenuItem(const std::string& text, USHORT id, SystemMenuAction action)
{
    for (ExtraSysItem& e : extraSysItems())
        if (e.id == id) {
            e = ExtraSysItem{text, id, action};
            return;
        }
    extraSysItems().push_back(ExtraSysItem{text, id, action});
}

HWND WinLoadMenu(HWND owner, HMODULE, ULONG id)
{
    const MenuTemplate* t = findMenuTemplate(id);
    if (!t)
        return NULLHANDLE;
    // A menu loaded onto a frame is its action bar; one loaded on the desktop is free-standing.
    if (owner && owner != HWND_DESKTOP && isFrameWindow(owner))
        return createMenuWindow(owner, owner, *t, MS_ACTIONBAR | WS_VISIBLE, FID_MENU);
    return createMenuWindow(HWND_DESKTOP, owner == HWND_DESKTOP ? NULLHANDLE : owner, *t, 0, id);
}
