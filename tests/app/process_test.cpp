// The built program as a process: the system's request to end (SIGTERM) saves once and gives
// exit status 0.
#include "app_fixture.h"

#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace apptest {
namespace {

using namespace std::chrono_literals;

ino_t inodeOf(const fs::path& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(Process, TerminationSavesOnceAndExitsWithZero)
{
    char pattern[] = "/tmp/nudgelet-process-XXXXXX";
    fs::path directory = mkdtemp(pattern);
    std::string original = calendarText({"NumReminders=1", eventLine(12, "Survives SIGTERM")});
    writeFile(directory / "work.cal", original);
    ino_t before = inodeOf(directory / "work.cal");

    pid_t pid = launchProgram(directory, {"work.cal"});
    // BACKUP.CAL is written just before the file is read; the loop follows at once.
    for (int i = 0; i < 500 && !fs::exists(directory / "BACKUP.CAL"); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::exists(directory / "BACKUP.CAL")) << "the program did not start";
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(inodeOf(directory / "work.cal"), before) << "nothing saved before the request";

    kill(pid, SIGTERM);
    EXPECT_EQ(programExitStatus(pid, 10s), 0);
    std::string saved = readFile(directory / "work.cal");
    EXPECT_NE(inodeOf(directory / "work.cal"), before) << "saved at shutdown";
    EXPECT_NE(saved.find("Event=1,0,30,1,12,2024,10,30,0,4,0,0,0,DEFAULT.WAV,Survives SIGTERM"),
              std::string::npos)
        << saved;
    EXPECT_EQ(readFile(directory / "BACKUP.CAL"), original);
    fs::remove_all(directory);
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

struct ProgramRun {
    int status;
    std::string output;
};

// Runs the built program in directory with no display at all, as on a console.
ProgramRun runWithoutDisplay(const fs::path& directory, const std::string& argument)
{
    const std::string command = "cd '" + directory.string() +
                                "' && env -u DISPLAY -u WAYLAND_DISPLAY " +
                                "QT_QPA_PLATFORM=xcb '" NUDGELET_BINARY "' '" + argument + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Runs the built program in directory with this environment (added to or removed from the
// test's: a null value unsets the name), with standard output and error together.
ProgramRun runWith(const fs::path& directory,
                   const std::vector<std::pair<std::string, const char*>>& environment)
{
    std::string unset, set;  // env takes every -u before the assignments
    for (const auto& [name, value] : environment)
        (value ? set : unset) += value ? " " + name + "='" + value + "'" : " -u " + name;
    const std::string settings = "env" + unset + set;
    const std::string command =
        "cd '" + directory.string() + "' && " + settings + " '" NUDGELET_BINARY "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), output};
}

// A display number no X server listens on.
std::string absentDisplay()
{
    for (int n = 99;; ++n)
        if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
            !fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            return ":" + std::to_string(n);
}

// Without a display the program says so in one line and ends with status 1 (Qt itself would
// abort, advising to reinstall), writing no file; with DISPLAY unset Qt's own choice, xcb.
TEST(Process, WithoutADisplayOneLineAndStatusOne)
{
    const std::string display = absentDisplay();
    const struct {
        const char* name;
        std::vector<std::pair<std::string, const char*>> environment;
        std::string expected;
    } cases[] = {
        {"a display with no server",
         {{"DISPLAY", display.c_str()}, {"QT_QPA_PLATFORM", nullptr}, {"WAYLAND_DISPLAY", nullptr}},
         "nudgelet: cannot open the X display \"" + display +
             "\" (set DISPLAY, or run it on a desktop)\n"},
        {"no DISPLAY and no platform named",
         {{"DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}, {"WAYLAND_DISPLAY", nullptr}},
         "nudgelet: cannot open the X display \"\" (set DISPLAY, or run it on a desktop)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char pattern[] = "/tmp/nudgelet-nodisplay-XXXXXX";
        const fs::path directory = mkdtemp(pattern);
        const ProgramRun run = runWith(directory, c.environment);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, c.expected);
        EXPECT_TRUE(fs::is_empty(directory)) << "no calendar or backup written";
        fs::remove_all(directory);
    }
}

// --help and --version answer on standard output and exit 0 without a display, and write no
// calendar file (before, "--help" was taken for a calendar file's name and written at exit).
TEST(Process, HelpAndVersionNeedNoDisplayAndWriteNoFile)
{
    const struct {
        const char* argument;
        const char* expected;
    } cases[] = {{"--help", "Usage: nudgelet [CALENDAR-FILE]"}, {"--version", "Nudgelet 1.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        char pattern[] = "/tmp/nudgelet-help-XXXXXX";
        const fs::path directory = mkdtemp(pattern);
        const ProgramRun run = runWithoutDisplay(directory, c.argument);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.rfind(c.expected, 0), 0u) << run.output;
        EXPECT_TRUE(fs::is_empty(directory)) << "no calendar, backup or other file written";
        fs::remove_all(directory);
    }
}

}  // namespace
}  // namespace apptest
