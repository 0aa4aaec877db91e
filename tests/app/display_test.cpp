// The built program on a real X display (Xvfb with openbox): both windows appear painted, and
// the Exit command given with the keyboard saves the calendar and ends the program; BACKUP.CAL
// then holds the calendar file as it was at start-up.
#include "app/display_fixture.h"
#include "platform/seam/late_window_manager.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace apptest {
namespace {

using namespace std::chrono_literals;

constexpr LONG ScreenWidth = 1280;
constexpr LONG ScreenHeight = 1024;

pid_t spawn(const std::vector<std::string>& command, const std::string& display,
            const fs::path& directory = fs::current_path())
{
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(directory.c_str()) != 0)
            _exit(126);
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("QT_QPA_PLATFORM");
        unsetenv("WAYLAND_DISPLAY");
        std::vector<char*> argv;
        for (const std::string& part : command)
            argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

int waitExit(pid_t pid, std::chrono::milliseconds within)
{
    auto until = std::chrono::steady_clock::now() + within;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(20ms);
    }
    return -1;
}

// The share of pixels of colour in a rectangle of the screenshot (desktop coordinates, y up).
double share(const pmtest::Screenshot& shot, unsigned colour, int x0, int y0, int x1, int y1)
{
    long hits = 0, total = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2, ++total)
            if (shot.pmPixel(x, y) == colour)
                ++hits;
    return total ? double(hits) / total : 0;
}

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* program : {"openbox", "xdotool"})
            if (!haveProgram(program))
                GTEST_SKIP() << program << " is not installed";
        if (!pmtest::XDisplay::xvfbInstalled())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(server.start(ScreenWidth, ScreenHeight)) << "Xvfb did not start";
        ASSERT_TRUE(server.hasWindowManager()) << "openbox did not start";
        char pattern[] = "/tmp/nudgelet-display-XXXXXX";
        directory = mkdtemp(pattern);
    }
    void TearDown() override
    {
        if (program > 0) {
            kill(program, SIGKILL);
            waitExit(program, 3s);
        }
        server.stop();
        if (!directory.empty() && !HasFailure())
            fs::remove_all(directory);
    }
    // The program's exit status once it has ended (the program is then forgotten), or -1
    // when it still runs after 15 s.
    int programExit()
    {
        int status = waitExit(program, 15s);
        if (status >= 0)
            program = -1;
        return status;
    }
    // Ends the program as the system's request to end does; its exit status as programExit.
    int terminateProgram()
    {
        kill(program, SIGTERM);
        return programExit();
    }
    std::string x(const std::string& command)
    {
        return commandOutput("DISPLAY=" + server.name() + " " + command + " 2>/dev/null");
    }
    pmtest::Screenshot screenshot(const std::string& name)
    {
        pmtest::Screenshot shot = server.screenshot();
        // Kept next to the calendar for a look when the test fails.
        x("import -window root " + (directory / (name + ".png")).string());
        return shot;
    }

    // Activates an X window and waits until it has stayed the active one for a moment: an
    // activation the program asked for at start-up may still reach the window manager late on
    // a loaded machine, and keys sent meanwhile would go to that window.
    void activate(const std::string& window)
    {
        auto trimmed = [](std::string id) {
            while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
                id.pop_back();
            return id;
        };
        auto active = [&] { return trimmed(x("xdotool getactivewindow")); };
        const std::string wanted = trimmed(window);
        for (int attempt = 0; attempt < 20; ++attempt) {
            x("xdotool windowactivate --sync " + wanted);
            std::this_thread::sleep_for(300ms);
            if (active() == wanted) {
                std::this_thread::sleep_for(300ms);
                if (active() == wanted)
                    return;
            }
        }
        ADD_FAILURE() << "window " << wanted << " does not stay active";
    }

    void expectPlacementsSavedAsRead();

    pmtest::XDisplay server;
    fs::path directory;
    pid_t program = -1;
};

TEST_F(DisplayTest, BothWindowsShowAndExitFromTheKeyboardSaves)
{
    // PM coordinates: y counts up from the bottom of the screen.
    std::string original =
        calendarText({"ToDoWindow=20,20,320,240,0", "CalWindow=400,200,800,600,0", "NumReminders=2",
                      eventLine(3, "Pay the rent"), eventLine(8, "Call the plumber")});
    writeFile(directory / "work.cal", original);
    program = spawn({NUDGELET_BINARY, "work.cal"}, server.name(), directory);

    std::string calendar = x("timeout 20 xdotool search --sync --onlyvisible --name '^Nudgelet$'");
    ASSERT_FALSE(calendar.empty()) << "the calendar window did not appear";
    std::string toDo = x("timeout 20 xdotool search --sync --onlyvisible --name '^To Do List$'");
    ASSERT_FALSE(toDo.empty()) << "the To Do window did not appear";
    std::this_thread::sleep_for(1s);

    pmtest::Screenshot shot = screenshot("started");
    ASSERT_TRUE(shot.valid());
    // The calendar's client is mostly its background, CLR_PALEGRAY; the To Do list's entry
    // field its background, CLR_YELLOW. The middle of each client is sampled.
    EXPECT_GT(share(shot, 0xcccccc, 450, 250, 1150, 650), 0.3) << "calendar client";
    EXPECT_GT(share(shot, 0xffff00, 40, 40, 320, 150), 0.6) << "To Do list";
    // The frame controls are drawn above the calendar's client.
    EXPECT_LT(share(shot, 0xcccccc, 420, 790, 1180, 798), 0.9) << "calendar title bar";

    activate(calendar);
    x("xdotool key --clearmodifiers alt+f");
    std::this_thread::sleep_for(500ms);
    screenshot("file-menu");
    x("xdotool key --clearmodifiers e");

    int status = programExit();
    ASSERT_EQ(status, 0) << "the program did not end by Exit; screenshots in " << directory;
    std::string saved = readFile(directory / "work.cal");
    EXPECT_NE(saved, original) << "saved in full";
    EXPECT_NE(saved.find("CalWindow=400,200,800,600,0"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Call the plumber"), std::string::npos);
    EXPECT_EQ(readFile(directory / "BACKUP.CAL"), original);
}

// The month by keyboard alone on the screen: Page Down shows the next month, an arrow shows the
// day cursor and moves it, Enter opens its day's event list, and an event added there (Tab to
// New Event, Space, Enter for the editor's OK) is saved on that day of that month.
TEST_F(DisplayTest, TheMonthAndADayByKeyboardAlone)
{
    writeFile(directory / "work.cal",
              calendarText(
                  {"ToDoWindow=20,20,320,240,0", "CalWindow=400,200,800,600,0", "NumReminders=0"}));
    program = spawn({NUDGELET_BINARY, "work.cal"}, server.name(), directory);
    std::string calendar = x("timeout 20 xdotool search --sync --onlyvisible --name '^Nudgelet$'");
    ASSERT_FALSE(calendar.empty()) << "the calendar window did not appear";
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    int month = local.tm_mon + 2, year = local.tm_year + 1900;
    if (month > 12) {
        month = 1;
        ++year;
    }
    activate(calendar);
    auto keys = [&](const char* keys) {
        x(std::string("xdotool key --clearmodifiers --delay 150 ") + keys);
        std::this_thread::sleep_for(300ms);
    };
    keys("Next Right Return");
    ASSERT_FALSE(
        x("timeout 10 xdotool search --sync --onlyvisible --name '^Please select an event...$'")
            .empty())
        << "Enter opened no event list; screenshots in " << directory;
    keys("Tab Tab space");
    std::string editor =
        x("timeout 10 xdotool search --sync --onlyvisible --name '^Enter/Modify Event...$'");
    screenshot("editor");
    ASSERT_FALSE(editor.empty()) << "New Event opened no editor";
    keys("Return");
    keys("Return");  // Done
    ASSERT_EQ(terminateProgram(), 0);
    std::string saved = readFile(directory / "work.cal");
    std::string day = "," + std::to_string(month) + ",2," + std::to_string(year) + ",";
    EXPECT_NE(saved.find(day), std::string::npos)
        << "no event on the 2nd of " << month << "/" << year << " in\n"
        << saved;
    EXPECT_NE(saved.find("New item"), std::string::npos) << saved;
}

// The X server going away ends the program as the system's request to end does: the
// calendar is saved first, with what was only in memory (the window moved by the user).
TEST_F(DisplayTest, TheDisplayGoingAwaySavesBeforeTheEnd)
{
    writeFile(directory / "work.cal",
              calendarText({"ToDoWindow=20,20,320,240,0", "CalWindow=400,200,800,600,0",
                            "NumReminders=1", eventLine(3, "Pay the rent")}));
    program = spawn({NUDGELET_BINARY, "work.cal"}, server.name(), directory);
    std::string calendar = x("timeout 20 xdotool search --sync --onlyvisible --name '^Nudgelet$'");
    ASSERT_FALSE(calendar.empty()) << "the calendar window did not appear";

    // X's top left (100, 100) is PM's lower left (100, 1024 - 100 - 600).
    const std::string moved = "X=100\nY=100";
    std::string where;
    for (int attempt = 0; attempt < 20 && where.find(moved) == std::string::npos; ++attempt) {
        x("xdotool windowmove --sync " + calendar + " 100 100");
        std::this_thread::sleep_for(200ms);
        where = x("xdotool getwindowgeometry --shell " + calendar);
    }
    ASSERT_NE(where.find(moved), std::string::npos) << where;
    std::this_thread::sleep_for(1s);  // the program takes the ConfigureNotify in hand

    server.stop();
    int status = programExit();
    EXPECT_GE(status, 0) << "the program did not end with its display";
    std::string saved = readFile(directory / "work.cal");
    EXPECT_NE(saved.find("CalWindow=100,324,800,600,0"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Pay the rent"), std::string::npos) << saved;
}

// A window's place on the display, X coordinates (y down from the top of the screen).
struct Place {
    int x = 0, y = 0, width = 0, height = 0;
};

class FrameControlsDisplayTest : public DisplayTest {
protected:
    // The calendar of both frame tests: the To Do frame's lower left at (20, 20), 320 x 240
    // with its controls, so 220 high and its top at 1024 - 240 on X without its title bar.
    void startWith(const std::string& extraLine)
    {
        std::vector<std::string> lines{"ToDoWindow=20,20,320,240,0", "CalWindow=400,200,800,600,0",
                                       "NumReminders=0"};
        if (!extraLine.empty())
            lines.push_back(extraLine);
        writeFile(directory / "work.cal", calendarText(lines));
        program = spawn({NUDGELET_BINARY, "work.cal"}, server.name(), directory);
    }
    bool place(const char* title, Place& p)
    {
        return server.findWindow(title, 20000, &p.x, &p.y, &p.width, &p.height);
    }
    void expectToDoInPlace(const char* when)
    {
        Place p;
        ASSERT_TRUE(place("To Do List", p)) << "the To Do window is not shown " << when;
        EXPECT_EQ(p.x, 20) << when;
        EXPECT_EQ(p.y, ScreenHeight - 240) << when;
        EXPECT_EQ(p.height, 220) << when;
    }
    // File > Save Calendar File with the keyboard, the calendar window active.
    void save()
    {
        std::string calendarId = x("xdotool search --onlyvisible --name '^Nudgelet$'");
        activate(calendarId);
        x("xdotool key --clearmodifiers alt+f");
        std::this_thread::sleep_for(500ms);
        x("xdotool key --clearmodifiers s");
        std::this_thread::sleep_for(1s);
    }
    void expectSavedInPlace()
    {
        std::string saved = readFile(directory / "work.cal");
        EXPECT_NE(saved.find("ToDoWindow=20,20,320,240,0"), std::string::npos) << saved;
        EXPECT_NE(saved.find("CalWindow=400,200,800,600,0"), std::string::npos) << saved;
        EXPECT_NE(saved.find("ShwToDoCtrls=0"), std::string::npos) << saved;
    }
};

// With the To Do window's frame controls off, start-up shows the window, hides it to measure
// it and shows it again at once; a Save does the same to both windows. The window manager is
// still taking the first map in hand each time: the window must neither be lost (never
// shown) nor moved, and the saved rectangle is the one the program placed.
TEST_F(FrameControlsDisplayTest, ControlsOffAtStartUpStayShownAndInPlaceThroughASave)
{
    startWith("ShwToDoCtrls=0");
    Place calendar;
    ASSERT_TRUE(place("Nudgelet", calendar)) << "the calendar window did not appear";
    expectToDoInPlace("at start-up");
    save();
    expectSavedInPlace();
    expectToDoInPlace("after the save");
}

// Button 2 double-clicked on the To Do list's text field hides its controls; a Save then
// must not send the window to the top left of the screen, nor store that place.
TEST_F(FrameControlsDisplayTest, ControlsHiddenByTheMouseStayInPlaceThroughASave)
{
    startWith("");
    Place toDo;
    ASSERT_TRUE(place("To Do List", toDo)) << "the To Do window did not appear";
    std::this_thread::sleep_for(500ms);
    // X's button 3 is the program's button 2; the middle of the text field.
    x("xdotool mousemove 150 900 click --repeat 2 --delay 80 3");
    std::this_thread::sleep_for(800ms);
    expectToDoInPlace("with its controls hidden");
    save();
    expectSavedInPlace();
    expectToDoInPlace("after the save");
}

// The window manager's view of the program: which windows stand in front of which, and which
// one is active. Every check waits for its condition with a deadline, as the window manager
// takes each request in hand in its own time.
class ActivationDisplayTest : public DisplayTest {
protected:
    using Id = unsigned long;

    void startWith(const std::vector<std::string>& lines)
    {
        writeFile(directory / "work.cal", calendarText(lines));
        program = spawn({NUDGELET_BINARY, "work.cal"}, server.name(), directory);
        calendar = windowId("Nudgelet");
        toDo = windowId("To Do List");
        ASSERT_NE(calendar, 0u) << "the calendar window did not appear";
        ASSERT_NE(toDo, 0u) << "the To Do window did not appear";
    }
    // The mapped window with exactly this title, 0 when none appears within 20 s.
    Id windowId(const std::string& title)
    {
        std::string found =
            x("timeout 20 xdotool search --sync --onlyvisible --name '^" + title + "$'");
        return std::strtoul(found.c_str(), nullptr, 10);
    }
    bool shown(const std::string& title)
    {
        return !x("xdotool search --onlyvisible --name '^" + title + "$'").empty();
    }
    // _NET_CLIENT_LIST_STACKING, from the bottom to the top.
    std::vector<Id> stacking()
    {
        std::vector<Id> ids;
        std::string list = x("xprop -root _NET_CLIENT_LIST_STACKING");
        std::size_t at = list.find('#');
        while (at != std::string::npos) {
            char* end = nullptr;
            ids.push_back(std::strtoul(list.c_str() + at + 1, &end, 16));
            at = list.find(',', at + 1);
        }
        return ids;
    }
    Id active()
    {
        std::string text = x("xprop -root _NET_ACTIVE_WINDOW");
        std::size_t at = text.find('#');
        return at == std::string::npos ? 0 : std::strtoul(text.c_str() + at + 1, nullptr, 16);
    }
    // front stands in front of behind in the stacking order.
    bool inFront(Id front, Id behind)
    {
        std::vector<Id> ids = stacking();
        auto f = std::find(ids.begin(), ids.end(), front);
        auto b = std::find(ids.begin(), ids.end(), behind);
        return f != ids.end() && b != ids.end() && f > b;
    }
    std::string describe()
    {
        std::string text = "calendar " + std::to_string(calendar) + ", To Do " +
                           std::to_string(toDo) + "; stacking from the bottom:";
        for (Id id : stacking())
            text += " " + std::to_string(id);
        return text + "; active " + std::to_string(active());
    }
    template <typename Condition>
    bool waitFor(Condition condition, std::chrono::milliseconds within = 10s)
    {
        auto until = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < until) {
            if (condition())
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return condition();
    }
    // The condition holds now and still after a moment, so that a late request of the program
    // would have been seen.
    template <typename Condition>
    bool waitForSteady(Condition condition)
    {
        if (!waitFor(condition))
            return false;
        std::this_thread::sleep_for(700ms);
        return condition();
    }
    // The calendar window active, in front of the To Do window.
    bool calendarInFront() { return active() == calendar && inFront(calendar, toDo); }
    void menuCommand(const char* letter)
    {
        activate(std::to_string(calendar));
        ASSERT_TRUE(waitForSteady([&] { return calendarInFront(); })) << describe();
        x("xdotool key --clearmodifiers alt+f");
        std::this_thread::sleep_for(300ms);
        x(std::string("xdotool key --clearmodifiers ") + letter);
    }

    Id calendar = 0, toDo = 0;
};

// The To Do window, activated as it is placed at start-up, is the active window once it is on
// the screen, in front of the calendar window: what is typed goes to the To Do list.
TEST_F(ActivationDisplayTest, TheToDoWindowIsActiveAfterStartUp)
{
    startWith({"ToDoWindow=20,20,320,240,0", "CalWindow=400,200,800,600,0", "NumReminders=0"});
    EXPECT_TRUE(waitForSteady([&] { return active() == toDo && inFront(toDo, calendar); }))
        << describe();
}

// Save measures both frames with their controls for the file; the windows stay as they are:
// the calendar keeps the activation and its place in front of the To Do window while the
// message box is up and after it.
TEST_F(ActivationDisplayTest, SaveLeavesTheStackingAndTheActivation)
{
    startWith({"ToDoWindow=20,20,320,240,0", "CalWindow=400,200,800,600,0", "NumReminders=0"});
    menuCommand("s");
    Id box = windowId("Save a calendar file as...");
    ASSERT_NE(box, 0u) << "no message box after Save";
    ASSERT_TRUE(waitForSteady([&] { return active() == box; })) << describe();
    EXPECT_TRUE(inFront(box, calendar)) << describe();
    EXPECT_TRUE(inFront(calendar, toDo)) << "while the box is up: " << describe();

    x("xdotool key --clearmodifiers Return");
    ASSERT_TRUE(waitFor([&] { return !shown("Save a calendar file as..."); }));
    EXPECT_TRUE(waitForSteady([&] { return calendarInFront(); }))
        << "after the box: " << describe();
    std::string saved = readFile(directory / "work.cal");
    EXPECT_NE(saved.find("CalWindow=400,200,800,600,0"), std::string::npos) << saved;
}

// Open saves the calendar in use and reads another, which moves and sizes both windows; the
// calendar window stays active and in front. While the file dialog is up, the calendar's
// title bar shows inactive.
TEST_F(ActivationDisplayTest, OpenLeavesTheCalendarActiveAndInFront)
{
    startWith({"ToDoWindow=20,20,320,240,0", "CalWindow=400,200,800,600,0", "NumReminders=0"});
    writeFile(directory / "other.cal",
              calendarText(
                  {"ToDoWindow=40,30,330,250,0", "CalWindow=380,180,820,620,0", "NumReminders=0"}));
    menuCommand("o");
    Id dialog = windowId("Open a new calendar file...");
    ASSERT_NE(dialog, 0u) << "no file dialog after Open";
    ASSERT_TRUE(waitForSteady([&] { return active() == dialog; })) << describe();
    // The calendar's title bar, left of its title and above the dialog, in the inactive colour
    // (CLR_DARKGRAY, where the active one is CLR_DARKBLUE).
    pmtest::Screenshot shot = screenshot("file-dialog");
    EXPECT_GT(share(shot, 0x808080, 430, 780, 480, 792), 0.9) << "calendar title bar";

    x("xdotool type --delay 20 '" + (directory / "other.cal").string() + "'");
    x("xdotool key --clearmodifiers Return");
    Place moved;
    ASSERT_TRUE(waitFor([&] {
        return server.findWindow("Nudgelet", 1000, &moved.x, &moved.y, &moved.width,
                                 &moved.height) &&
               moved.x == 380 && moved.width == 820;
    })) << "the calendar window was not placed as other.cal says";
    EXPECT_TRUE(waitForSteady([&] { return calendarInFront(); })) << "after Open: " << describe();
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

// The window manager's minimise and restore (a taskbar, a pager: xdotool sends the requests
// they send) are the program's too: a window minimised with its own button and activated from
// outside is a normal window again, so the keyboard reaches its action bar and a Save stores
// it restored; a window the window manager minimises is saved minimised.
class WindowStateDisplayTest : public DisplayTest {
protected:
    std::string windowId(const char* title)
    {
        return x(std::string("timeout 20 xdotool search --sync --onlyvisible --name '^") + title +
                 "$' | head -1");
    }
    // Whether the window manager has the X window iconic (WM_STATE), waited for with a deadline.
    bool waitIconic(const std::string& id, bool iconic)
    {
        for (auto until = std::chrono::steady_clock::now() + 10s;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(100ms)) {
            std::string state = x("xprop -id " + id + " WM_STATE");
            if ((state.find("Iconic") != std::string::npos) == iconic &&
                state.find("window state") != std::string::npos)
                return true;
        }
        return false;
    }
    std::string waitSaved(const std::string& before)
    {
        for (auto until = std::chrono::steady_clock::now() + 10s;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(100ms)) {
            std::string now = readFile(directory / "work.cal");
            if (now != before)
                return now;
        }
        return readFile(directory / "work.cal");
    }
};

TEST_F(WindowStateDisplayTest, TheWindowManagersMinimiseAndRestoreAreThePrograms)
{
    std::string original = calendarText(
        {"ToDoWindow=20,20,320,240,0", "CalWindow=400,200,800,600,0", "NumReminders=0"});
    writeFile(directory / "work.cal", original);
    program = spawn({NUDGELET_BINARY, "work.cal"}, server.name(), directory);
    std::string calendar = windowId("Nudgelet");
    ASSERT_FALSE(calendar.empty()) << "the calendar window did not appear";
    std::string toDo = windowId("To Do List");
    ASSERT_FALSE(toDo.empty()) << "the To Do window did not appear";
    activate(calendar);

    // The calendar's minimise button: the left one of the two at the title row's right end
    // (X coordinates: the frame is 800 wide at x 400, its top at 1024 - 800; 4 of border, 20
    // of title row, buttons 20 wide).
    x("xdotool mousemove 1166 238 click 1");
    ASSERT_TRUE(waitIconic(calendar, true)) << "the minimise button did not minimise";
    x("xdotool windowactivate " + calendar);
    ASSERT_TRUE(waitIconic(calendar, false)) << "the window manager did not restore";
    activate(calendar);
    x("xdotool key --clearmodifiers alt+f");
    std::this_thread::sleep_for(500ms);
    screenshot("restored-file-menu");
    x("xdotool key --clearmodifiers s");
    std::string saved = waitSaved(original);
    EXPECT_NE(saved.find("CalWindow=400,200,800,600,0"), std::string::npos)
        << "the restored window is saved restored\n"
        << saved;
    EXPECT_TRUE(waitIconic(calendar, false)) << "the Save minimised the window again";

    // Minimised by the window manager alone: saved minimised at the end.
    x("xdotool windowminimize " + toDo);
    ASSERT_TRUE(waitIconic(toDo, true));
    x("xdotool windowminimize " + calendar);
    ASSERT_TRUE(waitIconic(calendar, true));
    std::this_thread::sleep_for(500ms);
    int status = terminateProgram();
    ASSERT_EQ(status, 0);
    saved = readFile(directory / "work.cal");
    EXPECT_NE(saved.find("CalWindow=400,200,800,600,1"), std::string::npos) << saved;
    EXPECT_NE(saved.find("ToDoWindow=20,20,320,240,1"), std::string::npos) << saved;
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

// A placement X cannot hold (beyond its 16-bit places and sizes) is shown as near as X allows,
// and stays the window's rectangle: the calendar file keeps it as it was read. The X server
// alone, no window manager: what it wraps or clamps is no move by the user.
class BareDisplayTest : public DisplayTest {
protected:
    void SetUp() override
    {
        if (!haveProgram("xdotool"))
            GTEST_SKIP() << "xdotool is not installed";
        if (!pmtest::XDisplay::xvfbInstalled())
            GTEST_SKIP() << "Xvfb is not installed";
        // The helper starts openbox when it finds it on the PATH: it gets a PATH of the X
        // tools it runs.
        fs::path tools = fs::temp_directory_path() / ("bare-x-" + std::to_string(getpid()));
        fs::create_directories(tools);
        for (const char* tool : {"Xvfb", "xdotool", "xwd"})
            for (const char* bin : {"/usr/bin/", "/bin/", "/usr/local/bin/"})
                if (fs::exists(std::string(bin) + tool) && !fs::exists(tools / tool))
                    fs::create_symlink(std::string(bin) + tool, tools / tool);
        std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", tools.c_str(), 1);
        bool started = server.start(ScreenWidth, ScreenHeight);
        setenv("PATH", saved.c_str(), 1);
        fs::remove_all(tools);
        ASSERT_TRUE(started) << "Xvfb did not start";
        ASSERT_FALSE(server.hasWindowManager());
        char pattern[] = "/tmp/nudgelet-display-XXXXXX";
        directory = mkdtemp(pattern);
    }
};

// Placements X cannot hold as they are: beyond its 16-bit places, wider than it holds, a
// negative size, LONG's whole range (minimised), far larger than the screen, at LONG's end.
const char* const PlacementsBeyondX[] = {
    "CalWindow=-40000,50000,500,400,0", "CalWindow=100,100,40000,400,0",
    "CalWindow=100,100,-50,-60,0",      "CalWindow=-2147483648,-2147483648,2147483647,2147483647,1",
    "CalWindow=0,0,100000,100000,0",    "CalWindow=2147483647,100,300,200,0",
};

// Starts the program on each placement, ends it by SIGTERM and expects the placement saved
// exactly as it was read.
void DisplayTest::expectPlacementsSavedAsRead()
{
    for (const char* placement : PlacementsBeyondX) {
        SCOPED_TRACE(placement);
        std::string original =
            calendarText({"ToDoWindow=20,20,320,240,0", placement, "NumReminders=0"});
        writeFile(directory / "work.cal", original);
        program = spawn({NUDGELET_BINARY, "work.cal"}, server.name(), directory);
        // The To Do window shows once the calendar's placement has been read and applied.
        std::string toDo =
            x("timeout 20 xdotool search --sync --onlyvisible --name '^To Do List$'");
        ASSERT_FALSE(toDo.empty()) << "the program did not start";
        std::this_thread::sleep_for(1s);  // the server's (and window manager's) answers arrive
        int status = terminateProgram();
        ASSERT_EQ(status, 0);
        std::string saved = readFile(directory / "work.cal");
        EXPECT_NE(saved.find(std::string(placement) + "\n"), std::string::npos) << saved;
    }
}

TEST_F(BareDisplayTest, APlacementBeyondWhatXHoldsIsSavedAsItWasRead)
{
    expectPlacementsSavedAsRead();
}

// The window manager moves such a window onto the screen as it maps it (openbox keeps a window
// on the screen and no wider than it): that placement is the window manager's answer to the
// program's, no move by the user.
TEST_F(DisplayTest, APlacementTheWindowManagerMovesOnScreenIsSavedAsItWasRead)
{
    expectPlacementsSavedAsRead();
}

// A window manager may tell a window where it placed it only once the window is on the screen
// and exposed (openbox does so to a slow program): that report is still its placement, no move
// by the user, while its report of a later move is the user's move.
TEST_F(BareDisplayTest, AWindowManagersLateReportOfItsPlacementIsNoMoveButALaterMoveIs)
{
    pmtest::LateWindowManager manager;
    ASSERT_TRUE(manager.start(server.name(), 800ms)) << "the window manager did not start";
    const char* const placement = "CalWindow=-40000,50000,500,400,0";
    struct Case {
        const char* name;
        bool userMoves;
        std::string saved;
    };
    const Case cases[] = {
        {"left where the window manager put it", false, placement},
        // The window came up at its default placement (its stored title bar is on no
        // monitor), 0.75 of the 1280 x 1024 screen; X's top left (100, 100) is PM's lower left
        // (100, 1024 - 100 - 768).
        {"moved by the user afterwards", true, "CalWindow=100,156,960,768,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int reportedBefore = manager.placementsReported();
        writeFile(directory / "work.cal",
                  calendarText({"ToDoWindow=20,20,320,240,0", placement, "NumReminders=0"}));
        program = spawn({NUDGELET_BINARY, "work.cal"}, server.name(), directory);
        std::string toDo =
            x("timeout 20 xdotool search --sync --onlyvisible --name '^To Do List$'");
        ASSERT_FALSE(toDo.empty()) << "the program did not start";
        ASSERT_TRUE(waitUntil([&] { return manager.placementsReported() >= reportedBefore + 2; }))
            << "the window manager did not report both windows' placements";
        std::this_thread::sleep_for(1s);  // the program takes the reports in hand
        if (c.userMoves) {
            ASSERT_TRUE(manager.moveWindow("Nudgelet", 100, 100));
            std::this_thread::sleep_for(1s);
        }
        int status = terminateProgram();
        ASSERT_EQ(status, 0);
        std::string saved = readFile(directory / "work.cal");
        EXPECT_NE(saved.find(c.saved + "\n"), std::string::npos) << saved;
    }
}

}  // namespace
}  // namespace apptest
