// The event list of a day, dialog 5: the events on the selected day of the displayed month,
// with New Event, Delete Event and Modify Event. Its procedure handles WM_INITDLG (fills the
// list), WM_CONTROL (Enter or a double-click on a line: Modify) and WM_COMMAND (the buttons;
// Escape and Close act as Done). The caller stops the minute clock and repaints afterwards.
#pragma once

#include "edit/event_list_ids.h"
#include "model/event_table.h"
#include "platform/pm.h"

#include <array>
#include <cstdint>

inline constexpr const char* DeleteQuestionCaption = "Delete the Current Event";
inline constexpr const char* DeleteQuestion =
    "Once deleted, there will be no way to recover this item.  Are you sure you want to "
    "delete this event?";
// A line is the prefix, then the event's name.
inline constexpr const char* OnToDoPrefix = " * ";
inline constexpr const char* NotOnToDoPrefix = " - ";

// The table position of the event on each line; valid until the table next changes.
extern std::array<std::uint8_t, MaxEvents> EventListLineMap;
extern std::uint8_t EventListLineCount;

// Opened with WinDlgBox(HWND_DESKTOP, client, eventListDialogProc, NULLHANDLE,
// EventListDialogId, nullptr) once viewState.input.selectedDay is the day. Runs a nested loop.
MRESULT eventListDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
