// A VCALENDAR to entries through libical: time zones resolved to local wall time, the
// recurrences the record holds kept, the others reduced to their next date.
#include "ical/icalendar.h"

#include "ical/ics_structure.h"
#include "model/event_identity.h"

#include <libical/ical.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

namespace {

// Occurrences looked at to find the next date of a repetition, at most, and how many years
// ahead of now it is looked for.
constexpr int MaxOccurrences = 20000;
constexpr int SearchYears = 30;
// How long one file's repetitions may be followed in all: some rules keep libical searching
// for a long time whatever the bounds (BYSETPOS over days that never come). Past it, each
// repetition left keeps its start as its date.
constexpr std::chrono::seconds RepetitionBudget{3};

// Lets a unique_ptr release a component through libical, which also frees the properties and
// subcomponents inside it.
struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// The 1 makes libical free the zone structure as well as its contents, the VTIMEZONE component
// included. Zones that libical lends, the built-in ones and UTC, must never be put in an
// OwnedZone.
struct ZoneFree {
    void operator()(icaltimezone* z) const { icaltimezone_free(z, 1); }
};
using OwnedZone = std::unique_ptr<icaltimezone, ZoneFree>;

// Windows zone names that calendars of Windows programs write without a VTIMEZONE.
constexpr std::pair<const char*, const char*> WindowsZones[] = {
    {"AUS Eastern Standard Time", "Australia/Sydney"},
    {"Alaskan Standard Time", "America/Anchorage"},
    {"Arabian Standard Time", "Asia/Dubai"},
    {"Atlantic Standard Time", "America/Halifax"},
    {"Central Europe Standard Time", "Europe/Budapest"},
    {"Central European Standard Time", "Europe/Warsaw"},
    {"Central Standard Time", "America/Chicago"},
    {"China Standard Time", "Asia/Shanghai"},
    {"E. Europe Standard Time", "Europe/Chisinau"},
    {"E. South America Standard Time", "America/Sao_Paulo"},
    {"Eastern Standard Time", "America/New_York"},
    {"Egypt Standard Time", "Africa/Cairo"},
    {"FLE Standard Time", "Europe/Kiev"},
    {"GMT Standard Time", "Europe/London"},
    {"Hawaiian Standard Time", "Pacific/Honolulu"},
    {"India Standard Time", "Asia/Kolkata"},
    {"Israel Standard Time", "Asia/Jerusalem"},
    {"Korea Standard Time", "Asia/Seoul"},
    {"Mountain Standard Time", "America/Denver"},
    {"New Zealand Standard Time", "Pacific/Auckland"},
    {"Pacific Standard Time", "America/Los_Angeles"},
    {"Romance Standard Time", "Europe/Paris"},
    {"Russian Standard Time", "Europe/Moscow"},
    {"SE Asia Standard Time", "Asia/Bangkok"},
    {"Singapore Standard Time", "Asia/Singapore"},
    {"South Africa Standard Time", "Africa/Johannesburg"},
    {"Tokyo Standard Time", "Asia/Tokyo"},
    {"US Mountain Standard Time", "America/Phoenix"},
    {"UTC", "UTC"},
    {"W. Europe Standard Time", "Europe/Berlin"},
};

// A time as a property gives it, and the zone it counts in: none for a floating time or a
// date, which count in local time.
struct ZonedTime {
    icaltimetype time;
    // Borrowed from the Calendar or from libical, so a ZonedTime must not outlive the Calendar it
    // was made with. The zone that counts is this one; the zone field inside time is not consulted
    // when instants or local times are worked out.
    icaltimezone* zone = nullptr;
};

// The time zones of one VCALENDAR, and the system's.
class Calendar {
public:
    // Keeps one VTIMEZONE of the file under its TZID. One that does not parse or has no TZID is
    // passed over, and times naming it then fall back on the other lookups of zoneNamed. A second
    // definition of the same TZID replaces the first and frees it, so all zones must be added
    // before any time is resolved.
    void addZone(const ComponentText& text)
    {
        icalcomponent* component = icalcomponent_new_from_string(text.text.c_str());
        if (!component)
            return;
        icalproperty* id = icalcomponent_get_first_property(component, ICAL_TZID_PROPERTY);
        const char* tzid = id ? icalproperty_get_tzid(id) : nullptr;
        if (!tzid || !*tzid) {
            icalcomponent_free(component);
            return;
        }
        // Copied because tzid points into the component, which changes hands below.
        const std::string name = tzid;
        OwnedZone zone(icaltimezone_new());
        // On success the zone owns the component and frees it with itself; on failure it is still
        // ours to free. Freeing it in both cases would free it twice.
        if (!icaltimezone_set_component(zone.get(), component)) {
            icalcomponent_free(component);
            return;
        }
        zones_[name] = std::move(zone);
    }

    // The file's own definition comes first, since a calendar may give a well-known name its own
    // rules; then libical's built-in zones, then the Windows names. The Windows comparison is
    // exact, including case. Null means that nobody knows the name, and the caller then treats the
    // time as local.
    icaltimezone* zoneNamed(const char* tzid)
    {
        if (const auto found = zones_.find(tzid); found != zones_.end())
            return found->second.get();
        if (icaltimezone* builtin = icaltimezone_get_builtin_timezone(tzid))
            return builtin;
        for (const auto& [windows, olson] : WindowsZones)
            if (std::strcmp(windows, tzid) == 0)
                return icaltimezone_get_builtin_timezone(olson);
        return nullptr;
    }

private:
    std::map<std::string, OwnedZone> zones_;
};

// libical gives a null time for a value that is absent or could not be read. The field ranges are
// checked here because the code below does arithmetic on them without looking again.
bool validTime(const icaltimetype& t)
{
    return !icaltime_is_null_time(t) && t.year >= 1 && t.year <= 9999 && t.month >= 1 &&
           t.month <= 12 && t.day >= 1 && t.day <= 31;
}

// The moment as seconds since the epoch, the common measure by which times of different zones are
// compared. A time with a zone is converted by libical, one without by the C library in the
// process's local time.
std::time_t instantOf(const ZonedTime& z)
{
    if (z.zone)
        return icaltime_as_timet_with_zone(z.time, z.zone);
    std::tm tm{};
    tm.tm_year = z.time.year - 1900;
    tm.tm_mon = z.time.month - 1;
    tm.tm_mday = z.time.day;
    // A date counts as midnight at its start, whatever the hour fields hold.
    tm.tm_hour = z.time.is_date ? 0 : z.time.hour;
    tm.tm_min = z.time.is_date ? 0 : z.time.minute;
    tm.tm_sec = z.time.is_date ? 0 : z.time.second;
    // -1 leaves it to mktime to find out whether summer time applies on that day; a fixed 0 would
    // shift summer times by an hour.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// The wall time the event record stores. A floating time or a date is taken field by field, so it
// reads the same in whatever zone the program runs. A time with a zone goes through its instant:
// 18:00 UTC on 25 December becomes 13:00 where local time is New York's.
LocalTime localOf(const ZonedTime& z)
{
    if (!z.zone)
        return {z.time.year, z.time.month, z.time.day, z.time.is_date ? 0 : z.time.hour,
                z.time.is_date ? 0 : z.time.minute};
    const std::time_t instant = instantOf(z);
    std::tm tm{};
    if (!localtime_r(&instant, &tm))
        return {z.time.year, z.time.month, z.time.day, z.time.hour, z.time.minute};
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}

// now as the wall time of zone (local wall time for none), floating.
icaltimetype nowIn(std::time_t now, icaltimezone* zone)
{
    icaltimetype t;
    if (zone) {
        t = icaltime_from_timet_with_zone(now, 0, zone);
    } else {
        std::tm tm{};
        localtime_r(&now, &tm);
        t = icaltime_null_time();
        t.year = tm.tm_year + 1900;
        t.month = tm.tm_mon + 1;
        t.day = tm.tm_mday;
        t.hour = tm.tm_hour;
        t.minute = tm.tm_min;
        t.second = tm.tm_sec;
    }
    // The rule iteration works on times without a zone, so now has to be one too; with a zone left
    // in, libical would convert it when comparing.
    t.zone = nullptr;
    return t;
}

// libical ends each BY list with ICAL_RECURRENCE_ARRAY_MAX, so finding it in the first place means
// that the rule has no such part.
bool emptyBy(const short* by)
{
    return by[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

// True when the BY part is absent or holds just this value, that is, when it adds nothing to what
// the start already says. With a start on the 25th, BYMONTHDAY=25 passes, while BYMONTHDAY=10,25
// does not.
bool onlyBy(const short* by, int value)
{
    return emptyBy(by) || (by[0] == value && by[1] == ICAL_RECURRENCE_ARRAY_MAX);
}

// One entry of the file, read.
class EntryReader {
public:
    EntryReader(Calendar& calendar, ICalReading& reading, std::time_t now,
                std::chrono::steady_clock::time_point budgetEnd)
        : calendar_(calendar), reading_(reading), now_(now), budgetEnd_(budgetEnd)
    {}

    // The zoned time of a DTSTART, DUE, RECURRENCE-ID or EXDATE property; none when it has
    // no usable time.
    std::optional<ZonedTime> timeOf(icalproperty* property, icaltimetype time, bool count)
    {
        if (!property || !validTime(time))
            return std::nullopt;
        ZonedTime z{time, nullptr};
        // A date has no zone and is returned before the TZID is looked at, so it stays the same
        // calendar day everywhere.
        if (time.is_date)
            return z;
        if (icaltime_is_utc(time)) {
            z.zone = icaltimezone_get_utc_timezone();
            return z;
        }
        icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
        const char* name = tzid ? icalparameter_get_tzid(tzid) : nullptr;
        if (!name)
            return z;
        z.zone = calendar_.zoneNamed(name);
        // An unknown zone leaves z.zone null, so the time is read as local. Just the entry's start
        // passes count as true, so that an entry adds at most one to localTimeAssumed however many
        // of its other times name the same zone.
        if (!z.zone && count)
            unknownZone_ = true;
        return z;
    }

    // The first VALARM of each kind; a trigger the record cannot hold is counted.
    void readAlarms(icalcomponent* component, const ZonedTime& start, ICalEntry& entry)
    {
        for (icalcomponent* alarm =
                 icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT);
             alarm; alarm = icalcomponent_get_next_component(component, ICAL_VALARM_COMPONENT)) {
            icalproperty* action = icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY);
            if (!action)
                continue;
            const icalproperty_action kind = icalproperty_get_action(action);
            std::optional<AlarmLead>* slot = kind == ICAL_ACTION_DISPLAY ? &entry.display
                                             : kind == ICAL_ACTION_AUDIO ? &entry.audio
                                                                         : nullptr;
            // Other kinds of alarm, and further ones of a kind already found, are passed over
            // without being counted as a loss.
            if (!slot || *slot)
                continue;
            const std::optional<AlarmLead> lead = leadOf(alarm, start);
            // The slot stays empty after an alarm that cannot be held, so a later alarm of the
            // same kind may still fill it.
            if (!lead) {
                ++reading_.alarmsNotHeld;
                continue;
            }
            *slot = lead;
            if (kind == ICAL_ACTION_AUDIO) {
                if (icalproperty* attach =
                        icalcomponent_get_first_property(alarm, ICAL_ATTACH_PROPERTY)) {
                    icalattach* a = icalproperty_get_attach(attach);
                    // A sound embedded as data has no URL and is left out; the alarm itself is
                    // kept.
                    if (a && icalattach_get_is_url(a) && icalattach_get_url(a))
                        entry.attach = icalattach_get_url(a);
                }
            }
        }
    }

    // Turns one UID's component into an entry, or returns none when it has no usable date, having
    // counted that itself. master may be an override when the file has no master for the UID;
    // others of that UID come in overrides.
    std::optional<ImportedEntry> read(icalcomponent* master,
                                      const std::vector<icalcomponent*>& overrides,
                                      const std::string& uid)
    {
        const bool toDo = icalcomponent_isa(master) == ICAL_VTODO_COMPONENT;
        icalproperty* dateProperty = nullptr;
        icaltimetype date = icaltime_null_time();
        if (toDo) {
            dateProperty = icalcomponent_get_first_property(master, ICAL_DUE_PROPERTY);
            if (dateProperty)
                date = icalproperty_get_due(dateProperty);
        }
        // A to-do is placed on its DUE date; DTSTART serves when there is no DUE property, and for
        // events from the outset.
        if (!dateProperty) {
            dateProperty = icalcomponent_get_first_property(master, ICAL_DTSTART_PROPERTY);
            if (dateProperty)
                date = icalproperty_get_dtstart(dateProperty);
        }
        const std::optional<ZonedTime> start = timeOf(dateProperty, date, true);
        if (!start) {
            ++reading_.withoutDate;
            return std::nullopt;
        }
        if (unknownZone_)
            ++reading_.localTimeAssumed;

        ImportedEntry imported;
        ICalEntry& entry = imported.entry;
        entry.uid = uid;
        entry.toDo = toDo;
        if (toDo) {
            icalproperty* status = icalcomponent_get_first_property(master, ICAL_STATUS_PROPERTY);
            // Either sign is enough, since some programs write the COMPLETED time and others just
            // the status.
            entry.toDoDone = (status && icalproperty_get_status(status) == ICAL_STATUS_COMPLETED) ||
                             icalcomponent_get_first_property(master, ICAL_COMPLETED_PROPERTY);
        }
        if (const char* summary = icalcomponent_get_summary(master))
            entry.summary = std::string(summary);
        // Must come before readRepetition, which compares the rule's end with this local start and
        // may then replace it by the next date.
        entry.start = localOf(*start);
        readRepetition(master, overrides, *start, imported);
        // Leads are measured from the original start, not from entry.start, which may have moved
        // to a later occurrence. An absolute trigger belongs to the original date, and its
        // distance from a later one would be wrong.
        readAlarms(master, *start, entry);
        readExtras(master, entry);
        return imported;
    }

private:
    // Reduces a trigger to a lead before the start: AlarmLead with true counts days, with false
    // minutes, both from 0 to 255. None comes back for a trigger that is missing, comes after the
    // start, counts from the end or lies too far ahead.
    std::optional<AlarmLead> leadOf(icalcomponent* alarm, const ZonedTime& start)
    {
        icalproperty* property = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        if (!property)
            return std::nullopt;
        const icaltriggertype trigger = icalproperty_get_trigger(property);
        long long minutes = 0;
        if (!icaltime_is_null_time(trigger.time)) {
            const std::optional<ZonedTime> at = timeOf(property, trigger.time, false);
            if (!at)
                return std::nullopt;
            // An absolute trigger becomes the distance between two instants, so the two may be in
            // different zones: a start at 10:00 UTC and a trigger at 09:30 UTC give 30 minutes.
            minutes = (static_cast<long long>(instantOf(start)) - instantOf(*at)) / 60;
        } else {
            if (icalparameter* related =
                    icalproperty_get_first_parameter(property, ICAL_RELATED_PARAMETER);
                related && icalparameter_get_related(related) == ICAL_RELATED_END)
                return std::nullopt;
            const icaldurationtype d = trigger.duration;
            // Weeks and days are added up before the test below, so -P1W is a lead of 7 days and
            // is not sent through minutes. A positive duration of whole days lies after the start
            // and is refused.
            const long long days = 7LL * d.weeks + d.days;
            const bool wholeDays = d.hours == 0 && d.minutes == 0 && d.seconds == 0;
            if (wholeDays && days > 0) {
                if (!d.is_neg || days > 255)
                    return std::nullopt;
                return AlarmLead{true, int(days)};
            }
            const long long seconds =
                days * 86400 + 3600LL * d.hours + 60LL * d.minutes + d.seconds;
            // minutes counts backwards from the start, so a negative duration gives a positive
            // lead: -PT15M is 900 seconds and gives 15. The division drops odd seconds, so -PT90S
            // gives 1.
            minutes = (d.is_neg ? seconds : -seconds) / 60;
        }
        if (minutes < 0)
            return std::nullopt;  // after the start
        if (minutes <= 255)
            return AlarmLead{false, int(minutes)};
        // Too many minutes for the record, so the lead is rounded to the nearest day, half a day
        // upwards: -PT36H is 2160 minutes, and (2160 + 720) / 1440 gives 2. -PT24H comes this way
        // too and gives 1.
        const long long days = (minutes + 720) / 1440;
        if (days <= 255)
            return AlarmLead{true, int(days)};
        return std::nullopt;
    }

    // Collects the X- properties whose names begin with ExtraPrefix, in file order and with
    // repeats kept. Property names in iCalendar ignore case, so the prefix is matched without
    // regard to it and the rest of the name is put in capitals, which gives one key for all
    // spellings.
    void readExtras(icalcomponent* component, ICalEntry& entry)
    {
        const std::size_t prefix = std::strlen(ExtraPrefix);
        for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); p;
             p = icalcomponent_get_next_property(component, ICAL_X_PROPERTY)) {
            const char* name = icalproperty_get_x_name(p);
            if (!name || strncasecmp(name, ExtraPrefix, prefix) != 0)
                continue;
            // libical gives the value with its backslash escapes undone.
            const char* raw = icalproperty_get_x(p);
            std::string value = raw ? raw : "";
            std::string key = name + prefix;
            for (char& c : key)
                if (c >= 'a' && c <= 'z')
                    c = char(c - 'a' + 'A');
            entry.extras.emplace_back(std::move(key), std::move(value));
        }
    }

    // The repetition when the record holds it exactly; else the next date (or the last).
    void readRepetition(icalcomponent* master, const std::vector<icalcomponent*>& overrides,
                        const ZonedTime& start, ImportedEntry& imported)
    {
        ICalEntry& entry = imported.entry;
        const int rules = icalcomponent_count_properties(master, ICAL_RRULE_PROPERTY);
        const bool dates = icalcomponent_get_first_property(master, ICAL_RDATE_PROPERTY) ||
                           icalcomponent_get_first_property(master, ICAL_EXDATE_PROPERTY) ||
                           icalcomponent_get_first_property(master, ICAL_RECURRENCEID_PROPERTY);
        // Nothing repeats: entry.repetition and entry.start stay as they are.
        if (rules == 0 && !dates && overrides.empty())
            return;
        icalrecurrencetype rule;
        icalrecurrencetype_clear(&rule);
        // When there are several rules, the first is the one followed for the next date, and none
        // is kept as a repetition.
        if (rules > 0)
            rule = icalproperty_get_rrule(
                icalcomponent_get_first_property(master, ICAL_RRULE_PROPERTY));
        // Added, excluded or moved dates have no place in a Repetition, so a single one of them
        // rules out keeping the repetition, even for a plain yearly rule.
        if (rules == 1 && !dates && overrides.empty()) {
            if (const std::optional<Repetition> held = heldRepetition(rule, start, entry.start)) {
                entry.repetition = *held;
                return;
            }
        }
        imported.nextDateOnly = true;
        // When no occurrence is left at all, for example when the start was the only one and is
        // excluded, the entry keeps its original start.
        if (const std::optional<ZonedTime> next =
                nextDate(master, overrides, rule, rules > 0, start))
            entry.start = localOf(*next);
    }

    // Decides whether the rule is exactly one of the three repetitions tried below; none sends the
    // caller on to nextDate. A yearly event starting on 25 December passes with
    // BYMONTH=12;BYMONTHDAY=25, which just repeat the start, but not with INTERVAL=2 or COUNT=5.
    std::optional<Repetition> heldRepetition(const icalrecurrencetype& r, const ZonedTime& start,
                                             const LocalTime& local)
    {
        // The day and, below, the month are compared with the start in its own zone, because that
        // is where the rule counts; the local date may be a day off.
        if (r.interval != 1 || r.count != 0 || !emptyBy(r.by_second) || !emptyBy(r.by_minute) ||
            !emptyBy(r.by_hour) || !emptyBy(r.by_day) || !emptyBy(r.by_year_day) ||
            !emptyBy(r.by_week_no) || !emptyBy(r.by_set_pos) ||
            !onlyBy(r.by_month_day, start.time.day))
            return std::nullopt;
        if (r.freq == ICAL_YEARLY_RECURRENCE && icaltime_is_null_time(r.until) &&
            onlyBy(r.by_month, start.time.month))
            return Repetition::EveryYear;
        if (r.freq != ICAL_MONTHLY_RECURRENCE || !emptyBy(r.by_month))
            return std::nullopt;
        if (icaltime_is_null_time(r.until))
            return Repetition::EveryMonth;
        // The end of the start's year: after its December date, before its next January's.
        ZonedTime until{r.until,
                        icaltime_is_utc(r.until) ? icaltimezone_get_utc_timezone() : start.zone};
        const LocalTime end = localOf(until);
        const auto key = [](const LocalTime& t) {
            return std::make_tuple(t.year, t.month, t.day, t.hour, t.minute);
        };
        const LocalTime december{local.year, 12, local.day, local.hour, local.minute};
        const LocalTime january{local.year + 1, 1, local.day, local.hour, local.minute};
        // For a start on 10 March 2026 at 09:00, an UNTIL from 10 December 2026 09:00 up to, but
        // not including, 10 January 2027 09:00 gives the same dates as running to the end of the
        // year. An UNTIL of 30 November cuts off the December date and is not held.
        if (key(end) >= key(december) && key(end) < key(january))
            return Repetition::EveryMonthOfYear;
        return std::nullopt;
    }

    // The first occurrence at or after now, overrides taken into account; the last when all
    // are past.
    std::optional<ZonedTime> nextDate(icalcomponent* master,
                                      const std::vector<icalcomponent*>& overrides,
                                      const icalrecurrencetype& rule, bool hasRule,
                                      const ZonedTime& start)
    {
        // Occurrences that are not the rule's: excluded ones and overridden ones, by instant.
        std::vector<std::time_t> excluded;
        for (icalproperty* p = icalcomponent_get_first_property(master, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(master, ICAL_EXDATE_PROPERTY))
            if (const auto z = timeOf(p, icalproperty_get_exdate(p), false))
                excluded.push_back(instantOf(zoneOr(*z, start)));
        std::vector<ZonedTime> candidates;
        for (icalcomponent* o : overrides) {
            icalproperty* id = icalcomponent_get_first_property(o, ICAL_RECURRENCEID_PROPERTY);
            // The date an override replaces is struck out and the override's own start offered in
            // its place, so a meeting moved from Monday to Tuesday is found on Tuesday alone.
            if (const auto z =
                    id ? timeOf(id, icalproperty_get_recurrenceid(id), false) : std::nullopt)
                excluded.push_back(instantOf(zoneOr(*z, start)));
            icalproperty* s = icalcomponent_get_first_property(o, ICAL_DTSTART_PROPERTY);
            if (const auto z = s ? timeOf(s, icalproperty_get_dtstart(s), false) : std::nullopt)
                candidates.push_back(*z);
        }
        for (icalproperty* p = icalcomponent_get_first_property(master, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(master, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
            if (const auto z = timeOf(p, rdate.time, false))
                candidates.push_back(zoneOr(*z, start));
        }
        const auto isExcluded = [&](const ZonedTime& z) {
            return std::find(excluded.begin(), excluded.end(), instantOf(z)) != excluded.end();
        };
        // The start is an occurrence in its own right, whether or not the rule picks it.
        if (!isExcluded(start))
            candidates.push_back(start);
        if (hasRule)
            addRuleOccurrences(rule, start, isExcluded, candidates);

        // Candidates come in no particular order, so both ends are sought in one pass: the
        // earliest at or after now and the latest before it. With now on 10 May, candidates of 1,
        // 8, 15 and 22 May give 15 May; with the first two alone, 8 May.
        std::optional<ZonedTime> next, last;
        for (const ZonedTime& c : candidates) {
            const std::time_t at = instantOf(c);
            if (at >= now_ && (!next || at < instantOf(*next)))
                next = c;
            if (at < now_ && (!last || at > instantOf(*last)))
                last = c;
        }
        return next ? next : last;
    }

    // A time written without a zone beside a start that has one is taken in the start's zone.
    // Dates stay without one.
    static ZonedTime zoneOr(ZonedTime z, const ZonedTime& start)
    {
        if (!z.zone && !z.time.is_date)
            z.zone = start.zone;
        return z;
    }

    // The rule's first occurrence at or after now and its last before now, as candidates.
    // A rule finer than a day that also picks days (BYMONTH, BYDAY...) is stepped by days: libical
    // looks for its next occurrence second by second or minute by minute, which for days that
    // come rarely, or never (BYMONTH=2;BYMONTHDAY=31), takes hours. Its next date is then
    // that of the first day it picks, at the start's time.
    static icalrecurrencetype dayRuleOf(icalrecurrencetype rule)
    {
        const bool finerThanDay = rule.freq == ICAL_SECONDLY_RECURRENCE ||
                                  rule.freq == ICAL_MINUTELY_RECURRENCE ||
                                  rule.freq == ICAL_HOURLY_RECURRENCE;
        const bool picksDays = !emptyBy(rule.by_day) || !emptyBy(rule.by_month_day) ||
                               !emptyBy(rule.by_year_day) || !emptyBy(rule.by_week_no) ||
                               !emptyBy(rule.by_month);
        if (!finerThanDay || !picksDays)
            return rule;
        // Stepping by days makes the interval, count and finer BY parts of the old frequency
        // meaningless, so they are reset; INTERVAL=90 on a rule by minutes would otherwise mean 90
        // days. Writing the end mark in a list's first place empties it. BYSETPOS goes too, as a
        // day now has a single occurrence to choose from.
        rule.freq = ICAL_DAILY_RECURRENCE;
        rule.interval = 1;
        rule.count = 0;
        rule.by_second[0] = ICAL_RECURRENCE_ARRAY_MAX;
        rule.by_minute[0] = ICAL_RECURRENCE_ARRAY_MAX;
        rule.by_hour[0] = ICAL_RECURRENCE_ARRAY_MAX;
        rule.by_set_pos[0] = ICAL_RECURRENCE_ARRAY_MAX;
        return rule;
    }

    template <typename Excluded>
    void addRuleOccurrences(const icalrecurrencetype& given, const ZonedTime& start,
                            const Excluded& isExcluded, std::vector<ZonedTime>& candidates)
    {
        // Without a zone libical steps in wall time, so a 09:00 meeting stays at 09:00 across a
        // change to summer time. occurrence puts the zone back before an instant is worked out.
        icaltimetype first = start.time;
        first.zone = nullptr;
        // libical looks for the next occurrence until it finds one: a rule that picks days
        // which never come (BYMONTH=2;BYMONTHDAY=30) is followed to its own horizon, centuries
        // away. An UNTIL of ours bounds each search at SearchYears from now; a rule whose next
        // date lies beyond it is taken as one without a next date.
        if (std::chrono::steady_clock::now() > budgetEnd_)
            return;
        icalrecurrencetype rule = dayRuleOf(given);
        icaltimetype horizon = nowIn(now_, start.zone);
        horizon.year += SearchYears;
        // An UNTIL of the file that comes before the horizon is kept, since it really ends the
        // rule.
        if (icaltime_is_null_time(rule.until) || icaltime_compare(rule.until, horizon) > 0)
            rule.until = horizon;
        const auto occurrence = [&](icaltimetype t) {
            t.zone = nullptr;
            return ZonedTime{t, start.zone};
        };
        // Straight to now when the rule allows it; from the start when that finds nothing
        // (the rule ends before now, or counts its occurrences), for the last one.
        if (given.count == 0 && icaltime_is_null_time(given.until)) {
            if (icalrecur_iterator* it = icalrecur_iterator_new(rule, first)) {
                bool found = false;
                if (icalrecur_iterator_set_start(it, nowIn(now_, start.zone))) {
                    // The first date that is not excluded is enough, as the iterator runs forward
                    // in time. The limit bounds the search through a long run of excluded dates.
                    for (int i = 0; i < 1000 && !found; ++i) {
                        const icaltimetype t = icalrecur_iterator_next(it);
                        if (icaltime_is_null_time(t))
                            break;
                        if (!isExcluded(occurrence(t))) {
                            candidates.push_back(occurrence(t));
                            found = true;
                        }
                    }
                }
                icalrecur_iterator_free(it);
                // Without an end of its own, the rule has no last date before now to offer.
                return;
            }
        }
        // A COUNT is counted from the first occurrence, and an UNTIL may already have passed, so
        // such rules are walked from their start. For FREQ=DAILY;COUNT=5 from 1 March 09:00, with
        // now at noon on 3 March, the walk ends at 4 March and leaves 3 March in before.
        icalrecur_iterator* it = icalrecur_iterator_new(rule, first);
        if (!it)
            return;
        std::optional<ZonedTime> before;
        for (int i = 0; i < MaxOccurrences; ++i) {
            const icaltimetype t = icalrecur_iterator_next(it);
            if (icaltime_is_null_time(t) || t.year > LastImportedYear)
                break;
            const ZonedTime z = occurrence(t);
            if (isExcluded(z))
                continue;
            if (instantOf(z) >= now_) {
                candidates.push_back(z);
                break;
            }
            before = z;
        }
        icalrecur_iterator_free(it);
        // Offered even when a later date was found; nextDate prefers that one and falls back on
        // this when the repetition is over.
        if (before)
            candidates.push_back(*before);
    }

    // Both references belong to readICalendar, which must keep them alive while the reader is in
    // use; counts of losses go straight into its reading.
    Calendar& calendar_;
    ICalReading& reading_;
    std::time_t now_;
    // One deadline shared by the readers of a whole file, not a fresh allowance for each entry.
    std::chrono::steady_clock::time_point budgetEnd_;
    // Set by timeOf and never cleared, which is why a new reader is made for each entry.
    bool unknownZone_ = false;
};

// Owns a parsed component. The groups built in readICalendar hold plain pointers to it, so the
// vector of these must live as long as the groups do.
struct Parsed {
    Component component;
    std::string uid;
    bool recurrence = false;
};

// The entry's UID: its own when it can be kept, else one derived from it or, without one, from
// the entry's content, so that the same file imported again gives the same UIDs.
std::string uidOf(icalcomponent* component)
{
    const char* uid = icalcomponent_get_uid(component);
    if (uid && *uid)
        return acceptableUid(uid) ? std::string(uid) : derivedUid(uid);
    // Each of the four properties adds a line, empty when it is absent, so that content cannot
    // slip from one property's place into another's.
    std::string content;
    for (icalproperty_kind kind :
         {ICAL_SUMMARY_PROPERTY, ICAL_DTSTART_PROPERTY, ICAL_DUE_PROPERTY, ICAL_RRULE_PROPERTY}) {
        if (icalproperty* p = icalcomponent_get_first_property(component, kind)) {
            // The _r form returns a copy that the caller has to free.
            char* text = icalproperty_as_ical_string_r(p);
            content += text ? text : "";
            free(text);
        }
        content += '\n';
    }
    return derivedUid(content);
}

// libical does not refuse a component with a bad property; it leaves an X-LIC-ERROR property in it
// instead. Just the component's own properties are looked at, not those of its alarms.
bool hasErrors(icalcomponent* component)
{
    return icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY) != nullptr;
}

}  // namespace

// Refuses a file as a whole for its size or its structure; after that, a bad entry costs no more
// than itself and is counted. Each VCALENDAR is handled on its own: zones first, then its
// components are parsed, gathered by UID and read into entries.
ICalReading readICalendar(std::string_view text, std::time_t now)
{
    ICalReading reading;
    // With fatal errors switched on libical would end the program at malformed input; it has to be
    // switched off before the first parse.
    icalerror_set_errors_are_fatal(0);
    if (text.size() > MaxICalendarBytes) {
        reading.error = "the file is larger than " + std::to_string(MaxICalendarBytes >> 20) +
                        " MB; it is not read";
        return reading;
    }
    ICalStructure structure = scanICalendar(text, MaxComponentDepth);
    if (structure.error) {
        reading.error = structure.error;
        return reading;
    }

    const auto budgetEnd = std::chrono::steady_clock::now() + RepetitionBudget;
    // Place of each UID in reading.entries. It outlives the loop because a UID may come again in a
    // later VCALENDAR.
    std::unordered_map<std::string, std::size_t> index;
    for (CalendarText& calendarText : structure.calendars) {
        // The zones die with this object at the end of the round. That is possible because
        // finished entries hold local wall times and no pointers to a zone.
        Calendar calendar;
        // A pass of its own, since a VTIMEZONE may stand after the events that name it.
        for (const ComponentText& c : calendarText.components)
            if (c.name == "VTIMEZONE")
                calendar.addZone(c);

        std::vector<Parsed> parsed;
        for (const ComponentText& c : calendarText.components) {
            if (c.name != "VEVENT" && c.name != "VTODO")
                continue;
            // Text the scan found unsound is not given to libical at all; the null pointer sends
            // it to the unreadable count.
            icalcomponent* component =
                c.sound ? icalcomponent_new_from_string(c.text.c_str()) : nullptr;
            if (!component || icalcomponent_isa(component) == ICAL_NO_COMPONENT ||
                hasErrors(component)) {
                if (component)
                    icalcomponent_free(component);
                ++reading.unreadable;
                continue;
            }
            // Members in braces are initialised from left to right: the component has its owner
            // before uidOf reads it through the plain pointer.
            Parsed p{Component(component), uidOf(component),
                     icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY) !=
                         nullptr};
            parsed.push_back(std::move(p));
        }

        // One entry per UID: its last master, with the overrides of that UID beside it.
        std::map<std::string, std::pair<icalcomponent*, std::vector<icalcomponent*>>> groups;
        // The map sorts by UID, so the order of first appearance is kept separately for the
        // output.
        std::vector<std::string> calendarOrder;
        for (Parsed& p : parsed) {
            auto [it, added] = groups.try_emplace(p.uid);
            if (added)
                calendarOrder.push_back(p.uid);
            if (p.recurrence) {
                it->second.second.push_back(p.component.get());
            } else {
                // A later master takes the place of an earlier one, which stays owned by parsed
                // and is simply not read.
                if (it->second.first)
                    ++reading.repeatedUid;
                it->second.first = p.component.get();
            }
        }
        for (const std::string& uid : calendarOrder) {
            auto& [master, overrides] = groups[uid];
            // Without a master the first override stands in for it and is taken off the list, or
            // it would strike out and replace itself. A group is created along with its first
            // component, so front() exists here. Its RECURRENCE-ID makes readRepetition treat the
            // entry as a next date, not as a repetition.
            icalcomponent* base = master ? master : overrides.front();
            std::vector<icalcomponent*> others = overrides;
            if (!master)
                others.erase(others.begin());
            EntryReader reader(calendar, reading, now, budgetEnd);
            std::optional<ImportedEntry> entry = reader.read(base, others, uid);
            if (!entry)
                continue;
            if (const auto known = index.find(uid); known != index.end()) {
                // The same UID in another VCALENDAR of the file: the last wins.
                ++reading.repeatedUid;
                // Replaced where it stands, so the entry keeps the position of the UID's first
                // appearance and the places in index stay right.
                reading.entries[known->second] = std::move(*entry);
            } else {
                index.emplace(uid, reading.entries.size());
                reading.entries.push_back(std::move(*entry));
            }
        }
    }
    return reading;
}
