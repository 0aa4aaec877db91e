// Browsing the calendar window's months and opening a day's event list: what the navigation
// marks and the double-click on a day do, shared by the mouse and the keyboard.
#pragma once

#include "platform/pm.h"

// The navigation marks of the month title line, and the keys that do what they do.
enum class NavigationMark {
    None,
    NextMonth,
    PreviousMonth,
    BackToToday
};

// Shows the month (year, month 1-12), repaints the calendar window and refreshes the To Do
// list. A keyboard day cursor stays on its day, or on the month's last day when it has fewer.
void showMonth(int year, int month);
// Next month, previous month, or the month of the start-up date.
void navigate(NavigationMark mark);

// Opens the event list of day (1 to the displayed month's days) with the minute clock stopped
// meanwhile, then repaints the calendar window, refreshes the To Do list and restarts the
// clock. Runs a nested loop in which the events can change.
void openEventListOf(HWND client, int day);
