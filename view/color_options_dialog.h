// The Calendar Color Options dialog, dialog 11: one button for each of the ten calendar colours,
// each opening the colour picker, and a sample calendar that repaints after every choice.
//
// WM_INITDLG  centred on the desktop; control 207 becomes a sample calendar
// WM_COMMAND  a colour button runs the picker on its setting; OK closes
#pragma once

#include "model/settings.h"
#include "platform/pm.h"

#include <cstdint>

// A colour button, the setting it edits and the title of the picker it opens.
struct ColourButton {
    std::uint16_t id;
    std::int32_t Settings::*setting;
    const char* pickerTitle;
};

// The ten colour buttons in the order of the dialog's template.
extern const ColourButton CalendarColourButtons[10];

MRESULT colorOptionsDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
