// The reminder options dialog from the Options menu: what it shows, what OK stores, and that
// Escape and Close store nothing.
#include "remind_fixture.h"

#include "remind/reminder_options_ids.h"
#include "resources/resource_ids.h"

namespace remindtest {
namespace {

// Drives the reminder options dialog through a handler that is registered first and runs while the
// menu command has the dialog open. The handler reads or turns the spin buttons and then leaves
// the dialog, and the global settings are compared after the command returns. Cases share one test
// body, so each begins with TearDown and SetUp to drop what the previous one stored.
struct ShownCase {
    const char* what;
    std::vector<std::string> lines;  // of the calendar file
    LONG snooze, replay, days;
};

// The settings as the spin buttons show them; one outside its range shows as the nearest.
TEST_F(RemindTest, OptionsShowTheSettingsInRange)
{
    // The upper limit is 180 for all three, and 181 tests the first value past it. At the bottom
    // the limits differ: a snooze of 0 shows as 1, while the other two may be 0.
    const ShownCase cases[] = {
        {"defaults", {}, 9, 5, 7},
        {"above the ranges",
         {"SnoozeTime=200", "ReplaySound=250", "DaysInAdvance=181"},
         180,
         180,
         180},
        {"at the bottom", {"SnoozeTime=0", "ReplaySound=0", "DaysInAdvance=0"}, 1, 0, 0},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        startAt({}, 10, 0, 0, c.lines);
        HWND owner = NULLHANDLE;
        // Stays empty if the dialog never opens, so the comparison below fails then too.
        std::vector<LONG> shown;
        pmtest::onDialog(ReminderOptionsDialogId, [&](HWND dialog) {
            owner = WinQueryWindow(dialog, QW_OWNER);
            for (ULONG id : {SnoozeTimeSpin, ReplaySoundSpin, DaysInAdvanceSpin})
                shown.push_back(pmtest::spinValue(dialog, id));
            pmtest::clickItem(dialog, ReminderOptionsOkButton);
        });
        command(CmdReminderOptions);
        EXPECT_EQ(shown, (std::vector<LONG>{c.snooze, c.replay, c.days}));
        EXPECT_EQ(owner, viewState.handles.calendar.client);
        // OK stores what the spin buttons show.
        EXPECT_EQ(
            std::vector<int>({settings.SnoozeTime, settings.ReplaySound, settings.DaysInAdvance}),
            std::vector<int>({int(c.snooze), int(c.replay), int(c.days)}));
    }
}

enum class Leave {
    Ok,
    Escape,
    Close
};

TEST_F(RemindTest, OnlyOkStoresTheChangedOptions)
{
    for (Leave leave : {Leave::Ok, Leave::Escape, Leave::Close}) {
        SCOPED_TRACE(int(leave));
        TearDown();
        SetUp();
        startAt({}, 10, 0, 0);
        pmtest::onDialog(ReminderOptionsDialogId, [&](HWND dialog) {
            // From the defaults 9, 5 and 7 these steps give 15, 0 and 8, so a stored change shows
            // in every setting.
            pmtest::spinUp(dialog, SnoozeTimeSpin, 6);
            pmtest::spinDown(dialog, ReplaySoundSpin, 5);
            pmtest::spinUp(dialog, DaysInAdvanceSpin, 1);
            switch (leave) {
            case Leave::Ok:
                pmtest::clickItem(dialog, ReminderOptionsOkButton);
                break;
            case Leave::Escape:
                pmtest::key(VK_ESC);
                break;
            case Leave::Close:
                WinPostMsg(dialog, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE),
                           MPFROM2SHORT(CMDSRC_MENU, FALSE));
                break;
            }
            // The close message is only posted, so the queue has to run before the handler
            // returns.
            pmtest::runUntilIdle();
        });
        command(CmdReminderOptions);
        std::vector<int> stored{settings.SnoozeTime, settings.ReplaySound, settings.DaysInAdvance};
        std::vector<int> expected =
            leave == Leave::Ok ? std::vector<int>{15, 0, 8} : std::vector<int>{9, 5, 7};
        EXPECT_EQ(stored, expected);
    }
}

}  // namespace
}  // namespace remindtest
