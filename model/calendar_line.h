// One line of the calendar file: its comma-separated fields and numbers, the version of the
// header's third line, and an event's line read and written. Below the whole file's text
// (calendar_text.h) and the event identities (event_identity.h), which both use an event's line.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Event;

// Longest piece the reader takes at a time, in characters, its line end included.
constexpr std::size_t MaxLinePieceChars = 511;

inline constexpr const char* EventKey = "Event";
// How the writer shows an absent text and the reader takes it back: as the text itself.
inline constexpr const char* AbsentText = "(null)";

// A decimal integer as the file holds it: white space skipped, a sign, the digits up to the
// first non-digit. Text without digits reads as 0; the value wraps like a machine word.
long readNumber(std::string_view text);

// The version number from the ninth character of the third header line; 0 when there is none.
float readVersion(std::string_view line);

// The next comma-separated field of text from position on. Empty fields do not count:
// consecutive commas act as one and leading commas are skipped.
std::optional<std::string_view> nextField(std::string_view text, std::size_t& position);

// Everything after the comma that ends the field before position; empty when nothing follows.
std::string_view restAfterField(std::string_view text, std::size_t position);

// Reads as many comma-separated numbers as numbers holds, from position on; false when the
// value ends before the last of them.
template <std::size_t N>
bool readNumbers(std::string_view value, std::size_t& position, long (&numbers)[N])
{
    for (long& number : numbers) {
        const auto field = nextField(value, position);
        if (!field)
            return false;
        number = readNumber(*field);
    }
    return true;
}

// A number as the writer writes it.
void appendNumber(std::string& out, long value);

// The event of an event line's value (what follows "Event="); none when a field is missing.
std::unique_ptr<Event> readEvent(std::string_view value);
// An event's line as the calendar file holds it, with its line end.
void appendEventLine(std::string& out, const Event& event);
// One event's line as the calendar file holds it, without its line end.
std::string formatEventLine(const Event& event);
