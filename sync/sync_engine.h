// The two-way sync of the event table with one calendar collection, state-based: each UID's
// event as last synced (SyncState) tells what changed here and what changed there, so that
// each change goes the one way it has to, a change on both sides keeps both versions, and a
// run cut short anywhere (a failure, a kill) is finished by the next without loss or double.
// Plain C++ over the model and the iCalendar room; the server is an interface, so that the
// engine runs without a network in its tests.
#pragma once

#include "model/event.h"
#include "sync/sync_state.h"

#include <cstddef>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// What ends a sync: the server cannot be reached, refuses the login, answers with an error or
// with what cannot be read. Nothing of the run is kept; the next run starts from the state.
struct SyncFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ServerResource {
    std::string href;
    std::string etag;
};

// The collection's resources that changed since a sync token (or all of them).
struct ServerListing {
    bool complete = false;  // present holds every resource: any other is gone
    std::vector<ServerResource> present;  // changed (or all) resources with their ETags
    std::vector<std::string> removed;     // hrefs gone since the token
    std::string token;                    // the token to ask with next time, or empty
};

struct FetchedResource {
    std::string href;
    std::string etag;
    std::string text;
};

struct WriteOutcome {
    enum Kind {
        Done,      // written (or, for a deletion, gone)
        Changed,   // 412: the server's copy is not the one named
        Refused,   // the server refuses this one resource; it stays pending
    } kind = Done;
    std::string etag;  // the new ETag of a written resource, when the server gave it
};

class SyncServer {
public:
    virtual ~SyncServer() = default;
    // Throw SyncFailure when they fail as a whole.
    virtual ServerListing list(const std::string& token) = 0;
    // The resources at hrefs; one gone meanwhile is left out.
    virtual std::vector<FetchedResource> fetch(const std::vector<std::string>& hrefs) = 0;
    // ifMatch empty: only when no resource is at href (If-None-Match: *); "*": only when one
    // is (for a server that gives no ETags, once its copy is known to be the last synced).
    virtual WriteOutcome put(const std::string& href, const std::string& text,
                             const std::string& ifMatch) = 0;
    virtual WriteOutcome remove(const std::string& href, const std::string& ifMatch) = 0;
    // Where a new event of this UID goes.
    virtual std::string hrefFor(const std::string& uid) = 0;
};

struct SyncCounts {
    std::size_t sent = 0, received = 0, deletedHere = 0, deletedThere = 0, conflicts = 0;
    std::size_t pending = 0;  // local changes the server refused: sent again next time
    bool tableChanged = false;
};

// "sent 3, received 2, deleted 1 here, 0 on the server, 0 conflicts"
std::string syncSummary(const SyncCounts& counts);

// What a conflict makes of the name of the version kept from this computer: " (this
// computer)" after the name, cut so that the whole fits the name's 80 characters.
std::string conflictName(const std::string& name);

// The events a sync works on: a copy of the table, so that a sync on a thread of its own
// never touches the table the windows show. At most MaxEvents.
using EventList = std::vector<std::unique_ptr<Event>>;

// Syncs events with the server, updating state. New events are on the To Do list daysAhead
// days ahead, as imported ones are; now is the moment "next occurrence" and "nearest
// upcoming" count from. On SyncFailure the caller keeps neither the events nor the state.
SyncCounts syncEvents(SyncServer& server, SyncState& state, EventList& events, int daysAhead,
                      std::time_t now);

// A copy of the event table (each event given a UID first); the table replaced by events,
// sorted; and the table's UIDs and lines as one text, which tells whether it has changed.
EventList copyOfTable();
void replaceTable(EventList events);
std::string tableFingerprint();
