// The built program on a real X display (Xvfb with openbox), its clock a few seconds before a
// full minute through faketime: a reminder already due comes up above the calendar window at
// the minute, Enter marks it done, and Exit saves the event completed.
#include "app/display_fixture.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace remindtest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class ReminderDisplayTest : public apptest::ProgramDisplayTest {
protected:
    void SetUp() override { startDisplay(1280, 1024, "remind", {"faketime", "xprop"}); }
};

TEST_F(ReminderDisplayTest, DueReminderComesUpAtTheMinuteAndIsMarkedDone)
{
    const std::filesystem::path file = directory / "work.cal";
    apptest::writeFile(
        file, apptest::calendarText({"CalWindow=300,200,800,600,0", "NumReminders=1",
                                     "Event=0,0,7,12,22,2026,10,0,1,4,1,0,0,DEFAULT.WAV,Dentist"}));
    // The program's clock starts at 10:14:56: its first tick is four seconds after it starts.
    auto started = Clock::now();
    // In the calendar's directory, where it writes BACKUP.CAL.
    program = server.run({"sh", "-c",
                          "cd '" + directory.string() +
                              "' && exec faketime -f '@2026-12-22 "
                              "10:14:56' '" NUDGELET_BINARY "' work.cal"},
                         // faketime comes before the sanitizers' runtime in a sanitized build.
                         {"QT_QPA_PLATFORM=xcb", "FAKETIME_DONT_FAKE_MONOTONIC=1",
                          "ASAN_OPTIONS=verify_asan_link_order=0"});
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
    ASSERT_EQ(waitForExit(15000), 0) << "the program did not end by Exit";
    std::string saved = apptest::readFile(file);
    EXPECT_NE(saved.find("Event=0,1,7,12,22,2026,10,0,1,4,1,0,0,DEFAULT.WAV,Dentist"),
              std::string::npos)
        << saved;
}

}  // namespace
}  // namespace remindtest
