// Browsing the calendar window's months and opening a day's event list.
#include "app/month_navigation.h"

#include "common/view_state.h"
#include "edit/event_list.h"
#include "model/event.h"
#include "remind/minute_clock.h"
#include "todo/todo_list.h"

void showMonth(int year, int month)
{
    viewState.displayedYear = static_cast<std::int16_t>(year);
    viewState.displayedMonth = static_cast<std::uint8_t>(month);
    int days = daysInMonth(month, year);
    if (viewState.cursorDay > days)
        viewState.cursorDay = static_cast<std::uint8_t>(days);
    WinInvalidateRegion(viewState.calendarHandles.client, NULLHANDLE, FALSE);
    refreshToDoList();
}

void navigate(NavigationMark mark)
{
    int year = viewState.displayedYear;
    int month = viewState.displayedMonth;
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
        year = viewState.today.year;
        month = viewState.today.month;
        break;
    case NavigationMark::None:
        return;
    }
    showMonth(year, month);
}

void openEventListOf(HWND client, int day)
{
    viewState.selectedDay = static_cast<std::uint8_t>(day);
    WinStopTimer(viewState.hab, client, viewState.minuteTimer);
    // Runs a nested loop in which the events can change.
    WinDlgBox(HWND_DESKTOP, client, eventListDialogProc, NULLHANDLE, EventListDialogId, nullptr);
    WinInvalidateRegion(client, NULLHANDLE, FALSE);
    refreshToDoList();
    startMinuteClock();
}
