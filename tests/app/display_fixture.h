// The fixture of the tests that run the built program on a real X display: the seam's own
// Xvfb with openbox, a fresh directory for the calendar files, the program started there, and
// the X tools (xdotool, xprop) run against that display.
#pragma once

#include "app/app_fixture.h"

#include "platform/seam/xdisplay.h"

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace apptest {

// Whether a program of that name is on the PATH.
bool haveProgram(const char* name);

// What command prints on standard output, trailing line ends and blanks cut.
std::string commandOutput(const std::string& command);

// Polls every 100 ms until done() holds; false once the time is up.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds within = std::chrono::seconds(15));

class ProgramDisplayTest : public ::testing::Test {
protected:
    // Skips the test when Xvfb, openbox, xdotool or one of tools is missing; otherwise starts
    // a display of width x height with openbox and makes the directory (named after what).
    void startDisplay(int width, int height, const char* what,
                      std::initializer_list<const char*> tools = {});
    // Ends the program if it still runs and the display; keeps the directory of a failed test.
    void TearDown() override;

    // Starts the built program in the directory with arguments, on the display.
    void startProgram(const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment = {});
    // Waits for the program's exit; its status, or -1 when it has not ended within the time.
    int waitForExit(int withinMs);
    // An X command run against the display; what it prints.
    std::string x(const std::string& command);
    // The X window id of the visible window titled exactly title, or "".
    std::string window(const std::string& title);

    pmtest::XDisplay server;
    fs::path directory;
    pid_t program = -1;
};

}  // namespace apptest
