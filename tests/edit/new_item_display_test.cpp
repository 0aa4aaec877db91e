// The built program on a real X display (Xvfb with openbox): a double-click after the end of
// the To Do list's text opens the event editor centred on a "New item" for today; Enter keeps
// it with the name typed, Escape drops it, and Exit saves the calendar file.
#include "app/display_fixture.h"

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

class NewItemDisplayTest : public ProgramDisplayTest {
protected:
    void SetUp() override { startDisplay(ScreenWidth, ScreenHeight, "newitem"); }

    // Starts the program on a calendar of one event, its To Do window 400 x 300 at the lower
    // left; double-clicks below the list's one line; the editor must open centred.
    void openEditorOnNewItem()
    {
        original =
            calendarText({"ToDoWindow=20,20,400,300,0", "CalWindow=500,300,700,600,0",
                          "DaysInAdvance=5", "NumReminders=1", eventLine(3, "Pay the rent")});
        writeFile(directory / "work.cal", original);
        startProgram({"work.cal"});
        int wx, wy, ww, wh;
        ASSERT_TRUE(server.findWindow("To Do List", 20000, &wx, &wy, &ww, &wh));
        std::this_thread::sleep_for(1s);
        // Near the lower right of the list, well after the end of its text.
        x("xdotool mousemove " + std::to_string(wx + ww - 30) + " " + std::to_string(wy + wh - 30) +
          " click --repeat 2 --delay 60 1");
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
        EXPECT_EQ(waitForExit(15000), 0) << "the program did not end by Exit";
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
    std::string expected =
        "Event=1,0,5," + std::to_string(today.tm_mon + 1) + "," + std::to_string(today.tm_mday) +
        "," + std::to_string(today.tm_year + 1900) + ",0,0,1,6,0,0,3,DEFAULT.WAV,Buy milk\n";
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
