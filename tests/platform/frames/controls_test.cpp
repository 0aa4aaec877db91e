// Frame controls taken off to HWND_OBJECT and put back: the client keeps its place on the
// screen, WM_UPDATEFRAME lays out what the frame holds, WinCalcFrameRect converts both ways for
// the controls present at the call.
#include "fixture.h"

using namespace frtest;

namespace {

// The flags and the id list must agree: the tests create the frame from the first and check it
// against the second. One case has a system menu and an action bar, the other has neither.
struct FrameCase {
    const char* name;
    ULONG flags;
    std::vector<ULONG> controls;  // the frame control ids the frame has
};

const FrameCase frameCases[] = {
    {"calendar frame", CalendarFlags, {FID_SYSMENU, FID_TITLEBAR, FID_MINMAX, FID_MENU}},
    {"To Do frame", ToDoFlags, {FID_TITLEBAR, FID_MINMAX}},
};

// Edges may coincide, so a control flush with the frame's edge still counts as inside.
bool inside(const RECTL& inner, const RECTL& outer)
{
    return inner.xLeft >= outer.xLeft && inner.xRight <= outer.xRight &&
           inner.yBottom >= outer.yBottom && inner.yTop <= outer.yTop;
}

// Strict comparisons let neighbours share an edge: 0..10 and 10..20 do not overlap, as the right
// and top edges lie outside a rectangle.
bool overlap(const RECTL& a, const RECTL& b)
{
    return a.xLeft < b.xRight && b.xLeft < a.xRight && a.yBottom < b.yTop && b.yBottom < a.yTop;
}

// The frame's own rectangle from its position record.
RECTL frameRect(HWND frame)
{
    // The record holds the lower left corner and the size, so the right and top edges have to be
    // added up.
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    return RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
}

}  // namespace

TEST_F(FramesTest, EachFrameHasJustTheControlsItsFlagsAskForLaidOutInsideIt)
{
    for (const FrameCase& c : frameCases) {
        SCOPED_TRACE(c.name);
        Frame f = makeFrame(c.flags, c.name, 100, 100, 420, 300);
        RECTL frame = desktopRect(f.frame);
        RECTL client = desktopRect(f.client);
        // Starts with the client and grows by each control found, so every pair of rectangles is
        // compared once.
        std::vector<RECTL> placed{client};
        // Goes through all four ids and not just the expected ones, so a control the flags did not
        // ask for fails too.
        for (ULONG id : {FID_SYSMENU, FID_TITLEBAR, FID_MINMAX, FID_MENU}) {
            HWND h = WinWindowFromID(f.frame, id);
            bool expected = std::find(c.controls.begin(), c.controls.end(), id) != c.controls.end();
            EXPECT_EQ(h != NULLHANDLE, expected) << "control " << std::hex << id;
            if (!h)
                continue;
            RECTL r = desktopRect(h);
            EXPECT_TRUE(inside(r, frame)) << "control " << std::hex << id << " " << str(r);
            EXPECT_GT(r.yBottom, client.yBottom) << "controls lie above the client";
            for (const RECTL& other : placed)
                EXPECT_FALSE(overlap(r, other))
                    << "control " << std::hex << id << " " << str(r) << " overlaps " << str(other);
            placed.push_back(r);
        }
        EXPECT_EQ(WinWindowFromID(f.frame, FID_CLIENT), f.client);
        // The sizing border stays around everything.
        LONG b = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
        // The top is left out here because the control rows lie between it and the client.
        EXPECT_EQ(client.xLeft - frame.xLeft, b);
        EXPECT_EQ(frame.xRight - client.xRight, b);
        EXPECT_EQ(client.yBottom - frame.yBottom, b);
        char title[64] = {};
        WinQueryWindowText(f.frame, sizeof title, title);
        EXPECT_STREQ(title, c.name) << "the frame's text is its title";
        WinDestroyWindow(f.frame);
    }
}

TEST_F(FramesTest, CalcFrameRectMatchesTheLayoutBothWaysForTheControlsPresent)
{
    for (const FrameCase& c : frameCases) {
        SCOPED_TRACE(c.name);
        Frame f = makeFrame(c.flags, c.name, 50, 60, 400, 280);
        RECTL frame = frameRect(f.frame);
        // WinCalcFrameRect rewrites the rectangle it is given, so the frame's own is kept apart
        // for the way back and for the later calls.
        RECTL r = frame;
        ASSERT_TRUE(WinCalcFrameRect(f.frame, &r, TRUE));
        EXPECT_EQ(str(r), str(desktopRect(f.client))) << "frame to client is where the client is";
        ASSERT_TRUE(WinCalcFrameRect(f.frame, &r, FALSE));
        EXPECT_EQ(str(r), str(frame)) << "and back";

        // With the title row off, the same frame rectangle leaves a taller client.
        RECTL withTitle = frame;
        WinCalcFrameRect(f.frame, &withTitle, TRUE);
        // The handles are fetched while the controls are still children of the frame; once they
        // are under HWND_OBJECT, WinWindowFromID no longer finds them.
        HWND title = WinWindowFromID(f.frame, FID_TITLEBAR);
        HWND minMax = WinWindowFromID(f.frame, FID_MINMAX);
        HWND sys = WinWindowFromID(f.frame, FID_SYSMENU);
        for (HWND h : {title, minMax, sys})
            WinSetParent(h, HWND_OBJECT, FALSE);
        // No WM_UPDATEFRAME is sent after the controls leave, so the calculation itself has to
        // notice what the frame still holds. The left and bottom edges stay and the top alone
        // rises.
        RECTL without = frame;
        WinCalcFrameRect(f.frame, &without, TRUE);
        EXPECT_EQ(without.yBottom, withTitle.yBottom);
        EXPECT_EQ(without.xLeft, withTitle.xLeft);
        EXPECT_GT(without.yTop, withTitle.yTop) << "the title row no longer counts";
        // True for the calendar frame alone. The title row is already off, so the tops must climb
        // in turn: with both rows, without the title row, without either.
        if (HWND menu = WinWindowFromID(f.frame, FID_MENU)) {
            WinSetParent(menu, HWND_OBJECT, FALSE);
            RECTL bare = frame;
            WinCalcFrameRect(f.frame, &bare, TRUE);
            EXPECT_GT(bare.yTop, without.yTop) << "nor does the action bar";
        }
        WinDestroyWindow(f.frame);
    }
}

// Runs both frames through three starting states, six fresh frames in all, and follows each
// through taking the controls off and putting them back.
TEST_F(FramesTest, TakingTheControlsOffAndPuttingThemBackKeepsTheClientInPlace)
{
    struct StateCase {
        const char* name;
        ULONG state;  // SWP_MAXIMIZE, SWP_MINIMIZE or 0
    };
    const StateCase states[] = {
        {"normal", 0}, {"maximised", SWP_MAXIMIZE}, {"minimised", SWP_MINIMIZE}};
    for (const FrameCase& c : frameCases)
        for (const StateCase& s : states) {
            SCOPED_TRACE(std::string(c.name) + ", " + s.name);
            Frame f = makeFrame(c.flags, c.name, 120, 90, 430, 310);
            // Measured before the state changes, so both rectangles are those of the normal
            // position, whatever state follows.
            RECTL frameBefore = frameRect(f.frame);
            RECTL clientBefore = desktopRect(f.client);
            std::vector<HWND> controls;
            // Kept in the order of c.controls, which lets the check after the return compare
            // handle i with id i.
            for (ULONG id : c.controls)
                controls.push_back(WinWindowFromID(f.frame, id));
            if (s.state)
                WinSetWindowPos(f.frame, NULLHANDLE, 0, 0, 0, 0, s.state);

            showFrameControls(false, f.frame);
            pmtest::runUntilIdle();
            for (HWND h : controls)
                EXPECT_EQ(WinQueryWindow(h, QW_PARENT), HWND_OBJECT) << "kept alive off the frame";
            for (ULONG id : c.controls)
                EXPECT_EQ(WinWindowFromID(f.frame, id), NULLHANDLE);
            SWP swp{};
            WinQueryWindowPos(f.frame, &swp);
            // The mask leaves one bit: it must be set for a frame that was maximised and clear for
            // the normal and minimised ones.
            EXPECT_EQ(swp.fl & SWP_MAXIMIZE, s.state == SWP_MAXIMIZE ? SWP_MAXIMIZE : 0u)
                << "a maximised frame is maximised again, others come out restored";
            EXPECT_EQ(swp.fl & SWP_MINIMIZE, 0u);
            // A maximised frame fills other bounds than the saved ones, so positions are compared
            // here just for the other two states.
            if (s.state != SWP_MAXIMIZE) {
                RECTL client = desktopRect(f.client);
                EXPECT_EQ(str(client), str(clientBefore)) << "the client keeps its place";
                RECTL frame = frameRect(f.frame);
                EXPECT_EQ(frame.yBottom, frameBefore.yBottom);
                EXPECT_LT(frame.yTop, frameBefore.yTop) << "the frame shrinks around the client";
                LONG b = WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
                EXPECT_EQ(frame.yTop - client.yTop, b) << "only the sizing border is left above";
            }

            showFrameControls(true, f.frame);
            pmtest::runUntilIdle();
            // Comparing handles and not mere presence shows that the same windows were moved back,
            // not new ones created.
            for (size_t i = 0; i < controls.size(); ++i)
                EXPECT_EQ(WinWindowFromID(f.frame, c.controls[i]), controls[i])
                    << "the same control is back";
            // The saved rectangles belong to the normal position, so a maximised frame is restored
            // first. A minimised one already came out restored when its controls were taken off.
            if (s.state == SWP_MAXIMIZE) {
                WinSetWindowPos(f.frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
            }
            EXPECT_EQ(str(frameRect(f.frame)), str(frameBefore)) << "the frame is where it was";
            EXPECT_EQ(str(desktopRect(f.client)), str(clientBefore));
            WinDestroyWindow(f.frame);
        }
}

TEST_F(FramesTest, UpdateFrameLaysOutAnActionBarPutBackWhateverFlagsItCarries)
{
    Frame f = makeFrame(CalendarFlags, "Nudgelet", 100, 100, 400, 300);
    HWND menu = WinWindowFromID(f.frame, FID_MENU);
    RECTL menuBefore = desktopRect(menu);
    RECTL clientBefore = desktopRect(f.client);
    WinSetParent(menu, HWND_OBJECT, FALSE);
    // Sent after WinSetParent, since the layout goes by the children present at that moment. The
    // flags name no menu here or in the second message, yet the action bar is laid out again once
    // it is back.
    WinSendMsg(f.frame, WM_UPDATEFRAME, MPFROMLONG(FCF_TITLEBAR), MPVOID);
    RECTL clientTaller = desktopRect(f.client);
    // The action bar lay directly on top of the client, so the client's new top is the bar's old
    // one.
    EXPECT_EQ(clientTaller.yTop, menuBefore.yTop) << "the client takes the action bar's room";
    WinSetParent(menu, f.frame, TRUE);
    WinSendMsg(f.frame, WM_UPDATEFRAME, MPFROMLONG(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON),
               MPVOID);
    EXPECT_EQ(str(desktopRect(menu)), str(menuBefore));
    EXPECT_EQ(str(desktopRect(f.client)), str(clientBefore));
}

TEST_F(FramesTest, FrameClassExistsFromTheStartForWinCreateWindow)
{
    HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Plain", FS_DLGBORDER, 10, 10, 200, 100,
                                 NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
    ASSERT_NE(frame, NULLHANDLE) << "WC_FRAME is registered at WinInitialize";
    // The window's own rectangle: 10 + 200 = 210 and 10 + 100 = 110. With no controls, just the
    // border comes off each side; a border of 4 would give {14, 14, 206, 106}.
    RECTL r{10, 10, 210, 110};
    WinCalcFrameRect(frame, &r, TRUE);
    LONG b = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
    EXPECT_EQ(str(r), str(RECTL{10 + b, 10 + b, 210 - b, 110 - b}))
        << "a dialog border and no controls";
}
