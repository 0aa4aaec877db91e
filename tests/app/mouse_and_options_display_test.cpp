// The built program on a real X display (Xvfb with openbox), driven as a user drives it: a click
// on the next-month mark shows the next month, a double-click on a day of that month lists its
// event, pointing at another day shows its events in the quick reminder box, Options,
// Calendar... turns the 3D look off, and Exit saves all of it.
//
// Where to click comes from the program itself: the same calendar file is first opened
// in-process on the test seam, where the month view's paint leaves its grid and title geometry
// in viewState and the hit-testing confirms each point; the points are then carried over to
// the screen through the calendar frame's place there.
#include "app/display_fixture.h"

#include "app/pointer_input.h"
#include "platform/seam/xdisplay.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
#include <thread>

namespace apptest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;

constexpr const char* CalendarTitle = "Nudgelet";
constexpr const char* EventListTitle = "Please select an event...";
constexpr const char* EditorTitle = "Enter/Modify Event...";
constexpr const char* OptionsTitle = "Calendar Options...";

constexpr unsigned DarkGray = 0x808080;  // Clr_Dark: the marks
constexpr unsigned White = 0xFFFFFF;     // Clr_Light: the light pass of the 3D lines
constexpr unsigned Pink = 0xFF00FF;      // Clr_RemindDone of this file: completed events

constexpr int OpenDay = 10;  // of next month: "Water the plants", open
constexpr int DoneDay = 20;  // of next month: "Filed the taxes", completed

// A point on the screen, X coordinates (y down from the top).
struct ScreenPoint {
    int x = 0, y = 0;
};

// A rectangle of the screen, X coordinates, right and bottom excluded.
struct ScreenArea {
    int left = 0, top = 0, right = 0, bottom = 0;
};

unsigned at(const pmtest::Screenshot& shot, int x, int y)
{
    if (x < 0 || y < 0 || x >= shot.width || y >= shot.height)
        return 0;
    return shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)];
}

long count(const pmtest::Screenshot& shot, const ScreenArea& a, unsigned colour)
{
    long n = 0;
    for (int y = a.top; y < a.bottom; ++y)
        for (int x = a.left; x < a.right; ++x)
            n += at(shot, x, y) == colour;
    return n;
}

long differing(const pmtest::Screenshot& a, const pmtest::Screenshot& b, const ScreenArea& area)
{
    long n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            n += at(a, x, y) != at(b, x, y);
    return n;
}

// The calendar's geometry as the month view left it in-process, in client coordinates (PM).
struct Geometry {
    Rect frame;   // on the desktop
    Rect client;  // on the desktop
    LONG width = 0;
    LONG height = 0;
    POINTL nextMark{};
    POINTL openDay{};
    POINTL doneDay{};
    float titleBottom = 0;
    GridRect grid;
    GridRect quickBox;
};

// The middle of a day's cell of the displayed month, from the grid the last paint left.
POINTL middleOfDay(int day)
{
    int offset = day - 1 - viewState.layout.firstDayOffset;  // firstDayOffset is minus the weekday
    double cw = viewState.layout.gridWidth / 7.0, rh = viewState.layout.gridHeight / 6.0;
    return POINTL{LONG(viewState.layout.gridRect.left + cw * (offset % 7 + 0.5)),
                  LONG(viewState.layout.gridRect.bottom + rh * (5 - offset / 7 + 0.5))};
}

class MouseAndOptionsDisplayTest : public AppTest {
protected:
    void SetUp() override
    {
        for (const char* program : {"openbox", "xdotool"})
            if (!haveProgram(program))
                GTEST_SKIP() << program << " is not installed";
        if (!pmtest::XDisplay::xvfbInstalled())
            GTEST_SKIP() << "Xvfb is not installed";
        AppTest::SetUp();
        char pattern[] = "/tmp/nudgelet-mouse-XXXXXX";
        screenDirectory = mkdtemp(pattern);
    }
    void TearDown() override
    {
        if (program > 0) {
            kill(program, SIGKILL);
            server.wait(program, 3000);
        }
        server.stop();
        if (!screenDirectory.empty() && !HasFailure())
            fs::remove_all(screenDirectory);
        if (IsSkipped())
            return;
        AppTest::TearDown();
    }

    std::string x(const std::string& command)
    {
        return commandOutput("DISPLAY=" + server.name() + " " + command + " 2>/dev/null");
    }
    bool shown(const std::string& title)
    {
        return !x("xdotool search --onlyvisible --name '^" + title + "$'").empty();
    }
    // Activates the window of this title and waits until it stays the active one.
    bool activate(const std::string& title)
    {
        return waitUntil([&] {
            std::string id = x("xdotool search --onlyvisible --name '^" + title + "$' | head -1");
            if (id.empty())
                return false;
            x("xdotool windowactivate --sync " + id);
            std::this_thread::sleep_for(200ms);
            return x("xdotool getactivewindow") == id;
        });
    }
    pmtest::Screenshot shoot(const std::string& name)
    {
        pmtest::Screenshot shot = server.screenshot();
        x("import -window root " + (screenDirectory / (name + ".png")).string());
        return shot;
    }

    // Client coordinates of the calendar (PM) to the screen, through the frame's X place.
    ScreenPoint onScreen(POINTL p) const
    {
        LONG frameTop = geometry.frame.y + geometry.frame.cy;
        return ScreenPoint{int(frameX + geometry.client.x - geometry.frame.x + p.x),
                           int(frameY + frameTop - 1 - (geometry.client.y + p.y))};
    }
    // Client rectangle (PM, right and top excluded) to a screen area.
    ScreenArea onScreen(LONG left, LONG bottom, LONG right, LONG top) const
    {
        ScreenPoint a = onScreen(POINTL{left, top - 1}), b = onScreen(POINTL{right - 1, bottom});
        return ScreenArea{a.x, a.y, b.x + 1, b.y + 1};
    }

    // Opens the calendar in-process with the clock at today, clicks the next-month mark
    // there and keeps what the repainted month view left for the hit-testing.
    void measureInProcess()
    {
        std::time_t now = std::time(nullptr);
        std::tm local = *std::localtime(&now);
        pmtest::setClock(USHORT(local.tm_year + 1900), UCHAR(local.tm_mon + 1),
                         UCHAR(local.tm_mday), 12, 0, 0);
        writeFile(directory / "work.cal", calendar);
        start({"work.cal"});
        HWND client = viewState.handles.calendar.client;
        pmtest::pixel(client, 0, 0);  // the pending paint, which leaves the geometry
        const int month = viewState.dates.displayedMonth;
        geometry.frame = windowRect(viewState.handles.calendar.frame);
        geometry.client = clientOnDesktop(client);
        RECTL r{};
        WinQueryWindowRect(client, &r);
        geometry.width = r.xRight;
        geometry.height = r.yTop;
        // The middle of the next-month mark's region, where it is drawn widest.
        geometry.nextMark = {
            LONG(viewState.layout.gridWidth * 0.964),
            LONG(viewState.layout.titleBottom + viewState.layout.titleHeight * 0.5)};
        ASSERT_EQ(markUnderPointer(ULONG(geometry.nextMark.x), ULONG(geometry.nextMark.y)),
                  NavigationMark::NextMonth);
        pmtest::click(client, 1, geometry.nextMark.x, geometry.nextMark.y);
        pmtest::runUntilIdle();
        pmtest::pixel(client, 0, 0);
        ASSERT_EQ(viewState.dates.displayedMonth, month % 12 + 1)
            << "the mark shows the next month";
        geometry.openDay = middleOfDay(OpenDay);
        geometry.doneDay = middleOfDay(DoneDay);
        ASSERT_EQ(dayUnderPointer(ULONG(geometry.openDay.x), ULONG(geometry.openDay.y)), OpenDay);
        ASSERT_EQ(dayUnderPointer(ULONG(geometry.doneDay.x), ULONG(geometry.doneDay.y)), DoneDay);
        geometry.titleBottom = viewState.layout.titleBottom;
        geometry.grid = viewState.layout.gridRect;
        geometry.quickBox = viewState.layout.quickBox;
    }

    pmtest::XDisplay server;
    fs::path screenDirectory;
    pid_t program = -1;
    std::string calendar;
    Geometry geometry;
    int frameX = 0, frameY = 0;
};

TEST_F(MouseAndOptionsDisplayTest, NextMonthEventListQuickReminderAndCalendarOptions)
{
    // Next month's two events; this month has none, so a day of next month lists its event
    // only once the mark has been clicked.
    std::time_t now = std::time(nullptr);
    std::tm local = *std::localtime(&now);
    const int nextMonth = local.tm_mon + 2 > 12 ? 1 : local.tm_mon + 2;
    const int nextYear = local.tm_year + 1900 + (nextMonth == 1 ? 1 : 0);
    const std::string when = std::to_string(nextMonth) + ",";
    auto event = [&](int completed, int day, const std::string& name) {
        return "Event=0," + std::to_string(completed) + ",0," + std::to_string(nextMonth) + "," +
               std::to_string(day) + "," + std::to_string(nextYear) +
               ",9,0,0,4,0,0,0,DEFAULT.WAV," + name;
    };
    calendar =
        calendarText({"ToDoWindow=20,20,200,150,0", "CalWindow=100,60,800,600,0",
                      "Clr_RemindDone=3", "Clr_Light=-2", "Clr_Dark=8", "Clr_Middle=15",
                      "Drw3DCal=1", "DrwCalBdrLines=1", "ShwToDo=0", "ShwCalCtrls=1",
                      "UseQckReminder=1", "RemindIfDone=1", "CalFont=none", "NumReminders=2",
                      event(0, OpenDay, "Water the plants"), event(1, DoneDay, "Filed the taxes")});
    measureInProcess();
    if (HasFatalFailure())
        return;

    ASSERT_TRUE(server.start(ScreenWidth, ScreenHeight)) << "Xvfb did not start";
    ASSERT_TRUE(server.hasWindowManager()) << "openbox did not start";
    writeFile(screenDirectory / "work.cal", calendar);
    program = server.run(
        {"sh", "-c",
         "cd '" + screenDirectory.string() + "' && exec '" + NUDGELET_BINARY + "' work.cal"},
        {"QT_QPA_PLATFORM=xcb", "HOME=" + screenDirectory.string(), "PATH=/usr/bin:/bin"});
    int cw = 0, ch = 0;
    ASSERT_TRUE(server.findWindow(CalendarTitle, 20000, &frameX, &frameY, &cw, &ch))
        << "no calendar window";
    ASSERT_EQ(cw, geometry.frame.cx) << "the frame on the screen is the one measured";
    ASSERT_EQ(ch, geometry.frame.cy) << "the frame on the screen is the one measured";

    const ScreenPoint mark = onScreen(geometry.nextMark);
    const ScreenPoint openDay = onScreen(geometry.openDay);
    const ScreenPoint doneDay = onScreen(geometry.doneDay);
    // The title line left of the marks; the whole grid; the quick reminder box.
    const ScreenArea title =
        onScreen(0, LONG(geometry.titleBottom), geometry.width * 85 / 100, geometry.height);
    const ScreenArea grid =
        onScreen(geometry.grid.left, geometry.grid.bottom, geometry.grid.right, geometry.grid.top);
    const ScreenArea quickBox = onScreen(geometry.quickBox.left, geometry.quickBox.bottom,
                                         geometry.quickBox.right, geometry.quickBox.top);

    // Painted: the next-month mark is where the in-process paint put it.
    pmtest::Screenshot before;
    ASSERT_TRUE(waitUntil([&] {
        before = server.screenshot();
        return before.valid() && at(before, mark.x, mark.y) == DarkGray &&
               count(before, grid, White) > 0;
    })) << "the month view is not painted with its marks where measured; screenshots in "
        << screenDirectory;

    // 1. The next-month mark: the title changes.
    x("xdotool mousemove " + std::to_string(mark.x) + " " + std::to_string(mark.y) + " click 1");
    pmtest::Screenshot next;
    EXPECT_TRUE(waitUntil([&] {
        next = server.screenshot();
        return next.valid() && differing(before, next, title) > 20;
    })) << "the month title did not change; screenshots in "
        << screenDirectory;
    shoot("next-month");

    // 2. A double-click on the open event's day lists it: Enter on the list opens the editor
    // on its selected line (with no line, Enter opens nothing); the editor renames it.
    x("xdotool mousemove " + std::to_string(openDay.x) + " " + std::to_string(openDay.y) +
      " click --repeat 2 --delay 60 1");
    ASSERT_TRUE(waitUntil([&] { return shown(EventListTitle); }))
        << "no event list; screenshots in " << screenDirectory;
    ASSERT_TRUE(activate(EventListTitle));
    x("xdotool key --clearmodifiers Return");
    ASSERT_TRUE(waitUntil([&] { return shown(EditorTitle); }))
        << "Enter on the list opened no editor: the day's event is not listed";
    ASSERT_TRUE(activate(EditorTitle));
    x("xdotool key --clearmodifiers ctrl+a");
    x("xdotool type --delay 40 'Water the roses'");
    x("xdotool key --clearmodifiers Return");
    EXPECT_TRUE(waitUntil([&] { return !shown(EditorTitle); })) << "the editor stays open";
    ASSERT_TRUE(activate(EventListTitle));
    x("xdotool key --clearmodifiers Escape");
    ASSERT_TRUE(waitUntil([&] { return !shown(EventListTitle); })) << "the event list stays";

    // 3. Pointing at the completed event's day: the quick reminder box gets its text, in the
    // completed events' colour.
    pmtest::Screenshot beforeQuick;
    ASSERT_TRUE(waitUntil([&] {
        beforeQuick = server.screenshot();
        return beforeQuick.valid() && count(beforeQuick, grid, White) > 0;
    })) << "the calendar is not painted again after the event list";
    EXPECT_EQ(count(beforeQuick, quickBox, Pink), 0) << "screenshots in " << screenDirectory;
    x("xdotool mousemove " + std::to_string(doneDay.x) + " " + std::to_string(doneDay.y));
    pmtest::Screenshot quick;
    EXPECT_TRUE(waitUntil([&] {
        quick = server.screenshot();
        return quick.valid() && count(quick, quickBox, Pink) > 20 &&
               differing(beforeQuick, quick, quickBox) > 40;
    })) << "the quick reminder box shows no completed event; screenshots in "
        << screenDirectory;
    shoot("quick-reminder");

    // 4. Options, Calendar...: "Draw 3D Calendar" cleared (the first check box, after OK in
    // the tab order), Enter closes; the calendar loses its light lines.
    ASSERT_TRUE(activate(CalendarTitle));
    x("xdotool key --clearmodifiers alt+o");
    std::this_thread::sleep_for(300ms);
    x("xdotool key --clearmodifiers c");
    ASSERT_TRUE(waitUntil([&] { return shown(OptionsTitle); }))
        << "no Calendar Options; screenshots in " << screenDirectory;
    ASSERT_TRUE(activate(OptionsTitle));
    x("xdotool key --clearmodifiers Tab");
    x("xdotool key --clearmodifiers space");
    x("xdotool key --clearmodifiers Return");
    EXPECT_TRUE(waitUntil([&] { return !shown(OptionsTitle); })) << "the options stay open";
    pmtest::Screenshot flat;
    EXPECT_TRUE(waitUntil([&] {
        flat = server.screenshot();
        return flat.valid() && count(flat, grid, White) == 0 && count(flat, grid, DarkGray) > 0;
    })) << "the calendar still has its 3D lines; screenshots in "
        << screenDirectory;
    shoot("flat");

    // 5. Exit from the File menu saves.
    ASSERT_TRUE(activate(CalendarTitle));
    x("xdotool key --clearmodifiers alt+f");
    std::this_thread::sleep_for(300ms);
    x("xdotool key --clearmodifiers e");
    int status = server.wait(program, 15000);
    if (status >= 0)
        program = -1;
    ASSERT_EQ(status, 0) << "the program did not end by Exit; screenshots in " << screenDirectory;
    std::string saved = readFile(screenDirectory / "work.cal");
    EXPECT_NE(saved.find("\nDrw3DCal=0\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("," + when + std::to_string(OpenDay) + "," + std::to_string(nextYear) +
                         ",9,0,0,4,0,0,0,DEFAULT.WAV,Water the roses\n"),
              std::string::npos)
        << saved;
    EXPECT_EQ(saved.find("Water the plants"), std::string::npos) << saved;
}

}  // namespace
}  // namespace apptest
