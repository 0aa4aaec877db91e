// One sync with the configured server.
#include "sync/server_sync.h"

#include "platform/pm_module.h"
#include "sync/caldav.h"

#include <ctime>

// Runs one sync from configuration to outcome: it sets up a CalDavClient, finds the calendar
// collection if state doesn't already hold it for this address, and lets syncEvents() do the
// exchange. SyncFailure and ModuleUnavailable end up as text in outcome.error.
SyncOutcome syncWithServer(const SyncConfig& config, const std::string& password,
                           SyncState& state, EventList& events, int daysAhead)
{
    HttpOptions options;
    options.user = config.user;
    options.password = password;
    options.timeoutSeconds = config.timeoutSeconds;
    options.allowPlainHttp = config.allowHttp;
    CalDavClient client(options);
    SyncOutcome outcome;
    try {
        if (state.source != config.url || state.collection.empty()) {
            const std::string collection = client.discover(config.url);
            // A changed address that leads to the same collection keeps the sync state; for a
            // different collection the old state means nothing, so it starts afresh.
            if (collection != state.collection)
                state = SyncState{};
            state.source = config.url;
            state.collection = collection;
        }
        client.useCollection(state.collection);
        outcome.counts = syncEvents(client, state, events, daysAhead, std::time(nullptr));
        outcome.ok = true;
    } catch (const SyncFailure& failure) {
        outcome.error = failure.what();
    } catch (const ModuleUnavailable& unavailable) {
        outcome.error = unavailable.what();
    }
    // Read after the try block, so a failed sync reports its requests too.
    outcome.requests = client.requests();
    return outcome;
}
