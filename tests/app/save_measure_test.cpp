// Saving measures both frames for the file without touching them: the stored rectangle is the
// frame's with all its controls in its normal position, and no frame is hidden, shown,
// activated or restored on the way.
#include "app_fixture.h"

#include "common/frame_controls.h"

namespace apptest {
namespace {

struct MeasureCase {
    const char* name;
    bool toDoWindow;
    FrameState state;
    bool controlsOn;
};

// What the frames are told while the save runs.
std::vector<std::string> frameLog;
PFNWP calendarFrameProc = nullptr;
PFNWP toDoFrameProc = nullptr;

MRESULT logged(const char* frame, PFNWP next, HWND h, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_SHOW || msg == WM_ACTIVATE)
        frameLog.push_back(std::string(frame) + (msg == WM_SHOW ? " show " : " activate ") +
                           (SHORT1FROMMP(mp1) ? "on" : "off"));
    return next(h, msg, mp1, mp2);
}
MRESULT calendarFrameLog(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return logged("calendar", calendarFrameProc, h, msg, mp1, mp2);
}
MRESULT toDoFrameLog(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return logged("To Do", toDoFrameProc, h, msg, mp1, mp2);
}

std::string windowLine(const std::string& saved, const std::string& key)
{
    std::size_t at = saved.find(key + "=");
    return at == std::string::npos ? "" : saved.substr(at, saved.find('\n', at) - at);
}

class SaveMeasureTest : public AppTest, public ::testing::WithParamInterface<MeasureCase> {};

TEST_P(SaveMeasureTest, StoresTheFrameWithItsControlsAndTouchesNoWindow)
{
    const MeasureCase& c = GetParam();
    const std::string key = c.toDoWindow ? "ToDoWindow" : "CalWindow";
    const std::string place = c.toDoWindow ? "40,30,320,240" : "300,200,640,480";
    writeFile("DEFAULT.CAL",
              calendarText({"ToDoWindow=40,30,320,240,0", "CalWindow=300,200,640,480,0",
                            std::string(c.toDoWindow ? "ShwToDoCtrls=" : "ShwCalCtrls=") +
                                (c.controlsOn ? "1" : "0"),
                            "NumReminders=0"}));
    start();
    const FrameHandles h = c.toDoWindow ? viewState.handles.toDo : viewState.handles.calendar;
    putFrameIn(h.frame, c.state);
    WinSetActiveWindow(HWND_DESKTOP, viewState.handles.calendar.frame);
    pmtest::runUntilIdle();
    const Rect before = windowRect(h.frame);
    SWP state{};
    WinQueryWindowPos(h.frame, &state);
    const HWND top = WinQueryWindow(HWND_DESKTOP, QW_TOP);

    frameLog.clear();
    calendarFrameProc = WinSubclassWindow(viewState.handles.calendar.frame, calendarFrameLog);
    toDoFrameProc = WinSubclassWindow(viewState.handles.toDo.frame, toDoFrameLog);
    ASSERT_TRUE(saveCalendar());
    pmtest::runUntilIdle();
    WinSubclassWindow(viewState.handles.calendar.frame, calendarFrameProc);
    WinSubclassWindow(viewState.handles.toDo.frame, toDoFrameProc);

    // A maximised frame is stored as it stands, over the whole desktop.
    std::string rect = place;
    if (c.state == FrameState::Maximised)
        rect = "0,0," + std::to_string(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN)) + "," +
               std::to_string(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
    const std::string minimised = c.state == FrameState::Minimised ? "1" : "0";
    EXPECT_EQ(windowLine(readFile("DEFAULT.CAL"), key), key + "=" + rect + "," + minimised);

    EXPECT_EQ(frameLog, std::vector<std::string>{}) << "no frame is shown, hidden or activated";
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), viewState.handles.calendar.frame);
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), top) << "the stacking stays";
    EXPECT_EQ(windowRect(h.frame), before);
    SWP after{};
    WinQueryWindowPos(h.frame, &after);
    EXPECT_EQ(after.fl & (SWP_MINIMIZE | SWP_MAXIMIZE | SWP_SHOW | SWP_HIDE),
              state.fl & (SWP_MINIMIZE | SWP_MAXIMIZE | SWP_SHOW | SWP_HIDE));
    EXPECT_EQ(WinWindowFromID(h.frame, FID_TITLEBAR) != NULLHANDLE, c.controlsOn);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, SaveMeasureTest,
    ::testing::Values(
        MeasureCase{"Calendar", false, FrameState::Normal, true},
        MeasureCase{"CalendarControlsOff", false, FrameState::Normal, false},
        MeasureCase{"CalendarMinimised", false, FrameState::Minimised, true},
        MeasureCase{"CalendarMinimisedControlsOff", false, FrameState::Minimised, false},
        MeasureCase{"CalendarMaximised", false, FrameState::Maximised, true},
        MeasureCase{"CalendarMaximisedControlsOff", false, FrameState::Maximised, false},
        MeasureCase{"CalendarHiddenControlsOff", false, FrameState::Hidden, false},
        MeasureCase{"ToDo", true, FrameState::Normal, true},
        MeasureCase{"ToDoControlsOff", true, FrameState::Normal, false},
        MeasureCase{"ToDoMinimisedControlsOff", true, FrameState::Minimised, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Placements at the ends of LONG's range, read with the controls on or off: the start, the
// controls taken off and put back, and the save keep every place and size as read (the sums of
// place and size that reach beyond LONG are made where they cannot overflow).
struct EdgeCase {
    const char* name;
    const char* line;
    bool controlsOn;
};

class EdgePlacementTest : public AppTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(EdgePlacementTest, StartControlsAndSaveKeepThePlacement)
{
    const EdgeCase& c = GetParam();
    const std::string line = c.line;
    const std::string key = line.substr(0, line.find('='));
    const bool toDo = key == "ToDoWindow";
    writeFile("DEFAULT.CAL", calendarText({line,
                                           std::string(toDo ? "ShwToDoCtrls=" : "ShwCalCtrls=") +
                                               (c.controlsOn ? "1" : "0"),
                                           "NumReminders=0"}));
    start();
    ASSERT_TRUE(saveCalendar());
    EXPECT_EQ(windowLine(readFile("DEFAULT.CAL"), key), line);

    const FrameHandles h = toDo ? viewState.handles.toDo : viewState.handles.calendar;
    for (int show : {c.controlsOn ? 0 : 1, c.controlsOn ? 1 : 0}) {
        showFrameControls(show, h);
        pmtest::runUntilIdle();
    }
    ASSERT_TRUE(saveCalendar());
    // A minimised frame comes back restored when its controls change.
    EXPECT_EQ(windowLine(readFile("DEFAULT.CAL"), key), line.substr(0, line.size() - 1) + "0");
}

INSTANTIATE_TEST_SUITE_P(
    LongsEnds, EdgePlacementTest,
    ::testing::Values(EdgeCase{"ToDoAtLongsEnd", "ToDoWindow=2147483647,100,300,200,0", true},
                      EdgeCase{"ToDoAtLongsEndControlsOff", "ToDoWindow=2147483647,100,300,200,0",
                               false},
                      EdgeCase{"CalendarOverLongsRangeControlsOff",
                               "CalWindow=-2147483648,-2147483648,2147483647,2147483647,0", false},
                      EdgeCase{"CalendarLargestAtLongsEndControlsOff",
                               "CalWindow=2147483647,2147483647,2147483647,2147483647,0", false},
                      EdgeCase{"CalendarMinimisedAtLongsEnds",
                               "CalWindow=-2147483648,2147483647,300,200,1", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A calendar read with the controls set otherwise than the windows show them: the save puts
// them as the file says, as it always has.
TEST_F(AppTest, SaveAppliesTheControlsSetting)
{
    writeFile("DEFAULT.CAL", calendarText({"NumReminders=0"}));
    start();
    settings.ShwCalCtrls = 0;
    ASSERT_TRUE(saveCalendar());
    pmtest::runUntilIdle();
    EXPECT_EQ(WinWindowFromID(viewState.handles.calendar.frame, FID_TITLEBAR), NULLHANDLE);
}

}  // namespace
}  // namespace apptest
