// The frame's minimised and maximised state with its restore rectangle, kept by the layer and
// changed by WinSetWindowPos, the min/max buttons, the title bar and the system menu; moving and
// sizing with the pointer; and where a frame's close goes.
#include "fixture.h"

#include <climits>

#include "platform/core/input.h"

using namespace frtest;

namespace {

// Puts a frame through its changes of state, place and size and compares the outcome with exact
// rectangles. Most tests start from Normal, which spans 120, 90 to 550, 400, and work out what
// they expect from it. Changes come through calls, pointer input or keys, and the queue is run
// until idle where they need it. Rectangles are mostly compared as strings, so that a failure
// prints all four edges. The y axis points up, so moving down lowers both bottom and top.
constexpr RECTL Normal{120, 90, 120 + 430, 90 + 310};

// Turns a corner and a size into edges: 120, 90 with 430 by 310 gives 120, 90, 550, 400. The sums
// must fit in a LONG.
RECTL posRect(const SWP& s)
{
    return RECTL{s.x, s.y, s.x + s.cx, s.y + s.cy};
}

// The desktop window's size is the screen's, so the tests hold for any resolution.
RECTL screen()
{
    SWP d{};
    WinQueryWindowPos(HWND_DESKTOP, &d);
    return RECTL{0, 0, d.cx, d.cy};
}

// The centre of a frame control, in its own coordinates.
POINTL centreOf(HWND h)
{
    // The rectangle starts at 0, 0, so halving the right and top edges gives the centre.
    RECTL r;
    WinQueryWindowRect(h, &r);
    return POINTL{r.xRight / 2, r.yTop / 2};
}

}  // namespace

TEST_F(FramesTest, MinimiseMaximiseRestoreKeepStateAndRestoreRectangleExactly)
{
    enum Expect {
        AtNormal,
        AtScreen,
        Elsewhere
    };
    // One row: the flags to apply in turn, then the state and place that must result.
    struct Case {
        const char* name;
        std::vector<ULONG> steps;
        ULONG state;  // SWP_MINIMIZE / SWP_MAXIMIZE expected after the steps
        Expect where;
    };
    // A minimised frame still reports its normal rectangle, so minimise expects AtNormal.
    // Maximising twice must not overwrite the restore rectangle with the screen's, or the restore
    // after it would not come back to Normal.
    const Case cases[] = {
        {"maximise", {SWP_MAXIMIZE}, SWP_MAXIMIZE, AtScreen},
        {"maximise, restore", {SWP_MAXIMIZE, SWP_RESTORE}, 0, AtNormal},
        {"minimise", {SWP_MINIMIZE}, SWP_MINIMIZE, AtNormal},
        {"minimise, restore", {SWP_MINIMIZE, SWP_RESTORE}, 0, AtNormal},
        {"maximise, minimise, restore", {SWP_MAXIMIZE, SWP_MINIMIZE, SWP_RESTORE}, 0, AtNormal},
        {"minimise, maximise", {SWP_MINIMIZE, SWP_MAXIMIZE}, SWP_MAXIMIZE, AtScreen},
        {"minimise, maximise, restore", {SWP_MINIMIZE, SWP_MAXIMIZE, SWP_RESTORE}, 0, AtNormal},
        {"maximise twice, restore", {SWP_MAXIMIZE, SWP_MAXIMIZE, SWP_RESTORE}, 0, AtNormal},
        {"restore a normal frame", {SWP_RESTORE}, 0, AtNormal},
    };
    Frame f = makeFrame(CalendarFlags, "Nudgelet", Normal.xLeft, Normal.yBottom,
                        Normal.xRight - Normal.xLeft, Normal.yTop - Normal.yBottom);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the state left by the row before and sets the place in the same call, so each row
        // starts from a normal frame at Normal.
        WinSetWindowPos(f.frame, NULLHANDLE, Normal.xLeft, Normal.yBottom,
                        Normal.xRight - Normal.xLeft, Normal.yTop - Normal.yBottom,
                        SWP_RESTORE | SWP_MOVE | SWP_SIZE);
        for (ULONG step : c.steps)
            WinSetWindowPos(f.frame, NULLHANDLE, 0, 0, 0, 0, step);
        // Lets posted messages settle before the state and the client's size are read.
        pmtest::runUntilIdle();
        SWP swp{};
        WinQueryWindowPos(f.frame, &swp);
        // Other bits of fl are masked off, so 0 means neither minimised nor maximised.
        EXPECT_EQ(swp.fl & (SWP_MINIMIZE | SWP_MAXIMIZE), c.state);
        if (c.where == AtNormal) {
            EXPECT_EQ(str(posRect(swp)), str(Normal));
        } else if (c.where == AtScreen) {
            EXPECT_EQ(str(posRect(swp)), str(screen()));
        }
        // The client always fills what the controls leave.
        RECTL client = desktopRect(f.frame);
        // TRUE asks for the client rectangle that belongs to a frame rectangle. Both are in
        // desktop coordinates here, so the result compares directly with the client's.
        WinCalcFrameRect(f.frame, &client, TRUE);
        EXPECT_EQ(str(desktopRect(f.client)), str(client));
    }
}

TEST_F(FramesTest, MinMaxButtonsTitleBarAndSystemMenuChangeTheState)
{
    Frame f = makeFrame(CalendarFlags, "Nudgelet", Normal.xLeft, Normal.yBottom,
                        Normal.xRight - Normal.xLeft, Normal.yTop - Normal.yBottom);
    HWND minMax = WinWindowFromID(f.frame, FID_MINMAX);
    HWND title = WinWindowFromID(f.frame, FID_TITLEBAR);
    RECTL mm;
    WinQueryWindowRect(minMax, &mm);
    // Reads the state anew on each call and reduces it to the two bits the checks compare.
    auto state = [&] {
        SWP swp{};
        WinQueryWindowPos(f.frame, &swp);
        return swp.fl & (SWP_MINIMIZE | SWP_MAXIMIZE);
    };
    // Maximise button (right half), then the same button restores.
    pmtest::click(minMax, 1, mm.xRight - 5, mm.yTop / 2);
    pmtest::runUntilIdle();
    EXPECT_EQ(state(), SWP_MAXIMIZE) << "maximise button";
    // Maximising moves and may resize the controls, so the rectangle is asked for again before the
    // second click.
    WinQueryWindowRect(minMax, &mm);
    pmtest::click(minMax, 1, mm.xRight - 5, mm.yTop / 2);
    pmtest::runUntilIdle();
    EXPECT_EQ(state(), 0u) << "restore button";
    // Restoring has to bring back the exact rectangle and not just clear the state.
    EXPECT_EQ(str(desktopRect(f.frame)), str(Normal));

    // A double-click on the title bar maximises, another restores.
    POINTL c = centreOf(title);
    pmtest::doubleClick(title, 1, c.x, c.y);
    pmtest::runUntilIdle();
    EXPECT_EQ(state(), SWP_MAXIMIZE) << "title bar double-click";
    // The title bar is wider now, so its centre has moved.
    c = centreOf(title);
    pmtest::doubleClick(title, 1, c.x, c.y);
    pmtest::runUntilIdle();
    EXPECT_EQ(state(), 0u);
    EXPECT_EQ(str(desktopRect(f.frame)), str(Normal));

    // Minimise button (left half).
    pmtest::click(minMax, 1, 5, mm.yTop / 2);
    pmtest::runUntilIdle();
    EXPECT_EQ(state(), SWP_MINIMIZE) << "minimise button";
    // The system menu's Restore (through its command, as its item sends it).
    WinSendMsg(f.frame, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    // No queue run is needed: WinSendMsg returns after the command has been carried out.
    EXPECT_EQ(state(), 0u);
    EXPECT_EQ(str(desktopRect(f.frame)), str(Normal));
}

TEST_F(FramesTest, DraggingTheTitleBarMovesAndTheSizingBorderSizesTheFrame)
{
    Frame f = makeFrame(CalendarFlags, "Nudgelet", Normal.xLeft, Normal.yBottom,
                        Normal.xRight - Normal.xLeft, Normal.yTop - Normal.yBottom);
    HWND title = WinWindowFromID(f.frame, FID_TITLEBAR);
    POINTL c = centreOf(title);
    // The drag is given in desktop points because the title bar moves along with the frame, so its
    // own coordinates would shift under the pointer.
    POINTL at = toDesktop(title, c.x, c.y);
    dragOnDesktop(title, at, POINTL{at.x + 40, at.y - 25});
    pmtest::runUntilIdle();
    // 120, 90, 550, 400 moved by 40 and -25 gives 160, 65, 590, 375; the size is unchanged.
    RECTL moved{Normal.xLeft + 40, Normal.yBottom - 25, Normal.xRight + 40, Normal.yTop - 25};
    EXPECT_EQ(str(desktopRect(f.frame)), str(moved)) << "title bar drag";

    // The right edge, halfway up: 60 pixels wider; the client is sized and told.
    received().clear();
    LONG b = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
    RECTL fr;
    WinQueryWindowRect(f.frame, &fr);
    // Aims inside the right border and far from the corners, so that one edge moves. With a border
    // of 4 and a width of 430 the point is 430 - 2 - 1 = 427, within 426 to 429.
    at = toDesktop(f.frame, fr.xRight - b / 2 - 1, fr.yTop / 2);
    dragOnDesktop(f.frame, at, POINTL{at.x + 60, at.y});
    pmtest::runUntilIdle();
    // Starts from the moved rectangle, as the frame was not put back: the right edge goes from 590
    // to 650.
    RECTL sized = moved;
    sized.xRight += 60;
    EXPECT_EQ(str(desktopRect(f.frame)), str(sized)) << "right border drag";
    std::vector<Received> sizes = receivedOf(WM_SIZE);
    // Fatal, because the last element is read below.
    ASSERT_FALSE(sizes.empty()) << "the client gets WM_SIZE";
    SWP client{};
    WinQueryWindowPos(f.client, &client);
    // The low half of mp2 is the new width. The last WM_SIZE is used, since a drag may cause
    // several.
    EXPECT_EQ(SHORT1FROMMP(sizes.back().mp2), client.cx);
    // The client spans the frame less a border on each side: 490 - 2 * b.
    EXPECT_EQ(client.cx, sized.xRight - sized.xLeft - 2 * b);

    // The lower left corner takes two edges.
    at = toDesktop(f.frame, 1, 1);
    // The point 1, 1 lies in the lower left corner, so the left and bottom edges follow the
    // pointer while the right and top ones stay.
    dragOnDesktop(f.frame, at, POINTL{at.x - 20, at.y - 30});
    pmtest::runUntilIdle();
    // Continues from the sized frame: 160 - 20 = 140 and 65 - 30 = 35, with 650 and 375 kept.
    RECTL corner{sized.xLeft - 20, sized.yBottom - 30, sized.xRight, sized.yTop};
    EXPECT_EQ(str(desktopRect(f.frame)), str(corner)) << "corner drag";
}

TEST_F(FramesTest, CloseOfTheFrameFromAnySourceGoesToTheClient)
{
    Frame f = makeFrame(CalendarFlags, "Nudgelet", 100, 100, 400, 300);
    struct Source {
        const char* name;
        std::function<void()> close;
    };
    // Four ways to ask for a close. Each must end as one WM_CLOSE at the client.
    const Source sources[] = {
        {"WM_CLOSE to the frame", [&] { WinPostMsg(f.frame, WM_CLOSE, MPVOID, MPVOID); }},
        {"system menu Close",
         [&] { WinPostMsg(f.frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPVOID); }},
        {"window manager", [&] { pmcore::deliverCloseRequest(f.frame); }},
        {"Alt+F4", [&] { pmtest::key(VK_F4, KC_ALT); }},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        // Without this the closes of earlier rows would be counted again.
        received().clear();
        s.close();
        // runUntilIdle returns true when it meets WM_QUIT. False also means that the loop can go
        // on, and the same frame serves the next row.
        EXPECT_FALSE(pmtest::runUntilIdle()) << "the client decides; nothing posts WM_QUIT";
        std::vector<Received> closes = receivedOf(WM_CLOSE);
        ASSERT_EQ(closes.size(), 1u);
        EXPECT_EQ(closes[0].hwnd, f.client);
    }
}

TEST_F(FramesTest, FrameWithoutClientEndsTheLoopOnClose)
{
    // No menu and no client class are asked for, so WM_CLOSE has no client to go to and is handled
    // by default processing.
    ULONG fl = FCF_TITLEBAR | FCF_SIZEBORDER;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fl, nullptr, "Bare", 0, NULLHANDLE,
                                    0, nullptr);
    ASSERT_NE(frame, NULLHANDLE);
    WinPostMsg(frame, WM_CLOSE, MPVOID, MPVOID);
    EXPECT_TRUE(pmtest::runUntilIdle()) << "default processing of WM_CLOSE posts WM_QUIT";
}

TEST_F(FramesTest, MoveAndSizeFromTheSystemMenuFollowTheArrowKeys)
{
    struct Case {
        const char* name;
        USHORT command;
        // Keys sent in turn once the command has started the track. Enter keeps the result and Esc
        // undoes it.
        std::vector<USHORT> keys;
        RECTL expected;  // relative to Normal: left, bottom, right, top offsets
    };
    // One arrow key moves 8 pixels, so two Rights give 16. When sizing, the first arrow in a
    // direction takes that edge: Right moves the right edge to 558 and Down the bottom one to 82,
    // while left and top stay.
    const Case cases[] = {
        {"Move right twice and up, Enter",
         SC_MOVE,
         {VK_RIGHT, VK_RIGHT, VK_UP, VK_NEWLINE},
         {16, 8, 16, 8}},
        {"Move left, Esc goes back", SC_MOVE, {VK_LEFT, VK_ESC}, {0, 0, 0, 0}},
        {"Size wider and lower, Enter", SC_SIZE, {VK_RIGHT, VK_DOWN, VK_NEWLINE}, {0, -8, 8, 0}},
    };
    Frame f = makeFrame(CalendarFlags, "Nudgelet", Normal.xLeft, Normal.yBottom,
                        Normal.xRight - Normal.xLeft, Normal.yTop - Normal.yBottom);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the frame back at Normal, since the row before may have moved it.
        WinSetWindowPos(f.frame, NULLHANDLE, Normal.xLeft, Normal.yBottom,
                        Normal.xRight - Normal.xLeft, Normal.yTop - Normal.yBottom,
                        SWP_MOVE | SWP_SIZE);
        // The call returns with the track still running, so the keys below are what drives it.
        WinSendMsg(f.frame, WM_SYSCOMMAND, MPFROMSHORT(c.command),
                   MPFROM2SHORT(CMDSRC_MENU, FALSE));
        for (USHORT k : c.keys)
            pmtest::key(k);
        pmtest::runUntilIdle();
        RECTL want{Normal.xLeft + c.expected.xLeft, Normal.yBottom + c.expected.yBottom,
                   Normal.xRight + c.expected.xRight, Normal.yTop + c.expected.yTop};
        EXPECT_EQ(str(desktopRect(f.frame)), str(want));
        // The track has ended: more keys move nothing.
        pmtest::key(VK_RIGHT);
        // The extra Right would show as an 8 pixel shift if the track were still running.
        pmtest::runUntilIdle();
        EXPECT_EQ(str(desktopRect(f.frame)), str(want));
    }
}

// A frame at the end of LONG's range, moved or sized from the system menu: its edges stop at
// the end of the range, a moved one keeps its size as set, and Esc puts back the size as set.
TEST_F(FramesTest, MoveAndSizeAtTheEndOfLongsRangeStopThere)
{
    struct Case {
        const char* name;
        USHORT command;
        std::vector<USHORT> keys;
        LONG x, y, cx, cy;  // WinQueryWindowPos afterwards
    };
    // One step is 8, but y starts 4 below INT_MAX, so moving up stops after 4 and x can't move at
    // all. Sizing lowers the bottom edge by 8, from INT_MAX - 4 to INT_MAX - 12, and adds 8 to
    // both sizes. Esc has to bring back 300 by 200 as set, although x + cx doesn't fit in a LONG.
    const Case cases[] = {
        {"Move right and up, Enter",
         SC_MOVE,
         {VK_RIGHT, VK_UP, VK_NEWLINE},
         INT_MAX,
         INT_MAX,
         300,
         200},
        {"Size wider and lower, Enter",
         SC_SIZE,
         {VK_RIGHT, VK_DOWN, VK_NEWLINE},
         INT_MAX,
         INT_MAX - 12,
         308,
         208},
        {"Size wider, Esc goes back", SC_SIZE, {VK_RIGHT, VK_ESC}, INT_MAX, INT_MAX - 4, 300, 200},
    };
    Frame f = makeFrame(CalendarFlags, "Nudgelet", 0, 0, 300, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from the same extreme position, whatever the row before did.
        WinSetWindowPos(f.frame, NULLHANDLE, INT_MAX, INT_MAX - 4, 300, 200, SWP_MOVE | SWP_SIZE);
        WinSendMsg(f.frame, WM_SYSCOMMAND, MPFROMSHORT(c.command),
                   MPFROM2SHORT(CMDSRC_MENU, FALSE));
        for (USHORT k : c.keys)
            pmtest::key(k);
        pmtest::runUntilIdle();
        // The fields are compared one by one, because working out the right and top edges as
        // posRect does would overflow here.
        SWP swp{};
        WinQueryWindowPos(f.frame, &swp);
        EXPECT_EQ(swp.x, c.x);
        EXPECT_EQ(swp.y, c.y);
        EXPECT_EQ(swp.cx, c.cx);
        EXPECT_EQ(swp.cy, c.cy);
    }
}

TEST_F(FramesTest, AFrameShownWhileNothingShownIsActiveTakesTheActivation)
{
    // As at start-up after an error box closed over still hidden windows.
    Frame first = makeFrame(CalendarFlags, "Nudgelet", 100, 100, 400, 300, false);
    // With no shown window active, showing the first frame is enough to make it active.
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), first.frame) << "first frame shown";
    Frame second = makeFrame(ToDoFlags, "To Do List", 10, 10, 200, 150, false);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), first.frame)
        << "showing a second frame leaves the active one active";
    // Checks that the second frame was really made; otherwise the activation check above would
    // prove nothing.
    EXPECT_NE(second.frame, NULLHANDLE);
}
