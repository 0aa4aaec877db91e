// The captions of the program's message boxes, shared by every window and dialog.
#pragma once

// Error messages carry this caption and the error icon.
inline constexpr const char* ErrorCaption = "Nudgelet for OS/2 - Error!";
// Questions and notices of the calendar window.
inline constexpr const char* ProgramCaption = "Nudgelet for OS/2";
