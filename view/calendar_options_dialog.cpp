// The Calendar Options dialog: the date placement radio group for DayAlign, nine check boxes
// and the sample calendar.
#include "view/calendar_options_dialog.h"

#include "common/frame_controls.h"
#include "common/view_state.h"
#include "model/settings.h"
#include "todo/todo_list.h"
#include "view/calendar_options_ids.h"
#include "view/color_options_dialog.h"
#include "view/color_options_ids.h"
#include "view/sample_calendar.h"

namespace {

// Lets the user edit the calendar settings live: the global settings are the only copy, and no
// earlier values are kept to go back to. WM_INITDLG sets the buttons from the settings. From then
// on each click reads all the buttons back, enables or disables the two dependent boxes and
// repaints the sample. The colour options run as a nested dialog on the same settings. OK
// therefore has nothing to store; it closes the dialog, repaints the calendar and rebuilds the To
// Do list.
bool isChecked(HWND dialog, ULONG id)
{
    return WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, MPVOID, MPVOID) != 0;
}

void setCheck(HWND dialog, ULONG id, int on)
{
    // Any non-zero setting becomes 1, because BM_SETCHECK takes 2 as the indeterminate state of a
    // three-state button.
    WinSendDlgItemMsg(dialog, id, BM_SETCHECK, MPFROMSHORT(on ? 1 : 0), MPVOID);
}

// "Abbreviate Days of Week" and "Remind for completed events" only mean something with the
// option above them; disabled, they keep their checks.
void enableDependentBoxes(HWND dialog)
{
    // Goes by the settings and not by the buttons, so readSettingsBack must have stored both
    // options before it calls this.
    WinEnableWindow(WinWindowFromID(dialog, AbbreviateDaysCheck), settings.LabelDays ? 1 : 0);
    WinEnableWindow(WinWindowFromID(dialog, RemindIfDoneCheck), settings.UseQckReminder ? 1 : 0);
}

void repaintSample(HWND dialog)
{
    // Only marks the whole control as invalid; the new picture appears when its WM_PAINT is
    // handled.
    WinInvalidateRect(WinWindowFromID(dialog, CalendarSample), nullptr, FALSE);
}

MRESULT initCalendarOptions(HWND dialog)
{
    centreOnDesktop(dialog);
    // Any value other than 2 or 3 shows as top-left, but the setting is not corrected here: a
    // DayAlign of 7 stays 7 until the first click makes it 1.
    ULONG placement = settings.DayAlign == 2   ? CentredRadio
                      : settings.DayAlign == 3 ? TopRightRadio
                                               : TopLeftRadio;
    setCheck(dialog, placement, 1);
    setCheck(dialog, Draw3DCheck, settings.Drw3DCal);
    setCheck(dialog, LinesCheck, settings.DrwCalBdrLines);
    setCheck(dialog, BorderAroundDayCheck, settings.DrwBdrAroundDay);
    setCheck(dialog, LabelDaysCheck, settings.LabelDays);
    setCheck(dialog, AbbreviateDaysCheck, settings.AbbrvWeekDays);
    WinEnableWindow(WinWindowFromID(dialog, AbbreviateDaysCheck), settings.LabelDays ? 1 : 0);
    setCheck(dialog, HighlightTodayCheck, settings.HighlightToday);
    setCheck(dialog, AbbreviateMonthCheck, settings.AbbrvMonth);
    setCheck(dialog, QuickReminderCheck, settings.UseQckReminder);
    WinEnableWindow(WinWindowFromID(dialog, RemindIfDoneCheck), settings.UseQckReminder ? 1 : 0);
    setCheck(dialog, RemindIfDoneCheck, settings.RemindIfDone);
    // From here on the static control draws the month view from the current settings, beneath its
    // own frame.
    attachSampleCalendar(WinWindowFromID(dialog, CalendarSample));
    // FALSE tells the system that the focus was not set here, so it gives it to the first control.
    return MRFROMLONG(FALSE);
}

// Every setting of the dialog from its buttons at once; a disabled box is read like any other.
void readSettingsBack(HWND dialog)
{
    // The centred button is not asked: with neither of the other two checked, the placement is 2.
    settings.DayAlign = isChecked(dialog, TopLeftRadio)    ? 1
                        : isChecked(dialog, TopRightRadio) ? 3
                                                           : 2;
    settings.Drw3DCal = isChecked(dialog, Draw3DCheck);
    settings.DrwCalBdrLines = isChecked(dialog, LinesCheck);
    settings.DrwBdrAroundDay = isChecked(dialog, BorderAroundDayCheck);
    settings.UseQckReminder = isChecked(dialog, QuickReminderCheck);
    settings.LabelDays = isChecked(dialog, LabelDaysCheck);
    settings.AbbrvWeekDays = isChecked(dialog, AbbreviateDaysCheck);
    settings.HighlightToday = isChecked(dialog, HighlightTodayCheck);
    settings.AbbrvMonth = isChecked(dialog, AbbreviateMonthCheck);
    settings.RemindIfDone = isChecked(dialog, RemindIfDoneCheck);
    enableDependentBoxes(dialog);
    repaintSample(dialog);
}

MRESULT onControl(HWND dialog, MPARAM mp1, MPARAM mp2)
{
    // The notification code is in the upper half of mp1. The id in the lower half is not needed,
    // since any click reads every button.
    USHORT code = USHORT(SHORT2FROMMP(mp1));
    // A double-click has a code of its own; the buttons are read for it as well, so quick clicking
    // does not leave the settings behind the checks.
    if (code == BN_CLICKED || code == BN_DBLCLICKED)
        readSettingsBack(dialog);
    return WinDefDlgProc(dialog, WM_CONTROL, mp1, mp2);
}

MRESULT changeColors(HWND dialog)
{
    // Runs a nested loop; the colours it changes are in the settings when it returns.
    WinDlgBox(HWND_DESKTOP, dialog, colorOptionsDialogProc, NULLHANDLE, ColorOptionsDialogId,
              nullptr);
    repaintSample(dialog);
    return MRFROMLONG(0);
}

MRESULT closeWithOk(HWND dialog)
{
    // Ends the dialog's loop but does not leave this function, so the two updates below still run.
    WinDismissDlg(dialog, DID_OK);
    WinInvalidateRegion(viewState.handles.calendar.client, NULLHANDLE, FALSE);
    refreshToDoList();
    return MRFROMLONG(0);
}

MRESULT onCommand(HWND dialog, MPARAM mp1, MPARAM mp2)
{
    // Both cases return without calling WinDefDlgProc, whose answer to WM_COMMAND is to dismiss
    // the dialog. Passing the colour button on would close this dialog as well.
    switch (USHORT(SHORT1FROMMP(mp1))) {
    case ChangeColorsButton:
        return changeColors(dialog);
    case CalendarOptionsOkButton:
        return closeWithOk(dialog);
    }
    return WinDefDlgProc(dialog, WM_COMMAND, mp1, mp2);  // Escape: the changes stay
}

}  // namespace

// Nothing is kept between messages apart from the settings and the buttons' own states, so the
// handlers need no more than the dialog's handle and the message parameters.
MRESULT calendarOptionsDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        return initCalendarOptions(dialog);
    case WM_CONTROL:
        return onControl(dialog, mp1, mp2);
    case WM_COMMAND:
        return onCommand(dialog, mp1, mp2);
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}
