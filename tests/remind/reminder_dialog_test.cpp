// The reminder dialog: what it shows, its answers and the state every way out leaves; and the
// deferral rules, case by case.
#include "remind_fixture.h"

#include "edit/event_editor_ids.h"
#include "remind/minute_clock.h"
#include "remind/reminder_dialog.h"

namespace remindtest {
namespace {

struct DeferCase {
    const char* what;
    int snooze;
    EventSpec event;
    int year, month, day, hour, minute;  // when Defer is pressed
    // Afterwards: the event's date and time, its lead, and when it is reminded next.
    int eventYear, eventMonth, eventDay, eventHour, eventMinute;
    int lead;
    int remindMonth, remindDay, remindHour, remindMinute;
};

TEST(Deferral, RulesByMinutesAndByDays)
{
    // One case a pair of rows: the event, when it is deferred, and what follows.
    // clang-format off
    const DeferCase cases[] = {
        {"lead 20 at 10:10", 9, {"e", 1995, 6, 20, 10, 30, 4, 1, 20}, 1995, 6, 20, 10, 10,
         1995, 6, 20, 10, 30, 11, 6, 20, 10, 19},
        {"lead 20 at 10:25", 9, {"e", 1995, 6, 20, 10, 30, 4, 1, 20}, 1995, 6, 20, 10, 25,
         1995, 6, 20, 10, 30, 2, 6, 20, 10, 28},
        {"lead 5 at 10:25", 9, {"e", 1995, 6, 20, 10, 30, 4, 1, 5}, 1995, 6, 20, 10, 25,
         1995, 6, 20, 10, 34, 0, 6, 20, 10, 34},
        {"no lead at 10:30", 9, {"e", 1995, 6, 20, 10, 30, 4, 1, 0}, 1995, 6, 20, 10, 30,
         1995, 6, 20, 10, 39, 0, 6, 20, 10, 39},
        {"New Year's Eve", 9, {"e", 1995, 12, 31, 23, 55, 4, 1, 0}, 1995, 12, 31, 23, 55,
         1996, 1, 1, 0, 4, 0, 1, 1, 0, 4},
        {"snooze 180", 180, {"e", 1995, 6, 20, 10, 50, 4, 1, 0}, 1995, 6, 20, 10, 50,
         1995, 6, 20, 13, 50, 0, 6, 20, 13, 50},
        {"event tomorrow", 9, {"e", 1995, 6, 21, 0, 10, 4, 1, 30}, 1995, 6, 20, 23, 40,
         1995, 6, 21, 0, 10, 21, 6, 20, 23, 49},
        {"days, on time", 9, {"e", 1995, 6, 20, 10, 0, 4, 0, 0, 3}, 1995, 6, 17, 10, 0,
         1995, 6, 20, 10, 0, 2, 6, 18, 10, 0},
        {"days, a day late", 9, {"e", 1995, 6, 20, 10, 0, 4, 0, 0, 3}, 1995, 6, 18, 11, 0,
         1995, 6, 20, 10, 0, 1, 6, 19, 10, 0},
        {"days, today 1995", 9, {"e", 1995, 2, 28, 9, 0, 4, 0, 0, 0}, 1995, 2, 28, 9, 30,
         1995, 3, 1, 9, 0, 0, 3, 1, 9, 0},
        {"days, today 1996", 9, {"e", 1996, 2, 28, 9, 0, 4, 0, 0, 0}, 1996, 2, 28, 9, 30,
         1996, 2, 29, 9, 0, 0, 2, 29, 9, 0},
        {"every year, its time come", 9, {"e", 1, 6, 20, 10, 30, 4, 1, 0}, 1995, 6, 20, 10, 30,
         1995, 6, 20, 10, 39, 0, 6, 20, 10, 39},
    };
    // clang-format on
    pmtest::Session session;
    for (const DeferCase& c : cases) {
        SCOPED_TRACE(c.what);
        clearEvents();
        settings = Settings{};
        settings.SnoozeTime = std::uint8_t(c.snooze);
        appendSpec(c.event);
        pmtest::setClock(USHORT(c.year), UCHAR(c.month), UCHAR(c.day), UCHAR(c.hour),
                         UCHAR(c.minute), 30);
        deferReminder(0);
        const Event& e = *eventAt(0);
        EXPECT_EQ(
            std::vector<int>({e.year(), e.month(), e.day(), e.hour(), e.minute()}),
            std::vector<int>({c.eventYear, c.eventMonth, c.eventDay, c.eventHour, c.eventMinute}));
        EXPECT_EQ(c.event.byMinutes ? e.minutesBefore() : e.daysBefore(), c.lead);
        EXPECT_EQ(e.reminderMinute(), MinuteNumber(c.eventYear, c.remindMonth, c.remindDay,
                                                   c.remindHour, c.remindMinute));
    }
    clearEvents();
}

struct LabelCase {
    const char* what;
    int snooze, byMinutes;
    const char* label;
};

// The defer button says by how much; the name is shown in the field.
TEST_F(RemindTest, DeferButtonIsLabelledAtOpening)
{
    for (LabelCase c : {LabelCase{"by minutes", 9, 1, "Defer 9 minutes"},
                        LabelCase{"snooze 180", 180, 1, "Defer 180 minutes"},
                        LabelCase{"by days", 9, 0, "Defer until tomorrow"}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        reminders.clear();
        startAt({{"Dentist at ten", 2026, 6, 10, 10, 16, ReminderVisual, c.byMinutes}}, 10, 15, 42,
                {"SnoozeTime=" + std::to_string(c.snooze)});
        std::string label;
        answerReminder(DeferButton,
                       [&](HWND dialog) { label = pmtest::itemText(dialog, DeferButton); });
        pmtest::advance(18000);
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(reminders, (std::vector<std::string>{"Dentist at ten at 10:16:00"}));
    }
}

enum class WayOut {
    MarkDone,
    Defer,
    Escape,
    Close,
    EraseAsked,
    EraseAtOnce
};

struct WayOutCase {
    const char* what;
    WayOut way;
};

// Every way out: while open, reminders are suppressed and the program's other windows take no
// input; afterwards the flag is back, the answer has acted on the event, and the clock runs
// again on the minute (the audible-only event is given at the next full minute).
TEST_F(RemindTest, EveryWayOutRestoresSuppressionAndTheClock)
{
    const WayOutCase cases[] = {
        {"Mark As Done", WayOut::MarkDone},   {"Defer", WayOut::Defer},
        {"Escape", WayOut::Escape},           {"Close", WayOut::Close},
        {"Erase, asked", WayOut::EraseAsked}, {"Erase at once", WayOut::EraseAtOnce},
    };
    for (const WayOutCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        startAt({{"reminded", 2026, 6, 10, 10, 16},
                 {"next minute", 2026, 6, 10, 10, 18, ReminderAudible}},
                10, 15, 42,
                {c.way == WayOut::EraseAtOnce ? "AskBeforeDelete=0" : "AskBeforeDelete=1"});
        pmtest::onDialog(ReminderDialogId, [&](HWND dialog) {
            if (c.way == WayOut::EraseAsked)
                apptest::answerBoxes(1, MBID_YES);
            EXPECT_EQ(viewState.clock.remindersSuppressed, 1);
            EXPECT_FALSE(WinIsWindowEnabled(viewState.handles.calendar.frame));
            EXPECT_FALSE(WinIsWindowEnabled(viewState.handles.toDo.frame));
            EXPECT_NE(WinQueryWindowULong(dialog, QWL_STYLE) & FS_SYSMODAL, 0u);
            pmtest::advance(70000);  // 10:17:10: no tick meanwhile, the clock is stopped
            EXPECT_FALSE(findEvent("next minute")->completed());
            switch (c.way) {
            case WayOut::MarkDone:
                pmtest::clickItem(dialog, MarkDoneButton);
                break;
            case WayOut::Defer:
                pmtest::clickItem(dialog, DeferButton);
                break;
            case WayOut::Escape:
                pmtest::key(VK_ESC);
                break;
            case WayOut::Close:
                WinPostMsg(dialog, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE),
                           MPFROM2SHORT(CMDSRC_MENU, FALSE));
                break;
            case WayOut::EraseAsked:
            case WayOut::EraseAtOnce:
                pmtest::clickItem(dialog, EraseButton);
                break;
            }
            pmtest::runUntilIdle();
        });
        pmtest::advance(18000);
        EXPECT_EQ(pmtest::pendingModalHandlers(), 0u);
        EXPECT_EQ(viewState.clock.remindersSuppressed, 0);
        EXPECT_TRUE(WinIsWindowEnabled(viewState.handles.calendar.frame));
        Event* reminded = findEvent("reminded");
        switch (c.way) {
        case WayOut::MarkDone:
            ASSERT_TRUE(reminded);
            EXPECT_EQ(reminded->completed(), 1);
            break;
        case WayOut::Defer:
        case WayOut::Escape:
        case WayOut::Close:
            ASSERT_TRUE(reminded);  // its time has come: it moves on by the snooze time
            EXPECT_EQ(reminded->minute(), 26);
            EXPECT_EQ(reminded->completed(), 0);
            break;
        case WayOut::EraseAsked:
        case WayOut::EraseAtOnce:
            EXPECT_FALSE(reminded);
            EXPECT_EQ(eventCount(), 1);
            break;
        }
        pmtest::advance(49999);
        EXPECT_FALSE(findEvent("next minute")->completed()) << "at " << clockText();
        pmtest::advance(1);
        EXPECT_TRUE(findEvent("next minute")->completed()) << "at " << clockText();
    }
}

// Opened inside another dialog that suppresses reminders, it leaves the flag as it found it.
TEST_F(RemindTest, SuppressionComesBackAsItWas)
{
    startAt({{"nested", 2026, 6, 10, 10, 16}}, 10, 15, 42);
    viewState.clock.remindersSuppressed = 1;
    viewState.clock.remindedEvent = 0;
    answerReminder(MarkDoneButton);
    WinDlgBox(HWND_DESKTOP, viewState.handles.calendar.client, reminderDialogProc, NULLHANDLE,
              ReminderDialogId, nullptr);
    EXPECT_EQ(viewState.clock.remindersSuppressed, 1);
}

// Erase answered No leaves the event and the dialog, its replay timer still running.
TEST_F(RemindTest, EraseAnsweredNoKeepsEverything)
{
    startAt({{"kept", 2026, 6, 10, 10, 16}}, 10, 15, 42);
    bool stayed = false;
    answerReminder(0, [&](HWND dialog) {
        apptest::answerBoxes(1, MBID_NO);
        pmtest::clickItem(dialog, EraseButton);
        pmtest::runUntilIdle();
        stayed = WinIsWindowVisible(dialog) && findEvent("kept") != nullptr;
        pmtest::clickItem(dialog, MarkDoneButton);
        pmtest::runUntilIdle();
    });
    pmtest::advance(18000);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(apptest::answeredBoxes.size(), 1u);
    EXPECT_EQ(apptest::answeredBoxes[0].caption, EraseQuestionCaption);
    EXPECT_EQ(apptest::answeredBoxes[0].text, EraseQuestion);
    EXPECT_EQ(apptest::answeredBoxes[0].style, ULONG(MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE));
    ASSERT_TRUE(findEvent("kept"));
    EXPECT_EQ(findEvent("kept")->completed(), 1);
}

// The replay timer's messages while a reminder waits ten minutes unanswered: one posted at
// opening for a reminder of both kinds, then one every ReplaySound minutes.
std::vector<std::string> replayTicks;
MRESULT countReplayTicks(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_TIMER && USHORT(SHORT1FROMMP(mp1)) == ReplayTimerId)
        replayTicks.push_back(clockText());
    return reminderDialogProc(hwnd, msg, mp1, mp2);
}

struct ReplayCase {
    int replay, kind;
    std::vector<std::string> ticks;
};

TEST_F(RemindTest, ReplayTimerFollowsReplaySoundAndTheKind)
{
    const ReplayCase cases[] = {
        {5, ReminderBoth, {"10:16:00", "10:21:00", "10:26:00"}},
        {5, ReminderVisual, {"10:21:00", "10:26:00"}},
        {0, ReminderBoth, {"10:16:00"}},
        {0, ReminderVisual, {}},
    };
    for (const ReplayCase& c : cases) {
        SCOPED_TRACE("ReplaySound " + std::to_string(c.replay) + ", kind " +
                     std::to_string(c.kind));
        TearDown();
        SetUp();
        startAt({{"waiting", 2026, 6, 10, 10, 16, c.kind}}, 10, 16, 0,
                {"ReplaySound=" + std::to_string(c.replay)});
        replayTicks.clear();
        answerReminder(0, [&](HWND dialog) {
            pmtest::advance(10 * 60000 + 30000);
            pmtest::clickItem(dialog, MarkDoneButton);
            pmtest::runUntilIdle();
        });
        viewState.clock.remindedEvent = 0;
        WinDlgBox(HWND_DESKTOP, viewState.handles.calendar.client, countReplayTicks, NULLHANDLE,
                  ReminderDialogId, nullptr);
        EXPECT_EQ(replayTicks, c.ticks);
        replayTicks.clear();
        pmtest::advance(10 * 60000);
        EXPECT_TRUE(replayTicks.empty()) << "the replay timer runs on after the dialog";
    }
}

// Shown whatever state the other windows are in: over a minimised calendar window and a
// hidden To Do list, with the keyboard focus.
TEST_F(RemindTest, ShowsOverAMinimisedCalendarWithTheFocus)
{
    startAt({{"wherever you are", 2026, 6, 10, 10, 16}}, 10, 15, 42);
    WinSetWindowPos(viewState.handles.calendar.frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
    WinShowWindow(viewState.handles.toDo.frame, FALSE);
    pmtest::runUntilIdle();
    bool visible = false, focused = false;
    answerReminder(MarkDoneButton, [&](HWND dialog) {
        visible = WinIsWindowVisible(dialog) != FALSE;
        HWND focus = WinQueryFocus(HWND_DESKTOP);
        focused = focus == dialog || WinIsChild(focus, dialog);
    });
    pmtest::advance(18000);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(focused);
}

}  // namespace
}  // namespace remindtest

namespace remindtest {
namespace {

// Revise Event opens the editor on the reminded event. Cancel keeps the dialog open on the
// same event, found again after the editor's re-sort (the every-year box writes at once and
// moves it to the front), with the suppression still set; OK closes the dialog as every answer
// does.
TEST_F(RemindTest, ReviseFollowsTheEventThroughTheEditor)
{
    for (bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "OK" : "Cancel");
        TearDown();
        SetUp();
        startAt({{"earlier", 2026, 6, 10, 10, 0, ReminderVisual, 1, 0, 0, 0, 0},
                 {"reminded", 2026, 6, 10, 10, 16}},
                10, 15, 42);
        bool editorOpened = false;
        bool stayedOpen = false;
        answerReminder(0, [&](HWND dialog) {
            pmtest::onDialog(EventEditorDialogId, [&](HWND editor) {
                editorOpened = true;
                EXPECT_EQ(viewState.clock.remindersSuppressed, 1);
                if (confirmed) {
                    WinSetDlgItemText(editor, EditorNameField, "revised");
                    pmtest::clickItem(editor, EditorOkButton);
                } else {
                    pmtest::clickItem(editor, EditorEveryYearBox);
                    pmtest::clickItem(editor, EditorCancelButton);
                }
                pmtest::runUntilIdle();
            });
            pmtest::clickItem(dialog, ReviseButton);
            pmtest::runUntilIdle();
            stayedOpen = viewState.clock.remindersSuppressed == 1;  // every way out restores it
            if (stayedOpen) {
                EXPECT_EQ(eventAt(viewState.clock.remindedEvent), findEvent("reminded"));
                pmtest::clickItem(dialog, MarkDoneButton);
                pmtest::runUntilIdle();
            }
        });
        pmtest::advance(18000);
        EXPECT_TRUE(editorOpened);
        EXPECT_EQ(stayedOpen, !confirmed);
        EXPECT_EQ(viewState.clock.remindersSuppressed, 0);
        if (confirmed) {
            ASSERT_TRUE(findEvent("revised"));
            EXPECT_EQ(findEvent("revised")->completed(), 0);
        } else {
            ASSERT_TRUE(findEvent("reminded"));
            EXPECT_EQ(findEvent("reminded")->year(), 1) << "the box's change stays";
            EXPECT_EQ(findEvent("reminded")->completed(), 1) << "Mark As Done found it again";
            EXPECT_EQ(findEvent("earlier")->completed(), 0);
        }
    }
}

}  // namespace
}  // namespace remindtest
