// The minute clock's due check over a full table of 254 events, none of them due, next to the
// floor: a plain loop reading the same fields of the same events.
#include "common/view_state.h"
#include "model/event_table.h"
#include "platform/pm.h"
#include "platform/seam/pmtest.h"
#include "remind/minute_clock.h"

#include <benchmark/benchmark.h>

namespace {

// The window is there only to give the check a real client handle; messages sent to it get default
// handling.
MRESULT clientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Both benchmarks start from this table, so their times compare like with like. Days run from 1 to
// 28 (i = 27 gives 28, i = 28 gives 1 again), which December always has.
void fillTable()
{
    clearEvents();
    for (int i = 0; i < MaxEvents; ++i)
        appendEvent(makeEvent({.toDoDaysAhead = 7,
                               .month = 12,
                               .day = 1 + i % 28,
                               .year = 2030,
                               .hour = i % 24,
                               .minute = i % 60,
                               .reminderOn = 1,
                               .reminderKind = 4,
                               .remindByMinutes = 1,
                               .minutesBefore = 10,
                               .soundFile = "DEFAULT.WAV",
                               .name = "not yet"}));
}

void BM_DueCheck(benchmark::State& state)
{
    pmtest::Session session;
    // Over four years before the earliest event, 1 December 2030, so no reminder comes due while
    // timing.
    pmtest::setClock(2026, 6, 10, 10, 16, 0);
    fillTable();
    WinRegisterClass(session.layer.hab, "BenchClient", clientProc, 0, 0);
    viewState.handles.hab = session.layer.hab;
    viewState.handles.calendar.client =
        WinCreateWindow(HWND_DESKTOP, "BenchClient", "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 1,
                        nullptr, nullptr);
    viewState.clock.firstTickPending = false;
    // The handler is called directly, so no message queue time is counted.
    for (auto _ : state)
        checkDueReminders(viewState.handles.calendar.client, WM_TIMER, MPFROMSHORT(MinuteTimerId),
                          MPVOID);
    clearEvents();
}
BENCHMARK(BM_DueCheck);

void BM_Floor_LoopOverEvents(benchmark::State& state)
{
    fillTable();
    // The same minute as the other benchmark's clock, worked out once outside the timed loop.
    std::uint32_t now = MinuteNumber(2026, 6, 10, 10, 16);
    for (auto _ : state) {
        int due = 0;
        // The 8-bit index suffices for 254 events; with a count above 255 it would wrap and never
        // end.
        for (std::uint8_t i = 0; i < eventCount(); ++i) {
            const Event* e = eventAt(i);
            due += e->reminderOn() && !e->completed() && e->reminderMinute() <= now;
        }
        // Keeps the otherwise unused sum, and so the loop, from being optimised away.
        benchmark::DoNotOptimize(due);
    }
    clearEvents();
}
BENCHMARK(BM_Floor_LoopOverEvents);

}  // namespace

BENCHMARK_MAIN();
