// The month view as drawn: where the days fall, how they are coloured, the frames, the lines,
// today's frame, the labels and the geometry pointer input hit-tests on.
#include "month_view_fixture.h"

#include "model/event.h"

#include <cmath>
#include <cstdlib>

namespace viewtest {
namespace {

// Which of the 42 cells show a coloured day: every day of the month has an event, so exactly
// the cells that hold a day are coloured.
struct MonthCase {
    const char* name;
    int year;
    int month;
    // The expected length of the month, compared with what the paint left in the layout.
    int days;
    int firstRow, firstColumn;  // the 1st
    int lastRow, lastColumn;    // the last day
};

TEST_F(MonthViewTest, DaysFallInTheirCells)
{
    // The last cell follows from the first: January 2022 starts at index 6, so the 31st is at
    // index 36, which is row 5, column 1. That case reaches the sixth row, and February 2015 fills
    // exactly four.
    const MonthCase cases[] = {
        {"1st on a Sunday", 2023, 1, 31, 0, 0, 4, 2},
        {"31 days from a Saturday", 2022, 1, 31, 0, 6, 5, 1},
        {"28-day February from a Sunday", 2015, 2, 28, 0, 0, 3, 6},
        {"leap February from a Thursday", 2024, 2, 29, 0, 4, 4, 4},
    };
    for (const MonthCase& c : cases) {
        SCOPED_TRACE(c.name);
        clearEvents();
        // Runs to 31 even for February, so events on days the month lacks must leave the cells
        // after its end uncoloured.
        for (int day = 1; day <= 31; ++day)
            addEvent(c.year, c.month, day);
        show(c.year, c.month);
        EXPECT_EQ(viewState.layout.daysInDisplayedMonth, c.days);
        // The offset is the weekday of the 1st, negated: -6 for January 2022, whose 1st is a
        // Saturday.
        EXPECT_EQ(viewState.layout.firstDayOffset, -zellerWeekday(c.year, c.month, 1));
        // The day each cell holds by the offset the paint left, as pointer input reads it.
        auto dayIn = [](int r, int col) {
            // For January 2022, row 0 column 6 gives 0 + 6 - 6 + 1 = 1, and row 5 column 1 gives
            // 35 + 1 - 6 + 1 = 31.
            return r * 7 + col + viewState.layout.firstDayOffset + 1;
        };
        EXPECT_EQ(dayIn(c.firstRow, c.firstColumn), 1);
        EXPECT_EQ(dayIn(c.lastRow, c.lastColumn), c.days);
        Picture p = picture();
        for (int r = 0; r < 6; ++r) {
            for (int col = 0; col < 7; ++col) {
                // Worked out from Zeller's weekday and not from the layout's offset, so a wrong
                // offset cannot hide a wrongly coloured cell. Cells before the 1st get zero or
                // less.
                int day = r * 7 + col + 1 - zellerWeekday(c.year, c.month, 1);
                bool holdsDay = day >= 1 && day <= c.days;
                Cell cl = cell(r, col);
                // The free point avoids the number and the grid lines, so the pixel there is the
                // cell's background.
                EXPECT_EQ(p.at(cl.free.x, cl.free.y),
                          rgb(holdsDay ? settings.Clr_Highlight : settings.Clr_Middle))
                    << "row " << r << " column " << col << " day " << day;
            }
        }
    }
}

struct StatusCase {
    const char* name;
    std::vector<bool> completed;  // the day's events in table order
    LONG text;
    LONG background;
};

// One incomplete event is enough to give the day the incomplete colours, wherever it stands among
// the day's events. The completed colours need all of the day's events to be completed.
TEST_F(MonthViewTest, DayStatusColours)
{
    // The three text colours differ from one another and from the backgrounds, so a pixel count
    // tells which one drew the number.
    settings.Clr_Text = CLR_DARKGREEN;
    settings.Clr_DoneText = CLR_BLUE;
    settings.Clr_HighTxt = CLR_RED;
    settings.Clr_DoneHighlight = CLR_CYAN;
    settings.Clr_Highlight = CLR_YELLOW;
    settings.DrwBdrAroundDay = 0;
    settings.HighlightToday = 0;
    // The background expected without events is the default Clr_Middle, which this test leaves as
    // SetUp set it.
    const StatusCase cases[] = {
        {"no event", {}, CLR_DARKGREEN, CLR_PALEGRAY},
        {"one completed", {true}, CLR_BLUE, CLR_CYAN},
        {"two completed", {true, true}, CLR_BLUE, CLR_CYAN},
        {"one incomplete", {false}, CLR_RED, CLR_YELLOW},
        {"completed, then incomplete", {true, false}, CLR_RED, CLR_YELLOW},
        {"incomplete, then completed", {false, true}, CLR_RED, CLR_YELLOW},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        clearEvents();
        addEvent(2024, 3, 9);  // another day, that must not matter
        // Events are added in the listed order, which is what sets the two mixed cases apart.
        for (bool completed : c.completed)
            addEvent(2024, 3, 10, completed);
        show(2024, 3);
        Picture p = picture();
        Cell cl = cellOfDay(10);
        EXPECT_EQ(p.at(cl.free.x, cl.free.y), rgb(c.background));
        EXPECT_GT(p.count(cl.area, rgb(c.text)), 0) << "no number in its text colour";
        // The number must use one text colour alone, so the other two may not appear anywhere in
        // the cell.
        for (LONG other : {CLR_DARKGREEN, CLR_BLUE, CLR_RED})
            if (other != c.text) {
                EXPECT_EQ(p.count(cl.area, rgb(other)), 0) << "text colour " << other;
            }
    }
}

struct MatchCase {
    const char* name;
    int eventYear, eventMonth, eventDay;
    int shownYear, shownMonth;
    int colouredDay;  // 0: no cell is coloured
};

// Each case puts a single event in the table and checks all 42 cells, so a mark on a wrong day
// fails as surely as a missing one.
TEST_F(MonthViewTest, WhichEventsMarkADay)
{
    // Impossible days must not spill into neighbouring cells. April 2023 starts at index 6, so a
    // 31st would land at index 36, row 5 column 1, which is on the grid but holds no day. The
    // wildcard cases show that month and year match separately: an every-month event still needs
    // its own year, and an every-year event its own month.
    const MatchCase cases[] = {
        {"dated event", 2024, 1, 3, 2024, 1, 3},
        {"same month of another year", 2024, 1, 3, 2023, 1, 0},
        {"31 April", 2023, 4, 31, 2023, 4, 0},
        {"day 0", 2023, 4, 0, 2023, 4, 0},
        {"day 32", 2023, 4, 32, 2023, 4, 0},
        {"day 255", 2023, 4, 255, 2023, 4, 0},
        {"every month, February", 2023, EveryMonth, 5, 2023, 2, 5},
        {"every month, November", 2023, EveryMonth, 5, 2023, 11, 5},
        {"every month, next year", 2023, EveryMonth, 5, 2024, 2, 0},
        {"every year, 2020", EveryYear, 5, 7, 2020, 5, 7},
        {"every year, 2031", EveryYear, 5, 7, 2031, 5, 7},
        {"every year, other month", EveryYear, 5, 7, 2020, 6, 0},
        {"every month of every year", EveryYear, EveryMonth, 9, 1999, 2, 9},
        {"every month of every year, later", EveryYear, EveryMonth, 9, 2040, 12, 9},
        {"every month of every year, year 0", EveryYear, EveryMonth, 9, 0, 7, 9},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        clearEvents();
        addEvent(c.eventYear, c.eventMonth, c.eventDay);
        show(c.shownYear, c.shownMonth);
        Picture p = picture();
        for (int r = 0; r < 6; ++r) {
            for (int col = 0; col < 7; ++col) {
                int day = r * 7 + col + 1 - zellerWeekday(c.shownYear, c.shownMonth, 1);
                Cell cl = cell(r, col);
                // The colouredDay > 0 test matters: the cell just before the 1st computes day 0,
                // which would otherwise equal the 0 that stands for no coloured cell.
                EXPECT_EQ(p.at(cl.free.x, cl.free.y),
                          rgb(c.colouredDay > 0 && day == c.colouredDay ? settings.Clr_Highlight
                                                                        : settings.Clr_Middle))
                    << "row " << r << " column " << col;
            }
        }
    }
}

// Fills the table with February events so that the one January event takes the last position. A
// search that stopped one entry early would leave the 20th plain.
TEST_F(MonthViewTest, EventAtTheLastTablePositionColoursItsDay)
{
    // The modulo keeps the dates between 1 and 28 February, none of which may show in January.
    for (int i = 0; i < MaxEvents - 1; ++i)
        addEvent(2024, 2, 1 + i % 28);
    addEvent(2024, 1, 20);
    // Confirms that every event went in. Otherwise the January event might not be at the last
    // position, or not in the table at all.
    ASSERT_EQ(eventCount(), MaxEvents);
    show(2024, 1);
    Picture p = picture();
    Cell marked = cellOfDay(20);
    Cell plain = cellOfDay(21);
    EXPECT_EQ(p.at(marked.free.x, marked.free.y), rgb(settings.Clr_Highlight));
    EXPECT_EQ(p.at(plain.free.x, plain.free.y), rgb(settings.Clr_Middle));
}

// Where the number frame stands: beside the cell's left or right edge, or not at all.
enum class FramePlace {
    Left,
    Right,
    None
};
struct AlignCase {
    const char* name;
    // 1 is left, 2 centred and 3 right; another value is treated as 1.
    int dayAlign;
    int frames;
    FramePlace place;
};

TEST_F(MonthViewTest, NumberPlacementAndFrame)
{
    // Grid lines are drawn in Clr_Dark as well. With them off, the dark pixels inside the cell can
    // be taken for the number's frame.
    settings.DrwCalBdrLines = 0;
    settings.Drw3DCal = 0;  // the frame is then one dark outline
    settings.HighlightToday = 0;
    const AlignCase cases[] = {
        {"top left", 1, 1, FramePlace::Left},
        {"centred, never framed", 2, 1, FramePlace::None},
        {"top right", 3, 1, FramePlace::Right},
        {"unknown value, as top left", 7, 1, FramePlace::Left},
        {"top right, frames off", 3, 0, FramePlace::None},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings.DayAlign = c.dayAlign;
        settings.DrwBdrAroundDay = static_cast<std::uint8_t>(c.frames);
        show(2024, 3);
        Picture p = picture();
        Cell cl = cellOfDay(20);
        // The cell is searched once per colour: Clr_Text finds the number, Clr_Dark its frame.
        // Both rectangles have inclusive corners, unlike cl.area.
        RECTL text = p.bounds(cl.area, rgb(settings.Clr_Text));
        RECTL frame = p.bounds(cl.area, rgb(settings.Clr_Dark));
        ASSERT_LE(text.xLeft, text.xRight) << "no number drawn";
        LONG cellMiddle = (cl.area.xLeft + cl.area.xRight) / 2;
        LONG textMiddle = (text.xLeft + text.xRight) / 2;
        switch (c.place) {
        case FramePlace::None:
            // Picture::bounds returns left > right when the colour is absent, so this asserts that
            // there is no frame.
            EXPECT_GT(frame.xLeft, frame.xRight) << "a frame was drawn";
            break;
        case FramePlace::Left:
        case FramePlace::Right:
            ASSERT_LE(frame.xLeft, frame.xRight) << "no frame";
            // Strict comparisons on all four sides: the frame must enclose the number without
            // touching its outermost pixels.
            EXPECT_LT(frame.xLeft, text.xLeft);
            EXPECT_GT(frame.xRight, text.xRight);
            EXPECT_LT(frame.yBottom, text.yBottom);
            EXPECT_GT(frame.yTop, text.yTop);
            if (c.place == FramePlace::Left) {
                EXPECT_LE(frame.xLeft - cl.area.xLeft, 2);
            } else {
                // The area's right edge is exclusive, so the cell's last pixel column is xRight -
                // 1.
                EXPECT_LE(cl.area.xRight - 1 - frame.xRight, 3);
            }
            break;
        }
        // Centred numbers are checked in both directions, with 3 pixels allowed for rounding and
        // the shape of the digits. The other placements need only lie in the correct half of the
        // cell.
        if (c.dayAlign == 2) {
            EXPECT_LE(std::abs(textMiddle - cellMiddle), 3);
            LONG cellCentreY = (cl.area.yBottom + cl.area.yTop) / 2;
            EXPECT_LE(std::abs((text.yBottom + text.yTop) / 2 - cellCentreY), 3);
        } else if (c.dayAlign == 3) {
            EXPECT_GT(textMiddle, cellMiddle);
        } else {
            EXPECT_LT(textMiddle, cellMiddle);
        }
    }
}

// The three passes of the lines at one vertical and one horizontal line.
struct LinePassCase {
    bool etched;
    // Pixels from the line's nominal position: +1 is to the right for a vertical line and upwards
    // for a horizontal one.
    int offset;
    LONG colour;
};

TEST_F(MonthViewTest, LinePassesFlatAndEtched)
{
    settings.DrwBdrAroundDay = 0;
    settings.HighlightToday = 0;
    // Etched lines run light, middle, dark from -1 to +1. Flat lines have the dark pass in the
    // centre with the middle colour on both sides.
    const LinePassCase cases[] = {
        {true, -1, CLR_WHITE},     {true, 0, CLR_PALEGRAY},  {true, +1, CLR_DARKGRAY},
        {false, -1, CLR_PALEGRAY}, {false, 0, CLR_DARKGRAY}, {false, +1, CLR_PALEGRAY},
    };
    for (const LinePassCase& c : cases) {
        SCOPED_TRACE(std::string(c.etched ? "etched" : "flat") + ", offset " +
                     std::to_string(c.offset));
        settings.Drw3DCal = c.etched;
        show(2024, 3);
        Picture p = picture();
        const float cw = viewState.layout.gridWidth / 7;
        const float rh = viewState.layout.gridHeight / 6;
        const float top = static_cast<float>(viewState.layout.gridRect.top);
        // Samples the line between columns 3 and 4 and the one between rows 1 and 2. With
        // 100-pixel columns the vertical samples are at x = 399, 400 and 401.
        LONG x = static_cast<LONG>(cw * 4 + c.offset);
        LONG y = static_cast<LONG>(top - rh * 2 + c.offset);
        // Each line is read halfway between two crossings, in the middle of row 3 and of column 1,
        // so that no crossing line affects the pixel.
        EXPECT_EQ(p.at(x, static_cast<LONG>(top - rh * 3.5f)), rgb(c.colour)) << "vertical";
        EXPECT_EQ(p.at(static_cast<LONG>(cw * 1.5f), y), rgb(c.colour)) << "horizontal";
        if (!c.etched) {
            // The light colour belongs to the etched look, so a flat calendar may not show it
            // anywhere in the window.
            EXPECT_EQ(p.count({0, 0, Width, Height}, rgb(settings.Clr_Light)), 0);
        }
    }
}

TEST_F(MonthViewTest, BottomRowOpenFromTheThirdColumnAndStripCleared)
{
    settings.DrwBdrAroundDay = 0;
    settings.HighlightToday = 0;
    for (int etched : {0, 1}) {
        SCOPED_TRACE(etched ? "etched" : "flat");
        settings.Drw3DCal = static_cast<std::uint8_t>(etched);
        show(2024, 3);
        Picture p = picture();
        const float cw = viewState.layout.gridWidth / 7;
        const float rh = viewState.layout.gridHeight / 6;
        const ULONG line = rgb(settings.Clr_Dark);
        const LONG offset = etched ? 1 : 0;  // where the dark pass runs
        for (int i = 0; i < 7; ++i) {
            LONG x = static_cast<LONG>(cw * i + offset);
            // Here y is measured from the window's bottom: 1.5 row heights is the middle of row 4,
            // and 0.5 the middle of the bottom row.
            EXPECT_EQ(p.at(x, static_cast<LONG>(rh * 1.5f)), line) << "row 4, line " << i;
            EXPECT_EQ(p.at(x, static_cast<LONG>(rh * 0.5f)),
                      i < 3 ? line : rgb(settings.Clr_Middle))
                << "bottom row, line " << i;
        }
        const RECTL strip = {viewState.layout.quickBox.left, 0, viewState.layout.quickBox.right, 3};
        // A count equal to the strip's area means that each of its pixels is cleared. With the box
        // from 203 to 700 that is 497 x 3 = 1491 pixels.
        EXPECT_EQ(p.count(strip, rgb(settings.Clr_Middle)), (strip.xRight - strip.xLeft) * 3);
        // Left of the quick box the bottom grid line has to survive the clearing.
        EXPECT_EQ(p.at(static_cast<LONG>(cw * 0.5f), offset), line) << "bottom edge, left";
    }
}

struct TodayCase {
    const char* name;
    int year, month;
    std::uint8_t highlight;
    bool framed;
};

TEST_F(MonthViewTest, TodaysFrameOnlyInTodaysMonth)
{
    settings.DrwCalBdrLines = 0;
    // A colour of its own lets the whole window be searched for the frame.
    settings.Clr_DayColor = CLR_DARKRED;
    // The cases share one window and run in order. Returning to January after two other months
    // checks that the frame comes back.
    const TodayCase cases[] = {
        {"today's month", 2024, 1, 1, true},
        {"next month", 2024, 2, 1, false},
        {"same month a year before", 2023, 1, 1, false},
        {"back to today's month", 2024, 1, 1, true},
        {"highlight off", 2024, 1, 0, false},
    };
    for (const TodayCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings.HighlightToday = c.highlight;
        show(c.year, c.month);
        Picture p = picture();
        ULONG dayColour = rgb(settings.Clr_DayColor);
        if (!c.framed) {
            // Searches the whole window, so a frame drawn around some other cell fails too.
            EXPECT_EQ(p.count({0, 0, Width, Height}, dayColour), 0);
            continue;
        }
        // 15 January 2024 is a Monday in the third row; the frame runs on its grid lines.
        Cell cl = cell(2, 1);
        const float cw = viewState.layout.gridWidth / 7;
        const float rh = viewState.layout.gridHeight / 6;
        // Measured from the bottom, the third of six rows starts at 3 row heights. With 100-pixel
        // columns the frame's sides are at x = 100 and x = 200.
        LONG x0 = static_cast<LONG>(cw), y0 = static_cast<LONG>(3 * rh);
        LONG x1 = static_cast<LONG>(x0 + cw), y1 = static_cast<LONG>(y0 + rh);
        LONG midY = (y0 + y1) / 2, midX = (x0 + x1) / 2;
        // The frame is two pixels thick and grows outwards: d = 0 is on the grid line, d = 1 one
        // pixel outside the cell.
        for (LONG d : {0, 1}) {
            EXPECT_EQ(p.at(x0 - d, midY), dayColour) << "left, " << d;
            EXPECT_EQ(p.at(x1 + d, midY), dayColour) << "right, " << d;
            EXPECT_EQ(p.at(midX, y0 - d), dayColour) << "bottom, " << d;
            EXPECT_EQ(p.at(midX, y1 + d), dayColour) << "top, " << d;
        }
        RECTL outside = {0, 0, Width, Height};
        // The inner rectangle reaches one pixel beyond the cell on each side, its right and top
        // being exclusive. Equal counts mean that no frame pixel lies farther out.
        EXPECT_EQ(p.count(outside, dayColour),
                  p.count({x0 - 1, y0 - 1, x1 + 2, y1 + 2}, dayColour));
        // The frame is an outline and leaves the background of the cell as it was.
        EXPECT_EQ(p.at(cl.free.x, cl.free.y), rgb(settings.Clr_Middle));
    }
}

// The frame follows viewState.dates.today, which SetUp fixed at 15 January, and not the running
// clock. A change that reads the clock while painting would move the frame and fail here.
TEST_F(MonthViewTest, TodaysFrameStaysOnTheStartUpDayPastMidnight)
{
    settings.DrwCalBdrLines = 0;
    pmtest::setClock(2024, 1, 15, 23, 59, 0);
    pmtest::advance(2 * 60 * 1000);  // 16 January, 00:01
    show(2024, 1);
    Picture p = picture();
    const float cw = viewState.layout.gridWidth / 7;
    const float rh = viewState.layout.gridHeight / 6;
    ULONG dayColour = rgb(settings.Clr_DayColor);
    LONG midY = static_cast<LONG>(3.5f * rh);
    EXPECT_EQ(p.at(static_cast<LONG>(cw), midY), dayColour) << "the 15th";
    // Reads the right edge of the 16th, at x = 300. Its left edge, at x = 200, is also the right
    // edge of the 15th and would show the frame's colour in either case.
    EXPECT_NE(p.at(static_cast<LONG>(3 * cw), midY), dayColour) << "the 16th";
}

TEST_F(MonthViewTest, FailedConversionBeepsOnEveryPaintAndStartsOnSunday)
{
    // A result of -1 stands for failure. TearDown puts the real conversion back.
    firstWeekdayConversion = [](int, int) { return -1; };
    addEvent(2024, 1, 1);  // the real 1st is a Monday
    // Beeps are compared with the count at this point, so those recorded earlier do not matter.
    size_t before = pmtest::beeps().size();
    show(2024, 1);
    repaint();
    // One beep for each of the two paints. This has to be an ASSERT, because the loop below
    // indexes the new entries.
    ASSERT_EQ(pmtest::beeps().size(), before + 2);
    for (size_t i = before; i < before + 2; ++i) {
        EXPECT_EQ(pmtest::beeps()[i].frequency, 300u);
        EXPECT_EQ(pmtest::beeps()[i].duration, 300u);
    }
    // Offset 0 puts the 1st in the Sunday column, so the event's colour is expected in cell (0, 0)
    // although the real weekday is a Monday.
    EXPECT_EQ(viewState.layout.firstDayOffset, 0);
    Picture p = picture();
    Cell sunday = cell(0, 0);
    EXPECT_EQ(p.at(sunday.free.x, sunday.free.y), rgb(settings.Clr_Highlight));
    // Painting went on: the last day is there too.
    EXPECT_EQ(viewState.layout.daysInDisplayedMonth, 31);
}

// Unusual years must still convert: 32767 is the largest that the 16-bit displayedYear can hold,
// and -5 lies before year 0.
TEST_F(MonthViewTest, SuccessfulConversionDoesNotBeep)
{
    size_t before = pmtest::beeps().size();
    show(1850, 3);
    show(32767, 12);
    show(-5, 2);
    EXPECT_EQ(pmtest::beeps().size(), before);
}

// The geometry pointer input hit-tests on, for two fonts, with and without weekday labels.
struct GeometryCase {
    const char* font;
    std::uint8_t labelDays;
};

TEST_F(MonthViewTest, GeometryLeftForPointerInput)
{
    // Both 10-point cases come first, because the 24-point ones compare their title height with
    // smallTitle.
    const GeometryCase cases[] = {
        {"10.Helv", 0}, {"10.Helv", 1}, {"24.Tms Rmn", 0}, {"24.Tms Rmn", 1}};
    float smallTitle = 0;
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(std::string(c.font) + (c.labelDays ? ", labelled" : ""));
        setFont(c.font);
        settings.LabelDays = c.labelDays;
        show(2024, 3);
        // Measuring the same text in the same font gives the expected layout without relying on
        // the view's own figures.
        RECTL extent = measure("2024 March");
        // One less than the height of the text's rectangle: an extent from 470 to 490 gives a
        // titleHeight of 19.
        float titleHeight = static_cast<float>(std::abs(extent.yTop - extent.yBottom - 1));
        EXPECT_EQ(viewState.layout.titleBottom, static_cast<float>(extent.yBottom));
        EXPECT_EQ(extent.yTop, Height) << "the title stands at the top edge";
        EXPECT_EQ(viewState.layout.titleHeight, titleHeight);
        // The grid starts one pixel below the title, and weekday labels push it down by one more
        // title height. With a title bottom of 470 and a height of 19, its top is 469 or 450.
        LONG gridTop = extent.yBottom - 1 - (c.labelDays ? static_cast<LONG>(titleHeight) : 0);
        EXPECT_EQ(viewState.layout.gridRect.left, 0);
        EXPECT_EQ(viewState.layout.gridRect.bottom, 0);
        EXPECT_EQ(viewState.layout.gridRect.right, Width);
        EXPECT_EQ(viewState.layout.gridRect.top, gridTop);
        EXPECT_EQ(viewState.layout.gridWidth, static_cast<float>(Width));
        EXPECT_EQ(viewState.layout.gridHeight, static_cast<float>(gridTop));
        EXPECT_EQ(viewState.layout.quickBox.left, 203);  // 700 / 7 x 2 + 3
        EXPECT_EQ(viewState.layout.quickBox.bottom, 0);
        EXPECT_EQ(viewState.layout.quickBox.right, Width);
        // The box stays 3 pixels below the top of the bottom row: a grid 468 high has rows of 78,
        // so the box ends at 75.
        EXPECT_EQ(viewState.layout.quickBox.top, static_cast<LONG>(gridTop / 6.0f - 3));
        EXPECT_EQ(viewState.layout.firstDayOffset, -5);  // 1 March 2024 is a Friday
        EXPECT_EQ(viewState.layout.daysInDisplayedMonth, 31);
        // The first character tells the fonts apart: "10.Helv" begins with 1, "24.Tms Rmn" with 2.
        if (c.font[0] == '1') {
            smallTitle = titleHeight;
        } else {
            EXPECT_GT(titleHeight, smallTitle + 8) << "the layout follows the font";
        }
    }
}

// Checks both directions: each click region has a mark at its middle, and no mark lies outside the
// regions. Moving a mark or a region without the other fails.
TEST_F(MonthViewTest, NavigationMarksLieInTheirClickRegions)
{
    show(2024, 3);
    Picture p = picture();
    const float w = viewState.layout.gridWidth;
    const float b = viewState.layout.titleBottom;
    const float h = viewState.layout.titleHeight;
    // The regions pointer input tests, in its order: next, previous, today.
    const struct {
        const char* name;
        // Fractions of the grid's width. At 700 pixels the next mark's region runs from x = 672 to
        // 679.
        double from, to;
    } regions[] = {{"next", 0.96, 0.97}, {"previous", 0.89, 0.90}, {"today", 0.92, 0.94}};
    const ULONG dark = rgb(settings.Clr_Dark);
    for (const auto& r : regions) {
        LONG x = static_cast<LONG>(w * (r.from + r.to) / 2);
        LONG y = static_cast<LONG>(b + 0.5 * h);
        EXPECT_EQ(p.at(x, y), dark) << r.name << " mark at the middle of its region";
    }
    // Every pixel of the marks lies in a region, give or take the truncation to pixels. (The
    // grid's top line, dark pass, runs at titleBottom itself.)
    const RECTL titleLine = {0, static_cast<LONG>(b) + 1, Width, Height};
    int outside = 0, marks = 0;
    for (LONG y = titleLine.yBottom; y < titleLine.yTop; ++y)
        for (LONG x = 0; x < Width; ++x) {
            // The scan covers the full width, title text included, so it relies on the title being
            // drawn in a colour other than Clr_Dark.
            if (p.at(x, y) != dark)
                continue;
            ++marks;
            // Vertically a region covers the middle 80 per cent of the title height. One pixel of
            // slack on each side absorbs the truncation.
            bool in = y >= b + 0.1 * h - 1 && y <= b + 0.9 * h + 1;
            bool inAny = false;
            for (const auto& r : regions)
                inAny = inAny || (x >= w * r.from - 1 && x <= w * r.to + 1);
            if (!(in && inAny))
                ++outside;
        }
    // Without a minimum number of marks, the check for strays would also pass on an empty title
    // line.
    EXPECT_GT(marks, 20);
    EXPECT_EQ(outside, 0);
}

// Weekday labels: the drawn text of each label has the width of its expected name, centred.
TEST_F(MonthViewTest, WeekdayLabels)
{
    const char* const full[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
    const char* const shortNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    settings.LabelDays = 1;
    for (std::uint8_t abbreviated : {0, 1}) {
        SCOPED_TRACE(abbreviated ? "abbreviated" : "full names");
        settings.AbbrvWeekDays = abbreviated;
        show(2024, 3);
        Picture p = picture();
        LONG w = Width / 7;
        for (int i = 0; i < 7; ++i) {
            // One pixel is left off at each side to keep clear of the column edges: column 1 is
            // searched from x = 101 up to, but not including, 199. The band is one title height
            // tall, directly below the title.
            RECTL label = {
                w * i + 1,
                static_cast<LONG>(viewState.layout.titleBottom - viewState.layout.titleHeight),
                w * (i + 1) - 1, static_cast<LONG>(viewState.layout.titleBottom)};
            RECTL ink = p.bounds(label, rgb(settings.Clr_Text));
            ASSERT_LE(ink.xLeft, ink.xRight) << "label " << i;
            LONG inkWidth = ink.xRight - ink.xLeft + 1;
            RECTL mine = measure(abbreviated ? shortNames[i] : full[i]);
            RECTL other = measure(abbreviated ? full[i] : shortNames[i]);
            // Drawn ink is seldom exactly as wide as the measured extent, so the test asks which
            // of the two names is nearer in width.
            EXPECT_LT(std::abs(inkWidth - (mine.xRight - mine.xLeft)),
                      std::abs(inkWidth - (other.xRight - other.xLeft)))
                << "label " << i;
            EXPECT_LE(std::abs((ink.xLeft + ink.xRight) / 2 - (label.xLeft + label.xRight) / 2), 2)
                << "label " << i << " centred";
        }
    }
}

TEST_F(MonthViewTest, TitleNamesTheMonthFullOrAbbreviated)
{
    for (std::uint8_t abbreviated : {0, 1}) {
        SCOPED_TRACE(abbreviated ? "abbreviated" : "full name");
        settings.AbbrvMonth = abbreviated;
        show(1995, 1);
        Picture p = picture();
        RECTL titleLine = {0, static_cast<LONG>(viewState.layout.titleBottom), Width, Height};
        // The navigation marks share this band but are drawn in Clr_Dark, so searching for
        // Clr_Text picks out the title alone.
        RECTL ink = p.bounds(titleLine, rgb(settings.Clr_Text));
        ASSERT_LE(ink.xLeft, ink.xRight);
        LONG inkWidth = ink.xRight - ink.xLeft + 1;
        RECTL full = measure("1995 January");
        RECTL brief = measure("1995 Jan");
        RECTL mine = abbreviated ? brief : full;
        RECTL other = abbreviated ? full : brief;
        // As with the weekday labels, the ink must be nearer in width to the expected form than to
        // the other one.
        EXPECT_LT(std::abs(inkWidth - (mine.xRight - mine.xLeft)),
                  std::abs(inkWidth - (other.xRight - other.xLeft)));
        EXPECT_LE(std::abs((ink.xLeft + ink.xRight) / 2 - Width / 2), 2) << "centred";
    }
}

TEST_F(MonthViewTest, OnlyTheUpdateRectangleIsCleared)
{
    settings.DrwCalBdrLines = 0;
    settings.DrwBdrAroundDay = 0;
    settings.HighlightToday = 0;
    // This paint sets the layout from which the two cells below are computed.
    show(2024, 3);
    Cell inside = cell(3, 1);
    Cell outside = cell(3, 4);
    HPS hps = WinGetPS(window_);
    RECTL whole = {0, 0, Width, Height};
    // Blue marks pixels that the next paint does not touch. Calling paintMonthView directly,
    // without show, keeps the update rectangle down to a single cell.
    WinFillRect(hps, &whole, CLR_BLUE);
    paintMonthView(hps, window_, &inside.area, FALSE);
    WinReleasePS(hps);
    Picture p = picture();
    EXPECT_EQ(p.at(inside.free.x, inside.free.y), rgb(settings.Clr_Middle));
    EXPECT_EQ(p.at(outside.free.x, outside.free.y), rgb(CLR_BLUE));
    // The rectangle limits the clearing, not the drawing: the number of a cell outside it still
    // appears, on top of the blue.
    EXPECT_GT(p.count(outside.area, rgb(settings.Clr_Text)), 0) << "the numbers are all drawn";
}

TEST_F(MonthViewTest, ColourOutsideTheTable)
{
    // Neither index is an ordinary palette entry. The drawn pixels must match what
    // colourIndexToRGB, called through rgb, returns for the same index, so the view and the helper
    // have to agree on such values.
    settings.Clr_Highlight = 99;
    settings.Clr_Middle = -40;
    addEvent(2024, 3, 12);
    show(2024, 3);
    Picture p = picture();
    Cell marked = cellOfDay(12);
    Cell plain = cellOfDay(13);
    EXPECT_EQ(p.at(marked.free.x, marked.free.y), rgb(99));
    EXPECT_EQ(p.at(plain.free.x, plain.free.y), rgb(-40));
}

}  // namespace
}  // namespace viewtest
