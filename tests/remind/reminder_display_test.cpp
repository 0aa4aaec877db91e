// The built program on a real X display (Xvfb with openbox), its clock a few seconds before a
// full minute through faketime: a reminder already due comes up above the calendar window at
// the minute, Enter marks it done, and Exit saves the event completed.
#include "../app/app_fixture.h"

#include "platform/seam/xdisplay.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace remindtest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool haveProgram(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

class ReminderDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* program : {"openbox", "xdotool", "faketime", "xprop"})
            if (!haveProgram(program))
                GTEST_SKIP() << program << " is not installed";
        if (!pmtest::XDisplay::xvfbInstalled())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(server.start(1280, 1024)) << "Xvfb did not start";
        ASSERT_TRUE(server.hasWindowManager()) << "openbox did not start";
        char pattern[] = "/tmp/nudgelet-remind-XXXXXX";
        directory = mkdtemp(pattern);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(directory);
    }
    void TearDown() override
    {
        if (program > 0) {
            kill(program, SIGKILL);
            server.wait(program, 3000);
        }
        server.stop();
        if (!previous.empty())
            std::filesystem::current_path(previous);
        if (!directory.empty() && !HasFailure())
            std::filesystem::remove_all(directory);
    }
    std::string x(const std::string& command)
    {
        std::string text;
        if (FILE* pipe = popen(("DISPLAY=" + server.name() + " " + command + " 2>/dev/null").c_str(), "r")) {
            char buffer[4096];
            while (std::fgets(buffer, sizeof buffer, pipe))
                text += buffer;
            pclose(pipe);
        }
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        return text;
    }
    // The X window id of the visible window titled exactly title, or "".
    std::string window(const std::string& title)
    {
        return x("xdotool search --onlyvisible --name '^" + title + "$' | head -1");
    }

    pmtest::XDisplay server;
    std::filesystem::path directory;
    std::filesystem::path previous;
    pid_t program = -1;
};

TEST_F(ReminderDisplayTest, DueReminderComesUpAtTheMinuteAndIsMarkedDone)
{
    const std::filesystem::path file = directory / "work.cal";
    apptest::writeFile(file, apptest::calendarText(
                                 {"CalWindow=300,200,800,600,0", "NumReminders=1",
                                  "Event=0,0,7,12,22,2026,10,0,1,4,1,0,0,DEFAULT.WAV,Dentist"}));
    // The program's clock starts at 10:14:56: its first tick is four seconds after it starts.
    auto started = Clock::now();
    program = server.run({"faketime", "-f", "@2026-12-22 10:14:56", NUDGELET_BINARY, file.string()},
                         {"QT_QPA_PLATFORM=xcb", "FAKETIME_DONT_FAKE_MONOTONIC=1"});
    ASSERT_GT(program, 0);

    std::string calendar, dialog;
    while (Clock::now() - started < 10s && dialog.empty()) {
        if (calendar.empty())
            calendar = window("Nudgelet");
        dialog = window("Nudgelet Reminder...");
        std::this_thread::sleep_for(50ms);
    }
    auto shownAfter = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    ASSERT_FALSE(dialog.empty()) << "no reminder dialog";
    ASSERT_FALSE(calendar.empty()) << "no calendar window";
    EXPECT_GE(shownAfter.count(), 3500) << "before the minute";
    EXPECT_LE(shownAfter.count(), 6000) << "not within two seconds of the minute";

    std::this_thread::sleep_for(500ms);
    x("import -window root " + (directory / "reminder.png").string());
    // Stacked above the calendar window, and active.
    std::string stacking = x("xprop -root _NET_CLIENT_LIST_STACKING");
    auto at = [&](const std::string& id) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%lx", std::stoul(id));
        return stacking.find(hex);
    };
    EXPECT_NE(at(dialog), std::string::npos) << stacking;
    EXPECT_GT(at(dialog), at(calendar)) << stacking;
    EXPECT_EQ(x("xdotool getactivewindow"), dialog);

    // Enter presses the default button, Mark As Done.
    x("xdotool key --clearmodifiers Return");
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(window("Nudgelet Reminder...").empty()) << "the dialog stayed";
    x("xdotool windowactivate --sync " + calendar);
    std::this_thread::sleep_for(500ms);
    x("xdotool key --clearmodifiers alt+f");
    std::this_thread::sleep_for(500ms);
    x("xdotool key --clearmodifiers e");
    int status = server.wait(program, 15000);
    if (status >= 0)
        program = -1;
    ASSERT_EQ(status, 0) << "the program did not end by Exit";
    std::string saved = apptest::readFile(file);
    EXPECT_NE(saved.find("Event=0,1,7,12,22,2026,10,0,1,4,1,0,0,DEFAULT.WAV,Dentist"), std::string::npos)
        << saved;
}

}  // namespace
}  // namespace remindtest
