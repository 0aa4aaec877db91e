// The reminder dialog has the keyboard whatever the user was doing when it came up: in turn
// with the user at work in another program's window, the calendar options open, the calendar
// minimised and the To Do window active, twenty reminders come up; each must be the window
// manager's active window with Mark As Done, its default button, taking Return.
#include "app/modal_fixture.h"

#include <cstdio>
#include <functional>

namespace modaltest {
namespace {

constexpr const char* CalendarTitle = "Nudgelet";
constexpr const char* ToDoTitle = "To Do List";
constexpr const char* OptionsTitle = "Calendar Options...";
constexpr const char* ReminderTitle = "Nudgelet Reminder...";
constexpr const char* OtherTitle = "xlogo";
constexpr int Appearances = 20;
constexpr int FirstMinute = 21;  // reminder n (from 0) is due at 10:21 + n

using apptest::waitUntil;

std::string minute(int m)
{
    char text[16];
    std::snprintf(text, sizeof text, "10:%02d:59", m);
    return text;
}

// The state the user leaves the windows in before a reminder comes, and how the test undoes
// it afterwards.
struct UserState {
    const char* name;
    std::function<bool()> enter;
    std::function<bool()> leave;
};

TEST_F(ModalDisplayTest, ReminderTakesTheKeyboardWhateverIsActive)
{
    std::vector<std::string> lines{"ToDoWindow=20,20,320,240,0", "CalWindow=400,200,800,600,0",
                                   "ShwToDo=1", "NumReminders=" + std::to_string(Appearances)};
    for (int n = 0; n < Appearances; ++n)
        lines.push_back("Event=0,0,7,12,22,2026,10," + std::to_string(FirstMinute + n) +
                        ",1,4,1,0,0,DEFAULT.WAV,Reminder " + std::to_string(n));
    startOn(lines, minute(FirstMinute - 1));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitUntil([&] { return shown(ToDoTitle); })) << windows();
    const unsigned long calendar = windowId(CalendarTitle);
    ASSERT_GT(server.run({"xlogo"}), 0);
    ASSERT_TRUE(waitUntil([&] { return shown(OtherTitle); })) << "no other program's window";
    int ox = 0, oy = 0, ow = 0, oh = 0;
    ASSERT_TRUE(server.findWindow(OtherTitle, 5000, &ox, &oy, &ow, &oh));
    const ScreenPoint inOther{ox + ow / 2, oy + oh / 2};

    const auto nothingToUndo = [] { return true; };
    const UserState states[] = {
        // The user has clicked in it just before the reminder comes (the clock is set at once,
        // the reminder comes at the next tick, within a second): the window manager refuses a
        // program's request for the activation within half a second of the user's click.
        {"another program's window in use",
         [&] {
             if (!activate(OtherTitle))
                 return false;
             click(inOther);
             return true;
         },
         nothingToUndo},
        {"the calendar options open",
         [&] {
             if (!activate(CalendarTitle))
                 return false;
             x("xdotool key --clearmodifiers alt+o");
             x("xdotool key --clearmodifiers c");
             return settles([&] { return activeAbove(OptionsTitle, CalendarTitle); });
         },
         [&] {
             // The options have the keyboard again once the reminder is done.
             if (!settles([&] { return activeAbove(OptionsTitle, CalendarTitle); }))
                 return false;
             x("xdotool key --clearmodifiers Return");
             return waitUntil([&] { return !shown(OptionsTitle); });
         }},
        {"the calendar minimised",
         [&] {
             x("xdotool windowminimize " + std::to_string(calendar));
             return waitUntil([&] { return !shown(CalendarTitle); });
         },
         [&] {
             x("xdotool windowactivate " + std::to_string(calendar));
             return waitUntil([&] { return shown(CalendarTitle); });
         }},
        {"the To Do window active", [&] { return activate(ToDoTitle); }, nothingToUndo},
    };

    for (int n = 0; n < Appearances; ++n) {
        const UserState& state = states[n % std::size(states)];
        const std::string when = std::string("reminder ") + std::to_string(n) + ", " + state.name;
        ASSERT_TRUE(state.enter()) << when << ": the state was not reached\n" << windows();
        setClock(minute(FirstMinute + n));
        ASSERT_TRUE(waitUntil([&] { return shown(ReminderTitle); })) << when << ": no reminder\n"
                                                                     << windows();
        const unsigned long reminder = windowId(ReminderTitle);
        EXPECT_TRUE(settles([&] { return activeWindow() == reminder; }))
            << when << ": the reminder is not active\n"
            << windows();
        x("xdotool key --clearmodifiers Return");
        if (!waitUntil([&] { return !shown(ReminderTitle); }, std::chrono::seconds(3))) {
            ADD_FAILURE() << when << ": Return did not mark it done\n" << windows();
            // Given the keyboard by the window manager, it goes, and the run goes on.
            x("xdotool windowactivate --sync " + std::to_string(reminder));
            x("xdotool key --clearmodifiers Return");
            ASSERT_TRUE(waitUntil([&] { return !shown(ReminderTitle); })) << when;
        }
        ASSERT_TRUE(state.leave()) << when << ": the state was not left\n" << windows();
    }

    // Return pressed Mark As Done each time: every event is completed in the saved file.
    ASSERT_TRUE(activate(CalendarTitle)) << windows();
    x("xdotool key --clearmodifiers alt+f");
    x("xdotool key --clearmodifiers e");
    ASSERT_EQ(waitForExit(15000), 0) << "the program did not end by Exit";
    const std::string saved = apptest::readFile(directory / "work.cal");
    for (int n = 0; n < Appearances; ++n) {
        const std::string done = "Event=0,1,7,12,22,2026,10," + std::to_string(FirstMinute + n) +
                                 ",1,4,1,0,0,DEFAULT.WAV,Reminder " + std::to_string(n) + "\n";
        EXPECT_NE(saved.find(done), std::string::npos) << "reminder " << n << " not done in\n"
                                                       << saved;
    }
}

}  // namespace
}  // namespace modaltest
