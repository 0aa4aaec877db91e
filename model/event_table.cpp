// The event table: fixed room for MaxEvents owned events, and the built-in calendar.
#include "model/event_table.h"

#include <utility>
#include <vector>

// Keeps the open calendar's events packed at the front of a fixed array and reports changes to
// registered listeners. Each changing function finishes its work on the slots and the count before
// it calls tell, so a listener that reads the table sees the new state. A refused call, such as a
// position past the end, returns early and tells nobody. The table and the listener list are
// shared state without a lock.
EventTable eventTable;

namespace {

// Being local to the function, the list is built at first use, so a listener can be added even
// during the start-up of another file's globals.
std::vector<std::pair<int, TableListener>>& listeners()
{
    static std::vector<std::pair<int, TableListener>> all;
    return all;
}

void tell(TableChange change)
{
    // A copy: a listener may add or take away listeners.
    const auto now = listeners();
    // A listener taken away during this round is still called in it, and one added is first called
    // at the next change.
    for (const auto& [id, listener] : now)
        listener(change);
}

}  // namespace

int listenToTable(TableListener listener)
{
    static int last = 0;
    // Numbers start at 1 and are not given again after a removal, so an old number cannot take
    // away a later listener.
    listeners().emplace_back(++last, std::move(listener));
    return last;
}

void stopListeningToTable(int id)
{
    auto& all = listeners();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it->first == id) {
            all.erase(it);
            return;
        }
}

void tableEventChanged()
{
    tell(TableChange::Changed);
}

std::uint8_t eventCount()
{
    return eventTable.count;
}

Event* eventAt(std::uint8_t position)
{
    if (position >= eventTable.count)
        return nullptr;
    return eventTable.slots[position].get();
}

bool roomForEvent()
{
    return eventTable.count < MaxEvents;
}

void appendEvent(std::unique_ptr<Event> event)
{
    // A full table or no event: nothing is stored (the caller's room test should have
    // prevented the first).
    if (!event || !roomForEvent())
        return;
    eventTable.slots[eventTable.count] = std::move(event);
    // MaxEvents is 254, so the 8-bit count cannot wrap here.
    ++eventTable.count;
    tell(TableChange::Added);
}

void removeLastEvent()
{
    if (eventTable.count == 0)
        return;
    --eventTable.count;
    eventTable.slots[eventTable.count].reset();
    tell(TableChange::Removed);
}

std::optional<std::uint8_t> positionOfEvent(const Event* event)
{
    // Only addresses are compared. A null event is not found, since occupied slots hold no null.
    for (std::uint8_t position = 0; position < eventCount(); ++position)
        if (eventAt(position) == event)
            return position;
    return std::nullopt;
}

void removeEventAt(std::uint8_t position)
{
    if (position >= eventTable.count)
        return;
    eventTable.slots[position].reset();
    // With four events and position 1, slot 2 moves to 1 and slot 3 to 2; the move leaves slot 3
    // null, so it needs no reset.
    for (unsigned p = position; p + 1 < eventTable.count; ++p)
        eventTable.slots[p] = std::move(eventTable.slots[p + 1]);
    --eventTable.count;
    tell(TableChange::Removed);
}

void sortEvents()
{
    // A fixed n - 1 passes over every adjacent pair, exchanging only on a strict "less":
    // events at the same minute never swap, so the one read first stays first.
    const unsigned n = eventTable.count;
    // Each pass carries the latest event to the end: minutes 30, 20, 10 become 20, 10, 30, then
    // 10, 20, 30.
    for (unsigned pass = 1; pass < n; ++pass) {
        // Written as p + 1 < n because n - 1 would wrap for an empty table.
        for (unsigned p = 0; p + 1 < n; ++p) {
            auto& earlier = eventTable.slots[p];
            auto& later = eventTable.slots[p + 1];
            if (later->eventMinute() < earlier->eventMinute())
                std::swap(earlier, later);
        }
    }
    tell(TableChange::Sorted);
}

void clearEvents()
{
    for (unsigned p = 0; p < eventTable.count; ++p)
        eventTable.slots[p].reset();
    eventTable.count = 0;
    tell(TableChange::Cleared);
}

void buildBuiltInCalendar()
{
    static constexpr const char* SoundFile = "DEFAULT.WAV";
    clearEvents();
    appendEvent(makeEvent({.onToDoList = 1,
                           .toDoDaysAhead = 14,
                           .month = 12,
                           .day = 25,
                           .year = EveryYear,
                           .reminderKind = ReminderBoth,
                           .daysBefore = 14,
                           .soundFile = SoundFile,
                           .name = "Christmas"}));
    appendEvent(makeEvent({.onToDoList = 1,
                           .toDoDaysAhead = 6,
                           .month = 1,
                           .day = 1,
                           .year = EveryYear,
                           .reminderKind = ReminderBoth,
                           .daysBefore = 14,
                           .soundFile = SoundFile,
                           .name = "New Years"}));
    appendEvent(makeEvent({.onToDoList = 1,
                           .toDoDaysAhead = 7,
                           .month = 9,
                           .day = 12,
                           .year = EveryYear,
                           .reminderKind = ReminderBoth,
                           .daysBefore = 14,
                           .soundFile = SoundFile,
                           .name = "Quen's Birthday"}));
    // Listeners have heard Cleared and an Added for each stored event by now; Sorted comes last.
    sortEvents();
}
