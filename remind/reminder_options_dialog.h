// The reminder options dialog (dialog 12): SnoozeTime, ReplaySound and DaysInAdvance in three
// spin buttons.
//
// WM_INITDLG   centres the dialog and sets each spin button's range and value
// WM_COMMAND   OK stores the three values; Escape and Close (DID_CANCEL) store nothing
// everything else goes to WinDefDlgProc
#pragma once

#include "platform/pm.h"

MRESULT reminderOptionsDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Opens the dialog modally, owned by owner, and returns when it has closed.
void showReminderOptionsDialog(HWND owner);
