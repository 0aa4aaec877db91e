// The running program's own sync: after loading, a few seconds after each change of the
// table (it listens to the table, model/event_table.h), every 5 minutes, and when a later start asks for it ("sync" request). The network
// work runs on a thread of its own over a copy of the table; the calendar window's timer takes
// its result and merges it on the main thread: the table is replaced by the synced copy only
// when it has not changed meanwhile (else the run is dropped and done again at once, which
// the state-based sync makes safe), and the month view and the To Do list are repainted.
// The sync state is written with every save of the calendar, so that state and file always
// agree.
#pragma once

#include "platform/pm.h"
#include "platform/pm_instance.h"

constexpr ULONG SyncTimerId = 1003;
constexpr ULONG SyncTickMs = 1000;
constexpr long SyncPeriodSeconds = 5 * 60;
constexpr long SyncAfterChangeSeconds = 3;

// After the calendar is loaded: starts syncing when the calendar has a sync set up (a
// problem with it is said on standard error, and the program runs without).
void startAutoSync();
// The calendar window's WM_TIMER for SyncTimerId.
MRESULT onSyncTimer(HWND hwnd);
// A later start's "sync": a sync now, answered with its summary line when it is done.
void syncOnRequest(HREQUEST request);
// After each save of the calendar file: the sync state that goes with it.
void saveSyncState();
// At shutdown: no further sync; a run under way is left to end by itself.
void stopAutoSync();
