// The calendar window's menu commands, its closing and its font changes, and the directory
// memory shared by every file dialog of the program.
#pragma once

#include "platform/pm.h"

// WM_COMMAND: New, Open, Save, Save As, About, Exit and the three options dialogs.
MRESULT onCommand(HWND client, MPARAM mp1, MPARAM mp2);
// WM_CLOSE: saves the calendar; only a successful save lets the program end.
MRESULT onClose(HWND client, MPARAM mp1, MPARAM mp2);
// WM_PRESPARAMCHANGED: a new font repaints the month view.
MRESULT onPresParamChanged(HWND client, MPARAM mp1, MPARAM mp2);

// Shows the shared file dialog with style and title, opening in the remembered directory with
// filter ("*.CAL"). True after OK, with the chosen file's full path in the full-file field: the
// caller uses it and then calls trimToDirectory. After Cancel, or when the dialog cannot be
// shown, the remembered directory is put back and the result is false.
bool showFileDialog(HWND owner, ULONG style, PCSZ title, PCSZ filter);

// Cuts the file dialog's full-file field back to its directory, the separator kept; a field
// without a separator becomes empty.
void trimToDirectory();
