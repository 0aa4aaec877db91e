// Replacing a file's contents: the old file survives every failing step byte for byte.
#include "model/safe_file.h"

#include "model/save_journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SafeFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "nudgelet-safe-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = (dir / "DEFAULT.CAL").string();
        // The user's state folder, apart from the calendar's.
        pattern = (fs::temp_directory_path() / "nudgelet-state-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        state = pattern;
        for (const char* name : {"XDG_STATE_HOME", "HOME"}) {
            if (const char* value = std::getenv(name))
                environment.emplace_back(name, value);
        }
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    }
    void TearDown() override
    {
        fileFault = {};
        if (mounted)
            ::umount2(dir.c_str(), MNT_DETACH);
        fs::remove_all(dir);
        fs::remove_all(state);
        ::unsetenv("XDG_STATE_HOME");
        for (const auto& [name, value] : environment)
            ::setenv(name.c_str(), value.c_str(), 1);
    }

    // Puts a file system of 64 KiB on dir, so that a test can fill it; false where this
    // process may not mount.
    bool mountSmallDisk()
    {
        if (::mount("nudgelet-test", dir.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
            return false;
        mounted = true;
        return true;
    }
    // Fills the disk up, leaving no room for another block.
    void fillDisk()
    {
        const int fd = ::open((dir / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        for (std::size_t n = 2048; n > 0; n /= 2) {
            while (::write(fd, block.data(), n) > 0) {
            }
        }
        ::close(fd);
    }

    void writeOld(const std::string& bytes)
    {
        fileFault = {};
        ASSERT_TRUE(replaceFileContents(path, bytes));
    }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The files in the folder of the journals.
    std::vector<std::string> journals() const
    {
        std::vector<std::string> names;
        if (fs::exists(state / "nudgelet")) {
            for (const auto& entry : fs::directory_iterator(state / "nudgelet"))
                names.push_back(entry.path().filename().string());
        }
        return names;
    }
    // Where the journal of the calendar is kept.
    fs::path journalOfCalendar() const
    {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return state / "nudgelet" / journalName(st.st_dev, st.st_ino);
    }

    fs::path dir;
    fs::path state;
    std::string path;
    bool mounted = false;
    std::vector<std::pair<std::string, std::string>> environment;
};

// Runs a save in a child process that the kernel kills once it has written limit bytes of its
// new file, as a power cut or a kill would stop it half-way.
void saveKilledAfter(const std::string& path, std::string_view bytes, rlim_t limit)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit fileSize{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        replaceFileContents(path, bytes);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
}

// Runs a save, or with no bytes the completion of an interrupted one, in a child process that
// the seam kills at the step of fault.
void killedAt(FileFault fault, const std::string& path, std::optional<std::string_view> bytes)
{
    fault.kill = true;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        fileFault = fault;
        if (bytes)
            replaceFileContents(path, *bytes);
        else
            completeInterruptedReplacement(path);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "not killed at the step (status " << status << ")";
}

mode_t modeOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST_F(SafeFileTest, CreatesAndReplaces)
{
    // The unnamed new file, and the named one of a file system without unnamed files.
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named new file" : "unnamed new file");
        fs::remove(path);
        fileFault = {.noUnnamedFile = named};
        EXPECT_EQ(readWholeFile(path), std::nullopt);
        ASSERT_TRUE(replaceFileContents(path, "first\n"));
        EXPECT_EQ(readWholeFile(path), "first\n");
        const mode_t mask = ::umask(0);
        ::umask(mask);
        EXPECT_EQ(modeOf(path), 0666 & ~mask);
        ASSERT_TRUE(replaceFileContents(path, "second, longer\n"));
        ASSERT_TRUE(replaceFileContents(path, "3\n"));
        EXPECT_EQ(readWholeFile(path), "3\n");
        EXPECT_EQ(entries(), std::vector<std::string>{"DEFAULT.CAL"});
    }
}

TEST_F(SafeFileTest, KilledSaveLeavesNoTemporaryFileForLong)
{
    const std::string old = "old calendar\n";
    const std::string replacement(20000, 'n');
    writeOld(old);
    // An unnamed new file vanishes with the process.
    saveKilledAfter(path, replacement, 4096);
    EXPECT_EQ(readWholeFile(path), old);
    EXPECT_EQ(entries(), std::vector<std::string>{"DEFAULT.CAL"});

    // A named one stays until the next save.
    fileFault = {.noUnnamedFile = true};
    saveKilledAfter(path, replacement, 4096);
    EXPECT_EQ(readWholeFile(path), old);
    const std::vector<std::string> left = entries();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].substr(0, 10), ".nudgelet-");
    fileFault = {};
    ASSERT_TRUE(replaceFileContents(path, "new\n"));
    EXPECT_EQ(entries(), std::vector<std::string>{"DEFAULT.CAL"});
}

TEST_F(SafeFileTest, SaveRemovesOnlyItsOwnStaleTemporaryFiles)
{
    const auto make = [&](const char* name) { std::ofstream(dir / name) << "x"; };
    make(".nudgelet-Ab12cD");  // stale: goes
    make(".nudgelet-zz");      // other names stay
    make(".nudgelet-notes.txt");
    make("nudgelet-Ab12cD");
    fs::create_directory(dir / ".nudgelet-dir123");
    fs::create_symlink("DEFAULT.CAL", dir / ".nudgelet-link12");
    // A save running in another process holds its file locked.
    make(".nudgelet-RUNNIN");
    const int running = ::open((dir / ".nudgelet-RUNNIN").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(running, 0);
    ASSERT_EQ(::flock(running, LOCK_EX), 0);
    std::vector<std::string> kept{".nudgelet-RUNNIN",    ".nudgelet-dir123", ".nudgelet-link12",
                                  ".nudgelet-notes.txt", ".nudgelet-zz",     "DEFAULT.CAL",
                                  "nudgelet-Ab12cD"};
    if (::geteuid() == 0) {
        // Another user's file, which only root could remove.
        make(".nudgelet-OTHERS");
        ASSERT_EQ(::chown((dir / ".nudgelet-OTHERS").c_str(), 4242, 4242), 0);
        kept.push_back(".nudgelet-OTHERS");
        std::sort(kept.begin(), kept.end());
    }

    ASSERT_TRUE(replaceFileContents(path, "new\n"));
    ::close(running);
    EXPECT_EQ(entries(), kept);
}

TEST_F(SafeFileTest, KeepsPermissionBits)
{
    writeOld("old\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(replaceFileContents(path, "new\n"));
    EXPECT_EQ(modeOf(path), 0640u);
}

TEST_F(SafeFileTest, WritesThroughASymbolicLink)
{
    fs::create_directory(dir / "real");
    const std::string target = (dir / "real" / "my.cal").string();
    fileFault = {};
    ASSERT_TRUE(replaceFileContents(target, "old\n"));
    fs::create_symlink(target, path);
    ASSERT_TRUE(replaceFileContents(path, "new\n"));
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(readWholeFile(target), "new\n");
    EXPECT_EQ(readWholeFile(path), "new\n");
}

TEST_F(SafeFileTest, LinksToMissingFilesAreWrittenThroughAndLoopsRefused)
{
    fs::create_directory(dir / "real");
    fs::create_directory(dir / "links");
    struct Case {
        const char* id;
        std::vector<std::pair<std::string, std::string>> links;  // name in dir, link text
        const char* written;                                     // null: refused
    } const cases[] = {
        {"relative link to a missing file", {{"DEFAULT.CAL", "real/new.cal"}}, "real/new.cal"},
        {"absolute link to a missing file",
         {{"DEFAULT.CAL", (dir / "real/abs.cal").string()}},
         "real/abs.cal"},
        // Each relative link counts from its own directory.
        {"chain of links",
         {{"DEFAULT.CAL", "links/one"}, {"links/one", "../real/end.cal"}},
         "real/end.cal"},
        {"link to itself", {{"DEFAULT.CAL", "DEFAULT.CAL"}}, nullptr},
        {"loop of two", {{"DEFAULT.CAL", "links/a"}, {"links/a", "../DEFAULT.CAL"}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        for (const auto& [name, text] : c.links)
            fs::create_symlink(text, dir / name);
        EXPECT_EQ(replaceFileContents(path, "new\n"), c.written != nullptr);
        for (const auto& [name, text] : c.links) {
            EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
            EXPECT_EQ(fs::read_symlink(dir / name), text) << name;
        }
        if (c.written != nullptr) {
            EXPECT_EQ(readWholeFile((dir / c.written).string()), "new\n");
            EXPECT_EQ(readWholeFile(path), "new\n");
            fs::remove(dir / c.written);
        }
        for (const auto& [name, text] : c.links)
            fs::remove(dir / name);
        EXPECT_EQ(entries(), (std::vector<std::string>{"links", "real"}));
    }
}

TEST_F(SafeFileTest, EveryFailingStepLeavesTheOldFile)
{
    const std::string old = "old calendar\r\nwith two lines\n";
    const std::string replacement(10000, 'n');
    struct Case {
        const char* id;
        FileFault fault;
    } const cases[] = {
        {"write fails at once", {.step = FileStep::Write, .failAfterBytes = 0}},
        {"write fails after 10 bytes", {.step = FileStep::Write, .failAfterBytes = 10}},
        {"write fails on the last byte", {.step = FileStep::Write, .failAfterBytes = 9999}},
        {"flush fails", {.step = FileStep::Flush}},
        {"close fails", {.step = FileStep::Close}},
        {"rename fails", {.step = FileStep::Rename}},
    };
    for (const bool named : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.id) + (named ? ", named new file" : ", unnamed new file"));
            writeOld(old);
            fileFault = c.fault;
            fileFault.noUnnamedFile = named;
            EXPECT_FALSE(replaceFileContents(path, replacement));
            EXPECT_EQ(readWholeFile(path), old);
            EXPECT_EQ(entries(), std::vector<std::string>{"DEFAULT.CAL"})
                << "no temporary file left";
        }
    }
}

TEST_F(SafeFileTest, DirectoryWithoutRoomForANewFileIsWrittenInPlace)
{
    writeOld(std::string(100, 'o'));
    fileFault = {.noNewFile = true};
    ASSERT_TRUE(replaceFileContents(path, "shorter\n"));
    EXPECT_EQ(readWholeFile(path), "shorter\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"DEFAULT.CAL"});
    ASSERT_TRUE(replaceFileContents((dir / "NEW.CAL").string(), "created\n"));
    EXPECT_EQ(readWholeFile((dir / "NEW.CAL").string()), "created\n");
}

TEST_F(SafeFileTest, InPlaceWriteReportsItsFailures)
{
    const std::string old = "old\n";
    const std::string replacement = "new contents\n";
    struct Case {
        const char* id;
        FileFault fault;
        bool oldKept;  // nothing of the new contents had gone out: the next start keeps it
    } const cases[] = {
        {"no room", {.noNewFile = true, .step = FileStep::Reserve}, true},
        {"no room, no reservation",
         {.noNewFile = true, .step = FileStep::Reserve, .noReserve = true},
         true},
        {"first write fails", {.noNewFile = true, .step = FileStep::Write}, true},
        {"write fails after 2 bytes",
         {.noNewFile = true, .step = FileStep::Write, .failAfterBytes = 2},
         false},
        {"flush fails", {.noNewFile = true, .step = FileStep::Flush}, false},
        {"cut fails", {.noNewFile = true, .step = FileStep::Cut}, false},
        {"close fails", {.noNewFile = true, .step = FileStep::Close}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        writeOld(old);
        fileFault = c.fault;
        EXPECT_FALSE(replaceFileContents(path, replacement));
        if (c.oldKept) {
            EXPECT_EQ(readWholeFile(path), old);
        }
        // A file left part-written is completed from its journal at the next start.
        fileFault = {};
        completeInterruptedReplacement(path);
        EXPECT_EQ(readWholeFile(path), c.oldKept ? old : replacement);
        EXPECT_EQ(journals(), std::vector<std::string>{});
    }
    // A journal kept by a failed write goes with the next save that replaces the file whole:
    // its inode number may come back with another file.
    fileFault = {.noNewFile = true, .step = FileStep::Write, .failAfterBytes = 2};
    EXPECT_FALSE(replaceFileContents(path, replacement));
    EXPECT_EQ(journals().size(), 1u);
    fileFault = {};
    ASSERT_TRUE(replaceFileContents(path, "third\n"));
    EXPECT_EQ(journals(), std::vector<std::string>{});
}

// A save in place killed at any moment: the next start reads the old calendar or the new one,
// whole, on a growing and a shrinking calendar, with and without room reserved ahead.
TEST_F(SafeFileTest, InPlaceSaveKilledAtAnyStepLeavesTheOldOrTheNewFile)
{
    std::string shortText, longText;
    for (int i = 0; i < 40; ++i)
        shortText += "Event=1,0,14,12," + std::to_string(i) + ",1,0,0,0,6,0,0,14,D.WAV,old\n";
    for (int i = 0; i < 90; ++i)
        longText += "Event=0,1,3,1," + std::to_string(i) + ",2027,9,30,1,6,0,0,2,D.WAV,new\n";
    struct Kill {
        const char* id;
        FileStep step;
        std::size_t afterBytes;  // of the journal or of the file, for the write steps
        bool newRead;            // the next start reads the new contents, else the old
    } const kills[] = {
        {"journal begun", FileStep::Journal, 0, false},
        {"journal header half written", FileStep::Journal, 10, false},
        {"journal half written", FileStep::Journal, 900, false},
        {"journal written, not flushed", FileStep::JournalFlush, 0, false},
        {"journal flushed, not named", FileStep::JournalRename, 0, false},
        {"journal whole, file not touched", FileStep::Write, 0, true},
        {"file half written", FileStep::Write, 900, true},
        {"file written, not flushed", FileStep::Flush, 0, true},
        {"file flushed, not cut", FileStep::Cut, 0, true},
        {"file cut, journal not removed", FileStep::JournalRemove, 0, true},
    };
    struct Change {
        const char* id;
        const std::string& old;
        const std::string& replacement;
    } const changes[] = {{"growing", shortText, longText}, {"shrinking", longText, shortText}};
    for (const bool noReserve : {false, true}) {
        for (const auto& change : changes) {
            for (const auto& k : kills) {
                SCOPED_TRACE(std::string(change.id) + ", " + k.id +
                             (noReserve ? ", no reservation" : ""));
                writeOld(change.old);
                killedAt({.noNewFile = true,
                          .step = k.step,
                          .failAfterBytes = k.afterBytes,
                          .noReserve = noReserve},
                         path, change.replacement);
                completeInterruptedReplacement(path);
                const std::string read = readWholeFile(path).value_or("(unreadable)");
                EXPECT_TRUE(read == (k.newRead ? change.replacement : change.old))
                    << read.size() << " bytes read, old " << change.old.size() << ", new "
                    << change.replacement.size();
                EXPECT_EQ(journals(), std::vector<std::string>{});
                EXPECT_EQ(entries(), std::vector<std::string>{"DEFAULT.CAL"});
            }
        }
    }
}

// The completion is itself killed: the next start completes it.
TEST_F(SafeFileTest, KilledCompletionIsCompletedAtTheNextStart)
{
    const std::string old(3000, 'o');
    const std::string replacement(1000, 'n');
    writeOld(old);
    killedAt({.noNewFile = true, .step = FileStep::Cut}, path, replacement);
    killedAt({.step = FileStep::Write, .failAfterBytes = 500}, path, std::nullopt);
    EXPECT_EQ(journals().size(), 1u);
    completeInterruptedReplacement(path);
    EXPECT_TRUE(readWholeFile(path) == replacement);
    EXPECT_EQ(journals(), std::vector<std::string>{});
}

// What a journal found at the start does to its calendar, kept as "old\n": only a whole
// journal of this very file, and the user's own, completes it.
TEST_F(SafeFileTest, OnlyAWholeJournalOfThisFileIsCompleted)
{
    const std::string whole = encodeJournal(fs::canonical(dir).string() + "/DEFAULT.CAL", "new\n");
    std::string altered = whole;
    altered.back() = 'X';
    const std::string hardLink = fs::canonical(dir).string() + "/LINK.CAL";
    struct Case {
        const char* id;
        std::string journal;
        bool newRead;
    } const cases[] = {
        {"whole journal", whole, true},
        {"cut short by one byte", whole.substr(0, whole.size() - 1), false},
        {"one byte more", whole + "\n", false},
        {"one byte altered", altered, false},
        {"header only", whole.substr(0, whole.find('\n') + 1), false},
        {"empty", "", false},
        {"for a file gone, whose inode this one took",
         encodeJournal(fs::canonical(dir).string() + "/GONE.CAL", "new\n"), false},
        {"for another file", encodeJournal("/etc/hostname", "new\n"), false},
        {"for a hard link of this file", encodeJournal(hardLink, "new\n"), true},
    };
    fs::create_directories(state / "nudgelet");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        writeOld("old\n");
        fs::create_hard_link(path, hardLink);
        std::ofstream(journalOfCalendar(), std::ios::binary) << c.journal;
        completeInterruptedReplacement(path);
        EXPECT_EQ(readWholeFile(path), c.newRead ? "new\n" : "old\n");
        EXPECT_EQ(journals(), std::vector<std::string>{});
        fs::remove(hardLink);
    }
    if (::geteuid() == 0) {
        // Another user's journal is not trusted with the calendar, nor removed.
        writeOld("old\n");
        std::ofstream(journalOfCalendar(), std::ios::binary) << whole;
        ASSERT_EQ(::chown(journalOfCalendar().c_str(), 4242, 4242), 0);
        completeInterruptedReplacement(path);
        EXPECT_EQ(readWholeFile(path), "old\n");
        EXPECT_EQ(journals().size(), 1u);
    }
}

// Where the journals go: XDG_STATE_HOME when it is an absolute path, else HOME's
// .local/state; the folders made for them are the user's alone.
TEST_F(SafeFileTest, JournalGoesToTheUserStateFolder)
{
    const std::string home = (state / "home").string();
    struct Case {
        const char* id;
        const char* stateHome;  // null: unset
        fs::path folder;
        std::vector<fs::path> made;  // created for the journal, private
    } const cases[] = {
        {"XDG_STATE_HOME", "/x/y", state / "x/y/nudgelet", {"x", "x/y", "x/y/nudgelet"}},
        {"no XDG_STATE_HOME",
         nullptr,
         state / "home/.local/state/nudgelet",
         {".local", ".local/state", ".local/state/nudgelet"}},
        {"relative XDG_STATE_HOME",
         "relative",
         state / "home/.local/state/nudgelet",
         {".local", ".local/state", ".local/state/nudgelet"}},
        {"empty XDG_STATE_HOME",
         "",
         state / "home/.local/state/nudgelet",
         {".local", ".local/state", ".local/state/nudgelet"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        fs::create_directories(home);
        ::setenv("HOME", home.c_str(), 1);
        if (c.stateHome == nullptr)
            ::unsetenv("XDG_STATE_HOME");
        else if (c.stateHome[0] == '/')
            ::setenv("XDG_STATE_HOME", (state.string() + c.stateHome).c_str(), 1);
        else
            ::setenv("XDG_STATE_HOME", c.stateHome, 1);
        writeOld("old\n");
        struct stat calendar {};
        ASSERT_EQ(::stat(path.c_str(), &calendar), 0);
        killedAt({.noNewFile = true, .step = FileStep::Write}, path, "new\n");
        EXPECT_TRUE(fs::is_regular_file(c.folder / journalName(calendar.st_dev, calendar.st_ino)));
        const fs::path base =
            c.stateHome != nullptr && c.stateHome[0] == '/' ? state : fs::path(home);
        for (const fs::path& made : c.made)
            EXPECT_EQ(modeOf((base / made).string()), 0700u) << made;
        completeInterruptedReplacement(path);
        EXPECT_EQ(readWholeFile(path), "new\n");
        EXPECT_TRUE(fs::is_empty(c.folder));
        fs::remove_all(state / "x");
        fs::remove_all(home);
    }
}

// A state folder that takes no journal does not stop the save the user asked for: the file is
// written in place as it would be without a journal.
TEST_F(SafeFileTest, WithoutAJournalTheFileIsStillWrittenInPlace)
{
    const std::string notAFolder = (state / "file").string();
    std::ofstream(notAFolder) << "x";
    struct Case {
        const char* id;
        FileFault fault;
        std::string stateHome;
    } const cases[] = {
        {"state folder below a file", {.noNewFile = true}, notAFolder + "/state"},
        {"journal write fails", {.noNewFile = true, .step = FileStep::Journal}, state.string()},
        {"journal flush fails",
         {.noNewFile = true, .step = FileStep::JournalFlush},
         state.string()},
        {"journal rename fails",
         {.noNewFile = true, .step = FileStep::JournalRename},
         state.string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ::setenv("XDG_STATE_HOME", c.stateHome.c_str(), 1);
        writeOld("old calendar\n");
        fileFault = c.fault;
        EXPECT_TRUE(replaceFileContents(path, "new\n"));
        fileFault = {};
        EXPECT_EQ(readWholeFile(path), "new\n");
        EXPECT_EQ(journals(), std::vector<std::string>{});
    }
}

// A calendar of 4,060 bytes saved in place over a full disk, where its new contents need a
// second block: the old file stays whole and the save fails.
TEST_F(SafeFileTest, InPlaceWriteOnAFullDiskKeepsTheOldFile)
{
    if (!mountSmallDisk())
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                     << "); needs CAP_SYS_ADMIN";
    const std::string old(4060, 'o');
    const std::string longer(8000, 'n');
    const std::string shorter(3000, 's');
    const auto contents = [&] {
        const std::string bytes = readWholeFile(path).value_or("");
        return std::to_string(bytes.size()) + " bytes from \"" + bytes.substr(0, 3) + "...\"";
    };
    for (const bool noReserve : {false, true}) {
        SCOPED_TRACE(noReserve ? "file system without reservation" : "reservation");
        writeOld(old);
        fillDisk();
        fileFault = {.noNewFile = true, .noReserve = noReserve};
        EXPECT_FALSE(replaceFileContents(path, longer));
        EXPECT_TRUE(readWholeFile(path) == old) << contents();
        // What fits the blocks the file has is written.
        EXPECT_TRUE(replaceFileContents(path, shorter));
        EXPECT_TRUE(readWholeFile(path) == shorter) << contents();
        fs::remove(dir / "filler");
    }
    // A new file fails on the full disk and leaves nothing behind.
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named new file" : "unnamed new file");
        writeOld(old);
        fillDisk();
        fileFault = {.noUnnamedFile = named};
        EXPECT_FALSE(replaceFileContents(path, longer));
        EXPECT_TRUE(readWholeFile(path) == old) << contents();
        EXPECT_EQ(entries(), (std::vector<std::string>{"DEFAULT.CAL", "filler"}));
        fs::remove(dir / "filler");
    }
}

TEST_F(SafeFileTest, RefusesADirectory)
{
    fs::create_directory(path);
    EXPECT_FALSE(replaceFileContents(path, "x"));
    EXPECT_TRUE(fs::is_directory(path));
}

// Only a regular file is read; anything else is refused at once, not waited on or read forever.
TEST_F(SafeFileTest, ReadsOnlyRegularFiles)
{
    const std::string fifo = (dir / "fifo.cal").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto reading = std::async(std::launch::async, [&] { return readWholeFile(fifo); });
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "reading a FIFO waits for a writer";
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));  // lets it go
    }
    EXPECT_EQ(reading.get(), std::nullopt);
    EXPECT_EQ(readWholeFile("/dev/zero"), std::nullopt);
    EXPECT_EQ(readWholeFile(dir.string()), std::nullopt);
    EXPECT_EQ(readWholeFile("/dev/null"), std::nullopt);
}

}  // namespace
