// The colour picker, dialog 9: the 20 colour indices -4 to 15 in a 4 by 5 value set, row by row.
#pragma once

#include "platform/pm.h"

#include <cstdint>

// The colour of the item in row and column (both from 1), and the item of a colour.
constexpr std::int32_t colourAt(int row, int column)
{
    return 5 * row + column - 10;
}
constexpr int rowOfColour(std::int32_t colour)
{
    return (colour + 4) / 5 + 1;
}
constexpr int columnOfColour(std::int32_t colour)
{
    return (colour + 4) % 5 + 1;
}
constexpr bool hasPickerItem(std::int32_t colour)
{
    return colour >= -4 && colour <= 15;
}

// Runs the picker modally, owned by owner and titled title, starting from colour; OK stores the
// chosen colour in it, any other way out leaves it. A colour with no item opens the picker with
// nothing selected, and OK then keeps it. Afterwards the owner's sample calendar (control 207),
// if it has one, repaints.
void ColorPicker(HWND owner, const char* title, std::int32_t& colour);

// The picker's procedure: WM_INITDLG fills and selects, OK (WM_COMMAND) stores the selection.
MRESULT colorPickerDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
