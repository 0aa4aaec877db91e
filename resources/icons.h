// The program's two icons, painted here: a calendar page (icon 2, the calendar window) and a
// check list (icon 8, the To Do list window); each also carries the pictures of the SVG
// document of the same picture (nudgelet.svg, nudgelet-todo.svg) drawn at every size when the
// program is built, which the desktop's icon is.
#pragma once

#include "platform/pm.h"

constexpr LONG IconSize = 32;

extern const IconPictures CalendarIconPictures;
extern const IconPictures ToDoIconPictures;

IconTemplate calendarIcon();
IconTemplate toDoIcon();
