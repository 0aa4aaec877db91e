// The event editor, dialog 7: every field of one event of the table. Its procedure handles
// WM_INITDLG (fills the controls), WM_CONTROL (the check boxes and radio buttons that write
// the event at once, the month and year spins turning) and WM_COMMAND (OK, Cancel, Escape and
// Close, "Reminder Sound").
#pragma once

#include "platform/pm.h"

#include <cstdint>

inline constexpr const char* SoundDialogTitle = "Select a Sound File for Audible Reminder";
inline constexpr const char* SoundFilter = "*.WAV";
// Longest event name the editor stores, in characters.
constexpr std::size_t MaxNameChars = 80;
// Longest lead in minutes: the event holds it in 8 bits.
constexpr LONG MaxMinutesBefore = 255;

// Opens the editor on the event at position, owned by owner, and waits until it closes; then
// recomputes that event's minute numbers, re-sorts the table and rebuilds the To Do list. True
// after OK. The event may stand elsewhere afterwards: callers find it again by its identity.
// Runs a nested message loop.
bool editEvent(HWND owner, std::uint8_t position);

MRESULT eventEditorProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
