// The table of every event of the open calendar, and the built-in calendar.
#pragma once

#include "model/event.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

constexpr std::uint8_t MaxEvents = 254;

// Shown by the callers that are about to add an event when roomForEvent() fails.
inline constexpr const char* NoRoomMessage =
    "Sorry!  There is no more room for an additional calendar entry.  Please delete old "
    "entries and try again.";

// Owns its events; positions 0 to count - 1 are occupied, without holes.
struct EventTable {
    std::array<std::unique_ptr<Event>, MaxEvents> slots;
    std::uint8_t count = 0;
};

extern EventTable eventTable;

std::uint8_t eventCount();
// The event at a 0-based position, or null past the end. A position is valid only until the
// next change of the table.
Event* eventAt(std::uint8_t position);

// The room test: true while another event fits.
bool roomForEvent();

// Stores event last and takes it over; the caller has passed the room test. Does not sort.
void appendEvent(std::unique_ptr<Event> event);
// Destroys the last event: undoes the caller's own appendEvent before any sort.
void removeLastEvent();
// Destroys the event at position and closes the gap, keeping the order of the rest.
void removeEventAt(std::uint8_t position);
// Where event stands now, or none when it has left the table: after anything that may have
// re-sorted the table, an event is found again by its identity, never by its old position.
std::optional<std::uint8_t> positionOfEvent(const Event* event);
// Orders by eventMinute, ascending and unsigned; events at the same minute keep their order.
void sortEvents();
void clearEvents();
// Empties the table, then holds the three built-in events, sorted.
void buildBuiltInCalendar();

// What changed in the table, as its listeners are told after each change.
enum class TableChange {
    Added,    // appendEvent
    Changed,  // an event changed in place, or put in another's place (tableEventChanged)
    Removed,  // removeEventAt, removeLastEvent
    Sorted,   // sortEvents
    Cleared,  // clearEvents
};
using TableListener = std::function<void(TableChange)>;
// Adds a listener; the number returned takes it away again.
int listenToTable(TableListener listener);
void stopListeningToTable(int id);
// Said by the code that changes an event in place or replaces one in its slot: the event's
// setters store and tell nobody.
void tableEventChanged();
