// One sync of events with the collection a configuration names: the collection found (once,
// then kept in the state), the engine run over the CalDAV client. What --sync and the running
// program's sync thread both do; it touches nothing but its arguments.
#pragma once

#include "sync/sync_config.h"
#include "sync/sync_engine.h"

#include <cstddef>
#include <string>

struct SyncOutcome {
    bool ok = false;
    std::string error;  // when not ok: why (nothing of the run may be kept)
    SyncCounts counts;
    std::size_t requests = 0;
};

SyncOutcome syncWithServer(const SyncConfig& config, const std::string& password,
                           SyncState& state, EventList& events, int daysAhead);
