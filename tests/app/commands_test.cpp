// The calendar window's commands: New, Open, Save, Save As, About, Exit; its closing, its
// font changes, and the directory every file dialog remembers.
#include "app_fixture.h"

#include "app/commands.h"
#include "common/file_dialog.h"
#include "resources/resource_ids.h"
#include "todo/todo_list.h"

namespace apptest {
namespace {

// Sends the calendar window's commands to a program started on a two-event calendar, then checks
// the boxes shown, the files written and the state left behind. Answers are arranged before a
// command is sent, because its boxes and dialogs come up while it is still running; answered boxes
// are collected in order in answeredBoxes. Failing saves are provoked through fileFault, which
// stays set until a test clears it. The closing tests cover font and colour drops and the cutting
// of a path down to its directory.
std::string savedMessage(const std::string& name)
{
    return "Your calendar file has been saved as " + name + ".";
}

std::string saveFailedMessage(const std::string& name)
{
    return "There was an error saving your calendar file as " + name +
           "!\n\nPlease try again once the situation has been resolved or specify a new "
           "filename using Save As...";
}

// Names in index order; an event without a name appears as an empty string, so the list is as long
// as the event count.
std::vector<std::string> eventNames()
{
    std::vector<std::string> names;
    for (std::uint8_t i = 0; i < eventCount(); ++i)
        names.push_back(eventAt(i)->name().value_or(""));
    return names;
}

class CommandsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Written before start(), so that the program comes up with these two events.
        writeFile("DEFAULT.CAL", calendarText({"NumReminders=2", eventLine(4, "Dentist"),
                                               eventLine(6, "Meeting")}));
        start();
    }
};

TEST_F(CommandsTest, NewAnsweredNoChangesNothing)
{
    answerBoxes(1, MBID_NO);
    command(CmdNew);
    ASSERT_EQ(answeredBoxes.size(), 1u);
    EXPECT_EQ(answeredBoxes[0].text, NewQuestion);
    EXPECT_EQ(answeredBoxes[0].caption, ProgramCaption);
    EXPECT_EQ(answeredBoxes[0].style, 0x4014u);  // MB_YESNO | MB_QUERY | MB_MOVEABLE
    EXPECT_EQ(answeredBoxes[0].owner, viewState.handles.calendar.client);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"Dentist", "Meeting"}));
}

TEST_F(CommandsTest, NewAnsweredYesShowsTheBuiltInCalendarThenTheHint)
{
    bool builtInWhenHintShown = false;
    answerBoxes(1, MBID_YES);
    // This handler takes over for the second box. It looks at the state while the hint is still
    // up, which checks made after the command could not tell apart from a calendar replaced later.
    pmtest::onModal([&](const pmtest::ModalInfo& box) {
        // Three events mean the built-in calendar is in place; a line count other than 2 means the
        // To Do list, two lines long for the old calendar, has been rebuilt as well.
        builtInWhenHintShown = eventCount() == 3 && ToDoLineCount != 2;
        // Recorded by hand so that the hint becomes answeredBoxes[1], after the question.
        answeredBoxes.push_back(box);
        pmtest::clickControl(box.hwnd, MBID_OK);
        return pmtest::ModalAnswer{};
    });
    command(CmdNew);
    ASSERT_EQ(answeredBoxes.size(), 2u);
    EXPECT_EQ(answeredBoxes[1].text, NewHint);
    EXPECT_EQ(answeredBoxes[1].caption, ProgramCaption);
    EXPECT_EQ(answeredBoxes[1].style, MB_OK | MB_INFORMATION);
    EXPECT_TRUE(builtInWhenHintShown);
    EXPECT_EQ(eventCount(), 3);
    EXPECT_FALSE(calendarFileName.has_value()) << "the file name stays";
}

TEST_F(CommandsTest, SaveWithNoNameReportsDefaultCal)
{
    // With the set-up's copy gone, finding the file afterwards proves that the save wrote it.
    fs::remove("DEFAULT.CAL");
    answerBoxes(1);
    command(CmdSave);
    ASSERT_EQ(answeredBoxes.size(), 1u);
    EXPECT_EQ(answeredBoxes[0].text, savedMessage("DEFAULT.CAL"));
    EXPECT_EQ(answeredBoxes[0].caption, SavedCaption);
    EXPECT_EQ(answeredBoxes[0].style, MB_OK | MB_INFORMATION);
    EXPECT_NE(readFile("DEFAULT.CAL").find("Dentist"), std::string::npos);
}

TEST_F(CommandsTest, FailedSaveShowsTheWriteErrorThenItsOwnBox)
{
    std::string before = readFile("DEFAULT.CAL");
    // The save fails at the rename step, and the calendar already on disk must come through
    // unchanged.
    fileFault = FileFault{false, FileStep::Rename, 0};
    answerBoxes(2);
    command(CmdSave);
    ASSERT_EQ(answeredBoxes.size(), 2u);
    EXPECT_EQ(answeredBoxes[0].text, WriteMessage);
    EXPECT_EQ(answeredBoxes[0].caption, ErrorCaption);
    EXPECT_EQ(answeredBoxes[1].text, saveFailedMessage("DEFAULT.CAL"));
    EXPECT_EQ(answeredBoxes[1].caption, ProgramCaption);
    EXPECT_EQ(answeredBoxes[1].style, MB_OK | MB_ERROR);
    // Save's failure box belongs to the frame, while the one after Save As belongs to the client
    // window.
    EXPECT_EQ(answeredBoxes[1].owner, viewState.handles.calendar.frame);
    EXPECT_EQ(readFile("DEFAULT.CAL"), before) << "the old calendar is kept";
}

TEST_F(CommandsTest, SaveAsIntoAnotherDirectoryIsRememberedByTheNextDialog)
{
    fs::create_directory("other");
    std::string target = (directory / "other" / "Work.cal").string();
    std::string firstOpened, secondOpened, thirdOpened;

    // The second argument receives the path pattern the dialog was opened with, which shows the
    // directory it started in.
    answerFileDialog(target, &firstOpened);
    answerBoxes(1);
    command(CmdSaveAs);
    EXPECT_EQ(firstOpened, (directory / "*.CAL").string())
        << "nothing remembered: the current directory";
    ASSERT_EQ(answeredBoxes.size(), 1u);
    EXPECT_EQ(answeredBoxes[0].text, savedMessage(target));
    EXPECT_EQ(calendarFileName, target);
    EXPECT_NE(readFile(target).find("Meeting"), std::string::npos);
    // After the dialog the shared field is cut to the directory with its closing slash. The next
    // dialog opens on *.CAL in that directory because of it.
    EXPECT_STREQ(viewState.fileDialog.szFullFile,
                 (directory / "other").string().append("/").c_str());

    // Cancelling Open keeps the directory for the next dialog.
    answerFileDialog("", &secondOpened);
    command(CmdOpen);
    EXPECT_EQ(secondOpened, (directory / "other" / "*.CAL").string());
    EXPECT_STREQ(viewState.fileDialog.szFullFile,
                 (directory / "other").string().append("/").c_str());

    answerFileDialog("", &thirdOpened);
    command(CmdSaveAs);
    EXPECT_EQ(thirdOpened, (directory / "other" / "*.CAL").string());
    // A cancelled Save As leaves the calendar's name alone, just as a cancelled Open does.
    EXPECT_EQ(calendarFileName, target);
}

TEST_F(CommandsTest, SaveAsKeepsTheNewNameWhenTheSaveFails)
{
    std::string target = (directory / "kept.cal").string();
    fileFault = FileFault{false, FileStep::Write, 10};
    answerFileDialog(target);
    answerBoxes(2);
    command(CmdSaveAs);
    ASSERT_EQ(answeredBoxes.size(), 2u);
    EXPECT_EQ(answeredBoxes[0].text, WriteMessage);
    EXPECT_EQ(answeredBoxes[1].text, saveFailedMessage(target));
    EXPECT_EQ(answeredBoxes[1].owner, viewState.handles.calendar.client);
    // The chosen name is kept although nothing was written, so a plain Save later tries the same
    // place again.
    EXPECT_EQ(calendarFileName, target);
    // The failed save leaves no partial file under the new name.
    EXPECT_FALSE(fs::exists(target));

    fileFault = FileFault{};
    answerBoxes(1);
    command(CmdSave);
    // Taking the last box works whether or not the two from the failed save are still in the list.
    EXPECT_EQ(answeredBoxes.back().text, savedMessage(target));
    EXPECT_NE(readFile(target).find("Dentist"), std::string::npos);
}

TEST_F(CommandsTest, OpenSavesTheCurrentFileFirstThenReadsTheChosenOne)
{
    std::string other = calendarText({"CalWindow=120,90,500,350,0", "ShwCalCtrls=0",
                                      "SnoozeTime=15", "NumReminders=1", eventLine(20, "Holiday")});
    fs::create_directory("elsewhere");
    writeFile("elsewhere/Other.CAL", other);
    // Changed in memory only, and different from the 15 in the other file. Were the other file
    // read before the save, DEFAULT.CAL would end up with 15 instead of 42.
    settings.SnoozeTime = 42;

    answerFileDialog((directory / "elsewhere" / "Other.CAL").string());
    command(CmdOpen);

    std::string saved = readFile("DEFAULT.CAL");
    EXPECT_NE(saved.find("SnoozeTime=42"), std::string::npos) << "the file in use is saved first";
    EXPECT_NE(saved.find("Dentist"), std::string::npos);
    // The backup is a copy of the calendar just opened, not of the one left behind.
    EXPECT_EQ(readFile("BACKUP.CAL"), other);
    EXPECT_EQ(eventNames(), std::vector<std::string>{"Holiday"});
    EXPECT_EQ(settings.SnoozeTime, 15);
    EXPECT_EQ(calendarFileName, (directory / "elsewhere" / "Other.CAL").string());
    EXPECT_STREQ(viewState.fileDialog.szFullFile,
                 (directory / "elsewhere").string().append("/").c_str());
    // The first four numbers of CalWindow=120,90,500,350,0 are x, y, width and height.
    EXPECT_EQ(windowRect(viewState.handles.calendar.frame), (Rect{120, 90, 500, 350}));
    // The chosen file has ShwCalCtrls=0, yet the title bar is still a child of the frame.
    EXPECT_EQ(WinQueryWindow(viewState.handles.calendar.titleBar, QW_PARENT),
              viewState.handles.calendar.frame)
        << "Open leaves the frame controls as they are";
    EXPECT_TRUE(pmtest::messageBoxes().empty());
}

// As at start-up, a save of the chosen file that a kill interrupted is completed first.
TEST_F(CommandsTest, OpenCompletesAnInterruptedSaveOfTheChosenFileBeforeTheBackup)
{
    writeFile("Other.CAL", calendarText({"NumReminders=2", eventLine(20, "Holiday"),
                                         eventLine(21, "Second day")}));
    const std::string saved = calendarText({"NumReminders=1", eventLine(22, "Saved")});
    // The old file has two events and the interrupted save has one with another name, so the
    // results below show which text was used.
    interruptSaveInPlace("Other.CAL", saved);
    answerFileDialog((directory / "Other.CAL").string());
    command(CmdOpen);
    // A backup taken before the save was completed would hold the Holiday calendar.
    EXPECT_EQ(readFile("BACKUP.CAL"), saved);
    EXPECT_EQ(eventNames(), std::vector<std::string>{"Saved"});
    EXPECT_TRUE(pmtest::messageBoxes().empty());
}

TEST_F(CommandsTest, ExitWhenTheFileCannotBeWrittenShowsOnlyTheWriteError)
{
    fileFault = FileFault{false, FileStep::Rename, 0};
    answerBoxes(1);
    // Exit saves first, and a failed save calls the exit off, so the user can still rescue the
    // changes.
    EXPECT_FALSE(command(CmdExit)) << "the program stays";
    // Unlike Save, Exit adds no box of its own after the write error.
    ASSERT_EQ(answeredBoxes.size(), 1u);
    EXPECT_EQ(answeredBoxes[0].text, WriteMessage);
    EXPECT_TRUE(WinIsWindowVisible(viewState.handles.calendar.frame));

    fileFault = FileFault{};
    EXPECT_TRUE(command(CmdExit));
}

TEST_F(CommandsTest, AboutIsCentredAndEndsWithOk)
{
    pmtest::ModalInfo about{};
    Rect placed{};
    // The dialog's place has to be read while it is up, before the click on OK ends it.
    pmtest::onModal([&](const pmtest::ModalInfo& dialog) {
        about = dialog;
        placed = windowRect(dialog.hwnd);
        pmtest::clickControl(dialog.hwnd, AboutOkButton);
        return pmtest::ModalAnswer{};
    });
    // Sent directly because the test needs the message's result, which carries the button that
    // ended the dialog.
    MRESULT result = WinSendMsg(viewState.handles.calendar.client, WM_COMMAND,
                                MPFROMSHORT(CmdAbout), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    EXPECT_EQ(LONGFROMMR(result), DID_OK);
    EXPECT_EQ(about.kind, pmtest::ModalKind::Dialog);
    EXPECT_EQ(about.id, AboutDialogId);
    EXPECT_EQ(about.owner, viewState.handles.calendar.client);
    // Half of the space left over goes on either side: a dialog 300 wide on a desktop 1280 wide
    // would stand at x = 490.
    EXPECT_EQ(placed.x, (viewState.handles.desktopPos.cx - placed.cx) / 2);
    EXPECT_EQ(placed.y, (viewState.handles.desktopPos.cy - placed.cy) / 2);
}

// One presentation parameter dropped on the calendar. The value is used for the font only; for a
// colour the test supplies its own.
struct PresParamCase {
    const char* name;
    ULONG id;
    std::string value;
};

class PresParamTest : public CommandsTest, public ::testing::WithParamInterface<PresParamCase> {};

TEST_P(PresParamTest, EveryDropRepaintsAndRefreshesTheList)
{
    const PresParamCase& c = GetParam();
    HWND client = viewState.handles.calendar.client;
    // Text that no event produces, so the check at the end can tell a rebuilt list from one left
    // untouched.
    WinSetWindowText(viewState.handles.toDo.extra, "typed over");
    RECTL update{};
    // Nothing may be waiting to be painted beforehand, or the later check would pass without the
    // drop having any effect.
    ASSERT_FALSE(WinQueryUpdateRect(client, &update));

    if (c.id == PP_FONTNAMESIZE) {
        // The length counts the closing null as well: "14.Helvetica" is passed as 13 bytes.
        WinSetPresParam(client, c.id, ULONG(c.value.size() + 1),
                        const_cast<char*>(c.value.c_str()));
    } else {
        LONG colour = CLR_RED;
        WinSetPresParam(client, c.id, sizeof colour, &colour);
    }
    // The month view is painted anew after either drop: the program asks for it after a font,
    // default processing after any change.
    EXPECT_TRUE(WinQueryUpdateRect(client, &update)) << "the month view is painted anew";
    char text[256] = {};
    WinQueryWindowText(viewState.handles.toDo.extra, sizeof text, text);
    EXPECT_STREQ(text, "* Dentist\n* Meeting");
}

// The last argument names the instances, so a failure reads Font or Colour instead of a bare
// index.
INSTANTIATE_TEST_SUITE_P(Drops, PresParamTest,
                         ::testing::Values(PresParamCase{"Font", PP_FONTNAMESIZE, "14.Helvetica"},
                                           PresParamCase{"Colour", PP_BACKGROUNDCOLORINDEX, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrimToDirectory, CutsAfterTheLastSeparator)
{
    struct Case {
        const char* field;
        const char* trimmed;
    } cases[] = {
        {"/home/me/cal/Work.CAL", "/home/me/cal/"},
        {"/Work.CAL", "/"},
        {"/home/me/", "/home/me/"},
        {"Work.CAL", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // trimToDirectory takes no argument and cuts the shared dialog field in place, so the case
        // is copied there first. Text without a separator becomes empty, while a path straight
        // under the root keeps its slash.
        std::snprintf(viewState.fileDialog.szFullFile, sizeof viewState.fileDialog.szFullFile, "%s",
                      c.field);
        trimToDirectory();
        EXPECT_STREQ(viewState.fileDialog.szFullFile, c.trimmed) << c.field;
    }
}

}  // namespace
}  // namespace apptest
