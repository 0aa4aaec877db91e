// The text of a calendar file: splitting it into lines, reading its lines into the settings
// and the event table, and formatting the whole file. No windows and no files here; the
// calendar file operations put these to work.
#pragma once

#include "model/calendar_line.h"
#include "model/settings.h"

class StoredIdentities;

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* VersionMessage =
    "Error in calendar header file.  An incorrect version number (%g) was found.  That "
    "calendar file will be ignored and built-in defaults will be used instead.";
inline constexpr const char* CountMessage =
    "The number of actual reminders in your calendar file does not match the number "
    "specified in the %s= statement.";
inline constexpr const char* LineMessage =
    "Error in line %d of the calendar file.  That line will be ignored.";
// After this many bad-line messages of one read, one last message gives the number of the
// bad lines still to come, which are then ignored without a message: a damaged or foreign
// file would otherwise show a box for each of thousands of lines.
constexpr std::size_t ShownBadLines = 50;
inline constexpr const char* MoreLinesMessage =
    "... and %s more lines of the calendar file will be ignored.";
inline constexpr const char* OneMoreLineMessage =
    "... and 1 more line of the calendar file will be ignored.";
inline constexpr const char* NumRemindersKey = "NumReminders";
inline constexpr const char* NoFont = "none";

// The text of each message, with its number put in.
std::string versionMessage(float version);
std::string countMessage();
std::string lineMessage(int lineNumber);
// The count grouped by thousands with commas: "... and 876,000 more lines ...".
std::string moreBadLinesMessage(std::size_t count);

// Splits a file's text into the pieces the reader handles: CR characters are dropped, a 0x1A
// character ends the text, and a line longer than 510 characters comes in pieces of 511
// characters, the last one holding the rest. A piece never splits a UTF-8 character.
class CalendarLines {
public:
    explicit CalendarLines(std::string_view text) : text_(text) {}
    // The next piece with its line end, if it has one; none at the end of the text.
    std::optional<std::string> next();

private:
    std::string_view text_;
    std::size_t position_ = 0;
    // Where the line holding position_ ends: its '\n', or the end of the text.
    std::size_t lineEnd_ = 0;
    bool lineEndKnown_ = false;
};

// The minimised flags read from the window placement lines.
struct MinimisedFlags {
    std::uint8_t toDo = 0;
    std::uint8_t cal = 0;
};

// What reading a calendar does besides filling the settings and the table, in the order the
// file asks for it.
class CalendarReadEffects {
public:
    virtual ~CalendarReadEffects() = default;
    // The setting that carries this effect has just been stored in the settings.
    virtual void apply(SettingEffect effect, const Settings& settings) = 0;
    // A bad line, one of the first ShownBadLines; returns when the user has closed its message.
    virtual void badLine(int lineNumber) = 0;
    // In place of the next bad line's message: count bad lines, this one included, are still
    // to come and will be ignored silently.
    virtual void moreBadLines(std::size_t count) = 0;
    // The version or the count message.
    virtual void error(const std::string& text) = 0;
};

// Effects that do nothing: a reading that only fills the settings and the table.
struct NoReadEffects : CalendarReadEffects {
    void apply(SettingEffect, const Settings&) override {}
    void badLine(int) override {}
    void moreBadLines(std::size_t) override {}
    void error(const std::string&) override {}
};

// Reads a calendar file's whole text (from its first header line) into settings, minimised
// and the event table: checks the version, replaces the events, stores and applies each
// setting line, reports bad lines (the first ShownBadLines of them one by one, then how many
// more there are), applies the count rule and sorts. A wrong version instead
// gives the built-in calendar and leaves the settings.
// Each event read takes its UID from identities (by its line) when they are given; without
// them events are read without a UID.
void readCalendarText(std::string_view text, Settings& settings, MinimisedFlags& minimised,
                      CalendarReadEffects& effects, StoredIdentities* identities = nullptr);

// The whole calendar file for settings, the minimised flags and the event table, lines ending
// in "\n".
std::string formatCalendar(const Settings& settings, MinimisedFlags minimised);
