// --export and --import as the built program runs them, without a display, and the command
// line that must not turn a typo into a calendar file.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Checks readCommandLine in-process, without starting the program. The rule under test is that a
// word beginning with dashes which is not a known option is refused even where a file name would
// fit, so a mistyped option cannot become the name of a new calendar.
TEST(ICalCommandLine, OptionsFilesAndTypos)
{
    using A = CommandLine::Action;
    // The refused rows expect an empty icsFile and files too, so a partly read line hands nothing
    // on: "--import" with a.ics, b.cal and c has one name too many and keeps none of them. A file
    // whose name does begin with dashes is reached by writing ./ before it.
    const struct {
        std::vector<std::string> arguments;
        A action;
        std::string ics;
        std::vector<std::string> files;
    } cases[] = {
        {{}, A::Run, "", {}},
        {{"my.cal"}, A::Run, "", {"my.cal"}},
        {{"./--name"}, A::Run, "", {"./--name"}},
        {{"--help"}, A::Print, "", {}},
        {{"--export", "-"}, A::Export, "-", {}},
        {{"--import", "in.ics", "my.cal"}, A::Import, "in.ics", {"my.cal"}},
        {{"--import", "./--odd.ics", "./--odd.cal"}, A::Import, "./--odd.ics", {"./--odd.cal"}},
        {{"--hlep"}, A::Usage, "", {}},
        {{"my.cal", "--export"}, A::Usage, "", {}},
        {{"--import"}, A::Usage, "", {}},
        {{"--import", "a.ics", "b.cal", "c"}, A::Usage, "", {}},
        {{"--export", "--verbose"}, A::Usage, "", {}},
        {{"--version", "x"}, A::Usage, "", {}},
        {{"--autostart", "on", "my.cal"}, A::Autostart, "", {}},
        {{"--autostart", "on", "--my.cal"}, A::Usage, "", {}},
    };
    for (const auto& c : cases) {
        const CommandLine line = readCommandLine(c.arguments);
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.icsFile, c.ics) << shown;
        EXPECT_EQ(line.files, c.files) << shown;
    }
    EXPECT_NE(readCommandLine({"--hlep"}).text.find("unknown option --hlep\nUsage:"),
              std::string::npos);
}

// Gives each test a fresh directory and runs the built program there through the shell, so the
// tests see its exit status, both output streams and the files left behind. Every run is a new
// process, so what one run passes to the next has gone through a file.
class ICalCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the X's within this buffer, so it has to be a writable array; dir takes
        // its own copy before the array goes.
        char pattern[] = "/tmp/nudgelet-ical-XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program in dir with TZ=UTC; its status, standard output and error.
    int run(const std::string& arguments, const std::string& input = "/dev/null",
            const std::string& program = NUDGELET_BINARY)
    {
        // The arguments stay unquoted so that the shell splits them into words, while the two
        // paths are quoted as wholes. The cd makes relative names such as my.cal land in dir, and
        // /dev/null gives end of file at once to a program that reads standard input.
        const std::string command = "cd '" + dir.string() + "' && env -u DISPLAY TZ=UTC '" +
                                    program + "' " + arguments + " <" + input +
                                    " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        out = read("out.txt");
        err = read("err.txt");
        fs::remove(dir / "out.txt");
        fs::remove(dir / "err.txt");
        // system returns a wait status and not the exit code, so it has to be unpacked before it
        // can be compared with 1 or 2. The -1 stands for a shell that did not exit normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Binary mode keeps the \r\n that the exports are checked for. A file that cannot be opened
    // reads as an empty string, so a test that cares whether it exists asks fs::exists.
    std::string read(const std::string& name)
    {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    void write(const std::string& name, const std::string& text)
    {
        // The temporary stream is flushed and closed at the end of this statement, so the program
        // started next sees the whole text. Older contents are replaced.
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // Keeps the event lines in file order and drops the settings, so two calendars can be compared
    // by their events alone.
    std::vector<std::string> eventLines(const std::string& calendar)
    {
        std::vector<std::string> lines;
        std::istringstream in(read(calendar));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("Event=", 0) == 0)
                lines.push_back(line);
        return lines;
    }

    fs::path dir;
    std::string out, err;
};

// One plain event, one weekly with two occurrences and one with neither UID nor date: hence 2
// imported, 1 of them as its next date, and 1 skipped. The starts lie in 2090 so that they are
// still to come when the tests run, and with TZ=UTC 093000Z stays 9:30.
const std::string Ics =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:one@test\r\nSUMMARY:Dentist\r\n"
    "DTSTART:20900104T093000Z\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:two@test\r\nSUMMARY:Weekly\r\n"
    "DTSTART:20900104T100000Z\r\nRRULE:FREQ=WEEKLY;COUNT=2\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\n"
    "SUMMARY:No date\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

TEST_F(ICalCommand, ImportIntoANewCalendarThenAgainChangesNothing)
{
    write("in.ics", Ics);
    ASSERT_EQ(run("--import in.ics my.cal"), 0) << err;
    EXPECT_EQ(err, "nudgelet: imported 2 events (1 as their next date only), updated 0, skipped "
                   "1 without a date, 0 did not fit\n");
    // An empty calendar with the default settings, not the built-in events.
    EXPECT_EQ(eventLines("my.cal"),
              (std::vector<std::string>{"Event=0,0,7,1,4,2090,9,30,0,6,0,0,3,DEFAULT.WAV,Dentist",
                                        "Event=0,0,7,1,4,2090,10,0,0,6,0,0,3,DEFAULT.WAV,Weekly"}));
    EXPECT_NE(read("my.cal").find("\nSnoozeTime=9\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "BACKUP.CAL"));  // nothing to back up yet

    const std::string first = read("my.cal");
    ASSERT_EQ(run("--import in.ics my.cal"), 0) << err;
    EXPECT_EQ(read("my.cal"), first);
    EXPECT_EQ(read("BACKUP.CAL"), first);  // the backup comes first, as at start-up
    EXPECT_NE(err.find("imported 0 events"), std::string::npos) << err;
}

TEST_F(ICalCommand, ExportLeavesTheCalendarAndWritesOnlyICalendarToStandardOutput)
{
    write("in.ics", Ics);
    ASSERT_EQ(run("--import in.ics"), 0) << err;  // DEFAULT.CAL
    const std::string calendar = read("DEFAULT.CAL");
    ASSERT_EQ(run("--export -"), 0) << err;
    EXPECT_EQ(err, "nudgelet: exported 2 events\n");
    EXPECT_EQ(out.rfind("BEGIN:VCALENDAR\r\n", 0), 0u) << out;
    // END:VCALENDAR and its line end are 15 characters, so this shows that nothing follows the
    // calendar; the summary went to standard error.
    EXPECT_EQ(out.substr(out.size() - 15), "END:VCALENDAR\r\n");
    EXPECT_NE(out.find("UID:one@test"), std::string::npos);
    EXPECT_EQ(read("DEFAULT.CAL"), calendar);
    EXPECT_FALSE(fs::exists(dir / "BACKUP.CAL") && read("BACKUP.CAL") != calendar);

    // Exported and imported into another calendar: the same lines; into the first, nothing.
    ASSERT_EQ(run("--export out.ics"), 0) << err;
    ASSERT_EQ(run("--import out.ics copy.cal"), 0) << err;
    EXPECT_EQ(eventLines("copy.cal"), eventLines("DEFAULT.CAL"));
    ASSERT_EQ(run("--import out.ics"), 0) << err;
    EXPECT_EQ(read("DEFAULT.CAL"), calendar);
}

// Exit status 1 means that a file was refused and 2 that the command line was. The calendar files
// are looked at after each refusal, because the message alone does not show that nothing was
// written.
TEST_F(ICalCommand, RefusedFilesAndTyposLeaveEverythingAlone)
{
    write("in.ics", Ics);
    ASSERT_EQ(run("--import in.ics"), 0) << err;
    const std::string calendar = read("DEFAULT.CAL");
    const std::pair<std::string, std::string> refused[] = {
        {"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:x\r\n",
         "nudgelet: bad.ics: line 4: the file ends before END:VEVENT; nothing was imported\n"},
        {"BEGIN:VCALENDAR\nVERSION:1.0\nEND:VCALENDAR\n",
         "nudgelet: bad.ics: line 2: a vCalendar 1.0 file; only iCalendar 2.0 is read; nothing "
         "was imported\n"},
        {"hello\n", "nudgelet: bad.ics: line 1: not an iCalendar file (no BEGIN:VCALENDAR); "
                    "nothing was imported\n"},
    };
    // 100 MB (sparse): refused before it is read.
    write("huge.ics", "");
    fs::resize_file(dir / "huge.ics", 100u << 20);
    EXPECT_EQ(run("--import huge.ics"), 1);
    EXPECT_EQ(err, "nudgelet: huge.ics: the file is larger than 16 MB; it is not read; nothing "
                   "was imported\n");
    EXPECT_EQ(read("DEFAULT.CAL"), calendar);
    for (const auto& [file, message] : refused) {
        write("bad.ics", file);
        EXPECT_EQ(run("--import bad.ics"), 1);
        EXPECT_EQ(err, message);
        EXPECT_EQ(read("DEFAULT.CAL"), calendar);
    }

    // A calendar file of another version is not written over (it would become the events
    // imported and the built-in calendar).
    std::string other = calendar;
    // Both strings are 12 characters long, so the version is the one thing that differs from a
    // calendar the program accepts.
    other.replace(other.find("Version 1.00"), 12, "Version 2.00");
    write("other.cal", other);
    EXPECT_EQ(run("--import in.ics other.cal"), 1);
    EXPECT_NE(err.find("incorrect version number (2)"), std::string::npos) << err;
    EXPECT_EQ(read("other.cal"), other);

    fs::remove(dir / "DEFAULT.CAL");
    fs::remove(dir / "BACKUP.CAL");
    // in.ics is still there, so a run that overlooked the mistake would have events to import and
    // would leave a calendar behind.
    for (const char* typo : {"--imprt in.ics", "--import in.ics --dry-run", "--autostrat"}) {
        EXPECT_EQ(run(typo), 2) << typo;
        EXPECT_NE(err.find("Usage: nudgelet"), std::string::npos) << typo;
        EXPECT_EQ(out, "");
        EXPECT_FALSE(fs::exists(dir / "DEFAULT.CAL")) << typo;
        EXPECT_FALSE(fs::exists(dir / "BACKUP.CAL")) << typo;
    }
    // ./--name names a calendar file.
    ASSERT_EQ(run("--import in.ics ./--name"), 0) << err;
    EXPECT_EQ(eventLines("--name").size(), 2u);
}

// The program copied elsewhere, with its modules' folder beside its own as installed, finds its
// iCalendar module there; one missing, broken or of another room fails the command with the
// loader's reason and leaves the calendar alone.
TEST_F(ICalCommand, TheICalendarModuleIsFoundBesideTheProgramOrTheCommandSaysWhyNot)
{
    const fs::path built = fs::path(NUDGELET_BINARY).parent_path() / ".." / NUDGELET_MODULES;
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / NUDGELET_MODULES);
    const std::string program = (dir / "bin/nudgelet").string();
    fs::copy_file(NUDGELET_BINARY, program);
    const fs::path module = dir / NUDGELET_MODULES / "libnudgelet-ical.so";
    write("in.ics", Ics);

    fs::copy_file(built / "libnudgelet-ical.so", module);
    ASSERT_EQ(run("--import in.ics", "/dev/null", program), 0) << err;
    const std::string calendar = read("DEFAULT.CAL");
    ASSERT_EQ(run("--export -", "/dev/null", program), 0) << err;
    EXPECT_NE(out.find("UID:one@test"), std::string::npos);

    // The three rows fail at different points: no file to open, a file the loader cannot take as a
    // library, and a proper library that belongs to something else. The text is 4096 bytes long
    // because a file too short for an ELF header would get a different message from the loader.
    const struct {
        const char* module;  // what stands in the module's place (another's, text), or none
        const char* reason;
    } cases[] = {
        {nullptr, "libnudgelet-ical.so: cannot open shared object file"},
        {"text", "libnudgelet-ical.so: invalid ELF header"},
        {"secret", "libnudgelet-ical.so: not a module of this program"},
    };
    for (const auto& c : cases) {
        // copy_file refuses to overwrite, so the previous module has to go first; for the null row
        // its absence is the case itself.
        fs::remove(module);
        if (c.module && std::string(c.module) == "secret")
            fs::copy_file(built / "libnudgelet-secret.so", module);
        else if (c.module)
            std::ofstream(module, std::ios::binary) << std::string(4096, '#');
        const std::string reason = std::string("the iCalendar module could not be loaded: ") +
                                   dir.string() + "/bin/../" + NUDGELET_MODULES + "/" + c.reason;
        EXPECT_EQ(run("--export -", "/dev/null", program), 1);
        EXPECT_EQ(out, "");
        // Compared as a prefix, because the loader may add the system's own words after its
        // reason.
        EXPECT_EQ(err.rfind("nudgelet: " + reason, 0), 0u) << err;
        EXPECT_NE(err.find("; nothing was exported\n"), std::string::npos) << err;
        EXPECT_EQ(run("--import in.ics", "/dev/null", program), 1);
        EXPECT_EQ(err.rfind("nudgelet: in.ics: " + reason, 0), 0u) << err;
        EXPECT_NE(err.find("; nothing was imported\n"), std::string::npos) << err;
        EXPECT_EQ(read("DEFAULT.CAL"), calendar);
    }
}

}  // namespace
