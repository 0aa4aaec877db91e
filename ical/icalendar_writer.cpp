// Entries to a VCALENDAR through libical.
#include "ical/icalendar.h"

#include <libical/ical.h>

#include <ctime>
#include <memory>

namespace {

// Builds a VCALENDAR text from entries, one VEVENT for each. formatICalendar owns the calendar and
// hands one time stamp to eventOf, which creates the event and lets addRule and addAlarm attach
// the repetition and the alarms. Each new property or component passes to its parent when it is
// added, so freeing the calendar at the end frees the whole tree.
constexpr const char* ProductId = "-//Nudgelet//Nudgelet 1.00//EN";

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// With no zone and no UTC mark the time is written bare, as in 20240315T093000, and means that
// clock time wherever it is read.
icaltimetype floatingTime(const LocalTime& t)
{
    icaltimetype time = icaltime_null_time();
    time.year = t.year;
    time.month = t.month;
    time.day = t.day;
    time.hour = t.hour;
    time.minute = t.minute;
    time.second = 0;
    time.is_date = 0;
    time.zone = nullptr;
    return time;
}

void addRule(icalcomponent* event, const ICalEntry& entry)
{
    if (entry.repetition == Repetition::None)
        return;
    icalrecurrencetype rule;
    icalrecurrencetype_clear(&rule);
    // Both monthly repetitions share this frequency and differ in the end date set below.
    rule.freq = entry.repetition == Repetition::EveryYear ? ICAL_YEARLY_RECURRENCE
                                                          : ICAL_MONTHLY_RECURRENCE;
    // Ends the repetition with the start's own year: an event starting on 15 March 2024 comes back
    // monthly up to 15 December 2024, ten times in all.
    if (entry.repetition == Repetition::EveryMonthOfYear)
        rule.until = floatingTime({entry.start.year, 12, 31, 23, 59});
    // floatingTime sets the seconds to 0, so the last second of the year is filled in afterwards.
    if (entry.repetition == Repetition::EveryMonthOfYear)
        rule.until.second = 59;
    icalcomponent_add_property(event, icalproperty_new_rrule(rule));
}

void addAlarm(icalcomponent* event, icalproperty_action action, const AlarmLead& lead,
              const ICalEntry& entry)
{
    icalcomponent* alarm = icalcomponent_new_valarm();
    icalcomponent_add_property(alarm, icalproperty_new_action(action));
    icaltriggertype trigger;
    // A null time makes libical write the trigger as a duration. Being negative, it counts back
    // from the start: 15 minutes gives -PT15M, 2 days give -P2D.
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_null_duration();
    trigger.duration.is_neg = 1;
    if (lead.inDays)
        trigger.duration.days = static_cast<unsigned>(lead.amount);
    else
        trigger.duration.minutes = static_cast<unsigned>(lead.amount);
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    // iCalendar requires a DESCRIPTION in a display alarm, so an entry without a summary still
    // gets an empty one.
    if (action == ICAL_ACTION_DISPLAY)
        icalcomponent_add_property(
            alarm, icalproperty_new_description(entry.summary ? entry.summary->c_str() : ""));
    if (action == ICAL_ACTION_AUDIO && entry.attach) {
        icalattach* attach = icalattach_new_from_url(entry.attach->c_str());
        icalcomponent_add_property(alarm, icalproperty_new_attach(attach));
        // The property holds its own reference to the attachment; this gives up the one made here.
        icalattach_unref(attach);
    }
    icalcomponent_add_component(event, alarm);
}

// The caller owns the returned event until it adds it to a calendar.
icalcomponent* eventOf(const ICalEntry& entry, const icaltimetype& stamp)
{
    icalcomponent* event = icalcomponent_new_vevent();
    icalcomponent_add_property(event, icalproperty_new_uid(entry.uid.c_str()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    if (entry.summary)
        icalcomponent_add_property(event, icalproperty_new_summary(entry.summary->c_str()));
    icalcomponent_add_property(event, icalproperty_new_dtstart(floatingTime(entry.start)));
    addRule(event, entry);
    if (entry.display)
        addAlarm(event, ICAL_ACTION_DISPLAY, *entry.display, entry);
    if (entry.audio)
        addAlarm(event, ICAL_ACTION_AUDIO, *entry.audio, entry);
    for (const auto& [name, value] : entry.extras) {
        // Of no value type: read back whole, commas and semicolons included (a TEXT value
        // would come back cut at its first comma).
        icalproperty* extra = icalproperty_new_x(value.c_str());
        icalproperty_set_x_name(extra, (std::string(ExtraPrefix) + name).c_str());
        icalcomponent_add_property(event, extra);
    }
    return event;
}

}  // namespace

std::string formatICalendar(const std::vector<ICalEntry>& entries)
{
    Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(ProductId));
    // Taken once and in UTC, as DTSTAMP requires, so that the entries of one text carry the same
    // stamp.
    const icaltimetype stamp =
        icaltime_from_timet_with_zone(std::time(nullptr), 0, icaltimezone_get_utc_timezone());
    for (const ICalEntry& entry : entries)
        icalcomponent_add_component(calendar.get(), eventOf(entry, stamp));
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    std::string out = text ? text : "";
    free(text);
    return out;
}
