// The To Do List Options dialog, dialog 6: shows or hides the To Do list window and picks the
// list's background and text colours, which take effect on the list at once.
//
// WM_INITDLG  centred; "Show To Do List" checked from ShwToDo
// WM_COMMAND  the colour buttons run the picker; OK stores ShwToDo and shows or hides the window
#pragma once

#include "platform/pm.h"

inline constexpr const char* ToDoBackgroundTitle = "To Do List Background Color";
inline constexpr const char* ToDoTextTitle = "To Do List Text Color";

MRESULT toDoOptionsDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
