// Browsing the calendar window's months and opening a day's event list.
#include "app/month_navigation.h"

#include "common/view_state.h"
#include "edit/event_list.h"
#include "model/event.h"
#include "remind/minute_clock.h"
#include "todo/todo_list.h"

// Changes the displayed month and opens a day's event list, with viewState as the shared state.
// navigate works out the target month and leaves the storing and redrawing to showMonth, while
// openEventListOf stops the minute clock around a modal dialog.
void showMonth(int year, int month)
{
    viewState.dates.displayedYear = static_cast<std::int16_t>(year);
    viewState.dates.displayedMonth = static_cast<std::uint8_t>(month);
    int days = daysInMonth(month, year);
    // Day 31 becomes 30 in April; a hidden cursor, 0, is never above the limit and stays hidden.
    if (viewState.input.cursorDay > days)
        viewState.input.cursorDay = static_cast<std::uint8_t>(days);
    WinInvalidateRegion(viewState.handles.calendar.client, NULLHANDLE, FALSE);
    refreshToDoList();
}

void navigate(NavigationMark mark)
{
    int year = viewState.dates.displayedYear;
    int month = viewState.dates.displayedMonth;
    switch (mark) {
    case NavigationMark::NextMonth:
        if (++month > 12) {
            month = 1;
            ++year;
        }
        break;
    case NavigationMark::PreviousMonth:
        if (--month < 1) {
            month = 12;
            --year;
        }
        break;
    case NavigationMark::BackToToday:
        year = viewState.dates.today.year;
        month = viewState.dates.today.month;
        break;
    case NavigationMark::None:
        // No mark was hit, so nothing is stored or repainted.
        return;
    }
    showMonth(year, month);
}

void openEventListOf(HWND client, int day)
{
    // Set before the dialog starts, as WinDlgBox is given no creation data that could carry the
    // day.
    viewState.input.selectedDay = static_cast<std::uint8_t>(day);
    WinStopTimer(viewState.handles.hab, client, viewState.clock.minuteTimer);
    // Runs a nested loop in which the events can change.
    WinDlgBox(HWND_DESKTOP, client, eventListDialogProc, NULLHANDLE, EventListDialogId, nullptr);
    WinInvalidateRegion(client, NULLHANDLE, FALSE);
    refreshToDoList();
    startMinuteClock();
}
