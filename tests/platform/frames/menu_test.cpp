// Menus: the action bar by mouse and by keyboard (F10, a lone Alt, Alt+mnemonic, a mnemonic in
// an open pull-down), the pop-up menu with its PU_ flags, and the WM_COMMAND that reaches the
// client with the item id in the low 16 bits of mp1.
#include "fixture.h"

#include "platform/core/input.h"

using namespace frtest;

namespace {

// Drives the menus of a test frame with synthetic mouse and key input and checks two results:
// which windows are visible and which messages the client recorded. MenuTest makes the frame
// afresh for a test and looks up the bar and its two pull-downs. The click and key helpers run the
// message queue until idle, so the expectation after them sees a settled state. The record of
// received messages grows until it is cleared, so a test with several steps clears it between
// them.
constexpr USHORT IdFile = 110;
constexpr USHORT IdOptions = 400;
constexpr USHORT IdNew = 116;
constexpr USHORT IdAbout = 4;
constexpr USHORT IdExit = 109;
constexpr USHORT IdCalendar = 112;
constexpr USHORT IdReminders = 119;

// The commands the client got, in order.
std::vector<USHORT> commands()
{
    // The low 16 bits of mp2 must name a menu as the source, so a command from an accelerator
    // fails the test even when its id is right. EXPECT is used because a gtest ASSERT can't stand
    // in a function that returns a value.
    std::vector<USHORT> ids;
    for (const Received& r : receivedOf(WM_COMMAND)) {
        EXPECT_EQ(SHORT1FROMMP(r.mp2), CMDSRC_MENU);
        ids.push_back(USHORT(SHORT1FROMMP(r.mp1)));
    }
    return ids;
}

HWND submenuOf(HWND menu, USHORT id)
{
    // Zeroed first, so a failed query yields a null handle and not a stray one. The TRUE beside
    // the id extends the search to items inside submenus.
    MENUITEM mi{};
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, TRUE), MPFROMP(&mi))));
    return mi.hwndSubMenu;
}

// The centre of an item, in the menu window's coordinates.
POINTL itemCentre(HWND menu, USHORT id)
{
    // FALSE limits the query to the menu's own items, because a rectangle found in a submenu would
    // be in another window's coordinates.
    RECTL r{};
    EXPECT_TRUE(
        LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), MPFROMP(&r))))
        << "item " << id;
    return POINTL{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
}

// The item must be on a menu that is already laid out. The click goes to the middle of the item in
// that menu's own coordinates, and the queue is run so that an opened pull-down or a sent command
// can be checked at once.
void clickItem(HWND menu, USHORT id, int button = 1)
{
    POINTL p = itemCentre(menu, id);
    pmtest::click(menu, button, p.x, p.y);
    pmtest::runUntilIdle();
}

// Alt with a letter, as the driver reports it.
void altKey(char c)
{
    // The key is given as text with the Alt flag and without a virtual key. The same structure is
    // sent again as the release, so both events carry the same letter and flags.
    pmcore::KeyInput in;
    in.text = std::string(1, c);
    in.keyFlags = KC_ALT;
    pmcore::deliverKey(in);
    in.release = true;
    pmcore::deliverKey(in);
    pmtest::runUntilIdle();
}

// The queue runs after the whole string, not after each letter. Tests that need a pull-down open
// before the next mnemonic call this once per letter.
void typeKeys(const std::string& s)
{
    pmtest::type(s);
    pmtest::runUntilIdle();
}

void vkey(USHORT vk)
{
    pmtest::key(vk);
    pmtest::runUntilIdle();
}

bool shown(HWND h)
{
    return WinIsWindowVisible(h) != FALSE;
}

class MenuTest : public FramesTest {
protected:
    void SetUp() override
    {
        // The base fixture must be set up before a frame can be made.
        FramesTest::SetUp();
        f = makeFrame(CalendarFlags, "Nudgelet", 150, 150, 500, 350);
        bar = WinWindowFromID(f.frame, FID_MENU);
        // A fatal failure here makes gtest skip the test body, so no test runs with a null bar.
        ASSERT_NE(bar, NULLHANDLE);
        file = submenuOf(bar, IdFile);
        options = submenuOf(bar, IdOptions);
        // Drops whatever the client received while the frame was being made, so tests count from
        // zero.
        received().clear();
    }
    Frame f;
    HWND bar = NULLHANDLE, file = NULLHANDLE, options = NULLHANDLE;
};

}  // namespace

TEST_F(MenuTest, ActionBarByMouseSendsTheChosenCommandToTheClient)
{
    clickItem(bar, IdFile);
    ASSERT_TRUE(shown(file)) << "the File pull-down opens under its item";
    // This is the rectangle of the whole bar. The y axis points up, so a pull-down under the bar
    // has its top at or below the bar's bottom edge, with one pixel of overlap allowed.
    RECTL fileItem = desktopRect(bar);
    EXPECT_LE(desktopRect(file).yTop, fileItem.yBottom + 1);
    EXPECT_FALSE(shown(options));
    clickItem(file, IdNew);
    EXPECT_EQ(commands(), std::vector<USHORT>{IdNew});
    EXPECT_FALSE(shown(file)) << "choosing closes the menu";

    // Press on File, drag to Options' item and down into its pull-down, release on Reminders.
    received().clear();
    // The button stays down from here to the release below, so this is one drag and not two
    // clicks.
    POINTL p = itemCentre(bar, IdFile);
    pmtest::press(bar, 1, p.x, p.y);
    POINTL o = itemCentre(bar, IdOptions);
    pmtest::move(bar, o.x, o.y);
    pmtest::runUntilIdle();
    ASSERT_TRUE(shown(options)) << "the pointer walks along the bar while a pull-down is open";
    EXPECT_FALSE(shown(file));
    POINTL r = itemCentre(options, IdReminders);
    // The drag began on the bar and its events keep going there, so the centre of Reminders is
    // taken from the pull-down's coordinates to the desktop's and then to the bar's.
    POINTL d = toDesktop(options, r.x, r.y);
    WinMapWindowPoints(HWND_DESKTOP, bar, &d, 1);
    pmtest::move(bar, d.x, d.y);
    pmtest::release(bar, 1, d.x, d.y);
    pmtest::runUntilIdle();
    EXPECT_EQ(commands(), std::vector<USHORT>{IdReminders});
}

TEST_F(MenuTest, PressOutsideOrEscClosesWithoutACommand)
{
    clickItem(bar, IdFile);
    ASSERT_TRUE(shown(file));
    // The point lies in the client, outside the menu. The click has to close the menu without the
    // client seeing the press.
    pmtest::click(f.client, 1, 10, 10);
    pmtest::runUntilIdle();
    EXPECT_FALSE(shown(file));
    EXPECT_TRUE(receivedOf(WM_BUTTON1DOWN).empty()) << "the press that closes the menu is taken";

    clickItem(bar, IdFile);
    ASSERT_TRUE(shown(file));
    // The first Esc closes the pull-down and the second leaves the bar.
    vkey(VK_ESC);
    vkey(VK_ESC);
    EXPECT_FALSE(shown(file));
    EXPECT_TRUE(commands().empty());
    // Cleared so that the single press expected below can come from the next click alone.
    received().clear();
    pmtest::click(f.client, 1, 10, 10);
    pmtest::runUntilIdle();
    EXPECT_EQ(receivedOf(WM_BUTTON1DOWN).size(), 1u) << "input reaches the client again";
}

TEST_F(MenuTest, KeyboardOpensTheActionBarAndChoosesByMnemonic)
{
    // One row: the keys to send and the one command they must produce.
    struct Case {
        const char* name;
        std::function<void()> keys;
        USHORT command;
    };
    const Case cases[] = {
        {"Alt+F, then e for Exit",
         [] {
             altKey('f');
             typeKeys("e");
         },
         IdExit},
        {"Alt+F, then n for New",
         [] {
             altKey('f');
             typeKeys("n");
         },
         IdNew},
        {"Alt+O, then c",
         [] {
             altKey('o');
             typeKeys("c");
         },
         IdCalendar},
        {"F10, o, r",
         [] {
             // The letters are typed in two calls, so that the Options pull-down is open before r
             // is looked up in it.
             vkey(VK_F10);
             typeKeys("o");
             typeKeys("r");
         },
         IdReminders},
        {"lone Alt, Enter, Down over separators, Enter",
         [] {
             // Alt alone selects the bar and Enter opens File. The four Downs count items and not
             // separators, and end on About.
             vkey(VK_ALT);
             vkey(VK_NEWLINE);
             for (int i = 0; i < 4; ++i)
                 vkey(VK_DOWN);
             vkey(VK_NEWLINE);
         },
         IdAbout},
        {"lone Alt, Down, Up round to the last item",
         [] {
             // Down opens File, and Up from there wraps round to its last item, Exit.
             vkey(VK_ALT);
             vkey(VK_DOWN);
             vkey(VK_UP);
             vkey(VK_NEWLINE);
         },
         IdExit},
        {"F10, Right, Down, Enter",
         [] {
             // Right moves the selection on the bar from File to Options before any pull-down is
             // open, and Down then opens it.
             vkey(VK_F10);
             vkey(VK_RIGHT);
             vkey(VK_DOWN);
             vkey(VK_NEWLINE);
         },
         IdCalendar},
        {"Alt+F, Left to Options, Up to Reminders",
         [] {
             // With a pull-down open, Left changes to the neighbouring one, and Up wraps to the
             // last item there.
             altKey('f');
             vkey(VK_LEFT);
             vkey(VK_UP);
             vkey(VK_NEWLINE);
         },
         IdReminders},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts each row in the same starting state, whatever the row before it left behind.
        WinSetFocus(HWND_DESKTOP, f.client);
        received().clear();
        c.keys();
        // Comparing whole vectors also catches a command sent twice or an extra one.
        EXPECT_EQ(commands(), std::vector<USHORT>{c.command});
        EXPECT_FALSE(shown(file) || shown(options));
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), f.client) << "the focus goes back to the client";
    }
}

TEST_F(MenuTest, FileAndOptionsOpenNoCommandAndEscLeavesTheBar)
{
    altKey('f');
    ASSERT_TRUE(shown(file));
    vkey(VK_ESC);
    EXPECT_FALSE(shown(file)) << "Esc closes the pull-down, the bar stays selected";
    vkey(VK_ESC);
    EXPECT_TRUE(commands().empty()) << "110 and 400 open submenus and never arrive as commands";
    // The focus is set explicitly so that the letter goes to the client. The same n would choose
    // New if File were open.
    WinSetFocus(HWND_DESKTOP, f.client);
    typeKeys("n");
    EXPECT_TRUE(commands().empty()) << "with the menu closed a letter is no mnemonic";
}

TEST_F(MenuTest, PopupMenuChoosesWithTheButtonsAndKeysItsFlagsAllow)
{
    // The same menu resource as the bar's is loaded again, this time as a window under the
    // desktop, so its pull-downs have handles of their own.
    HWND popup = WinLoadMenu(HWND_DESKTOP, NULLHANDLE, MenuId);
    ASSERT_NE(popup, NULLHANDLE);
    EXPECT_FALSE(shown(popup));
    HWND popupFile = submenuOf(popup, IdFile);
    EXPECT_NE(popupFile, file) << "a free-standing copy";

    // Button 3 click: the menu stays up; any button or the keyboard chooses (0x03c6).
    ULONG clickFlags = PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 |
                       PU_MOUSEBUTTON3 | PU_KEYBOARD;
    // Ties the symbolic flags to the number: 0x0002 + 0x0004 + 0x0040 + 0x0080 + 0x0100 + 0x0200 =
    // 0x03c6.
    ASSERT_EQ(clickFlags, 0x03c6u);
    ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, f.client, popup, 300, 300, 0, clickFlags));
    pmtest::runUntilIdle();
    ASSERT_TRUE(shown(popup));
    RECTL at = desktopRect(popup);
    // The given point becomes the lower left corner of the menu, since nothing at 300, 300 makes
    // the constraint flags move it.
    EXPECT_EQ(at.xLeft, 300);
    EXPECT_EQ(at.yBottom, 300);
    // Button 2 both opens the submenu and chooses, which the bar's tests do with button 1.
    clickItem(popup, IdFile, 2);
    ASSERT_TRUE(shown(popupFile));
    clickItem(popupFile, IdNew, 2);
    EXPECT_EQ(commands(), std::vector<USHORT>{IdNew});
    EXPECT_FALSE(shown(popup));

    received().clear();
    // The same window is popped up again, so closing it must hide it and not destroy it.
    WinPopupMenu(HWND_DESKTOP, f.client, popup, 300, 300, 0, clickFlags);
    typeKeys("o");
    typeKeys("c");
    EXPECT_EQ(commands(), std::vector<USHORT>{IdCalendar}) << "by keyboard";

    // Button 3 held (0x011e): release over an item chooses it.
    received().clear();
    // The DOWN flag says that button 3 is already held when the menu appears. The menu then waits
    // for its release, not for a new press.
    ULONG heldFlags = PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON3DOWN | PU_MOUSEBUTTON3;
    ASSERT_EQ(heldFlags, 0x011eu);
    // The press comes before the menu exists on screen, as it would for a user who holds the
    // button.
    pmtest::press(f.client, 3, 40, 40);
    POINTL d = toDesktop(f.client, 40, 40);
    WinPopupMenu(HWND_DESKTOP, f.client, popup, d.x, d.y, 0, heldFlags);
    pmtest::runUntilIdle();
    POINTL p = itemCentre(popup, IdFile);
    pmtest::move(popup, p.x, p.y);
    // Moving onto File with the button held is enough to open its submenu, so no click is sent.
    pmtest::runUntilIdle();
    ASSERT_TRUE(shown(popupFile));
    p = itemCentre(popupFile, IdExit);
    pmtest::move(popupFile, p.x, p.y);
    pmtest::release(popupFile, 3, p.x, p.y);
    pmtest::runUntilIdle();
    EXPECT_EQ(commands(), std::vector<USHORT>{IdExit});

    // Without PU_KEYBOARD the keys choose nothing; Esc still closes.
    received().clear();
    // The held flags lack PU_KEYBOARD, so f and n, which would otherwise open File and choose New,
    // must do nothing.
    WinPopupMenu(HWND_DESKTOP, f.client, popup, 300, 300, 0, heldFlags);
    typeKeys("f");
    typeKeys("n");
    EXPECT_TRUE(commands().empty());
    EXPECT_TRUE(shown(popup));
    vkey(VK_ESC);
    EXPECT_FALSE(shown(popup));
}

TEST_F(MenuTest, HeldButtonThreeDragsFromTheClientIntoThePopupMenu)
{
    // Every event goes to the client's widget, as the display's implicit grab sends them while
    // button 3 is held; the menu's capture takes them.
    HWND popup = WinLoadMenu(HWND_DESKTOP, NULLHANDLE, MenuId);
    HWND popupOptions = submenuOf(popup, IdOptions);
    // Takes an item's centre through desktop coordinates into the client's, because the events
    // below are addressed to the client and not to the menu.
    auto inClient = [&](HWND menu, USHORT id) {
        POINTL p = itemCentre(menu, id);
        POINTL d = toDesktop(menu, p.x, p.y);
        WinMapWindowPoints(HWND_DESKTOP, f.client, &d, 1);
        return d;
    };
    pmtest::press(f.client, 3, 60, 60);
    POINTL d = toDesktop(f.client, 60, 60);
    // The literal is the held-button flag set that the previous test spells out.
    WinPopupMenu(HWND_DESKTOP, f.client, popup, d.x, d.y, 0, 0x011e);
    pmtest::runUntilIdle();
    POINTL o = inClient(popup, IdOptions);
    pmtest::move(f.client, o.x, o.y);
    pmtest::runUntilIdle();
    ASSERT_TRUE(shown(popupOptions));
    POINTL r = inClient(popupOptions, IdReminders);
    pmtest::move(f.client, r.x, r.y);
    pmtest::release(f.client, 3, r.x, r.y);
    pmtest::runUntilIdle();
    EXPECT_EQ(commands(), std::vector<USHORT>{IdReminders});
    EXPECT_TRUE(receivedOf(WM_BUTTON3UP).empty()) << "the release belongs to the menu";
}

TEST_F(MenuTest, DeactivatingTheFrameClosesItsMenu)
{
    clickItem(bar, IdFile);
    ASSERT_TRUE(shown(file));
    // Making a second frame activates it, and this alone must close the first frame's pull-down,
    // without any input to the menu.
    Frame other = makeFrame(ToDoFlags, "To Do List", 10, 10, 100, 100);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), other.frame);
    EXPECT_FALSE(shown(file));
    EXPECT_TRUE(commands().empty());
}

TEST_F(MenuTest, PopupMenuIsKeptInsideTheScreen)
{
    HWND popup = WinLoadMenu(HWND_DESKTOP, NULLHANDLE, MenuId);
    SWP d{};
    WinQueryWindowPos(HWND_DESKTOP, &d);
    struct Case {
        const char* name;
        LONG x, y;
    };
    // Each point would put part of the menu off the screen. With a width of 640, for example, the
    // first row asks for x = 635 and the menu has to slide left.
    const Case cases[] = {{"right edge", d.cx - 5, 100},
                          {"top edge", 100, d.cy - 3},
                          {"left, below", -50, -40},
                          {"top right corner", d.cx + 10, d.cy + 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WinPopupMenu(HWND_DESKTOP, f.client, popup, c.x, c.y, 0,
                     PU_HCONSTRAIN | PU_VCONSTRAIN | PU_KEYBOARD);
        pmtest::runUntilIdle();
        RECTL r = desktopRect(popup);
        EXPECT_GE(r.xLeft, 0);
        EXPECT_GE(r.yBottom, 0);
        EXPECT_LE(r.xRight, d.cx);
        EXPECT_LE(r.yTop, d.cy);
        // Its pull-downs stay on the screen too.
        typeKeys("f");
        RECTL s = desktopRect(submenuOf(popup, IdFile));
        EXPECT_GE(s.xLeft, 0) << str(s);
        EXPECT_LE(s.xRight, d.cx) << str(s);
        EXPECT_GE(s.yBottom, 0) << str(s);
        EXPECT_LE(s.yTop, d.cy) << str(s);
        // One Esc for the File pull-down and one for the pop-up itself, so the next row starts
        // with the menu hidden.
        vkey(VK_ESC);
        vkey(VK_ESC);
        EXPECT_FALSE(shown(popup));
    }
}

TEST_F(MenuTest, SystemMenuItemsFollowTheFrameStateAndCloseSendsWmClose)
{
    HWND sys = WinWindowFromID(f.frame, FID_SYSMENU);
    ASSERT_NE(sys, NULLHANDLE);
    RECTL r;
    // A window's own rectangle starts at 0, 0, so half its right and top edges is its centre.
    WinQueryWindowRect(sys, &r);
    pmtest::click(sys, 1, r.xRight / 2, r.yTop / 2);
    pmtest::runUntilIdle();
    HWND pull = submenuOf(sys, 0x8007);
    ASSERT_TRUE(shown(pull));
    // Asks for the one attribute bit and masks the answer with it. The state is read afresh on
    // each call, so the same lambda serves before and after maximising.
    auto disabled = [&](USHORT id) {
        return (LONGFROMMR(WinSendMsg(pull, MM_QUERYITEMATTR, MPFROM2SHORT(id, FALSE),
                                      MPFROMLONG(MIA_DISABLED))) &
                MIA_DISABLED) != 0;
    };
    EXPECT_TRUE(disabled(SC_RESTORE)) << "a normal frame has nothing to restore";
    EXPECT_FALSE(disabled(SC_MAXIMIZE));
    EXPECT_FALSE(disabled(SC_CLOSE));
    clickItem(pull, SC_MAXIMIZE);
    SWP swp{};
    WinQueryWindowPos(f.frame, &swp);
    EXPECT_TRUE(swp.fl & SWP_MAXIMIZE);

    altKey(' ');
    ASSERT_TRUE(shown(pull)) << "Alt+Space opens the system menu";
    // Maximised, the frame swaps the two: Restore is enabled and Maximize is not, and Move is
    // disabled as well.
    EXPECT_FALSE(disabled(SC_RESTORE));
    EXPECT_TRUE(disabled(SC_MAXIMIZE));
    EXPECT_TRUE(disabled(SC_MOVE));
    typeKeys("c");
    std::vector<Received> closes = receivedOf(WM_CLOSE);
    ASSERT_EQ(closes.size(), 1u) << "Close sends WM_CLOSE, which the frame gives its client";
    // One message, and to the client: the frame passes the close on and the client decides what to
    // do with it.
    EXPECT_EQ(closes[0].hwnd, f.client);
}
