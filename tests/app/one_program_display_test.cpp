// One program per calendar file, on a real X display (Xvfb with openbox): a second start on
// the file (by another name for it too) brings the running program's windows forward and
// ends with status 0 and a line on standard error; a start on another file runs beside it;
// after the program was killed a new start runs.
#include "app/display_fixture.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <thread>

namespace apptest {
namespace {

using namespace std::chrono_literals;
using Id = unsigned long;

class OneProgramDisplayTest : public ProgramDisplayTest {
protected:
    void SetUp() override
    {
        startDisplay(1280, 1024, "one-program", {"xprop"});
        if (IsSkipped() || HasFatalFailure())
            return;
        // The claims of this test's programs, apart from any other's.
        runtime = directory / "run";
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        fs::create_directory(directory / "sub");
        writeFile(directory / "work.cal",
                  calendarText({"ToDoWindow=20,20,320,240,0", "CalWindow=400,200,600,500,0",
                                "NumReminders=0"}));
        writeFile(directory / "other.cal",
                  calendarText({"ToDoWindow=40,300,320,240,0", "CalWindow=100,100,900,800,0",
                                "NumReminders=0"}));
    }
    void TearDown() override
    {
        for (pid_t pid : others) {
            kill(pid, SIGKILL);
            server.wait(pid, 3000);
        }
        ProgramDisplayTest::TearDown();
    }

    // A start of the program in folder (relative to the test's directory) on file; its
    // standard error goes to errors (in the test's directory).
    pid_t start(const std::string& folder, const std::string& file, const std::string& errors)
    {
        std::string command = "cd '" + (directory / folder).string() + "' && exec '" +
                              NUDGELET_BINARY + "' '" + file + "' 2>'" +
                              (directory / errors).string() + "'";
        pid_t pid = server.run({"sh", "-c", command},
                               {"QT_QPA_PLATFORM=xcb", "HOME=" + directory.string(),
                                "PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + runtime.string()});
        others.push_back(pid);
        return pid;
    }
    // The program's mapped window of that title; 0 when none appears within 20 s (or, without
    // waiting, when none is there now).
    Id windowOf(pid_t pid, const std::string& title, bool waiting = true)
    {
        const std::string search = std::string(waiting ? "timeout 20 " : "") +
                                   "xdotool search --all --onlyvisible" +
                                   (waiting ? " --sync" : "") + " --pid " + std::to_string(pid) +
                                   " --name '^" + title + "$' | head -1";
        return std::strtoul(x(search).c_str(), nullptr, 10);
    }
    Id active()
    {
        std::string text = x("xprop -root _NET_ACTIVE_WINDOW");
        std::size_t at = text.find('#');
        return at == std::string::npos ? 0 : std::strtoul(text.c_str() + at + 1, nullptr, 16);
    }
    // _NET_CLIENT_LIST_STACKING, from the bottom to the top.
    std::vector<Id> stacking()
    {
        std::vector<Id> ids;
        std::string list = x("xprop -root _NET_CLIENT_LIST_STACKING");
        for (std::size_t at = list.find('#'); at != std::string::npos; at = list.find(',', at + 1))
            ids.push_back(std::strtoul(list.c_str() + at + 1, nullptr, 16));
        return ids;
    }
    // The windows stand in this order, the last one topmost (others may lie between).
    bool stackedInOrder(const std::vector<Id>& order)
    {
        std::vector<Id> ids = stacking();
        auto at = ids.begin();
        for (Id id : order) {
            at = std::find(at, ids.end(), id);
            if (at == ids.end())
                return false;
        }
        return true;
    }
    bool iconic(Id window)
    {
        return x("xprop -id " + std::to_string(window) + " WM_STATE").find("Iconic") !=
               std::string::npos;
    }
    bool running(pid_t pid) { return server.wait(pid, 0) < 0; }

    fs::path runtime;
    std::vector<pid_t> others;
};

// The other program's windows in front and active, the first's calendar window minimised or
// not: each second start on the first's file, by any of its names, brings the first's calendar
// window to the front, restored and active, with its To Do window in front of the other
// program's windows, and ends with status 0. (Not minimised, the first program still holds
// its calendar window as its active one: the window manager's activation of another program
// does not reach it.)
TEST_F(OneProgramDisplayTest, ASecondStartOnTheFileBringsTheFirstForwardAndEnds)
{
    fs::create_symlink(directory / "work.cal", directory / "sub" / "link.cal");
    const pid_t first = start(".", "work.cal", "first.err");
    const Id calendar = windowOf(first, "Nudgelet"), toDo = windowOf(first, "To Do List");
    ASSERT_NE(calendar, 0u) << "the first program's calendar window did not appear";
    ASSERT_NE(toDo, 0u);
    // Another calendar file: a program of its own, beside the first.
    const pid_t second = start(".", "other.cal", "other.err");
    const Id otherCalendar = windowOf(second, "Nudgelet"),
             otherToDo = windowOf(second, "To Do List");
    ASSERT_NE(otherCalendar, 0u) << "the program on another file did not run: "
                                 << readFile(directory / "other.err");
    ASSERT_NE(otherToDo, 0u);

    struct SecondStart {
        const char* folder;
        const char* file;
        bool minimised;
    };
    for (const SecondStart& again :
         {SecondStart{".", "work.cal", true}, SecondStart{"sub", "link.cal", false},
          SecondStart{"sub", "../work.cal", true}}) {
        SCOPED_TRACE(std::string("start in ") + again.folder + " on " + again.file +
                     (again.minimised ? ", calendar minimised" : ""));
        if (again.minimised)
            x("xdotool windowminimize " + std::to_string(calendar));
        x("xdotool windowactivate " + std::to_string(otherToDo));
        x("xdotool windowactivate " + std::to_string(otherCalendar));
        ASSERT_TRUE(waitUntil([&] {
            return iconic(calendar) == again.minimised && active() == otherCalendar;
        })) << "the first calendar window could not be set aside: iconic "
            << iconic(calendar) << ", active " << active() << ", the other calendar "
            << otherCalendar;

        const pid_t later = start(again.folder, again.file, "later.err");
        EXPECT_EQ(server.wait(later, 10000), 0) << "the second start did not end with status 0";
        std::string errors = readFile(directory / "later.err");
        EXPECT_NE(errors.find(again.file + std::string(" is already open in Nudgelet (process ") +
                              std::to_string(first) + "); its windows are brought to the front."),
                  std::string::npos)
            << errors;
        EXPECT_TRUE(waitUntil(
            [&] {
                return !iconic(calendar) && active() == calendar &&
                       stackedInOrder({otherCalendar, toDo, calendar});
            },
            10s))
            << "active " << active() << ", first calendar " << calendar << ", stacking "
            << x("xprop -root _NET_CLIENT_LIST_STACKING");
    }
    EXPECT_TRUE(running(first)) << readFile(directory / "first.err");
    EXPECT_TRUE(running(second));
}

// A running program that does not answer (stopped here) holds a later start up for two
// seconds: the start then says so in a box and on standard error and ends with status 1,
// starting no second program on the file. Running again, the program answers the next start.
TEST_F(OneProgramDisplayTest, AStartOnTheFileOfAProgramThatDoesNotAnswerSaysSoAndEnds)
{
    const pid_t first = start(".", "work.cal", "first.err");
    const Id calendar = windowOf(first, "Nudgelet");
    ASSERT_NE(calendar, 0u);
    kill(first, SIGSTOP);
    const pid_t later = start(".", "work.cal", "later.err");
    const Id box = windowOf(later, "Nudgelet for OS/2 - Error!");
    EXPECT_NE(box, 0u) << "no box: " << readFile(directory / "later.err");
    EXPECT_EQ(windowOf(later, "Nudgelet", false), 0u) << "a second calendar window";
    x("xdotool windowactivate --sync " + std::to_string(box));
    x("xdotool key --clearmodifiers Return");
    EXPECT_EQ(server.wait(later, 10000), 1);
    const std::string errors = readFile(directory / "later.err");
    EXPECT_NE(errors.find("work.cal is already open in Nudgelet (process " + std::to_string(first) +
                          "), which does not answer"),
              std::string::npos)
        << errors;

    kill(first, SIGCONT);
    const pid_t again = start(".", "work.cal", "again.err");
    EXPECT_EQ(server.wait(again, 10000), 0) << readFile(directory / "again.err");
    EXPECT_TRUE(running(first));
}

// The kernel drops the claim with a killed program: the next start on the file runs.
TEST_F(OneProgramDisplayTest, AStartAfterTheProgramWasKilledRuns)
{
    const pid_t first = start(".", "work.cal", "first.err");
    ASSERT_NE(windowOf(first, "Nudgelet"), 0u);
    kill(first, SIGKILL);
    ASSERT_EQ(server.wait(first, 5000), 128 + SIGKILL);

    const pid_t next = start(".", "work.cal", "next.err");
    EXPECT_NE(windowOf(next, "Nudgelet"), 0u) << readFile(directory / "next.err");
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(running(next)) << readFile(directory / "next.err");
}

}  // namespace
}  // namespace apptest
