// Menu windows (WC_MENU): the window class, its items and the MM_ messages that read and change
// them. The layout and painting, the menu session and the templates are in the other menu_*
// files (see menu_private.h).
#include "platform/core/menu.h"

#include <algorithm>
#include <cstring>

#include "platform/core/menu_private.h"
#include "platform/core/table.h"
#include "platform/core/window.h"

namespace pmcore::menu_impl {

// Keeps one record per menu window, made at WM_CREATE and dropped at WM_DESTROY, and answers the
// messages that read or change its items. Most item messages look the item up by id, often through
// the submenus too, and then work on the menu that really holds it, so that the right window is
// repainted. Item rectangles are only valid after a layout, so code that hands one out lays the
// menu out first. Mouse input, and keys while a menu is open, go on to the menu session, which
// must be ended before a menu's record disappears.
MRESULT onInsertItem(HWND hwnd, const MENUITEM* mi, PCSZ text)
{
    Menu* m = menuOf(hwnd);
    if (!m || !mi)
        return MRFROMLONG(MIT_ERROR);
    Item it;
    it.style = mi->afStyle;
    it.attr = mi->afAttribute;
    it.id = mi->id;
    it.text = text ? text : "";
    it.submenu = mi->hwndSubMenu;
    // A negative position or one past the end appends. With 3 items, position 1 pushes two items
    // down, while -1, 3 and 9 all give 3.
    size_t pos = (mi->iPosition < 0 || size_t(mi->iPosition) > m->items.size())
                     ? m->items.size()
                     : size_t(mi->iPosition);
    m->items.insert(m->items.begin() + long(pos), it);
    // The holding menu becomes the submenu's owner.
    if (it.submenu)
        WinSetOwner(it.submenu, hwnd);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    return MRFROMLONG(LONG(pos));
}

MRESULT onQueryItem(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    HWND holder = NULLHANDLE;
    // The low word of mp1 is the id and a non-zero high word searches the submenus too; holder
    // receives the menu window the item was found in.
    Item* it = findItem(hwnd, USHORT(SHORT1FROMMP(mp1)), SHORT2FROMMP(mp1) != 0, &holder);
    auto* mi = static_cast<MENUITEM*>(PVOIDFROMMP(mp2));
    if (!it || !mi)
        return MRFROMLONG(FALSE);
    Menu* m = menuOf(holder);
    // The position counts within the holder, not within hwnd. The pointer difference works because
    // the items lie side by side in the vector.
    mi->iPosition = SHORT(it - m->items.data());
    mi->afStyle = USHORT(it->style);
    mi->afAttribute = USHORT(it->attr);
    mi->id = it->id;
    mi->hwndSubMenu = it->submenu;
    mi->hItem = 0;
    return MRFROMLONG(TRUE);
}

MRESULT onSetItemAttr(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    HWND holder = NULLHANDLE;
    Item* it = findItem(hwnd, USHORT(SHORT1FROMMP(mp1)), SHORT2FROMMP(mp1) != 0, &holder);
    if (!it)
        return MRFROMLONG(FALSE);
    USHORT mask = USHORT(SHORT1FROMMP(mp2)), data = USHORT(SHORT2FROMMP(mp2));
    // Bits outside the mask keep their value and data bits outside it are ignored: attr 0110 with
    // mask 0010 and data 0000 becomes 0100.
    it->attr = (it->attr & ~ULONG(mask)) | (data & mask);
    WinInvalidateRect(holder, nullptr, FALSE);
    return MRFROMLONG(TRUE);
}

MRESULT onQueryItemText(HWND hwnd, MPARAM mp1, MPARAM mp2, bool lengthOnly)
{
    // The search is always deep, since the high word of mp1 carries the buffer size here and not a
    // search flag.
    Item* it = findItem(hwnd, USHORT(SHORT1FROMMP(mp1)), true);
    if (!it)
        return MRFROMLONG(0);
    if (lengthOnly)
        return MRFROMLONG(LONG(it->text.size()));
    LONG cch = SHORT2FROMMP(mp1);
    auto* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
    if (!buffer || cch <= 0)
        return MRFROMLONG(0);
    // One byte is kept for the terminator: a buffer of 5 gets "Form" from "Format" and the result
    // is 4. A buffer of 1 gets an empty string and 0.
    size_t n = std::min(size_t(cch - 1), it->text.size());
    it->text.copy(buffer, n);
    buffer[n] = 0;
    return MRFROMLONG(LONG(n));
}

MRESULT onDestroy(HWND hwnd)
{
    // The session goes first, while the record still exists, because ending it clears hilites and
    // hides windows that belong to this menu.
    endSessionOf(hwnd);
    if (Menu* m = menuOf(hwnd)) {
        // The submenu handles are copied out because erasing the record destroys its items, and
        // each destroyed submenu comes back here to erase its own record.
        std::vector<HWND> subs;
        for (const Item& it : m->items)
            if (it.submenu)
                subs.push_back(it.submenu);
        menus().erase(hwnd);
        for (HWND s : subs)
            WinDestroyWindow(s);
    }
    return MRVOID;
}

// The menu as a screen reader sees it: an action bar or a menu, each item a menu item named by
// its text without the mnemonic mark; an item that opens a submenu has the submenu's items.
MRESULT onQueryAccessInfo(HWND hwnd, PACCESSINFO info, SHORT item)
{
    Menu* m = menuOf(hwnd);
    if (!m || !info)
        return MRFROMLONG(FALSE);
    // A negative item asks about the menu itself: the default procedure answers first, then role
    // and item count are replaced.
    if (item < 0) {
        WinDefWindowProc(hwnd, WM_QUERYACCESSINFO, MPFROMP(info), MPFROMSHORT(item));
        info->role = isBar(hwnd) ? ACCROLE_MENUBAR : ACCROLE_MENU;
        info->items = LONG(m->items.size());
        return MRFROMLONG(TRUE);
    }
    if (size_t(item) >= m->items.size())
        return MRFROMLONG(FALSE);
    // The rectangle below is set by the layout only, and the menu may never have been painted.
    layoutMenu(hwnd);
    const Item& it = m->items[size_t(item)];
    if (it.style & MIS_SEPARATOR) {
        info->role = ACCROLE_SEPARATOR;
        return MRFROMLONG(TRUE);
    }
    info->role = ACCROLE_MENUITEM;
    info->itemWindow = it.submenu;
    info->rect = it.rect;
    // State bits are added to what info already holds, so the caller has to hand it over cleared.
    if (it.submenu)
        info->state |= ACCS_HASPOPUP;
    if (it.attr & MIA_CHECKED)
        info->state |= ACCS_CHECKED | ACCS_CHECKABLE;
    if (it.attr & MIA_DISABLED)
        info->state |= ACCS_DISABLED;
    if (m->hilite == item)
        info->state |= ACCS_FOCUSED | ACCS_SELECTED;
    std::string name = withoutTilde(it.text);
    if (name.empty() && (styleOf(hwnd) & MS_TITLEBUTTON))
        name = "System Menu";  // the title bar's button, drawn as a picture
    std::strncpy(info->name, name.c_str(), sizeof info->name - 1);
    if (char key = mnemonicOf(it.text))
        info->value[0] = key;  // the mnemonic, for the screen reader's key binding
    return MRFROMLONG(TRUE);
}

MRESULT menuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE:
        // The other handlers find the menu through this record; without one they report failure or
        // zero. FALSE lets the creation go on.
        menus()[hwnd] = Menu{};
        return MRFROMLONG(FALSE);
    case WM_DESTROY:
        return onDestroy(hwnd);
    case WM_PAINT:
        return paintMenu(hwnd);
    case WM_SIZE:
        return MRVOID;  // laid out again where its items' places are read
    case WM_MOUSEMOVE:
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON2UP:
    case WM_BUTTON3UP:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DBLCLK:
    case WM_BUTTON3DBLCLK:
        return onMouse(hwnd, msg, mp1);
    case WM_BUTTON1CLICK:
    case WM_BUTTON2CLICK:
    case WM_BUTTON3CLICK:
    case WM_BUTTON1MOTIONSTART:
    case WM_BUTTON2MOTIONSTART:
    case WM_BUTTON3MOTIONSTART:
        // The session works from presses and releases alone, so these are taken here and go no
        // further.
        return MRFROMLONG(TRUE);
    case WM_CHAR:
        // While a session runs, the key is taken whether or not it does something, and goes to the
        // session's deepest menu, not necessarily to hwnd.
        if (active()) {
            sessionKey(USHORT(SHORT1FROMMP(mp1)), USHORT(SHORT1FROMMP(mp2)),
                       USHORT(SHORT2FROMMP(mp2)));
            return MRFROMLONG(TRUE);
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case MM_INSERTITEM:
        return onInsertItem(hwnd, static_cast<const MENUITEM*>(PVOIDFROMMP(mp1)),
                            static_cast<PCSZ>(PVOIDFROMMP(mp2)));
    case MM_DELETEITEM: {
        HWND holder = NULLHANDLE;
        if (Item* it = findItem(hwnd, USHORT(SHORT1FROMMP(mp1)), SHORT2FROMMP(mp1) != 0, &holder)) {
            Menu* m = menuOf(holder);
            m->items.erase(m->items.begin() + (it - m->items.data()));
            WinInvalidateRect(holder, nullptr, FALSE);
        }
        Menu* m = menuOf(hwnd);
        // The count is that of hwnd itself, even when the item was deleted from a submenu.
        return MRFROMLONG(m ? LONG(m->items.size()) : 0);
    }
    case MM_QUERYITEM:
        return onQueryItem(hwnd, mp1, mp2);
    case WM_QUERYACCESSINFO:
        return onQueryAccessInfo(hwnd, static_cast<PACCESSINFO>(PVOIDFROMMP(mp1)),
                                 SHORT(SHORT1FROMMP(mp2)));
    case MM_QUERYITEMCOUNT: {
        Menu* m = menuOf(hwnd);
        return MRFROMLONG(m ? LONG(m->items.size()) : 0);
    }
    case MM_SETITEMATTR:
        return onSetItemAttr(hwnd, mp1, mp2);
    case MM_QUERYITEMATTR: {
        Item* it = findItem(hwnd, USHORT(SHORT1FROMMP(mp1)), SHORT2FROMMP(mp1) != 0);
        return MRFROMLONG(it ? LONG(it->attr & LONGFROMMP(mp2)) : 0);
    }
    case MM_SETITEMTEXT: {
        HWND holder = NULLHANDLE;
        Item* it = findItem(hwnd, USHORT(SHORT1FROMMP(mp1)), true, &holder);
        if (!it)
            return MRFROMLONG(FALSE);
        it->text = mp2 ? static_cast<PCSZ>(PVOIDFROMMP(mp2)) : "";
        WinInvalidateRect(holder, nullptr, FALSE);
        return MRFROMLONG(TRUE);
    }
    case MM_QUERYITEMTEXT:
        return onQueryItemText(hwnd, mp1, mp2, false);
    case MM_QUERYITEMTEXTLENGTH:
        return onQueryItemText(hwnd, mp1, mp2, true);
    case MM_ITEMIDFROMPOSITION: {
        Menu* m = menuOf(hwnd);
        size_t pos = size_t(SHORT1FROMMP(mp1));
        return MRFROMLONG(m && pos < m->items.size() ? m->items[pos].id : LONG(MIT_NONE));
    }
    case MM_ITEMPOSITIONFROMID: {
        Menu* m = menuOf(hwnd);
        if (m)
            for (size_t i = 0; i < m->items.size(); ++i)
                if (m->items[i].id == USHORT(SHORT1FROMMP(mp1)))
                    return MRFROMLONG(LONG(i));
        return MRFROMLONG(LONG(MIT_NONE));
    }
    case MM_QUERYITEMRECT: {
        HWND holder = NULLHANDLE;
        Item* it = findItem(hwnd, USHORT(SHORT1FROMMP(mp1)), SHORT2FROMMP(mp1) != 0, &holder);
        auto* r = static_cast<RECTL*>(PVOIDFROMMP(mp2));
        if (!it || !r)
            return MRFROMLONG(FALSE);
        // The rectangle is in the holder's coordinates. Laying out changes rectangles but does not
        // move the items, so the pointer stays valid.
        layoutMenu(holder);
        *r = it->rect;
        return MRFROMLONG(TRUE);
    }
    case MM_SELECTITEM:
        return MRFROMLONG(FALSE);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pmcore::menu_impl

namespace pmcore {

void registerMenuClasses()
{
    // CS_SIZEREDRAW repaints the whole menu after a size change, which WM_SIZE above relies on, as
    // painting is what lays it out again.
    registerClass(WindowClass{WC_MENU, menu_impl::menuProc, CS_SIZEREDRAW | CS_SAVEBITS, 0});
}

}  // namespace pmcore
