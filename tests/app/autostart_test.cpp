// Starting at login: `--autostart on|off` and `--autostart` alone, answered without a display,
// and the entry they write, read by the desktop's own tools.
#include "app_fixture.h"

#include "app/autostart.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <sys/wait.h>

namespace apptest {
namespace {

// Runs the built program through a shell to check its autostart switch, and calls the
// entry-writing functions directly for awkward paths. Command lines go through one helper that
// hands back the exit status and the captured output together. The fixture makes a new directory
// per test, which is both the program's working directory and the parent of its configuration
// folder, so the entry lands there and is removed with it. Checks that need outside tools are
// skipped, or replaced by a printed note, where the tool is missing.
struct Outcome {
    int status;
    std::string output;
};

// Makes text one literal word for sh. Inside single quotes only the single quote itself is
// special, so it is written as close, escaped quote, reopen: a'b becomes 'a'\''b'.
std::string quoted(const std::string& text)
{
    std::string q = "'";
    for (const char c : text)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

Outcome shell(const std::string& command)
{
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    // pclose waits for the shell and yields its wait status, so it must follow the reading. A
    // shell that did not exit normally gives -1, which no real exit code can equal.
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

bool haveTool(const char* name)
{
    return shell(std::string("command -v ") + name + " >/dev/null 2>&1").status == 0;
}

// desktop-file-validate's complaints about the file; empty when it passes.
std::string validationErrors(const fs::path& entry)
{
    const Outcome run = shell("desktop-file-validate " + quoted(entry.string()) + " 2>&1");
    // Output with status 0 still counts as a complaint, so a mere warning fails the test too.
    return run.status == 0 && run.output.empty()
               ? std::string{}
               : run.output + "(status " + std::to_string(run.status) + ")";
}

class AutostartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/nudgelet-autostart-XXXXXX";
        directory = mkdtemp(pattern);
        entry = directory / "config/autostart/nudgelet.desktop";
    }
    void TearDown() override { fs::remove_all(directory); }

    // The built program in directory, with no display and the configuration under it.
    Outcome nudgelet(const std::string& arguments)
    {
        // The paths are quoted but arguments is not: the shell is meant to split it, so
        // "--autostart on a b" reaches the program as four words. Error output is merged in, which
        // lets the tests compare messages whichever stream they use.
        return shell("cd " + quoted(directory.string()) +
                     " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME=" +
                     quoted((directory / "config").string()) + " " NUDGELET_BINARY " " + arguments +
                     " 2>&1");
    }

    fs::path directory;
    fs::path entry;
};

TEST_F(AutostartTest, OnOffAndAskingNeedNoDisplay)
{
    // No calendar is named below, so the entry must hold the default name made absolute from the
    // working directory. At login the program would not be started from there by itself.
    const std::string calendar = (directory / "DEFAULT.CAL").string();
    EXPECT_EQ(nudgelet("--autostart").output, AutostartOffText);

    const Outcome on = nudgelet("--autostart on");
    ASSERT_EQ(on.status, 0) << on.output;
    EXPECT_EQ(on.output,
              "Nudgelet starts at login on " + calendar + "\n(" + entry.string() + ")\n");
    const std::string text = readFile(entry);
    EXPECT_THAT(text,
                ::testing::HasSubstr("\nExec=\"" NUDGELET_BINARY "\" \"" + calendar + "\"\n"));
    EXPECT_THAT(text, ::testing::HasSubstr("\nPath=" + directory.string() + "\n"));
    if (haveTool("desktop-file-validate")) {
        EXPECT_EQ(validationErrors(entry), "");
    } else {
        std::puts(
            "desktop-file-validate is not installed (desktop-file-utils): entry not validated");
    }

    const Outcome asked = nudgelet("--autostart");
    EXPECT_EQ(asked.status, 0);
    EXPECT_EQ(asked.output, on.output);

    // Switching on while already on replaces the entry with the new calendar; there is no need to
    // switch off first.
    const Outcome other = nudgelet("--autostart on /elsewhere/Work.cal");
    EXPECT_THAT(other.output,
                ::testing::StartsWith("Nudgelet starts at login on /elsewhere/Work.cal\n"));
    EXPECT_THAT(readFile(entry), ::testing::HasSubstr(" \"/elsewhere/Work.cal\"\n"));

    const Outcome off = nudgelet("--autostart off");
    EXPECT_EQ(off.status, 0);
    EXPECT_EQ(off.output, AutostartRemovedText);
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_EQ(nudgelet("--autostart").output, AutostartOffText);
    EXPECT_EQ(nudgelet("--autostart off").status, 0) << "off when already off";

    // The entry named a calendar that did not exist, and answering these commands must neither
    // create it nor make a backup, as a normal start would.
    EXPECT_FALSE(fs::exists(directory / "DEFAULT.CAL"));
    EXPECT_FALSE(fs::exists(directory / "BACKUP.CAL"));
}

TEST_F(AutostartTest, OtherFormsAreRefusedAndWriteNothing)
{
    // An unknown word, a word too many after off, and two calendars after on.
    for (const char* arguments :
         {"--autostart maybe", "--autostart off now", "--autostart on a b"}) {
        SCOPED_TRACE(arguments);
        const Outcome run = nudgelet(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.output, AutostartUsage);
        EXPECT_FALSE(fs::exists(entry));
    }
}

// The desktop's launcher (GLib's, through `gio launch`) starts the entry's program with the
// calendar as its one argument and in its folder, whatever the names hold: the quoting lets no
// name split into arguments, expand a variable or a field code, or run a command.
TEST_F(AutostartTest, TheLauncherStartsTheProgramOnExactlyThatCalendar)
{
    if (!haveTool("gio"))
        GTEST_SKIP() << "gio is not installed (libglib2.0-bin): the entry is not launched";
    const fs::path folder = directory / "a folder \\ with $HOME";
    // Passed to a shell unquoted, this name would run touch and x as commands.
    const fs::path bin = directory / "bin $(touch pwned) `x`";
    fs::create_directories(folder);
    fs::create_directories(bin);
    const fs::path recorder = bin / "nudgelet";
    const fs::path record = directory / "record";
    writeFile(recorder,
              "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > " +
                  quoted(record.string()) + "\n");
    fs::permissions(recorder, fs::perms::owner_all);

    // The \\n here is a backslash followed by the letter n, not a line end, so it checks that the
    // entry's own escapes are not undone once too often. A real line end would be refused.
    const std::string calendar = (folder / "My \"cal\" 100% $USER `id` \\n 'x'.CAL").string();
    const std::optional<std::string> text =
        autostartEntryText({recorder.string(), calendar, folder.string()});
    ASSERT_TRUE(text);
    fs::create_directories(entry.parent_path());
    writeFile(entry, *text);
    if (haveTool("desktop-file-validate")) {
        EXPECT_EQ(validationErrors(entry), "");
    }
    EXPECT_EQ(autostartCalendar(*text), calendar);

    const Outcome launch = shell("env -u DISPLAY gio launch " + quoted(entry.string()) + " 2>&1");
    ASSERT_EQ(launch.status, 0) << launch.output;
    // The launcher can return before the program has run, so the record is awaited for up to 300
    // times 10 ms, about 3 s.
    for (int i = 0; i < 300 && !fs::exists(record); ++i)
        usleep(10000);
    // The shell creates the record when it opens the redirection, before anything is written to
    // it; this pause lets the script finish.
    usleep(50000);
    EXPECT_EQ(readFile(record), folder.string() + "\n[" + calendar + "]\n");
    EXPECT_FALSE(fs::exists(directory / "pwned"));
}

TEST(AutostartEntry, PathsTheEntryCannotCarryAreRefused)
{
    const std::string good = "/home/me/DEFAULT.CAL";
    // A line end, a tab, and a lone byte E9, which is é in Latin-1 but not valid UTF-8 before a
    // full stop. They are tried both as the calendar and as the folder.
    for (const std::string& bad :
         {std::string("/home/me/two\nlines.CAL"), std::string("/home/me/tab\t.CAL"),
          std::string("/home/me/latin1-\xE9.CAL")}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(autostartEntryText({"/usr/bin/nudgelet", bad, "/home/me"}));
        EXPECT_FALSE(autostartEntryText({"/usr/bin/nudgelet", good, bad}));
    }
    // Letters beyond ASCII are accepted when they are proper UTF-8, so the refusal above is about
    // the encoding.
    EXPECT_TRUE(autostartEntryText({"/usr/bin/nudgelet", "/home/me/Käse.CAL", "/home/me"}));
}

}  // namespace
}  // namespace apptest
