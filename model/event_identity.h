// Every event's identity: an iCalendar UID that stays with the event in memory and is kept
// across runs in a state file of ours beside nothing the calendar file holds. At load each
// event line gets back the UID stored for an equal line (equal lines in their order); a line
// that has changed since, or a missing or damaged state file, only means new UIDs.
#pragma once

#include "model/event.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

// What follows the random part of the UIDs this program makes.
inline constexpr const char* UidDomain = "@nudgelet";
// Longest UID this program keeps, in bytes; longer ones (and any with control characters) are
// replaced by a UID derived from them.
constexpr std::size_t MaxUidBytes = 255;

// A new random UID: a version 4 UUID followed by UidDomain.
std::string newUid();
// A UID that depends only on content, so that the same content always gives the same UID.
std::string derivedUid(std::string_view content);
// Whether uid can be kept as it is: 1 to MaxUidBytes bytes, no control characters.
bool acceptableUid(std::string_view uid);
// The event's UID; one that has none is given a new one first.
const std::string& identityOf(Event& event);

// The UIDs of a state file, by the event line they were stored for.
class StoredIdentities {
public:
    StoredIdentities() = default;
    // Reads a state file's text; lines that do not parse are left out, a text without the
    // header gives no identities at all.
    explicit StoredIdentities(std::string_view stateText);
    // The next UID stored for an event line equal to line, or a new one when there is none
    // left. A UID is never handed out twice.
    std::string take(std::string_view line);

private:
    std::unordered_map<std::string, std::deque<std::string>> byLine_;
    std::unordered_set<std::string> handedOut_;
};

// The state file's text for the event table: every event's line and UID, in table order.
// Events without a UID get one.
std::string formatIdentities();

// Where the identities of the calendar file at calendarPath are kept:
// $XDG_STATE_HOME/nudgelet/ (or ~/.local/state/nudgelet/), named after the calendar's real
// path. Empty when neither variable gives a place.
std::string identityStatePath(const std::string& calendarPath);
// The stored text for calendarPath, or empty when there is none.
std::string readIdentities(const std::string& calendarPath);
// Writes the table's identities for calendarPath with the calendar's safe write; false when
// that fails (the UIDs of this run are then new at the next).
bool writeIdentities(const std::string& calendarPath);
