// The iCalendar module's entry: the room over libical, as its table.
#include "ical/icalendar_room.h"
#include "platform/pm_module.h"

namespace {

const ICalendarRoom room = {formatICalendar, updatedICalendar, readICalendar};

}  // namespace

NUDGELET_MODULE(ical, room, ICalendarRoomVersion)
