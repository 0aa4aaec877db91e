// The run-time state of the windows and dialogs, and the handles of a top-level window with
// its frame controls. Not stored in the calendar file.
#pragma once

#include "platform/pm.h"

#include <cstdint>

// A top-level window and its frame controls, passed by value. A control the frame lacks is a
// null handle.
struct FrameHandles {
    HWND frame = NULLHANDLE;
    HWND client = NULLHANDLE;
    HWND menu = NULLHANDLE;     // the action bar (calendar window only)
    HWND sysMenu = NULLHANDLE;  // the system menu (calendar window only)
    HWND minMax = NULLHANDLE;   // minimise (and maximise) buttons
    HWND titleBar = NULLHANDLE;
    HWND extra = NULLHANDLE;    // the To Do list's entry field (To Do window only)
};

struct CalendarDate {
    std::int32_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
};

struct ViewState {
    CalendarDate today;                    // read once at start-up
    std::int16_t displayedYear = 0;
    std::uint8_t displayedMonth = 0;       // 1-12
    std::uint8_t selectedDay = 0;          // 0 until the first double-click
    std::uint8_t daysInDisplayedMonth = 0;
    std::int8_t firstDayOffset = 0;        // minus the weekday of the 1st (0 = Sunday)
    RECTL gridRect{};                      // client coordinates, y upwards
    float gridWidth = 1.0f;
    float gridHeight = 1.0f;
    float titleBottom = 1.0f;
    float titleHeight = 1.0f;
    RECTL quickBox{};
    std::uint8_t lastQuickDay = 0;
    std::uint8_t remindersSuppressed = 0;
    std::uint8_t remindedEvent = 0;
    std::uint8_t editedEvent = 0;
    ULONG minuteTimer = 0;                 // timer 1000 on the calendar client
    bool firstTickPending = false;
    std::uint8_t toDoMinimised = 0;        // as read from the calendar file
    std::uint8_t calMinimised = 0;
    FrameHandles calendarHandles;
    FrameHandles toDoHandles;
    HWND popupMenu = NULLHANDLE;
    SWP desktopPos{};                      // x, y, cx, cy of the desktop
    FILEDLG fileDialog{};
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
};

extern ViewState viewState;
