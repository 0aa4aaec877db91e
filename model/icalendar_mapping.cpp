// The mapping between events and iCalendar entries (the table is in the header).
#include "model/icalendar_mapping.h"

#include "model/event_identity.h"
#include "model/new_item.h"
#include "model/utf8.h"

#include <algorithm>
#include <charconv>

namespace {

// The X-NUDGELET- properties that hold one number of the record each.
struct NumberExtra {
    const char* name;
    long EventValues::*field;
    long highest;
};
constexpr NumberExtra NumberExtras[] = {
    {"TODO", &EventValues::onToDoList, 255},
    {"COMPLETED", &EventValues::completed, 255},
    {"TODO-DAYS", &EventValues::toDoDaysAhead, 255},
    {"REMINDER", &EventValues::reminderOn, 255},
    {"REMINDER-KIND", &EventValues::reminderKind, 255},
    {"BY-MINUTES", &EventValues::remindByMinutes, 255},
    {"MINUTES-BEFORE", &EventValues::minutesBefore, 255},
    {"DAYS-BEFORE", &EventValues::daysBefore, 255},
};
constexpr const char* NameExtra = "NAME";
constexpr const char* SoundExtra = "SOUND";
constexpr const char* DateExtra = "DATE";

// The name in X-NUDGELET-NAME: "%" and the blanks at either end written as %25 and %20,
// since readers drop a value's leading blanks.
std::string encodedName(std::string_view name)
{
    const std::size_t first = name.find_first_not_of(' ');
    const std::size_t last = name.find_last_not_of(' ');
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '%')
            out += "%25";
        else if (name[i] == ' ' && (first == std::string_view::npos || i < first || i > last))
            out += "%20";
        else
            out += name[i];
    }
    return out;
}

std::string decodedName(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 3) == "%25") {
            out += '%';
            i += 2;
        } else if (text.substr(i, 3) == "%20") {
            out += ' ';
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool isLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int realDaysInMonth(int month, int year)
{
    static constexpr int Days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeap(year) ? 29 : Days[month];
}

// The nearest real date and time: what DTSTART can say of a record's date.
LocalTime clampedToReal(LocalTime t, int firstYear, int lastYear)
{
    t.year = std::clamp(t.year, firstYear, lastYear);
    t.month = std::clamp(t.month, 1, 12);
    t.day = std::clamp(t.day, 1, realDaysInMonth(t.month, t.year));
    t.hour = std::clamp(t.hour, 0, 23);
    t.minute = std::clamp(t.minute, 0, 59);
    return t;
}

// Whether a text can stand in a field of an event line as it is: no line end, no "=", no
// 0x1A, and for the sound file no comma either.
bool holdable(std::string_view text, bool soundFile)
{
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '=' || c == '\n' || c == '\r' || u == 0x1A || u == 0 ||
            (soundFile && (c == ',' || u < 0x20)))
            return false;
    }
    return !text.empty();
}

std::optional<long> numberOf(std::string_view text, long highest)
{
    long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < 0 ||
        value > highest)
        return std::nullopt;
    return value;
}

// What DTSTART and RRULE say of the record's date.
void exportDate(const EventValues& v, ICalEntry& entry)
{
    LocalTime start{int(v.year), int(v.month), int(v.day), int(v.hour), int(v.minute)};
    const bool everyYear = v.year == EveryYear;
    const bool everyMonth = v.month == EveryMonth;
    if (everyYear)
        start.year = EveryYearExportYear;
    if (everyMonth)
        start.month = 1;  // the first occurrence in the year: January has every day
    entry.repetition = everyYear && everyMonth ? Repetition::EveryMonth
                       : everyYear             ? Repetition::EveryYear
                       : everyMonth            ? Repetition::EveryMonthOfYear
                                               : Repetition::None;
    // Within the editor's years, which every reader takes (libical writes no year past 3000);
    // X-NUDGELET-DATE keeps a date outside them.
    entry.start = clampedToReal(start, FirstImportedYear, LastImportedYear);
}

// The record's date from DTSTART and RRULE, kept within the editor's years; true when it had
// to be moved there.
bool importDate(const ICalEntry& entry, EventValues& v)
{
    const LocalTime t = clampedToReal(entry.start, FirstImportedYear, LastImportedYear);
    const bool anyYear =
        entry.repetition == Repetition::EveryYear || entry.repetition == Repetition::EveryMonth;
    const bool clamped = !realDate(entry.start) || (!anyYear && t.year != entry.start.year);
    v.year = t.year;
    v.month = t.month;
    v.day = t.day;
    v.hour = t.hour;
    v.minute = t.minute;
    if (entry.repetition == Repetition::EveryYear || entry.repetition == Repetition::EveryMonth)
        v.year = EveryYear;
    if (entry.repetition == Repetition::EveryMonthOfYear ||
        entry.repetition == Repetition::EveryMonth)
        v.month = EveryMonth;
    return clamped;
}

// Which alarms a reminder kind gives: visual for any kind but audible and both.
bool kindDisplays(long kind)
{
    return kind != ReminderAudible;
}
bool kindSounds(long kind)
{
    return kind == ReminderAudible || kind == ReminderBoth;
}

void exportReminder(const EventValues& v, ICalEntry& entry)
{
    if (v.reminderOn == 0)
        return;
    AlarmLead lead = v.remindByMinutes != 0 ? AlarmLead{false, int(v.minutesBefore)}
                                            : AlarmLead{true, int(v.daysBefore)};
    // A trigger of no length reads back the same whichever unit it was given in.
    if (lead.amount == 0)
        lead.inDays = false;
    if (kindDisplays(v.reminderKind))
        entry.display = lead;
    if (kindSounds(v.reminderKind))
        entry.audio = lead;
}

// The reminder the alarms give; what v holds already stays where the alarms agree with it.
void importReminder(const ICalEntry& entry, EventValues& v)
{
    if (!entry.display && !entry.audio) {
        v.reminderOn = 0;
        return;
    }
    if (v.reminderOn == 0)
        v.reminderOn = 1;
    if (kindDisplays(v.reminderKind) != entry.display.has_value() ||
        kindSounds(v.reminderKind) != entry.audio.has_value())
        v.reminderKind = entry.display && entry.audio ? ReminderBoth
                         : entry.audio                ? ReminderAudible
                                                      : ReminderVisual;
    const AlarmLead lead = entry.display ? *entry.display : *entry.audio;
    const long amount = std::clamp(lead.amount, 0, 255);
    if (lead.inDays) {
        v.remindByMinutes = 0;
        v.daysBefore = amount;
    } else if (amount == 0 && (v.remindByMinutes != 0 ? v.minutesBefore : v.daysBefore) == 0) {
        // A trigger of no length: by minutes or by days, as v says.
    } else {
        if (v.remindByMinutes == 0)
            v.remindByMinutes = 1;
        v.minutesBefore = amount;
    }
}

// Everything but the UID and the X-NUDGELET- properties.
ICalEntry standardOf(const EventValues& v)
{
    ICalEntry entry;
    entry.summary = v.name;
    exportDate(v, entry);
    exportReminder(v, entry);
    if (entry.audio && v.soundFile && v.soundFile->front() == '/') {
        std::string uri = fileUri(*v.soundFile);
        if (pathOfFileUri(uri) == v.soundFile)
            entry.attach = std::move(uri);
    }
    return entry;
}

void addExtra(ICalEntry& entry, const char* name, std::string value)
{
    entry.extras.emplace_back(name, std::move(value));
}

void addNumber(ICalEntry& entry, const NumberExtra& extra, const EventValues& v)
{
    addExtra(entry, extra.name, std::to_string(v.*extra.field));
}

const NumberExtra& numberExtra(long EventValues::*field)
{
    return *std::find_if(std::begin(NumberExtras), std::end(NumberExtras),
                         [field](const NumberExtra& e) { return e.field == field; });
}

// Applies one X-NUDGELET- property; true when it gave the date.
bool applyExtra(const std::string& name, const std::string& value, EventValues& v)
{
    for (const NumberExtra& extra : NumberExtras) {
        if (name == extra.name) {
            if (const auto number = numberOf(value, extra.highest))
                v.*extra.field = *number;
            return false;
        }
    }
    if (name == NameExtra && holdable(decodedName(value), false)) {
        v.name = decodedName(value);
    } else if (name == SoundExtra && holdable(value, true)) {
        v.soundFile = value;
    } else if (name == DateExtra) {
        long numbers[5];
        std::size_t position = 0;
        for (int i = 0; i < 5; ++i) {
            if (position > value.size())
                return false;
            const std::size_t comma = std::min(value.find(',', position), value.size());
            const auto number = numberOf(std::string_view(value).substr(position, comma - position),
                                         i == 0 ? 65535 : 255);
            if (!number)
                return false;
            numbers[i] = *number;
            position = comma + 1;
        }
        if (position != value.size() + 1)
            return false;
        v.year = numbers[0];
        v.month = numbers[1];
        v.day = numbers[2];
        v.hour = numbers[3];
        v.minute = numbers[4];
        return true;
    }
    return false;
}

}  // namespace

EventValues valuesOf(const Event& e)
{
    EventValues v;
    v.onToDoList = e.onToDoList();
    v.completed = e.completed();
    v.toDoDaysAhead = e.toDoDaysAhead();
    v.month = e.month();
    v.day = e.day();
    v.year = e.year();
    v.hour = e.hour();
    v.minute = e.minute();
    v.reminderOn = e.reminderOn();
    v.reminderKind = e.reminderKind();
    v.remindByMinutes = e.remindByMinutes();
    v.minutesBefore = e.minutesBefore();
    v.daysBefore = e.daysBefore();
    v.soundFile = e.soundFile();
    v.name = e.name();
    return v;
}

std::unique_ptr<Event> makeEventFrom(const EventValues& v, const std::string& uid)
{
    std::unique_ptr<Event> event = makeEvent({.onToDoList = v.onToDoList,
                                              .completed = v.completed,
                                              .toDoDaysAhead = v.toDoDaysAhead,
                                              .month = v.month,
                                              .day = v.day,
                                              .year = v.year,
                                              .hour = v.hour,
                                              .minute = v.minute,
                                              .reminderOn = v.reminderOn,
                                              .reminderKind = v.reminderKind,
                                              .remindByMinutes = v.remindByMinutes,
                                              .minutesBefore = v.minutesBefore,
                                              .daysBefore = v.daysBefore,
                                              .soundFile = v.soundFile,
                                              .name = v.name});
    if (event)
        event->setUid(uid);
    return event;
}

EventValues importDefaults(bool toDo, int daysAhead)
{
    EventValues v;
    v.onToDoList = toDo ? 1 : 0;
    v.toDoDaysAhead = daysAhead;
    v.reminderKind = ReminderBoth;
    v.daysBefore = NewItemDaysBefore;
    v.soundFile = std::string(DefaultSoundFile);
    return v;
}

ICalEntry entryOf(Event& event)
{
    const EventValues v = valuesOf(event);
    ICalEntry entry = standardOf(v);
    entry.uid = identityOf(event);

    if (v.name && importedName(*v.name) != *v.name)
        addExtra(entry, NameExtra, encodedName(*v.name));
    EventValues dated = v;
    importDate(entry, dated);
    if (dated.year != v.year || dated.month != v.month || dated.day != v.day ||
        dated.hour != v.hour || dated.minute != v.minute)
        addExtra(entry, DateExtra,
                 std::to_string(v.year) + ',' + std::to_string(v.month) + ',' +
                     std::to_string(v.day) + ',' + std::to_string(v.hour) + ',' +
                     std::to_string(v.minute));

    // The To Do fields no standard property holds; of the reminder, what its alarms leave
    // open: all of it when it is off, else a kind or a flag of another value than the alarms
    // give, and the lead not in use; all of the lead for a trigger of no length, which says
    // nothing of its unit.
    for (auto field :
         {&EventValues::onToDoList, &EventValues::completed, &EventValues::toDoDaysAhead})
        addNumber(entry, numberExtra(field), v);
    if (v.reminderOn != 0 && v.reminderOn != 1)
        addNumber(entry, numberExtra(&EventValues::reminderOn), v);
    const bool on = v.reminderOn != 0;
    const bool standardKind = v.reminderKind >= ReminderVisual && v.reminderKind <= ReminderBoth;
    if (!on || !standardKind)
        addNumber(entry, numberExtra(&EventValues::reminderKind), v);
    const bool noLead = (v.remindByMinutes != 0 ? v.minutesBefore : v.daysBefore) == 0;
    if (!on || noLead || (v.remindByMinutes != 0 && v.remindByMinutes != 1))
        addNumber(entry, numberExtra(&EventValues::remindByMinutes), v);
    if (!on || noLead || v.remindByMinutes == 0)
        addNumber(entry, numberExtra(&EventValues::minutesBefore), v);
    if (!on || noLead || v.remindByMinutes != 0)
        addNumber(entry, numberExtra(&EventValues::daysBefore), v);
    if (v.soundFile && !entry.attach)
        addExtra(entry, SoundExtra, *v.soundFile);
    return entry;
}

EventValues valuesFromEntry(const ICalEntry& entry, const EventValues& base, bool* clamped)
{
    // Our own values first; then each part the standard properties say otherwise of than the
    // values would export as is taken from the standard properties.
    EventValues v = base;
    bool dateGiven = false;
    for (const auto& [name, value] : entry.extras)
        dateGiven |= applyExtra(name, value, v);
    const ICalEntry ours = standardOf(v);
    // A date of base's own that DTSTART cannot say (the defaults have none) is not kept.
    EventValues dated = v;
    importDate(ours, dated);
    dateGiven |= dated.year == v.year && dated.month == v.month && dated.day == v.day &&
                 dated.hour == v.hour && dated.minute == v.minute;

    // Compared as an import takes a SUMMARY: a reader drops blanks at its ends.
    const auto taken = [](const std::optional<std::string>& summary) {
        return summary ? std::optional<std::string>(importedName(*summary)) : std::nullopt;
    };
    if (taken(ours.summary) != taken(entry.summary)) {
        v.name.reset();
        if (entry.summary)
            replaceText(v.name, importedName(*entry.summary));
    }
    if (!dateGiven || ours.start != entry.start || ours.repetition != entry.repetition) {
        const bool moved = importDate(entry, v);
        if (clamped)
            *clamped = moved;
    }
    if (ours.display != entry.display || ours.audio != entry.audio)
        importReminder(entry, v);
    if (entry.audio && entry.attach && ours.attach != entry.attach) {
        if (std::optional<std::string> path = pathOfFileUri(*entry.attach))
            v.soundFile = std::move(path);
    }
    if (entry.toDo) {
        v.onToDoList = 1;
        v.completed = entry.toDoDone ? 1 : 0;
    }
    return v;
}

std::string importedName(std::string_view summary)
{
    std::string name(firstCharacters(summary, MaxImportedNameChars));
    // The file cannot hold "=", CR, LF or 0x1A; iCalendar text holds no other control
    // character either.
    for (char& c : name)
        if (c == '=' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    // The blanks at either end of a SUMMARY do not come back from a reader; nor do they here.
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

std::string fileUri(std::string_view path)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        const bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                           (u >= '0' && u <= '9') ||
                           std::string_view("/-._~").find(c) != std::string_view::npos;
        if (plain) {
            uri += c;
        } else {
            uri += '%';
            uri += Hex[u >> 4];
            uri += Hex[u & 0xF];
        }
    }
    return uri;
}

std::optional<std::string> pathOfFileUri(std::string_view uri)
{
    constexpr std::string_view Scheme = "file://";
    if (uri.size() < Scheme.size() ||
        !std::equal(Scheme.begin(), Scheme.end(), uri.begin(), [](char a, char b) {
            return a == (b >= 'A' && b <= 'Z' ? char(b - 'A' + 'a') : b);
        }))
        return std::nullopt;
    std::string_view rest = uri.substr(Scheme.size());
    if (rest.substr(0, 9) == "localhost")
        rest.remove_prefix(9);
    if (rest.empty() || rest.front() != '/')
        return std::nullopt;
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        if (i + 2 >= rest.size())
            return std::nullopt;
        const auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            return -1;
        };
        const int high = digit(rest[i + 1]), low = digit(rest[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        path += char(high * 16 + low);
        i += 2;
    }
    if (!holdable(path, true))
        return std::nullopt;
    return path;
}

bool realDate(const LocalTime& t)
{
    return t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= realDaysInMonth(t.month, t.year) && t.hour >= 0 && t.hour <= 23 &&
           t.minute >= 0 && t.minute <= 59;
}
