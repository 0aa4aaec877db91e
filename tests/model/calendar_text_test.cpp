// Reading and formatting calendar file text: versions, the count rule, line numbers, pieces,
// field widths and what each key accepts. The windows are stood in for by a recorder.
#include "model/calendar_text.h"
#include "model/event_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

const char* const Header =
    "======================================================================\n"
    "Nudgelet for OS/2 - test\n"
    "Version 1.00 - test\n"
    "======================================================================\n";

std::string calendarText(const std::vector<std::string>& lines)
{
    std::string text = Header;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Turns an effect into text together with the value the settings hold at that moment. A recorded
// call therefore also shows that the new value was stored before the effect was asked for. A font
// without a value would show as "?", so an effect sent too early can be told from a right one.
std::string effectName(SettingEffect effect, const Settings& s)
{
    switch (effect) {
    case SettingEffect::ToDoTextColour:
        return "ToDo text colour " + std::to_string(s.ToDoFColor);
    case SettingEffect::ToDoBackColour:
        return "ToDo back colour " + std::to_string(s.ToDoBColor);
    case SettingEffect::ToDoFont:
        return "ToDo font " + s.ToDoFont.value_or("?");
    case SettingEffect::CalFont:
        return "Cal font " + s.CalFont.value_or("?");
    case SettingEffect::ToDoPlacement:
    case SettingEffect::CalPlacement: {
        // Both placements share this branch. The effect picks the rectangle here and the window's
        // name below, and the two choices must agree.
        const WindowRect& r = effect == SettingEffect::ToDoPlacement ? s.ToDoWindow : s.CalWindow;
        return std::string(effect == SettingEffect::ToDoPlacement ? "ToDo" : "Cal") + " at " +
               std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.cx) + "," +
               std::to_string(r.cy);
    }
    case SettingEffect::None:
        break;
    }
    return "none";
}

// Records what reading does outside the settings and the table, in order.
struct Recorder : CalendarReadEffects {
    // One list for all four kinds of call, so comparing it checks their order relative to each
    // other as well as their contents.
    std::vector<std::string> calls;
    // The text is made at once and not kept as a reference, because later lines of the same
    // calendar go on changing the settings.
    void apply(SettingEffect effect, const Settings& s) override
    {
        calls.push_back(effectName(effect, s));
    }
    void badLine(int lineNumber) override
    {
        calls.push_back("bad line " + std::to_string(lineNumber));
    }
    void moreBadLines(std::size_t count) override
    {
        calls.push_back(std::to_string(count) + " more bad lines");
    }
    void error(const std::string& text) override { calls.push_back(text); }
};

// Names in table order, which after a read is the sorted order. A missing name shows as "(none)",
// which keeps it apart from "(null)", the text that an unnamed event has after being saved and
// read back.
std::vector<std::string> tableNames()
{
    std::vector<std::string> names;
    for (unsigned p = 0; p < eventCount(); ++p)
        names.push_back(eventAt(static_cast<std::uint8_t>(p))->name().value_or("(none)"));
    return names;
}

// Builds a valid line: thirteen numbers, the sound file, then the name. The numbers are on-list,
// completed, days ahead, month, day, year, hour, minute, reminder on, kind, remind by minutes,
// minutes before and days before. With the defaults, two such events fall on the same date, so
// tests that depend on sorting pass different months.
std::string eventLine(const std::string& name, int month = 1, int day = 1, int year = 2000)
{
    return "Event=1,0,7," + std::to_string(month) + "," + std::to_string(day) + "," +
           std::to_string(year) + ",0,0,0,4,0,0,0,DEFAULT.WAV," + name;
}

class CalendarTextTest : public ::testing::Test {
protected:
    // The event table is shared by the whole program and not owned by the fixture. Each test
    // starts with the three built-in events and leaves the table empty, so no events pass from one
    // test to the next.
    void SetUp() override { buildBuiltInCalendar(); }
    void TearDown() override { clearEvents(); }

    // Reads into the fixture's members, which are not reset first. Settings that the text does not
    // mention keep their value and recorded calls pile up, so a test that reads more than once in
    // a loop has to reset what it compares.
    void read(const std::string& text) { readCalendarText(text, settings, minimised, recorder); }

    Settings settings;
    MinimisedFlags minimised;
    Recorder recorder;
};

using Calls = std::vector<std::string>;

TEST_F(CalendarTextTest, SavedBuiltInCalendarReadsBackUnchanged)
{
    settings.ToDoWindow = {20, 15, 256, 192};
    settings.CalWindow = {204, 153, 768, 576};
    settings.CalFont = "12.Helvetica Bold";
    // A negative colour checks that the sign survives, and the snooze time of 200 checks that a
    // value above 127 comes back as an unsigned byte.
    settings.Clr_Dark = -4;
    settings.SnoozeTime = 200;
    // The minimised flags are passed apart from the settings, the to-do window's first. They
    // differ here so that swapping them would be noticed below.
    const std::string text = formatCalendar(settings, {1, 0});
    const Settings saved = settings;

    Settings fresh;
    MinimisedFlags flags;
    // Without this the built-in events from SetUp would still be in the table, and the names
    // checked below could not prove that they came from the text.
    clearEvents();
    readCalendarText(text, fresh, flags, recorder);
    EXPECT_EQ(fresh, saved);
    EXPECT_EQ(flags.toDo, 1);
    EXPECT_EQ(flags.cal, 0);
    EXPECT_EQ(tableNames(), (Calls{"New Years", "Quen's Birthday", "Christmas"}));
    // Only the effects of applying what was read: no message.
    EXPECT_EQ(recorder.calls,
              (Calls{"ToDo at 20,15,256,192", "Cal at 204,153,768,576", "ToDo back colour 6",
                     "ToDo text colour -1", "Cal font 12.Helvetica Bold"}));
}

TEST_F(CalendarTextTest, WrittenLayout)
{
    buildBuiltInCalendar();
    const std::string text = formatCalendar(Settings{}, {});
    std::vector<std::string> lines;
    // Splits at '\n' and drops it. This needs the text to end with a line end: the last start is
    // then text.size() and the loop stops, whereas a find that came back with npos would make end
    // + 1 wrap to 0.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // 4 header lines, 33 settings (indexes 4 to 36), an empty line, the count line and 3 events
    // make 42. A new setting moves the indexes checked below.
    ASSERT_EQ(lines.size(), 42u);
    EXPECT_EQ(lines[0], std::string(70, '='));
    // Just the fixed start of this line and of the version line is compared; what follows the dash
    // is left open.
    EXPECT_EQ(lines[1].substr(0, 20), "Nudgelet for OS/2 - ");
    EXPECT_EQ(lines[2].substr(0, 15), "Version 1.00 - ");
    EXPECT_EQ(lines[3], std::string(70, '='));
    // The rectangle's four numbers and then the minimised flag, which is why there are five.
    EXPECT_EQ(lines[4], "ToDoWindow=0,0,0,0,0");
    EXPECT_EQ(lines[6], "ToDoBColor=6");
    EXPECT_EQ(lines[18], "DayAlign=3");
    EXPECT_EQ(lines[34], "DaysInAdvance=7");
    EXPECT_EQ(lines[35], "ToDoFont=none");
    EXPECT_EQ(lines[36], "CalFont=none");
    EXPECT_EQ(lines[37], "");
    EXPECT_EQ(lines[38], "NumReminders=3");
    EXPECT_EQ(lines[39], "Event=1,0,6,1,1,1,0,0,0,6,0,0,14,DEFAULT.WAV,New Years");
    EXPECT_EQ(lines[41], "Event=1,0,14,12,25,1,0,0,0,6,0,0,14,DEFAULT.WAV,Christmas");
}

// A version counts as right if it equals 1 after rounding to single precision: 1.00000001 passes
// because neighbouring values there are about 0.0000001 apart. A refused text changes no setting
// and puts the built-in calendar in the table. A version that cannot be read counts as 0.
TEST_F(CalendarTextTest, VersionRule)
{
    struct Case {
        const char* id;
        std::string text;
        const char* shown;  // null: accepted
    } const cases[] = {
        {"1.00", "x\nx\nVersion 1.00 - x\nx\n", nullptr},
        {"1.0", "x\nx\nVersion 1.0\nx\n", nullptr},
        {"1", "x\nx\nVersion 1\nx\n", nullptr},
        {"1.00000001 is 1 in single precision", "x\nx\nVersion 1.00000001\nx\n", nullptr},
        {"1.01", "x\nx\nVersion 1.01 - x\nx\n", "1.01"},
        {"2.00", "x\nx\nVersion 2.00 - x\nx\n", "2"},
        {"0.99", "x\nx\nVersion 0.99\nx\n", "0.99"},
        {"no number", "x\nx\nVersion abc\nx\n", "0"},
        {"third line of seven characters", "x\nx\nVersion\nx\n", "0"},
        {"only two lines", "x\nx\n", "0"},
        {"empty file", "", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        buildBuiltInCalendar();
        // A fourth event makes both outcomes visible. An accepted text declares 0 reminders and
        // must empty the table, while a refused one must bring it back to exactly the three
        // built-in events.
        appendEvent(makeEvent({.onToDoList = 1,
                               .toDoDaysAhead = 7,
                               .month = 1,
                               .day = 1,
                               .year = 2000,
                               .reminderKind = 4,
                               .soundFile = "a",
                               .name = "extra"}));
        recorder.calls.clear();
        settings = Settings{};
        // The two added lines show whether reading went on past the header. They also become part
        // of short texts: in "only two lines" the third line is DayAlign=1, which gives version 0,
        // and "empty file" still has no third line at all.
        read(c.text + "DayAlign=1\nNumReminders=0\n");
        if (c.shown == nullptr) {
            EXPECT_EQ(recorder.calls, Calls{});
            EXPECT_EQ(settings.DayAlign, 1);
            EXPECT_EQ(eventCount(), 0);
        } else {
            // The refusal must be the one recorded call, with the version printed in short form:
            // "2.00" is shown as 2.
            EXPECT_EQ(recorder.calls,
                      Calls{"Error in calendar header file.  An incorrect version number (" +
                            std::string(c.shown) +
                            ") was found.  That calendar file will be ignored and built-in "
                            "defaults will be used instead."});
            EXPECT_EQ(settings.DayAlign, 3) << "settings stay";
            EXPECT_EQ(tableNames(), (Calls{"New Years", "Quen's Birthday", "Christmas"}));
        }
    }
}

const std::string CountText =
    "The number of actual reminders in your calendar file does not match the number specified "
    "in the NumReminders= statement.";

// The declared count limits what is kept, in file order and before sorting. With 2 declared and c,
// b, a read, the first two stay and sort to b, c. Any difference between declared and read gives
// the message, also when too few were read. Without an accepted count line, the number of events
// in the table before the read is used.
TEST_F(CalendarTextTest, CountRule)
{
    struct Case {
        const char* id;
        // Stands for the calendar that was open before. In the first case it is 3, so of five
        // events e5, e4 and e3 are kept and then sorted.
        int eventsBefore;
        std::vector<std::string> lines;
        Calls calls;
        Calls names;  // table order after the sort
    } const cases[] = {
        {"no count line, five events over the three built-in ones",
         3,
         {eventLine("e5", 5), eventLine("e4", 4), eventLine("e3", 3), eventLine("e2", 2),
          eventLine("e1", 1)},
         {CountText},
         {"e3", "e4", "e5"}},
        {"no count line during Open keeps the previous calendar's count",
         2,
         {eventLine("a"), eventLine("b")},
         {},
         {"a", "b"}},
        {"2 declared, 3 read",
         0,
         {"NumReminders=2", eventLine("c", 3), eventLine("b", 2), eventLine("a", 1)},
         {CountText},
         {"b", "c"}},
        {"4 declared, 3 read",
         0,
         {"NumReminders=4", eventLine("c", 3), eventLine("b", 2), eventLine("a", 1)},
         {CountText},
         {"a", "b", "c"}},
        {"the last accepted count line counts",
         0,
         {"NumReminders=5", eventLine("a"), "NumReminders=1"},
         {},
         {"a"}},
        {"255 is a bad line and the count stays",
         0,
         {"NumReminders=1", "NumReminders=255", eventLine("a")},
         {"bad line 6"},
         {"a"}},
        {"-1 is a bad line and the count stays",
         0,
         {"NumReminders=1", "NumReminders=-1", eventLine("a")},
         {"bad line 6"},
         {"a"}},
        {"254 is accepted", 0, {"NumReminders=254"}, {CountText}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Removes the built-in events from SetUp, which would otherwise add 3 to the earlier
        // count.
        clearEvents();
        for (int i = 0; i < c.eventsBefore; ++i)
            appendEvent(makeEvent({.onToDoList = 1,
                                   .toDoDaysAhead = 7,
                                   .month = 1,
                                   .day = 1,
                                   .year = 1999,
                                   .reminderKind = 4,
                                   .soundFile = "a",
                                   .name = "old"}));
        recorder.calls.clear();
        // The old events are named "old", so one that survived the read would show up in the names
        // compared below.
        read(calendarText(c.lines));
        EXPECT_EQ(recorder.calls, c.calls);
        EXPECT_EQ(tableNames(), c.names);
    }
}

// No two events share a year and month: i = 199 gives August 2006, from 1990 + 199 / 12 and 1 +
// 199 % 12. The sorted order is therefore unambiguous, and keeping days to 28 or below makes each
// date exist in its month.
TEST_F(CalendarTextTest, TwoHundredEventsRoundTrip)
{
    clearEvents();
    for (int i = 0; i < 200; ++i)
        appendEvent(makeEvent({.onToDoList = 1,
                               .toDoDaysAhead = 7,
                               .month = 1 + i % 12,
                               .day = 1 + i % 28,
                               .year = 1990 + i / 12,
                               .hour = i % 24,
                               .minute = i % 60,
                               .reminderOn = 1,
                               .reminderKind = 4,
                               .soundFile = "x.wav",
                               .name = "event " + std::to_string(i)}));
    // Reading sorts the table, so it has to be sorted before saving too, or the names and the
    // second text could differ in order alone.
    sortEvents();
    const std::string text = formatCalendar(settings, {});
    // The line ends on both sides make sure the whole line matches and not just the start of a
    // longer number.
    EXPECT_NE(text.find("\nNumReminders=200\n"), std::string::npos);
    const Calls before = tableNames();
    clearEvents();
    read(text);
    EXPECT_EQ(tableNames(), before);
    EXPECT_EQ(formatCalendar(settings, {}), text);
    for (const std::string& call : recorder.calls)
        EXPECT_EQ(call.find("Error"), std::string::npos) << call;
}

// Shows what the text form cannot carry. The value ends at a second '=', and the sound file ends
// at its first comma, with the rest going to the name, so "/home/ann/a,b.wav" and "Dentist" come
// back as "/home/ann/a" and "b.wav,Dentist". The name is the last field and may hold commas
// itself. A missing text comes back as the word "(null)".
TEST_F(CalendarTextTest, TextsThroughSaveAndLoad)
{
    struct Case {
        const char* id;
        // An empty optional means the event has no such text, which is different from an empty
        // one.
        std::optional<std::string_view> sound, name;
        std::optional<std::string> soundBack, nameBack;
    } const cases[] = {
        {"commas in a name", "DEFAULT.WAV", "Lunch, with Ann, at noon", "DEFAULT.WAV",
         "Lunch, with Ann, at noon"},
        {"an equals sign cuts the name", "DEFAULT.WAV", "word=other", "DEFAULT.WAV", "word"},
        {"no name", "DEFAULT.WAV", std::nullopt, "DEFAULT.WAV", "(null)"},
        {"no sound file", std::nullopt, "Dentist", "(null)", "Dentist"},
        {"a comma in the sound file", "/home/ann/a,b.wav", "Dentist", "/home/ann/a",
         "b.wav,Dentist"},
        {"leading and trailing blanks kept", "x.wav", "  spaced  ", "x.wav", "  spaced  "},
        {"multi-byte name", "x.wav", "Caf\xC3\xA9 \xE2\x82\xAC", "x.wav",
         "Caf\xC3\xA9 \xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        clearEvents();
        appendEvent(makeEvent({.onToDoList = 1,
                               .toDoDaysAhead = 7,
                               .month = 5,
                               .day = 6,
                               .year = 2001,
                               .hour = 7,
                               .minute = 8,
                               .reminderOn = 1,
                               .reminderKind = 6,
                               .remindByMinutes = 1,
                               .minutesBefore = 30,
                               .daysBefore = 2,
                               .soundFile = c.sound,
                               .name = c.name}));
        const std::string text = formatCalendar(settings, {});
        // The table still holds the event just saved. A count of 1 afterwards shows that reading
        // replaced it and did not add a second.
        read(text);
        ASSERT_EQ(eventCount(), 1);
        EXPECT_EQ(eventAt(0)->soundFile(), c.soundBack);
        EXPECT_EQ(eventAt(0)->name(), c.nameBack);
        // This number stands before the sound file, so it must come through unchanged whatever the
        // two texts contain.
        EXPECT_EQ(eventAt(0)->minutesBefore(), 30);
    }
}

// The writer keeps every event line within what the reader takes whole (510 characters before
// the line end), cutting the name, or a sound file too long for any name, where the reader
// would, so that a saved file reads back as it was written.
TEST_F(CalendarTextTest, LongEventLinesAreCutSoThatTheyReadBackUnchanged)
{
    const auto repeat = [](std::string_view unit, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += unit;
        return text;
    };
    // Counts UTF-8 characters by leaving out continuation bytes, which have the form 10xxxxxx. For
    // the bytes C3 A9, C3 & C0 is C0 and counts, while A9 & C0 is 80 and does not.
    const auto chars = [](std::string_view text) {
        return std::count_if(text.begin(), text.end(),
                             [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    };
    struct Case {
        const char* id;
        std::string sound, name;
    } const cases[] = {
        // With the numbers at their widest ("-1" read as 255), this line has 515 characters.
        {"ASCII name, 515 characters", "DEFAULT.WAV", std::string(443, 'n')},
        {"two-byte characters", "DEFAULT.WAV", "ab" + repeat("\xC3\xA9", 450)},
        {"three-byte characters", "DEFAULT.WAV", "a" + repeat("\xE2\x82\xAC", 450)},
        {"four-byte characters", "DEFAULT.WAV", repeat("\xF0\x9F\x93\x85", 450)},
        {"a sound file too long for any name", std::string(480, 's'), "Dentist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        clearEvents();
        // The largest value for each number makes the part before the texts as long as it gets: 6
        // characters for "Event=", 41 digits and 13 commas, 60 in all. With "DEFAULT.WAV," that is
        // 72, which leaves 438 for the name. A sound file of 480 characters passes 510 without any
        // name.
        appendEvent(makeEvent({.onToDoList = 255,
                               .completed = 255,
                               .toDoDaysAhead = 255,
                               .month = 255,
                               .day = 255,
                               .year = 65535,
                               .hour = 255,
                               .minute = 255,
                               .reminderOn = 255,
                               .reminderKind = 255,
                               .remindByMinutes = 255,
                               .minutesBefore = 255,
                               .daysBefore = 255,
                               .soundFile = c.sound,
                               .name = c.name}));
        const std::string written = formatCalendar(settings, {});
        // The line end before "Event=" ties the match to the start of a line, and adding 1 steps
        // over it. The line is taken without its own end, since the limit of 510 does not include
        // it.
        const std::size_t at = written.find("\nEvent=") + 1;
        const std::string line = written.substr(at, written.find('\n', at) - at);
        EXPECT_LE(chars(line), 510);

        recorder.calls.clear();
        read(written);
        // The word occurs in both "bad line" and "more bad lines", so a remainder that was read as
        // a line of its own would be found here. The settings' effects are recorded as well, so
        // the list is not expected to be empty.
        for (const std::string& call : recorder.calls)
            EXPECT_EQ(call.find("line"), std::string::npos) << call;
        ASSERT_EQ(eventCount(), 1);
        const std::string sound = eventAt(0)->soundFile().value_or("");
        const std::string name = eventAt(0)->name().value_or("");
        // Parts the cases where the name is cut from the one where the sound file itself is too
        // long.
        if (c.sound.size() < 100) {
            EXPECT_EQ(sound, c.sound);
            // Has to stop the test on failure, because the name's size is used below as an index
            // into the longer original.
            ASSERT_LT(name.size(), c.name.size());
            EXPECT_EQ(name, c.name.substr(0, name.size()));
            // The first byte left out must begin a character. If it were a continuation byte, the
            // cut would have left half a character at the end of the name.
            EXPECT_NE(static_cast<unsigned char>(c.name[name.size()]) & 0xC0, 0x80)
                << "cut inside a character";
            EXPECT_EQ(chars(line), 510) << "as much of the name as fits";
        } else {
            EXPECT_EQ(sound, c.sound.substr(0, sound.size()));
        }
        // Cutting happens once: what was read back is short enough to be written again without
        // change.
        EXPECT_EQ(formatCalendar(settings, {}), written);
    }
}

// Numbers are reduced to the width of their field, not refused: -76 becomes 256 - 76 = 180 in a
// byte, and 65537 becomes 65537 - 65536 = 1 in the year. Repeated commas are skipped before a
// number or the sound file. The name takes everything after a single comma, so a second comma
// belongs to it. The sound file is required, the name is not.
TEST_F(CalendarTextTest, EventFields)
{
    struct Case {
        const char* id;
        std::string line;
        bool valid;
        // Left empty for the lines that must be refused, so it may be called only when valid is
        // set.
        std::function<void(const Event&)> check;
    } const cases[] = {
        {"widths: -76 reads 180, year 65537 reads 1",
         "Event=1,0,-76,12,25,65537,0,0,0,6,0,0,14,DEFAULT.WAV,X", true,
         [](const Event& e) {
             EXPECT_EQ(e.toDoDaysAhead(), 180);
             EXPECT_EQ(e.year(), 1);
         }},
        {"leading and doubled commas", "Event=,,1,0,,14,12,,25,1,0,0,0,6,0,0,14,,DEFAULT.WAV,X",
         true,
         [](const Event& e) {
             EXPECT_EQ(e.toDoDaysAhead(), 14);
             EXPECT_EQ(e.day(), 25);
             EXPECT_EQ(e.daysBefore(), 14);
             EXPECT_EQ(e.soundFile(), "DEFAULT.WAV");
             EXPECT_EQ(e.name(), "X");
         }},
        {"doubled comma before the name is kept in it",
         "Event=1,0,14,12,25,1,0,0,0,6,0,0,14,DEFAULT.WAV,,X", true,
         [](const Event& e) { EXPECT_EQ(e.name(), ",X"); }},
        {"thirteen numbers and a sound file: no name",
         "Event=1,0,14,12,25,1,0,0,0,6,0,0,14,DEFAULT.WAV", true,
         [](const Event& e) { EXPECT_FALSE(e.name().has_value()); }},
        {"a comma and nothing after it: no name",
         "Event=1,0,14,12,25,1,0,0,0,6,0,0,14,DEFAULT.WAV,", true,
         [](const Event& e) { EXPECT_FALSE(e.name().has_value()); }},
        {"thirteen numbers without a sound file", "Event=1,0,14,12,25,1,0,0,0,6,0,0,14", false,
         nullptr},
        {"twelve numbers", "Event=1,0,14,12,25,1,0,0,0,6,0,0", false, nullptr},
        {"no value", "Event=", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        clearEvents();
        recorder.calls.clear();
        read(calendarText({"NumReminders=" + std::string(c.valid ? "1" : "0"), c.line}));
        if (c.valid) {
            EXPECT_EQ(recorder.calls, Calls{});
            ASSERT_EQ(eventCount(), 1);
            c.check(*eventAt(0));
        } else {
            EXPECT_EQ(recorder.calls, Calls{"bad line 6"});
            EXPECT_EQ(eventCount(), 0);
        }
    }
}

// Keys must match exactly, including case and blanks. A refused line leaves the default in place
// and causes no effect. Range checks come after the number is read, so "abc" counts as 0 and is
// accepted for ShwToDo, while 2 is not. Other keys have no such check: RemindIfDone takes 2, and
// SnoozeTime keeps the low byte, 300 - 256 = 44.
TEST_F(CalendarTextTest, SettingLines)
{
    struct Case {
        const char* line;
        Calls calls;
        // Gets the minimised flags as well, because the fifth number of a window line is stored
        // there and not in the settings. It too is cut to a byte: 256 gives 0 and 257 gives 1.
        std::function<void(const Settings&, const MinimisedFlags&)> check;
    } const cases[] = {
        {"ShwToDo=abc", {}, [](auto& s, auto&) { EXPECT_EQ(s.ShwToDo, 0); }},
        {"ShwToDo=2", {"bad line 5"}, [](auto& s, auto&) { EXPECT_EQ(s.ShwToDo, 1); }},
        {"ShwToDo=-1", {"bad line 5"}, [](auto& s, auto&) { EXPECT_EQ(s.ShwToDo, 1); }},
        {"LabelDays=1", {}, [](auto& s, auto&) { EXPECT_EQ(s.LabelDays, 1); }},
        {"Clr_Text =5", {"bad line 5"}, [](auto& s, auto&) { EXPECT_EQ(s.Clr_Text, -1); }},
        {"Clr_Text=", {"bad line 5"}, [](auto& s, auto&) { EXPECT_EQ(s.Clr_Text, -1); }},
        {"Clr_Text", {"bad line 5"}, [](auto& s, auto&) { EXPECT_EQ(s.Clr_Text, -1); }},
        {"clr_text=5", {"bad line 5"}, [](auto& s, auto&) { EXPECT_EQ(s.Clr_Text, -1); }},
        {"Clr_Text=5=7", {}, [](auto& s, auto&) { EXPECT_EQ(s.Clr_Text, 5); }},
        {"Clr_Text=  -3xyz", {}, [](auto& s, auto&) { EXPECT_EQ(s.Clr_Text, -3); }},
        {"Clr_Light=99", {}, [](auto& s, auto&) { EXPECT_EQ(s.Clr_Light, 99); }},
        {"RemindIfDone=2", {}, [](auto& s, auto&) { EXPECT_EQ(s.RemindIfDone, 2); }},
        {"SnoozeTime=300", {}, [](auto& s, auto&) { EXPECT_EQ(s.SnoozeTime, 44); }},
        {"AskBeforeDelete=0", {}, [](auto& s, auto&) { EXPECT_EQ(s.AskBeforeDelete, 0); }},
        {"DayAlign=0", {"bad line 5"}, [](auto& s, auto&) { EXPECT_EQ(s.DayAlign, 3); }},
        {"DayAlign=4", {"bad line 5"}, [](auto& s, auto&) { EXPECT_EQ(s.DayAlign, 3); }},
        {"DayAlign=2", {}, [](auto& s, auto&) { EXPECT_EQ(s.DayAlign, 2); }},
        {"ToDoBColor=-2",
         {"ToDo back colour -2"},
         [](auto& s, auto&) { EXPECT_EQ(s.ToDoBColor, -2); }},
        {"ToDoFColor=1",
         {"ToDo text colour 1"},
         [](auto& s, auto&) { EXPECT_EQ(s.ToDoFColor, 1); }},
        {"CalFont=none", {}, [](auto& s, auto&) { EXPECT_FALSE(s.CalFont.has_value()); }},
        {"CalFont=", {"bad line 5"}, [](auto& s, auto&) { EXPECT_FALSE(s.CalFont.has_value()); }},
        {"ToDoFont=8.Helv",
         {"ToDo font 8.Helv"},
         [](auto& s, auto&) { EXPECT_EQ(s.ToDoFont, "8.Helv"); }},
        {"CalWindow=10,-20,300,400,1",
         {"Cal at 10,-20,300,400"},
         [](auto& s, auto& m) {
             // A window line is taken whole or not at all. Here all five numbers are present; the
             // cases below that lack the fifth must leave the rectangle as it was.
             EXPECT_EQ(s.CalWindow, (WindowRect{10, -20, 300, 400}));
             EXPECT_EQ(m.cal, 1);
         }},
        {"ToDoWindow=1,2,3,4,256",
         {"ToDo at 1,2,3,4"},
         [](auto&, auto& m) { EXPECT_EQ(m.toDo, 0); }},
        {"ToDoWindow=1,2,3,4,257",
         {"ToDo at 1,2,3,4"},
         [](auto&, auto& m) { EXPECT_EQ(m.toDo, 1); }},
        {"ToDoWindow=1,2,3,4",
         {"bad line 5"},
         [](auto& s, auto&) { EXPECT_EQ(s.ToDoWindow, WindowRect{}); }},
        {"ToDoWindow=1,2,3,4,",
         {"bad line 5"},
         [](auto& s, auto&) { EXPECT_EQ(s.ToDoWindow, WindowRect{}); }},
        {"Unknown=1", {"bad line 5"}, [](auto&, auto&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A value set by the case before would otherwise look like a default that a refused line
        // had left alone.
        settings = Settings{};
        minimised = {};
        recorder.calls.clear();
        // The line under test is line 5.
        read(calendarText({c.line, "NumReminders=0"}));
        EXPECT_EQ(recorder.calls, c.calls);
        c.check(settings, minimised);
    }
}

TEST_F(CalendarTextTest, FontIsCutAt127CharactersWithoutSplittingOne)
{
    // 126 ASCII characters, then a two-byte character as the 127th and 128th.
    const std::string font = std::string(126, 'a') + "\xC3\xA9\xC3\xA9" + "tail";
    read(calendarText({"NumReminders=0", "CalFont=" + font}));
    ASSERT_TRUE(settings.CalFont.has_value());
    // The limit counts characters, not bytes: 126 letters and one two-byte character are 127
    // characters in 128 bytes. The second two-byte character is the 128th and goes, along with the
    // rest.
    EXPECT_EQ(*settings.CalFont, std::string(126, 'a') + "\xC3\xA9");
}

TEST_F(CalendarTextTest, LineNumbersCountEmptyLinesAndPieces)
{
    struct Case {
        const char* id;
        std::vector<std::string> lines;
        Calls calls;
    } const cases[] = {
        {"empty line counted", {"NumReminders=0", "", "Unknown=1"}, {"bad line 7"}},
        {"two empty lines", {"", "NumReminders=0", "", "Nope"}, {"bad line 8"}},
        {"510 characters is one line",
         {"NumReminders=0", "Clr_Text=" + std::string(501, '1'), "Nope"},
         {"bad line 7"}},
        // The line end of a 511-character line comes as a piece of its own: an empty line.
        {"511 characters take two pieces",
         {"NumReminders=0", "Clr_Text=" + std::string(502, '1'), "Nope"},
         {"bad line 8"}},
        {"1022 characters take three pieces, the second a bad line",
         {"NumReminders=0", "Clr_Text=" + std::string(1013, '1'), "Nope"},
         {"bad line 7", "bad line 9"}},
        // The remainder of a long line is read as a line of its own, here a good one.
        {"a long line's remainder as a line",
         {"NumReminders=0", "Unknown=" + std::string(503, 'x') + "Clr_Text=5", "Nope"},
         {"bad line 6", "bad line 8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        recorder.calls.clear();
        clearEvents();
        read(calendarText(c.lines));
        EXPECT_EQ(recorder.calls, c.calls);
    }
}

// A piece holds up to 511 characters, its line end included. So 510 characters and '\n' fit
// together, while with 511 the '\n' becomes the next piece. Characters are counted, not bytes, and
// a piece does not end inside one. CR is dropped before counting, and 0x1A ends the text wherever
// it stands.
TEST(CalendarLines, Pieces)
{
    // Kept apart from the letters around it because a hex escape takes in all hex digits that
    // follow. That is also why the literal with 0x1A in mid-text is split in two before the "c".
    const std::string e = "\xC3\xA9";  // one character, two bytes
    struct Case {
        const char* id;
        std::string text;
        std::vector<std::string> pieces;
    } const cases[] = {
        {"CR LF ends", "a\r\nb\r\n", {"a\n", "b\n"}},
        {"0x1A ends the text",
         "a\nb\x1A"
         "c\nd\n",
         {"a\n", "b"}},
        {"0x1A after the last line", "a\r\n\x1A", {"a\n"}},
        {"last line without end", "a\nb", {"a\n", "b"}},
        {"510 characters and the end",
         std::string(510, 'x') + "\n",
         {std::string(510, 'x') + "\n"}},
        {"511 characters", std::string(511, 'x') + "\n", {std::string(511, 'x'), "\n"}},
        {"a two-byte character as the 511th",
         std::string(510, 'x') + e + "y\n",
         {std::string(510, 'x') + e, "y\n"}},
        {"a two-byte character as the 512th",
         std::string(511, 'x') + e + "\n",
         {std::string(511, 'x'), e + "\n"}},
        {"510 two-byte characters fit one piece",
         [&] {
             // Builds 510 characters in 1020 bytes. They must come back as one piece with the line
             // end, which a limit counted in bytes would not allow.
             std::string s;
             for (int i = 0; i < 510; ++i)
                 s += e;
             return s + "\n";
         }(),
         {[&] {
             std::string s;
             for (int i = 0; i < 510; ++i)
                 s += e;
             return s + "\n";
         }()}},
        {"CR does not count",
         std::string(300, 'x') + std::string(300, '\r') + "y\n",
         {std::string(300, 'x') + "y\n"}},
    };
    for (const auto& c : cases) {
        CalendarLines lines(c.text);
        std::vector<std::string> pieces;
        // Runs until there is no piece left. A last line without an end is still handed out, and a
        // text that ends with '\n' gives no empty piece after it.
        while (auto piece = lines.next())
            pieces.push_back(*piece);
        EXPECT_EQ(pieces, c.pieces) << c.id;
    }
}

TEST_F(CalendarTextTest, CrLfAndEndOfFileMarkReadLikeTheFile)
{
    // Differs from the default of 3, so the comparison with the fresh settings fails unless the
    // value was really read.
    settings.DayAlign = 1;
    const std::string text = formatCalendar(settings, {});
    std::string dosText;
    // Turns each '\n' into CR LF and leaves other characters alone, then the mark is added after
    // the last line end. The result must read exactly like the plain text.
    for (char c : text)
        dosText += c == '\n' ? std::string("\r\n") : std::string(1, c);
    dosText += '\x1A';
    Settings fresh;
    clearEvents();
    readCalendarText(dosText, fresh, minimised, recorder);
    EXPECT_EQ(fresh, settings);
    EXPECT_EQ(tableNames(), (Calls{"New Years", "Quen's Birthday", "Christmas"}));
    for (const std::string& call : recorder.calls)
        EXPECT_EQ(call.find("line"), std::string::npos) << call;
}

// Everything after the mark is ignored without a message. The line it ends is still used, without
// the mark in the name, and since the second event is never read, the declared count of 1 is
// right.
TEST_F(CalendarTextTest, EndOfFileMarkInMidFile)
{
    read(calendarText(
        {"NumReminders=1", eventLine("kept") + "\x1A", eventLine("after"), "DayAlign=1"}));
    EXPECT_EQ(recorder.calls, Calls{});
    EXPECT_EQ(tableNames(), Calls{"kept"});
    EXPECT_EQ(settings.DayAlign, 3);
}

// The table takes 254 events. Each further event line is reported as a bad line and left out of
// the count, so 254 declared and 256 present gives no count message.
TEST_F(CalendarTextTest, EventLinesPastTheBoundAreBadLines)
{
    std::vector<std::string> lines{"NumReminders=254"};
    for (int i = 0; i < 256; ++i)
        lines.push_back(eventLine("e" + std::to_string(i)));
    read(calendarText(lines));
    EXPECT_EQ(eventCount(), 254);
    // Line 5 is the count, events 1-256 are lines 6-261.
    EXPECT_EQ(recorder.calls, (Calls{"bad line 260", "bad line 261"}));
    // All the events share one date, so finding e253 last shows that sorting keeps events of equal
    // date in file order.
    EXPECT_EQ(eventAt(253)->name(), "e253");
}

// One message per bad line up to the 50th; the 51st brings the one message that counts the
// rest, after which bad lines are ignored silently while good lines still take effect in order.
TEST_F(CalendarTextTest, BadLinesPastTheFiftiethAreCountedInOneMessage)
{
    struct Case {
        const char* id;
        int badLines;
        int eventsAfter;   // Event lines after the bad ones; those past the table's room are bad
        // The total beyond the first 50, including bad lines that come after the message. In the
        // last case, 60 - 50 = 10 plus the 2 events that find no room make 12.
        std::size_t more;  // 0: no count message
    } const cases[] = {
        {"50", 50, 0, 0},
        {"51", 51, 0, 1},
        {"52", 52, 0, 2},
        {"2000", 2000, 0, 1950},
        {"60 and two events past the room", 60, 256, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Declares as many events as the table will accept, so that the count message does not
        // appear among the expected calls.
        std::vector<std::string> lines{"NumReminders=" +
                                       std::to_string(std::min(c.eventsAfter, 254))};
        Calls expected;
        int bad = 0;
        for (int i = 0; i < c.badLines; ++i) {
            // The number the next line added will have, taken before it is added: with only the
            // count line present, 1 + 5 = 6.
            const int lineNumber = static_cast<int>(lines.size()) + 5;
            lines.push_back("Nope");
            // Builds the expected calls by the same rule: a message each up to 50, one total at
            // the 51st, then nothing.
            if (++bad <= 50)
                expected.push_back("bad line " + std::to_string(lineNumber));
            else if (bad == 51)
                expected.push_back(std::to_string(c.more) + " more bad lines");
            // A setting with an effect, every 20 lines: applied where it stands.
            if (i % 20 == 10) {
                lines.push_back("ToDoFColor=" + std::to_string(i));
                expected.push_back("ToDo text colour " + std::to_string(i));
            }
        }
        for (int i = 0; i < c.eventsAfter; ++i)
            lines.push_back(eventLine("e" + std::to_string(i)));
        recorder.calls.clear();
        clearEvents();
        read(calendarText(lines));
        EXPECT_EQ(recorder.calls, expected);
        EXPECT_EQ(eventCount(), std::min(c.eventsAfter, 254));
    }
}

// The number 1 needs its own wording, with "line" in the singular, so it does not use the shared
// ending. Commas appear from 1,000 on, and 1,234,567 checks that more than one is set.
TEST(MoreBadLinesMessage, CountGroupedByThousands)
{
    const std::string tail = " more lines of the calendar file will be ignored.";
    struct Case {
        std::size_t count;
        std::string text;
    } const cases[] = {
        {1, "... and 1 more line of the calendar file will be ignored."},
        {2, "... and 2" + tail},
        {999, "... and 999" + tail},
        {1000, "... and 1,000" + tail},
        {876000, "... and 876,000" + tail},
        {1234567, "... and 1,234,567" + tail},
    };
    for (const auto& c : cases)
        EXPECT_EQ(moreBadLinesMessage(c.count), c.text) << c.count;
}

// Skips leading blanks and tabs, takes an optional sign and then digits up to the first other
// character. With no digit there the result is 0 and not an error, so "- 5" gives 0. Leading zeros
// do not mean octal: "00017" is 17.
TEST(ReadNumber, AsTheFileHoldsThem)
{
    struct Case {
        const char* text;
        long expected;
    } const cases[] = {
        {"42", 42}, {"  -7", -7}, {"+5", 5},  {"12abc", 12}, {"abc", 0},
        {"", 0},    {"- 5", 0},   {"\t9", 9}, {"00017", 17},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readNumber(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace

namespace {

// tests/data/os2_saved.cal: a file as the program wrote it on OS/2, CR LF and a final 0x1A.
TEST(CalendarFixture, FileSavedOnOs2)
{
    // An empty optional tells a file that could not be opened from one that is empty. Binary mode
    // keeps the CR LF pairs and the final 0x1A as they are, since handling them is part of what is
    // tested.
    const std::optional<std::string> text = [] {
        std::ifstream in(std::string(NUDGELET_TEST_DATA) + "/os2_saved.cal", std::ios::binary);
        if (!in)
            return std::optional<std::string>{};
        return std::optional<std::string>{std::string(std::istreambuf_iterator<char>(in), {})};
    }();
    ASSERT_TRUE(text.has_value());
    Settings s;
    MinimisedFlags flags;
    Recorder recorder;
    readCalendarText(*text, s, flags, recorder);
    EXPECT_EQ(recorder.calls,
              (Calls{"ToDo at 12,10,300,220", "Cal at 320,140,620,470", "ToDo back colour -2",
                     "ToDo text colour 9", "ToDo font 8.Helv", "Cal font 10.Tms Rmn"}));
    EXPECT_EQ(flags.cal, 1);
    EXPECT_EQ(s.DayAlign, 1);
    EXPECT_EQ(s.ShwCalCtrls, 0);
    EXPECT_EQ(s.SnoozeTime, 15);
    // Sorted: 29 February 1996, 14 March 1996, every month of 1996, every year.
    EXPECT_EQ(tableNames(), (Calls{"(null)", "Dentist, Dr. Hill", "Pay the rent", "Christmas"}));
    // The backslashes are doubled for C++ alone; the path holds single ones. The name of this
    // event contains a comma, so its sound file must have ended at the comma before that.
    EXPECT_EQ(eventAt(1)->soundFile(), "C:\\MMOS2\\SOUNDS\\BELL.WAV");
    // Compares the moment of the reminder as a minute number, here 09:15 on 14 March 1996, which
    // checks the event's numeric fields together.
    EXPECT_EQ(eventAt(1)->reminderMinute(), MinuteNumber(1996, 3, 14, 9, 15));
    // This test does not use the fixture, so it has to empty the shared table itself.
    clearEvents();
}

}  // namespace
