// The calendar file on disk with real windows: messages and their order, what is applied to
// the windows at once, what a save measures, the backup, and the mended save's failures.
#include "app/calendar_file_io.h"
#include "common/frame_controls.h"
#include "common/view_state.h"
#include "model/calendar_file.h"
#include "model/calendar_text.h"
#include "model/event_table.h"
#include "model/safe_file.h"
#include "model/settings.h"
#include "platform/core/dialog.h"
#include "platform/seam/pmtest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Saves, loads and backs up calendar files in a temporary directory while two real frame windows
// stand in for the calendar and the To Do list. Each test starts from the built-in calendar and
// default settings, writes a file or saves one, and then compares the message boxes, the event
// table, the settings, the windows or the bytes on disk. Settings, window handles, the file name
// and the injected file fault are globals shared with the code under test, so the fixture resets
// them around each test. Answers to message boxes have to be queued before the call that opens
// them, since a modal box holds up its caller.
MRESULT testClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_PAINT) {
        // Begin and end without drawing: this validates the update region, so the same area is not
        // reported for painting again.
        WinEndPaint(WinBeginPaint(hwnd, NULLHANDLE, nullptr));
        return MRVOID;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// What a test expects of one message box. Equality lets whole lists be compared, order included,
// and the stream operator makes a failed comparison readable.
struct Box {
    std::string text;
    ULONG style;
    friend bool operator==(const Box&, const Box&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Box& b)
    {
        return os << "{\"" << b.text << "\", style " << b.style << "}";
    }
};
using Boxes = std::vector<Box>;

// shown is the number as the message prints it, which is not the file's spelling: "Version 2.00"
// is reported as "2".
const Box VersionBox(const std::string& shown)
{
    return {"Error in calendar header file.  An incorrect version number (" + shown +
                ") was found.  That calendar file will be ignored and built-in defaults will "
                "be used instead.",
            MB_OK | MB_ERROR};
}
const Box NamedBox{OpenNamedMessage, MB_OK | MB_ERROR};
const Box DefaultBox{OpenDefaultMessage, MB_OK | MB_ERROR};
const Box WriteBox{WriteMessage, MB_OK | MB_ERROR};
Box lineBox(int line)
{
    return {"Error in line " + std::to_string(line) +
                " of the calendar file.  That line will be ignored.",
            MB_OK};
}

std::string fileText(const std::string& path)
{
    return readWholeFile(path).value_or("<no file>");
}

// Binary mode keeps \r\n and \x1A as given, and the unnamed stream has closed the file by the time
// the function returns.
void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Puts the four header lines in front, with the version on the third, where the reader looks for
// it.
std::string calendarText(const std::vector<std::string>& lines)
{
    std::string text = std::string(70, '=') + "\nNudgelet for OS/2 - test\nVersion 1.00 - test\n" +
                       std::string(70, '=') + "\n";
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

WindowRect framePos(HWND frame)
{
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    return {swp.x, swp.y, swp.cx, swp.cy};
}

bool minimised(HWND frame)
{
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    return (swp.fl & SWP_MINIMIZE) != 0;
}

// The length includes the terminating zero. The cast is needed because the call takes a non-const
// pointer.
void setFontOf(HWND hwnd, const std::string& font)
{
    WinSetPresParam(hwnd, PP_FONTNAMESIZE, static_cast<ULONG>(font.size() + 1),
                    const_cast<char*>(font.c_str()));
}

// QPF_NOINHERIT leaves out a font that comes from an owner window, so the answer is the window's
// own font. The buffer starts zeroed and its last byte is held back, so a window without a font
// gives an empty string.
std::string fontOf(HWND hwnd)
{
    char buffer[256] = {};
    WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, sizeof buffer - 1, buffer, QPF_NOINHERIT);
    return buffer;
}

// Makes the temporary directory the current one, so relative names such as DefaultCalendarName end
// up there and no test sees another's files.
class CalendarFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "nudgelet-file-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so pattern holds the real directory name
        // afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        oldDirectory = fs::current_path();
        fs::current_path(dir);
        settings = Settings{};
        // Has to come before createWindows, which stores the new handles in viewState.
        viewState = ViewState{};
        calendarFileName.reset();
        fileFault = {};
        buildBuiltInCalendar();
        createWindows();
        // The list of message boxes is not emptied here. Remembering its length lets boxesShown
        // leave out those that came earlier.
        boxesBefore = pmtest::messageBoxes().size();
    }
    void TearDown() override
    {
        // A test that stopped early may have left a fault set or answers unused; neither may reach
        // the next test.
        fileFault = {};
        pmtest::clearModalHandlers();
        WinDestroyWindow(viewState.handles.calendar.frame);
        WinDestroyWindow(viewState.handles.toDo.frame);
        viewState = ViewState{};
        calendarFileName.reset();
        clearEvents();
        // Steps out of the directory before it is removed, so that the process is not left in one
        // that no longer exists.
        fs::current_path(oldDirectory);
        fs::remove_all(dir);
    }

    void createWindows()
    {
        const HAB hab = session.layer.hab;
        // The layer registers its control classes only when a dialog is first built, so an
        // entry field outside a dialog cannot be made before one; do it here.
        pmcore::registerControlClasses();
        WinRegisterClass(hab, "TestCalendar", testClientProc, CS_SIZEREDRAW, 0);
        WinRegisterClass(hab, "TestToDo", testClientProc, CS_SIZEREDRAW, 0);

        ULONG calFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON |
                         FCF_MAXBUTTON | FCF_BORDER;
        HWND calClient = NULLHANDLE;
        const HWND calFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &calFlags, "TestCalendar",
                                                 "Nudgelet", 0, NULLHANDLE, 2, &calClient);
        // The frame flags ask for no menu, so the FID_MENU lookup finds no window and that handle
        // is null.
        viewState.handles.calendar = {calFrame,
                                      calClient,
                                      WinWindowFromID(calFrame, FID_MENU),
                                      WinWindowFromID(calFrame, FID_SYSMENU),
                                      WinWindowFromID(calFrame, FID_MINMAX),
                                      WinWindowFromID(calFrame, FID_TITLEBAR),
                                      NULLHANDLE};

        ULONG toDoFlags = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MINBUTTON;
        HWND toDoClient = NULLHANDLE;
        const HWND toDoFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &toDoFlags, "TestToDo",
                                                  "To Do List", 0, NULLHANDLE, 8, &toDoClient);
        const HWND mle = WinCreateWindow(toDoClient, WC_MLE, "", WS_VISIBLE | MLS_READONLY, 0, 0,
                                         100, 100, toDoClient, HWND_TOP, 1, nullptr, nullptr);
        ASSERT_NE(mle, NULLHANDLE) << "the To Do list's entry field";
        viewState.handles.toDo = {toDoFrame,
                                  toDoClient,
                                  NULLHANDLE,
                                  NULLHANDLE,
                                  WinWindowFromID(toDoFrame, FID_MINMAX),
                                  WinWindowFromID(toDoFrame, FID_TITLEBAR),
                                  mle};

        // Both frames get their place and size while still hidden. The later calls carry SWP_SHOW
        // alone, so their zeros are ignored and do not move the window.
        WinSetWindowPos(calFrame, NULLHANDLE, 200, 150, 700, 500, SWP_MOVE | SWP_SIZE);
        WinSetWindowPos(toDoFrame, NULLHANDLE, 20, 15, 250, 190, SWP_MOVE | SWP_SIZE);
        WinSetWindowPos(toDoFrame, NULLHANDLE, 0, 0, 0, 0, SWP_SHOW);
        WinSetWindowPos(calFrame, NULLHANDLE, 0, 0, 0, 0, SWP_SHOW);
        pmtest::runUntilIdle();
    }

    // Closes the next count message boxes with OK.
    void answerBoxes(int count)
    {
        for (int i = 0; i < count; ++i)
            pmtest::onModal([](const pmtest::ModalInfo& info) {
                EXPECT_EQ(info.kind, pmtest::ModalKind::MessageBox) << info.caption;
                pmtest::clickControl(info.hwnd, MBID_OK);
                return pmtest::ModalAnswer{};
            });
    }
    // Returns the boxes opened since boxesBefore. The mask keeps the low byte of the style, which
    // holds the buttons and the icon, so higher flags such as the default button do not disturb
    // the comparison.
    Boxes boxesShown() const
    {
        Boxes boxes;
        const auto& all = pmtest::messageBoxes();
        for (std::size_t i = boxesBefore; i < all.size(); ++i) {
            EXPECT_EQ(all[i].caption, "Nudgelet for OS/2 - Error!") << all[i].text;
            boxes.push_back({all[i].text, all[i].style & 0xff});
        }
        return boxes;
    }
    std::vector<std::string> tableNames() const
    {
        std::vector<std::string> names;
        for (unsigned p = 0; p < eventCount(); ++p)
            names.push_back(eventAt(static_cast<std::uint8_t>(p))->name().value_or("(none)"));
        return names;
    }

    // Declared first and therefore destroyed last. It is already there when SetUp creates the
    // windows and still there when TearDown destroys them.
    pmtest::Session session;
    fs::path dir;
    fs::path oldDirectory;
    std::size_t boxesBefore = 0;
};

TEST_F(CalendarFileTest, SaveAndLoadTheBuiltInCalendarWithoutAMessage)
{
    ASSERT_TRUE(saveCalendar());
    // Copied after the save, because saving also writes the measured window positions into
    // settings, as the two checks below show.
    const Settings saved = settings;
    const WindowRect calRect = framePos(viewState.handles.calendar.frame);
    const WindowRect toDoRect = framePos(viewState.handles.toDo.frame);
    EXPECT_EQ(saved.CalWindow, calRect);
    EXPECT_EQ(saved.ToDoWindow, toDoRect);

    // Disturb everything the load must bring back.
    clearEvents();
    settings = Settings{};
    WinSetWindowPos(viewState.handles.calendar.frame, NULLHANDLE, 5, 5, 300, 300,
                    SWP_MOVE | SWP_SIZE);
    loadCalendar();
    // No answers were queued, and the empty list confirms that the load had nothing to report.
    EXPECT_EQ(boxesShown(), Boxes{});
    EXPECT_EQ(settings, saved);
    EXPECT_EQ(framePos(viewState.handles.calendar.frame), calRect);
    EXPECT_EQ(framePos(viewState.handles.toDo.frame), toDoRect);
    EXPECT_EQ(tableNames(),
              (std::vector<std::string>{"New Years", "Quen's Birthday", "Christmas"}));
    EXPECT_TRUE(fs::exists(DefaultCalendarName));
}

TEST_F(CalendarFileTest, OpeningFailures)
{
    struct Case {
        const char* id;
        std::optional<std::string> name;
        bool defaultExists;
        Boxes boxes;
        std::vector<std::string> names;
    } const cases[] = {
        {"named file missing, DEFAULT.CAL read", "missing.cal", true, {NamedBox}, {"from default"}},
        {"named file and DEFAULT.CAL missing",
         "missing.cal",
         false,
         {NamedBox, DefaultBox},
         {"New Years", "Quen's Birthday", "Christmas"}},
        {"no name and no DEFAULT.CAL",
         std::nullopt,
         false,
         {DefaultBox},
         {"New Years", "Quen's Birthday", "Christmas"}},
        // Neither waits for a writer nor reads without end.
        {"named file a FIFO", "fifo.cal", true, {NamedBox}, {"from default"}},
        {"named file a device", "/dev/zero", true, {NamedBox}, {"from default"}},
    };
    // Opening a FIFO for reading normally waits until a writer comes, and there is none here, so a
    // reader that does not check the kind of file would hang the test.
    ASSERT_EQ(::mkfifo("fifo.cal", 0600), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        fs::remove(DefaultCalendarName);
        // The default file sets DayAlign to 1 where the built-in value is 3, so the setting tells,
        // along with the event names, which of the two was used.
        if (c.defaultExists)
            writeText(DefaultCalendarName,
                      calendarText({"DayAlign=1", "NumReminders=1",
                                    "Event=1,0,7,1,1,2000,0,0,0,4,0,0,0,a.wav,from default"}));
        replaceText(calendarFileName, c.name);
        buildBuiltInCalendar();
        settings = Settings{};
        // None of these files has a CalWindow line, so the 0 expected below can only come from the
        // load resetting this flag.
        viewState.loaded.calMinimised = 1;
        // Moved forward for each case, so that a case is compared with its own boxes only.
        boxesBefore = pmtest::messageBoxes().size();
        answerBoxes(static_cast<int>(c.boxes.size()));
        loadCalendar();
        EXPECT_EQ(boxesShown(), c.boxes);
        EXPECT_EQ(tableNames(), c.names);
        EXPECT_EQ(settings.DayAlign, c.defaultExists ? 1 : 3);
        EXPECT_EQ(calendarFileName, c.name) << "the name stays set";
        EXPECT_EQ(viewState.loaded.calMinimised, 0);
    }
}

TEST_F(CalendarFileTest, OneBoxPerBadLineInOrderWithoutIcon)
{
    writeText(DefaultCalendarName, calendarText({"NumReminders=0", "", "Unknown=1", "ShwToDo=2",
                                                 "DayAlign=2", "Clr_Text ="}));
    answerBoxes(3);
    loadCalendar();
    EXPECT_EQ(boxesShown(), (Boxes{lineBox(7), lineBox(8), lineBox(10)}));
    EXPECT_EQ(settings.DayAlign, 2);
    EXPECT_EQ(settings.ShwToDo, 1);
}

TEST_F(CalendarFileTest, BadLinesPastTheFiftiethShowOneBoxWithTheirNumber)
{
    std::vector<std::string> lines{"NumReminders=0"};
    lines.insert(lines.end(), 1002, "Nope");
    writeText(DefaultCalendarName, calendarText(lines));
    Boxes expected;
    for (int line = 6; line < 56; ++line)
        expected.push_back(lineBox(line));
    expected.push_back({"... and 952 more lines of the calendar file will be ignored.", MB_OK});
    answerBoxes(51);
    loadCalendar();
    EXPECT_EQ(boxesShown(), expected);
}

TEST_F(CalendarFileTest, WrongVersionGivesTheBuiltInCalendar)
{
    writeText(DefaultCalendarName, "=\n=\nVersion 2.00 - x\n=\nDayAlign=1\nNumReminders=0\n");
    // Emptied first, so the three events counted below must have been put there by the load.
    clearEvents();
    answerBoxes(1);
    loadCalendar();
    EXPECT_EQ(boxesShown(), Boxes{VersionBox("2")});
    EXPECT_EQ(eventCount(), 3);
    // The file's DayAlign=1 comes after the bad version line and must not be applied.
    EXPECT_EQ(settings.DayAlign, 3);
}

TEST_F(CalendarFileTest, SettingsReachTheWindowsAtOnce)
{
    const FrameHandles& cal = viewState.handles.calendar;
    const FrameHandles& toDo = viewState.handles.toDo;
    // Set beforehand because the file says CalFont=none: that value must leave the window's font
    // as it is, and not clear it.
    setFontOf(cal.client, "9.Helv");
    // The fifth number of a window line is the minimised flag. It is 1 for one window and 257 for
    // the other, and both must load as 1.
    writeText(DefaultCalendarName,
              calendarText({"ToDoWindow=30,40,300,200,1", "CalWindow=250,160,640,480,257",
                            "ToDoBColor=-2", "ToDoFColor=1", "CalFont=none", "ToDoFont=12.Courier",
                            "NumReminders=0"}));
    loadCalendar();
    EXPECT_EQ(boxesShown(), Boxes{});
    EXPECT_EQ(framePos(toDo.frame), (WindowRect{30, 40, 300, 200}));
    EXPECT_EQ(framePos(cal.frame), (WindowRect{250, 160, 640, 480}));
    EXPECT_EQ(viewState.loaded.toDoMinimised, 1);
    EXPECT_EQ(viewState.loaded.calMinimised, 1);
    EXPECT_FALSE(minimised(toDo.frame)) << "start-up minimises, not the reader";
    // The load only notes the flag in viewState.loaded; the frame itself stays at its normal size,
    // which is why framePos above can find the file's numbers.
    EXPECT_EQ(
        static_cast<LONG>(LONGFROMMR(WinSendMsg(toDo.extra, MLM_QUERYBACKCOLOR, MPVOID, MPVOID))),
        -2);
    EXPECT_EQ(
        static_cast<LONG>(LONGFROMMR(WinSendMsg(toDo.extra, MLM_QUERYTEXTCOLOR, MPVOID, MPVOID))),
        1);
    EXPECT_EQ(fontOf(cal.client), "9.Helv");
    EXPECT_EQ(fontOf(toDo.extra), "12.Courier");
}

TEST_F(CalendarFileTest, SaveMeasuresFramesWithControlsAndKeepsMinimisedWindows)
{
    const FrameHandles cal = viewState.handles.calendar;
    // Measured before anything is hidden or minimised, since this is the rectangle the saved file
    // must contain.
    const WindowRect normal = framePos(cal.frame);
    // Controls off, then minimised: the file must still hold the normal frame with controls.
    settings.ShwCalCtrls = 0;
    showFrameControls(0, cal);
    WinSetWindowPos(cal.frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
    ASSERT_TRUE(minimised(cal.frame));

    ASSERT_TRUE(saveCalendar());
    const std::string text = fileText(DefaultCalendarName);
    // The final 1 is the minimised flag. The four numbers before it are those of the normal frame,
    // so the save has to restore the window and its controls to measure it.
    const std::string expected = "CalWindow=" + std::to_string(normal.x) + "," +
                                 std::to_string(normal.y) + "," + std::to_string(normal.cx) + "," +
                                 std::to_string(normal.cy) + ",1\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_NE(text.find("ToDoWindow=20,15,250,190,0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ShwCalCtrls=0\n"), std::string::npos);
    EXPECT_TRUE(minimised(cal.frame));
    // Hiding a control gives it the object window as parent. Finding the title bar there shows
    // that the save took it away again after measuring.
    EXPECT_EQ(WinQueryWindow(cal.titleBar, QW_PARENT), HWND_OBJECT) << "controls hidden again";
}

TEST_F(CalendarFileTest, FontsAreWrittenFromTheWindows)
{
    setFontOf(viewState.handles.calendar.client, "10.System");
    ASSERT_TRUE(saveCalendar());
    const std::string text = fileText(DefaultCalendarName);
    // The line break in front ties the match to the start of a line, so the text cannot be found
    // inside a longer name.
    EXPECT_NE(text.find("\nCalFont=10.System\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nToDoFont=none\n"), std::string::npos) << text;
}

TEST_F(CalendarFileTest, BackupIsTheCalendarFileByteForByte)
{
    ASSERT_TRUE(saveCalendar());
    backupCalendar();
    EXPECT_EQ(fileText(BackupCalendarName), fileText(DefaultCalendarName));

    // A file as OS/2 wrote it is copied as it stands.
    replaceText(calendarFileName, "other.cal");
    // Carriage returns and the closing \x1A, the old end-of-file mark, would be lost in a copy
    // that went through line reading or text conversion.
    writeText("other.cal", "line\r\nline\r\n\x1A");
    backupCalendar();
    EXPECT_EQ(fileText(BackupCalendarName), "line\r\nline\r\n\x1A");
}

TEST_F(CalendarFileTest, NoCalendarFileNoBackup)
{
    // The first call runs with no file named and no default file, so there is nothing to copy and
    // no backup may appear.
    ASSERT_EQ(::mkfifo("fifo.cal", 0600), 0);
    backupCalendar();
    EXPECT_FALSE(fs::exists(BackupCalendarName));
    writeText(BackupCalendarName, "older backup");
    // The backup must refuse these without waiting on the FIFO, reading the device without end or
    // emptying the older backup first.
    for (const char* name : {"missing.cal", "fifo.cal", "/dev/zero"}) {
        SCOPED_TRACE(name);
        replaceText(calendarFileName, name);
        backupCalendar();
        EXPECT_EQ(fileText(BackupCalendarName), "older backup");
    }
    EXPECT_EQ(boxesShown(), Boxes{});
}

// The backup made from the text the start-up has read (the file is opened once) is of the
// current file only: the default calendar read in place of a named file that cannot be read
// is not copied over the backup of the named one.
TEST_F(CalendarFileTest, BackupFromTheTextReadIsOfTheCurrentFileOnly)
{
    writeText(DefaultCalendarName, "default\r\n");
    writeText("other.cal", "other\r\n");
    // The order of the rows matters: the second expects the backup that the first one made. For
    // missing.cal the text read is that of the default file, and it must not replace that backup.
    const struct {
        const char* name;  // nullptr: no file named
        const char* backup;
    } cases[] = {
        {"other.cal", "other\r\n"},
        {"missing.cal", "other\r\n"},  // the backup made before stays
        {nullptr, "default\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "no file named");
        if (c.name)
            replaceText(calendarFileName, c.name);
        else
            calendarFileName.reset();
        backupCalendar(readCalendarFile());
        EXPECT_EQ(fileText(BackupCalendarName), c.backup);
    }
    EXPECT_EQ(boxesShown(), Boxes{});
}

TEST_F(CalendarFileTest, FailedSaveKeepsTheOldFileShowsTheErrorAndMinimisesAgain)
{
    struct Case {
        const char* id;
        FileFault fault;
    } const cases[] = {
        {"write fails after 100 bytes", {.step = FileStep::Write, .failAfterBytes = 100}},
        {"write fails at once", {.step = FileStep::Write, .failAfterBytes = 0}},
        {"flush fails", {.step = FileStep::Flush}},
        {"close fails", {.step = FileStep::Close}},
        {"rename fails", {.step = FileStep::Rename}},
        {"in place, write fails",
         {.noNewFile = true, .step = FileStep::Write, .failAfterBytes = 0}},
    };
    const std::string old = calendarText({"DayAlign=1", "NumReminders=0"});
    replaceText(calendarFileName, "mine.cal");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        writeText("mine.cal", old);
        // Minimised anew for each case. The save has to restore the window to measure it, and must
        // minimise it again even when writing fails.
        WinSetWindowPos(viewState.handles.toDo.frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
        boxesBefore = pmtest::messageBoxes().size();
        fileFault = c.fault;
        answerBoxes(1);
        EXPECT_FALSE(saveCalendar());
        // Cleared before the checks, so that the fault covers the save alone.
        fileFault = {};
        // Writing in place changes the calendar file itself, so its old content is promised only
        // where a new file is written first and renamed over it.
        if (!c.fault.noNewFile) {
            EXPECT_EQ(fileText("mine.cal"), old);
        }
        EXPECT_EQ(boxesShown(), Boxes{WriteBox});
        EXPECT_TRUE(minimised(viewState.handles.toDo.frame));
        // The directory must hold the calendar file alone; a partly written new file left by the
        // failed save would show up as a second name.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"mine.cal"}) << "no temporary file left";
    }
}

TEST_F(CalendarFileTest, DirectoryWithoutRoomSavesInPlace)
{
    writeText(DefaultCalendarName, "old");
    // No new file can be made beside the old one, which leaves overwriting the old one as the way
    // to save.
    fileFault = {.noNewFile = true};
    ASSERT_TRUE(saveCalendar());
    fileFault = {};
    clearEvents();
    loadCalendar();
    // The built-in calendar also has three events, so the count alone would not prove that the
    // file was read. Falling back to it would have shown a box.
    EXPECT_EQ(boxesShown(), Boxes{});
    EXPECT_EQ(eventCount(), 3);
}

TEST_F(CalendarFileTest, SavedFileKeepsItsPermissionBits)
{
    writeText(DefaultCalendarName, "old");
    // A save that renames a new file over the old one would bring the new file's permissions with
    // it, so the old bits have to be carried over.
    fs::permissions(DefaultCalendarName, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(saveCalendar());
    EXPECT_EQ(fs::status(DefaultCalendarName).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
