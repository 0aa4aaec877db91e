// The To Do list window: its client, its list control (a multi-line entry field) and the
// rebuilding of the list from the event table.
#pragma once

#include "model/event_table.h"
#include "platform/pm.h"

#include <array>
#include <cstdint>

inline constexpr PCSZ ToDoListClass = "ToDoListClass";

// The event table position of the event on each line of the last refresh.
extern std::array<std::uint8_t, MaxEvents> ToDoLineMap;
extern std::uint8_t ToDoLineCount;

// The list control's own procedure, replaced at start-up by toDoEntryFieldProc.
extern PFNWP previousEntryFieldProc;

// Rebuilds the list's text and ToDoLineMap from the event table and today's date.
void refreshToDoList();

// The client keeps the list control sized to its whole area.
MRESULT toDoClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The list control's extension: button 2 drags the window, its double-click shows or hides
// the frame controls; everything else goes to the control.
MRESULT toDoEntryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
