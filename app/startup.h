// The program's frame: start-up, the message loop and shutdown.
#pragma once

#include <string>
#include <vector>

// Start-up in its 22 steps; arguments are the command line without the program's name. Leaves
// both windows created, placed and shown as the calendar file says, and the minute clock
// running. False, with a line on standard error, when a window cannot be created.
bool startUp(const std::vector<std::string>& arguments);

// Gets and dispatches messages until the quit message.
void runMessageLoop();

// Stops the clock, saves the calendar once more and tears the windows and PM down.
void shutDown();

// The whole run; the result is the exit status: 0, or 1 when start-up could not create the
// windows.
int runNudgelet(int argc, char** argv);
