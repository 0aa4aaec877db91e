// The one message queue of the program's thread: posted messages, timers and paint requests,
// and the loop primitive that WinGetMsg and every modal loop share.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "platform/pm.h"

namespace pmcore {

struct Timer {
    HWND hwnd = NULLHANDLE;
    ULONG id = 0;
    ULONG interval = 0;
    int64_t due = 0;       // clock milliseconds of the next tick
    bool pending = false;  // a WM_TIMER of this timer waits to be taken
};

// Adds a posted message; wakes a waiting loop.
void postMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
bool hasPostedMessages();

// Timers: starting an existing (window, id) restarts it with the new interval.
void startTimer(HWND hwnd, ULONG id, ULONG interval);
bool stopTimer(HWND hwnd, ULONG id);
void stopTimersOf(HWND hwnd);
// Clock milliseconds of the earliest due time, or -1 without timers.
int64_t nextTimerDue();

// Takes the next message PM's way: a posted message, else a WM_TIMER of a due timer (the
// earliest due first), else a WM_PAINT for an invalid visible window. False when nothing is
// there. filter/first/last as WinPeekMsg (0 = all).
bool takeMessage(QMSG& msg, HWND filter = NULLHANDLE, ULONG first = 0, ULONG last = 0,
                 bool remove = true);

// Blocks in the driver's event processing until takeMessage would find something (input
// events are dispatched meanwhile, as they arrive) or the stop condition holds.
void waitForWork(const std::function<bool()>& stop);

// Under the virtual clock nothing happens by itself: when a wait finds no work, the idle hook
// (the test seam's) runs; it returns true when it did something (moved the clock, sent input,
// posted a message).
using IdleHook = bool (*)();
void setIdleHook(IdleHook hook);

// Processes the driver's pending events without waiting.
void processPendingEvents();

// Dispatches one message to its window (WM_TIMER and WM_PAINT included).
MRESULT dispatchMessage(const QMSG& msg);

// Drops every message and timer (at WinDestroyMsgQueue).
void resetQueue();

}  // namespace pmcore
