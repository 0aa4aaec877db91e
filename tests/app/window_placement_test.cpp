// A stored window whose title bar no monitor shows comes up at its default placement, and its
// stored rectangle goes back into the file while the user leaves it there.
#include "app_fixture.h"

#include "app/window_placement.h"

#include <gmock/gmock.h>

#include <climits>

namespace apptest {
namespace {

TEST(WindowPlacement, TitleBarOnAMonitor)
{
    // Two monitors side by side, the right one lower and smaller: the desktop's top right
    // corner, above it, is on no monitor.
    const std::vector<RECTL> monitors{{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    constexpr LONG Title = 24;
    const struct {
        const char* what;
        WindowRect frame;
        bool reachable;
    } cases[] = {
        {"wholly on the left monitor", {100, 100, 800, 600}, true},
        {"on the right monitor", {2000, 100, 800, 600}, true},
        {"across both", {1500, 300, 800, 600}, true},
        {"title bar in the corner no monitor covers", {2000, 1030, 800, 40}, false},
        {"body on the screen, title bar above its top", {100, 720, 800, 400}, false},
        {"one row of the title bar on the screen", {100, 503, 800, 600}, true},
        {"left of every monitor", {-900, 100, 800, 600}, false},
        {"one column on the left monitor", {-799, 100, 800, 600}, true},
        {"below every monitor", {100, -700, 800, 600}, false},
        {"saved on a far larger desktop", {5000, 3000, 800, 600}, false},
        {"no size", {100, 100, 0, 0}, false},
        {"at the end of the numbers", {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, false},
        {"at the start of the numbers", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(titleBarOnAMonitor(c.frame, Title, monitors), c.reachable) << c.what;
}

using WindowPlacementTest = AppTest;

std::string savedLine(const std::string& key)
{
    const std::string saved = readFile("DEFAULT.CAL");
    const std::size_t at = saved.find("\n" + key + "=");
    return at == std::string::npos
               ? ""
               : saved.substr(at + 1, saved.find_first_of("\r\n", at + 1) - at - 1);
}

TEST_F(WindowPlacementTest, AnUnreachableWindowComesUpAtItsDefaultAndIsStoredAsRead)
{
    SWP desktop{};
    WinQueryWindowPos(HWND_DESKTOP, &desktop);
    // Saved on a desktop twice as large: the calendar's title bar is past this one's top.
    const std::string far = "CalWindow=" + std::to_string(desktop.cx / 4) + "," +
                            std::to_string(desktop.cy + 40) + ",600,400,0";
    writeFile("DEFAULT.CAL", calendarText({"ToDoWindow=20,20,320,240,0", far, "NumReminders=0"}));
    start();

    const Rect byDefault{LONG(0.2 * desktop.cx), LONG(0.2 * desktop.cy), LONG(0.75 * desktop.cx),
                         LONG(0.75 * desktop.cy)};
    EXPECT_EQ(windowRect(viewState.handles.calendar.frame), byDefault);
    EXPECT_EQ(windowRect(viewState.handles.toDo.frame), (Rect{20, 20, 320, 240})) << "reachable";
    ASSERT_TRUE(saveCalendar());
    EXPECT_EQ(savedLine("CalWindow"), far.substr(0, far.size() - 2) + ",0")
        << "written back as read";

    // Once the user moves it, where it is now is stored.
    WinSetWindowPos(viewState.handles.calendar.frame, NULLHANDLE, 50, 60, 0, 0, SWP_MOVE);
    finish();
    EXPECT_EQ(savedLine("CalWindow"), "CalWindow=50,60," + std::to_string(byDefault.cx) + "," +
                                          std::to_string(byDefault.cy) + ",0");
    EXPECT_EQ(savedLine("ToDoWindow"), "ToDoWindow=20,20,320,240,0");
}

}  // namespace
}  // namespace apptest
