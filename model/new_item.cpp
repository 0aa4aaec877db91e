// The event a user adds on a day.
#include "model/new_item.h"

std::unique_ptr<Event> makeNewItem(int month, int day, int year, int daysAhead)
{
    return makeEvent(1, 0, daysAhead, month, day, year, 0, 0, 1, ReminderBoth, 0, 0,
                     NewItemDaysBefore, DefaultSoundFile, NewItemName);
}
