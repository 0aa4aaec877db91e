// Menu windows (WC_MENU): the registry of menu templates, WinLoadMenu, the action bar, pull-down
// and pop-up menus drawn by the layer, the system menu, WinPopupMenu, and the menu session that
// follows the pointer and the keyboard while a menu is open and sends the chosen command.
#include "platform/core/menu.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/core/driver.h"
#include "platform/core/font.h"
#include "platform/core/frame.h"
#include "platform/core/look.h"
#include "platform/core/paint.h"
#include "platform/core/table.h"
#include "platform/core/window.h"

namespace pmcore {

namespace {

// The look of menus.
constexpr LONG BarItemPadding = 7;     // each side of an action bar item's text
constexpr LONG PopupTextLeft = 18;     // room for a check mark
constexpr LONG PopupTextRight = 22;    // room for a submenu's arrow
constexpr LONG PopupItemExtra = 7;     // added to the font height for a pop-up item
constexpr LONG SeparatorHeight = 7;
constexpr LONG PopupBorder = 2;
constexpr LONG MinPopupWidth = 90;

// System menu texts and the ids of its items.
constexpr const char* SysRestoreText = "~Restore";
constexpr const char* SysMoveText = "~Move";
constexpr const char* SysSizeText = "~Size";
constexpr const char* SysMinimizeText = "Mi~nimize";
constexpr const char* SysMaximizeText = "Ma~ximize";
constexpr const char* SysCloseText = "~Close";
constexpr USHORT SysMenuId = 0x8007;  // the system menu's one item, which holds the pull-down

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

struct ExtraSysItem {
    std::string text;
    USHORT id;
    SystemMenuAction action;
};

std::map<HWND, Menu>& menus()
{
    static std::map<HWND, Menu> m;
    return m;
}

std::map<ULONG, MenuTemplate>& templates()
{
    static std::map<ULONG, MenuTemplate> t;
    return t;
}

std::vector<ExtraSysItem>& extraSysItems()
{
    static std::vector<ExtraSysItem> e;
    return e;
}

std::map<ULONG, IconTemplate>& icons()
{
    static std::map<ULONG, IconTemplate> i;
    return i;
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

bool isBar(HWND hwnd) { return (styleOf(hwnd) & (MS_ACTIONBAR | MS_TITLEBUTTON)) != 0; }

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

bool selectable(const Item& it)
{
    return !(it.style & MIS_SEPARATOR) && !(it.attr & MIA_DISABLED);
}

// ---- Layout ----

LONG popupItemHeight(HWND hwnd)
{
    return windowFont(hwnd).points * 4 / 3 + PopupItemExtra;
}

// Places the items of a menu window in it; for a pop-up menu returns the size it needs.
MenuSize layoutMenu(HWND hwnd)
{
    Menu* m = menuOf(hwnd);
    Window* w = findWindow(hwnd);
    if (!m || !w)
        return MenuSize{0, 0};
    FontSpec font = windowFont(hwnd);
    ULONG style = w->style;
    if (style & MS_TITLEBUTTON) {
        for (Item& it : m->items)
            it.rect = RECTL{0, 0, w->cx(), w->cy()};
        return MenuSize{w->cx(), w->cy()};
    }
    if (style & MS_ACTIONBAR) {
        LONG x = 2;
        for (Item& it : m->items) {
            LONG width = textWidth(font, withoutTilde(it.text)) + 2 * BarItemPadding;
            it.rect = RECTL{x, 1, x + width, w->cy()};
            x += width;
        }
        return MenuSize{x, w->cy()};
    }
    LONG width = MinPopupWidth, height = 2 * PopupBorder;
    LONG itemHeight = popupItemHeight(hwnd);
    for (const Item& it : m->items) {
        if (it.style & MIS_SEPARATOR) {
            height += SeparatorHeight;
            continue;
        }
        width = std::max(width, textWidth(font, withoutTilde(it.text)) + PopupTextLeft + PopupTextRight);
        height += itemHeight;
    }
    width += 2 * PopupBorder;
    LONG y = height - PopupBorder;
    for (Item& it : m->items) {
        LONG h = (it.style & MIS_SEPARATOR) ? SeparatorHeight : itemHeight;
        it.rect = RECTL{PopupBorder, y - h, width - PopupBorder, y};
        y -= h;
    }
    return MenuSize{width, height};
}

// ---- Painting ----

void drawArrow(HPS hps, const RECTL& r, LONG colour)
{
    LONG cy = (r.yBottom + r.yTop) / 2, x = r.xRight - 12;
    POINTL pts[3] = {{x, cy - 4}, {x, cy + 4}, {x + 4, cy}};
    POLYGON poly{3, pts};
    GpiSetColor(hps, colour);
    GpiPolygons(hps, 1, &poly, POLYGON_BOUNDARY, 0);
}

void drawCheck(HPS hps, const RECTL& r, LONG colour)
{
    LONG cy = (r.yBottom + r.yTop) / 2, x = r.xLeft + 5;
    GpiSetColor(hps, colour);
    for (int d = 0; d < 2; ++d) {
        POINTL a{x, cy + d}, b{x + 3, cy - 3 + d}, c{x + 9, cy + 3 + d};
        GpiMove(hps, &a);
        GpiLine(hps, &b);
        GpiLine(hps, &c);
    }
}

void paintTitleButton(HPS hps, HWND hwnd, const Menu& m)
{
    Window* w = findWindow(hwnd);
    RECTL r{0, 0, w->cx(), w->cy()};
    bool open = m.hilite >= 0;
    drawBevel(hps, r, open, BevelWeight::Frame, FaceColour);
    // The system menu's mark: a short bar across the middle, as on PM.
    LONG cy = r.yTop / 2, cx = r.xRight / 2;
    RECTL shadow{cx - 6 + 1, cy - 2 - 1, cx + 7 + 1, cy + 1 - 1};
    RECTL bar{cx - 6, cy - 2, cx + 7, cy + 1};
    WinFillRect(hps, &shadow, ShadowColour);
    WinFillRect(hps, &bar, LightColour);
    POINTL p{bar.xLeft, bar.yBottom};
    GpiSetColor(hps, DarkColour);
    GpiMove(hps, &p);
    p = {bar.xRight - 1, bar.yTop - 1};
    GpiBox(hps, DRO_OUTLINE, &p, 0, 0);
}

void paintBar(HPS hps, HWND hwnd, const Menu& m)
{
    Window* w = findWindow(hwnd);
    RECTL r{0, 0, w->cx(), w->cy()};
    WinFillRect(hps, &r, FaceColour);
    GpiSetColor(hps, ShadowColour);
    POINTL p{0, 0};
    GpiMove(hps, &p);
    p = {r.xRight - 1, 0};
    GpiLine(hps, &p);
    for (size_t i = 0; i < m.items.size(); ++i) {
        const Item& it = m.items[i];
        RECTL ir = it.rect;
        bool hi = int(i) == m.hilite;
        if (hi)
            WinFillRect(hps, &ir, HiliteColour);
        LONG fg = hi ? HiliteTextColour : (it.attr & MIA_DISABLED) ? DisabledTextColour : TextColour;
        WinDrawText(hps, -1, it.text.c_str(), &ir, fg, hi ? HiliteColour : FaceColour,
                    DT_CENTER | DT_VCENTER | DT_MNEMONIC);
    }
}

void paintPopup(HPS hps, HWND hwnd, const Menu& m)
{
    Window* w = findWindow(hwnd);
    RECTL r{0, 0, w->cx(), w->cy()};
    drawBevel(hps, r, false, BevelWeight::Frame, FaceColour);
    for (size_t i = 0; i < m.items.size(); ++i) {
        const Item& it = m.items[i];
        RECTL ir = it.rect;
        if (it.style & MIS_SEPARATOR) {
            LONG y = (ir.yBottom + ir.yTop) / 2;
            POINTL a{ir.xLeft + 2, y}, b{ir.xRight - 3, y};
            GpiSetColor(hps, ShadowColour);
            GpiMove(hps, &a);
            GpiLine(hps, &b);
            a.y = b.y = y - 1;
            GpiSetColor(hps, LightColour);
            GpiMove(hps, &a);
            GpiLine(hps, &b);
            continue;
        }
        bool hi = int(i) == m.hilite;
        LONG bg = hi ? HiliteColour : FaceColour;
        if (hi)
            WinFillRect(hps, &ir, HiliteColour);
        LONG fg = (it.attr & MIA_DISABLED) ? DisabledTextColour : hi ? HiliteTextColour : TextColour;
        RECTL tr{ir.xLeft + PopupTextLeft, ir.yBottom, ir.xRight - PopupTextRight, ir.yTop};
        WinDrawText(hps, -1, it.text.c_str(), &tr, fg, bg, DT_LEFT | DT_VCENTER | DT_MNEMONIC);
        if (it.attr & MIA_CHECKED)
            drawCheck(hps, ir, fg);
        if (it.submenu)
            drawArrow(hps, ir, fg);
    }
}

MRESULT onPaint(HWND hwnd)
{
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    if (Menu* m = menuOf(hwnd)) {
        layoutMenu(hwnd);
        ULONG style = styleOf(hwnd);
        if (style & MS_TITLEBUTTON)
            paintTitleButton(hps, hwnd, *m);
        else if (style & MS_ACTIONBAR)
            paintBar(hps, hwnd, *m);
        else
            paintPopup(hps, hwnd, *m);
    }
    WinEndPaint(hps);
    return MRVOID;
}

// ---- The menu session ----

struct Session {
    HWND root = NULLHANDLE;       // the action bar, system menu or pop-up menu
    HWND target = NULLHANDLE;     // receives WM_COMMAND / WM_SYSCOMMAND
    std::vector<HWND> open;       // root, then the open pull-downs, deepest last
    ULONG flags = 0;              // PU_ flags of a pop-up menu
    HWND savedFocus = NULLHANDLE;
    int heldButton = 0;           // the button that brought the menu up, still held
    bool touchedItem = false;     // the pointer has been over an item
    bool rootIsPopup = false;
};
Session session;

bool active() { return session.root != NULLHANDLE; }
void updateSystemMenu(HWND sysMenu, HWND frame);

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
    return RECTL{o.x, o.y, o.x + (w ? w->cx() : 0), o.y + (w ? w->cy() : 0)};
}

RECTL itemDesktopRect(HWND hwnd, int index)
{
    Menu* m = menuOf(hwnd);
    RECTL r = m->items[size_t(index)].rect;
    POINTL o{0, 0};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &o, 1);
    return RECTL{r.xLeft + o.x, r.yBottom + o.y, r.xRight + o.x, r.yTop + o.y};
}

RECTL screenRect()
{
    SWP d{};
    WinQueryWindowPos(HWND_DESKTOP, &d);
    return RECTL{d.x, d.y, d.x + d.cx, d.y + d.cy};
}

// Shows a pop-up menu window with its lower left corner at (x, y) on the desktop, kept inside
// the screen when constrain says so.
void showPopupAt(HWND popup, LONG x, LONG y, bool hconstrain, bool vconstrain)
{
    MenuSize size = layoutMenu(popup);
    RECTL s = screenRect();
    if (hconstrain)
        x = std::max(s.xLeft, std::min(x, s.xRight - size.cx));
    if (vconstrain)
        y = std::max(s.yBottom, std::min(y, s.yTop - size.cy));
    if (Window* w = findWindow(popup))
        driver().makePopup(*w);
    WinSetWindowPos(popup, HWND_TOP, x, y, size.cx, size.cy,
                    SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
    layoutMenu(popup);
    WinInvalidateRect(popup, nullptr, FALSE);
}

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
        y = ir.yBottom - size.cy;  // below the item
        if (y < s.yBottom)
            y = ir.yTop;          // no room below: above it
    } else {
        RECTL pr = desktopRectOf(hwnd);
        x = pr.xRight - PopupBorder;
        y = ir.yTop + PopupBorder - size.cy;
        if (x + size.cx > s.xRight)
            x = pr.xLeft - size.cx + PopupBorder;
    }
    session.open.push_back(sub);
    Menu* sm = menuOf(sub);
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
    Session s = session;
    session = Session{};
    for (size_t i = s.open.size(); i-- > 0;) {
        setHilite(s.open[i], -1);
        if (i > 0 || s.rootIsPopup)
            WinShowWindow(s.open[i], FALSE);
    }
    if (WinQueryCapture(HWND_DESKTOP) == s.root)
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    if (s.savedFocus && findWindow(s.savedFocus))
        WinSetFocus(HWND_DESKTOP, s.savedFocus);
}

void beginSession(HWND root, HWND target, bool rootIsPopup, ULONG flags, int heldButton)
{
    if (active())
        endSession();
    session = Session{};
    session.root = root;
    session.target = target;
    session.open = {root};
    session.flags = flags;
    session.rootIsPopup = rootIsPopup;
    session.heldButton = heldButton;
    session.savedFocus = WinQueryFocus(HWND_DESKTOP);
    WinSetCapture(HWND_DESKTOP, root);
    WinSetFocus(HWND_DESKTOP, root);
}

void choose(HWND hwnd, int index)
{
    Menu* m = menuOf(hwnd);
    Item it = m->items[size_t(index)];
    HWND target = session.target;
    HWND frame = WinQueryWindow(session.root, QW_OWNER);
    endSession();
    for (const ExtraSysItem& e : extraSysItems())
        if ((it.style & MIS_SYSCOMMAND) && e.id == it.id && e.action) {
            e.action(frame);
            return;
        }
    ULONG msg = (it.style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : WM_COMMAND;
    WinPostMsg(target, msg, MPFROMSHORT(it.id), MPFROM2SHORT(CMDSRC_MENU, TRUE));
}

struct Hit {
    int level = -1;
    int index = -1;
};

Hit hitTest(POINTL p)
{
    for (size_t l = session.open.size(); l-- > 0;) {
        HWND h = session.open[l];
        RECTL r = desktopRectOf(h);
        if (p.x < r.xLeft || p.x >= r.xRight || p.y < r.yBottom || p.y >= r.yTop)
            continue;
        Hit hit{int(l), -1};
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
        HWND deepest = session.open.back();
        if (!isBar(deepest))
            setHilite(deepest, -1);
        return;
    }
    HWND hwnd = session.open[size_t(h.level)];
    Menu* m = menuOf(hwnd);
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
    if (h.index < 0 || !selectable(m->items[size_t(h.index)]))
        return;
    if (!isBar(hwnd)) {
        // A press on a pull-down's submenu item opens that submenu.
        setHilite(hwnd, h.index);
        if (m->items[size_t(h.index)].submenu)
            openSubmenu(size_t(h.level), h.index, false);
        else
            closeDeeperThan(size_t(h.level));
        return;
    }
    if (m->hilite == h.index && session.open.size() > 1) {
        endSession();  // a press on the open item closes its pull-down
        return;
    }
    setHilite(hwnd, h.index);
    openSubmenu(size_t(h.level), h.index, false);
}

void sessionRelease(POINTL p, int button)
{
    bool held = button == session.heldButton;
    if (held)
        session.heldButton = 0;
    Hit h = hitTest(p);
    if (h.level < 0) {
        if (held && session.touchedItem)
            endSession();  // dragged over the menu and let go outside it
        return;
    }
    HWND hwnd = session.open[size_t(h.level)];
    Menu* m = menuOf(hwnd);
    if (h.index < 0)
        return;
    const Item& it = m->items[size_t(h.index)];
    if (!selectable(it) || it.submenu)
        return;
    if (isBar(hwnd) && m->hilite != h.index)
        return;
    if (buttonChooses(button) || held)
        choose(hwnd, h.index);
}

int stepItem(const Menu& m, int from, int dir)
{
    int n = int(m.items.size());
    for (int k = 1; k <= n; ++k) {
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
    setHilite(hwnd, index);
    if (m->items[size_t(index)].submenu)
        openSubmenu(level, index, true);
    else
        choose(hwnd, index);
}

void sessionKey(USHORT fl, USHORT ch, USHORT vk)
{
    if (fl & KC_KEYUP) {
        if ((fl & KC_VIRTUALKEY) && vk == VK_ALT && (fl & KC_LONEKEY) && !session.rootIsPopup)
            endSession();  // Alt again leaves the action bar
        return;
    }
    size_t level = session.open.size() - 1;
    HWND hwnd = session.open[level];
    Menu* m = menuOf(hwnd);
    bool barLevel = isBar(hwnd);
    // A pop-up menu brought up without PU_KEYBOARD answers only Esc.
    if (session.rootIsPopup && !(session.flags & PU_KEYBOARD) &&
        !((fl & KC_VIRTUALKEY) && vk == VK_ESC))
        return;
    HWND rootBar = isBar(session.root) ? session.root : NULLHANDLE;
    if (fl & KC_VIRTUALKEY) {
        switch (vk) {
        case VK_ESC:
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
            if (!barLevel && vk == VK_RIGHT && m->hilite >= 0 && m->items[size_t(m->hilite)].submenu) {
                openSubmenu(level, m->hilite, true);
                return;
            }
            if (rootBar && level <= 1) {
                Menu* bm = menuOf(rootBar);
                int next = stepItem(*bm, bm->hilite, dir);
                setHilite(rootBar, next);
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
    if ((fl & KC_CHAR) && ch > 0 && ch < 128) {
        char c = char(std::tolower(ch));
        for (size_t i = 0; i < m->items.size(); ++i)
            if (selectable(m->items[i]) && mnemonicOf(m->items[i].text) == c) {
                activateItem(level, int(i));
                return;
            }
    }
}

MRESULT onMouse(HWND hwnd, ULONG msg, MPARAM mp1)
{
    POINTL p{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    if (!active()) {
        // A press on the action bar or the system menu opens it.
        if (msg == WM_BUTTON1DOWN && isBar(hwnd)) {
            if (styleOf(hwnd) & MS_TITLEBUTTON)
                updateSystemMenu(hwnd, WinQueryWindow(hwnd, QW_OWNER));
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

// ---- Items ----

Item* findItem(HWND hwnd, USHORT id, bool deep, HWND* holder = nullptr)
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
    size_t pos = (mi->iPosition < 0 || size_t(mi->iPosition) > m->items.size()) ? m->items.size()
                                                                              : size_t(mi->iPosition);
    m->items.insert(m->items.begin() + long(pos), it);
    if (it.submenu)
        WinSetOwner(it.submenu, hwnd);
    layoutMenu(hwnd);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    return MRFROMLONG(LONG(pos));
}

MRESULT onQueryItem(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    HWND holder = NULLHANDLE;
    Item* it = findItem(hwnd, USHORT(SHORT1FROMMP(mp1)), SHORT2FROMMP(mp1) != 0, &holder);
    auto* mi = static_cast<MENUITEM*>(PVOIDFROMMP(mp2));
    if (!it || !mi)
        return MRFROMLONG(FALSE);
    Menu* m = menuOf(holder);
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
    it->attr = (it->attr & ~ULONG(mask)) | (data & mask);
    WinInvalidateRect(holder, nullptr, FALSE);
    return MRFROMLONG(TRUE);
}

MRESULT onQueryItemText(HWND hwnd, MPARAM mp1, MPARAM mp2, bool lengthOnly)
{
    Item* it = findItem(hwnd, USHORT(SHORT1FROMMP(mp1)), true);
    if (!it)
        return MRFROMLONG(0);
    if (lengthOnly)
        return MRFROMLONG(LONG(it->text.size()));
    LONG cch = SHORT2FROMMP(mp1);
    auto* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
    if (!buffer || cch <= 0)
        return MRFROMLONG(0);
    size_t n = std::min(size_t(cch - 1), it->text.size());
    it->text.copy(buffer, n);
    buffer[n] = 0;
    return MRFROMLONG(LONG(n));
}

MRESULT onDestroy(HWND hwnd)
{
    if (session.root == hwnd || std::find(session.open.begin(), session.open.end(), hwnd) != session.open.end())
        endSession();
    if (Menu* m = menuOf(hwnd)) {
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

MRESULT menuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE:
        menus()[hwnd] = Menu{};
        return MRFROMLONG(FALSE);
    case WM_DESTROY:
        return onDestroy(hwnd);
    case WM_PAINT:
        return onPaint(hwnd);
    case WM_SIZE:
        layoutMenu(hwnd);
        return MRVOID;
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
        return MRFROMLONG(TRUE);
    case WM_CHAR:
        if (active()) {
            sessionKey(USHORT(SHORT1FROMMP(mp1)), USHORT(SHORT1FROMMP(mp2)), USHORT(SHORT2FROMMP(mp2)));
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
        return MRFROMLONG(m ? LONG(m->items.size()) : 0);
    }
    case MM_QUERYITEM:
        return onQueryItem(hwnd, mp1, mp2);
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
        layoutMenu(holder);
        *r = it->rect;
        return MRFROMLONG(TRUE);
    }
    case MM_SELECTITEM:
        return MRFROMLONG(FALSE);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void addItems(HWND hwnd, const std::vector<MenuItemTemplate>& items)
{
    for (const MenuItemTemplate& t : items) {
        MENUITEM mi{SHORT(MIT_END), USHORT(t.style), USHORT(t.attributes), t.id, NULLHANDLE, 0};
        if (!t.submenu.empty() || (t.style & MIS_SUBMENU)) {
            mi.afStyle |= MIS_SUBMENU;
            mi.hwndSubMenu = WinCreateWindow(HWND_DESKTOP, WC_MENU, "", 0, 0, 0, 0, 0, hwnd, HWND_TOP,
                                             t.id, nullptr, nullptr);
            addItems(mi.hwndSubMenu, t.submenu);
        }
        WinSendMsg(hwnd, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(t.text.c_str()));
    }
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

HWND barOf(HWND frame) { return WinWindowFromID(frame, FID_MENU); }

// Starts the action bar (or, without one, the system menu) from the keyboard.
bool selectBarFromKeyboard(HWND frame, char mnemonic)
{
    HWND bar = barOf(frame);
    HWND sys = WinWindowFromID(frame, FID_SYSMENU);
    if (!bar && !sys)
        return false;
    HWND root = bar ? bar : sys;
    Menu* m = menuOf(root);
    if (!m || m->items.empty())
        return false;
    int index = -1;
    if (mnemonic) {
        for (size_t i = 0; i < m->items.size(); ++i)
            if (selectable(m->items[i]) && mnemonicOf(m->items[i].text) == mnemonic)
                index = int(i);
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
        if (root == sys)
            openSubmenu(0, 0, true);
    }
    return true;
}

}  // namespace

void registerMenuClasses()
{
    registerClass(WindowClass{WC_MENU, menuProc, CS_SIZEREDRAW | CS_SAVEBITS, 0});
}

HWND createMenuWindow(HWND parent, HWND owner, const MenuTemplate& menu, ULONG style, ULONG id)
{
    ensureFrameClasses();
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
                    sys(SysSizeText, SC_SIZE),       sys(SysMinimizeText, SC_MINIMIZE),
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

bool menuSessionActive() { return active(); }

void cancelMenuSession() { endSession(); }

bool menuSessionBelongsTo(HWND frame)
{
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
        bool lone = virt && vk == VK_ALT && ((fl & KC_LONEKEY) || altAlone);
        altAlone = false;
        return lone && selectBarFromKeyboard(frame, 0);
    }
    altAlone = virt && vk == VK_ALT;
    if (virt && vk == VK_F10 && !(fl & (KC_ALT | KC_CTRL | KC_SHIFT)))
        return selectBarFromKeyboard(frame, 0);
    if (!(fl & KC_ALT) || (fl & KC_CTRL))
        return false;
    if (virt && vk == VK_F4) {
        WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
        return true;
    }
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
    if ((fl & KC_CHAR) && ch > 0 && ch < 128 && std::isalnum(ch))
        return selectBarFromKeyboard(frame, char(std::tolower(ch)));
    return false;
}

}  // namespace pmcore

using namespace pmcore;

void registerMenuTemplate(const MenuTemplate& menu) { templates()[menu.id] = menu; }

const MenuTemplate* findMenuTemplate(ULONG id)
{
    return entryOf(templates(), id);
}

void registerIconTemplate(const IconTemplate& icon) { icons()[icon.id] = icon; }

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

BOOL WinPopupMenu(HWND parent, HWND owner, HWND menu, LONG x, LONG y, LONG idItem, ULONG flags)
{
    Menu* m = menuOf(menu);
    if (!m || isBar(menu))
        return FALSE;
    POINTL p{x, y};
    if (parent && parent != HWND_DESKTOP)
        WinMapWindowPoints(parent, HWND_DESKTOP, &p, 1);
    WinSetOwner(menu, owner);
    if (active())
        endSession();
    ULONG held = flags & PU_MOUSEBUTTON3DOWN;
    int heldButton = held == PU_MOUSEBUTTON1DOWN ? 1 : held == PU_MOUSEBUTTON2DOWN ? 2
                     : held == PU_MOUSEBUTTON3DOWN ? 3 : 0;
    m->hilite = -1;
    layoutMenu(menu);
    if ((flags & PU_POSITIONONITEM) && idItem >= 0)
        for (const Item& it : m->items)
            if (it.id == USHORT(idItem)) {
                // The item comes to lie under the given point.
                p.x -= it.rect.xLeft + 1;
                p.y -= it.rect.yBottom + (it.rect.yTop - it.rect.yBottom) / 2;
            }
    beginSession(menu, owner, true, flags, heldButton);
    showPopupAt(menu, p.x, p.y, flags & PU_HCONSTRAIN, flags & PU_VCONSTRAIN);
    if ((flags & PU_SELECTITEM) && idItem >= 0)
        for (size_t i = 0; i < m->items.size(); ++i)
            if (m->items[i].id == USHORT(idItem))
                setHilite(menu, int(i));
    return TRUE;
}
