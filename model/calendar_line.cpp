// One line of the calendar file: fields, numbers, the version, an event's line.
#include "model/calendar_line.h"

#include "model/event.h"
#include "model/utf8.h"

#include <charconv>

namespace {

// The reader finds the version number after these many characters of the third line.
constexpr std::size_t VersionColumn = 8;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view textOrAbsent(const OwnedText& text)
{
    return text ? std::string_view(*text) : std::string_view(AbsentText);
}

}  // namespace

std::optional<std::string_view> nextField(std::string_view text, std::size_t& position)
{
    while (position < text.size() && text[position] == ',')
        ++position;
    if (position >= text.size())
        return std::nullopt;
    const std::size_t start = position;
    while (position < text.size() && text[position] != ',')
        ++position;
    return text.substr(start, position - start);
}

std::string_view restAfterField(std::string_view text, std::size_t position)
{
    return position < text.size() ? text.substr(position + 1) : std::string_view{};
}

long readNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    unsigned long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + static_cast<unsigned long>(text[i] - '0');
    return static_cast<long>(negative ? 0 - value : value);
}

float readVersion(std::string_view line)
{
    const std::string_view skipped = firstCharacters(line, VersionColumn);
    if (skipped.size() == line.size())
        return 0;
    std::string_view number = line.substr(skipped.size());
    while (!number.empty() && isSpace(number.front()))
        number.remove_prefix(1);
    if (!number.empty() && number.front() == '+')
        number.remove_prefix(1);
    double version = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), version);
    if (result.ec == std::errc::result_out_of_range)
        return 0;
    return static_cast<float>(version);
}

void appendNumber(std::string& out, long value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

std::unique_ptr<Event> readEvent(std::string_view value)
{
    long numbers[13];
    std::size_t position = 0;
    if (!readNumbers(value, position, numbers))
        return nullptr;
    const auto soundFile = nextField(value, position);
    if (!soundFile)
        return nullptr;
    const std::string_view name = restAfterField(value, position);
    return makeEvent({.onToDoList = numbers[0],
                      .completed = numbers[1],
                      .toDoDaysAhead = numbers[2],
                      .month = numbers[3],
                      .day = numbers[4],
                      .year = numbers[5],
                      .hour = numbers[6],
                      .minute = numbers[7],
                      .reminderOn = numbers[8],
                      .reminderKind = numbers[9],
                      .remindByMinutes = numbers[10],
                      .minutesBefore = numbers[11],
                      .daysBefore = numbers[12],
                      .soundFile = *soundFile,
                      .name = name});
}

void appendEventLine(std::string& out, const Event& e)
{
    const std::size_t start = out.size();
    out += EventKey;
    out += '=';
    for (const long number :
         {long{e.onToDoList()}, long{e.completed()}, long{e.toDoDaysAhead()}, long{e.month()},
          long{e.day()}, long{e.year()}, long{e.hour()}, long{e.minute()}, long{e.reminderOn()},
          long{e.reminderKind()}, long{e.remindByMinutes()}, long{e.minutesBefore()},
          long{e.daysBefore()}}) {
        appendNumber(out, number);
        out += ',';
    }
    std::string_view sound = textOrAbsent(e.soundFile());
    std::string_view name = textOrAbsent(e.name());
    // A line longer than the reader takes whole would come back in pieces, its name cut and
    // its rest a bad line. It is cut here as the reader would cut it, at a character
    // boundary, so that what is written reads back unchanged: the name loses its end; a sound
    // file too long to leave room for any name loses its end too, and the name is written as
    // absent.
    constexpr std::size_t MaxLineChars = MaxLinePieceChars - 1;
    const std::size_t before = characterCount(std::string_view(out).substr(start));
    const std::size_t soundChars = characterCount(sound);
    if (before + soundChars + 1 + characterCount(name) > MaxLineChars) {
        if (before + soundChars + 2 <= MaxLineChars) {
            name = firstCharacters(name, MaxLineChars - before - soundChars - 1);
        } else {
            name = AbsentText;
            sound = firstCharacters(sound, MaxLineChars - before - 1 - name.size());
        }
    }
    out += sound;
    out += ',';
    out += name;
    out += '\n';
}

std::string formatEventLine(const Event& event)
{
    std::string line;
    appendEventLine(line, event);
    line.pop_back();
    return line;
}
