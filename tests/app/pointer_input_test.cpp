// The calendar window's mouse: the day under the pointer, the navigation marks, the quick
// reminder, button 2's frame controls and button 3's pop-up menu, run headless.
#include "app/app_fixture.h"

#include "app/pointer_input.h"
#include "platform/seam/dialog_seam.h"
#include "resources/resource_ids.h"

#include <cmath>

namespace apptest {
namespace {

// January 2024 starts on a Monday: the top row holds Sunday 31 December empty, then 1-6.
constexpr int JanuaryOffset = -1;

// The tests take each position from viewState.layout and the month on show from viewState.dates.
// Window coordinates have their origin at the bottom left, so a higher row of the calendar has a
// larger y.
class PointerTest : public AppTest {
protected:
    // Starts the program with a calendar window of cx by cy; client is NULLHANDLE until this has
    // run, so every test here calls it first. Without a font no CalFont line is written.
    void startWith(LONG cx, LONG cy, const char* font = nullptr)
    {
        std::vector<std::string> lines = {"ToDoWindow=10,10,200,150,0",
                                          "CalWindow=100,100," + std::to_string(cx) + "," +
                                              std::to_string(cy) + ",0",
                                          "NumReminders=0"};
        if (font)
            lines.insert(lines.begin(), std::string("CalFont=") + font);
        // The settings have to be in the file before start().
        writeFile("DEFAULT.CAL", calendarText(lines));
        start();
        client = viewState.handles.calendar.client;
    }
    // Running the queue until idle finishes the painting, so a pixel read or pointer move after
    // this meets the new picture.
    void repaint()
    {
        WinInvalidateRegion(client, NULLHANDLE, FALSE);
        pmtest::runUntilIdle();
    }
    // The middle of grid cell (row from the top, column from Sunday).
    POINTL cellMiddle(int row, int column) const
    {
        // 5 - row turns rows counted from the top into y counted from the bottom. In a grid 700
        // wide and 300 high, row 0, column 3 gives x 350 and y 275, and row 5 gives y 25.
        double cw = viewState.layout.gridWidth / 7.0, rh = viewState.layout.gridHeight / 6.0;
        return {LONG(cw * (column + 0.5)), LONG(rh * (5 - row + 0.5))};
    }
    // A pixel just inside the box's top right corner, far from the caption at the left, so that it
    // shows the background colour. A change of settings.Clr_Middle shows here once the box is
    // drawn again.
    ULONG quickPixel() const
    {
        const GridRect& q = viewState.layout.quickBox;
        return pmtest::pixel(client, q.right - 3, q.top - 2);
    }
    HWND client = NULLHANDLE;
};

TEST_F(PointerTest, DayUnderThePointerInTwoFontsAndSizes)
{
    struct Size {
        LONG cx, cy;
        const char* font;
    };
    // Both sizes run inside one test, each with a program of its own.
    for (Size size : {Size{640, 480, nullptr}, Size{900, 400, "24.Helv"}}) {
        SCOPED_TRACE(size.font ? size.font : "default font");
        startWith(size.cx, size.cy, size.font);
        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < 7; ++column) {
                // Row 1, column 3 gives 7 + 3 - 1 + 1 = 10, the 10th. Row 0, column 0 gives 0 and
                // row 4, column 4 gives 32; both lie outside January and are expected as 0, no
                // day.
                int day = 7 * row + column + JanuaryOffset + 1;
                int expected = day >= 1 && day <= 31 ? day : 0;
                POINTL p = cellMiddle(row, column);
                EXPECT_EQ(dayUnderPointer(ULONG(p.x), ULONG(p.y)), expected)
                    << "row " << row << " column " << column;
            }
        // The first column of each cell belongs to it, the one before to the cell on the left.
        double cw = viewState.layout.gridWidth / 7.0;
        // The first whole pixel of column 3. In a grid 640 wide a column takes 91.43 pixels, so
        // column 3 begins at 274.29: pixel 275 belongs to it and 274 to column 2.
        LONG edge = LONG(std::ceil(cw * 3));
        POINTL mid = cellMiddle(1, 3);
        EXPECT_EQ(dayUnderPointer(ULONG(edge), ULONG(mid.y)), 10);
        EXPECT_EQ(dayUnderPointer(ULONG(edge - 1), ULONG(mid.y)), 9);
        // Above the grid counts as the top row; right of the grid, no day.
        EXPECT_EQ(dayUnderPointer(ULONG(mid.x), ULONG(viewState.layout.gridRect.top + 2)), 3);
        EXPECT_EQ(dayUnderPointer(ULONG(viewState.layout.gridWidth + 5), ULONG(mid.y)), 0);
        finish();
        // Clears the fixture away and sets it up again by hand for the next size. SetUp has to
        // come last, even after the final size, because the test framework calls TearDown once
        // more when the test ends.
        TearDown();
        SetUp();
    }
}

TEST_F(PointerTest, AWindowWithoutGridHitsNoDay)
{
    startWith(640, 480);
    // The layout is changed behind the program's back, with no repaint that could work it out
    // anew. First the width is zero, then the height is negative with a good width, so each one
    // alone has to give day 0.
    viewState.layout.gridWidth = 0;
    EXPECT_EQ(dayUnderPointer(10, 10), 0);
    viewState.layout.gridWidth = 640;
    viewState.layout.gridHeight = -3;
    EXPECT_EQ(dayUnderPointer(10, 10), 0);
}

TEST_F(PointerTest, EveryMarkAnswersAtItsBoundsAndNotJustOutside)
{
    startWith(800, 500);
    double w = viewState.layout.gridWidth, b = viewState.layout.titleBottom,
           h = viewState.layout.titleHeight;
    struct Mark {
        const char* name;
        NavigationMark mark;
        double from, to;
    };
    // from and to are fractions of the grid's width. All marks share the same height range, from
    // 0.1 to 0.9 of the title line.
    const Mark marks[] = {{"next", NavigationMark::NextMonth, 0.96, 0.97},
                          {"previous", NavigationMark::PreviousMonth, 0.89, 0.90},
                          {"today", NavigationMark::BackToToday, 0.92, 0.94}};
    LONG yLow = LONG(std::ceil(b + 0.1 * h)), yHigh = LONG(std::floor(b + 0.9 * h));
    LONG yMid = (yLow + yHigh) / 2;
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.name);
        // In a grid 790 wide the next mark runs from 758.4 to 766.3, so pixels 759 and 766 have to
        // answer and 758 and 767 must not.
        LONG xLow = LONG(std::ceil(m.from * w)), xHigh = LONG(std::floor(m.to * w));
        LONG xMid = (xLow + xHigh) / 2;
        EXPECT_EQ(markUnderPointer(xLow, yMid), m.mark);
        EXPECT_EQ(markUnderPointer(xHigh, yMid), m.mark);
        EXPECT_EQ(markUnderPointer(xMid, yLow), m.mark);
        EXPECT_EQ(markUnderPointer(xMid, yHigh), m.mark);
        EXPECT_EQ(markUnderPointer(xLow - 1, yMid), NavigationMark::None);
        EXPECT_EQ(markUnderPointer(xHigh + 1, yMid), NavigationMark::None);
        EXPECT_EQ(markUnderPointer(xMid, yLow - 1), NavigationMark::None);
        EXPECT_EQ(markUnderPointer(xMid, yHigh + 1), NavigationMark::None);
        // Left of or below the window while captured: a huge unsigned position.
        EXPECT_EQ(markUnderPointer(0xffff - 2, yMid), NavigationMark::None);
        // 0xffff - 2 is 65533, which is what -3 becomes as an unsigned 16-bit coordinate.
        EXPECT_EQ(markUnderPointer(xMid, 0xffff - 2), NavigationMark::None);
    }
}

TEST_F(PointerTest, MarksBrowseAcrossTheYearAndBackToTheStartUpMonth)
{
    startWith(800, 500);
    // Clicks at the fraction fx of the grid's width, halfway up the title line. The tests pass a
    // mark's left bound, so x is rounded up; cut off instead, it could fall one pixel short of the
    // mark.
    auto clickMark = [&](double fx) {
        LONG y = LONG(viewState.layout.titleBottom + 0.5 * viewState.layout.titleHeight);
        pmtest::click(client, 1, LONG(std::ceil(fx * viewState.layout.gridWidth)), y);
        pmtest::runUntilIdle();
    };
    // December is the month where a step forward has to change the year as well, and the step back
    // from January has to undo both.
    viewState.dates.displayedYear = 1995;
    viewState.dates.displayedMonth = 12;
    repaint();
    clickMark(0.96);
    EXPECT_EQ(viewState.dates.displayedYear, 1996);
    EXPECT_EQ(viewState.dates.displayedMonth, 1);
    clickMark(0.89);
    EXPECT_EQ(viewState.dates.displayedYear, 1995);
    EXPECT_EQ(viewState.dates.displayedMonth, 12);
    // Past midnight into February: today stays the start-up date.
    pmtest::advance(17u * 24 * 60 * 60 * 1000);
    // The display stands at December 1995, so this click has to set the year and the month.
    // January 2024 is expected although the clock has passed into February.
    clickMark(0.92);
    EXPECT_EQ(viewState.dates.displayedYear, 2024);
    EXPECT_EQ(viewState.dates.displayedMonth, 1);
    // A click beside the marks changes nothing.
    clickMark(0.5);
    EXPECT_EQ(viewState.dates.displayedMonth, 1);
}

// Clr_Middle is changed before each move under test, so the colour found in the box tells which
// drawing was the last one.
TEST_F(PointerTest, QuickReminderIsDrawnOncePerDayUntilAnotherDay)
{
    startWith(700, 500);
    POINTL day3 = cellMiddle(0, 3), day4 = cellMiddle(0, 4);
    const ULONG painted = quickPixel();

    settings.UseQckReminder = 0;
    settings.Clr_Middle = CLR_CYAN;
    pmtest::move(client, day3.x, day3.y);
    EXPECT_EQ(quickPixel(), painted) << "off: nothing drawn";

    // The pointer goes to the same spot as before. That the box is drawn now shows that the move
    // made while the setting was off did not count as day 3's drawing.
    settings.UseQckReminder = 1;
    pmtest::move(client, day3.x, day3.y);
    EXPECT_EQ(quickPixel(), ULONG(colourIndexToRGB(CLR_CYAN))) << "drawn";
    EXPECT_EQ(viewState.input.lastQuickDay, 3);
    settings.Clr_Middle = CLR_YELLOW;
    // Three pixels away is still inside the cell of the 3rd, so the new yellow must not appear.
    pmtest::move(client, day3.x + 3, day3.y - 3);
    EXPECT_EQ(quickPixel(), ULONG(colourIndexToRGB(CLR_CYAN))) << "the same day again";

    // The repaint itself fills the box in yellow. Green after the next move would mean that the
    // move drew again; yellow means that day 3 is still remembered across the repaint.
    repaint();
    settings.Clr_Middle = CLR_GREEN;
    pmtest::move(client, day3.x, day3.y);
    EXPECT_EQ(quickPixel(), ULONG(colourIndexToRGB(CLR_YELLOW))) << "not after a repaint";
    pmtest::move(client, day4.x, day4.y);
    EXPECT_EQ(quickPixel(), ULONG(colourIndexToRGB(CLR_GREEN))) << "another day";

    // A cell before the 1st, or a pointer below the window while captured, is no day.
    settings.Clr_Middle = CLR_RED;
    POINTL before = cellMiddle(0, 0);
    pmtest::move(client, before.x, before.y);
    // The remembered day stays 4 and is not reset to 0 by a pointer on no day.
    EXPECT_EQ(viewState.input.lastQuickDay, 4);
    // Sent as a raw message to give the exact 16-bit y: 0xfff0 is 65520 unsigned, or -16 as a
    // signed value.
    WinSendMsg(client, WM_MOUSEMOVE, MPFROM2SHORT(USHORT(day3.x), USHORT(0xfff0)), MPVOID);
    EXPECT_EQ(viewState.input.lastQuickDay, 4);
}

// The pixels of colour in the quick reminder box right of x (the caption's end).
int textPixelsRightOf(HWND client, LONG x, ULONG colour)
{
    LONG width = 0, height = 0;
    std::vector<ULONG> rows = pmtest::grab(client, &width, &height);
    const GridRect& q = viewState.layout.quickBox;
    int count = 0;
    // y counts from the bottom but the grabbed rows start at the top, so y is found in row height
    // - 1 - y: with 500 rows, y 0 is row 499. The box is clipped to the client at its bottom, top
    // and right, but not at x, which the caller must keep at 0 or more.
    for (LONG y = std::max<LONG>(q.bottom, 0); y < q.top && y < height; ++y)
        for (LONG px = x; px < q.right && px < width; ++px)
            if (rows[size_t(height - 1 - y) * size_t(width) + size_t(px)] == colour)
                ++count;
    return count;
}

TEST_F(PointerTest, QuickReminderListsTheEventsOfTheDay)
{
    startWith(900, 500);
    // Two colours keep open and completed events apart when the pixels are counted.
    settings.Clr_Text = CLR_BLUE;
    settings.Clr_RemindDone = CLR_RED;
    clearEvents();
    // One event for each way of matching: a completed one on a full date, one for every month,
    // shown in March, and one for every year, shown in 2031.
    appendEvent(makeEvent({.completed = 1,
                           .month = 1,
                           .day = 10,
                           .year = 2024,
                           .hour = 9,
                           .reminderKind = ReminderVisual,
                           .name = "Done already"}));
    appendEvent(makeEvent({.month = EveryMonth,
                           .day = 11,
                           .year = 2024,
                           .hour = 9,
                           .reminderKind = ReminderVisual,
                           .name = "Every month"}));
    appendEvent(makeEvent({.month = 1,
                           .day = 12,
                           .year = EveryYear,
                           .hour = 9,
                           .reminderKind = ReminderVisual,
                           .name = "Every year"}));
    viewState.dates.displayedMonth = 3;  // March 2024 starts on a Friday
    repaint();
    HPS hps = WinGetPS(client);
    RECTL c = {viewState.layout.quickBox.left, 0, viewState.layout.quickBox.right,
               viewState.layout.quickBox.top};
    // DT_QUERYEXTENT only measures: it draws nothing and shrinks c to the text. c.xRight is then
    // the end of the caption, and text pixels beyond it belong to an event's name.
    WinDrawText(hps, -1, "(3/11)  ", &c, 0, 0, DT_QUERYEXTENT);
    WinReleasePS(hps);
    const ULONG blue = ULONG(colourIndexToRGB(CLR_BLUE)), red = ULONG(colourIndexToRGB(CLR_RED));

    auto pointAt = [&](int day) {
        // The 1st stands in column 5, so the 11th is cell 11 + 5 - 1 = 15: row 2, column 1.
        int cell = day + 5 - 1;  // Friday 1 March
        POINTL p = cellMiddle(cell / 7, cell % 7);
        pmtest::move(client, p.x, p.y);
    };
    pointAt(11);
    EXPECT_GT(textPixelsRightOf(client, c.xRight, blue), 20) << "every-month event";
    viewState.dates.displayedYear = 2031;
    viewState.dates.displayedMonth = 1;  // January 2031 starts on a Wednesday
    repaint();
    POINTL p = cellMiddle(2, 0);  // 12 January
    pmtest::move(client, p.x, p.y);
    EXPECT_EQ(viewState.input.lastQuickDay, 12);
    EXPECT_GT(textPixelsRightOf(client, c.xRight, blue), 20) << "every-year event";
    p = cellMiddle(2, 1);  // 13 January: nothing
    pmtest::move(client, p.x, p.y);
    // The caption's end was measured with the March date, so two pixels are left for the different
    // digits of this one.
    EXPECT_EQ(textPixelsRightOf(client, c.xRight + 2, blue), 0) << "only the caption";

    viewState.dates.displayedYear = 2024;
    viewState.dates.displayedMonth = 1;
    repaint();
    p = cellMiddle(1, 3);  // 10 January, completed
    pmtest::move(client, p.x, p.y);
    EXPECT_GT(textPixelsRightOf(client, c.xRight, red), 20) << "completed, RemindIfDone on";
    settings.RemindIfDone = 0;
    repaint();
    // The pointer has to visit the 11th first. The 10th is still the remembered day, and going
    // straight back to it would draw nothing.
    pmtest::move(client, cellMiddle(1, 4).x, cellMiddle(1, 4).y);
    pmtest::move(client, p.x, p.y);
    EXPECT_EQ(textPixelsRightOf(client, c.xRight, red), 0) << "completed, RemindIfDone off";
}

TEST_F(PointerTest, NamesAreCutToTheirFirst85CharactersAndWholeWords)
{
    startWith(1200, 500);
    settings.Clr_Text = CLR_BLUE;
    const ULONG blue = ULONG(colourIndexToRGB(CLR_BLUE));
    // The 86th character is a wide W after narrow letters, so a name cut one character too late
    // reaches clearly further right.
    std::string ascii = std::string(85, 'i') + "W";
    // 84 letters and the two-byte character make 85 characters in 86 bytes. A cut counted in bytes
    // would split that character.
    std::string accented = std::string(84, 'i') + "\xc3\xa9" + "WWW";  // the 85th is two bytes
    std::string words;
    // Stops at 17 times five characters, 85 in all. The case below doubles it to 170.
    while (words.size() < 84)
        words += "wide ";
    struct Case {
        const char* name;
        std::string text, shown;
    };
    // An empty shown means that no exact end of the text is checked for that case.
    const Case cases[] = {{"86 characters", ascii, std::string(85, 'i')},
                          {"a two-byte 85th character", accented, accented.substr(0, 86)},
                          {"too long for the line", words + words, ""}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clearEvents();
        // Events on another day fill every position but the last, so the search has to go through
        // the whole list to find the one under test.
        for (int i = 0; i < MaxEvents - 1; ++i)
            appendEvent(makeEvent({.month = 1,
                                   .day = 20,
                                   .year = 2024,
                                   .hour = 9,
                                   .reminderKind = ReminderVisual,
                                   .name = "Elsewhere"}));
        // The last of 254 positions.
        appendEvent(makeEvent({.month = 1,
                               .day = 16,
                               .year = 2024,
                               .hour = 9,
                               .reminderKind = ReminderVisual,
                               .name = k.text}));
        repaint();
        // Each case points at the 16th again. Without forgetting the day, the second and third
        // cases would find the same day remembered and draw nothing.
        viewState.input.lastQuickDay = 0;
        POINTL p = cellMiddle(2, 2);  // 16 January
        pmtest::move(client, p.x, p.y);
        LONG width = 0, height = 0;
        std::vector<ULONG> rows = pmtest::grab(client, &width, &height);
        const GridRect& q = viewState.layout.quickBox;
        // Stays -1 when no text pixel is found, which fails the first check below.
        LONG rightmost = -1;
        for (LONG y = 0; y < q.top; ++y)
            for (LONG x = q.left; x < q.right; ++x)
                if (rows[size_t(height - 1 - y) * size_t(width) + size_t(x)] == blue)
                    rightmost = std::max(rightmost, x);
        HPS hps = WinGetPS(client);
        RECTL caption = {q.left, q.bottom, q.right, q.top};
        WinDrawText(hps, -1, "(1/16)  ", &caption, 0, 0, DT_QUERYEXTENT);
        RECTL line = {caption.xRight, caption.yBottom, q.right, caption.yTop};
        ASSERT_GT(rightmost, caption.xRight) << "the event is shown";
        if (!k.shown.empty()) {
            // The name is measured from the caption's end, so e.xRight is where the expected text
            // stops.
            RECTL e = line;
            WinDrawText(hps, -1, k.shown.c_str(), &e, 0, 0, DT_QUERYEXTENT);
            EXPECT_LE(rightmost, e.xRight);
            // The last letter's ink may end a little before its measured width, hence the four
            // pixels.
            EXPECT_GE(rightmost, e.xRight - 4);
        } else {
            EXPECT_LT(rightmost, q.right) << "whole words only";
        }
        WinReleasePS(hps);
    }
}

TEST_F(PointerTest, ManyEventsStopAtTheClientsBottom)
{
    startWith(700, 300);
    settings.Clr_Text = CLR_BLUE;
    clearEvents();
    // Ten lines on one day in a low window, enough for the list to reach the bottom edge.
    for (int i = 0; i < 10; ++i)
        appendEvent(makeEvent({.month = 1,
                               .day = 16,
                               .year = 2024,
                               .hour = 9,
                               .reminderKind = ReminderVisual,
                               .name = "Line " + std::to_string(i)}));
    repaint();
    POINTL p = cellMiddle(2, 2);
    pmtest::move(client, p.x, p.y);
    LONG width = 0, height = 0;
    std::vector<ULONG> rows = pmtest::grab(client, &width, &height);
    int lowRows = 0;
    // Looks at the lowest four pixel rows of the client, which are the last four of the grabbed
    // picture.
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = viewState.layout.quickBox.left; x < viewState.layout.quickBox.right; ++x)
            if (rows[size_t(height - 1 - y) * size_t(width) + size_t(x)] ==
                ULONG(colourIndexToRGB(CLR_BLUE)))
                ++lowRows;
    EXPECT_GT(lowRows, 0) << "the last line is drawn down to the bottom edge";
}

TEST_F(PointerTest, DoubleClickOnADayOpensItsEventList)
{
    startWith(700, 500);
    settings.LabelDays = 1;
    repaint();
    int opened = 0;
    // The expectation is set before the double click that opens the list. opened is shared by both
    // expectations and adds up: 1 after the first list, 2 after the second. Row 2, column 3 is 14
    // + 3, the 17th.
    expectEventListOf(17, &opened);
    POINTL p = cellMiddle(2, 3);
    pmtest::doubleClick(client, 1, p.x, p.y);
    pmtest::runUntilIdle();
    EXPECT_EQ(opened, 1);
    // The weekday labels open the top row's day below them.
    expectEventListOf(4, &opened);
    p = cellMiddle(0, 4);
    // Three pixels above the grid, in the label line; column 4 of the top row is the 4th.
    pmtest::doubleClick(client, 1, p.x, viewState.layout.gridRect.top + 3);
    pmtest::runUntilIdle();
    EXPECT_EQ(opened, 2);
    // Before the 1st, on the title line, or below the window while captured: nothing opens.
    p = cellMiddle(0, 0);
    pmtest::doubleClick(client, 1, p.x, p.y);
    pmtest::doubleClick(client, 1, p.x, LONG(viewState.layout.titleBottom) + 2);
    WinSendMsg(client, WM_BUTTON1DBLCLK, MPFROM2SHORT(USHORT(p.x), USHORT(0xfff0)), MPVOID);
    pmtest::runUntilIdle();
    // None of the three misses may open a list or disturb the day selected by the last hit.
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(viewState.input.selectedDay, 4);
}

TEST_F(PointerTest, Button2DoubleClickedTwiceLeavesTheFrameAsItWas)
{
    startWith(640, 480);
    HWND frame = viewState.handles.calendar.frame;
    Rect before = windowRect(frame);
    // The first pass takes the frame controls away and the second brings them back.
    for (int i = 0; i < 2; ++i) {
        pmtest::onTrackCancelled();
        pmtest::doubleClick(client, 2, 200, 200);
        pmtest::runUntilIdle();
        EXPECT_EQ(settings.ShwCalCtrls, i == 0 ? 0 : 1);
        // Hidden controls are not destroyed: the title bar is moved under the object window and
        // later returned to the frame, so its handle stays good throughout.
        EXPECT_EQ(WinQueryWindow(viewState.handles.calendar.titleBar, QW_PARENT),
                  i == 0 ? HWND_OBJECT : frame);
    }
    // Position and size are compared after the full round, so a shift left behind by either pass
    // would show.
    EXPECT_EQ(windowRect(frame), before);
}

TEST_F(PointerTest, Button3BringsUpThePopupMenuWithItsTwoFlagSets)
{
    startWith(640, 480);
    HWND popup = viewState.handles.popupMenu;
    // A click: at the pointer, and the keyboard chooses.
    pmtest::click(client, 3, 100, 100);
    pmtest::runUntilIdle();
    ASSERT_TRUE(WinIsWindowVisible(popup));
    // The pointer's position and the menu's are both in desktop coordinates. A window's position
    // is its lower left corner, so the menu opens upwards and to the right of the pointer.
    POINTL pointer{};
    WinQueryPointerPos(HWND_DESKTOP, &pointer);
    SWP swp{};
    WinQueryWindowPos(popup, &swp);
    EXPECT_EQ(swp.x, pointer.x);
    EXPECT_EQ(swp.y, pointer.y);
    // Set before the keys are typed, since the choice opens the dialog at once; dismissing it
    // there lets the test go on.
    pmtest::onDialog(AboutDialogId, [](HWND dialog) { WinDismissDlg(dialog, DID_OK); });
    pmtest::type("f");
    pmtest::type("a");
    pmtest::runUntilIdle();
    EXPECT_FALSE(WinIsWindowVisible(popup));

    // Dragged with button 3 held: the keys choose nothing.
    pmtest::press(client, 3, 100, 100);
    pmtest::move(client, 130, 130);
    pmtest::runUntilIdle();
    ASSERT_TRUE(WinIsWindowVisible(popup));
    pmtest::type("f");
    pmtest::type("a");
    pmtest::runUntilIdle();
    EXPECT_TRUE(WinIsWindowVisible(popup));
    // Escape closes the menu while button 3 is still down. The release comes afterwards, so that
    // the button is up again for the next click.
    pmtest::key(VK_ESC);
    pmtest::runUntilIdle();
    EXPECT_FALSE(WinIsWindowVisible(popup));
    pmtest::release(client, 3, 130, 130);

    // Near the screen's top right corner the menu stays on the screen.
    SWP desktop{};
    WinQueryWindowPos(HWND_DESKTOP, &desktop);
    // A window of 200 by 200 in the corner puts the click near the right and top edges, where a
    // menu opened up and to the right of the pointer would run off the screen.
    WinSetWindowPos(viewState.handles.calendar.frame, NULLHANDLE, desktop.cx - 200,
                    desktop.cy - 200, 200, 200, SWP_MOVE | SWP_SIZE);
    pmtest::runUntilIdle();
    pmtest::click(client, 3, 190, 150);
    pmtest::runUntilIdle();
    WinQueryWindowPos(popup, &swp);
    EXPECT_LE(swp.x + swp.cx, desktop.cx);
    EXPECT_LE(swp.y + swp.cy, desktop.cy);
    // Closes the menu so that it is not left open when the test ends.
    pmtest::key(VK_ESC);
    pmtest::runUntilIdle();
}

}  // namespace
}  // namespace apptest
