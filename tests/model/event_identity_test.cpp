// Event identities: kept across a save and a load by equal lines in their order, new for a
// line changed outside the program, and a damaged or missing state file only means new UIDs.
#include "model/calendar_file.h"
#include "model/calendar_text.h"
#include "model/event_identity.h"
#include "model/event_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sends events through a calendar file on disk and back and compares their UIDs before and after.
// The fixture points the program-wide calendarFileName at a folder of its own; add() fills the
// shared event table, save() writes the calendar and its state file of identities, and load()
// reads both back into the table. A test that needs outside changes makes them between save and
// load. The table and the file name outlive a single test, so they are reset at both ends.
class EventIdentity : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number keeps test processes that run at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("identity-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        replaceText(calendarFileName, (dir / "my.cal").string());
        clearEvents();
    }
    void TearDown() override
    {
        replaceText(calendarFileName, std::nullopt);
        clearEvents();
        fs::remove_all(dir);
    }
    // Only the name and the day vary, so two calls with equal arguments make events with equal
    // calendar lines, which the twin test needs.
    void add(const char* name, int day)
    {
        appendEvent(makeEvent({.toDoDaysAhead = 7,
                               .month = 3,
                               .day = day,
                               .year = 2026,
                               .hour = 9,
                               .reminderKind = 4,
                               .remindByMinutes = 1,
                               .minutesBefore = 5,
                               .soundFile = "DEFAULT.WAV",
                               .name = name}));
    }
    void save() { ASSERT_TRUE(writeCalendarFile(settings, {})); }
    // A run later: the file read back with its stored identities.
    void load()
    {
        const CalendarFileText read = readCalendarFile();
        ASSERT_TRUE(read.text);
        StoredIdentities identities(read.identities);
        Settings s;
        MinimisedFlags minimised;
        NoReadEffects none;
        readCalendarText(*read.text, s, minimised, none, &identities);
    }
    std::vector<std::string> uids()
    {
        std::vector<std::string> all;
        // The counter is wider than the eight-bit position that eventAt() takes, so the comparison
        // with the count is made before any narrowing.
        for (unsigned p = 0; p < eventCount(); ++p)
            all.push_back(eventAt(std::uint8_t(p))->uid());
        return all;
    }
    void rewriteCalendar(const std::string& from, const std::string& to)
    {
        std::ifstream in(*calendarFileName);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        // Replaces the first occurrence only. The text must be there: find() would otherwise
        // return npos, and replace() throws std::out_of_range for it.
        text.replace(text.find(from), from.size(), to);
        // The temporary stream closes at the end of this statement, so the new text is in the file
        // before a following load() reads it.
        std::ofstream(*calendarFileName, std::ios::trunc) << text;
    }

    fs::path dir;
    Settings settings;
};

TEST_F(EventIdentity, NewUidsAreUuidsAtNudgeletAndDistinct)
{
    // The fixed 4 is the version digit of a random UUID, and 8, 9, a or b is its variant digit.
    const std::regex form(
        "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}@nudgelet");
    const std::string a = newUid(), b = newUid();
    EXPECT_TRUE(std::regex_match(a, form)) << a;
    EXPECT_NE(a, b);
    // A derived UID depends on its text alone, unlike newUid(), which gives a different value on
    // each of the two calls above.
    EXPECT_EQ(derivedUid("same"), derivedUid("same"));
    EXPECT_NE(derivedUid("same"), derivedUid("other"));
}

TEST_F(EventIdentity, SurvivesSaveAndLoadAndEqualLinesKeepTheirOrder)
{
    add("Dentist", 4);
    add("Twin", 9);
    add("Twin", 9);  // the same line twice
    save();
    const std::vector<std::string> before = uids();
    ASSERT_EQ(before.size(), 3u);
    // The twins have equal lines but separate identities, so after a load only their order can
    // tell which UID belongs to which.
    EXPECT_NE(before[1], before[2]);

    load();
    EXPECT_EQ(uids(), before);
    // A second save and load of an unchanged table changes nothing either.
    save();
    load();
    EXPECT_EQ(uids(), before);
}

TEST_F(EventIdentity, ALineEditedOutsideTheProgramGetsANewUid)
{
    add("Dentist", 4);
    add("Haircut", 5);
    save();
    const std::vector<std::string> before = uids();
    // The stored identity still belongs to the Haircut line, which no longer exists. The Barber
    // line finds no equal, while Dentist, untouched, keeps its UID.
    rewriteCalendar("Haircut", "Barber");
    load();
    const std::vector<std::string> after = uids();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_NE(after[1], before[1]);
    EXPECT_FALSE(after[1].empty());
}

TEST_F(EventIdentity, AMissingOrDamagedStateFileOnlyMeansNewUids)
{
    add("Dentist", 4);
    add("Haircut", 5);
    save();
    const std::vector<std::string> before = uids();
    const std::string state = identityStatePath(*calendarFileName);
    ASSERT_TRUE(fs::exists(state));

    // Three depths of damage: nothing at all, no valid first line, and a valid first line followed
    // by a line without a tab and one with nothing before its tab. The last gets past the header
    // and tests the single lines.
    for (const std::string& damaged : {std::string(), std::string("garbage\n\x01\t\n"),
                                       std::string("Nudgelet event identities 1\nno tab here\n"
                                                   "\tEvent=empty uid\n")}) {
        std::ofstream(state, std::ios::trunc) << damaged;
        load();
        const std::vector<std::string> after = uids();
        // Still two, not four: a load replaces the events in the table instead of adding to them.
        ASSERT_EQ(after.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_TRUE(acceptableUid(after[i]));
            EXPECT_NE(after[i], before[i]);
        }
    }
    fs::remove(state);
    load();
    EXPECT_EQ(eventCount(), 2u);

    // A state folder that cannot be made does not fail the save of the calendar.
    const std::string saved = std::getenv("XDG_STATE_HOME");
    std::ofstream(dir / "not-a-folder") << "x";
    setenv("XDG_STATE_HOME", (dir / "not-a-folder").c_str(), 1);
    // The state folder would now lie below a regular file, so it cannot be created. save() itself
    // asserts that the calendar was written all the same.
    save();
    load();
    setenv("XDG_STATE_HOME", saved.c_str(), 1);
    EXPECT_EQ(eventCount(), 2u);
}

TEST_F(EventIdentity, TheStateFileIsNamedAfterTheRealPathInTheStateFolder)
{
    const char* state = std::getenv("XDG_STATE_HOME");
    ASSERT_TRUE(state);
    fs::create_directories(dir / "sub");
    fs::create_symlink(dir / "sub", dir / "link");
    // The calendar file does not exist, only its folder does, so the link has to be resolved
    // without the file. Both spellings must give one state file, or a calendar opened through a
    // link would lose its UIDs.
    const std::string viaLink = identityStatePath((dir / "link" / "a%b.cal").string());
    EXPECT_EQ(viaLink, identityStatePath((dir / "sub" / "a%b.cal").string()));
    EXPECT_EQ(fs::path(viaLink).parent_path(), fs::path(state) / "nudgelet");
    // A slash becomes %2F and a percent sign %25. Escaping the percent sign too keeps a name that
    // contains "%2F" apart from a real folder boundary.
    EXPECT_NE(viaLink.find("%2Fsub%2Fa%25b.cal.uids"), std::string::npos) << viaLink;

    // A path too long for one file name ends in a hash of the whole path: two such paths
    // that differ only at their end still have their own state files.
    const std::string deep = (dir / std::string(150, 'x') / std::string(150, 'y')).string();
    const std::string a = identityStatePath(deep + "/a.cal"),
                      b = identityStatePath(deep + "/b.cal");
    EXPECT_NE(a, b);
    // 255 bytes is the usual Linux limit for one file name; the two long folder names alone come
    // to 300.
    EXPECT_LE(fs::path(a).filename().string().size(), 255u);
}

}  // namespace
