// Sound playback of an audible reminder: a short REXX script, held in memory, drives the
// multimedia string commands through the MCIAPI functions and plays the event's wave file.
#pragma once

#include <string>
#include <string_view>

#include "model/event.h"

// Longer paths are not played (no file system takes them); silence, and no alarm.
constexpr size_t MaxSoundPathBytes = 4096;

// Plays the wave file at path and returns when it has played or failed. No path: nothing
// happens. The wait pointer shows meanwhile; WA_NOTE sounds when the interpreter did not run
// the script through. A file that cannot be played is silence without an alarm.
void playReminderSound(const OwnedText& path);

// The script for one playback: fifteen lines, each ended by CR LF, then one end-of-file
// character (26). The path appears only inside the quoted string of the load command.
std::string buildSoundScript(std::string_view path);
