// The running program's sync thread and its merge.
#include "app/auto_sync.h"

#include "common/view_state.h"
#include "model/calendar_file.h"
#include "model/event_table.h"
#include "model/settings.h"
#include "sync/server_sync.h"
#include "sync/sync_config.h"
#include "todo/todo_list.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace {

struct Job {
    SyncConfig config;
    std::string password;
    SyncState state;
    EventList events;
    int daysAhead = 0;
};

struct Done {
    SyncOutcome outcome;
    SyncState state;
    EventList events;
};

struct AutoSync {
    bool on = false;
    bool stopped = false;
    bool told = false;     // the table told of a change since the last look
    bool merging = false;  // the sync's own replacement of the table, not a change here
    int listener = 0;
    std::string calendar;
    SyncConfig config;
    std::string password;
    SyncState state;
    std::time_t due = 0;
    std::string fingerprint;   // the table as last synced or sent to a sync
    std::string sentFingerprint;
    std::optional<std::future<Done>> running;
    std::vector<HREQUEST> waiting;  // later starts waiting for the summary
};

AutoSync autoSync;

void answerWaiting(bool ok, const std::string& text)
{
    for (HREQUEST request : autoSync.waiting)
        InstReply(request, ok, text.c_str());
    autoSync.waiting.clear();
}

void startRun()
{
    auto job = std::make_shared<Job>();
    job->config = autoSync.config;
    job->password = autoSync.password;
    job->state = autoSync.state;
    job->events = copyOfTable();
    job->daysAhead = settings.DaysInAdvance;
    autoSync.sentFingerprint = tableFingerprint();
    autoSync.running = std::async(std::launch::async, [job] {
        Done done;
        done.outcome = syncWithServer(job->config, job->password, job->state, job->events,
                                      job->daysAhead);
        done.state = std::move(job->state);
        done.events = std::move(job->events);
        return done;
    });
    autoSync.due = std::time(nullptr) + SyncPeriodSeconds;
}

void merge(Done done)
{
    if (!done.outcome.ok) {
        std::fprintf(stderr, "nudgelet: sync: %s\n", done.outcome.error.c_str());
        answerWaiting(false, done.outcome.error);
        return;
    }
    if (tableFingerprint() != autoSync.sentFingerprint) {
        // Changed here while the run was out: dropped, and done again over the new table.
        autoSync.due = std::time(nullptr);
        return;
    }
    autoSync.state = std::move(done.state);
    if (done.outcome.counts.tableChanged) {
        autoSync.merging = true;
        replaceTable(std::move(done.events));
        autoSync.merging = false;
        WinInvalidateRegion(viewState.handles.calendar.client, NULLHANDLE, FALSE);
        refreshToDoList();
    }
    autoSync.fingerprint = tableFingerprint();
    answerWaiting(true, syncSummary(done.outcome.counts));
}

}  // namespace

void startAutoSync()
{
    const std::string calendar = currentCalendarName();
    std::string problem;
    const std::optional<SyncConfig> config = readSyncConfig(calendar, problem);
    if (!config) {
        if (!problem.empty())
            std::fprintf(stderr, "nudgelet: %s; the calendar is not synced\n", problem.c_str());
        return;
    }
    const std::optional<std::string> password = syncPassword(*config, problem);
    if (!password) {
        std::fprintf(stderr, "nudgelet: %s; the calendar is not synced\n", problem.c_str());
        return;
    }
    autoSync.on = true;
    autoSync.calendar = calendar;
    autoSync.config = *config;
    autoSync.password = *password;
    autoSync.state = readSyncState(calendar);
    autoSync.fingerprint = tableFingerprint();
    autoSync.due = std::time(nullptr);
    autoSync.listener = listenToTable([](TableChange) {
        if (!autoSync.merging)
            autoSync.told = true;
    });
    WinStartTimer(viewState.handles.hab, viewState.handles.calendar.client, SyncTimerId, SyncTickMs);
}

MRESULT onSyncTimer(HWND)
{
    if (!autoSync.on || autoSync.stopped)
        return MRVOID;
    if (autoSync.running) {
        // A dialog that holds an event open keeps the table as it is until it closes.
        if (autoSync.running->wait_for(std::chrono::seconds(0)) != std::future_status::ready ||
            !WinIsWindowEnabled(viewState.handles.calendar.frame))
            return MRVOID;
        Done done = autoSync.running->get();
        autoSync.running.reset();
        merge(std::move(done));
        return MRVOID;
    }
    const std::time_t now = std::time(nullptr);
    // Told of a change: a sync a few seconds later, unless the table is as last synced
    // (an edit cancelled, a sort that moved nothing).
    if (autoSync.told) {
        autoSync.told = false;
        if (const std::string table = tableFingerprint(); table != autoSync.fingerprint) {
            autoSync.fingerprint = table;
            autoSync.due = std::min(autoSync.due, now + SyncAfterChangeSeconds);
        }
    }
    if (now >= autoSync.due)
        startRun();
    return MRVOID;
}

void syncOnRequest(HREQUEST request)
{
    if (!autoSync.on || autoSync.stopped) {
        InstReply(request, FALSE, "this calendar has no sync set up in the running Nudgelet");
        return;
    }
    autoSync.waiting.push_back(request);
    if (!autoSync.running)
        autoSync.due = 0;
}

void saveSyncState()
{
    if (autoSync.on)
        writeSyncState(autoSync.calendar, autoSync.state);
}

void stopAutoSync()
{
    if (!autoSync.on || autoSync.stopped)
        return;
    WinStopTimer(viewState.handles.hab, viewState.handles.calendar.client, SyncTimerId);
    stopListeningToTable(autoSync.listener);
    answerWaiting(false, "the program is ending");
    autoSync.stopped = true;
    // A run still out is waited for: its thread holds nothing of the windows' and ends
    // within the network timeout.
    autoSync.running.reset();
}
