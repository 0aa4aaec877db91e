// The Calendar Options dialog, dialog 3: how the month view is drawn and two options of the
// quick reminder, with a live sample. Every click takes effect in the settings at once, so the
// dialog has no Cancel, and Escape keeps what was changed.
//
// WM_INITDLG  centred; the buttons set from the settings; control 207 becomes a sample
// WM_CONTROL  a click on a radio button or a check box reads every setting back
// WM_COMMAND  "Change Colors" runs the colour options; OK closes and repaints the calendar
#pragma once

#include "platform/pm.h"

MRESULT calendarOptionsDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
