// What a screen reader is told of the calendar window, the menu and the event editor, read
// in-process through WM_QUERYACCESSINFO on 15 January 2024.
#include "app/app_fixture.h"

#include "app/pointer_input.h"
#include "edit/event_editor_ids.h"
#include "edit/event_list_ids.h"
#include "platform/seam/dialog_seam.h"

#include <string>

namespace apptest {
namespace {

// Checks the role, name, state and items that the calendar window, its menu and the event editor
// report to a screen reader. Each test calls startCalendar, which writes a small calendar and
// starts the program on it, then asks describe about a window or one of its items; item -1 is the
// window itself. Keys and clicks take effect only when the queue is run, so the tests run it
// before they look at the result.
ACCESSINFO describe(HWND hwnd, SHORT item = -1)
{
    ACCESSINFO info{};
    EXPECT_TRUE(WinQueryAccessInfo(hwnd, item, &info));
    return info;
}

// client is null until startCalendar has run, so a test must call that before it describes the
// window or gives it the focus.
class AccessibilityTest : public AppTest {
protected:
    void startCalendar()
    {
        // Written before start, which loads it. The two events differ in day and state: the month
        // test expects Standup on the 15th and Rent on the 3rd, marked done.
        writeFile("DEFAULT.CAL",
                  calendarText({"ToDoWindow=10,10,200,150,0", "CalWindow=100,100,700,500,0",
                                "NumReminders=2", eventLine(15, "Standup"),
                                "Event=1,1,30,13,3,1,8,5,0,4,0,0,0,DEFAULT.WAV,Rent"}));
        start();
        client = viewState.handles.calendar.client;
    }
    HWND client = NULLHANDLE;
};

TEST_F(AccessibilityTest, TheMonthIsATableOfNamedDays)
{
    startCalendar();
    ACCESSINFO table = describe(client);
    EXPECT_EQ(table.role, ACCROLE_TABLE);
    EXPECT_STREQ(table.name, "January 2024");
    // Six weeks of seven days, enough for a month that begins on any weekday.
    EXPECT_EQ(table.items, 42);
    // January 2024 begins on a Monday: cell 0 is empty, cell 1 the 1st.
    const struct {
        // The cells on both sides of the month, 0 and 32, must exist but have no name.
        SHORT cell;
        const char* name;
    } cells[] = {
        {0, ""},
        {1, "Monday 1 January 2024"},
        {3, "Wednesday 3 January 2024: Rent, 8:05, done"},
        {15, "Monday 15 January 2024, today: Standup, 10:30"},
        {31, "Wednesday 31 January 2024"},
        {32, ""},
    };
    for (const auto& c : cells) {
        ACCESSINFO cell = describe(client, c.cell);
        EXPECT_EQ(cell.role, ACCROLE_CELL) << c.cell;
        EXPECT_STREQ(cell.name, c.name) << c.cell;
        // The window has not been given the focus yet, so even today's cell must not claim it.
        EXPECT_FALSE(cell.state & ACCS_FOCUSED) << c.cell;
    }
    // The cell lies where the day is drawn.
    ACCESSINFO day15 = describe(client, 15);
    // The middle keeps the check clear of the borders between days, where rounding could pick a
    // neighbour.
    POINTL middle{(day15.rect.xLeft + day15.rect.xRight) / 2,
                  (day15.rect.yBottom + day15.rect.yTop) / 2};
    EXPECT_EQ(dayUnderPointer(ULONG(middle.x), ULONG(middle.y)), 15);

    // The keyboard's cursor is the focused cell, in the next month too.
    WinSetFocus(HWND_DESKTOP, client);
    // Moves the cursor from the 15th to the 16th; the page key then keeps the 16th in the next
    // month.
    pmtest::key(VK_RIGHT);
    pmtest::runUntilIdle();
    EXPECT_TRUE(describe(client, 16).state & ACCS_FOCUSED);
    pmtest::key(VK_PAGEDOWN);
    pmtest::runUntilIdle();
    EXPECT_STREQ(describe(client).name, "February 2024");
    // February 2024 begins on a Thursday: the 16th is cell 19.
    ACCESSINFO cursor = describe(client, 19);
    EXPECT_STREQ(cursor.name, "Friday 16 February 2024");
    EXPECT_TRUE(cursor.state & ACCS_FOCUSED);
}

TEST_F(AccessibilityTest, MenuEntriesAreNamedWithoutTheirMnemonicsAndHoldTheirItems)
{
    startCalendar();
    HWND bar = viewState.handles.calendar.menu;
    ACCESSINFO menu = describe(bar);
    EXPECT_EQ(menu.role, ACCROLE_MENUBAR);
    // Fatal on failure, as the steps below depend on the entry; the same goes for the pulldown's
    // handle and its item count.
    ASSERT_EQ(menu.items, 2);
    ACCESSINFO file = describe(bar, 0);
    EXPECT_EQ(file.role, ACCROLE_MENUITEM);
    EXPECT_STREQ(file.name, "File");
    EXPECT_EQ(file.value[0], 'f') << "the mnemonic";
    EXPECT_TRUE(file.state & ACCS_HASPOPUP);
    ASSERT_NE(file.itemWindow, NULLHANDLE);
    ACCESSINFO pulldown = describe(file.itemWindow);
    ASSERT_GT(pulldown.items, 0);
    // Joined into one string so that a single comparison covers the names, their order and the
    // separators.
    std::string names;
    for (SHORT i = 0; i < pulldown.items; ++i) {
        ACCESSINFO item = describe(file.itemWindow, i);
        names += std::string(item.role == ACCROLE_SEPARATOR ? "-" : item.name) + "|";
    }
    EXPECT_EQ(names, "New|-|Open Calendar File...|-|Save Calendar File|Save Calendar File As...|"
                     "-|About...|-|Exit...|");
}

TEST_F(AccessibilityTest, TheEditorsFieldsAreNamedByTheirLabels)
{
    startCalendar();
    // The checks on the editor sit in handlers that run only if the dialogs open. Without this
    // flag a dialog that never came would skip them all unnoticed.
    bool seen = false;
    // Registered before the keys are pressed, because the list opens while the queue runs. The
    // editor's handler is set inside, since the editor opens from the list.
    pmtest::onDialog(EventListDialogId, [&](HWND list) {
        pmtest::onDialog(EventEditorDialogId, [&](HWND editor) {
            seen = true;
            // Two controls share the name "minutes before" and are told apart by role. The first
            // spin button of a group also carries the group's label.
            const struct {
                ULONG id;
                ULONG role;
                const char* name;
            } fields[] = {
                {EditorNameField, ACCROLE_TEXT, "Event Name:"},
                {EditorMonthSpin, ACCROLE_SPINBUTTON, "Date of Event: month"},
                {EditorDaySpin, ACCROLE_SPINBUTTON, "day"},
                {EditorHourSpin, ACCROLE_SPINBUTTON, "Time of Event: hour"},
                {EditorByMinutesRadio, ACCROLE_RADIOBUTTON, "minutes before"},
                {EditorMinutesSpin, ACCROLE_SPINBUTTON, "minutes before"},
                {EditorOkButton, ACCROLE_PUSHBUTTON, "OK"},
            };
            for (const auto& f : fields) {
                ACCESSINFO info = describe(WinWindowFromID(editor, f.id));
                EXPECT_EQ(info.role, f.role) << f.name;
                EXPECT_STREQ(info.name, f.name);
            }
            EXPECT_TRUE(describe(WinWindowFromID(editor, EditorOkButton)).state & ACCS_DEFAULT);
            EXPECT_EQ(describe(editor).role, ACCROLE_DIALOG);
            // Ends the editor so that the list's handler can go on and dismiss the list in turn.
            WinDismissDlg(editor, DID_CANCEL);
        });
        pmtest::clickItem(list, EventListNewButton);  // posts its command
        // The editor opens and closes within this run, while the list is still up.
        pmtest::runUntilIdle();
        WinDismissDlg(list, DID_CANCEL);
    });
    WinSetFocus(HWND_DESKTOP, client);
    pmtest::key(VK_RIGHT);
    // Enter on the chosen day opens its event list, which starts the chain of handlers above.
    pmtest::key(VK_NEWLINE);
    pmtest::runUntilIdle();
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace apptest
