// The quick reminder's redraw for a day with ten events, next to its floor: the same fill and
// eleven texts drawn straight into an image with QPainter. And a month navigation, from the
// click to the repainted window, next to a full paint of the month. Headless.
#include "app/quick_reminder.h"
#include "app/calendar_window.h"
#include "app/pointer_input.h"
#include "bench/floor/text_box_floor.h"
#include "common/view_state.h"
#include "model/event_table.h"
#include "model/settings.h"
#include "platform/pm.h"
#include "platform/seam/pmtest.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr LONG Width = 1024;
constexpr LONG Height = 768;

HWND calendarWindow(HAB hab)
{
    WinRegisterClass(hab, "BenchPointer", calendarWindowProc, CS_SIZEREDRAW, 0);
    HWND hwnd = WinCreateWindow(HWND_DESKTOP, "BenchPointer", "", WS_VISIBLE, 0, 0, Width, Height,
                                NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    viewState.handles.calendar.client = hwnd;
    viewState.dates.today = {2024, 3, 15};
    viewState.dates.displayedYear = 2024;
    viewState.dates.displayedMonth = 3;
    clearEvents();
    for (int i = 0; i < 10; ++i)
        appendEvent(makeEvent({.completed = i % 2,
                               .month = 3,
                               .day = 12,
                               .year = 2024,
                               .hour = 9,
                               .reminderKind = 4,
                               .name = "Benchmark event number " + std::to_string(i)}));
    pmtest::runUntilIdle();
    return hwnd;
}

void BM_QuickReminderTenEvents(benchmark::State& state)
{
    pmtest::Session session;
    settings = Settings{};
    HWND hwnd = calendarWindow(session.layer.hab);
    for (auto _ : state)
        drawQuickReminder(hwnd, 12);
    clearEvents();
}
BENCHMARK(BM_QuickReminderTenEvents)->Unit(benchmark::kMicrosecond);

// The floor: one fill and eleven lines of text straight into an image of the box's size.
void BM_FloorQuickReminderIntoImage(benchmark::State& state)
{
    pmtest::Session session;
    TextBoxFloor floor(int(Width * 5 / 7), int(Height / 7));
    for (auto _ : state)
        floor.draw();
}
BENCHMARK(BM_FloorQuickReminderIntoImage)->Unit(benchmark::kMicrosecond);

void BM_MonthNavigationClickToPaint(benchmark::State& state)
{
    pmtest::Session session;
    settings = Settings{};
    HWND hwnd = calendarWindow(session.layer.hab);
    LONG y = LONG(viewState.layout.titleBottom + viewState.layout.titleHeight / 2);
    LONG x = LONG(viewState.layout.gridWidth * 0.965);
    for (auto _ : state) {
        WinSendMsg(hwnd, WM_BUTTON1CLICK, MPFROM2SHORT(USHORT(x), USHORT(y)), MPVOID);
        WinUpdateWindow(hwnd);
    }
    clearEvents();
}
BENCHMARK(BM_MonthNavigationClickToPaint)->Unit(benchmark::kMicrosecond);

void BM_FullMonthPaint(benchmark::State& state)
{
    pmtest::Session session;
    settings = Settings{};
    HWND hwnd = calendarWindow(session.layer.hab);
    for (auto _ : state) {
        WinInvalidateRect(hwnd, nullptr, FALSE);
        WinUpdateWindow(hwnd);
    }
    clearEvents();
}
BENCHMARK(BM_FullMonthPaint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
