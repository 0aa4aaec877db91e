// The menu session: the one open menu (the action bar, the system menu or a pop-up menu with
// its open pull-downs) following the pointer and the keyboard, and sending the chosen command;
// the frame's keyboard interface to its menus, and WinPopupMenu.
#include <algorithm>
#include <cctype>

#include "platform/core/driver.h"
#include "platform/core/menu.h"
#include "platform/core/menu_private.h"
#include "platform/core/window.h"

namespace pmcore::menu_impl {

// ---- The menu session ----

struct Session {
    // Also tells whether a session runs at all: null means none.
    HWND root = NULLHANDLE;    // the action bar, system menu or pop-up menu
    HWND target = NULLHANDLE;  // receives WM_COMMAND / WM_SYSCOMMAND
    // While a session runs this holds at least the root, so back() and size() - 1 are valid.
    std::vector<HWND> open;    // root, then the open pull-downs, deepest last
    ULONG flags = 0;           // PU_ flags of a pop-up menu
    // The window that had the focus before the session and gets it back at the end.
    HWND savedFocus = NULLHANDLE;
    int heldButton = 0;        // the button that brought the menu up, still held
    // Lets a release outside the menu tell a drag that went over an item from a plain click that
    // brought the menu up.
    bool touchedItem = false;  // the pointer has been over an item
    bool rootIsPopup = false;
};
// There is one session for the whole program; beginning another ends the one before it.
Session session;

bool active()
{
    return session.root != NULLHANDLE;
}

// Does nothing when the hilite is already there, so that a stream of mouse moves over one item
// causes no repainting.
void setHilite(HWND hwnd, int index)
{
    Menu* m = menuOf(hwnd);
    if (!m || m->hilite == index)
        return;
    m->hilite = index;
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

RECTL desktopRectOf(HWND hwnd)
{
    Window* w = findWindow(hwnd);
    POINTL o{0, 0};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &o, 1);
    return RECTL{o.x, o.y, farEdge(o.x, w ? w->cx() : 0), farEdge(o.y, w ? w->cy() : 0)};
}

// The window must have a menu record and index must name one of its items; neither is checked. The
// sums are made in 64 bits because an edge plus the origin can exceed a LONG before it is held to
// that range.
RECTL itemDesktopRect(HWND hwnd, int index)
{
    layoutMenu(hwnd);
    RECTL r = menuOf(hwnd)->items[size_t(index)].rect;
    POINTL o{0, 0};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &o, 1);
    return RECTL{heldToLong(std::int64_t(r.xLeft) + o.x), heldToLong(std::int64_t(r.yBottom) + o.y),
                 heldToLong(std::int64_t(r.xRight) + o.x), heldToLong(std::int64_t(r.yTop) + o.y)};
}

RECTL screenRect()
{
    SWP d{};
    WinQueryWindowPos(HWND_DESKTOP, &d);
    return RECTL{d.x, d.y, farEdge(d.x, d.cx), farEdge(d.y, d.cy)};
}

// Shows a pop-up menu window with its lower left corner at (x, y) on the desktop, kept inside
// the screen when constrain says so.
void showPopupAt(HWND popup, LONG x, LONG y, bool hconstrain, bool vconstrain)
{
    MenuSize size = layoutMenu(popup);
    RECTL s = screenRect();
    // On a screen 1024 wide, a menu 144 wide asked for at 1000 moves to 880. The outer max makes
    // the left edge win for a menu wider than the screen.
    if (hconstrain)
        x = std::max(s.xLeft, std::min(x, s.xRight - size.cx));
    if (vconstrain)
        y = std::max(s.yBottom, std::min(y, s.yTop - size.cy));
    // The driver must make the window a pop-up before the call below first shows it.
    if (Window* w = findWindow(popup))
        driver().makePopup(*w);
    WinSetWindowPos(popup, HWND_TOP, x, y, size.cx, size.cy,
                    SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
    layoutMenu(popup);
    // Needed even when size and place are unchanged, since openSubmenu sets the hilite directly
    // without asking for a repaint.
    WinInvalidateRect(popup, nullptr, FALSE);
}

// Keeps the menus 0 to level. With a bar, its pull-down and a submenu open, level 0 hides the
// submenu, then the pull-down. Each leaves the list before it is hidden, so calls made meanwhile
// no longer find it.
void closeDeeperThan(size_t level)
{
    while (session.open.size() > level + 1) {
        HWND h = session.open.back();
        session.open.pop_back();
        setHilite(h, -1);
        WinShowWindow(h, FALSE);
    }
}

// Opens the pull-down of item index of the menu at level; firstItem hilites its first item.
void openSubmenu(size_t level, int index, bool firstItem)
{
    HWND hwnd = session.open[level];
    Menu* m = menuOf(hwnd);
    // Done before looking for a submenu, so moving to an item without one still closes the
    // pull-down left open by its neighbour.
    closeDeeperThan(level);
    HWND sub = m->items[size_t(index)].submenu;
    if (!sub)
        return;
    MenuSize size = layoutMenu(sub);
    RECTL ir = itemDesktopRect(hwnd, index);
    RECTL s = screenRect();
    LONG x, y;
    if (isBar(hwnd)) {
        x = ir.xLeft;
        // A window's position is its lower left corner, so the height is subtracted: an item with
        // its bottom at 700 and a menu 120 high give 580.
        y = ir.yBottom - size.cy;  // below the item
        if (y < s.yBottom)
            y = ir.yTop;  // no room below: above it
    } else {
        RECTL pr = desktopRectOf(hwnd);
        x = pr.xRight - PopupBorder;
        // The border is added so that first items line up: with the item's top at 300 and a height
        // of 51, y is 251, the menu's top 302 and its first item's top 300.
        y = ir.yTop + PopupBorder - size.cy;
        // No room at the right puts the submenu at the left, overlapping the parent's border by
        // the same amount.
        if (x + size.cx > s.xRight)
            x = pr.xLeft - size.cx + PopupBorder;
    }
    session.open.push_back(sub);
    Menu* sm = menuOf(sub);
    // Written directly, as showPopupAt repaints anyway. If no item can be selected it stays -1.
    sm->hilite = -1;
    if (firstItem)
        for (size_t i = 0; i < sm->items.size(); ++i)
            if (selectable(sm->items[i])) {
                sm->hilite = int(i);
                break;
            }
    showPopupAt(sub, x, y, true, true);
}

void endSession()
{
    if (!active())
        return;
    // The session is cleared before anything is hidden or refocused. Messages caused by those
    // calls then find no session, and a nested endSession returns at once.
    Session s = session;
    session = Session{};
    for (size_t i = s.open.size(); i-- > 0;) {
        setHilite(s.open[i], -1);
        // The action bar and the system menu's button are part of the frame and stay visible; only
        // a pop-up root is hidden.
        if (i > 0 || s.rootIsPopup)
            WinShowWindow(s.open[i], FALSE);
    }
    // Released only if the root still has it, so a capture set by someone else meanwhile is kept.
    if (WinQueryCapture(HWND_DESKTOP) == s.root)
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    // The window may have been destroyed while the menu was open.
    if (s.savedFocus && findWindow(s.savedFocus))
        WinSetFocus(HWND_DESKTOP, s.savedFocus);
}

void endSessionOf(HWND hwnd)
{
    if (session.root == hwnd ||
        std::find(session.open.begin(), session.open.end(), hwnd) != session.open.end())
        endSession();
}

void beginSession(HWND root, HWND target, bool rootIsPopup, ULONG flags, int heldButton)
{
    // Ending the old session first gives the focus back, so the focus saved below is the program's
    // own window and not a menu.
    if (active())
        endSession();
    session = Session{};
    session.root = root;
    session.target = target;
    session.open = {root};
    session.flags = flags;
    session.rootIsPopup = rootIsPopup;
    session.heldButton = heldButton;
    // Must be read before the root takes the focus two lines down.
    session.savedFocus = WinQueryFocus(HWND_DESKTOP);
    // With the capture, mouse messages reach the root wherever the pointer is, including presses
    // outside the menus that should close them.
    WinSetCapture(HWND_DESKTOP, root);
    WinSetFocus(HWND_DESKTOP, root);
}

void choose(HWND hwnd, int index)
{
    Menu* m = menuOf(hwnd);
    // Item, target and frame are all taken before endSession, which clears the session; the copy
    // also outlives changes to the menu.
    Item it = m->items[size_t(index)];
    HWND target = session.target;
    HWND frame = WinQueryWindow(session.root, QW_OWNER);
    // The menus are gone before the command runs, so an action may open a window or another menu.
    endSession();
    // An added system menu item runs its action here and posts nothing; the other items become a
    // message to the target.
    for (const ExtraSysItem& e : extraSysItems())
        if ((it.style & MIS_SYSCOMMAND) && e.id == it.id && e.action) {
            e.action(frame);
            return;
        }
    ULONG msg = (it.style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : WM_COMMAND;
    // Posted, not sent, so the command runs after the current input message has been dealt with.
    WinPostMsg(target, msg, MPFROMSHORT(it.id), MPFROM2SHORT(CMDSRC_MENU, TRUE));
}

struct Hit {
    int level = -1;
    int index = -1;
};

// Searches from the deepest menu up, so where a submenu overlaps its parent the submenu wins.
// Level -1 means outside every open menu; index -1 with a level means on a menu but on none of its
// items, such as its border.
Hit hitTest(POINTL p)
{
    for (size_t l = session.open.size(); l-- > 0;) {
        HWND h = session.open[l];
        RECTL r = desktopRectOf(h);
        // Right and top edges are outside, so neighbouring items do not both claim the pixel
        // between them.
        if (p.x < r.xLeft || p.x >= r.xRight || p.y < r.yBottom || p.y >= r.yTop)
            continue;
        Hit hit{int(l), -1};
        layoutMenu(h);
        Menu* m = menuOf(h);
        POINTL q{p.x - r.xLeft, p.y - r.yBottom};
        for (size_t i = 0; i < m->items.size(); ++i) {
            const RECTL& ir = m->items[i].rect;
            if (q.x >= ir.xLeft && q.x < ir.xRight && q.y >= ir.yBottom && q.y < ir.yTop)
                hit.index = int(i);
        }
        return hit;
    }
    return Hit{};
}

bool buttonChooses(int button)
{
    // An action bar or system menu accepts any button. A pop-up menu accepts those named in its
    // flags, or with none named, button 1 and the one that brought it up.
    if (!session.rootIsPopup)
        return true;
    ULONG f = session.flags;
    if (!(f & (PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 | PU_MOUSEBUTTON3)))
        return button == 1 || button == session.heldButton;
    return (button == 1 && (f & PU_MOUSEBUTTON1)) || (button == 2 && (f & PU_MOUSEBUTTON2)) ||
           (button == 3 && (f & PU_MOUSEBUTTON3));
}

void sessionMove(POINTL p)
{
    Hit h = hitTest(p);
    if (h.level < 0) {
        // Only the deepest menu loses its hilite; in the menus above, it marks the way to the open
        // one.
        HWND deepest = session.open.back();
        if (!isBar(deepest))
            setHilite(deepest, -1);
        return;
    }
    HWND hwnd = session.open[size_t(h.level)];
    Menu* m = menuOf(hwnd);
    // A border, separator or disabled item clears the hilite in the deepest menu only, for the
    // same reason.
    if (h.index < 0 || !selectable(m->items[size_t(h.index)])) {
        if (!isBar(hwnd) && size_t(h.level) + 1 == session.open.size())
            setHilite(hwnd, -1);
        return;
    }
    session.touchedItem = true;
    if (isBar(hwnd)) {
        // The pointer walks along the action bar only while one of its pull-downs is open.
        if (session.open.size() > 1 && m->hilite != h.index) {
            setHilite(hwnd, h.index);
            openSubmenu(size_t(h.level), h.index, false);
        }
        return;
    }
    setHilite(hwnd, h.index);
    const Item& it = m->items[size_t(h.index)];
    // Without this test each move within the item would close and reopen its submenu.
    bool alreadyOpen = size_t(h.level) + 1 < session.open.size() &&
                       session.open[size_t(h.level) + 1] == it.submenu;
    if (it.submenu && !alreadyOpen)
        openSubmenu(size_t(h.level), h.index, false);
    else if (!it.submenu)
        closeDeeperThan(size_t(h.level));
}

void sessionPress(POINTL p)
{
    Hit h = hitTest(p);
    if (h.level < 0) {
        endSession();  // a press outside every open menu closes them, and is taken
        return;
    }
    HWND hwnd = session.open[size_t(h.level)];
    Menu* m = menuOf(hwnd);
    // Pressing a separator or disabled item does nothing and leaves the menu open.
    if (h.index < 0 || !selectable(m->items[size_t(h.index)]))
        return;
    if (!isBar(hwnd)) {
        // A press on a pull-down's submenu item opens that submenu.
        setHilite(hwnd, h.index);
        if (m->items[size_t(h.index)].submenu)
            openSubmenu(size_t(h.level), h.index, false);
        else
            closeDeeperThan(size_t(h.level));
        // The choice itself waits for the release, so the user can still slide to another item.
        return;
    }
    if (m->hilite == h.index && session.open.size() > 1) {
        endSession();  // a press on the open item closes its pull-down
        return;
    }
    setHilite(hwnd, h.index);
    // For a bar item without a submenu this only closes what was open; the hilite stays, and the
    // release then chooses the item.
    openSubmenu(size_t(h.level), h.index, false);
}

void sessionRelease(POINTL p, int button)
{
    bool held = button == session.heldButton;
    // Only the first release of that button counts as the end of the opening drag.
    if (held)
        session.heldButton = 0;
    Hit h = hitTest(p);
    if (h.level < 0) {
        if (held && session.touchedItem)
            endSession();  // dragged over the menu and let go outside it
        // A quick click that opened a menu without reaching an item leaves it open for the next
        // click.
        return;
    }
    HWND hwnd = session.open[size_t(h.level)];
    Menu* m = menuOf(hwnd);
    if (h.index < 0)
        return;
    const Item& it = m->items[size_t(h.index)];
    // Releasing on an item with a submenu keeps that submenu open.
    if (!selectable(it) || it.submenu)
        return;
    // A bar item is chosen only if it is the hilited one, so letting go over a different one does
    // nothing.
    if (isBar(hwnd) && m->hilite != h.index)
        return;
    // held is tested separately because heldButton was cleared above.
    if (buttonChooses(button) || held)
        choose(hwnd, h.index);
}

// Finds the next selectable item in direction dir, wrapping at both ends, and returns from when
// there is none or the menu is empty.
int stepItem(const Menu& m, int from, int dir)
{
    int n = int(m.items.size());
    for (int k = 1; k <= n; ++k) {
        // The remainder of a negative number is negative in C++, so n is added: with 4 items, from
        // 0 going back gives -1, then 3; from 3 going on gives 0.
        int i = ((from + dir * k) % n + n) % n;
        if (from < 0 && dir > 0)
            i = (k - 1) % n;
        if (selectable(m.items[size_t(i)]))
            return i;
    }
    return from;
}

// Opens or chooses item index of the menu at level, as Enter or its mnemonic does.
void activateItem(size_t level, int index)
{
    HWND hwnd = session.open[level];
    Menu* m = menuOf(hwnd);
    // Comes before choose, which ends the session and clears the hilite again.
    setHilite(hwnd, index);
    if (m->items[size_t(index)].submenu)
        openSubmenu(level, index, true);
    else
        choose(hwnd, index);
}

void sessionKey(USHORT fl, USHORT ch, USHORT vk)
{
    // Releases are ignored apart from a lone Alt, so letting go of the key that opened a menu does
    // not act on it.
    if (fl & KC_KEYUP) {
        if ((fl & KC_VIRTUALKEY) && vk == VK_ALT && (fl & KC_LONEKEY) && !session.rootIsPopup)
            endSession();  // Alt again leaves the action bar
        return;
    }
    // Keys act on the deepest open menu.
    size_t level = session.open.size() - 1;
    HWND hwnd = session.open[level];
    Menu* m = menuOf(hwnd);
    bool barLevel = isBar(hwnd);
    // A pop-up menu brought up without PU_KEYBOARD answers only Esc.
    if (session.rootIsPopup && !(session.flags & PU_KEYBOARD) &&
        !((fl & KC_VIRTUALKEY) && vk == VK_ESC))
        return;
    // Stays null for a pop-up menu, which has no neighbours for Left and Right to walk to.
    HWND rootBar = isBar(session.root) ? session.root : NULLHANDLE;
    if (fl & KC_VIRTUALKEY) {
        switch (vk) {
        case VK_ESC:
            // Esc goes back one menu at a time and ends the session at the root.
            if (level == 0)
                endSession();
            else
                closeDeeperThan(level - 1);
            return;
        case VK_F10:
            endSession();
            return;
        case VK_LEFT:
        case VK_RIGHT: {
            int dir = vk == VK_RIGHT ? 1 : -1;
            // Tested before the walk along the bar, so Right on an item with a submenu enters it
            // instead of moving to the next pull-down.
            if (!barLevel && vk == VK_RIGHT && m->hilite >= 0 &&
                m->items[size_t(m->hilite)].submenu) {
                openSubmenu(level, m->hilite, true);
                return;
            }
            // Holds on the bar itself and in a pull-down directly below it; further down, Left
            // only closes one menu.
            if (rootBar && level <= 1) {
                Menu* bm = menuOf(rootBar);
                int next = stepItem(*bm, bm->hilite, dir);
                setHilite(rootBar, next);
                // With a pull-down open the neighbour's opens in its place; with only the bar
                // selected just the hilite moves.
                if (level == 1)
                    openSubmenu(0, next, true);
                return;
            }
            if (!barLevel && vk == VK_LEFT && level > 0)
                closeDeeperThan(level - 1);
            return;
        }
        case VK_UP:
        case VK_DOWN:
            if (barLevel) {
                if (m->hilite >= 0 && m->items[size_t(m->hilite)].submenu)
                    openSubmenu(level, m->hilite, true);
                return;
            }
            setHilite(hwnd, stepItem(*m, m->hilite, vk == VK_DOWN ? 1 : -1));
            return;
        case VK_NEWLINE:
        case VK_ENTER:
            if (m->hilite >= 0)
                activateItem(level, m->hilite);
            return;
        default:
            break;
        }
    }
    // Reached also by virtual keys the switch does not handle, when they carry a character. Only
    // ASCII is compared, in lower case as mnemonicOf returns it.
    if ((fl & KC_CHAR) && ch > 0 && ch < 128) {
        char c = char(std::tolower(ch));
        for (size_t i = 0; i < m->items.size(); ++i)
            if (selectable(m->items[i]) && mnemonicOf(m->items[i].text) == c) {
                activateItem(level, int(i));
                // Returns at once, since activating may have ended the session.
                return;
            }
    }
}

MRESULT onMouse(HWND hwnd, ULONG msg, MPARAM mp1)
{
    POINTL p{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)};
    // Under capture the message comes to the root though the pointer may be over any open menu, so
    // the session works in desktop coordinates.
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    if (!active()) {
        // A press on the action bar or the system menu opens it.
        if (msg == WM_BUTTON1DOWN && isBar(hwnd)) {
            // The frame's state may have changed since the last time, so the items are greyed
            // afresh before they show.
            if (styleOf(hwnd) & MS_TITLEBUTTON)
                updateSystemMenu(hwnd, WinQueryWindow(hwnd, QW_OWNER));
            // Button 1 counts as held, so that press, drag and release chooses in one movement.
            beginSession(hwnd, WinQueryWindow(hwnd, QW_OWNER), false, 0, 1);
            sessionPress(p);
            if (active() && session.open.size() == 1)
                endSession();  // not on an item
        }
        return MRFROMLONG(TRUE);
    }
    switch (msg) {
    case WM_MOUSEMOVE:
        sessionMove(p);
        break;
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DBLCLK:
    case WM_BUTTON3DBLCLK:
        // The second press of a quick pair arrives as a double-click and has to work like any
        // other press.
        sessionPress(p);
        break;
    case WM_BUTTON1UP:
        sessionRelease(p, 1);
        break;
    case WM_BUTTON2UP:
        sessionRelease(p, 2);
        break;
    case WM_BUTTON3UP:
        sessionRelease(p, 3);
        break;
    }
    return MRFROMLONG(TRUE);
}

HWND barOf(HWND frame)
{
    return WinWindowFromID(frame, FID_MENU);
}

// Starts the action bar (or, without one, the system menu) from the keyboard.
bool selectBarFromKeyboard(HWND frame, char mnemonic)
{
    HWND bar = barOf(frame);
    HWND sys = WinWindowFromID(frame, FID_SYSMENU);
    if (!bar && !sys)
        return false;
    // The action bar is preferred; the system menu serves when the frame has no bar.
    HWND root = bar ? bar : sys;
    Menu* m = menuOf(root);
    if (!m || m->items.empty())
        return false;
    int index = -1;
    if (mnemonic) {
        for (size_t i = 0; i < m->items.size(); ++i)
            if (selectable(m->items[i]) && mnemonicOf(m->items[i].text) == mnemonic)
                index = int(i);
        // Checked before a session begins, so a letter that matches nothing leaves focus and
        // capture alone and the key can go elsewhere.
        if (index < 0)
            return false;
    }
    if (root == sys)
        updateSystemMenu(sys, frame);
    beginSession(root, frame, false, 0, 0);
    if (index >= 0) {
        activateItem(0, index);
    } else {
        setHilite(root, stepItem(*m, -1, 1));
        // The system menu's root is a single button with nothing to walk along, so its pull-down
        // opens at once.
        if (root == sys)
            openSubmenu(0, 0, true);
    }
    return true;
}

}  // namespace pmcore::menu_impl

namespace pmcore {

using namespace menu_impl;

bool menuSessionActive()
{
    return active();
}

void cancelMenuSession()
{
    endSession();
}

bool menuSessionBelongsTo(HWND frame)
{
    // The root's parent is compared, and pop-up menus are left out as they are not children of a
    // frame.
    return active() && !session.rootIsPopup && WinQueryWindow(session.root, QW_PARENT) == frame;
}

bool menuFrameKey(HWND frame, MPARAM mp1, MPARAM mp2)
{
    USHORT fl = USHORT(SHORT1FROMMP(mp1));
    USHORT ch = USHORT(SHORT1FROMMP(mp2));
    USHORT vk = USHORT(SHORT2FROMMP(mp2));
    if (active()) {
        sessionKey(fl, ch, vk);
        return true;
    }
    bool virt = (fl & KC_VIRTUALKEY) != 0;
    // Alt pressed and let go with no other key between selects the action bar.
    static bool altAlone = false;
    if (fl & KC_KEYUP) {
        // The lone mark comes either from the key message or from altAlone, which the Alt press
        // set and any other key press since has cleared.
        bool lone = virt && vk == VK_ALT && ((fl & KC_LONEKEY) || altAlone);
        altAlone = false;
        return lone && selectBarFromKeyboard(frame, 0);
    }
    altAlone = virt && vk == VK_ALT;
    if (virt && vk == VK_F10 && !(fl & (KC_ALT | KC_CTRL | KC_SHIFT)))
        return selectBarFromKeyboard(frame, 0);
    // Ctrl together with Alt is not a menu key and is left to others.
    if (!(fl & KC_ALT) || (fl & KC_CTRL))
        return false;
    if (virt && vk == VK_F4) {
        WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE),
                   MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
        return true;
    }
    // Space may arrive as a virtual key or as a character, depending on the message.
    if ((virt && vk == VK_SPACE) || ((fl & KC_CHAR) && ch == ' ')) {
        HWND sys = WinWindowFromID(frame, FID_SYSMENU);
        if (!sys)
            return false;
        updateSystemMenu(sys, frame);
        beginSession(sys, frame, false, 0, 0);
        setHilite(sys, 0);
        openSubmenu(0, 0, true);
        return true;
    }
    // The range test comes first because isalnum is only defined for values an unsigned char can
    // hold.
    if ((fl & KC_CHAR) && ch > 0 && ch < 128 && std::isalnum(ch))
        return selectBarFromKeyboard(frame, char(std::tolower(ch)));
    return false;
}

}  // namespace pmcore

using namespace pmcore;
using namespace pmcore::menu_impl;

BOOL WinPopupMenu(HWND parent, HWND owner, HWND menu, LONG x, LONG y, LONG idItem, ULONG flags)
{
    Menu* m = menuOf(menu);
    // Only a free-standing menu can pop up; an action bar or title bar button is refused.
    if (!m || isBar(menu))
        return FALSE;
    POINTL p{x, y};
    if (parent && parent != HWND_DESKTOP)
        WinMapWindowPoints(parent, HWND_DESKTOP, &p, 1);
    WinSetOwner(menu, owner);
    // The old session ends before the hilite is reset and the new one set up, as the same menu may
    // still be open in it.
    if (active())
        endSession();
    // The button 3 value has the bits of both others, so it serves as the mask and the result is
    // compared whole.
    ULONG held = flags & PU_MOUSEBUTTON3DOWN;
    int heldButton = held == PU_MOUSEBUTTON1DOWN   ? 1
                     : held == PU_MOUSEBUTTON2DOWN ? 2
                     : held == PU_MOUSEBUTTON3DOWN ? 3
                                                   : 0;
    m->hilite = -1;
    // The item rectangles used next exist only after a layout.
    layoutMenu(menu);
    if ((flags & PU_POSITIONONITEM) && idItem >= 0)
        for (const Item& it : m->items)
            if (it.id == USHORT(idItem)) {
                // The item comes to lie under the given point.
                p.x -= it.rect.xLeft + 1;
                // Half the height centres the item on the point: for an item at 22..42 the menu
                // moves down 32, so a point at 400 gives a bottom of 368 and the item lies at
                // 390..410.
                p.y -= it.rect.yBottom + (it.rect.yTop - it.rect.yBottom) / 2;
            }
    // The session begins before the menu is shown, so input arriving from then on finds it.
    beginSession(menu, owner, true, flags, heldButton);
    showPopupAt(menu, p.x, p.y, flags & PU_HCONSTRAIN, flags & PU_VCONSTRAIN);
    if ((flags & PU_SELECTITEM) && idItem >= 0)
        for (size_t i = 0; i < m->items.size(); ++i)
            if (m->items[i].id == USHORT(idItem))
                setHilite(menu, int(i));
    // Returns while the menu is still open; a chosen command reaches the owner later as a posted
    // message.
    return TRUE;
}
