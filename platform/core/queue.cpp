// The message queue, timers and the message loop of the program's one thread.
#include "platform/core/queue.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/driver.h"
#include "platform/core/window.h"

namespace pmcore {

namespace {

struct Queue {
    std::deque<QMSG> posted;
    std::vector<Timer> timers;
};

Queue& queue()
{
    static Queue q;
    return q;
}

IdleHook idleHook = nullptr;

bool inRange(ULONG msg, ULONG first, ULONG last)
{
    if (first == 0 && last == 0)
        return true;
    return msg >= first && msg <= last;
}

bool matchesWindow(HWND msgWindow, HWND filter)
{
    return filter == NULLHANDLE || msgWindow == filter || WinIsChild(msgWindow, filter);
}

QMSG makeMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    QMSG m{};
    m.hwnd = hwnd;
    m.msg = msg;
    m.mp1 = mp1;
    m.mp2 = mp2;
    m.time = ULONG(clockMs());
    return m;
}

// The window to paint next: the first in creation order (parents before their children)
// that is on the screen and has something invalid.
Window* windowToPaint(HWND filter)
{
    for (HWND h : allWindows()) {
        Window* w = findWindow(h);
        if (w && !w->invalid.empty() && isOnScreen(*w) && matchesWindow(h, filter))
            return w;
    }
    return nullptr;
}

}  // namespace

void postMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    queue().posted.push_back(makeMsg(hwnd, msg, mp1, mp2));
    if (hasDriver())
        driver().wake();
}

bool hasPostedMessages()
{
    return !queue().posted.empty();
}

void startTimer(HWND hwnd, ULONG id, ULONG interval)
{
    interval = std::max<ULONG>(interval, 1);
    auto& timers = queue().timers;
    int64_t due = clockMs() + interval;
    for (Timer& t : timers)
        if (t.hwnd == hwnd && t.id == id) {
            t.interval = interval;
            t.due = due;
            return;
        }
    timers.push_back(Timer{hwnd, id, interval, due, false});
}

bool stopTimer(HWND hwnd, ULONG id)
{
    auto& timers = queue().timers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers.end())
        return false;
    timers.erase(it);
    return true;
}

void stopTimersOf(HWND hwnd)
{
    auto& timers = queue().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer& t) { return t.hwnd == hwnd; }),
                 timers.end());
}

int64_t nextTimerDue()
{
    int64_t next = -1;
    for (const Timer& t : queue().timers)
        if (next < 0 || t.due < next)
            next = t.due;
    return next;
}

bool takeMessage(QMSG& out, HWND filter, ULONG first, ULONG last, bool remove)
{
    Queue& q = queue();
    // 1. Posted messages, in order. Those for windows destroyed since are dropped.
    for (auto it = q.posted.begin(); it != q.posted.end();) {
        if (it->hwnd != NULLHANDLE && !findWindow(it->hwnd)) {
            it = q.posted.erase(it);
            continue;
        }
        if ((filter == NULLHANDLE || it->hwnd == NULLHANDLE || matchesWindow(it->hwnd, filter)) &&
            inRange(it->msg, first, last)) {
            out = *it;
            if (remove)
                q.posted.erase(it);
            return true;
        }
        ++it;
    }
    // 2. One WM_TIMER of the timer due first. A tick is made when it is taken, so at most one
    //    per timer ever waits and ticks missed while the thread was busy are not piled up.
    if (inRange(WM_TIMER, first, last)) {
        int64_t now = clockMs();
        Timer* due = nullptr;
        for (Timer& t : q.timers)
            if (t.due <= now && matchesWindow(t.hwnd, filter) && (!due || t.due < due->due))
                due = &t;
        if (due) {
            out = makeMsg(due->hwnd, WM_TIMER, MPFROMLONG(LONG(due->id)), MPVOID);
            if (remove) {
                due->due += due->interval;
                if (due->due <= now)
                    due->due = now + due->interval;
            }
            return true;
        }
    }
    // 3. WM_PAINT while a window has an invalid region (it stays until validated).
    if (inRange(WM_PAINT, first, last)) {
        if (Window* w = windowToPaint(filter)) {
            out = makeMsg(w->hwnd, WM_PAINT, MPVOID, MPVOID);
            return true;
        }
    }
    return false;
}

void setIdleHook(IdleHook hook)
{
    idleHook = hook;
}

void processPendingEvents()
{
    if (hasDriver())
        driver().waitForEvents(0);
}

void waitForWork(const std::function<bool()>& stop)
{
    QMSG probe;
    for (;;) {
        processPendingEvents();
        if ((stop && stop()) || takeMessage(probe, NULLHANDLE, 0, 0, false))
            return;
        if (!hasDriver())
            return;
        // Asleep until the next timer is due or input arrives: no wake-up in between.
        int timeout = -1;
        int64_t due = nextTimerDue();
        if (due >= 0 && !isVirtualClock())
            timeout = int(std::clamp<int64_t>(due - clockMs(), 0, INT32_MAX));
        // Under the virtual clock time moves only when the test seam advances it.
        if (isVirtualClock()) {
            if (!idleHook || !idleHook())
                driver().waitForEvents(10);
            return;
        }
        driver().waitForEvents(timeout);
    }
}

MRESULT dispatchMessage(const QMSG& msg)
{
    if (msg.hwnd == NULLHANDLE)
        return MRVOID;
    Window* w = findWindow(msg.hwnd);
    if (!w)
        return MRVOID;
    if (msg.msg == WM_PAINT) {
        // A procedure that neither began painting nor validated leaves the region as it was:
        // it counts as painted, or the paint would come back for ever. What a procedure
        // invalidates while painting stays for the next WM_PAINT.
        Region before = w->invalid;
        ULONG validations = w->validations;
        MRESULT r = sendMessage(msg.hwnd, msg.msg, msg.mp1, msg.mp2);
        if (Window* again = findWindow(msg.hwnd); again && again->validations == validations)
            for (const RECTL& rc : before.rects())
                again->invalid.subtract(rc);
        return r;
    }
    return sendMessage(msg.hwnd, msg.msg, msg.mp1, msg.mp2);
}

void resetQueue()
{
    Queue& q = queue();
    q.posted.clear();
    q.timers.clear();
}

}  // namespace pmcore
