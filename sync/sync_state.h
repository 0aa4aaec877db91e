// What the last sync left: per UID the server resource's href, its ETag, the event line as
// last synced and the server's copy, so that the next sync tells a change here from a change
// there. Kept beside the identities in $XDG_STATE_HOME/nudgelet/, written with the safe write;
// it holds no password.
#pragma once

#include <map>
#include <string>

struct SyncRecord {
    std::string href;
    std::string etag;        // empty when the server gave none: fetched again before a write
    std::string line;        // the event line as last synced (empty when not here)
    std::string serverText;  // the server's iCalendar text as last seen
    bool here = true;        // false: left on the server, the table had no room for it
    friend bool operator==(const SyncRecord&, const SyncRecord&) = default;
};

struct SyncState {
    std::string source;      // the configured URL the collection was found from
    std::string collection;  // the calendar collection's URL these records belong to
    std::string token;       // the server's sync-token after the last sync, or empty
    std::map<std::string, SyncRecord> records;  // by UID
    friend bool operator==(const SyncState&, const SyncState&) = default;
};

std::string formatSyncState(const SyncState& state);
// A text that is not a state file gives an empty state (the next sync starts afresh, which
// sends nothing twice: resources are matched by UID and content).
SyncState parseSyncState(const std::string& text);

// The state file of the calendar at calendarPath, beside its identities; empty when there is
// no state folder.
std::string syncStatePath(const std::string& calendarPath);
SyncState readSyncState(const std::string& calendarPath);
bool writeSyncState(const std::string& calendarPath, const SyncState& state);
