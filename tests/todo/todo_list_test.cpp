// The To Do list: which events it lists up to each one's days ahead, the double-click that
// adds or edits an event, and the colours dropped on it.
#include "app/app_fixture.h"
#include "edit/edit_fixture.h"

#include "common/captions.h"
#include "model/new_item.h"
#include "resources/resource_ids.h"
#include "todo/todo_list.h"

namespace edittest {
namespace {

// Looked up at each call, because a test may stop and restart the program, which can give the list
// another handle.
HWND list()
{
    return viewState.handles.toDo.extra;
}
std::string listText()
{
    return pmtest::mleText(list());
}

class ToDoListTest : public EditTest {};

// Each event is listed up to 23:59 of today plus its own days ahead, across month and year
// ends; there is no lower limit.
TEST_F(ToDoListTest, ListsUpToTheLastDayOfEachEvent)
{
    struct Case {
        const char* what;
        int year, month, day;  // today
        std::string event;
        bool listed;
    };
    // 30 December plus 5 days reaches 4 January, and 25 February 2024 plus 5 reaches 1 March
    // because of the leap day. An event of every month of 2024 counts by its date in January 2025:
    // from 1 June, 30 days ahead cover 3 June, yet it is not listed.
    const Case cases[] = {
        {"30 Dec + 5: 4 January", 2024, 12, 30, eventAt(1, 4, 2025, "e", 5, 23, 59), true},
        {"30 Dec + 5: not 5 January", 2024, 12, 30, eventAt(1, 5, 2025, "e", 5), false},
        {"25 Feb 2024 + 5: 1 March", 2024, 2, 25, eventAt(3, 1, 2024, "e", 5, 23, 59), true},
        {"25 Feb 2024 + 5: not 2 March", 2024, 2, 25, eventAt(3, 2, 2024, "e", 5), false},
        {"today, 0 days ahead", 2024, 5, 10, eventAt(5, 10, 2024, "e", 0, 23, 59), true},
        {"tomorrow, 0 days ahead", 2024, 5, 10, eventAt(5, 11, 2024, "e", 0), false},
        {"tomorrow, 1 day ahead", 2024, 5, 10, eventAt(5, 11, 2024, "e", 1), true},
        {"overdue by years", 2024, 5, 10, eventAt(5, 11, 1990, "e", 0), true},
        {"every year, however near", 2024, 5, 10, eventAt(5, 10, EveryYear, "e", 180), false},
        {"every month of 2024 on the 3rd: its January 2025", 2024, 12, 30,
         eventAt(EveryMonth, 3, 2024, "e", 5), true},
        {"every month of 2024, too few days ahead", 2024, 12, 30,
         eventAt(EveryMonth, 3, 2024, "e", 3), false},
        {"every month of 2024, seen from June", 2024, 6, 1, eventAt(EveryMonth, 3, 2024, "e", 30),
         false},
        {"completed", 2024, 5, 10, "Event=1,1,7,5,10,2024,0,0,1,4,0,0,2,DEFAULT.WAV,e", false},
        {"not on the list", 2024, 5, 10, "Event=0,0,7,5,10,2024,0,0,1,4,0,0,2,DEFAULT.WAV,e",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a program started on its own date, so the one left by the case before is
        // ended first and the fixture's flags are cleared for the next startWith.
        if (started)
            finish();
        started = finished = false;
        pmtest::stop();
        pmtest::setClock(USHORT(c.year), UCHAR(c.month), UCHAR(c.day), 9, 0, 0);
        pmtest::start();
        pmtest::setClock(USHORT(c.year), UCHAR(c.month), UCHAR(c.day), 9, 0, 0);
        startWith({c.event});
        // Makes sure that the date took effect before the list is judged by it. A failure here
        // ends the whole test, not just this case.
        ASSERT_EQ(viewState.dates.today.day, c.day);
        EXPECT_EQ(listText(), c.listed ? "* e" : "");
        EXPECT_EQ(ToDoLineCount, c.listed ? 1 : 0);
    }
}

TEST_F(ToDoListTest, LinesFollowTheTableWithTheirEvents)
{
    // Today is 15 January 2024, so the event of 1 March is too far off. The second event has an
    // empty name and must still take a line, or the lines after it would map to the wrong events.
    startWith({eventAt(1, 2, 2024, "overdue"), "Event=1,0,7,1,16,2024,0,0,1,4,0,0,2,X,",
               eventAt(1, 17, 2024, "soon"), eventAt(3, 1, 2024, "far")});
    EXPECT_EQ(listText(), "* overdue\n* \n* soon");
    ASSERT_EQ(ToDoLineCount, 3);
    // The global eventAt looks up an event by its table index, here the one stored for the third
    // line. The unqualified name is the helper that builds an event's text.
    EXPECT_EQ(::eventAt(ToDoLineMap[2])->name().value_or(""), "soon");
}

// After the end of the text a double-click adds a "New item" for today.
TEST_F(ToDoListTest, DoubleClickAfterTheEndAddsANewItem)
{
    startWith({eventAt(1, 20, 2024, "last")}, {"DaysInAdvance=4"});
    LONG end = LONG(listText().size());
    // The handler is set before the double-click, so that it is in place when the editor opens.
    pmtest::onDialog(EventEditorDialogId, [](HWND editor) {
        WinSetDlgItemText(editor, EditorNameField, "added");
        pmtest::clickItem(editor, EditorOkButton);
    });
    pmtest::doubleClickMleAt(list(), end);
    pmtest::runUntilIdle();
    // The new item is dated 15 January, so it comes before the event of the 20th although it was
    // added later.
    EXPECT_EQ(listText(), "* added\n* last");
    const Event* added = eventNamed("added");
    ASSERT_NE(added, nullptr);
    // The third field, 4, is the DaysInAdvance of the calendar file. What follows " @" is left out
    // of the comparison.
    EXPECT_EQ(fieldsOf(*added).substr(0, fieldsOf(*added).find(" @")),
              "1,0,4,1,15,2024,0,0,1,6,0,0,3,DEFAULT.WAV,added");

    // Cancelled, the new item goes again; the event latest in time stays.
    const std::vector<std::string> before = tableFields();
    pmtest::onDialog(EventEditorDialogId,
                     [](HWND editor) { pmtest::clickItem(editor, EditorCancelButton); });
    // The length is taken again because the list has grown by a line. The old offset would no
    // longer be the end of the text.
    pmtest::doubleClickMleAt(list(), LONG(listText().size()));
    pmtest::runUntilIdle();
    EXPECT_EQ(tableFields(), before);
    EXPECT_EQ(listText(), "* added\n* last");
}

TEST_F(ToDoListTest, DoubleClickOnALineEditsItsEventWithTheLineSelected)
{
    startWith({eventAt(1, 16, 2024, "first"), eventAt(1, 20, 2024, "last")});
    std::pair<LONG, LONG> selection;
    pmtest::onDialog(EventEditorDialogId, [&](HWND editor) {
        // Read while the editor is open, since the selection is back at 0,0 once the edit is done.
        selection = pmtest::mleSelection(list());
        EXPECT_EQ(pmtest::itemText(editor, EditorNameField), "last");
        WinSetDlgItemText(editor, EditorNameField, "changed");
        pmtest::clickItem(editor, EditorOkButton);
    });
    // Offset 12, inside the second line: 8 characters for "* first" and its line end, then "* la".
    // The line selected runs from 8 to 14.
    pmtest::doubleClickMleAt(list(), LONG(std::string("* first\n* la").size()));
    pmtest::runUntilIdle();
    EXPECT_EQ(selection, (std::pair<LONG, LONG>{14, 8}))
        << "anchor after the name, cursor at the line";
    EXPECT_EQ(listText(), "* first\n* changed");
    EXPECT_EQ(pmtest::mleSelection(list()), (std::pair<LONG, LONG>{0, 0}));
}

TEST_F(ToDoListTest, DoubleClickOnATypedLineDoesNothing)
{
    startWith({eventAt(1, 16, 2024, "first")});
    // The text is replaced in the window alone, so the second line has no event behind it.
    WinSetWindowText(list(), "* first\ntyped");
    // The typed line covers offsets 8 to 13, so 9 falls within it. At the end of the text the
    // double-click would ask for a new item instead.
    pmtest::doubleClickMleAt(list(), 9);  // on "typed", not at its end
    pmtest::runUntilIdle();
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"first"}));
}

TEST_F(ToDoListTest, FullTableShowsTheNoRoomBox)
{
    std::vector<std::string> events;
    // The days stay within 1 to 28, so they exist in each month. The year 2030 keeps these events
    // off the list, which leaves it empty and makes offset 0 the end of the text, where a
    // double-click adds an item.
    for (int i = 0; i < MaxEvents; ++i)
        events.push_back(eventAt(1 + i % 12, 1 + i % 28, 2030, "event " + std::to_string(i)));
    startWith(events);
    answerBoxes(1);
    pmtest::doubleClickMleAt(list(), 0);
    pmtest::runUntilIdle();
    // The refused item must leave the full table as it was, with one box shown and no more.
    EXPECT_EQ(eventCount(), MaxEvents);
    ASSERT_EQ(answeredBoxes.size(), 1u);
    EXPECT_EQ(answeredBoxes[0].text, NoRoomMessage);
    EXPECT_EQ(answeredBoxes[0].caption, ErrorCaption);
}

TEST_F(ToDoListTest, DroppedColoursAreStoredAndSaved)
{
    startWith({eventAt(1, 16, 2024, "first")});
    ASSERT_TRUE(pmtest::dropColour(list(), CLR_BLUE));
    // The last argument makes the drop set the text colour. Without it, as in the line above, the
    // background changes.
    ASSERT_TRUE(pmtest::dropColour(list(), CLR_WHITE, true));
    EXPECT_EQ(settings.ToDoBColor, CLR_BLUE);
    EXPECT_EQ(settings.ToDoFColor, CLR_WHITE);
    answerBoxes(1);  // the saved notice
    command(CmdSave);
    pmtest::runUntilIdle();
    std::string saved = readFile(directory / "test.cal");
    // The line end is part of the text looked for, so a longer number that starts with the same
    // digits does not match.
    EXPECT_NE(saved.find("ToDoBColor=" + std::to_string(CLR_BLUE) + "\n"), std::string::npos);
    EXPECT_NE(saved.find("ToDoFColor=" + std::to_string(CLR_WHITE) + "\n"), std::string::npos);
}

}  // namespace
}  // namespace edittest
