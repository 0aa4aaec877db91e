// The About dialog (dialog 4): the program's name, version and credits, and an OK button.
//
// WM_INITDLG  centres the dialog on the desktop
// everything else, the OK button included, goes to WinDefDlgProc
#pragma once

#include "platform/pm.h"

MRESULT aboutDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
