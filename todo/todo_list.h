// The To Do list window: its client, its list control (a multi-line entry field) and the
// rebuilding of the list from the event table.
#pragma once

#include "common/new_item.h"
#include "common/view_state.h"
#include "model/event_table.h"
#include "platform/pm.h"

#include <array>
#include <cstdint>

inline constexpr PCSZ ToDoListClass = "ToDoListClass";

// The list control posts itself this command when a colour or font is dropped on it; the
// colours it then has become the To Do list's settings.
constexpr USHORT CmdStoreToDoColours = 261;

// The event table position of the event on each line of the last refresh.
extern std::array<std::uint8_t, MaxEvents> ToDoLineMap;
extern std::uint8_t ToDoLineCount;

// Makes the list control, a multi-line entry field filling the client of the To Do frame (as
// it is sized now, and whenever it is sized later),
// and extends it with toDoEntryFieldProc. The event editor lives on a floor above this
// window: start-up passes editEvent, which opens the editor on a table position and gives
// true after OK.
HWND createToDoList(const FrameHandles& toDo, EventEditor editor);

// Rebuilds the list's text and ToDoLineMap from the event table and today's date.
void refreshToDoList();

// The client keeps the list control sized to its whole area.
MRESULT toDoClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The list control's extension: a double-click of button 1 adds an event after the end of
// the text or edits the event of a listed line; a colour dropped on it is kept in the
// settings (command 261); button 2 drags the window, its double-click shows or hides the
// frame controls; everything else goes to the control.
MRESULT toDoEntryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
