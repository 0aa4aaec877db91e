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
    if (viewState.today.year == viewState.displayedYear &&
        viewState.today.month == viewState.displayedMonth)
        return viewState.today.day;
    return 1;
}

void moveCursor(HWND client, int offset)
{
    int from = viewState.cursorDay ? viewState.cursorDay : cursorStart();
    CursorDate to = cursorMovedBy(viewState.displayedYear, viewState.displayedMonth, from, offset);
    viewState.cursorDay = static_cast<std::uint8_t>(to.day);
    if (to.year != viewState.displayedYear || to.month != viewState.displayedMonth)
        showMonth(to.year, to.month);
    else
        WinInvalidateRegion(client, NULLHANDLE, FALSE);
    WinNotifyAccessible(client, monthViewCellOf(to.day), ACCN_FOCUS);
}

}  // namespace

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
            if (viewState.cursorDay)
                viewState.cursorDay = viewState.today.day;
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
    bool opens = (flags & KC_VIRTUALKEY) &&
                 (vkey == VK_NEWLINE || vkey == VK_ENTER || vkey == VK_SPACE);
    opens = opens || ((flags & KC_CHAR) && ch == ' ');
    if (ours && opens && viewState.cursorDay) {
        openEventListOf(client, viewState.cursorDay);
        return MRFROMLONG(TRUE);
    }
    return WinDefWindowProc(client, WM_CHAR, mp1, mp2);
}
