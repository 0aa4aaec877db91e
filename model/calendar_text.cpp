// Reading and formatting the text of a calendar file.
#include "model/calendar_text.h"

#include "model/event_identity.h"
#include "model/event_table.h"
#include "model/utf8.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// Turns the text of a calendar file into settings and events, and back into text. Reading cuts the
// text into pieces, checks the version in the third one, and gives the lines after the header to a
// reader that picks its action by the key before the equals sign. Setting lines are stored through
// a rule table that the formatting walks too, so both directions share their keys and fields.
// Events go to the event table, which is emptied once the version is accepted and sorted after the
// last line.
constexpr const char* BannerLine =
    "======================================================================";
constexpr const char* TitleLine = "Nudgelet for OS/2 - A calendar that reminds you in time";
constexpr const char* VersionLine = "Version 1.00 - Calendar file, read and written by Nudgelet";

std::string substitute(std::string_view format, std::string_view marker, std::string_view value)
{
    std::string text(format);
    const std::size_t at = text.find(marker);
    if (at != std::string::npos)
        text.replace(at, marker.size(), value);
    return text;
}

// Expects four numbers and then a fifth field, the minimised flag. Both outputs are written after
// the last check, so a refused line leaves them as they were.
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

// What the lines of one reading share. The references let a setting line write straight into the
// caller's objects, which must outlive the reading.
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
    // Stands in for the events a dry reading accepts but does not append, so that the table's
    // limit is met at the same line as in the real reading.
    unsigned dryEvents = 0;
    StoredIdentities* identities = nullptr;
};

// The rule's kind and the member pointer type held in its field must agree, since std::get throws
// on a mismatch. A refused value returns before anything is stored or any effect applied.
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
    // The check comes before the narrowing: with a highest value of 12, the number 268 is refused,
    // whereas its low byte alone would be 12.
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
        // The word written for an absent font is a good line that changes nothing: the current
        // font stays and no effect is applied.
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
        // A refused count leaves the previous declaredCount in force. Keeping it at zero or more
        // lets the count rule convert it to unsigned without changing its value.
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
        // Done only for an event that is about to be stored, since take uses up a stored UID. The
        // whole line is the lookup key, not just its value.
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
    // front needs a non-empty piece, which CalendarLines::next guarantees. This also skips the
    // lone line end left over when a long line exactly fills its last piece.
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

// Writes a word for an absent text because readLine refuses a line with an empty value.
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

}  // namespace

std::string versionMessage(float version)
{
    // As printf's %g shows it, in the C locale whatever the user's locale.
    char buffer[32];
    // Six significant digits without trailing zeros: 1.5 gives "1.5" and 2.0 gives "2". to_chars
    // adds no terminating zero, so the length comes from result.ptr.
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
        // A comma goes in where the digits left form whole groups of three: 1234567 gets one
        // before the 2 and one before the 5. The test on i keeps a comma from leading 876000.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return substitute(MoreLinesMessage, "%s", grouped);
}

// Takes a plain short line in one cut and builds the others byte by byte. Either way position_
// ends at the first unread byte, so a long line continues in the next call.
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
        // Checking the limit only where a character starts lets the remaining bytes of the last
        // counted character join the piece.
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

void readCalendarText(std::string_view text, Settings& settings, MinimisedFlags& minimised,
                      CalendarReadEffects& effects, StoredIdentities* identities)
{
    CalendarLines lines(text);
    std::optional<std::string> header;
    for (int line = 0; line < 3; ++line)
        header = lines.next();
    // A file of fewer than three lines has no version and is refused like a wrong one.
    const float version = header ? readVersion(*header) : 0.0f;
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!(version >= 1.0f && version <= 1.0f)) {
        effects.error(versionMessage(version));
        buildBuiltInCalendar();
        return;
    }
    lines.next();

    // The declared count starts as the size of the old table, so it must be taken before
    // clearEvents. It stands until a good NumReminders line replaces it.
    Reading reading{settings, minimised, effects, eventCount()};
    reading.identities = identities;
    clearEvents();
    int lineNumber = 4;
    std::size_t badLines = 0;
    while (const std::optional<std::string> piece = lines.next()) {
        // Counts pieces, empty lines included, so a line split into two pieces moves the number on
        // by two.
        ++lineNumber;
        const std::optional<std::string_view> line = contentOf(*piece);
        if (!line || readLine(*line, reading))
            continue;
        ++badLines;
        // With 60 bad lines, 50 are reported singly, the 51st reports 1 + 9 = 10 still to come,
        // and the last nine pass in silence.
        if (badLines <= ShownBadLines)
            effects.badLine(lineNumber);
        else if (badLines == ShownBadLines + 1)
            effects.moreBadLines(1 + countBadLines(lines, reading));
    }

    // With 5 events read and 2 declared, kept is 2 and three are removed; with 3 read and 5
    // declared, all three stay. The removal comes before the sort, so sorting has no say in which
    // events go.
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
    // An estimate that saves regrowing the string, not a limit: 100 events reserve 4096 + 9600 =
    // 13696 bytes.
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
    // Must equal the number of event lines below, or the count rule reports an error when the text
    // is read back.
    appendNumber(out, eventCount());
    out += '\n';
    for (unsigned p = 0; p < eventCount(); ++p)
        appendEventLine(out, *eventAt(static_cast<std::uint8_t>(p)));
    return out;
}
