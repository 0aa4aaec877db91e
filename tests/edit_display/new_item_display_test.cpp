// The built program on a real X display (Xvfb with openbox): a double-click after the end of
// the To Do list's text opens the event editor centred on a "New item" for today; Enter keeps
// it with the name typed, Escape drops it, and Exit saves the calendar file.
#include "app/app_fixture.h"

#include "platform/seam/xdisplay.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <thread>

namespace apptest {
namespace {

using namespace std::chrono_literals;

constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 1024;
constexpr const char* EditorTitle = "Enter/Modify Event...";

bool haveProgram(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

class NewItemDisplayTest : public ::testing::Test {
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
        char pattern[] = "/tmp/nudgelet-newitem-XXXXXX";
        directory = mkdtemp(pattern);
    }
    void TearDown() override
    {
        if (program > 0) {
            kill(program, SIGKILL);
            server.wait(program, 3000);
        }
        server.stop();
        if (!directory.empty() && !HasFailure())
            fs::remove_all(directory);
    }
    void x(const std::string& command)
    {
        std::system(("DISPLAY=" + server.name() + " " + command + " >/dev/null 2>&1").c_str());
    }

    // Starts the program on a calendar of one event, its To Do window 400 x 300 at the lower
    // left; double-clicks below the list's one line; the editor must open centred.
    void openEditorOnNewItem()
    {
        original = calendarText({"ToDoWindow=20,20,400,300,0", "CalWindow=500,300,700,600,0",
                                 "DaysInAdvance=5", "NumReminders=1",
                                 eventLine(3, "Pay the rent")});
        writeFile(directory / "work.cal", original);
        // Run in the calendar's directory, where it writes BACKUP.CAL.
        program = server.run({"sh", "-c", "cd '" + directory.string() + "' && exec '" +
                                              NUDGELET_BINARY + "' work.cal"},
                             {"QT_QPA_PLATFORM=xcb", "HOME=" + directory.string(),
                              "PATH=/usr/bin:/bin"});
        int wx, wy, ww, wh;
        ASSERT_TRUE(server.findWindow("To Do List", 20000, &wx, &wy, &ww, &wh));
        std::this_thread::sleep_for(1s);
        // Near the lower right of the list, well after the end of its text.
        x("xdotool mousemove " + std::to_string(wx + ww - 30) + " " +
          std::to_string(wy + wh - 30) + " click --repeat 2 --delay 60 1");
        int ex, ey, ew, eh;
        ASSERT_TRUE(server.findWindow(EditorTitle, 10000, &ex, &ey, &ew, &eh))
            << "the event editor did not open";
        EXPECT_NEAR(ex + ew / 2, ScreenWidth / 2, 12) << "centred across";
        EXPECT_NEAR(ey + eh / 2, ScreenHeight / 2, 24) << "centred up and down";
        std::this_thread::sleep_for(500ms);
    }

    // Exit from the calendar window's menu with the keyboard; the saved file's text.
    std::string exitAndRead()
    {
        int cx, cy, cw, ch;
        EXPECT_TRUE(server.findWindow("Nudgelet", 5000, &cx, &cy, &cw, &ch));
        x("xdotool search --onlyvisible --name '^Nudgelet$' windowactivate --sync");
        std::this_thread::sleep_for(500ms);
        x("xdotool key --clearmodifiers alt+f");
        std::this_thread::sleep_for(500ms);
        x("xdotool key --clearmodifiers e");
        int status = server.wait(program, 15000);
        if (status >= 0)
            program = -1;
        EXPECT_EQ(status, 0) << "the program did not end by Exit";
        return readFile(directory / "work.cal");
    }

    static std::string eventLines(const std::string& text)
    {
        std::string lines;
        std::size_t at = 0;
        while ((at = text.find("\nEvent=", at)) != std::string::npos) {
            std::size_t end = text.find('\n', at + 1);
            lines += text.substr(at + 1, end - at);
            at = end;
        }
        return lines;
    }

    pmtest::XDisplay server;
    fs::path directory;
    pid_t program = -1;
    std::string original;
};

TEST_F(NewItemDisplayTest, EnterKeepsTheNewItemWithItsName)
{
    openEditorOnNewItem();
    x("xdotool key --clearmodifiers ctrl+a");
    x("xdotool type --delay 40 'Buy milk'");
    x("xdotool key --clearmodifiers Return");
    std::this_thread::sleep_for(700ms);
    std::string saved = exitAndRead();
    std::time_t now = std::time(nullptr);
    std::tm today = *std::localtime(&now);
    std::string expected = "Event=1,0,5," + std::to_string(today.tm_mon + 1) + "," +
                           std::to_string(today.tm_mday) + "," +
                           std::to_string(today.tm_year + 1900) +
                           ",0,0,1,6,0,0,3,DEFAULT.WAV,Buy milk\n";
    EXPECT_NE(saved.find(expected), std::string::npos) << expected << " in\n" << saved;
    EXPECT_NE(saved.find("Pay the rent"), std::string::npos);
}

TEST_F(NewItemDisplayTest, EscapeLeavesTheEventsAsTheyWere)
{
    openEditorOnNewItem();
    x("xdotool key --clearmodifiers Escape");
    std::this_thread::sleep_for(700ms);
    std::string saved = exitAndRead();
    EXPECT_EQ(eventLines(saved), eventLines(original));
    EXPECT_NE(eventLines(saved), "");
}

}  // namespace
}  // namespace apptest
