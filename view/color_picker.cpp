// The colour picker and the two variables through which its launcher hands it the title and
// the colour being edited.
#include "view/color_picker.h"

#include "common/frame_controls.h"
#include "view/color_picker_ids.h"
#include "view/sample_calendar.h"

namespace {

// Set by ColorPicker for the one picker that is open: read at initialisation, written on OK.
const char* pickerTitle = "";
std::int32_t pickerColour = 0;

MRESULT initPicker(HWND dialog)
{
    centreOnDesktop(dialog);
    for (int row = 1; row <= PickerRows; ++row)
        for (int column = 1; column <= PickerColumns; ++column)
            WinSendDlgItemMsg(dialog, PickerColours, VM_SETITEM, MPFROM2SHORT(row, column),
                              MPFROMLONG(colourAt(row, column)));
    if (hasPickerItem(pickerColour))
        WinSendDlgItemMsg(dialog, PickerColours, VM_SELECTITEM,
                          MPFROM2SHORT(rowOfColour(pickerColour), columnOfColour(pickerColour)),
                          MPVOID);
    WinSetWindowText(dialog, pickerTitle);
    return MRFROMLONG(FALSE);  // the focus goes where the dialog manager puts it
}

MRESULT storeSelection(HWND dialog)
{
    MRESULT selected =
        WinSendDlgItemMsg(dialog, PickerColours, VM_QUERYSELECTEDITEM, MPVOID, MPVOID);
    int row = SHORT1FROMMR(selected);
    int column = SHORT2FROMMR(selected);
    if (row >= 1 && row <= PickerRows && column >= 1 && column <= PickerColumns)
        pickerColour = colourAt(row, column);
    WinDismissDlg(dialog, DID_OK);
    return MRFROMLONG(0);
}

}  // namespace

MRESULT colorPickerDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        return initPicker(dialog);
    case WM_COMMAND:
        if (USHORT(SHORT1FROMMP(mp1)) == PickerOkButton)
            return storeSelection(dialog);
        break;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

void ColorPicker(HWND owner, const char* title, std::int32_t& colour)
{
    pickerTitle = title;
    pickerColour = colour;
    if (WinDlgBox(HWND_DESKTOP, owner, colorPickerDialogProc, NULLHANDLE, ColorPickerDialogId,
                  nullptr) == DID_OK)
        colour = pickerColour;
    if (HWND sample = WinWindowFromID(owner, SampleCalendarId))
        WinInvalidateRect(sample, nullptr, FALSE);
}
