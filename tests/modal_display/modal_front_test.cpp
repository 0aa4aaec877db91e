// A window that a modal dialog disables never covers that dialog: when the program or the
// window manager activates it, the dialog comes to the front and takes the activation, and a
// click on its button works. Two ways there: a reminder answered over the calendar options,
// and the no-more-room box closed over the event list.
#include "modal_display/modal_fixture.h"

#include "resources/calendar_options_ids.h"
#include "resources/event_list_ids.h"

namespace modaltest {
namespace {

constexpr const char* CalendarTitle = "Nudgelet";
constexpr const char* OptionsTitle = "Calendar Options...";
constexpr const char* ReminderTitle = "Nudgelet Reminder...";
constexpr const char* EventListTitle = "Please select an event...";
constexpr const char* ErrorTitle = "Nudgelet for OS/2 - Error!";

using apptest::waitUntil;

TEST_F(ModalDisplayTest, OptionsComeBackInFrontWhenTheReminderOverThemIsDone)
{
    startOn({"CalWindow=200,150,800,600,0", "ShwToDo=0", "NumReminders=1",
             "Event=0,0,7,12,22,2026,10,15,1,4,1,0,0,DEFAULT.WAV,Dentist"},
            "10:14:59");
    if (HasFatalFailure())
        return;
    x("xdotool key --clearmodifiers alt+o");
    x("xdotool key --clearmodifiers c");
    ASSERT_TRUE(waitUntil([&] { return activeAbove(OptionsTitle, CalendarTitle); }))
        << "no calendar options\n"
        << windows();

    setClock("10:15:59");  // the dentist is due
    ASSERT_TRUE(waitUntil([&] { return activeAbove(ReminderTitle, OptionsTitle); }))
        << "no reminder over the options\n"
        << windows();
    x("xdotool key --clearmodifiers Return");  // Mark As Done
    ASSERT_TRUE(waitUntil([&] { return !shown(ReminderTitle); })) << windows();

    EXPECT_TRUE(settles([&] { return activeAbove(OptionsTitle, CalendarTitle); }))
        << "the calendar covers its options\n"
        << windows();

    // A click on the calendar, where the options leave it free: the window manager activates
    // and raises the calendar, and the options come back in front of it.
    int cx = 0, cy = 0, cw = 0, ch = 0, ox = 0, oy = 0, ow = 0, oh = 0;
    ASSERT_TRUE(server.findWindow(CalendarTitle, 5000, &cx, &cy, &cw, &ch));
    ASSERT_TRUE(server.findWindow(OptionsTitle, 5000, &ox, &oy, &ow, &oh));
    ScreenPoint free{cx + 40, cy + ch / 2};
    ASSERT_LT(free.x, ox) << "the options cover the calendar's left side";
    click(free);
    EXPECT_TRUE(settles([&] { return activeAbove(OptionsTitle, CalendarTitle); }))
        << "the calendar covers its options after a click on it\n"
        << windows();

    click(buttonOnScreen(OptionsTitle, CalendarOptionsDialogId, CalendarOptionsOkButton));
    EXPECT_TRUE(waitUntil([&] { return !shown(OptionsTitle); }))
        << "a click on OK did not close the options\n"
        << windows();
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == windowId(CalendarTitle); })) << windows();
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
    x("xdotool mousemove " + std::to_string(cx + cw / 2) + " " + std::to_string(cy + ch / 2) +
      " click --repeat 2 --delay 60 1");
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
