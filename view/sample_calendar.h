// The sample calendar of the options dialogs: a frame static control (id 207) that shows the
// month view with the current settings under its frame.
#pragma once

#include "platform/pm.h"

constexpr ULONG SampleCalendarId = 207;

// Handles WM_PAINT: paints the month view into the whole control, then lets the control's own
// procedure draw its frame and validate it. Every other message goes to the control unchanged.
MRESULT SampleCalendar(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Puts SampleCalendar in front of the control's procedure; dialogs call it when they
// initialise and repaint the sample by invalidating the control. FALSE when the control is not
// a window or too many samples are open at once.
BOOL attachSampleCalendar(HWND control);
