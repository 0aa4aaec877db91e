/*
 * Drives real windows of the layer for the frame tests and records what their clients receive.
 * Each test starts the layer, empties the shared message log, and registers the menu and the
 * client class before any frame is made, since a new frame names both. Messages then pass through
 * one client procedure into the log, which tests read back whole or by message number. The
 * remaining helpers convert between window and desktop coordinates, imitate a pointer drag, and
 * take a frame's controls off and put them back.
 */
#include "fixture.h"

#include <cstdio>

namespace frtest {

namespace {

MRESULT clientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Recorded before the switch, so messages answered here are logged as well as those passed on
    // to WinDefWindowProc.
    received().push_back(Received{hwnd, msg, mp1, mp2});
    switch (msg) {
    case WM_PAINT: {
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
        WinQueryWindowRect(hwnd, &r);
        WinFillRect(hps, &r, ClientColour);
        WinEndPaint(hps);
        return MRVOID;
    }
    case WM_CLOSE:
        return MRVOID;  // recorded; the test decides what a close does
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

// The list is live and outlasts a single test: a message arriving while a caller iterates over it
// can reallocate it.
std::vector<Received>& received()
{
    static std::vector<Received> r;
    return r;
}

// Returns copies in order of arrival, so a result stays valid while further messages are logged;
// it is empty if none match.
std::vector<Received> receivedOf(ULONG msg)
{
    std::vector<Received> out;
    for (const Received& r : received())
        if (r.msg == msg)
            out.push_back(r);
    return out;
}

void registerProgramMenu()
{
    auto item = [](const char* text, USHORT id) {
        return MenuItemTemplate{text, id, MIS_TEXT, 0, {}};
    };
    MenuItemTemplate sep{"", 0, MIS_SEPARATOR, 0, {}};
    MenuItemTemplate file{"~File", 110, MIS_TEXT | MIS_SUBMENU, 0, {}};
    file.submenu = {item("~New", 116),
                    sep,
                    item("~Open Calendar File...", 117),
                    sep,
                    item("~Save Calendar File", 114),
                    item("~Save Calendar File As...", 115),
                    sep,
                    item("~About...", 4),
                    sep,
                    item("~Exit...", 109)};
    MenuItemTemplate options{"~Options", 400, MIS_TEXT | MIS_SUBMENU, 0, {}};
    options.submenu = {item("~Calendar...", 112), item("~To Do List...", 118), sep,
                       item("~Reminders...", 119)};
    registerMenuTemplate(MenuTemplate{MenuId, {file, options}});
}

void FramesTest::SetUp()
{
    layer = pmtest::start();
    received().clear();
    registerProgramMenu();
    WinRegisterClass(layer.hab, ClientClass, clientProc, CS_SIZEREDRAW, 0);
}

void FramesTest::TearDown()
{
    pmtest::clearModalHandlers();
    pmtest::stop();
}

Frame FramesTest::makeFrame(ULONG flags, const char* title, LONG x, LONG y, LONG cx, LONG cy,
                            bool activate)
{
    Frame f;
    f.frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, ClientClass, title, 0, NULLHANDLE, MenuId,
                                 &f.client);
    // The frame is created without being visible, then placed, shown and, if asked, activated in
    // one call, so it never appears at another position.
    WinSetWindowPos(f.frame, NULLHANDLE, x, y, cx, cy,
                    SWP_MOVE | SWP_SIZE | SWP_SHOW | (activate ? SWP_ACTIVATE : 0));
    pmtest::runUntilIdle();
    return f;
}

POINTL toDesktop(HWND hwnd, LONG x, LONG y)
{
    POINTL p{x, y};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    return p;
}

void dragOnDesktop(HWND hwnd, POINTL from, POINTL to)
{
    auto local = [&](POINTL d) {
        POINTL p = d;
        WinMapWindowPoints(HWND_DESKTOP, hwnd, &p, 1);
        return p;
    };
    POINTL p = local(from);
    pmtest::press(hwnd, 1, p.x, p.y);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the target: from x 100
        // to 142 the moves go to 110, 121, 131 and 142.
        p = local(
            POINTL{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        pmtest::move(hwnd, p.x, p.y);
    }
    // Converted again because the last move may have shifted the window, which would make the
    // earlier local point stale.
    p = local(to);
    pmtest::release(hwnd, 1, p.x, p.y);
}

// The position in SWP is relative to the parent, so only the size is taken from it and the origin
// is mapped. A 20 by 10 child at (4,4) in a frame at (100,100) gives (104,104)-(124,114).
RECTL desktopRect(HWND hwnd)
{
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    POINTL o{0, 0};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &o, 1);
    return RECTL{o.x, o.y, o.x + swp.cx, o.y + swp.cy};
}

std::string str(const RECTL& r)
{
    char buf[80];
    std::snprintf(buf, sizeof buf, "(%d,%d)-(%d,%d)", int(r.xLeft), int(r.yBottom), int(r.xRight),
                  int(r.yTop));
    return buf;
}

void showFrameControls(bool show, HWND frame)
{
    HWND menu = WinWindowFromID(frame, FID_MENU);
    HWND sysMenu = WinWindowFromID(frame, FID_SYSMENU);
    HWND titleBar = WinWindowFromID(frame, FID_TITLEBAR);
    HWND minMax = WinWindowFromID(frame, FID_MINMAX);
    // Once reparented to HWND_OBJECT the controls are no longer children of the frame, so
    // WinWindowFromID cannot find them there; their handles must be remembered for the way back.
    static std::vector<std::pair<HWND, std::vector<HWND>>> kept;  // controls taken off, per frame
    if (!show) {
        kept.push_back({frame, {menu, sysMenu, titleBar, minMax}});
    } else {
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if (it->first == frame) {
                menu = it->second[0];
                sysMenu = it->second[1];
                titleBar = it->second[2];
                minMax = it->second[3];
                kept.erase(it);
                break;
            }
    }
    // Visibility and the maximised state are read before the restore and hide below, which change
    // both.
    bool visible = WinIsWindowVisible(frame);
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    bool maximized = swp.fl & SWP_MAXIMIZE;
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE | SWP_HIDE);
    // Queried again so that the rectangle is the restored one, not the maximised one.
    WinQueryWindowPos(frame, &swp);
    RECTL r{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
    // Taken while the old set of controls is still in place; the inverse call after the
    // reparenting uses the new set. The client area thus keeps its place and the frame's outer
    // edge moves instead.
    WinCalcFrameRect(frame, &r, TRUE);
    HWND parent = show ? frame : HWND_OBJECT;
    for (HWND c : {menu, sysMenu, titleBar, minMax})
        WinSetParent(c, parent, show);
    WinSendMsg(frame, WM_UPDATEFRAME, MPFROMLONG(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON),
               MPVOID);
    WinCalcFrameRect(frame, &r, FALSE);
    WinSetWindowPos(frame, NULLHANDLE, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom,
                    SWP_MOVE | SWP_SIZE);
    // The restored rectangle is set first, and maximising comes as a second step.
    if (maximized)
        WinSetWindowPos(frame, NULLHANDLE, r.xLeft, r.yBottom, r.xRight - r.xLeft,
                        r.yTop - r.yBottom, SWP_MAXIMIZE | SWP_MOVE | SWP_SIZE);
    if (visible)
        WinShowWindow(frame, TRUE);
}

}  // namespace frtest
