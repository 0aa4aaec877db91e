// The run-time state of the windows and dialogs, shared by every part of the program, and the
// handles by which a top-level window and its frame controls are passed around.
#pragma once

#include "platform/pm.h"

#include <cstdint>

// A top-level window and its frame controls. A control the frame does not have is null.
struct FrameHandles {
    HWND frame = NULLHANDLE;
    HWND client = NULLHANDLE;
    HWND menu = NULLHANDLE;  // the action bar
    HWND sysMenu = NULLHANDLE;
    HWND minMax = NULLHANDLE;  // the minimise (and maximise) buttons
    HWND titleBar = NULLHANDLE;
    HWND extra = NULLHANDLE;  // the To Do list's entry field
};

struct CalendarDate {
    std::int32_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
};

// Client coordinates, y upwards.
struct GridRect {
    std::int32_t left = 0;
    std::int32_t bottom = 0;
    std::int32_t right = 0;
    std::int32_t top = 0;
};

struct DesktopPos {
    LONG x = 0;
    LONG y = 0;
    LONG cx = 0;
    LONG cy = 0;
};

// The record is one global, as the design has it; its fields are grouped by who owns them.
// Each group says which parts of the program write it and which read it: a part that is not
// named as a writer of a group leaves it alone.

// The dates. Written by start-up (today, and the month shown first) and by the calendar
// window's month navigation (app/month_navigation.cpp: the next, the previous or today's
// month, by the pointer or the keys); read by the
// month view, the quick reminder, the event list, the event editor and the To Do list.
struct DisplayedDates {
    CalendarDate today;  // read once at start-up, never refreshed
    std::int16_t displayedYear = 0;
    std::uint8_t displayedMonth = 0;  // 1-12
};

// The calendar window's input. Written by its pointer and keyboard input (app/pointer_input.cpp,
// keyboard_input.cpp, month_navigation.cpp); the selected day is read by the event list,
// which it opens on, the cursor by the month view, which draws it.
struct CalendarInput {
    std::uint8_t selectedDay = 0;   // 0 until the first day is opened
    std::uint8_t cursorDay = 0;     // the keyboard's day cursor; 0 until the first arrow key
    std::uint8_t lastQuickDay = 0;  // the day whose quick reminder was shown last
};

// The paint geometry. Written by the last paint of the calendar window (view/month_view.cpp);
// read by the pointer input's hit-testing and its quick reminder.
struct PaintLayout {
    std::uint8_t daysInDisplayedMonth = 0;
    std::int8_t firstDayOffset = 0;  // minus the weekday (0 = Sunday) of the 1st
    GridRect gridRect;
    float gridWidth = 1.0f;
    float gridHeight = 1.0f;
    float titleBottom = 1.0f;
    float titleHeight = 1.0f;
    GridRect quickBox;
};

// The clock's and the reminders'. The minute clock (remind/minute_timer.cpp, minute_clock.cpp)
// writes the timer, its first-tick flag and the event it reminds of, which the reminder dialog
// follows when a revision moves it; the reminder dialog, the event list and the event editor
// suppress reminders while they are open (the due check reads that), and the editor keeps the
// event it edits. Start-up and the pointer input only stop the timer.
struct ReminderClock {
    std::uint8_t remindersSuppressed = 0;
    std::uint8_t remindedEvent = 0;
    std::uint8_t editedEvent = 0;
    ULONG minuteTimer = 0;
    bool firstTickPending = false;
};

// As read from the calendar file. Written by loading it (app/calendar_file_io.cpp); read by
// start-up, which shows the windows in these states.
struct LoadedStates {
    std::uint8_t toDoMinimised = 0;
    std::uint8_t calMinimised = 0;
};

// The handles and the desktop. Written once by start-up; read everywhere.
struct SessionHandles {
    FrameHandles calendar;
    FrameHandles toDo;
    HWND popupMenu = NULLHANDLE;  // a second copy of menu 2
    DesktopPos desktopPos;        // queried once at start-up
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
};

struct ViewState {
    DisplayedDates dates;
    CalendarInput input;
    PaintLayout layout;
    ReminderClock clock;
    LoadedStates loaded;
    SessionHandles handles;

    // The file dialog's. Set up by start-up, then written and read only by the file dialog
    // (common/file_dialog.cpp): shared by every file dialog, between uses its full-file field
    // holds the directory of the last file chosen, ending in the directory separator, or nothing.
    FILEDLG fileDialog{};
};

extern ViewState viewState;
