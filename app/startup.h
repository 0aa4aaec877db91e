// The program's frame: start-up, the message loop and shutdown.
#pragma once

#include <string>
#include <vector>

enum class StartUpResult {
    Running,    // both windows shown, the minute clock running
    Failed,     // a window could not be created, or the program on the file does not answer
    HandedOver  // another program runs on the calendar file and has brought its windows forward
};

// Start-up in its 22 steps; arguments are the command line without the program's name. Leaves
// both windows created and placed, the calendar window shown (the To Do window's list and its
// showing follow, completeToDoWindow), and the minute clock running; after the command line, the
// calendar file is claimed for this program, and a file another program holds ends the start. A
// result other than Running comes with a line on standard error.
StartUpResult startUp(const std::vector<std::string>& arguments);

// Makes menu 2, the About box, the icons and every dialog template known to the window layer:
// the resources' own and each subsystem's (registerViewDialogs and the like). The first thing
// start-up does on the new queue; a test that opens the program's dialogs without starting it
// calls it too.
void registerTemplates();

// Gets and dispatches messages until the quit message.
void runMessageLoop();

// Stops the clock, saves the calendar once more and tears the windows and PM down.
void shutDown();

// The whole run; the result is the exit status: 0, or 1 when start-up failed.
int runNudgelet(int argc, char** argv);
