// An event sent back to a server: the server's copy with the mapped fields replaced, so that
// what the mapping does not know (attendees, categories, the server's own properties) stays.
#include "ical/icalendar.h"

#include <libical/ical.h>

#include <cstring>
#include <vector>

namespace {

// Merges one entry into the server's copy of its event and returns the resulting calendar as text.
// The entry is first formatted as a fresh calendar, both texts are parsed, and the event with the
// entry's UID is looked up in each. The mapped properties and the alarms of the server's event
// then give way to clones of the fresh ones. Where the merge cannot be made, the fresh text is
// returned instead. Each parsed tree is freed through its owning pointer, so a node taken out of a
// tree must be freed by hand.
struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// The properties the mapping gives: they come from the event, whatever the server had.
bool mapped(icalproperty* p)
{
    switch (icalproperty_isa(p)) {
    case ICAL_SUMMARY_PROPERTY:
    case ICAL_DTSTART_PROPERTY:
    case ICAL_DTEND_PROPERTY:
    case ICAL_DURATION_PROPERTY:
    case ICAL_RRULE_PROPERTY:
    case ICAL_RDATE_PROPERTY:
    case ICAL_EXDATE_PROPERTY:
    case ICAL_DTSTAMP_PROPERTY:
        return true;
    case ICAL_X_PROPERTY: {
        const char* name = icalproperty_get_x_name(p);
        return name && std::strncmp(name, ExtraPrefix, std::strlen(ExtraPrefix)) == 0;
    }
    default:
        return false;
    }
}

// With master true this finds the event without a RECURRENCE-ID, with false one that replaces a
// single date of the series. The pointer still belongs to the calendar.
icalcomponent* eventOfUid(icalcomponent* calendar, const std::string& uid, bool master)
{
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
         c; c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const char* its = icalcomponent_get_uid(c);
        const bool isOverride =
            icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY) != nullptr;
        if (its && uid == its && isOverride != master)
            return c;
    }
    return nullptr;
}

}  // namespace

std::string updatedICalendar(std::string_view serverText, const ICalEntry& entry)
{
    const std::string ours = formatICalendar({entry});
    if (serverText.empty() || serverText.size() > MaxICalendarBytes)
        return ours;
    // The view need not end in a null byte, so the parser gets a copy that lives until the call
    // returns.
    Component theirs(icalparser_parse_string(std::string(serverText).c_str()));
    Component mine(icalparser_parse_string(ours.c_str()));
    if (!theirs || !mine || icalcomponent_isa(theirs.get()) != ICAL_VCALENDAR_COMPONENT)
        return ours;
    icalcomponent* event = eventOfUid(theirs.get(), entry.uid, true);
    icalcomponent* fresh = eventOfUid(mine.get(), entry.uid, true);
    if (!event || !fresh)
        return ours;  // a VTODO, or a copy without this UID: sent as this program writes it
    // The series is the event's now: the server's overrides of single dates go with it.
    while (icalcomponent* single = eventOfUid(theirs.get(), entry.uid, false))
        icalcomponent_remove_component(theirs.get(), single), icalcomponent_free(single);
    // An end keeps its distance from the start.
    std::optional<icaldurationtype> length;
    // Must be measured before the old properties are dropped, since DTSTART, DTEND and DURATION
    // are among them. An event from 10:00 to 11:30 gives 90 minutes; moved to 14:00, it then ends
    // at 15:30.
    if (icalproperty* end = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        const icaltimetype start = icalcomponent_get_dtstart(event);
        const icaltimetype stop = icalproperty_get_dtend(end);
        if (!icaltime_is_null_time(start) && !icaltime_is_null_time(stop))
            length = icaltime_subtract(stop, start);
    } else if (icalproperty* d = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        length = icalproperty_get_duration(d);
    }
    // Collected first and removed afterwards, because removing a property while walking the
    // component would disturb the iterator libical keeps inside it.
    std::vector<icalproperty*> drop;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY))
        if (mapped(p))
            drop.push_back(p);
    for (icalproperty* p : drop) {
        icalcomponent_remove_property(event, p);
        icalproperty_free(p);
    }
    std::vector<icalcomponent*> alarms;
    for (icalcomponent* a = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT))
        alarms.push_back(a);
    for (icalcomponent* a : alarms) {
        icalcomponent_remove_component(event, a);
        icalcomponent_free(a);
    }
    // Clones are added because the originals stay owned by the fresh tree. The UID is skipped: the
    // server's event already has the same one.
    for (icalproperty* p = icalcomponent_get_first_property(fresh, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(fresh, ICAL_ANY_PROPERTY))
        if (icalproperty_isa(p) != ICAL_UID_PROPERTY)
            icalcomponent_add_property(event, icalproperty_new_clone(p));
    // The length goes back as a DURATION, which stays right whatever the new start is. A zero or
    // negative length is left out, and the event then has no stated end.
    if (length && !icaldurationtype_is_null_duration(*length) && !length->is_neg)
        icalcomponent_add_property(event, icalproperty_new_duration(*length));
    for (icalcomponent* a = icalcomponent_get_first_component(fresh, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(fresh, ICAL_VALARM_COMPONENT))
        icalcomponent_add_component(event, icalcomponent_new_clone(a));
    char* text = icalcomponent_as_ical_string_r(theirs.get());
    if (!text)
        return ours;
    std::string out = text;
    icalmemory_free_buffer(text);
    return out;
}
