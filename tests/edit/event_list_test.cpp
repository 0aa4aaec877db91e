// The event list of a day: which events it lists and how, New Event, Delete Event, Modify
// Event with the way back on Cancel, the full table, and the suppression of reminders.
#include "edit_fixture.h"

#include "common/captions.h"
#include "model/event_identity.h"
#include "model/new_item.h"
#include "todo/todo_list.h"

namespace edittest {
namespace {

using pmtest::clickItem;
using pmtest::isEnabled;
using pmtest::listLines;
using pmtest::listSelection;

// Drives the event list dialog of one day through its buttons, keys and list lines, and compares
// the result with the event table, the message boxes that came up and the reminder flag. A test
// loads a calendar with startWith, picks the month with showMonth, then calls openEventList with a
// day and a callback that works on the open dialog. The callback's last act is to close the list,
// so d is not used afterwards, and checks on the table follow once openEventList has returned.
// What an editor or a message box is to be answered with is set up before the press that brings it
// up, because press runs the queue until it is idle.
class EventListTest : public EditTest {
protected:
    void done(HWND d) { press(d, EventListDoneButton); }
    // A push button posts its command: it has done its work once the queue is idle.
    static void press(HWND d, ULONG id)
    {
        clickItem(d, id);
        pmtest::runUntilIdle();
    }
};

TEST_F(EventListTest, ListsTheDayWithItsRepeatingEvents)
{
    // Nine events go in and five belong to 12 June 1995; the other four each miss by the day, the
    // month or the year. The nameless event is given last but expected second, so the list must
    // follow the table's order and not the order of the input.
    startWith({eventAt(6, 12, 1995, "that day"), eventAt(6, 12, EveryYear, "every year"),
               eventAt(EveryMonth, 12, 1995, "every month of 1995"),
               "Event=0,0,7,13,12,1,0,0,1,4,0,0,2,DEFAULT.WAV,always",
               eventAt(EveryMonth, 12, 1996, "every month of 1996"),
               eventAt(6, 12, 1994, "a year before"), eventAt(6, 13, 1995, "the day after"),
               eventAt(7, 12, 1995, "a month after"),
               "Event=1,1,7,6,12,1995,8,0,1,4,0,0,2,DEFAULT.WAV,"});
    showMonth(6, 1995);
    openEventList(12, [this](HWND d) {
        EXPECT_EQ(listLines(d, EventListBox),
                  (std::vector<std::string>{" * that day", " * ", " * every month of 1995",
                                            " * every year", " - always"}))
            << "table order; a completed event without a name shows its prefix alone";
        EXPECT_EQ(listSelection(d, EventListBox), 0);
        EXPECT_TRUE(isEnabled(d, EventListDeleteButton));
        EXPECT_TRUE(isEnabled(d, EventListModifyButton));
        done(d);
    });
    // All the events above, the repeating ones too, fall on a 12th or 13th, so the 20th is empty.
    // With no line to act on, only New stays enabled among the three buttons that work on events.
    openEventList(20, [this](HWND d) {
        EXPECT_TRUE(listLines(d, EventListBox).empty());
        EXPECT_EQ(listSelection(d, EventListBox), LIT_NONE);
        EXPECT_FALSE(isEnabled(d, EventListDeleteButton));
        EXPECT_FALSE(isEnabled(d, EventListModifyButton));
        EXPECT_TRUE(isEnabled(d, EventListNewButton));
        done(d);
    });
}

TEST_F(EventListTest, NewEventIsANewItemOnTheDay)
{
    startWith({}, {"DaysInAdvance=12"});
    // Empties the table, so the count of 1 below can only be the new event.
    clearEvents();
    showMonth(3, 1995);
    openEventList(3, [this](HWND d) {
        pmtest::onDialog(EventEditorDialogId, [](HWND editor) {
            EXPECT_EQ(pmtest::itemText(editor, EditorNameField), NewItemName);
            clickItem(editor, EditorOkButton);
        });
        press(d, EventListNewButton);
        EXPECT_EQ(listLines(d, EventListBox), (std::vector<std::string>{" * New item"}));
        done(d);
    });
    ASSERT_EQ(eventCount(), 1);
    // The 12 is the DaysInAdvance given at the start, and 3,3,1995 is the day the list was opened
    // on. With the leading ::, eventAt reads the table by position; without it, it builds an event
    // line for startWith. The reminder minute is read back from the event itself, so this line
    // pins the event's own minute but not the reminder's.
    EXPECT_EQ(fieldsOf(*::eventAt(0)), "1,0,12,3,3,1995,0,0,1,6,0,0,3,DEFAULT.WAV,New item @" +
                                           std::to_string(MinuteNumber(1995, 3, 3, 0, 0)) + "/" +
                                           std::to_string(::eventAt(0)->reminderMinute()));
}

// The re-sort puts the new event before the later ones: Cancel must remove it, not the last.
TEST_F(EventListTest, NewEventCancelledLeavesEveryOtherEvent)
{
    // The new event of 3 March belongs between 5 January and 25 December, so it is not the last in
    // the table when Cancel comes.
    startWith({eventAt(1, 5, 1995, "before"), eventAt(12, 25, 1995, "later"),
               eventAt(6, 1, EveryYear, "every year")});
    // Taken after loading, so the comparison is with the table's own order, not the order given
    // above.
    const std::vector<std::string> before = tableFields();
    showMonth(3, 1995);
    openEventList(3, [this](HWND d) {
        pmtest::onDialog(EventEditorDialogId,
                         [](HWND editor) { clickItem(editor, EditorCancelButton); });
        press(d, EventListNewButton);
        EXPECT_TRUE(listLines(d, EventListBox).empty());
        done(d);
    });
    EXPECT_EQ(tableFields(), before);
    EXPECT_EQ(pmtest::mleText(viewState.handles.toDo.extra), "* before\n* later")
        << "the To Do list no longer lists the removed event";
}

TEST_F(EventListTest, ModifyCancelledRestoresTheEventExactly)
{
    startWith({eventAt(6, 12, 1995, "first"), eventAt(6, 12, 1995, "second", 7, 10),
               eventAt(8, 1, 1995, "later")});
    const std::vector<std::string> before = tableFields();
    // Its identity too: the copy put back is the same event.
    const auto uids = [] {
        std::vector<std::string> all;
        // Collected in table order, so two events that changed places would show as well as a
        // changed identity.
        for (std::uint8_t p = 0; p < eventCount(); ++p)
            all.push_back(identityOf(*::eventAt(p)));
        return all;
    };
    const std::vector<std::string> identities = uids();
    showMonth(6, 1995);
    openEventList(12, [this](HWND d) {
        // Three controls are changed first so that Cancel has something to undo; with an untouched
        // editor the test would pass even if nothing were restored.
        pmtest::onDialog(EventEditorDialogId, [](HWND editor) {
            clickItem(editor, EditorEveryYearBox);
            clickItem(editor, EditorAudibleRadio);
            clickItem(editor, EditorReminderBox);
            clickItem(editor, EditorCancelButton);
        });
        press(d, EventListModifyButton);  // the first line is selected
        EXPECT_EQ(listLines(d, EventListBox), (std::vector<std::string>{" * first", " * second"}));
        done(d);
    });
    EXPECT_EQ(tableFields(), before);
    EXPECT_EQ(uids(), identities);
}

TEST_F(EventListTest, ModifyByEnterAndDoubleClickOpensTheLinesEvent)
{
    startWith({eventAt(6, 12, 1995, "first"), eventAt(6, 12, 1995, "second", 7, 10)});
    showMonth(6, 1995);
    openEventList(12, [this](HWND d) {
        pmtest::onDialog(EventEditorDialogId, [](HWND editor) {
            WinSetDlgItemText(editor, EditorNameField, "renamed");
            clickItem(editor, EditorOkButton);
        });
        // Lines count from 0, so this opens "second", which the handler above renames.
        pmtest::doubleClickListLine(d, EventListBox, 1);
        pmtest::onDialog(EventEditorDialogId, [](HWND editor) {
            EXPECT_EQ(pmtest::itemText(editor, EditorNameField), "first");
            clickItem(editor, EditorCancelButton);
        });
        // Keys go to the window with the focus, so the list box must have it for Enter to act on a
        // line.
        pmtest::focusItem(d, EventListBox);
        pmtest::key(VK_NEWLINE);
        EXPECT_EQ(listLines(d, EventListBox), (std::vector<std::string>{" * first", " * renamed"}));
        done(d);
    });
}

// Delete: with AskBeforeDelete the question comes first, and No keeps the event.
TEST_F(EventListTest, DeleteAsksWhenTold)
{
    struct Case {
        const char* what;
        int ask;
        ULONG answer;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"without the question", 0, 0, {"second", "later"}},
        {"answered Yes", 1, MBID_YES, {"second", "later"}},
        {"answered No", 1, MBID_NO, {"first", "second", "later"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh program: one still running is finished before the layer under it
        // is stopped and restarted. The fixture's flags and the recorded boxes are cleared too, or
        // the box count below would include those of earlier cases.
        if (started)
            finish();
        started = finished = false;
        pmtest::stop();
        pmtest::start();
        answeredBoxes.clear();
        startWith({eventAt(6, 12, 1995, "first"), eventAt(6, 12, 1995, "second", 7, 10),
                   eventAt(8, 1, 1995, "later")},
                  {"AskBeforeDelete=" + std::to_string(c.ask)});
        showMonth(6, 1995);
        openEventList(12, [&](HWND d) {
            if (c.ask)
                answerBoxes(1, c.answer);
            press(d, EventListDeleteButton);
            EXPECT_EQ(listSelection(d, EventListBox), 0);
            done(d);
        });
        EXPECT_EQ(eventNames(), c.left);
        // Fatal on a mismatch, because the checks below index the first box. Without the question,
        // no box at all may have come up.
        ASSERT_EQ(answeredBoxes.size(), c.ask ? 1u : 0u);
        if (c.ask) {
            EXPECT_EQ(answeredBoxes[0].caption, DeleteQuestionCaption);
            EXPECT_EQ(answeredBoxes[0].text, DeleteQuestion);
            EXPECT_EQ(answeredBoxes[0].style, ULONG(MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE));
        }
    }
}

TEST_F(EventListTest, FullTableShowsTheNoRoomBoxAndAddsNothing)
{
    std::vector<std::string> events;
    // Days stop at 28, so every date exists, February's included: i = 13 gives 14 February, i = 27
    // gives 28 April. The year 1990 keeps them all off the day opened below.
    for (int i = 0; i < MaxEvents; ++i)
        events.push_back(eventAt(1 + i % 12, 1 + i % 28, 1990, "event " + std::to_string(i)));
    startWith(events);
    ASSERT_EQ(eventCount(), MaxEvents);
    showMonth(3, 1995);
    openEventList(3, [this](HWND d) {
        answerBoxes(1);
        press(d, EventListNewButton);
        pmtest::runUntilIdle();
        done(d);
    });
    EXPECT_EQ(eventCount(), MaxEvents);
    ASSERT_EQ(answeredBoxes.size(), 1u);
    EXPECT_EQ(answeredBoxes[0].text, NoRoomMessage);
    EXPECT_EQ(answeredBoxes[0].caption, ErrorCaption);
    // The owner is the calendar's frame, although the event list is open when the box comes up.
    EXPECT_EQ(answeredBoxes[0].owner, viewState.handles.calendar.frame);
}

// Reminders stay off while the list and the editors it opens are up, and come back as they
// were when the list closes, however it closes.
TEST_F(EventListTest, SuppressionComesBackWhenTheListCloses)
{
    struct Case {
        const char* what;
        std::function<void(HWND)> close;
    };
    const Case cases[] = {
        {"Done", [](HWND d) { clickItem(d, EventListDoneButton); }},
        {"Escape",
         [](HWND d) {
             pmtest::focusItem(d, EventListBox);
             pmtest::key(VK_ESC);
         }},
        {"Close",
         [](HWND d) {
             // This is the command the system menu's Close item gives. It is only posted, so the
             // queue has to run before the list closes.
             WinPostMsg(d, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPVOID);
             pmtest::runUntilIdle();
         }},
    };
    startWith({eventAt(6, 12, 1995, "first")});
    showMonth(6, 1995);
    for (const Case& c : cases) {
        // Set afresh for each case, so that a value left by one way of closing cannot affect the
        // next.
        viewState.clock.remindersSuppressed = 0;
        openEventList(12, [&c](HWND d) {
            EXPECT_EQ(viewState.clock.remindersSuppressed, 1) << c.what;
            pmtest::onDialog(EventEditorDialogId,
                             [](HWND editor) { clickItem(editor, EditorCancelButton); });
            press(d, EventListModifyButton);
            // An editor that simply cleared the flag on its way out would leave 0 here, with the
            // list still open.
            EXPECT_EQ(viewState.clock.remindersSuppressed, 1) << c.what << ": after the editor";
            // OK this time, after Cancel above, so both ways out of the editor are covered. The
            // event added stays in the table for the next case, which does not depend on the
            // list's lines.
            pmtest::onDialog(EventEditorDialogId,
                             [](HWND editor) { clickItem(editor, EditorOkButton); });
            press(d, EventListNewButton);
            EXPECT_EQ(viewState.clock.remindersSuppressed, 1) << c.what << ": after the new event";
            c.close(d);
        });
        EXPECT_EQ(viewState.clock.remindersSuppressed, 0) << c.what;
    }
}

}  // namespace
}  // namespace edittest
