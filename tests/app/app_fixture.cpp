// The fixture of the shell's tests.
#include "app_fixture.h"

#include "edit/event_list_ids.h"
#include "platform/seam/dialog_seam.h"
#include "todo/todo_list.h"

#include "model/save_journal.h"

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace apptest {

// Gives the application tests their surroundings: calendar texts and files, the built program run
// as a child process, handlers that answer dialogs in advance, and the AppTest fixture. SetUp
// moves into a fresh directory and resets the program's globals before the window layer starts;
// TearDown undoes this in reverse. Dialog handlers are registered before the action that opens the
// dialog, and one left unused fails the test at TearDown.
std::string calendarText(const std::vector<std::string>& lines)
{
    std::string bar(70, '=');
    std::string text =
        bar + "\nNudgelet for OS/2 - test calendar\nVersion 1.00 - tests\n" + bar + "\n";
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Only the day and the name vary, so tests can tell events apart by these alone; the month is
// January 2024 and the time 10:30.
std::string eventLine(int day, const std::string& name)
{
    return "Event=1,0,30,1," + std::to_string(day) + ",2024,10,30,0,4,0,0,0,DEFAULT.WAV," + name;
}

// A file that cannot be opened reads as an empty string, so a test that must tell a missing file
// from an empty one has to check for it separately.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

pid_t launchProgram(const fs::path& directory, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment)
{
    pid_t pid = fork();
    // The child must leave through execv or _exit. Returning would run the rest of the test
    // program a second time.
    if (pid == 0) {
        if (chdir(directory.c_str()) != 0)
            _exit(126);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // putenv keeps the pointer instead of copying; the strings live until execv replaces the
        // process.
        for (const std::string& entry : environment)
            putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv{const_cast<char*>(NUDGELET_BINARY)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(NUDGELET_BINARY, argv.data());
        // Reached only if execv failed. 127 here and 126 above tell a failed start from the
        // program's own exit.
        _exit(127);
    }
    return pid;
}

int programExitStatus(pid_t pid, std::chrono::milliseconds within)
{
    auto until = std::chrono::steady_clock::now() + within;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        // WNOHANG makes waitpid return 0 while the program runs, so the loop can watch the time. A
        // program ended by signal 9 gives 128 + 9 = 137.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    // Collects the killed child, which would otherwise remain as a zombie.
    waitpid(pid, &status, 0);
    return -1;
}

void interruptSaveInPlace(const fs::path& path, const std::string& text)
{
    const std::string old = readFile(path);
    // The new text must be shorter, or no old tail would be left: "xyz" over "ABCDEF" gives
    // "xyzDEF".
    ASSERT_GT(old.size(), text.size());
    // Opened for reading as well as writing, because output alone would truncate the file and lose
    // the tail.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file << text;
    file.close();
    ASSERT_EQ(readFile(path), text + old.substr(text.size()));
    struct stat st {};
    // The journal is named by device and inode, which writing in place does not change.
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    const std::optional<std::string> folder = journalFolder();
    ASSERT_TRUE(folder);
    fs::create_directories(*folder);
    writeFile(fs::path(*folder) / journalName(st.st_dev, st.st_ino),
              encodeJournal(fs::canonical(path).string(), text));
}

// Lets a failed comparison of rectangles print their numbers.
std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "(" << r.x << ", " << r.y << ", " << r.cx << " x " << r.cy << ")";
}

Rect windowRect(HWND hwnd)
{
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return Rect{swp.x, swp.y, swp.cx, swp.cy};
}

Rect clientOnDesktop(HWND client)
{
    RECTL rect{};
    WinQueryWindowRect(client, &rect);
    // Both corners are mapped and the size is taken from their difference, as the client's
    // rectangle starts in its own coordinates.
    POINTL corners[2] = {{rect.xLeft, rect.yBottom}, {rect.xRight, rect.yTop}};
    WinMapWindowPoints(client, HWND_DESKTOP, corners, 2);
    return Rect{corners[0].x, corners[0].y, corners[1].x - corners[0].x,
                corners[1].y - corners[0].y};
}

void putFrameIn(HWND frame, FrameState state)
{
    switch (state) {
    case FrameState::Normal:
        break;
    case FrameState::Minimised:
        WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
        break;
    case FrameState::Maximised:
        WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
        break;
    case FrameState::Hidden:
        WinShowWindow(frame, FALSE);
        break;
    }
}

std::vector<pmtest::ModalInfo> answeredBoxes;

void answerBoxes(int count, ULONG button)
{
    // One handler for each expected box, so the count must match the boxes that really come.
    for (int i = 0; i < count; ++i)
        pmtest::onModal([button](const pmtest::ModalInfo& box) {
            EXPECT_EQ(box.kind, pmtest::ModalKind::MessageBox) << box.caption;
            answeredBoxes.push_back(box);
            pmtest::clickControl(box.hwnd, button);
            // The click has already chosen the button, so the answer itself stays at its default.
            return pmtest::ModalAnswer{};
        });
}

void answerFileDialog(const std::string& path, std::string* opened)
{
    // The handler runs after this function has returned. The path is therefore copied, and opened
    // must point to something that lives until the dialog comes.
    pmtest::onFileDialog([path, opened](const pmtest::FileDialogView& dialog) {
        if (opened)
            *opened = dialog.directory + dialog.filter;
        return path;
    });
}

void expectEventListOf(int day, int* opened)
{
    // opened is kept as a pointer here too and must outlive the call. Dismissing the dialog lets
    // the code that opened it go on.
    pmtest::onDialog(EventListDialogId, [day, opened](HWND dialog) {
        ++*opened;
        EXPECT_EQ(viewState.input.selectedDay, day);
        WinDismissDlg(dialog, DID_CANCEL);
    });
}

void AppTest::SetUp()
{
    previousDirectory = fs::current_path();
    char pattern[] = "/tmp/nudgelet-app-XXXXXX";
    // mkdtemp writes the final name into its argument, so the pattern has to be a writable array.
    directory = mkdtemp(pattern);
    fs::current_path(directory);

    // These globals outlive a test when several run in one process, so they are reset before
    // anything can read them.
    settings = Settings{};
    viewState = ViewState{};
    calendarFileName.reset();
    clearEvents();
    fileFault = FileFault{};
    ToDoLineCount = 0;
    answeredBoxes.clear();
    pmtest::start();
}

void AppTest::TearDown()
{
    // Injected file faults are lifted first, so that the shutdown below does not meet them.
    fileFault = FileFault{};
    if (started && !finished)
        finish();
    // Must come before the handlers are cleared, or the count would be zero in any case.
    EXPECT_EQ(pmtest::pendingModalHandlers(), 0u)
        << "a box or dialog the test expected did not come";
    pmtest::clearModalHandlers();
    pmtest::stop();
    fileFault = FileFault{};
    // Goes back before the removal, so that the process does not stand in a deleted directory.
    fs::current_path(previousDirectory);
    fs::remove_all(directory);
}

void AppTest::start(const std::vector<std::string>& arguments)
{
    startUp(arguments);
    // Tells TearDown that there is a run to shut down.
    started = true;
    pmtest::runUntilIdle();
}

bool AppTest::command(USHORT id)
{
    // Posted, not sent, so the command passes through the message queue and is handled in the run
    // below.
    WinPostMsg(viewState.handles.calendar.client, WM_COMMAND, MPFROMSHORT(id),
               MPFROM2SHORT(CMDSRC_MENU, FALSE));
    return pmtest::runUntilIdle();
}

void AppTest::finish()
{
    // Keeps TearDown from shutting down a second time when the test has already done so.
    finished = true;
    shutDown();
}

}  // namespace apptest
