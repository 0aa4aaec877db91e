// The standard file dialog: where szFullFile opens it, its case-insensitive filter, the path
// written back, cancel, a record it cannot show, and timers firing while it is up.
#include "dialog_fixture.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

#include "platform/qt/filedlg.h"

namespace fs = std::filesystem;

namespace {

// Checks the standard file dialog against real files: the fixture makes a fresh directory and a
// filled FILEDLG for each test. A test puts a path or pattern into szFullFile, registers a
// callback with pmtest::onFileDialog and calls WinFileDlg. The callback runs while the dialog is
// up, sees its title, directory and listing, and returns the path to choose, or an empty string to
// cancel. The outcome comes back in the same record, in lReturn and szFullFile. The splitting of
// szFullFile into its parts is tested alone, without a dialog.
const char* const SoundTitle = "Select a Sound File for Audible Reminder";

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal. Each test gets a directory of its own.
        char pattern[] = "/tmp/nudgelet-filedlg-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        // The slash at the end lets tests append names directly, and it matches the form in which
        // the dialog reports its directory.
        dir = std::string(pattern) + "/";
        // The two calendar files differ in the case of their extension, and the other two must not
        // match "*.CAL".
        for (const char* name : {"work.cal", "HOME.CAL", "notes.txt", "DEFAULT.WAV"})
            std::ofstream(dir + name) << "x";
        fs::create_directory(dir + "sub");
        // Cleared first, so that every field not set below is zero. cbSize has to be the size of
        // the record, or WinFileDlg refuses it.
        std::memset(&fd, 0, sizeof fd);
        fd.cbSize = sizeof(FILEDLG);
        fd.fl = FDS_OPEN_DIALOG | FDS_CENTER;
        fd.pszTitle = const_cast<char*>(SoundTitle);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Cuts a path that is too long to the size of the field and always ends it with a null.
    void setFullFile(const std::string& s)
    {
        std::snprintf(fd.szFullFile, sizeof fd.szFullFile, "%s", s.c_str());
    }

    pmtest::Session session;
    std::string dir;
    FILEDLG fd;
};

// Compares names exactly, including case, so the listing must give them as they are on disk.
bool has(const std::vector<std::string>& v, const std::string& s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

TEST(FileDialogStart, FullFileGivesDirectoryAndFilter)
{
    struct Case {
        const char* fullFile;
        const char* directory;
        const char* filter;
        const char* fileName;
    };
    for (Case c : {Case{"/home/me/cal/*.CAL", "/home/me/cal/", "*.CAL", ""},
                   Case{"*.CAL", "/cwd/", "*.CAL", ""}, Case{"", "/cwd/", "*", ""},
                   Case{"/home/me/", "/home/me/", "*", ""},
                   Case{"sounds/*.WAV", "/cwd/sounds/", "*.WAV", ""},
                   Case{"/home/me/DEFAULT.CAL", "/home/me/", "*", "DEFAULT.CAL"}}) {
        pmqt::FileDialogStart s = pmqt::parseFullFile(c.fullFile, "/cwd");
        EXPECT_EQ(s.directory, c.directory) << c.fullFile;
        EXPECT_EQ(s.filter, c.filter) << c.fullFile;
        EXPECT_EQ(s.fileName, c.fileName) << c.fullFile;
    }
}

// "*.CAL" lists "work.cal" too: PM's filters knew no case.
TEST_F(FileDialogTest, OpensInTheDirectoryWithACaseInsensitiveFilter)
{
    setFullFile(dir + "*.CAL");
    pmtest::FileDialogView seen;
    pmtest::onFileDialog([&](const pmtest::FileDialogView& v) {
        // Copied so that the view can be examined after the dialog has closed.
        seen = v;
        return dir + "work.cal";
    });
    ASSERT_TRUE(WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd));
    EXPECT_EQ(seen.title, SoundTitle);
    EXPECT_EQ(seen.directory, dir);
    EXPECT_TRUE(has(seen.listed, "work.cal"));
    EXPECT_TRUE(has(seen.listed, "HOME.CAL"));
    EXPECT_FALSE(has(seen.listed, "notes.txt"));
    EXPECT_FALSE(has(seen.listed, "DEFAULT.WAV"));
    EXPECT_EQ(fd.lReturn, LONG(DID_OK));
    EXPECT_STREQ(fd.szFullFile, (dir + "work.cal").c_str());
}

TEST_F(FileDialogTest, CancelLeavesTheRecordsFileAlone)
{
    setFullFile(dir + "*.WAV");
    pmtest::onFileDialog([&](const pmtest::FileDialogView&) { return std::string(); });
    // True means only that the dialog was shown; whether the user chose a file or cancelled is in
    // lReturn.
    ASSERT_TRUE(WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd));
    EXPECT_EQ(fd.lReturn, LONG(DID_CANCEL));
    EXPECT_STREQ(fd.szFullFile, (dir + "*.WAV").c_str());
}

TEST_F(FileDialogTest, SaveAsTakesANewName)
{
    fd.fl = FDS_SAVEAS_DIALOG;
    setFullFile(dir + "*.CAL");
    // The fixture creates "sub" but no file in it, so the name returned is one that does not exist
    // yet, which saving must accept.
    pmtest::onFileDialog([&](const pmtest::FileDialogView&) { return dir + "sub/NEW.CAL"; });
    ASSERT_TRUE(WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd));
    EXPECT_EQ(fd.lReturn, LONG(DID_OK));
    EXPECT_STREQ(fd.szFullFile, (dir + "sub/NEW.CAL").c_str());
}

TEST_F(FileDialogTest, ARecordOfAnotherSizeIsNotShown)
{
    // A size other than sizeof(FILEDLG) makes the call fail, as a null record does. No callback is
    // registered, since no dialog may appear.
    fd.cbSize = 260;
    EXPECT_FALSE(WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd));
    EXPECT_FALSE(WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr));
}

// Timers keep firing while the dialog is up: it runs in the layer's own loop. The first tick
// opens a dialog, which takes input in front of the file dialog, as a reminder would.
namespace {
constexpr ULONG ReminderDialog = 140;
int ticks = 0;
ULONG reminderResult = 0;
// The tick is counted before the dialog opens, and WinDlgBox blocks inside this call. A second
// tick that arrives meanwhile therefore finds the count at 2 and opens no second reminder. Other
// messages leave the count alone, because the increment is reached only for WM_TIMER.
MRESULT tickProc(HWND h, ULONG m, MPARAM a, MPARAM b)
{
    if (m == WM_TIMER && ++ticks == 1)
        reminderResult =
            WinDlgBox(HWND_DESKTOP, h, WinDefDlgProc, NULLHANDLE, ReminderDialog, nullptr);
    return m == WM_TIMER ? MRVOID : WinDefWindowProc(h, m, a, b);
}
}  // namespace

TEST_F(FileDialogTest, TimersFireWhileItIsUpAndTheOwnerIsDisabled)
{
    WinRegisterClass(1, "FileDlgTicker", tickProc, 0, 0);
    ULONG flags = FCF_TITLEBAR;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "FileDlgTicker", "Ticker", 0,
                                    NULLHANDLE, 0, &client);
    WinStartTimer(1, client, 1000, 60000);
    ticks = 0;
    reminderResult = 0;
    registerDialogTemplate(dlgtest::dialogTemplate(
        ReminderDialog, "Reminder",
        {dlgtest::ctl(WC_BUTTON, 245, "Mark As Done", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP, 8, 8,
                      60, 14)}));
    bool ownerEnabled = true;
    setFullFile(dir + "*.CAL");
    pmtest::onFileDialog([&](const pmtest::FileDialogView&) {
        pmtest::onDialog(ReminderDialog, [](HWND d) {
            // The reminder is left to WinDefDlgProc, so the click ends it with the button's id,
            // 245.
            pmtest::clickItem(d, 245);
            pmtest::runUntilIdle();
        });
        // The timer runs every 60000 ms, so 120000 ms give two ticks; the first opens the reminder
        // from inside the file dialog's loop.
        pmtest::advance(120000);
        ownerEnabled = WinIsWindowEnabled(frame) != FALSE;
        return std::string();
    });
    ASSERT_TRUE(WinFileDlg(HWND_DESKTOP, client, &fd));
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(reminderResult, 245u) << "the dialog opened meanwhile took the click";
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(WinIsWindowEnabled(frame));
}

// Every column of the listing shows its texts whole ("952 bytes", the date with its seconds)
// and none is pushed out of sight: the dialog opens wide enough for all of them.
TEST_F(FileDialogTest, TheColumnsShowTheirTextsWhole)
{
    // 952 characters give the size text "952 bytes", and the long name makes the name column wide,
    // so that the columns compete for room.
    std::ofstream(dir + "a calendar with a rather long name.cal") << std::string(952, 'x');
    setFullFile(dir + "*.CAL");
    std::vector<std::string> cut;
    bool seen = false;
    pmtest::onFileDialog([&](const pmtest::FileDialogView& v) {
        EXPECT_TRUE(has(v.listed, "a calendar with a rather long name.cal"));
        QTreeView* view = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible())
                view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        // Without the detail view the callback cancels and seen stays false, which fails the test
        // after the dialog has closed.
        if (!view)
            return std::string();
        seen = true;
        QHeaderView* header = view->header();
        // What the texts of a column take (public on the item view, not on the tree view).
        const QAbstractItemView* items = view;
        auto contentWidth = [&](int column) { return items->sizeHintForColumn(column); };
        // A hidden column counts as fitting. A visible one must be as wide as the larger of its
        // contents and its heading: contents of 70 under a heading of 50 need 70.
        auto fits = [&](int column) {
            return header->isSectionHidden(column) ||
                   header->sectionSize(column) >=
                       std::max(contentWidth(column), header->sectionSizeHint(column));
        };
        // The columns are fitted once the listing is in: wait for that with a deadline.
        QElapsedTimer waited;
        waited.start();
        // Each column may be wide enough and the last still lie outside the view, so the total
        // length is checked as well.
        auto allFit = [&] {
            for (int c = 0; c < header->count(); ++c)
                if (!fits(c))
                    return false;
            return header->length() <= view->viewport()->width();
        };
        // Events have to be processed here, or the listing could not fill and the columns would
        // not be fitted while the callback waits. The loop stops as soon as all fits, or after
        // 3000 ms.
        while (!allFit() && waited.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Goes through the columns again after the wait, to name each one still too narrow with
        // its width and the width its contents need.
        for (int c = 0; c < header->count(); ++c)
            if (!fits(c))
                cut.push_back(
                    view->model()->headerData(c, Qt::Horizontal).toString().toStdString() + " " +
                    std::to_string(header->sectionSize(c)) + " of " +
                    std::to_string(contentWidth(c)));
        EXPECT_LE(header->length(), view->viewport()->width()) << "columns out of sight";
        return std::string();
    });
    WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd);
    EXPECT_TRUE(seen) << "no detail view in the file dialog";
    EXPECT_EQ(cut, std::vector<std::string>{});
}
