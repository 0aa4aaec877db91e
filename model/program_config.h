// The program's own configuration: $XDG_CONFIG_HOME/nudgelet/nudgelet.conf, lines of
// Key=Value beside the calendar file, for what the calendar file has no line for.
#pragma once

#include <string>
#include <string_view>

struct ProgramConfig {
    bool notifications = true;  // Notifications=0 turns the desktop notifications off
};

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else
// $HOME/.config; empty when neither is known.
std::string xdgConfigHome();

// Reads the configuration from its text. Blank lines, lines starting with # or ; and
// [section] headers are skipped; blanks around key and value are dropped; a key the program
// does not know, or a value it cannot use, leaves the default.
ProgramConfig parseProgramConfig(std::string_view text);

// The configuration from the user's file; the defaults when it is missing or unreadable.
ProgramConfig readProgramConfig();
