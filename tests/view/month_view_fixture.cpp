/*
 * Builds the window the month view is painted into and turns the result into checkable pixels.
 * SetUp puts the shared settings, view state and event table into a known state, and tests then
 * change them and call show or repaint, which run the paint before returning. That paint fills
 * viewState.layout, which cell and cellOfDay read, so a test must paint before asking for a cell.
 * Picture holds the grabbed pixels and searches them by colour, while zellerWeekday gives a
 * weekday that does not depend on the view's own conversion.
 */
#include "month_view_fixture.h"

#include "model/event.h"

#include <cstring>

namespace viewtest {

// Rounds towards minus infinity, where C++ division truncates towards zero: floorDiv(-1, 4) is -1,
// not 0. Years before 0 need this for their leap days.
int floorDiv(int a, int b)
{
    int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int zellerWeekday(int year, int month, int day)
{
    // January and February count as months 13 and 14 of the year before. 1 January 2024 becomes
    // month 13 of 2023, giving h = 2550, then 2, then weekday 1, a Monday.
    if (month < 3) {
        month += 12;
        year -= 1;
    }
    int h = day + (13 * (month + 1)) / 5 + year + floorDiv(year, 4) - floorDiv(year, 100) +
            floorDiv(year, 400);
    h = ((h % 7) + 7) % 7;  // 0 = Saturday
    return (h + 6) % 7;
}

int Picture::count(const RECTL& area, ULONG colour) const
{
    int n = 0;
    for (LONG y = area.yBottom; y < area.yTop; ++y)
        for (LONG x = area.xLeft; x < area.xRight; ++x)
            if (inside(x, y) && at(x, y) == colour)
                ++n;
    return n;
}

RECTL Picture::bounds(const RECTL& area, ULONG colour) const
{
    // Starts inside out, so the first match sets all four edges and no match leaves left > right.
    RECTL b = {area.xRight, area.yTop, area.xLeft - 1, area.yBottom - 1};
    for (LONG y = area.yBottom; y < area.yTop; ++y)
        for (LONG x = area.xLeft; x < area.xRight; ++x)
            if (inside(x, y) && at(x, y) == colour) {
                b.xLeft = std::min(b.xLeft, x);
                b.xRight = std::max(b.xRight, x);
                b.yBottom = std::min(b.yBottom, y);
                b.yTop = std::max(b.yTop, y);
            }
    return b;
}

namespace {

const char* const TestClass = "MonthViewTest";

// Paints as the calendar window does: the invalid region's rectangle, geometry kept.
MRESULT testWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_PAINT)
        return paintCalendarWindow(hwnd);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void MonthViewTest::SetUp()
{
    settings = Settings{};
    viewState = ViewState{};
    viewState.dates.today = {2024, 1, 15};
    viewState.dates.displayedYear = 2024;
    viewState.dates.displayedMonth = 1;
    clearEvents();
    // A test may swap this global hook, so it is restored here and again in TearDown.
    firstWeekdayConversion = weekdayOfFirst;
    ASSERT_TRUE(WinRegisterClass(session_.layer.hab, TestClass, testWindowProc, CS_SIZEREDRAW, 0));
    window_ = WinCreateWindow(HWND_DESKTOP, TestClass, "", WS_VISIBLE, 10, 10, Width, Height,
                              NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(window_, NULLHANDLE);
    setFont("10.Helv");
    pmtest::runUntilIdle();
}

void MonthViewTest::TearDown()
{
    firstWeekdayConversion = weekdayOfFirst;
    clearEvents();
}

void MonthViewTest::setFont(const char* font)
{
    // The length passed includes the terminating null.
    WinSetPresParam(window_, PP_FONTNAMESIZE, static_cast<ULONG>(std::strlen(font) + 1),
                    const_cast<char*>(font));
}

void MonthViewTest::show(int year, int month)
{
    viewState.dates.displayedYear = static_cast<std::int16_t>(year);
    viewState.dates.displayedMonth = static_cast<std::uint8_t>(month);
    repaint();
}

void MonthViewTest::repaint()
{
    WinInvalidateRect(window_, nullptr, FALSE);
    pmtest::runUntilIdle();
}

Picture MonthViewTest::picture() const
{
    Picture p;
    p.rows = pmtest::grab(window_, &p.width, &p.height);
    return p;
}

void MonthViewTest::addEvent(int year, int month, int day, bool completed)
{
    appendEvent(makeEvent({.completed = completed ? 1 : 0,
                           .month = month,
                           .day = day,
                           .year = year,
                           .hour = 12,
                           .reminderKind = ReminderVisual,
                           .name = "event"}));
}

Cell MonthViewTest::cell(int row, int column) const
{
    // The sizes come from the last paint. Rows count down from the top while y grows upwards, so a
    // row's lower edge is at row + 1.
    const float cw = viewState.layout.gridWidth / 7;
    const float rh = viewState.layout.gridHeight / 6;
    const GridRect& g = viewState.layout.gridRect;
    Cell c;
    c.area = {static_cast<LONG>(g.left + cw * column), static_cast<LONG>(g.top - rh * (row + 1)),
              static_cast<LONG>(g.left + cw * (column + 1)), static_cast<LONG>(g.top - rh * row)};
    c.free = {static_cast<LONG>(g.left + cw * (column + 0.25f)),
              static_cast<LONG>(g.top - rh * (row + 0.8f))};
    return c;
}

Cell MonthViewTest::cellOfDay(int day) const
{
    // 20 March 2024: the 1st is a Friday (5), so o = 19 + 5 = 24, which is row 3, column 3.
    int o =
        day - 1 + zellerWeekday(viewState.dates.displayedYear, viewState.dates.displayedMonth, 1);
    return cell(o / 7, o % 7);
}

RECTL MonthViewTest::measure(const std::string& text) const
{
    HPS hps = WinGetPS(window_);
    RECTL extent = {0, 0, Width, Height};
    // DT_QUERYEXTENT computes the rectangle and draws nothing.
    WinDrawText(hps, -1, text.c_str(), &extent, CLR_BLACK, CLR_WHITE,
                DT_LEFT | DT_TOP | DT_QUERYEXTENT);
    WinReleasePS(hps);
    return extent;
}

}  // namespace viewtest
