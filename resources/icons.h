// The program's two icons, painted here: a calendar page (icon 2, the calendar window) and a
// check list (icon 8, the To Do list window).
#pragma once

#include "platform/pm.h"

constexpr LONG IconSize = 32;

IconTemplate calendarIcon();
IconTemplate toDoIcon();
