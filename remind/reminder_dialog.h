// The reminder dialog (dialog 10), system-modal: the name of the event at
// viewState.clock.remindedEvent and four answers, Mark As Done, Revise Event, Defer and Erase; and
// the deferral rules by which Defer puts a reminder off.
//
// WM_INITDLG   suppresses reminders, stops the minute clock, starts the replay timer, shows the
//              event, labels the defer button and shows the desktop notification
// WM_TIMER     the replay timer's tick (and one posted at opening for a reminder of both kinds):
//              the sound of a reminder of both kinds
// WM_COMMAND   the four answers; DID_CANCEL (Escape, and Close from the system menu) defers
// WM_NOTIFICATIONACTION  Mark As Done or Defer chosen on the desktop notification: as the button
// everything else goes to WinDefDlgProc
#pragma once

#include "platform/pm.h"

#include <cstdint>

constexpr ULONG ReplayTimerId = 1002;

// The defer button's label: by minutes with SnoozeTime in place of the number, or by a day.
inline constexpr const char* DeferMinutesLabel = "Defer %d minutes";
inline constexpr const char* DeferTomorrowLabel = "Defer until tomorrow";

// Erase asks first when AskBeforeDelete is set.
inline constexpr const char* EraseQuestionCaption = "Delete the Current Event";
inline constexpr const char* EraseQuestion =
    "Once deleted, there will be no way to recover this item.  Are you sure you want to delete "
    "this event?";

MRESULT reminderDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Puts the reminder of the event at position off, as of the current local time: by SnoozeTime
// minutes (a lead shortened, or the event itself moved when it has come) or, for a reminder
// by days, to the next day. Recomputes its minute numbers; does not sort.
void deferReminder(std::uint8_t position);

// Stores a date and time into the event at position, carrying a minute of 60 or more into
// the hours, an hour above 23 into the day, a day past its month into the month and a month
// above 12 into the year (each carry past the hour at most once), then recomputes its minute
// numbers.
void setEventDateTime(std::uint8_t position, int year, int month, int day, int hour, int minute);
