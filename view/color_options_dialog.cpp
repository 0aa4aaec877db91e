// The Calendar Color Options dialog. Every colour is in the settings as soon as the picker
// returns, so the dialog has no Cancel.
#include "view/color_options_dialog.h"

#include "common/frame_controls.h"
#include "view/color_options_ids.h"
#include "view/color_picker.h"
#include "view/sample_calendar.h"

// Two titles differ from their buttons' labels: "Completed Text" edits the text of days whose
// events are all complete, "Today's Date Highlight" the frame around today.
const ColourButton CalendarColourButtons[10] = {
    {LightButton, &Settings::Clr_Light, "Calendar Light Color"},
    {MiddleButton, &Settings::Clr_Middle, "Calendar Middle Color"},
    {DarkButton, &Settings::Clr_Dark, "Calendar Dark Color"},
    {TextButton, &Settings::Clr_Text, "Calendar Text Color"},
    {RemindDoneButton, &Settings::Clr_RemindDone, "Quick Reminder Event Text (Completed)"},
    {DoneTextButton, &Settings::Clr_DoneText, "Quick Reminder Event Text (Not Completed)"},
    {HighlightButton, &Settings::Clr_Highlight, "Day Highlight Background (Events incomplete)"},
    {HighTextButton, &Settings::Clr_HighTxt, "Day Highlight Text (Events incomplete)"},
    {DoneHighlightButton, &Settings::Clr_DoneHighlight,
     "Day Highlight Background (All events complete)"},
    {DayColorButton, &Settings::Clr_DayColor, "Day Highlight Text (All events complete)"},
};

namespace {

MRESULT initColorOptions(HWND dialog)
{
    centreOnDesktop(dialog);
    attachSampleCalendar(WinWindowFromID(dialog, ColorSample));
    return MRFROMLONG(FALSE);
}

MRESULT onCommand(HWND dialog, MPARAM mp1, MPARAM mp2)
{
    USHORT id = USHORT(SHORT1FROMMP(mp1));
    for (const ColourButton& button : CalendarColourButtons)
        if (button.id == id) {
            ColorPicker(dialog, button.pickerTitle, settings.*button.setting);
            return MRFROMLONG(0);
        }
    return WinDefDlgProc(dialog, WM_COMMAND, mp1, mp2);  // OK, or Escape
}

}  // namespace

MRESULT colorOptionsDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        return initColorOptions(dialog);
    case WM_COMMAND:
        return onCommand(dialog, mp1, mp2);
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}
