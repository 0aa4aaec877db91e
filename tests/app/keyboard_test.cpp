// The calendar window's keyboard: month browsing, the day cursor and Enter on its day, run
// headless on 15 January 2024.
#include "app/app_fixture.h"

#include "app/keyboard_input.h"
#include "platform/seam/dialog_seam.h"

namespace apptest {
namespace {

// Drives the calendar window through key messages and checks what comes of them in viewState, in
// the painted pixels and in the event list that opens. Tests on the fixture call startCalendar
// first, since client is null until then and both the focus and the pixel grabs depend on it. Each
// press empties the message queue before it returns, so the next line can read the settled state.
// The date arithmetic is tested apart, without a window.
class KeyboardTest : public AppTest {
protected:
    void startCalendar()
    {
        writeFile("DEFAULT.CAL", calendarText({"ToDoWindow=10,10,200,150,0",
                                               "CalWindow=100,100,700,500,0", "NumReminders=0"}));
        start();
        client = viewState.handles.calendar.client;
        // Keyboard messages go to the window that has the focus, so without this the presses would
        // not reach the calendar.
        WinSetFocus(HWND_DESKTOP, client);
        pmtest::runUntilIdle();
    }
    void press(USHORT vkey, USHORT flags = 0)
    {
        pmtest::key(vkey, flags);
        pmtest::runUntilIdle();
    }
    std::vector<ULONG> shown()
    {
        LONG width = 0, height = 0;
        // The size is dropped because the pictures are only compared whole, one against another.
        return pmtest::grab(client, &width, &height);
    }
    HWND client = NULLHANDLE;
};

TEST(CursorMove, CrossesTheMonthsAndYearsEnds)
{
    struct Case {
        int year, month, day, offset;
        CursorDate expected;
    };
    // Worked by hand: 28 December + 7 is day 35, less 31 gives 4 January 2025; 3 January - 7 is
    // day -4, which counts back from 31 to 27 December. 1 March steps back to the 29th in 2024 but
    // to the 28th in 2023.
    const Case cases[] = {
        {2024, 1, 15, +1, {2024, 1, 16}}, {2024, 1, 31, +1, {2024, 2, 1}},
        {2024, 1, 1, -1, {2023, 12, 31}}, {2024, 3, 1, -1, {2024, 2, 29}},
        {2023, 3, 1, -1, {2023, 2, 28}},  {2024, 12, 28, +7, {2025, 1, 4}},
        {2024, 1, 3, -7, {2023, 12, 27}}, {2024, 2, 29, +7, {2024, 3, 7}},
    };
    for (const Case& c : cases) {
        CursorDate to = cursorMovedBy(c.year, c.month, c.day, c.offset);
        EXPECT_EQ(to.year, c.expected.year) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(to.month, c.expected.month) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(to.day, c.expected.day) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST_F(KeyboardTest, PagesBrowseTheMonthsAndHomeComesBackToToday)
{
    startCalendar();
    press(VK_PAGEDOWN);
    EXPECT_EQ(viewState.dates.displayedMonth, 2);
    press(VK_PAGEUP);
    // February to January, then over the year's end to December 2023.
    press(VK_PAGEUP);
    EXPECT_EQ(viewState.dates.displayedYear, 2023);
    EXPECT_EQ(viewState.dates.displayedMonth, 12);
    press(VK_HOME);
    EXPECT_EQ(viewState.dates.displayedYear, 2024);
    EXPECT_EQ(viewState.dates.displayedMonth, 1);
    // With Alt or Ctrl the keys are the frame's, not the calendar's.
    press(VK_PAGEDOWN, KC_ALT);
    press(VK_PAGEDOWN, KC_CTRL);
    EXPECT_EQ(viewState.dates.displayedMonth, 1);
    EXPECT_EQ(viewState.input.cursorDay, 0) << "browsing alone shows no cursor";
}

TEST_F(KeyboardTest, TheCursorIsHiddenUntilTheFirstArrowAndFollowsThem)
{
    startCalendar();
    // The reference picture: January without a cursor. Paging away and back must give it again
    // pixel for pixel.
    const std::vector<ULONG> plain = shown();
    press(VK_PAGEDOWN);
    press(VK_PAGEUP);
    EXPECT_EQ(shown(), plain) << "no cursor drawn before an arrow key";

    press(VK_RIGHT);
    EXPECT_EQ(viewState.input.cursorDay, 16) << "from today, 15 January";
    const std::vector<ULONG> withCursor = shown();
    EXPECT_NE(withCursor, plain);
    press(VK_LEFT);
    // 16 back to 15, then a week on to 22; the three Ups below go 15, 8, 1.
    press(VK_DOWN);
    EXPECT_EQ(viewState.input.cursorDay, 22);
    press(VK_UP);
    press(VK_UP);
    press(VK_UP);
    EXPECT_EQ(viewState.input.cursorDay, 1);
    // Up from the first week moves into December, and the month with it.
    press(VK_UP);
    EXPECT_EQ(viewState.dates.displayedYear, 2023);
    EXPECT_EQ(viewState.dates.displayedMonth, 12);
    // Day 1 - 7 is -6, and 31 - 6 is 25; Down then returns over the same boundary.
    EXPECT_EQ(viewState.input.cursorDay, 25);
    press(VK_DOWN);
    EXPECT_EQ(viewState.dates.displayedMonth, 1);
    EXPECT_EQ(viewState.input.cursorDay, 1);

    // A month with fewer days keeps the cursor on its last day; in a month without today the
    // first arrow starts from the 1st.
    viewState.input.cursorDay = 31;
    press(VK_PAGEDOWN);
    EXPECT_EQ(viewState.input.cursorDay, 29);
    // Zero is the state without a cursor.
    viewState.input.cursorDay = 0;
    press(VK_RIGHT);
    EXPECT_EQ(viewState.input.cursorDay, 2);
}

TEST_F(KeyboardTest, TheCursorIsADottedFrameInsideItsDay)
{
    startCalendar();
    // Today's own highlight would otherwise be painted in the very cell that is sampled.
    settings.HighlightToday = 0;
    press(VK_RIGHT);
    press(VK_LEFT);  // on today, 15 January, an ordinary day
    LONG width = 0, height = 0;
    std::vector<ULONG> rows = pmtest::grab(client, &width, &height);
    // Monday 15 January: the third row, the second column.
    const double cw = viewState.layout.gridWidth / 7.0, rh = viewState.layout.gridHeight / 6.0;
    const LONG left = viewState.layout.gridRect.left + LONG(cw * 1) + 1;
    const LONG right = LONG(left + cw - 1);
    const LONG top = LONG(viewState.layout.gridRect.top - rh * 2 - 1);
    const ULONG text = ULONG(colourIndexToRGB(settings.Clr_Text));
    const ULONG middle = ULONG(colourIndexToRGB(settings.Clr_Middle));
    // The frame's bottom edge lies three pixels inside the cell: every other pixel set.
    const LONG bottom = LONG(top - rh + 1);
    const LONG y = bottom + 3;
    int set = 0, clear = 0, other = 0;
    for (LONG x = left + 3; x < right - 3; ++x) {
        // The grab holds the top row first while y counts up from the bottom, hence height - 1 -
        // y.
        ULONG p = rows[size_t(height - 1 - y) * size_t(width) + size_t(x)];
        ULONG next = rows[size_t(height - 1 - y) * size_t(width) + size_t(x + 1)];
        // Each pixel is judged with its right neighbour. Two equal neighbours, as in a solid line
        // or in no line, count as other.
        if (p == text && next == middle)
            ++set;
        else if (p == middle && next == text)
            ++clear;
        else
            ++other;
    }
    EXPECT_GT(set, 10);
    EXPECT_GT(clear, 10);
    EXPECT_LE(other, 1) << "dotted, not solid";
}

TEST_F(KeyboardTest, EnterAndSpaceOpenTheCursorsDay)
{
    startCalendar();
    int opened = 0;
    press(VK_NEWLINE);
    EXPECT_EQ(opened, 0) << "no cursor, no day";
    press(VK_RIGHT);
    // Registered before the key, because the list opens while press is still running the queue.
    expectEventListOf(16, &opened);
    press(VK_NEWLINE);
    EXPECT_EQ(opened, 1);
    press(VK_RIGHT);
    expectEventListOf(17, &opened);
    press(VK_SPACE);
    EXPECT_EQ(opened, 2);
    expectEventListOf(17, &opened);
    // VK_NEWLINE is the main Enter key and VK_ENTER the one on the keypad; both have to open the
    // day.
    press(VK_ENTER);
    EXPECT_EQ(opened, 3);
}

}  // namespace
}  // namespace apptest
