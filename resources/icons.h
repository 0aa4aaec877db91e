// The program's two icons, painted here: a calendar page (icon 2, the calendar window) and a
// check list (icon 8, the To Do list window); each also carries the SVG document of the same
// picture (nudgelet.svg, nudgelet-todo.svg), from which the desktop's icon is drawn.
#pragma once

#include "platform/pm.h"

constexpr LONG IconSize = 32;

extern const char* const CalendarIconDocument;
extern const char* const ToDoIconDocument;

IconTemplate calendarIcon();
IconTemplate toDoIcon();
