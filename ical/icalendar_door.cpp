// The program's side of the iCalendar room: each call goes to the iCalendar module, opened on
// the first (an --export, an --import, a sync), so that a start maps no libical.
#include "ical/icalendar_room.h"
#include "platform/pm_module.h"

namespace {

const ICalendarRoom& room()
{
    static const ICalendarRoom& opened = *static_cast<const ICalendarRoom*>(
        DosLoadProgramModule("ical", "iCalendar", ICalendarRoomVersion));
    return opened;
}

}  // namespace

std::string formatICalendar(const std::vector<ICalEntry>& entries)
{
    return room().format(entries);
}

std::string updatedICalendar(std::string_view serverText, const ICalEntry& entry)
{
    return room().update(serverText, entry);
}

ICalReading readICalendar(std::string_view text, std::time_t now)
{
    return room().read(text, now);
}
