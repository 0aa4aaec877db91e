// The calendar window's mouse: the day under the pointer, the month navigation marks, the
// double-click on a day, the quick reminder, button 2's drag and frame controls, and button 3's
// pop-up menu. Positions come in mp1 as unsigned 16-bit x (low) and y (high), client
// coordinates with y upwards.
#pragma once

#include "app/month_navigation.h"
#include "platform/pm.h"

// The day of the displayed month in the grid cell under (x, y), as the last paint of the
// calendar window laid the grid out; 0 when the cell holds no day of the month or the grid is
// empty. Above the grid the row counts as the top row, so the weekday labels belong to it.
int dayUnderPointer(ULONG x, ULONG y);

// The navigation mark a click at (x, y) in the month title line answers to.
NavigationMark markUnderPointer(ULONG x, ULONG y);

// The pop-up menu's flags: brought up by dragging with button 3 held, chosen by releasing it;
// brought up by a click, chosen by any button or the keyboard. Both keep it on the screen.
inline constexpr ULONG PopupFlagsWhileDragged =
    PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON3DOWN | PU_MOUSEBUTTON3;
inline constexpr ULONG PopupFlagsOnClick = PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 |
                                           PU_MOUSEBUTTON2 | PU_MOUSEBUTTON3 | PU_KEYBOARD;

// WM_MOUSEMOVE: the quick reminder of a day not shown last, then default processing.
MRESULT onMouseMove(HWND client, MPARAM mp1, MPARAM mp2);
// WM_BUTTON1DBLCLK: the event list of the day, with the minute clock stopped meanwhile; 0 when
// the list was opened.
MRESULT onButton1DblClk(HWND client, MPARAM mp1, MPARAM mp2);
// WM_BUTTON1CLICK: next month, previous month or back to today's month.
MRESULT onButton1Click(HWND client, MPARAM mp1, MPARAM mp2);
// WM_BUTTON2DOWN: the window is dragged by its outline.
MRESULT onButton2Down(HWND client, MPARAM mp1, MPARAM mp2);
// WM_BUTTON2DBLCLK: the frame controls come off or go back on.
MRESULT onButton2DblClk(HWND client, MPARAM mp1, MPARAM mp2);
// WM_BUTTON3MOTIONSTART and WM_BUTTON3CLICK: the pop-up menu at the pointer.
MRESULT onButton3(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2, ULONG popupFlags);
