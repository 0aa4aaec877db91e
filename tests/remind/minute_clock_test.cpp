// The minute clock and the due check: when ticks come, which events they remind and in which
// order, under the virtual clock.
#include "remind_fixture.h"

#include "app/commands.h"
#include "platform/seam/sound_seam.h"
#include "remind/minute_clock.h"
#include "resources/resource_ids.h"

#include <csignal>

namespace remindtest {
namespace {

// Audible-only events show each tick without a dialog: they are completed when reminded.
bool completedNow(const std::string& name)
{
    Event* e = findEvent(name);
    return e && e->completed() != 0;
}

struct FirstTickCase {
    const char* name;
    int second;  // of 10:15, when the clock starts
    int hundredths;
    int milliseconds;  // into the hundredth
    ULONG firstInterval;
};

class FirstTickTest : public RemindTest, public ::testing::WithParamInterface<FirstTickCase> {};

// The first tick falls at the next full minute, then one comes every minute on the minute.
TEST_P(FirstTickTest, TicksFallOnFullMinutes)
{
    const FirstTickCase& c = GetParam();
    startAt({{"first", 2026, 6, 10, 10, 16, ReminderAudible},
             {"third", 2026, 6, 10, 10, 18, ReminderAudible}},
            10, 15, c.second, {}, 2026, 6, 10, c.hundredths, c.milliseconds);
    pmtest::advance(c.firstInterval - 1);
    EXPECT_FALSE(completedNow("first")) << "early, at " << clockText();
    pmtest::advance(1);
    EXPECT_TRUE(completedNow("first")) << "at " << clockText();
    pmtest::advance(2 * MinutePeriodMs - 1);
    EXPECT_FALSE(completedNow("third")) << "early, at " << clockText();
    pmtest::advance(1);
    EXPECT_TRUE(completedNow("third")) << "at " << clockText();
    EXPECT_EQ(clockText(), "10:18:00");
}

INSTANTIATE_TEST_SUITE_P(StartedAt, FirstTickTest,
                         ::testing::Values(FirstTickCase{"FromSecond42", 42, 0, 0, 18000},
                                           FirstTickCase{"FromSecond0", 0, 0, 0, 60000},
                                           // Started into a second, it still ticks on the
                                           // minute, not up to a second after it, nor up to
                                           // a hundredth.
                                           FirstTickCase{"FromSecond42AndAHalf", 42, 50, 0, 17500},
                                           FirstTickCase{"FromSecond42AndAHalfAnd7Ms", 42, 50, 7,
                                                         17493},
                                           FirstTickCase{"FromSecond59AndMore", 59, 99, 0, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// A reminder that passed while the program was not running comes at the first tick; two
// visual ones of one minute come one after the other in table order, the second as soon as
// the first has closed, in the same tick.
TEST_F(RemindTest, DueRemindersComeAtTheFirstTickInTableOrder)
{
    startAt({{"later one", 2026, 6, 10, 10, 16},
             {"yesterday's", 2026, 6, 9, 18, 0},
             {"earlier one", 2026, 6, 10, 10, 16}},
            10, 15, 42);
    answerReminder(MarkDoneButton);
    answerReminder(MarkDoneButton);
    answerReminder(MarkDoneButton);
    pmtest::advance(17999);
    EXPECT_TRUE(reminders.empty());
    pmtest::advance(1);
    EXPECT_EQ(reminders,
              (std::vector<std::string>{"yesterday's at 10:16:00", "later one at 10:16:00",
                                        "earlier one at 10:16:00"}));
}

// Completed, reminder off, every year: never due. An audible-only reminder given once is
// not given again. A dialog here would find no handler and fail the test.
TEST_F(RemindTest, EventsThatAreNeverDue)
{
    startAt({{"completed", 2026, 6, 10, 9, 0, ReminderVisual, 1, 0, 0, 1},
             {"reminder off", 2026, 6, 10, 9, 0, ReminderVisual, 1, 0, 0, 0, 0},
             {"every year", 1, 6, 10, 9, 0, ReminderVisual, 1, 30},
             {"every year, days", 1, 1, 1, 0, 0, ReminderVisual, 0, 0, 30},
             {"audible", 2026, 6, 10, 9, 0, ReminderAudible}},
            10, 15, 42);
    pmtest::advance(18000 + 3 * MinutePeriodMs);
    EXPECT_EQ(pmtest::pendingModalHandlers(), 0u);
    EXPECT_TRUE(completedNow("audible"));
    EXPECT_FALSE(completedNow("reminder off"));
    EXPECT_FALSE(completedNow("every year"));
}

// While reminders are suppressed (the event list or the editor is open) ticks raise nothing
// and the clock keeps on the minute; the first tick afterwards raises what fell due meanwhile.
TEST_F(RemindTest, SuppressedTicksRaiseNothingAndRearm)
{
    startAt({{"due", 2026, 6, 10, 10, 17}}, 10, 15, 42);
    viewState.clock.remindersSuppressed = 1;
    pmtest::advance(18000 + 2 * MinutePeriodMs);
    EXPECT_FALSE(viewState.clock.firstTickPending);
    viewState.clock.remindersSuppressed = 0;
    answerReminder(MarkDoneButton);
    pmtest::advance(MinutePeriodMs - 1);
    EXPECT_TRUE(reminders.empty());
    pmtest::advance(1);
    EXPECT_EQ(reminders, (std::vector<std::string>{"due at 10:19:00"}));
}

// With the clock stopped (as while the event list is open) no tick comes; started again, it
// gives what fell due at the next full minute.
TEST_F(RemindTest, StoppedClockGivesNothingUntilRestarted)
{
    startAt({{"due", 2026, 6, 10, 10, 17}}, 10, 15, 42);
    WinStopTimer(viewState.handles.hab, viewState.handles.calendar.client,
                 viewState.clock.minuteTimer);
    pmtest::advance(5 * MinutePeriodMs + 1500);  // 10:20:43.5
    startMinuteClock();
    answerReminder(MarkDoneButton);
    // On the full minute itself, not half a second after it.
    pmtest::advance(16499);
    EXPECT_TRUE(reminders.empty());
    pmtest::advance(1);
    EXPECT_EQ(reminders, (std::vector<std::string>{"due at 10:21:00"}));
}

// Other modal dialogs do not hold reminders back: one opens over the About dialog.
TEST_F(RemindTest, ReminderOpensOverTheAboutDialog)
{
    startAt({{"over About", 2026, 6, 10, 10, 16}}, 10, 15, 42);
    HWND about = NULLHANDLE;
    pmtest::onDialog(AboutDialogId, [&](HWND dialog) {
        about = dialog;
        pmtest::advance(18000);
        WinDismissDlg(dialog, DID_OK);
    });
    answerReminder(MarkDoneButton, [&](HWND dialog) {
        SWP swp{};
        WinQueryWindowPos(dialog, &swp);
        EXPECT_NE(about, NULLHANDLE);
        EXPECT_TRUE(WinIsWindowVisible(about));
    });
    command(CmdAbout);
    EXPECT_EQ(reminders, (std::vector<std::string>{"over About at 10:16:00"}));
}

// A full table: every position is looked at, the last one too.
TEST_F(RemindTest, FullTableIsScannedToTheEnd)
{
    std::vector<EventSpec> events;
    for (int i = 0; i < MaxEvents; ++i)
        events.push_back({"event " + std::to_string(i), 2026, 6, 10, 10, 16, ReminderAudible});
    events.back().kind = ReminderVisual;
    startAt(events, 10, 15, 42);
    ASSERT_EQ(eventCount(), MaxEvents);
    answerReminder(MarkDoneButton);
    pmtest::advance(18000);
    for (int i = 0; i < MaxEvents; ++i)
        EXPECT_TRUE(completedNow("event " + std::to_string(i))) << "event " << i;
    EXPECT_EQ(reminders, (std::vector<std::string>{"event 253 at 10:16:00"}));
}

// The system's request to end, while a reminder's sound plays or its dialog is open, ends the
// scan with that reminder: the program goes on to save and end, and the reminders behind it
// stay due for its next start.
TEST_F(RemindTest, ARequestToEndStopsTheScanAtTheReminderInHand)
{
    for (int kind : {ReminderAudible, ReminderVisual}) {
        SCOPED_TRACE(kind == ReminderAudible ? "SIGTERM while the sound plays"
                                             : "a request to end while the dialog is open");
        TearDown();
        SetUp();
        pmtest::MciRecorder mci;
        if (kind == ReminderAudible)
            mci.raiseAt("play wave wait", SIGTERM);
        else
            answerReminder(0, [](HWND) { WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID); });
        startAt({{"first", 2026, 6, 10, 10, 16, kind},
                 {"second", 2026, 6, 10, 10, 16, ReminderAudible}},
                10, 15, 42);
        pmtest::advance(18000);
        EXPECT_EQ(completedNow("first"), kind == ReminderAudible);
        EXPECT_FALSE(completedNow("second"));
        QMSG msg;
        EXPECT_TRUE(
            WinPeekMsg(viewState.handles.hab, &msg, NULLHANDLE, WM_QUIT, WM_QUIT, PM_REMOVE));
    }
}

// An erased event's successor moves into its position, which the scan has passed: it is
// reminded at the next tick, not in this one.
TEST_F(RemindTest, EventMovedIntoAnErasedPositionComesNextTick)
{
    startAt({{"erased", 2026, 6, 10, 10, 16}, {"moved up", 2026, 6, 10, 10, 16}}, 10, 15, 42,
            {"AskBeforeDelete=0"});
    answerReminder(EraseButton);
    answerReminder(MarkDoneButton);
    pmtest::advance(18000);
    EXPECT_EQ(reminders, (std::vector<std::string>{"erased at 10:16:00"}));
    pmtest::advance(MinutePeriodMs);
    EXPECT_EQ(reminders, (std::vector<std::string>{"erased at 10:16:00", "moved up at 10:17:00"}));
}

struct ClockJumpCase {
    const char* what;
    int hour, minute, second;  // the wall clock, set while the timer waits 30 s more
    const char* nextTick;      // the tick after the one that found itself off the minute
};

class ClockJumpTest : public RemindTest, public ::testing::WithParamInterface<ClockJumpCase> {};

// The machine slept (its wall clock jumped on while the timer did not count) or its clock
// was set: the tick that comes then gives what fell due, and the next is on the minute again.
TEST_P(ClockJumpTest, TickOffTheMinuteRealignsTheClock)
{
    const ClockJumpCase& c = GetParam();
    startAt({{"while asleep", 2026, 6, 10, 10, 30, ReminderAudible}}, 10, 15, 42);
    pmtest::advance(18000 + 30000);  // 10:16:30, the first tick given
    pmtest::setClock(2026, 6, 10, UCHAR(c.hour), UCHAR(c.minute), UCHAR(c.second));
    appendSpec({"on the minute", 2026, 6, 10, c.hour, c.minute + 1, ReminderAudible});
    pmtest::advance(30000);
    EXPECT_EQ(completedNow("while asleep"), c.hour > 10) << "at " << clockText();
    EXPECT_FALSE(completedNow("on the minute")) << "at " << clockText();
    std::string next = c.nextTick;
    while (clockText() < next)
        pmtest::advance(1000);
    EXPECT_EQ(clockText(), next);
    EXPECT_TRUE(completedNow("on the minute")) << "at " << clockText();
}

INSTANTIATE_TEST_SUITE_P(Clock, ClockJumpTest,
                         ::testing::Values(ClockJumpCase{"WokeAfterHours", 13, 45, 10, "13:46:00"},
                                           ClockJumpCase{"SetBack", 9, 50, 20, "09:51:00"}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace remindtest
