// The importer on files other programs wrote and on small files of our own, each showing one
// thing exports in the wild do, in a zone other than UTC (New York).
#include "ical/icalendar.h"
#include "model/calendar_text.h"
#include "model/event_table.h"
#include "model/icalendar_merge.h"
#include "model/safe_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ctime>

namespace {

// A fixed clock, handed to the reader as an argument, so that the next dates expected below do not
// depend on the day the tests run. In New York this moment is 7:00 in the morning.
constexpr std::time_t Now = 1798200000;  // 25 December 2026 12:00 UTC
// The files other calendar programs wrote, in the project's shared folder beside the
// repository (not copied into it).
constexpr const char* Samples = NUDGELET_SHARED "/icalendar-samples/";

// Runs the importer in-process: readICalendar turns the text into entries, mergeEntries puts them
// in the event table, and the table is read back as calendar file lines. The table and the time
// zone belong to the whole process, so both are set up before each test and cleared or put back
// after it.
class Import : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        // Copied because setenv may invalidate the pointer getenv gave; the optional keeps an
        // unset TZ apart from an empty one.
        savedTz = tz ? std::optional<std::string>(tz) : std::nullopt;
        setenv("TZ", "America/New_York", 1);
        tzset();
        clearEvents();
    }
    void TearDown() override
    {
        if (savedTz)
            setenv("TZ", savedTz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        clearEvents();
    }
    // The table's lines, sorted, after importing text into it.
    std::vector<std::string> import(std::string_view text)
    {
        reading = readICalendar(text, Now);
        // The message is dereferenced just when the check fails, which is when there is one. The
        // test then goes on and merges what was read.
        EXPECT_FALSE(reading.error) << *reading.error;
        counts = mergeEntries(reading.entries, 7);
        std::vector<std::string> lines;
        // Nothing is sorted here: the order is the table's own, so the expected lists also check
        // where the merge put each event. Import adds to what is already there, so a test that
        // wants one file's events alone calls clearEvents first.
        for (unsigned p = 0; p < eventCount(); ++p)
            lines.push_back(formatEventLine(*eventAt(std::uint8_t(p))));
        return lines;
    }
    std::vector<std::string> importSample(const char* name)
    {
        const std::optional<std::string> text = readWholeFile(std::string(Samples) + name);
        EXPECT_TRUE(text) << name;
        // The temporary from value_or lives until import returns, so the string_view stays valid.
        // A sample that cannot be read goes on as empty text, which the reader then refuses.
        return import(text.value_or(""));
    }
    // Reads without merging, so the table, reading and counts stay as they were; an empty result
    // means the text was accepted.
    std::string error(std::string_view text) { return readICalendar(text, Now).error.value_or(""); }

    std::optional<std::string> savedTz;
    ICalReading reading;
    MergeCounts counts;
};

TEST_F(Import, FilesOtherProgramsWrote)
{
    if (!std::filesystem::is_directory(Samples))
        GTEST_SKIP() << "no shared samples at " << Samples;
    // London winter time to New York; the first of two DISPLAY alarms, a week, kept.
    EXPECT_EQ(importSample("thunderbird-london-alarms.ics"),
              std::vector<std::string>{"Event=0,0,7,12,9,2024,6,0,1,4,0,0,7,DEFAULT.WAV,"
                                       "Event with an alarm 1 week before this starts"});
    clearEvents();
    // Weekly with a COUNT and two EXDATEs, all past: its last date, which in New York is
    // the day before.
    EXPECT_EQ(importSample("nextcloud-weekly-exdate.ics"),
              std::vector<std::string>{"Event=0,0,7,4,21,2019,18,30,0,6,0,0,3,DEFAULT.WAV,test6"});
    EXPECT_EQ(counts.nextDateOnly, 1u);
    clearEvents();
    // A Windows zone name with its VTIMEZONE (+04:00); an alarm a day before.
    EXPECT_EQ(importSample("evolution-windows-zone.ics"),
              std::vector<std::string>{"Event=0,0,7,3,31,2021,6,0,1,4,0,0,1,DEFAULT.WAV,"
                                       "Webinar - Middle East M&A: How new tax rules impact M&A "
                                       "deals"});
    clearEvents();
    // Yearly with an EXDATE and an override of the same UID: one event, on its next date;
    // the ACTION:NONE alarms are no reminder.
    EXPECT_EQ(importSample("google-yearly-override.ics"),
              std::vector<std::string>{"Event=0,0,7,8,1,2027,22,0,0,6,0,0,3,DEFAULT.WAV,"
                                       "Vespers for the Feast of St. Joseph"});
    EXPECT_EQ(counts.nextDateOnly, 1u);
    // The override shares its event's UID but belongs to it, so it is not counted as a repeated
    // UID.
    EXPECT_EQ(reading.repeatedUid, 0u);
    clearEvents();
    // UTF-8 summaries, UTC times (one moves to the day before), no UID, no date.
    EXPECT_EQ(importSample("plone-utf8-utc.ics"),
              (std::vector<std::string>{
                  "Event=0,0,7,10,9,2010,20,0,0,6,0,0,3,DEFAULT.WAV,åäö",
                  "Event=0,0,7,10,10,2010,6,0,0,6,0,0,3,DEFAULT.WAV,Non-ASCII Test: ÄÖÜ äöü €"}));
    EXPECT_EQ(reading.withoutDate, 1u);
}

TEST_F(Import, ASecondImportOfTheSameFileAddsNothing)
{
    if (!std::filesystem::is_directory(Samples))
        GTEST_SKIP() << "no shared samples at " << Samples;
    // The table is not cleared between samples, so first also holds the earlier samples' events,
    // and each import must leave those alone as well. The total below is 2 + 1 + 1 = 4 events.
    for (const char* sample :
         {"plone-utf8-utc.ics", "google-yearly-override.ics", "thunderbird-london-alarms.ics"}) {
        const std::vector<std::string> first = importSample(sample);
        EXPECT_EQ(importSample(sample), first) << sample;
        EXPECT_EQ(counts.added + counts.updated, 0u) << sample;
    }
    EXPECT_EQ(eventCount(), 4u);
}

constexpr const char* Head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
constexpr const char* Tail = "END:VCALENDAR\r\n";

std::string calendar(const std::string& body)
{
    return Head + body + Tail;
}

// The UID serves as the name too, so an expected line ends with the uid of its event. lines must
// be empty or end in a line break, since END:VEVENT follows it directly; empty gives an event
// without a date.
std::string event(const std::string& uid, const std::string& lines)
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + uid + "\r\n" + lines + "END:VEVENT\r\n";
}

struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> lines;
};

// The expected times are New York's. 12:00 in Paris in January is 11:00 UTC and so 6:00 here; the
// custom zone is at +02:00 in July, so its 12:00 is 10:00 UTC and, with summer time here as well,
// also 6:00. A time in an unknown zone such as Mars/Olympus stays 12:00.
TEST_F(Import, WhatExportsInTheWildDo)
{
    // Rules the record can hold keep repeating: month 13 marks a monthly one, year 1 one without
    // an end. Others become one date after Now: the biyearly event goes from 2025 to 1 March 2027,
    // and the daily one, with 26 and 27 December excluded, to the 28th. The year 1500 becomes
    // 1900, and 9999 becomes 2200. The \x01 and the d after it are separate literals, since in one
    // literal the d would be read as a hex digit.
    const Case cases[] = {
        {"folded lines, a fold inside a UTF-8 character, LF line ends",
         "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:f\nSUMMARY:Caf\xC3\n \xA9 au \n lait\n"
         "DTSTART:20270102T080000\nEND:VEVENT\nEND:VCALENDAR\n",
         {"Event=0,0,7,1,2,2027,8,0,0,6,0,0,3,DEFAULT.WAV,Café au lait"}},
        {"a zone with DST rules of its own, in summer",
         calendar(
             "BEGIN:VTIMEZONE\r\nTZID:Custom\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n"
             "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nTZOFFSETFROM:+0200\r\n"
             "TZOFFSETTO:+0100\r\nEND:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\n"
             "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nTZOFFSETFROM:+0100\r\n"
             "TZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n" +
             event("dst", "DTSTART;TZID=Custom:20270701T120000\r\n")),
         {"Event=0,0,7,7,1,2027,6,0,0,6,0,0,3,DEFAULT.WAV,dst"}},
        {"a TZID without VTIMEZONE: the system's zones, Windows names, else local time",
         calendar(event("paris", "DTSTART;TZID=Europe/Paris:20270115T120000\r\n") +
                  event("windows", "DTSTART;TZID=W. Europe Standard Time:20270115T120000\r\n") +
                  event("mars", "DTSTART;TZID=Mars/Olympus:20270115T120000\r\n")),
         {"Event=0,0,7,1,15,2027,6,0,0,6,0,0,3,DEFAULT.WAV,paris",
          "Event=0,0,7,1,15,2027,6,0,0,6,0,0,3,DEFAULT.WAV,windows",
          "Event=0,0,7,1,15,2027,12,0,0,6,0,0,3,DEFAULT.WAV,mars"}},
        {"an all-day event at 0:00; the repetitions the record holds, held",
         calendar(
             event("allday", "DTSTART;VALUE=DATE:20270704\r\n") +
             event("yearly", "DTSTART;VALUE=DATE:19800229\r\nRRULE:FREQ=YEARLY;BYMONTH=2\r\n") +
             event("monthly", "DTSTART:20270105T090000\r\n"
                              "RRULE:FREQ=MONTHLY;UNTIL=20271231T235959Z\r\n") +
             event("forever", "DTSTART:20270105T090000\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=5\r\n")),
         {"Event=0,0,7,7,4,2027,0,0,0,6,0,0,3,DEFAULT.WAV,allday",
          "Event=0,0,7,13,5,2027,9,0,0,6,0,0,3,DEFAULT.WAV,monthly",
          "Event=0,0,7,2,29,1,0,0,0,6,0,0,3,DEFAULT.WAV,yearly",
          "Event=0,0,7,13,5,1,9,0,0,6,0,0,3,DEFAULT.WAV,forever"}},
        {"repetitions it cannot hold: their next date from now",
         calendar(event("weekly", "DTSTART:20261201T100000\r\nRRULE:FREQ=WEEKLY\r\n") +
                  event("biyearly", "DTSTART:20250301T100000\r\nRRULE:FREQ=YEARLY;INTERVAL=2\r\n") +
                  event("byday", "DTSTART:20260105T100000\r\nRRULE:FREQ=MONTHLY;BYDAY=1MO\r\n") +
                  event("exdate", "DTSTART:20261226T100000\r\nRRULE:FREQ=DAILY\r\n"
                                  "EXDATE:20261226T100000,20261227T100000\r\n")),
         {"Event=0,0,7,12,28,2026,10,0,0,6,0,0,3,DEFAULT.WAV,exdate",
          "Event=0,0,7,12,29,2026,10,0,0,6,0,0,3,DEFAULT.WAV,weekly",
          "Event=0,0,7,1,4,2027,10,0,0,6,0,0,3,DEFAULT.WAV,byday",
          "Event=0,0,7,3,1,2027,10,0,0,6,0,0,3,DEFAULT.WAV,biyearly"}},
        {"alarms: hours, an absolute trigger, the first of each kind, one without a trigger",
         calendar(event("hours", "DTSTART:20270110T100000\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
                                 "TRIGGER:-PT2H\r\nEND:VALARM\r\nBEGIN:VALARM\r\nACTION:AUDIO\r\n"
                                 "TRIGGER:-PT2H\r\nATTACH:file:///usr/share/sounds/a%20b.wav\r\n"
                                 "END:VALARM\r\n") +
                  event("absolute", "DTSTART:20270110T100000Z\r\nBEGIN:VALARM\r\nACTION:AUDIO\r\n"
                                    "TRIGGER;VALUE=DATE-TIME:20270107T100000Z\r\nEND:VALARM\r\n") +
                  event("untriggered", "DTSTART:20270111T100000\r\nBEGIN:VALARM\r\n"
                                       "ACTION:DISPLAY\r\nEND:VALARM\r\n")),
         {"Event=0,0,7,1,10,2027,5,0,1,5,0,0,3,DEFAULT.WAV,absolute",
          "Event=0,0,7,1,10,2027,10,0,1,6,1,120,3,/usr/share/sounds/a b.wav,hours",
          "Event=0,0,7,1,11,2027,10,0,0,6,0,0,3,DEFAULT.WAV,untriggered"}},
        {"a VTODO with a DUE date, one completed; a name with what the file cannot hold, and "
         "control characters and blanks at its ends that a SUMMARY does not carry back",
         calendar("BEGIN:VTODO\r\nUID:t1\r\nSUMMARY:File taxes\r\nDUE;VALUE=DATE:20270415\r\n"
                  "END:VTODO\r\nBEGIN:VTODO\r\nUID:t2\r\nSUMMARY:Done\r\nDUE:20270101T090000\r\n"
                  "STATUS:COMPLETED\r\nEND:VTODO\r\n"
                  "BEGIN:VEVENT\r\nUID:x\r\nSUMMARY: a=b\\nc\x01"
                  "d\t \r\nDTSTART:20270301T000000\r\n"
                  "END:VEVENT\r\n"),
         {"Event=1,1,7,1,1,2027,9,0,0,6,0,0,3,DEFAULT.WAV,Done",
          "Event=0,0,7,3,1,2027,0,0,0,6,0,0,3,DEFAULT.WAV,a b c d",
          "Event=1,0,7,4,15,2027,0,0,0,6,0,0,3,DEFAULT.WAV,File taxes"}},
        {"several VCALENDARs; a UID given twice: the last wins",
         calendar(event("twice", "DTSTART:20270101T100000\r\n")) +
             calendar(event("twice", "DTSTART:20270202T100000\r\n") +
                      event("other", "DTSTART:20270303T100000\r\n")),
         {"Event=0,0,7,2,2,2027,10,0,0,6,0,0,3,DEFAULT.WAV,twice",
          "Event=0,0,7,3,3,2027,10,0,0,6,0,0,3,DEFAULT.WAV,other"}},
        {"one unreadable entry in a sound file: skipped, the rest imports",
         calendar(event("broken", "DTSTART:20270101T100000\r\nthis line has no colon\r\n") +
                  event("sound", "DTSTART:20270101T110000\r\n")),
         {"Event=0,0,7,1,1,2027,11,0,0,6,0,0,3,DEFAULT.WAV,sound"}},
        {"absurd dates: clamped into the record's years and days, or no date at all",
         calendar(event("feb30", "DTSTART:20270230T100000\r\n") +
                  event("early", "DTSTART:15000101T100000\r\n") +
                  event("year0", "DTSTART:00000101T100000\r\n") +
                  event("year99999", "DTSTART:999990101T100000\r\n") +
                  event("y9999", "DTSTART:99991231T100000Z\r\nRRULE:FREQ=MINUTELY\r\n")),
         {"Event=0,0,7,1,1,1900,10,0,0,6,0,0,3,DEFAULT.WAV,early",
          "Event=0,0,7,2,28,2027,10,0,0,6,0,0,3,DEFAULT.WAV,feb30",
          "Event=0,0,7,12,31,2200,5,0,0,6,0,0,3,DEFAULT.WAV,y9999"}},
    };
    for (const Case& c : cases) {
        // Each row starts from an empty table, so its lines must be all there is.
        clearEvents();
        EXPECT_EQ(import(c.file), c.lines) << c.what;
    }
}

// libical would search for these for hours, minute by minute or day by day up to its own
// horizon: they end with their start, or the rare day that does come.
TEST_F(Import, RulesWhoseDaysNeverOrRarelyComeEndQuickly)
{
    // 31 and 30 February never come, so those two events keep their start in 1900. The rare one
    // needs a 29 February that is a Monday: 2016 had one and the next is in 2044, so the search
    // must look 18 years beyond Now.
    EXPECT_EQ(
        import(calendar(event("never", "DTSTART:19000101T100000\r\n"
                                       "RRULE:FREQ=MINUTELY;BYDAY=MO;BYMONTH=2;BYMONTHDAY=31\r\n") +
                        event("rare", "DTSTART:19000101T100000\r\n"
                                      "RRULE:FREQ=HOURLY;BYMONTHDAY=29;BYMONTH=2;BYDAY=MO\r\n") +
                        event("none", "DTSTART:19000101T100000\r\n"
                                      "RRULE:FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30;COUNT=3\r\n"))),
        (std::vector<std::string>{"Event=0,0,7,1,1,1900,10,0,0,6,0,0,3,DEFAULT.WAV,never",
                                  "Event=0,0,7,1,1,1900,10,0,0,6,0,0,3,DEFAULT.WAV,none",
                                  "Event=0,0,7,2,29,2044,10,0,0,6,0,0,3,DEFAULT.WAV,rare"}));
    EXPECT_EQ(counts.nextDateOnly, 3u);
}

// Seven events go in. One is replaced by a later one with the same UID, one has a line that cannot
// be read and one has no date, which leaves four to add; the other three losses change an event
// but do not keep it out. reading tells what the reader met, counts what the merge did.
TEST_F(Import, LossesAreCounted)
{
    import(calendar(event("weekly", "DTSTART:20261201T100000\r\nRRULE:FREQ=WEEKLY\r\n") +
                    event("mars", "DTSTART;TZID=Mars/Olympus:20270115T120000\r\n") +
                    event("broken", "DTSTART:20270101T100000\r\nno colon\r\n") +
                    event("undated", "") + event("feb30", "DTSTART:20270230T100000\r\n") +
                    event("late", "DTSTART:20270110T100000\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
                                  "TRIGGER:PT5M\r\nEND:VALARM\r\n") +
                    event("weekly", "DTSTART:20261201T100000\r\n")));
    EXPECT_EQ(reading.repeatedUid, 1u);
    EXPECT_EQ(reading.localTimeAssumed, 1u);
    EXPECT_EQ(reading.unreadable, 1u);
    EXPECT_EQ(reading.withoutDate, 1u);
    EXPECT_EQ(reading.alarmsNotHeld, 1u);  // after the start
    EXPECT_EQ(counts.datesClamped, 1u);
    EXPECT_EQ(counts.added, 4u);
    EXPECT_EQ(counts.nextDateOnly, 0u);  // the later "weekly" won, without a rule
}

TEST_F(Import, NeverPastTheTableAndNothingInItIsDropped)
{
    // The table is filled directly and not by an import; appendEvent takes all 250 although they
    // are alike.
    for (int i = 0; i < 250; ++i)
        appendEvent(makeEvent({.month = 1,
                               .day = 1,
                               .year = 2020,
                               .reminderKind = 4,
                               .soundFile = "A.WAV",
                               .name = "mine"}));
    std::string body;
    for (int i = 0; i < 6; ++i)
        body += event("new" + std::to_string(i), "DTSTART:20270101T100000\r\n");
    import(calendar(body));
    // Four of the six new events found room, so the limit is 250 + 4 = 254, and positions fit in
    // the std::uint8_t that eventAt takes.
    EXPECT_EQ(eventCount(), MaxEvents);
    EXPECT_EQ(counts.added, 4u);
    EXPECT_EQ(counts.didNotFit, 2u);
    std::size_t mine = 0;
    // Counted by name, because a full table would have the same size if a new event had pushed out
    // an old one.
    for (unsigned p = 0; p < eventCount(); ++p)
        mine += *eventAt(std::uint8_t(p))->name() == "mine";
    EXPECT_EQ(mine, 250u);
}

TEST_F(Import, BrokenFilesAreRefusedNamingTheLine)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Just some text\nand more\n", "line 1: not an iCalendar file (no BEGIN:VCALENDAR)"},
        {"", "line 1: not an iCalendar file (no BEGIN:VCALENDAR)"},
        {"BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nDTSTART:20270101T100000\r\n"
         "END:VEVENT\r\nEND:VCALENDAR\r\n",
         "line 2: a vCalendar 1.0 file; only iCalendar 2.0 is read"},
        {std::string(Head) + "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20270101T100000\r\n",
         "line 6: the file ends before END:VEVENT"},
        {std::string(Head) + "BEGIN:VEVENT\r\nEND:VTODO\r\n",
         "line 5: END:VTODO where END:VEVENT was expected"},
        {calendar("") + "trailing text\r\n", "line 5: text after END:VCALENDAR"},
    };
    for (const auto& [file, message] : cases)
        EXPECT_EQ(error(file), message) << file;

    std::string deep = Head;
    for (int i = 0; i < 100; ++i)
        deep += "BEGIN:X" + std::to_string(i) + "\r\n";
    EXPECT_EQ(error(deep), "line 11: components nested too deeply");
    // The spaces alone reach the limit, and Head and Tail carry the text over it. The message
    // names no line, as the size is judged for the file as a whole.
    std::string huge = calendar(std::string(MaxICalendarBytes, ' '));
    EXPECT_EQ(error(huge), "the file is larger than 16 MB; it is not read");
}

}  // namespace
