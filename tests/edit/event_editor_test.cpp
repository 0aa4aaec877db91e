// The event editor: how it shows an event, the clicks that write it at once, OK and Cancel,
// the day range of the shown month, the name's limit, the sound file and the suppression of
// reminders while it is open.
#include "edit_fixture.h"

#include "common/file_dialog.h"

#include <filesystem>

namespace edittest {
namespace {

using pmtest::clickItem;
using pmtest::isChecked;
using pmtest::isEnabled;
using pmtest::spinText;
using pmtest::spinValue;

void ok(HWND dialog)
{
    clickItem(dialog, EditorOkButton);
}
void cancel(HWND dialog)
{
    clickItem(dialog, EditorCancelButton);
}

class EditorTest : public EditTest {};

TEST_F(EditorTest, EveryYearEventShowsDashesAndItsBoxGivesTheDisplayedYear)
{
    startWith({eventAt(6, 12, EveryYear, "yearly")});
    // The month shown in the calendar has to be set before the editor opens: when the every year
    // box is cleared, the event takes this year, 1995, and not today's.
    showMonth(3, 1995);
    edit("yearly", [](HWND d) {
        EXPECT_EQ(spinText(d, EditorYearSpin), "----");
        EXPECT_TRUE(isChecked(d, EditorEveryYearBox));
        EXPECT_FALSE(isEnabled(d, EditorYearSpin));
        EXPECT_FALSE(isEnabled(d, EditorYearLabel));
        clickItem(d, EditorEveryYearBox);
        EXPECT_EQ(eventNamed("yearly")->year(), 1995) << "written at the click";
        EXPECT_EQ(spinText(d, EditorYearSpin), "1995");
        EXPECT_EQ(spinLimits(d, EditorYearSpin), (std::pair<LONG, LONG>{1900, 2200}));
        EXPECT_TRUE(isEnabled(d, EditorYearSpin));
        EXPECT_TRUE(isEnabled(d, EditorYearLabel));
        cancel(d);
    });
    EXPECT_EQ(eventNamed("yearly")->year(), 1995) << "Cancel does not undo the click";
}

TEST_F(EditorTest, EveryMonthEventShowsDashesAndItsBoxGivesTheDisplayedMonth)
{
    startWith({eventAt(EveryMonth, 31, 1995, "monthly")});
    showMonth(4, 1995);
    edit("monthly", [](HWND d) {
        EXPECT_EQ(spinText(d, EditorMonthSpin), "--------");
        EXPECT_TRUE(isChecked(d, EditorEveryMonthBox));
        EXPECT_FALSE(isEnabled(d, EditorMonthSpin));
        EXPECT_FALSE(isEnabled(d, EditorMonthLabel));
        EXPECT_EQ(spinLimits(d, EditorDaySpin), (std::pair<LONG, LONG>{1, 31}));
        clickItem(d, EditorEveryMonthBox);
        EXPECT_EQ(eventNamed("monthly")->month(), 4);
        EXPECT_EQ(spinText(d, EditorMonthSpin), "April");
        EXPECT_TRUE(isEnabled(d, EditorMonthSpin));
        // April has 30 days: the 31st the event had moves to the 30th.
        EXPECT_EQ(spinLimits(d, EditorDaySpin), (std::pair<LONG, LONG>{1, 30}));
        EXPECT_EQ(spinValue(d, EditorDaySpin), 30);
        ok(d);
    });
    EXPECT_EQ(eventNamed("monthly")->month(), 4);
    EXPECT_EQ(eventNamed("monthly")->day(), 30);
}

// The day spin offers the days of the month and year shown, also after the spins turn.
struct DayRangeCase {
    // The text is also the event's name in the file, by which the test finds the event again. The
    // rows therefore need different texts, and none longer than 80 characters, because OK cuts a
    // name there.
    const char* what;
    int month, day, year;
    int monthTurns, yearTurns;
    LONG lastDay, dayShown;
};

TEST_F(EditorTest, DaySpinOffersTheDaysOfTheShownMonth)
{
    // A day past the new end is pulled back to it: 31 January 1996 turned to February becomes 29,
    // and 29 February 1996 turned to 1997 becomes 28. A longer month does not push the day
    // forward. For the event of every year the displayed year, 1995, settles whether February has
    // a 29th, so the spin ends at 28.
    const DayRangeCase cases[] = {
        {"10 February 1996, a leap year", 2, 10, 1996, 0, 0, 29, 10},
        {"10 February 1995", 2, 10, 1995, 0, 0, 28, 10},
        {"31 March turned to April", 3, 31, 1995, 1, 0, 30, 30},
        {"31 January 1996 turned to February", 1, 31, 1996, 1, 0, 29, 29},
        {"29 February 1996 turned to 1997", 2, 29, 1996, 0, 1, 28, 28},
        {"30 April turned back to March keeps the 30th", 4, 30, 1995, -1, 0, 31, 30},
        {"December turned round to January", 12, 5, 1995, 1, 0, 31, 5},
        {"every year on 29 February, month view in 1995", 2, 29, EveryYear, 0, 0, 28, 28},
    };
    std::vector<std::string> lines;
    for (const DayRangeCase& c : cases)
        lines.push_back(eventAt(c.month, c.day, c.year, c.what));
    startWith(lines);
    showMonth(6, 1995);
    for (const DayRangeCase& c : cases) {
        edit(c.what, [&c](HWND d) {
            if (c.monthTurns > 0)
                pmtest::spinUp(d, EditorMonthSpin, c.monthTurns);
            if (c.monthTurns < 0)
                pmtest::spinDown(d, EditorMonthSpin, -c.monthTurns);
            if (c.yearTurns > 0)
                pmtest::spinUp(d, EditorYearSpin, c.yearTurns);
            EXPECT_EQ(spinLimits(d, EditorDaySpin), (std::pair<LONG, LONG>{1, c.lastDay}))
                << c.what;
            EXPECT_EQ(spinValue(d, EditorDaySpin), c.dayShown) << c.what;
            ok(d);
        });
        // Looked up by name and not by position, since editEvent sorts the table and the event may
        // have moved. OK stores the day shown, so the every year event of 29 February is kept as
        // the 28th.
        EXPECT_EQ(eventNamed(c.what)->day(), c.dayShown) << c.what;
    }
}

TEST_F(EditorTest, TimeShowsTheHourPlainAndTheMinuteWithTwoDigits)
{
    startWith({eventAt(1, 20, 2024, "early", 7, 9, 5)});
    edit("early", [](HWND d) {
        EXPECT_EQ(spinText(d, EditorHourSpin), "9");
        EXPECT_EQ(spinText(d, EditorMinuteSpin), "05");
        pmtest::spinUp(d, EditorHourSpin, 15);     // 9 + 15 wraps round to 0
        pmtest::spinDown(d, EditorMinuteSpin, 6);  // 5 - 6 wraps round to 59
        ok(d);
    });
    EXPECT_EQ(eventNamed("early")->hour(), 0);
    EXPECT_EQ(eventNamed("early")->minute(), 59);
}

TEST_F(EditorTest, ReminderBoxDisablesItsControlsAndKeepsTheStoredValues)
{
    // After the time come the reminder fields: on, kind 5 for audible, by minutes, 45 minutes, 2
    // days, then the sound file. Kind, unit, minutes and sound file differ from what eventAt
    // writes, so falling back to those values would show at the end.
    startWith({"Event=1,0,7,1,20,2024,10,0,1,5,1,45,2,/snd/bell.wav,lead"});
    const std::vector<ULONG> reminderControls = {
        EditorMinutesSpin,  EditorDaysSpin,    EditorByMinutesRadio, EditorByDaysRadio,
        EditorMinutesLabel, EditorDaysLabel,   EditorVisualRadio,    EditorAudibleRadio,
        EditorBothRadio,    EditorSoundButton, EditorSoundField};
    edit("lead", [&](HWND d) {
        EXPECT_TRUE(isChecked(d, EditorAudibleRadio));
        EXPECT_TRUE(isChecked(d, EditorByMinutesRadio));
        EXPECT_EQ(spinValue(d, EditorMinutesSpin), 45);
        EXPECT_EQ(spinLimits(d, EditorMinutesSpin), (std::pair<LONG, LONG>{0, 255}));
        EXPECT_EQ(pmtest::itemText(d, EditorSoundField), "/snd/bell.wav");
        // The box is clicked three times: off, on again, off. The second click shows that the
        // controls come back with their values. The third leaves the reminder off for OK, which
        // must still keep the kind, the 45 minutes and the sound file although their controls are
        // disabled.
        clickItem(d, EditorReminderBox);
        EXPECT_EQ(eventNamed("lead")->reminderOn(), 0);
        for (ULONG id : reminderControls)
            EXPECT_FALSE(isEnabled(d, id)) << "control " << id << " with the reminder off";
        clickItem(d, EditorReminderBox);
        for (ULONG id : reminderControls)
            EXPECT_TRUE(isEnabled(d, id)) << "control " << id << " with the reminder on";
        EXPECT_EQ(spinValue(d, EditorMinutesSpin), 45);
        EXPECT_TRUE(isChecked(d, EditorAudibleRadio));
        clickItem(d, EditorReminderBox);
        ok(d);
    });
    const Event* e = eventNamed("lead");
    EXPECT_EQ(e->reminderOn(), 0);
    EXPECT_EQ(e->reminderKind(), ReminderAudible);
    EXPECT_EQ(e->remindByMinutes(), 1);
    EXPECT_EQ(e->minutesBefore(), 45);
    EXPECT_EQ(e->soundFile().value_or(""), "/snd/bell.wav");
}

TEST_F(EditorTest, ClicksWriteAtOnceAndCancelKeepsThem)
{
    // eventAt writes kind 4 and a lead by days, so both clicks change the event, and the checks
    // after Cancel cannot pass on the starting values.
    startWith({eventAt(1, 20, 2024, "kind")});
    edit("kind", [](HWND d) {
        clickItem(d, EditorAudibleRadio);
        clickItem(d, EditorByMinutesRadio);
        cancel(d);
    });
    EXPECT_EQ(eventNamed("kind")->reminderKind(), ReminderAudible);
    EXPECT_EQ(eventNamed("kind")->remindByMinutes(), 1);
}

// The two lead radio buttons, each beside its spin, exclude each other whether clicked or
// reached with the arrow keys, and the event follows the one checked.
TEST_F(EditorTest, LeadRadioButtonsExcludeEachOther)
{
    startWith({eventAt(1, 20, 2024, "lead")});  // reminded by days
    std::vector<std::string> seen;
    edit("lead", [&](HWND d) {
        // Records the checked buttons together with the field of the event. Both checked would
        // give minutesdays and neither an empty word, so a failed exclusion shows in the list, as
        // does an event that does not follow the button.
        auto shown = [&] {
            seen.push_back(std::string(isChecked(d, EditorByMinutesRadio) ? "minutes" : "") +
                           (isChecked(d, EditorByDaysRadio) ? "days" : "") + " " +
                           std::to_string(eventNamed("lead")->remindByMinutes()));
        };
        shown();
        clickItem(d, EditorByMinutesRadio);
        shown();
        clickItem(d, EditorByDaysRadio);
        shown();
        pmtest::key(VK_DOWN);  // past the days spin and round to the minutes radio
        shown();
        pmtest::key(VK_UP);
        shown();
        cancel(d);
    });
    EXPECT_EQ(seen,
              (std::vector<std::string>{"days 0", "minutes 1", "days 0", "minutes 1", "days 0"}));
}

TEST_F(EditorTest, OkWithBothBoxesStoresEveryMonthOfEveryYear)
{
    startWith({eventAt(3, 10, 1995, "both")});
    EXPECT_TRUE(edit("both", [](HWND d) {
        clickItem(d, EditorEveryMonthBox);
        clickItem(d, EditorEveryYearBox);
        ok(d);
    }));
    EXPECT_EQ(eventNamed("both")->month(), EveryMonth);
    EXPECT_EQ(eventNamed("both")->year(), EveryYear);
}

TEST_F(EditorTest, OkWritesTheOtherFields)
{
    // The event starts off the To Do list and not completed, so both clicks set a flag. The spins
    // then give 7 + 3 = 10 days ahead, 2 + 5 = 7 days before, 0 - 1 = 255 minutes, January + 2 =
    // March and 2024 + 1 = 2025.
    startWith({"Event=0,0,7,1,20,2024,10,0,1,4,0,0,2,DEFAULT.WAV,plain"});
    edit("plain", [](HWND d) {
        clickItem(d, EditorCompletedBox);
        clickItem(d, EditorToDoBox);
        pmtest::spinUp(d, EditorDaysAheadSpin, 3);
        pmtest::spinUp(d, EditorDaysSpin, 5);
        pmtest::spinDown(d, EditorMinutesSpin, 1);  // 0 wraps round to 255
        pmtest::spinUp(d, EditorMonthSpin, 2);
        pmtest::spinUp(d, EditorYearSpin, 1);
        ok(d);
    });
    const Event* e = eventNamed("plain");
    EXPECT_EQ(e->completed(), 1);
    EXPECT_EQ(e->onToDoList(), 1);
    EXPECT_EQ(e->toDoDaysAhead(), 10);
    EXPECT_EQ(e->daysBefore(), 7);
    EXPECT_EQ(e->minutesBefore(), 255) << "the longest lead keeps its bits";
    EXPECT_EQ(e->month(), 3);
    EXPECT_EQ(e->year(), 2025);
    EXPECT_EQ(e->day(), 20);
    EXPECT_EQ(e->eventMinute(), MinuteNumber(2025, 3, 20, 10, 0)) << "recomputed";
}

// A lead typed beyond what its spin holds shows the spin's limit at once, and OK, by click or by
// Enter in the spin, stores what is shown.
TEST_F(EditorTest, TypedLeadsStoreWhatTheSpinShows)
{
    struct Case {
        ULONG spin;
        const char* typed;
        bool enter;  // OK by Enter in the spin rather than Tab and a click
        const char* shown;
        int stored;
    };
    // 300 is above the 255 minutes one spin holds and 45 above the 30 days of the other, so both
    // show the limit. 250 is inside the range and must come through unchanged, which rules out a
    // spin that jumps to its limit whatever is typed.
    const Case cases[] = {
        {EditorMinutesSpin, "300", false, "255", 255},
        {EditorMinutesSpin, "300", true, "255", 255},
        {EditorMinutesSpin, "250", true, "250", 250},
        {EditorDaysSpin, "45", false, "30", 30},
    };
    startWith({eventAt(1, 20, 2024, "lead")});
    for (const Case& c : cases) {
        std::string shown;
        edit("lead", [&](HWND d) {
            WinSetDlgItemText(d, c.spin, "");
            pmtest::typeInto(d, c.spin, c.typed);
            if (!c.enter)
                pmtest::key(VK_TAB);
            // Read before OK, since the dialog and its spin are gone afterwards. In the rows with
            // Enter the focus has not left the spin yet, so the limit must already show after the
            // last key.
            shown = spinText(d, c.spin);
            if (c.enter)
                pmtest::key(VK_NEWLINE);
            else
                ok(d);
        });
        const Event* e = eventNamed("lead");
        EXPECT_EQ(shown, c.shown) << c.typed;
        EXPECT_EQ(c.spin == EditorMinutesSpin ? e->minutesBefore() : e->daysBefore(), c.stored)
            << c.typed;
    }
}

// What OK makes of the name field: at most 80 characters, never a split one; empty is none.
TEST_F(EditorTest, NameIsCutToEightyCharacters)
{
    struct Case {
        const char* what;
        std::string typed;
        std::optional<std::string> stored;
    };
    std::string e80, euro80;
    // Builds 80 characters of 160 bytes and 80 of 240 bytes. The limit counts characters: a cut at
    // 80 bytes would leave 40 of the first kind, and 26 and two thirds of the second, which splits
    // a character.
    for (int i = 0; i < 80; ++i) {
        e80 += "\xC3\xA9";         // é, two bytes
        euro80 += "\xE2\x82\xAC";  // €, three bytes
    }
    const Case cases[] = {
        {"empty", "", std::nullopt},
        {"81 letters", std::string(81, 'a'), std::string(80, 'a')},
        {"80 two-byte characters", e80, e80},
        {"81 three-byte characters", euro80 + "\xE2\x82\xAC", euro80},
    };
    startWith({eventAt(1, 20, 2024, "name")});
    for (const Case& c : cases) {
        edit("name", [&c](HWND d) {
            WinSetDlgItemText(d, EditorNameField, c.typed.c_str());
            ok(d);
        });
        ASSERT_EQ(eventCount(), 1);
        // The event is taken by position because its name has just been changed or removed. The
        // leading colons pick the program's table lookup; without them the name would mean the
        // function that writes event lines. The name is put back afterwards so that edit() finds
        // the event in the next round.
        EXPECT_EQ(::eventAt(0)->name(), c.stored) << c.what;
        ::eventAt(0)->setName("name");
    }
}

TEST_F(EditorTest, SoundFileChosenIsStoredAndItsDirectoryRemembered)
{
    fs::create_directories(directory / "sounds");
    writeFile(directory / "sounds" / "BELL.WAV", "RIFF");
    const std::string bell = (directory / "sounds" / "BELL.WAV").string();
    const std::string soundsDirectory = (directory / "sounds").string() + "/";
    startWith({eventAt(1, 20, 2024, "sound")});
    std::string openedFirst, openedCancelled;
    edit("sound", [&](HWND d) {
        // The answer is in place before the click that leads to the file dialog. The second
        // argument receives what the dialog was opened with; for this first one the test checks
        // just the pattern at the end, not the directory.
        answerFileDialog(bell, &openedFirst);
        clickItem(d, EditorSoundButton);
        pmtest::runUntilIdle();
        EXPECT_EQ(pmtest::itemText(d, EditorSoundField), bell);
        EXPECT_EQ(eventNamed("sound")->soundFile().value_or(""), bell) << "written at once";
        answerFileDialog("", &openedCancelled);
        clickItem(d, EditorSoundButton);
        pmtest::runUntilIdle();
        cancel(d);
    });
    EXPECT_EQ(openedFirst.substr(openedFirst.size() - 5), "*.WAV");
    // The second dialog opens where the first file was chosen: the directory is kept and the file
    // name gives way to the *.WAV pattern. The sound file chosen first is still stored after it.
    EXPECT_EQ(openedCancelled, soundsDirectory + "*.WAV");
    EXPECT_EQ(eventNamed("sound")->soundFile().value_or(""), bell);
    EXPECT_EQ(std::string(viewState.fileDialog.szFullFile), soundsDirectory)
        << "the next file dialog of the program opens there";
}

TEST_F(EditorTest, EditEventSortsTheTableAfterOkAndCancel)
{
    startWith({eventAt(1, 10, 2024, "first"), eventAt(1, 20, 2024, "second"),
               eventAt(1, 30, 2024, "third")});
    // Day 10 turned up by 15 is the 25th, which lies between the 20th and the 30th, so the event
    // must land in the middle of the table. The result is true because the editor closes with OK.
    EXPECT_TRUE(edit("first", [](HWND d) {
        pmtest::spinUp(d, EditorDaySpin, 15);
        ok(d);
    }));
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"second", "first", "third"}));
    // The result is false for Cancel, and yet the table has to be sorted again: the click on the
    // box has already changed the year in the event, and keeping the old order would leave an
    // every year event before a dated one.
    EXPECT_FALSE(edit("second", [](HWND d) {
        clickItem(d, EditorEveryYearBox);  // written at once: every year sorts last
        cancel(d);
    }));
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"first", "third", "second"}));
}

// Reminders stay off while the editor is open and come back as they were however it closes.
TEST_F(EditorTest, SuppressionComesBackAfterEveryWayOut)
{
    struct Case {
        const char* what;
        std::uint8_t before;
        std::function<void(HWND)> close;
        bool result;
    };
    // The last row starts with the value 1. Closing the editor must put back the value it found,
    // not simply 0, or reminders would come on again too early when the editor was opened from
    // one.
    const Case cases[] = {
        {"OK", 0, [](HWND d) { ok(d); }, true},
        {"Cancel", 0, [](HWND d) { cancel(d); }, false},
        {"Escape", 0,
         [](HWND d) {
             pmtest::focusItem(d, EditorNameField);
             pmtest::key(VK_ESC);
         },
         false},
        {"Close", 0,
         [](HWND d) {
             WinPostMsg(d, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPVOID);
             pmtest::runUntilIdle();
         },
         false},
        {"Enter", 0,
         [](HWND d) {
             pmtest::focusItem(d, EditorNameField);
             pmtest::key(VK_NEWLINE);
         },
         true},
        {"OK, opened from a reminder", 1, [](HWND d) { ok(d); }, true},
    };
    startWith({eventAt(1, 20, 2024, "quiet")});
    for (const Case& c : cases) {
        viewState.clock.remindersSuppressed = c.before;
        bool result = edit("quiet", [&c](HWND d) {
            EXPECT_EQ(viewState.clock.remindersSuppressed, 1) << c.what;
            c.close(d);
        });
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(viewState.clock.remindersSuppressed, c.before) << c.what;
    }
}

}  // namespace
}  // namespace edittest
