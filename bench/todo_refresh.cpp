// Rebuilding the To Do list over a full table of listed events, next to building the same
// text in a plain string (the floor).
#include "common/view_state.h"
#include "model/event_table.h"
#include "platform/seam/pmtest.h"
#include "todo/todo_list.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void fillTable()
{
    clearEvents();
    viewState.dates.today = CalendarDate{2024, 1, 15};
    for (int i = 0; i < MaxEvents; ++i)
        appendEvent(makeEvent({.onToDoList = 1,
                               .toDoDaysAhead = 7,
                               .month = 1,
                               .day = 1 + i % 28,
                               .year = 2023,
                               .hour = 9,
                               .reminderKind = ReminderVisual,
                               .soundFile = "DEFAULT.WAV",
                               .name = "Event number " + std::to_string(i)}));
    sortEvents();
}

void RefreshToDoList(benchmark::State& state)
{
    pmtest::Session session;
    viewState.handles.toDo.extra = WinCreateWindow(HWND_DESKTOP, WC_MLE, "", WS_VISIBLE, 0, 0, 300,
                                                   200, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
    fillTable();
    for (auto _ : state)
        refreshToDoList();
    if (ToDoLineCount != MaxEvents)
        state.SkipWithError("not every event listed");
    WinDestroyWindow(viewState.handles.toDo.extra);
    viewState.handles.toDo.extra = NULLHANDLE;
}
BENCHMARK(RefreshToDoList)->Unit(benchmark::kMicrosecond);

// The floor: the same text built in a string, with no window to hand it to.
void PlainStringFloor(benchmark::State& state)
{
    fillTable();
    for (auto _ : state) {
        std::string text;
        for (std::uint8_t i = 0; i < eventCount(); ++i) {
            text += "* ";
            text += eventAt(i)->name().value_or("");
            text += '\n';
        }
        text.pop_back();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(PlainStringFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
