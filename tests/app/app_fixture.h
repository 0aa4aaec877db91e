// The fixture of the shell's tests: a fresh directory to run in, the window layer started
// through the test seam, the program's global records reset, and small calendar files.
#pragma once

#include "app/calendar_file_io.h"
#include "app/startup.h"
#include "common/view_state.h"
#include "model/calendar_file.h"
#include "model/event_table.h"
#include "model/safe_file.h"
#include "model/settings.h"
#include "platform/seam/pmtest.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace apptest {

namespace fs = std::filesystem;

// A calendar file: the four header lines, then the given lines.
std::string calendarText(const std::vector<std::string>& lines);
// An event line for the given day of January 2024 named name.
std::string eventLine(int day, const std::string& name);

std::string readFile(const fs::path& path);
void writeFile(const fs::path& path, const std::string& text);
// Leaves path as a save in place killed before its cut leaves it: text written over the file's
// longer old text, whose tail follows, and text whole in the file's journal.
void interruptSaveInPlace(const fs::path& path, const std::string& text);

// The built program, started in directory with arguments on Qt's offscreen platform, with the
// NAME=value entries of environment added to the test's.
pid_t launchProgram(const fs::path& directory, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment = {});
// Waits for the program's exit: its status (128 + the signal that ended it), or -1, the
// program killed, when it has not ended within the time.
int programExitStatus(pid_t pid, std::chrono::milliseconds within);

// The frame's rectangle: x, y, cx, cy as WinQueryWindowPos gives them.
struct Rect {
    LONG x, y, cx, cy;
    friend bool operator==(const Rect&, const Rect&) = default;
};
std::ostream& operator<<(std::ostream& out, const Rect& r);
Rect windowRect(HWND hwnd);
// The client's rectangle in desktop coordinates.
Rect clientOnDesktop(HWND client);

// A frame left as it is, minimised, maximised or hidden.
enum class FrameState {
    Normal,
    Minimised,
    Maximised,
    Hidden
};
void putFrameIn(HWND frame, FrameState state);

// Message boxes are answered by pressing one of their buttons; every box shown needs a handler.
// Each box answered is kept in answeredBoxes, in order.
void answerBoxes(int count, ULONG button = MBID_OK);
extern std::vector<pmtest::ModalInfo> answeredBoxes;
// The next file dialog chooses the full path, or is cancelled when path is empty; the directory
// and filter it opened with are stored in *opened ("/home/me/*.CAL").
void answerFileDialog(const std::string& path, std::string* opened = nullptr);
// The next event list that opens shows the day expected (the selected day) and is cancelled;
// *opened counts the lists opened.
void expectEventListOf(int day, int* opened);

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // startUp with arguments, then the queue run until idle.
    void start(const std::vector<std::string>& arguments = {});
    // Sends a menu command to the calendar client and runs the queue; true when the program
    // has been told to quit.
    bool command(USHORT id);
    // Ends the run as the program does after its loop.
    void finish();

    fs::path directory;
    fs::path previousDirectory;
    bool started = false;
    bool finished = false;
};

}  // namespace apptest
