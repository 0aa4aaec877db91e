// The About dialog's procedure.
#include "app/about_dialog.h"

#include "common/frame_controls.h"

// The break leads on to WinDefDlgProc, so WM_INITDLG still gets the default handling after
// centring.
MRESULT aboutDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        centreOnDesktop(hwnd);
        break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
