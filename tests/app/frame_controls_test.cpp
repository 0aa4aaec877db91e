// Frame controls off and on, dragging a window's outline, centring a dialog.
#include "app_fixture.h"

#include "common/frame_controls.h"
#include "platform/seam/dialog_seam.h"

namespace apptest {
namespace {

// One window and the state its frame is in when the controls are taken off. The name becomes the
// suffix of the generated test, so it must be unique and made of letters, digits or underscores.
struct ControlsCase {
    const char* name;
    bool toDoWindow;
    FrameState state;
};

// The tests read fl from this for the maximised and minimised flags, which a plain rectangle does
// not carry.
SWP positionOf(HWND frame)
{
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    return swp;
}

class FrameControlsTest : public AppTest, public ::testing::WithParamInterface<ControlsCase> {
protected:
    // The calendar file has to exist before start(), so that both windows open at known places and
    // no reminders are listed.
    void SetUp() override
    {
        AppTest::SetUp();
        writeFile("DEFAULT.CAL", calendarText({"ToDoWindow=40,30,320,240,0",
                                               "CalWindow=300,200,640,480,0", "NumReminders=0"}));
        start();
    }
};

TEST_P(FrameControlsTest, OffAndOnLeaveTheFrameWhereItWas)
{
    const ControlsCase& c = GetParam();
    FrameHandles h = c.toDoWindow ? viewState.handles.toDo : viewState.handles.calendar;
    // Both normal rectangles are taken before the state is applied. A minimised frame comes back
    // restored, so it is compared with these and not with the rectangle it had while minimised.
    Rect normal = windowRect(h.frame);
    Rect normalClient = clientOnDesktop(h.client);
    putFrameIn(h.frame, c.state);
    pmtest::runUntilIdle();
    Rect before = windowRect(h.frame);

    showFrameControls(0, h);
    pmtest::runUntilIdle();
    // Controls taken off are moved under the object window, not destroyed, so the handles in h
    // still serve for the second call. A null handle stands for a control this frame does not
    // have, and is skipped.
    for (HWND control : {h.menu, h.sysMenu, h.titleBar, h.minMax}) {
        if (control) {
            EXPECT_EQ(WinQueryWindow(control, QW_PARENT), HWND_OBJECT);
        }
    }
    // This looks among the frame's own children, so it finds nothing once the title bar has
    // another parent.
    EXPECT_EQ(WinWindowFromID(h.frame, FID_TITLEBAR), NULLHANDLE);
    EXPECT_EQ(WinQueryWindow(h.client, QW_PARENT), h.frame) << "the client stays";
    if (c.toDoWindow) {
        EXPECT_EQ(WinQueryWindow(h.extra, QW_PARENT), h.client) << "the list stays";
    }
    // A hidden frame must not appear as a side effect of the change.
    EXPECT_EQ(WinIsWindowVisible(h.frame) != FALSE, c.state != FrameState::Hidden);
    if (c.state == FrameState::Maximised) {
        EXPECT_TRUE(positionOf(h.frame).fl & SWP_MAXIMIZE) << "maximised again";
    }
    // The client stays put on the desktop while the frame closes in around it: the width is kept
    // and the height drops.
    if (c.state == FrameState::Normal || c.state == FrameState::Hidden ||
        c.state == FrameState::Minimised) {
        EXPECT_EQ(clientOnDesktop(h.client), normalClient) << "the client keeps its place";
        EXPECT_FALSE(positionOf(h.frame).fl & SWP_MINIMIZE) << "comes back restored";
        Rect shrunk = windowRect(h.frame);
        EXPECT_EQ(shrunk.cx, normal.cx) << "the sizing border stays";
        EXPECT_LT(shrunk.cy, normal.cy);
    }

    showFrameControls(1, h);
    pmtest::runUntilIdle();
    for (HWND control : {h.menu, h.sysMenu, h.titleBar, h.minMax}) {
        if (control) {
            EXPECT_EQ(WinQueryWindow(control, QW_PARENT), h.frame);
        }
    }
    // A maximised frame returns to its maximised rectangle; the other states all end at the normal
    // one, even the frame that began minimised.
    if (c.state == FrameState::Maximised) {
        EXPECT_TRUE(positionOf(h.frame).fl & SWP_MAXIMIZE);
        EXPECT_EQ(windowRect(h.frame), before);
    } else {
        EXPECT_EQ(windowRect(h.frame), normal);
        EXPECT_EQ(clientOnDesktop(h.client), normalClient);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FrameControlsTest,
    ::testing::Values(ControlsCase{"Calendar", false, FrameState::Normal},
                      ControlsCase{"CalendarMaximised", false, FrameState::Maximised},
                      ControlsCase{"CalendarMinimised", false, FrameState::Minimised},
                      ControlsCase{"CalendarHidden", false, FrameState::Hidden},
                      ControlsCase{"ToDo", true, FrameState::Normal},
                      ControlsCase{"ToDoMinimised", true, FrameState::Minimised}),
    [](const auto& info) { return std::string(info.param.name); });

using DragTest = FrameControlsTest;

// Button 2 on the To Do list drags its window; a double-click of it takes the controls off.
TEST_F(DragTest, TrackedOutlineMovesTheFrameAndEscapeLeavesIt)
{
    const FrameHandles& toDo = viewState.handles.toDo;
    Rect start = windowRect(toDo.frame);
    RECTL list{};
    WinQueryWindowRect(toDo.extra, &list);
    LONG x = list.xRight / 2, y = list.yTop / 2;

    // The handler copies the tracking data as the drag is cancelled, so the outline can be checked
    // after the modal loop has ended.
    TRACKINFO tracked{};
    pmtest::onTrackCancelled([&](const TRACKINFO& track) { tracked = track; });
    pmtest::press(toDo.extra, 2, x, y);
    pmtest::release(toDo.extra, 2, x, y);
    pmtest::runUntilIdle();
    EXPECT_EQ(windowRect(toDo.frame), start) << "a cancelled drag";
    EXPECT_EQ(tracked.fs, TF_MOVE);
    EXPECT_EQ(tracked.rclTrack.xLeft, start.x);
    // Presentation Manager measures upwards from the bottom left, so the top edge is y plus the
    // height.
    EXPECT_EQ(tracked.rclTrack.yTop, start.y + start.cy);
    // The largest tracking size equals the present size, so the outline can move but not grow.
    EXPECT_EQ(tracked.ptlMaxTrackSize.x, start.cx);
    EXPECT_EQ(tracked.ptlMaxTrackSize.y, start.cy);
    EXPECT_EQ(tracked.rclBoundary.xRight,
              viewState.handles.desktopPos.x + viewState.handles.desktopPos.cx);
    EXPECT_EQ(tracked.cxKeyboard, 8);

    // Without the wait, this press could pair with the earlier one as a double-click and take the
    // controls off instead of dragging.
    pmtest::advance(1000);  // past the double-click time
    pmtest::onTrack(30, 20);
    pmtest::press(toDo.extra, 2, x, y);
    pmtest::release(toDo.extra, 2, x, y);
    pmtest::runUntilIdle();
    EXPECT_EQ(windowRect(toDo.frame), (Rect{start.x + 30, start.y + 20, start.cx, start.cy}));
}

TEST_F(DragTest, ButtonTwoDoubleClickTwiceLeavesTheFrameAsItWas)
{
    const FrameHandles& toDo = viewState.handles.toDo;
    Rect start = windowRect(toDo.frame);
    RECTL list{};
    WinQueryWindowRect(toDo.extra, &list);
    LONG x = list.xRight / 2, y = list.yTop / 2;
    for (int round = 0; round < 2; ++round) {
        // The first press of each double-click starts a drag, which is let go where it began.
        pmtest::onTrack(0, 0);
        pmtest::onTrack(0, 0);
        pmtest::doubleClick(toDo.extra, 2, x, y);
        pmtest::runUntilIdle();
        // The setting goes to 0 in the first round and back to 1 in the second.
        EXPECT_EQ(settings.ShwToDoCtrls, round == 0 ? 0 : 1);
        pmtest::clearModalHandlers();
    }
    EXPECT_EQ(windowRect(toDo.frame), start);
    EXPECT_EQ(WinQueryWindow(toDo.titleBar, QW_PARENT), toDo.frame);
}

MRESULT plainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Halving the difference drops the fraction: (1024 - 401) / 2 gives 311, and (1024 - 1027) / 2
// gives -1, where rounding down would give -2.
TEST(CentreOnDesktop, CentresAndTruncatesTowardZero)
{
    pmtest::Session session;
    // viewState is shared by the whole program, so it is reset here, and the desktop size is set
    // by hand to match the numbers in the table.
    viewState = ViewState{};
    viewState.handles.desktopPos = DesktopPos{0, 0, 1024, 768};
    WinRegisterClass(session.layer.hab, "PlainTestWindow", plainProc, 0, 0);
    struct Case {
        const char* name;
        LONG cx, cy;
        LONG x, y;
    } cases[] = {
        {"smaller", 400, 300, 312, 234},
        {"odd difference", 401, 301, 311, 233},
        {"as large", 1024, 768, 0, 0},
        {"larger", 1100, 800, -38, -16},
        {"larger by an odd amount", 1027, 773, -1, -2},
    };
    for (const Case& c : cases) {
        // Each window starts at 5,5, which is no case's answer, so a call that moved nothing would
        // fail even for the window as large as the desktop.
        HWND w = WinCreateWindow(HWND_DESKTOP, "PlainTestWindow", "", 0, 5, 5, c.cx, c.cy,
                                 NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
        centreOnDesktop(w);
        EXPECT_EQ(windowRect(w), (Rect{c.x, c.y, c.cx, c.cy})) << c.name;
        WinDestroyWindow(w);
    }
}

}  // namespace
}  // namespace apptest
