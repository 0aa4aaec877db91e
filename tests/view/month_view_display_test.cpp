// The built program on a real X display (Xvfb with openbox), started on a calendar file with
// events as `make run` starts it: the month of today shows its coloured days in the cells their
// weekdays give, the navigation marks, the lines and today's frame.
#include "model/calendar_text.h"
#include "model/event.h"
#include "model/event_table.h"
#include "model/settings.h"
#include "platform/seam/xdisplay.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;

constexpr unsigned Yellow = 0xFFFF00;    // CLR_YELLOW: days with an open event
constexpr unsigned Cyan = 0x00FFFF;      // CLR_CYAN: days whose events are all done
constexpr unsigned Blue = 0x0000FF;      // CLR_BLUE: today's frame, in this file
constexpr unsigned DarkGray = 0x808080;  // CLR_DARKGRAY: lines and marks

// The smallest box of a colour's pixels in a screen area, PM coordinates (y up), inclusive.
struct Box {
    int left = 1 << 30, bottom = 1 << 30, right = -1, top = -1;
    bool empty() const { return right < left; }
    int width() const { return right - left + 1; }
    int height() const { return top - bottom + 1; }
};

Box find(const pmtest::Screenshot& shot, unsigned colour, int x0, int y0, int x1, int y1)
{
    Box b;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (shot.pmPixel(x, y) == colour) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.bottom = std::min(b.bottom, y);
                b.top = std::max(b.top, y);
            }
    return b;
}

void writePpm(const pmtest::Screenshot& shot, const fs::path& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6 " << shot.width << ' ' << shot.height << " 255\n";
    for (unsigned v : shot.pixels) {
        char rgb[3] = {char(v >> 16), char(v >> 8), char(v)};
        out.write(rgb, 3);
    }
}

// Days 1 and 10 with an open event and day 20 with a done one, in every month of every year,
// so the month shown at start-up (today's) has them whatever the date.
std::string calendarWithEvents()
{
    clearEvents();
    appendEvent(makeEvent({.month = EveryMonth,
                           .day = 1,
                           .year = EveryYear,
                           .hour = 9,
                           .reminderKind = ReminderVisual,
                           .name = "First"}));
    appendEvent(makeEvent({.month = EveryMonth,
                           .day = 10,
                           .year = EveryYear,
                           .hour = 9,
                           .reminderKind = ReminderVisual,
                           .name = "Tenth"}));
    appendEvent(makeEvent({.completed = 1,
                           .month = EveryMonth,
                           .day = 20,
                           .year = EveryYear,
                           .hour = 9,
                           .reminderKind = ReminderVisual,
                           .name = "Twentieth, done"}));
    for (std::uint8_t i = 0; i < eventCount(); ++i)
        eventAt(i)->recomputeMinutes();
    Settings s;
    s.Clr_DayColor = 1;  // blue: nothing else on the month view is
    s.ShwToDo = 0;       // the To Do window would cover part of the calendar otherwise
    s.CalWindow = {112, 84, 800, 600};
    s.ToDoWindow = {20, 15, 256, 192};
    std::string text = formatCalendar(s, MinimisedFlags{});
    clearEvents();
    return text;
}

TEST(MonthViewOnScreen, ColouredDaysMarksLinesAndTodaysFrame)
{
    if (!pmtest::XDisplay::xvfbInstalled())
        GTEST_SKIP() << "Xvfb is not installed";
    fs::path dir =
        fs::temp_directory_path() / ("nudgelet_view_display_" + std::to_string(getpid()));
    fs::create_directories(dir);
    {
        std::ofstream file(dir / "EVENTS.CAL", std::ios::binary);
        file << calendarWithEvents();
    }
    pmtest::XDisplay display;
    ASSERT_TRUE(display.start(ScreenWidth, ScreenHeight)) << "Xvfb did not start";

    std::time_t now = std::time(nullptr);
    std::tm local = *std::localtime(&now);
    pid_t program = display.run(
        {"/bin/sh", "-c", "cd '" + dir.string() + "' && exec '" NUDGELET_BINARY "' EVENTS.CAL"},
        {"QT_QPA_PLATFORM=xcb"});
    ASSERT_GT(program, 0);
    int fx = 0, fy = 0, fcx = 0, fcy = 0;
    bool shown = display.findWindow("Nudgelet", 15000, &fx, &fy, &fcx, &fcy);
    // The frame in PM coordinates.
    const int left = fx, bottom = ScreenHeight - fy - fcy, right = fx + fcx, top = bottom + fcy;

    pmtest::Screenshot shot;
    Box first, tenth, twentieth;
    for (int attempt = 0; shown && attempt < 50; ++attempt) {
        shot = display.screenshot();
        if (shot.valid()) {
            tenth = find(shot, Yellow, left, bottom, right, top);
            twentieth = find(shot, Cyan, left, bottom, right, top);
            if (!tenth.empty() && !twentieth.empty())
                break;
        }
        usleep(100000);
    }
    if (shot.valid())
        writePpm(shot, dir / "month_view.ppm");
    kill(program, SIGTERM);
    EXPECT_EQ(display.wait(program, 10000), 0);
    ASSERT_TRUE(shown) << "no calendar window";
    ASSERT_TRUE(shot.valid()) << "no screenshot";
    ASSERT_FALSE(twentieth.empty()) << "no completed day; screenshot in " << dir;

    // The grid from its dark lines (the 3D dark pass, one pixel right of and above each grid
    // line), scanned across the top row, which holds the 1st, and across the 20th's row;
    // today's frame may cover a line in one of them.
    // The sizing border (four pixels, its inner edge dark too) is left out of the scans.
    const int border = 5;
    Box yellow = find(shot, Yellow, left, bottom, right, top);
    std::set<int> xs, ys;
    for (int y : {yellow.top - 30, (twentieth.bottom + twentieth.top) / 2})
        for (int x = left + border; x < right - border; ++x)
            if (shot.pmPixel(x, y) == DarkGray)
                xs.insert(x);
    ASSERT_GE(xs.size(), 7u) << "the lines between the days; screenshot in " << dir;
    for (int x : {*xs.begin() + 30, *std::next(xs.begin()) + 30})
        for (int y = bottom + border; y < yellow.top + 5; ++y)
            if (shot.pmPixel(x, y) == DarkGray)
                ys.insert(y);
    ASSERT_GE(ys.size(), 6u) << "the lines between the weeks; screenshot in " << dir;
    const int gridLeft = *xs.begin() - 1;
    const int gridTop = *ys.rbegin() - 1;
    const double cw = double(*std::prev(xs.end()) - *xs.begin()) / double(xs.size() - 1);
    const double rh = double(*ys.rbegin() - *ys.begin()) / double(ys.size() - 1);
    const int gridBottom = gridTop - int(6 * rh);

    int weekday1 = 0;  // of the 1st of today's month, by the C library
    {
        std::tm firstOfMonth = local;
        firstOfMonth.tm_mday = 1;
        firstOfMonth.tm_hour = 12;
        firstOfMonth.tm_isdst = -1;
        std::mktime(&firstOfMonth);
        weekday1 = firstOfMonth.tm_wday;
    }
    auto colourOfDay = [&](int day) {
        int o = day - 1 + weekday1;
        return shot.pmPixel(gridLeft + int(cw * (o % 7 + 0.5)), gridTop - int(rh * (o / 7 + 0.6)));
    };
    EXPECT_EQ(colourOfDay(1), Yellow) << "screenshot in " << dir;
    EXPECT_EQ(colourOfDay(10), Yellow) << "screenshot in " << dir;
    EXPECT_EQ(colourOfDay(20), Cyan) << "screenshot in " << dir;
    EXPECT_EQ(colourOfDay(15), 0xCCCCCCu) << "a day without events; screenshot in " << dir;

    // Today's frame, in blue, lies on the grid lines around today's cell.
    {
        int o = local.tm_mday - 1 + weekday1;
        Box frame = find(shot, Blue, left, bottom, right, top);
        ASSERT_FALSE(frame.empty()) << "no frame around today; screenshot in " << dir;
        EXPECT_NEAR(frame.left, gridLeft + int(cw * (o % 7)) - 1, 1);
        EXPECT_NEAR(frame.bottom, gridBottom + int(rh * (5 - o / 7)) - 1, 2);
        EXPECT_NEAR(frame.width(), cw + 3, 2);
        EXPECT_NEAR(frame.height(), rh + 3, 2);
    }
    // The navigation marks in the title line, at the right.
    Box marks = find(shot, DarkGray, gridLeft + int(cw * 7 * 0.85), gridTop + 3, right, top);
    EXPECT_FALSE(marks.empty()) << "no navigation marks; screenshot in " << dir;
    if (!::testing::Test::HasFailure())
        fs::remove_all(dir);
}

}  // namespace
