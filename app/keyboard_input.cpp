// The calendar window's keyboard: month browsing and the day cursor.
#include "app/keyboard_input.h"

#include "app/month_navigation.h"
#include "common/view_state.h"
#include "model/event.h"
#include "view/month_view.h"

namespace {

// Where the cursor starts when the first arrow key shows it: today in today's month, else 1.
int cursorStart()
{
    // The year has to match too: in the same month of another year the cursor starts at 1.
    if (viewState.dates.today.year == viewState.dates.displayedYear &&
        viewState.dates.today.month == viewState.dates.displayedMonth)
        return viewState.dates.today.day;
    return 1;
}

void moveCursor(HWND client, int offset)
{
    // A cursorDay of 0 means no cursor is shown. The first arrow key shows it and moves it at
    // once: with today the 15th, Right puts it on the 16th.
    int from = viewState.input.cursorDay ? viewState.input.cursorDay : cursorStart();
    CursorDate to =
        cursorMovedBy(viewState.dates.displayedYear, viewState.dates.displayedMonth, from, offset);
    // Stored before showMonth, which checks cursorDay against the new month's length.
    viewState.input.cursorDay = static_cast<std::uint8_t>(to.day);
    if (to.year != viewState.dates.displayedYear || to.month != viewState.dates.displayedMonth)
        showMonth(to.year, to.month);
    else
        WinInvalidateRegion(client, NULLHANDLE, FALSE);
    // The cell is found from the day alone, so the displayed month must be up to date by now.
    WinNotifyAccessible(client, monthViewCellOf(to.day), ACCN_FOCUS);
}

}  // namespace

// Walks month by month, so an offset may cross several. Going back adds the length of the month
// entered: 3 March 2023 less 7 gives -4, and February's 28 days make it the 24th.
CursorDate cursorMovedBy(int year, int month, int day, int offset)
{
    day += offset;
    while (day < 1) {
        if (--month < 1) {
            month = 12;
            --year;
        }
        day += daysInMonth(month, year);
    }
    while (day > daysInMonth(month, year)) {
        // Going forward takes off the length of the month being left, so this precedes the step to
        // the next: 28 December plus 7 gives 35, less 31 is 4 January.
        day -= daysInMonth(month, year);
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return {year, month, day};
}

MRESULT onChar(HWND client, MPARAM mp1, MPARAM mp2)
{
    USHORT flags = USHORT(SHORT1FROMMP(mp1));
    USHORT vkey = USHORT(SHORT2FROMMP(mp2));
    USHORT ch = USHORT(SHORT1FROMMP(mp2));
    // Key releases and combinations with Alt or Ctrl are left to default processing.
    bool ours = !(flags & (KC_KEYUP | KC_ALT | KC_CTRL));
    if (ours && (flags & KC_VIRTUALKEY)) {
        switch (vkey) {
        case VK_PAGEUP:
            navigate(NavigationMark::PreviousMonth);
            return MRFROMLONG(TRUE);
        case VK_PAGEDOWN:
            navigate(NavigationMark::NextMonth);
            return MRFROMLONG(TRUE);
        case VK_HOME:
            // A hidden cursor stays hidden. A shown one is set before navigate, so that the
            // repaint finds it on today.
            if (viewState.input.cursorDay)
                viewState.input.cursorDay = viewState.dates.today.day;
            navigate(NavigationMark::BackToToday);
            return MRFROMLONG(TRUE);
        case VK_LEFT:
            moveCursor(client, -1);
            return MRFROMLONG(TRUE);
        case VK_RIGHT:
            moveCursor(client, +1);
            return MRFROMLONG(TRUE);
        case VK_UP:
            moveCursor(client, -7);
            return MRFROMLONG(TRUE);
        case VK_DOWN:
            moveCursor(client, +7);
            return MRFROMLONG(TRUE);
        }
    }
    bool opens =
        (flags & KC_VIRTUALKEY) && (vkey == VK_NEWLINE || vkey == VK_ENTER || vkey == VK_SPACE);
    opens = opens || ((flags & KC_CHAR) && ch == ' ');
    // Without a cursor there is no day to open, and the key goes on to default processing.
    if (ours && opens && viewState.input.cursorDay) {
        openEventListOf(client, viewState.input.cursorDay);
        return MRFROMLONG(TRUE);
    }
    return WinDefWindowProc(client, WM_CHAR, mp1, mp2);
}
