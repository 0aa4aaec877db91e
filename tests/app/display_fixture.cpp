// The real-display tests' fixture.
#include "app/display_fixture.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace apptest {

// Gives the tests on a real X display their common ground: a private server with a window manager,
// a directory for the calendar files, and the program started in it. startDisplay has to succeed
// first, since starting the program and running X tools both use its server, and the program also
// needs its directory. The process id in program is the shared state: it is positive only while
// there is a process to end, and the clean-up relies on that.
bool haveProgram(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string commandOutput(const std::string& command)
{
    std::string text;
    // A pipe that cannot be opened gives an empty string, the same as a command that prints
    // nothing.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds within)
{
    const auto until = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < until) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // One last look after the deadline, so a condition met during the final sleep still counts,
    // and a wait of zero checks once.
    return done();
}

// A skip or a failed assertion leaves this function only, so a caller has to check for either
// before it goes on.
void ProgramDisplayTest::startDisplay(int width, int height, const char* what,
                                      std::initializer_list<const char*> tools)
{
    for (const char* tool : {"openbox", "xdotool"})
        if (!haveProgram(tool))
            GTEST_SKIP() << tool << " is not installed";
    for (const char* tool : tools)
        if (!haveProgram(tool))
            GTEST_SKIP() << tool << " is not installed";
    if (!pmtest::XDisplay::xvfbInstalled())
        GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server.start(width, height)) << "Xvfb did not start";
    ASSERT_TRUE(server.hasWindowManager()) << "openbox did not start";
    std::string pattern = std::string("/tmp/nudgelet-") + what + "-XXXXXX";
    // mkdtemp fills in the X's inside the string. Until this line directory is empty, which is how
    // the clean-up knows there is nothing to remove.
    directory = mkdtemp(pattern.data());
}

void ProgramDisplayTest::TearDown()
{
    // The test for a positive id matters: kill with -1 would signal every process this user may
    // signal.
    if (program > 0) {
        kill(program, SIGKILL);
        server.wait(program, 3000);
    }
    server.stop();
    if (!directory.empty() && !HasFailure())
        fs::remove_all(directory);
}

// exec turns the shell into the program, so the id kept is the program's own, and signals and exit
// status concern it directly. Arguments are put in plain single quotes and so must not contain
// one.
void ProgramDisplayTest::startProgram(const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& environment)
{
    // Run in the calendar's directory, where it writes BACKUP.CAL.
    std::string command = "cd '" + directory.string() + "' && exec '" NUDGELET_BINARY "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    std::vector<std::string> env{"QT_QPA_PLATFORM=xcb", "HOME=" + directory.string(),
                                 "PATH=/usr/bin:/bin"};
    env.insert(env.end(), environment.begin(), environment.end());
    program = server.run({"sh", "-c", command}, env);
}

int ProgramDisplayTest::waitForExit(int withinMs)
{
    const int status = server.wait(program, withinMs);
    // Once the program has been waited for, its id may be given to another process, so it is
    // forgotten before the clean-up could kill it.
    if (status >= 0)
        program = -1;
    return status;
}

std::string ProgramDisplayTest::x(const std::string& command)
{
    // Error output is dropped, so a failing tool and one that finds nothing both give an empty
    // string.
    return commandOutput("DISPLAY=" + server.name() + " " + command + " 2>/dev/null");
}

std::string ProgramDisplayTest::window(const std::string& title)
{
    // The title is used as a regular expression between anchors, so special characters in it act
    // as such. With several matches the first id is taken.
    return x("xdotool search --onlyvisible --name '^" + title + "$' | head -1");
}

}  // namespace apptest
