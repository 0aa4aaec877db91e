// Adding a "New item" to the table and opening it in the event editor, as the event list's New
// Event and the To Do list's double-click do: a full table gives the no-room box, and Cancel
// removes the new event again, wherever the editor's re-sort put it.
#pragma once

#include "platform/pm.h"

#include <cstdint>

// Opens the editor on a table position, owned by owner; true after OK.
using EventEditor = bool (*)(HWND owner, std::uint8_t position);

enum class NewItemOutcome {
    NotAdded,  // no room (the box was shown), or no memory for the event
    Kept,      // the editor's OK
    Dropped,   // the editor's Cancel: the event is gone again
};

// co: runs the editor's nested loop, which re-sorts the table.
NewItemOutcome addNewItem(HWND owner, int month, int day, int year, EventEditor editor);
