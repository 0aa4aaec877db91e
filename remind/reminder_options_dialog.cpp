// The reminder options dialog.
#include "remind/reminder_options_dialog.h"

#include "common/frame_controls.h"
#include "model/settings.h"
#include "remind/reminder_options_ids.h"

#include <cstdint>

// A value outside the range (a calendar file may hold one) shows as the nearest in range;
// the spin button brings it there itself.
static void setSpin(HWND dialog, ULONG id, LONG lowest, LONG highest, LONG value)
{
    WinSendDlgItemMsg(dialog, id, SPBM_SETLIMITS, MPFROMLONG(highest), MPFROMLONG(lowest));
    WinSendDlgItemMsg(dialog, id, SPBM_SETCURRENTVALUE, MPFROMLONG(value), MPVOID);
}

// What the spin button shows, a typed value taken in when it is in range.
static std::uint8_t spinValue(HWND dialog, ULONG id)
{
    LONG value = 0;
    WinSendDlgItemMsg(dialog, id, SPBM_QUERYVALUE, MPFROMP(&value),
                      MPFROM2SHORT(0, SPBQ_ALWAYSUPDATE));
    return std::uint8_t(value);
}

static MRESULT openReminderOptions(HWND dialog, MPARAM mp1, MPARAM mp2)
{
    centreOnDesktop(dialog);
    setSpin(dialog, SnoozeTimeSpin, 1, 180, settings.SnoozeTime);
    setSpin(dialog, ReplaySoundSpin, 0, 180, settings.ReplaySound);
    setSpin(dialog, DaysInAdvanceSpin, 0, 180, settings.DaysInAdvance);
    return WinDefDlgProc(dialog, WM_INITDLG, mp1, mp2);
}

static MRESULT storeReminderOptions(HWND dialog)
{
    settings.SnoozeTime = spinValue(dialog, SnoozeTimeSpin);
    settings.ReplaySound = spinValue(dialog, ReplaySoundSpin);
    settings.DaysInAdvance = spinValue(dialog, DaysInAdvanceSpin);
    WinDismissDlg(dialog, DID_OK);
    return MRFROMLONG(0);
}

static MRESULT onCommand(HWND dialog, MPARAM mp1)
{
    switch (USHORT(SHORT1FROMMP(mp1))) {
    case ReminderOptionsOkButton:
        return storeReminderOptions(dialog);
    case DID_CANCEL:
        WinDismissDlg(dialog, DID_CANCEL);
        return MRFROMLONG(0);
    }
    return MRFROMLONG(0);
}

MRESULT reminderOptionsDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        return openReminderOptions(hwnd, mp1, mp2);
    case WM_COMMAND:
        return onCommand(hwnd, mp1);
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void showReminderOptionsDialog(HWND owner)
{
    WinDlgBox(HWND_DESKTOP, owner, reminderOptionsDialogProc, NULLHANDLE, ReminderOptionsDialogId,
              nullptr);
}
