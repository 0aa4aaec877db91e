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

struct ViewState {
    CalendarDate today;  // read once at start-up, never refreshed
    std::int16_t displayedYear = 0;
    std::uint8_t displayedMonth = 0;  // 1-12
    std::uint8_t selectedDay = 0;     // 0 until the first double-click on a day
    std::uint8_t cursorDay = 0;       // the keyboard's day cursor; 0 until the first arrow key

    // Left by the last paint of the calendar window, for the pointer input's hit-testing.
    std::uint8_t daysInDisplayedMonth = 0;
    std::int8_t firstDayOffset = 0;  // minus the weekday (0 = Sunday) of the 1st
    GridRect gridRect;
    float gridWidth = 1.0f;
    float gridHeight = 1.0f;
    float titleBottom = 1.0f;
    float titleHeight = 1.0f;
    GridRect quickBox;
    std::uint8_t lastQuickDay = 0;

    std::uint8_t remindersSuppressed = 0;
    std::uint8_t remindedEvent = 0;
    std::uint8_t editedEvent = 0;
    ULONG minuteTimer = 0;
    bool firstTickPending = false;

    // As read from the calendar file.
    std::uint8_t toDoMinimised = 0;
    std::uint8_t calMinimised = 0;

    FrameHandles calendarHandles;
    FrameHandles toDoHandles;
    HWND popupMenu = NULLHANDLE;  // a second copy of menu 2
    DesktopPos desktopPos;        // queried once at start-up

    // Shared by every file dialog; between uses its full-file field holds the directory of
    // the last file chosen, ending in the directory separator, or nothing.
    FILEDLG fileDialog{};

    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
};

extern ViewState viewState;
