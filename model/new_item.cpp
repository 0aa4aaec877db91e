// The event a user adds on a day.
#include "model/new_item.h"

// Fills in fixed defaults around the caller's date and daysAhead; fields not named here, the time
// among them, keep the initial values of makeEvent's argument type.
std::unique_ptr<Event> makeNewItem(int month, int day, int year, int daysAhead)
{
    return makeEvent({.onToDoList = 1,
                      .toDoDaysAhead = daysAhead,
                      .month = month,
                      .day = day,
                      .year = year,
                      .reminderOn = 1,
                      .reminderKind = ReminderBoth,
                      .daysBefore = NewItemDaysBefore,
                      .soundFile = DefaultSoundFile,
                      .name = NewItemName});
}
