// What the commands that run without a display share: messages on standard error, and the
// calendar file read as the program reads it.
#pragma once

#include "model/calendar_text.h"
#include "model/settings.h"

#include <string>

// Writes "nudgelet: line" on standard error.
void say(const std::string& line);

// The calendar as the program would read it: its settings, its events with their UIDs.
struct OpenCalendar {
    Settings settings;
    MinimisedFlags minimised;
    bool exists = false;
    bool usable = true;  // false for a file of another version, which must not be written over
};

// Reads calendar into the settings and the event table, its messages on standard error; it
// becomes the current calendar file.
OpenCalendar openCalendar(const std::string& calendar);
