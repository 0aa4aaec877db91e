// A window that a modal dialog disables never covers that dialog: when the program or the
// window manager activates it, the dialog comes to the front and takes the activation, and a
// click on its button works. The ways there: a reminder answered over the calendar options or
// over the Open dialog, and the no-more-room box closed over the event list.
#include "app/modal_fixture.h"

#include "edit/event_list_ids.h"
#include "view/calendar_options_ids.h"

#include <functional>

namespace modaltest {
namespace {

constexpr const char* CalendarTitle = "Nudgelet";
constexpr const char* OptionsTitle = "Calendar Options...";
constexpr const char* ReminderTitle = "Nudgelet Reminder...";
constexpr const char* EventListTitle = "Please select an event...";
constexpr const char* ErrorTitle = "Nudgelet for OS/2 - Error!";
constexpr const char* OpenTitle = "Open a new calendar file...";

using apptest::waitUntil;

// A dialog of the calendar window open when a reminder comes: how it is opened from the
// calendar's menu, and how the user then closes it.
struct DialogUnderReminder {
    const char* title;
    const char* menuKeys[2];
    std::function<void()> close;
};

TEST_F(ModalDisplayTest, DialogsComeBackInFrontWhenTheReminderOverThemIsDone)
{
    startOn({"CalWindow=100,150,1000,600,0", "ShwToDo=0", "NumReminders=2",
             "Event=0,0,7,12,22,2026,10,15,1,4,1,0,0,DEFAULT.WAV,Dentist",
             "Event=0,0,7,12,22,2026,10,16,1,4,1,0,0,DEFAULT.WAV,Barber"},
            "10:14:59");
    if (HasFatalFailure())
        return;
    const DialogUnderReminder cases[] = {
        {OptionsTitle,
         {"alt+o", "c"},
         [&] {
             click(buttonOnScreen(OptionsTitle, CalendarOptionsDialogId, CalendarOptionsOkButton));
         }},
        // Qt's own file dialog, none of the layer's windows.
        {OpenTitle, {"alt+f", "o"}, [&] { x("xdotool key --clearmodifiers Escape"); }},
    };
    int dueMinute = 15;
    for (const DialogUnderReminder& c : cases) {
        ASSERT_TRUE(activate(CalendarTitle)) << windows();
        for (const char* key : c.menuKeys)
            x(std::string("xdotool key --clearmodifiers ") + key);
        ASSERT_TRUE(waitUntil([&] { return activeAbove(c.title, CalendarTitle); }))
            << "no " << c.title << "\n"
            << windows();

        setClock("10:" + std::to_string(dueMinute++) + ":59");  // the next event is due
        ASSERT_TRUE(waitUntil([&] { return activeAbove(ReminderTitle, c.title); }))
            << "no reminder over " << c.title << "\n"
            << windows();
        x("xdotool key --clearmodifiers Return");  // Mark As Done
        ASSERT_TRUE(waitUntil([&] { return !shown(ReminderTitle); })) << windows();
        EXPECT_TRUE(settles([&] { return activeAbove(c.title, CalendarTitle); }))
            << "the calendar covers " << c.title << "\n"
            << windows();

        // A click on the calendar, where the dialog leaves it free: the window manager
        // activates and raises the calendar, and the dialog comes back in front of it.
        int cx = 0, cy = 0, cw = 0, ch = 0, dx = 0, dy = 0, dw = 0, dh = 0;
        ASSERT_TRUE(server.findWindow(CalendarTitle, 5000, &cx, &cy, &cw, &ch));
        ASSERT_TRUE(server.findWindow(c.title, 5000, &dx, &dy, &dw, &dh));
        const ScreenPoint free{cx + 30, cy + ch / 2};
        ASSERT_LT(free.x, dx) << c.title << " covers the calendar's left side";
        click(free);
        EXPECT_TRUE(settles([&] { return activeAbove(c.title, CalendarTitle); }))
            << "the calendar covers " << c.title << " after a click on it\n"
            << windows();

        c.close();
        EXPECT_TRUE(waitUntil([&] { return !shown(c.title); })) << c.title << " did not close\n"
                                                                << windows();
        EXPECT_TRUE(waitUntil([&] { return activeWindow() == windowId(CalendarTitle); }))
            << windows();
    }
}

TEST_F(ModalDisplayTest, EventListComesBackInFrontWhenTheNoRoomBoxCloses)
{
    std::vector<std::string> lines{"CalWindow=200,150,800,600,0", "ShwToDo=0", "NumReminders=254"};
    for (int i = 0; i < 254; ++i)
        lines.push_back(apptest::eventLine(i % 28 + 1, "Event " + std::to_string(i)));
    startOn(lines, "10:14:59");
    if (HasFatalFailure())
        return;
    // The middle of the calendar window is a day of the month (rows 2 to 5 of six always are).
    int cx = 0, cy = 0, cw = 0, ch = 0;
    ASSERT_TRUE(server.findWindow(CalendarTitle, 5000, &cx, &cy, &cw, &ch));
    // Double-clicked again should a loaded machine have made two clicks of it.
    ASSERT_TRUE(waitUntil([&] {
        if (!shown(EventListTitle))
            x("xdotool mousemove " + std::to_string(cx + cw / 2) + " " +
              std::to_string(cy + ch / 2) + " click --repeat 2 --delay 60 1");
        return waitUntil([&] { return shown(EventListTitle); }, std::chrono::seconds(3));
    })) << "no event list\n"
        << windows();
    ASSERT_TRUE(waitUntil([&] { return activeAbove(EventListTitle, CalendarTitle); }))
        << "no event list\n"
        << windows();

    click(buttonOnScreen(EventListTitle, EventListDialogId, EventListNewButton));
    ASSERT_TRUE(waitUntil([&] { return activeAbove(ErrorTitle, EventListTitle); }))
        << "no box saying there is no more room\n"
        << windows();
    x("xdotool key --clearmodifiers Return");
    ASSERT_TRUE(waitUntil([&] { return !shown(ErrorTitle); })) << windows();

    EXPECT_TRUE(settles([&] { return activeAbove(EventListTitle, CalendarTitle); }))
        << "the calendar covers the event list\n"
        << windows();
    click(buttonOnScreen(EventListTitle, EventListDialogId, EventListDoneButton));
    EXPECT_TRUE(waitUntil([&] { return !shown(EventListTitle); }))
        << "a click on Done did not close the event list\n"
        << windows();
}

}  // namespace
}  // namespace modaltest
