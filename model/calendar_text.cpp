// Reading and formatting the text of a calendar file.
#include "model/calendar_text.h"

#include "model/event_identity.h"
#include "model/event_table.h"
#include "model/utf8.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

constexpr const char* BannerLine =
    "======================================================================";
constexpr const char* TitleLine = "Nudgelet for OS/2 - A calendar that reminds you in time";
constexpr const char* VersionLine = "Version 1.00 - Calendar file, read and written by Nudgelet";
// The reader finds the version number after these many characters of the third line.
constexpr std::size_t VersionColumn = 8;

std::string substitute(std::string_view format, std::string_view marker, std::string_view value)
{
    std::string text(format);
    const std::size_t at = text.find(marker);
    if (at != std::string::npos)
        text.replace(at, marker.size(), value);
    return text;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The next comma-separated field of text from position on. Empty fields do not count:
// consecutive commas act as one and leading commas are skipped.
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

// Everything after the comma that ends the field before position; empty when nothing follows.
std::string_view restAfterField(std::string_view text, std::size_t position)
{
    return position < text.size() ? text.substr(position + 1) : std::string_view{};
}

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

bool readWindow(std::string_view value, WindowRect& rect, std::uint8_t& minimised)
{
    long numbers[4];
    std::size_t position = 0;
    if (!readNumbers(value, position, numbers))
        return false;
    const std::string_view rest = restAfterField(value, position);
    if (rest.empty())
        return false;
    rect = {static_cast<std::int32_t>(numbers[0]), static_cast<std::int32_t>(numbers[1]),
            static_cast<std::int32_t>(numbers[2]), static_cast<std::int32_t>(numbers[3])};
    minimised = static_cast<std::uint8_t>(readNumber(rest));
    return true;
}

struct Reading {
    Settings& settings;
    MinimisedFlags& minimised;
    CalendarReadEffects& effects;
    long declaredCount;
    unsigned appended = 0;
    // A dry reading only tells good lines from bad ones: its settings are a scratch copy, its
    // effects do nothing, and its events are counted against the room left in the table but
    // not stored.
    bool dry = false;
    unsigned dryEvents = 0;
    StoredIdentities* identities = nullptr;
};

bool readSettingLine(const SettingRule& rule, std::string_view value, Reading& reading)
{
    Settings& s = reading.settings;
    switch (rule.kind) {
    case SettingKind::Window: {
        WindowRect rect;
        std::uint8_t minimised = 0;
        if (!readWindow(value, rect, minimised))
            return false;
        s.*std::get<WindowRect Settings::*>(rule.field) = rect;
        (rule.effect == SettingEffect::ToDoPlacement ? reading.minimised.toDo
                                                     : reading.minimised.cal) = minimised;
        break;
    }
    case SettingKind::Number:
        s.*std::get<std::int32_t Settings::*>(rule.field) =
            static_cast<std::int32_t>(readNumber(value));
        break;
    case SettingKind::Range: {
        const long number = readNumber(value);
        if (number < rule.lowest || number > rule.highest)
            return false;
        if (const auto* wide = std::get_if<std::int32_t Settings::*>(&rule.field))
            s.** wide = static_cast<std::int32_t>(number);
        else
            s.*std::get<std::uint8_t Settings::*>(rule.field) = static_cast<std::uint8_t>(number);
        break;
    }
    case SettingKind::LowByte:
        s.*std::get<std::uint8_t Settings::*>(rule.field) =
            static_cast<std::uint8_t>(readNumber(value));
        break;
    case SettingKind::Font:
        if (value == NoFont)
            return true;
        replaceText(s.*std::get<OwnedText Settings::*>(rule.field),
                    firstCharacters(value, MaxFontChars));
        break;
    }
    if (rule.effect != SettingEffect::None)
        reading.effects.apply(rule.effect, s);
    return true;
}

// Handles one line (without its line end); false for a bad line.
bool readLine(std::string_view line, Reading& reading)
{
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return false;
    const std::string_view key = line.substr(0, equals);
    std::string_view value = line.substr(equals + 1);
    // Everything from a second "=" on is ignored.
    value = value.substr(0, value.find('='));
    if (value.empty())
        return false;

    if (key == NumRemindersKey) {
        const long count = readNumber(value);
        if (count < 0 || count > MaxEvents)
            return false;
        reading.declaredCount = count;
        return true;
    }
    if (key == EventKey) {
        // Lines past the 254th event are reported, not stored.
        const bool room =
            reading.dry ? eventCount() + reading.dryEvents < MaxEvents : roomForEvent();
        if (!room)
            return false;
        std::unique_ptr<Event> event = readEvent(value);
        if (!event)
            return false;
        if (reading.dry) {
            ++reading.dryEvents;
            return true;
        }
        if (reading.identities)
            event->setUid(reading.identities->take(line));
        appendEvent(std::move(event));
        ++reading.appended;
        return true;
    }
    if (const SettingRule* rule = findSettingRule(key))
        return readSettingLine(*rule, value, reading);
    return false;
}

// The line without its line end, or none for an empty line, which is skipped.
std::optional<std::string_view> contentOf(const std::string& piece)
{
    if (piece.front() == '\n')
        return std::nullopt;
    std::string_view line = piece;
    if (line.back() == '\n')
        line.remove_suffix(1);
    return line;
}

// The bad lines among the rest of the text, told as the reading would tell them from here on.
std::size_t countBadLines(CalendarLines rest, const Reading& reading)
{
    Settings scratch = reading.settings;
    MinimisedFlags scratchFlags = reading.minimised;
    NoReadEffects none;
    Reading dry{scratch, scratchFlags, none, reading.declaredCount};
    dry.dry = true;
    std::size_t bad = 0;
    while (const std::optional<std::string> piece = rest.next()) {
        if (const auto line = contentOf(*piece); line && !readLine(*line, dry))
            ++bad;
    }
    return bad;
}

void appendNumber(std::string& out, long value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendText(std::string& out, const OwnedText& text, const char* absent)
{
    out += text ? std::string_view(*text) : std::string_view(absent);
}

void appendSetting(std::string& out, const SettingRule& rule, const Settings& s,
                   MinimisedFlags minimised)
{
    out += rule.key;
    out += '=';
    switch (rule.kind) {
    case SettingKind::Window: {
        const WindowRect& rect = s.*std::get<WindowRect Settings::*>(rule.field);
        for (const long number : {rect.x, rect.y, rect.cx, rect.cy}) {
            appendNumber(out, number);
            out += ',';
        }
        appendNumber(out,
                     rule.effect == SettingEffect::ToDoPlacement ? minimised.toDo : minimised.cal);
        break;
    }
    case SettingKind::Number:
    case SettingKind::Range:
    case SettingKind::LowByte:
        if (const auto* wide = std::get_if<std::int32_t Settings::*>(&rule.field))
            appendNumber(out, s.**wide);
        else
            appendNumber(out, s.*std::get<std::uint8_t Settings::*>(rule.field));
        break;
    case SettingKind::Font:
        appendText(out, s.*std::get<OwnedText Settings::*>(rule.field), NoFont);
        break;
    }
    out += '\n';
}

std::string_view textOrAbsent(const OwnedText& text)
{
    return text ? std::string_view(*text) : std::string_view(AbsentText);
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

}  // namespace

std::string formatEventLine(const Event& event)
{
    std::string line;
    appendEventLine(line, event);
    line.pop_back();
    return line;
}

std::string versionMessage(float version)
{
    // As printf's %g shows it, in the C locale whatever the user's locale.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, double{version},
                                      std::chars_format::general, 6);
    return substitute(VersionMessage, "%g", std::string_view(buffer, result.ptr - buffer));
}

std::string countMessage()
{
    return substitute(CountMessage, "%s", NumRemindersKey);
}

std::string lineMessage(int lineNumber)
{
    return substitute(LineMessage, "%d", std::to_string(lineNumber));
}

std::string moreBadLinesMessage(std::size_t count)
{
    if (count == 1)
        return OneMoreLineMessage;
    const std::string digits = std::to_string(count);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return substitute(MoreLinesMessage, "%s", grouped);
}

std::optional<std::string> CalendarLines::next()
{
    // The end of the line is looked for once per line, not once per piece: a line of many
    // megabytes would otherwise be searched to its end for each of its pieces.
    if (!lineEndKnown_ || lineEnd_ < position_) {
        lineEnd_ = std::min(text_.find('\n', position_), text_.size());
        lineEndKnown_ = true;
    }
    // Most lines are short and plain: no CR, no 0x1A, fewer bytes than a piece holds.
    const std::size_t stop = lineEnd_ == text_.size() ? text_.size() : lineEnd_ + 1;
    if (stop > position_ && stop - position_ <= MaxLinePieceChars) {
        const std::string_view line = text_.substr(position_, stop - position_);
        if (line.find('\r') == std::string_view::npos &&
            line.find('\x1A') == std::string_view::npos) {
            position_ = stop;
            return std::string(line);
        }
    }

    std::string piece;
    std::size_t chars = 0;
    while (position_ < text_.size()) {
        const auto c = static_cast<unsigned char>(text_[position_]);
        if (c == 0x1A) {
            // The end of a file written on OS/2.
            position_ = text_.size();
            break;
        }
        if (c == '\r') {
            ++position_;
            continue;
        }
        const bool starts = startsCharacter(c);
        if (starts && chars == MaxLinePieceChars)
            break;
        piece += static_cast<char>(c);
        ++position_;
        chars += starts;
        if (c == '\n')
            break;
    }
    if (piece.empty())
        return std::nullopt;
    return piece;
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

void readCalendarText(std::string_view text, Settings& settings, MinimisedFlags& minimised,
                      CalendarReadEffects& effects, StoredIdentities* identities)
{
    CalendarLines lines(text);
    std::optional<std::string> header;
    for (int line = 0; line < 3; ++line)
        header = lines.next();
    // A file of fewer than three lines has no version and is refused like a wrong one.
    const float version = header ? readVersion(*header) : 0.0f;
    if (!(version >= 1.0f && version <= 1.0f)) {
        effects.error(versionMessage(version));
        buildBuiltInCalendar();
        return;
    }
    lines.next();

    Reading reading{settings, minimised, effects, eventCount()};
    reading.identities = identities;
    clearEvents();
    int lineNumber = 4;
    std::size_t badLines = 0;
    while (const std::optional<std::string> piece = lines.next()) {
        ++lineNumber;
        const std::optional<std::string_view> line = contentOf(*piece);
        if (!line || readLine(*line, reading))
            continue;
        ++badLines;
        if (badLines <= ShownBadLines)
            effects.badLine(lineNumber);
        else if (badLines == ShownBadLines + 1)
            effects.moreBadLines(1 + countBadLines(lines, reading));
    }

    if (reading.declaredCount != static_cast<long>(reading.appended)) {
        effects.error(countMessage());
        const unsigned kept =
            std::min<unsigned>(reading.appended, static_cast<unsigned>(reading.declaredCount));
        while (eventCount() > kept)
            removeLastEvent();
    }
    sortEvents();
}

std::string formatCalendar(const Settings& settings, MinimisedFlags minimised)
{
    std::string out;
    out.reserve(4096 + std::size_t{eventCount()} * 96);
    for (const char* line : {BannerLine, TitleLine, VersionLine, BannerLine}) {
        out += line;
        out += '\n';
    }
    for (const SettingRule& rule : settingRules())
        appendSetting(out, rule, settings, minimised);
    out += '\n';
    out += NumRemindersKey;
    out += '=';
    appendNumber(out, eventCount());
    out += '\n';
    for (unsigned p = 0; p < eventCount(); ++p)
        appendEventLine(out, *eventAt(static_cast<std::uint8_t>(p)));
    return out;
}
