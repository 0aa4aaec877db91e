// Start-up and shutdown: the command line, the calendar file read over the built-in calendar,
// the settings applied after reading, and the saves at exit.
#include "app_fixture.h"

#include "app/calendar_file_io.h"
#include "app/calendar_window.h"
#include "common/frame_controls.h"
#include "model/event_table.h"
#include "resources/resource_ids.h"
#include "todo/todo_list.h"

#include <gmock/gmock.h>

#include <optional>

namespace apptest {
namespace {

inline constexpr const char* TooManyArguments =
    "Too many run-time parameters specified!  You may only include a single calendar file to "
    "open.";

// Walks the event table from the front and stops at the first match. An event without a name holds
// an empty optional, which compares unequal to a string, so it is passed over instead of matching.
// The name is compared whole and with case.
bool holdsEventNamed(const std::string& name)
{
    for (std::uint8_t i = 0; i < eventCount(); ++i)
        if (eventAt(i)->name() == name)
            return true;
    return false;
}

// Reads the list through the window in the extra slot of the To Do handles, so it sees what the
// window holds and not the event table. The buffer starts zeroed and the call is given its size,
// so a text of more than 1023 characters comes back cut but still ends in a zero.
std::string toDoText()
{
    char text[1024] = {};
    WinQueryWindowText(viewState.handles.toDo.extra, sizeof text, text);
    return text;
}

using StartupTest = AppTest;

TEST_F(StartupTest, NoCalendarFileGivesTheBuiltInCalendarAtTheDefaultPlaces)
{
    answerBoxes(1);
    start();

    ASSERT_EQ(pmtest::messageBoxes().size(), 1u);
    EXPECT_EQ(pmtest::messageBoxes()[0].text, OpenDefaultMessage);
    EXPECT_EQ(eventCount(), 3);
    EXPECT_TRUE(holdsEventNamed("Christmas"));

    SWP desktop{};
    WinQueryWindowPos(HWND_DESKTOP, &desktop);
    // Fractions of the desktop, each product truncated toward zero.
    Rect calendar{LONG(0.2 * desktop.cx), LONG(0.2 * desktop.cy), LONG(0.75 * desktop.cx),
                  LONG(0.75 * desktop.cy)};
    // Rect takes x, y, width and height, and y counts from the bottom of the screen. On a desktop
    // of 1024 by 768 the products are 20.48, 15.36, 256 and 192, so the To Do frame is expected at
    // 20,15 with a size of 256 by 192.
    Rect toDo{LONG(0.02 * desktop.cx), LONG(0.02 * desktop.cy), LONG(0.25 * desktop.cx),
              LONG(0.25 * desktop.cy)};
    EXPECT_EQ(windowRect(viewState.handles.calendar.frame), calendar) << "calendar frame";
    EXPECT_EQ(windowRect(viewState.handles.toDo.frame), toDo) << "To Do frame";
    EXPECT_TRUE(WinIsWindowVisible(viewState.handles.calendar.frame));
    EXPECT_TRUE(WinIsWindowVisible(viewState.handles.toDo.frame));
    for (HWND control : {viewState.handles.calendar.menu, viewState.handles.calendar.sysMenu,
                         viewState.handles.calendar.titleBar, viewState.handles.calendar.minMax})
        EXPECT_EQ(WinQueryWindow(control, QW_PARENT), viewState.handles.calendar.frame);

    finish();
    EXPECT_TRUE(fs::exists("DEFAULT.CAL"));
    EXPECT_FALSE(fs::exists("BACKUP.CAL"));
}

TEST_F(StartupTest, FramesHaveTheirControlsAndTitles)
{
    writeFile("DEFAULT.CAL", calendarText({"NumReminders=0"}));
    start();
    const FrameHandles& calendar = viewState.handles.calendar;
    const FrameHandles& toDo = viewState.handles.toDo;
    for (HWND control : {calendar.menu, calendar.sysMenu, calendar.minMax, calendar.titleBar})
        EXPECT_NE(control, NULLHANDLE);
    EXPECT_EQ(toDo.menu, NULLHANDLE);
    EXPECT_EQ(toDo.sysMenu, NULLHANDLE);
    EXPECT_NE(toDo.titleBar, NULLHANDLE);
    EXPECT_NE(toDo.minMax, NULLHANDLE);
    // The extra slot is filled for the To Do window, with its list, and stays empty for the
    // calendar. The list is a child of the client, so it is placed and clipped there, while its
    // owner is the frame, which is where a Presentation Manager control sends its notifications.
    EXPECT_EQ(calendar.extra, NULLHANDLE);
    EXPECT_EQ(WinQueryWindow(toDo.extra, QW_PARENT), toDo.client);
    EXPECT_EQ(WinQueryWindow(toDo.extra, QW_OWNER), toDo.frame);

    char title[64] = {};
    WinQueryWindowText(calendar.frame, sizeof title, title);
    EXPECT_STREQ(title, "Nudgelet");
    WinQueryWindowText(toDo.frame, sizeof title, title);
    EXPECT_STREQ(title, "To Do List");
    char className[64] = {};
    WinQueryClassName(calendar.client, sizeof className, className);
    EXPECT_STREQ(className, "Nudgelet");
    WinQueryClassName(toDo.client, sizeof className, className);
    EXPECT_STREQ(className, "ToDoListClass");
    EXPECT_NE(viewState.handles.popupMenu, NULLHANDLE);
    EXPECT_EQ(viewState.fileDialog.cbSize, sizeof(FILEDLG));
}

// One row of the table: the command line arguments, and what start-up and exit are expected to do
// with them. An empty boxText means that no box may appear. The name becomes part of the test's
// name, so it has to be unique and made of letters, digits or underscores.
struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<std::string> boxText;  // the one message box start-up shows
    bool backupOfDefault;                // BACKUP.CAL copies DEFAULT.CAL (else left as it was)
    const char* writtenAtExit;
};

class CommandLineTest : public AppTest, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLineTest, ReadsAndWritesTheRightFile)
{
    const CommandLineCase& c = GetParam();
    std::string defaultText = calendarText({"NumReminders=1", eventLine(5, "From DEFAULT.CAL")});
    writeFile("DEFAULT.CAL", defaultText);
    // A text no calendar would hold, so that the comparison after start-up tells a backup left
    // alone from one copied from DEFAULT.CAL.
    writeFile("BACKUP.CAL", "the backup as it was");
    // Starts as true so that the check below fails if the handler is not called at all. The
    // handler runs while start() is still waiting in the message box, which is when the visibility
    // of the windows at that point can be seen.
    bool visibleAtBox = true;
    if (c.boxText)
        pmtest::onModal([&](const pmtest::ModalInfo& box) {
            visibleAtBox = WinIsWindowVisible(viewState.handles.calendar.frame) ||
                           WinIsWindowVisible(viewState.handles.toDo.frame);
            pmtest::clickControl(box.hwnd, MBID_OK);
            return pmtest::ModalAnswer{};
        });
    start(c.arguments);

    if (c.boxText) {
        ASSERT_EQ(pmtest::messageBoxes().size(), 1u);
        EXPECT_EQ(pmtest::messageBoxes()[0].text, *c.boxText);
        EXPECT_EQ(pmtest::messageBoxes()[0].caption, ErrorCaption);
        EXPECT_EQ(pmtest::messageBoxes()[0].style, MB_OK | MB_ERROR);
        if (c.arguments.size() > 1) {
            EXPECT_FALSE(visibleAtBox) << "the box comes before any window is shown";
        }
    } else {
        EXPECT_TRUE(pmtest::messageBoxes().empty());
    }
    EXPECT_EQ(eventCount(), 1);
    EXPECT_TRUE(holdsEventNamed("From DEFAULT.CAL"));
    EXPECT_EQ(readFile("BACKUP.CAL"), c.backupOfDefault ? defaultText : "the backup as it was");

    // With DEFAULT.CAL gone, a text found there afterwards must have been written at exit. In the
    // row for missing.cal the events read from DEFAULT.CAL are saved under the name given on the
    // command line.
    fs::remove("DEFAULT.CAL");
    finish();
    EXPECT_NE(readFile(c.writtenAtExit).find("From DEFAULT.CAL"), std::string::npos)
        << c.writtenAtExit << " written at exit";
}

// In four of the rows DEFAULT.CAL is read, backed up and written again: with too many arguments
// none of them is used, and an empty argument counts as none. With missing.cal DEFAULT.CAL is
// still what is read, but BACKUP.CAL stays as it was.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(
        CommandLineCase{
            "TwoArguments", {"one.cal", "two.cal"}, TooManyArguments, true, "DEFAULT.CAL"},
        CommandLineCase{"ThreeArguments", {"a", "b", "c"}, TooManyArguments, true, "DEFAULT.CAL"},
        CommandLineCase{"OneEmptyArgument", {""}, std::nullopt, true, "DEFAULT.CAL"},
        CommandLineCase{"NoArgument", {}, std::nullopt, true, "DEFAULT.CAL"},
        CommandLineCase{
            "FileThatDoesNotExist", {"missing.cal"}, OpenNamedMessage, false, "missing.cal"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, NamedFileIsBackedUpAndRead)
{
    std::string text = calendarText({"NumReminders=1", eventLine(7, "Named")});
    writeFile("work.cal", text);
    start({"work.cal"});
    EXPECT_TRUE(pmtest::messageBoxes().empty());
    EXPECT_TRUE(holdsEventNamed("Named"));
    EXPECT_EQ(readFile("BACKUP.CAL"), text);
    EXPECT_EQ(toDoText(), "* Named");
}

// A save in place killed half-way is completed from its journal before the backup is made, so
// that the backup and the calendar read both hold the saved calendar whole.
TEST_F(StartupTest, SaveInterruptedInPlaceIsCompletedBeforeTheBackup)
{
    writeFile("work.cal", calendarText({"NumReminders=3", eventLine(3, "Old one"),
                                        eventLine(4, "Old two"), eventLine(5, "Old three")}));
    const std::string saved = calendarText({"NumReminders=1", eventLine(6, "Saved")});
    interruptSaveInPlace("work.cal", saved);
    start({"work.cal"});
    EXPECT_TRUE(pmtest::messageBoxes().empty());
    EXPECT_EQ(readFile("work.cal"), saved);
    EXPECT_EQ(readFile("BACKUP.CAL"), saved);
    EXPECT_EQ(eventCount(), 1);
    EXPECT_TRUE(holdsEventNamed("Saved"));
}

TEST_F(StartupTest, ToDoWindowHiddenStillGetsItsList)
{
    writeFile("DEFAULT.CAL", calendarText({"ShwToDo=0", "NumReminders=1", eventLine(3, "Listed")}));
    start();
    EXPECT_FALSE(WinIsWindowVisible(viewState.handles.toDo.frame));
    EXPECT_TRUE(WinIsWindow(viewState.handles.hab, viewState.handles.toDo.frame));
    EXPECT_TRUE(WinIsWindowVisible(viewState.handles.calendar.frame));
    EXPECT_EQ(toDoText(), "* Listed");
    EXPECT_EQ(ToDoLineCount, 1);
}

TEST_F(StartupTest, CalendarControlsOffShrinkTheFrameAroundItsClient)
{
    writeFile("DEFAULT.CAL",
              calendarText({"CalWindow=200,150,640,480,0", "ShwCalCtrls=0", "NumReminders=0"}));
    start();
    const FrameHandles& calendar = viewState.handles.calendar;
    // Switching the controls off does not destroy them. They are moved under HWND_OBJECT, so the
    // same handles stay valid and can be given back to the frame further down.
    for (HWND control : {calendar.menu, calendar.sysMenu, calendar.titleBar, calendar.minMax})
        EXPECT_EQ(WinQueryWindow(control, QW_PARENT), HWND_OBJECT);
    Rect shrunk = windowRect(calendar.frame);
    // The client's place on the desktop is taken now, to be compared once the controls are back.
    // It must not move: the frame shrinks and grows around it.
    Rect client = clientOnDesktop(calendar.client);
    EXPECT_NE(shrunk, (Rect{200, 150, 640, 480}));
    EXPECT_EQ(shrunk.cx, 640) << "only the title bar and the action bar go";

    // With the controls back the frame is the one the file gave, around the same client.
    showFrameControls(1, calendar);
    EXPECT_EQ(windowRect(calendar.frame), (Rect{200, 150, 640, 480}));
    EXPECT_EQ(clientOnDesktop(calendar.client), client);
    // The To Do window kept its controls.
    EXPECT_EQ(WinQueryWindow(viewState.handles.toDo.titleBar, QW_PARENT),
              viewState.handles.toDo.frame);

    // Saved with the controls off, the rectangle stored is the frame's with its controls.
    showFrameControls(0, calendar);
    // The frame on the screen is smaller than 640 by 480 at this point. Storing that size would
    // make the window lose the height of its bars with a save and restart, so the file must still
    // say 200,150,640,480.
    finish();
    std::string saved = readFile("DEFAULT.CAL");
    EXPECT_NE(saved.find("CalWindow=200,150,640,480,0\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("ShwCalCtrls=0\n"), std::string::npos);
}

struct MinimisedCase {
    const char* name;
    const char* toDoLine;
    const char* calLine;
    bool toDoMinimised;
    bool calMinimised;
};

class MinimisedTest : public AppTest, public ::testing::WithParamInterface<MinimisedCase> {};

bool minimised(HWND frame)
{
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    return (swp.fl & SWP_MINIMIZE) != 0;
}

TEST_P(MinimisedTest, StartsMinimisedAsTheFileSays)
{
    const MinimisedCase& c = GetParam();
    writeFile("DEFAULT.CAL", calendarText({c.toDoLine, c.calLine, "NumReminders=0"}));
    start();
    EXPECT_EQ(minimised(viewState.handles.toDo.frame), c.toDoMinimised) << "To Do window";
    EXPECT_EQ(minimised(viewState.handles.calendar.frame), c.calMinimised) << "calendar window";

    // Saving keeps the normal rectangle and the flag.
    finish();
    std::string saved = readFile("DEFAULT.CAL");
    EXPECT_NE(saved.find(std::string("ToDoWindow=30,40,300,200,") + (c.toDoMinimised ? "1" : "0")),
              std::string::npos)
        << saved;
    EXPECT_NE(saved.find(std::string("CalWindow=300,200,600,400,") + (c.calMinimised ? "1" : "0")),
              std::string::npos)
        << saved;
}

// The last row shows that the flag is taken from one byte: 257 is 256 + 1, its low byte is 1, so
// the To Do window starts minimised and its line is saved with 1 at the end instead of 257.
INSTANTIATE_TEST_SUITE_P(
    Flags, MinimisedTest,
    ::testing::Values(MinimisedCase{"Neither", "ToDoWindow=30,40,300,200,0",
                                    "CalWindow=300,200,600,400,0", false, false},
                      MinimisedCase{"Calendar", "ToDoWindow=30,40,300,200,0",
                                    "CalWindow=300,200,600,400,1", false, true},
                      MinimisedCase{"ToDo", "ToDoWindow=30,40,300,200,1",
                                    "CalWindow=300,200,600,400,0", true, false},
                      MinimisedCase{"Both", "ToDoWindow=30,40,300,200,1",
                                    "CalWindow=300,200,600,400,1", true, true},
                      MinimisedCase{"FlagOf257IsLowByte1", "ToDoWindow=30,40,300,200,257",
                                    "CalWindow=300,200,600,400,0", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The To Do window's list is made and shown once the calendar window is on the screen, not
// before; a save in between (an end asked for at once) keeps what the file said of the To Do
// window, its minimised flag too.
TEST_F(StartupTest, TheToDoListComesOnceTheCalendarWindowIsOnTheScreen)
{
    writeFile("DEFAULT.CAL",
              calendarText({"ToDoWindow=30,40,300,200,1", "CalWindow=300,200,600,400,0",
                            "NumReminders=1", eventLine(3, "Listed")}));
    // startUp is called directly, not through start(), so the messages waiting at its end have not
    // been handled yet. That leaves the state between the creation of the frames and the making of
    // the list open to inspection. The started flag is set by hand for the same reason.
    ASSERT_EQ(startUp({}), StartUpResult::Running);
    started = true;
    const FrameHandles& toDo = viewState.handles.toDo;
    EXPECT_EQ(toDo.extra, NULLHANDLE);
    EXPECT_FALSE(WinIsWindowVisible(toDo.frame));
    // The To Do frame has not been shown yet, so a save that went by the look of the window could
    // lose the 1 read from the file.
    ASSERT_TRUE(saveCalendar());
    EXPECT_NE(readFile("DEFAULT.CAL").find("ToDoWindow=30,40,300,200,1"), std::string::npos)
        << readFile("DEFAULT.CAL");

    pmtest::runUntilIdle();
    EXPECT_TRUE(WinIsWindowVisible(toDo.frame));
    EXPECT_TRUE(minimised(toDo.frame));
    EXPECT_EQ(toDoText(), "* Listed");
}

TEST_F(StartupTest, ExitWritesTheFileTwiceAndTheBackupHoldsTheStartingFile)
{
    std::string original = calendarText({"NumReminders=1", eventLine(9, "Kept")});
    writeFile("DEFAULT.CAL", original);
    start();

    EXPECT_TRUE(command(CmdExit)) << "the close handling lets the loop end";
    std::string closing = readFile("DEFAULT.CAL");
    EXPECT_NE(closing, original) << "written by the close handling";
    EXPECT_NE(closing.find("Event=1,0,30,1,9,2024,10,30,0,4,0,0,0,DEFAULT.WAV,Kept"),
              std::string::npos);

    // If the file stayed, the first write would satisfy the check below, and a missing second
    // write would go unnoticed.
    fs::remove("DEFAULT.CAL");
    finish();
    EXPECT_EQ(readFile("DEFAULT.CAL"), closing) << "written again after the loop";
    EXPECT_EQ(readFile("BACKUP.CAL"), original);
    EXPECT_TRUE(pmtest::messageBoxes().empty());
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

// A window that cannot be created ends the run with status 1 and a line on standard error,
// without touching the calendar file (nothing was read, so nothing may be written over it).
TEST_F(StartupTest, AWindowThatCannotBeCreatedEndsTheRunWithStatusOne)
{
    // The calendar window and the To Do window are refused in turn, since the creation of either
    // can fail. runNudgelet is used in place of start() because the exit status is what counts.
    for (PCSZ refused : {CalendarClass, ToDoListClass}) {
        SCOPED_TRACE(refused);
        writeFile("work.cal", calendarText({eventLine(3, "kept")}));
        const std::string before = readFile("work.cal");
        pmtest::refuseWindowsOfClass(refused);
        char program[] = "nudgelet";
        char file[] = "work.cal";
        char* argv[] = {program, file, nullptr};
        testing::internal::CaptureStderr();
        EXPECT_EQ(runNudgelet(2, argv), 1);
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    testing::HasSubstr("could not be created"));
        EXPECT_EQ(readFile("work.cal"), before);
        // Lifts the refusal, so that it does not reach beyond this round into windows created
        // later.
        pmtest::refuseWindowsOfClass(nullptr);
    }
    finished = true;
}

}  // namespace
}  // namespace apptest
