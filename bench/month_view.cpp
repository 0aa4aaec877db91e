// One full paint of a 1024 x 768 calendar window with 254 events and every drawing option on,
// next to the floor: one fill of the same window and 31 text draws in the same font, painted
// through the same begin and end of painting. Headless, on the offscreen platform.
#include "view/month_view.h"
#include "common/view_state.h"
#include "model/event.h"
#include "model/event_table.h"
#include "model/settings.h"
#include "platform/pm.h"
#include "platform/seam/pmtest.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Two window procedures serve windows of the same size: one hands WM_PAINT to the real month view,
// the other draws a bare minimum itself. Each benchmark opens its own session, creates its window
// through the same helper and times the same repaint loop, so the two results can be compared.
constexpr LONG Width = 1024;
constexpr LONG Height = 768;
const char* const Font = "10.Helv";

MRESULT calendarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_PAINT)
        return paintCalendarWindow(hwnd);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The least any month view paint must do: clear the window and draw 31 numbers.
MRESULT floorProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_PAINT) {
        RECTL update;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
        WinFillRect(hps, &update, CLR_PALEGRAY);
        // Cells are about 146.3 by 124.7 pixels, below a 20-pixel strip at the top. For d = 8 (day
        // 9) the column and row are both 1, so the cell spans x 147 to 292 and y 498 to 622, with
        // y growing upwards.
        const float cw = Width / 7.0f, rh = (Height - 20) / 6.0f;
        for (int d = 0; d < 31; ++d) {
            char number[8];
            std::snprintf(number, sizeof number, "%2d", d + 1);
            RECTL cell = {static_cast<LONG>(cw * (d % 7) + 1), 0, 0,
                          static_cast<LONG>(Height - 21 - rh * (d / 7))};
            cell.xRight = static_cast<LONG>(cell.xLeft + cw - 1);
            cell.yBottom = static_cast<LONG>(cell.yTop - rh + 1);
            WinDrawText(hps, -1, number, &cell, CLR_BLACK, CLR_PALEGRAY, DT_RIGHT | DT_TOP);
        }
        WinEndPaint(hps);
        return MRFROMLONG(0);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

HWND makeWindow(HAB hab, const char* className, PFNWP proc)
{
    WinRegisterClass(hab, className, proc, CS_SIZEREDRAW, 0);
    HWND hwnd = WinCreateWindow(HWND_DESKTOP, className, "", WS_VISIBLE, 0, 0, Width, Height,
                                NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    // The length counts the terminating null.
    WinSetPresParam(hwnd, PP_FONTNAMESIZE, static_cast<ULONG>(std::strlen(Font) + 1),
                    const_cast<char*>(Font));
    // Handles the messages left by creation and the font change here, so that they stay out of the
    // timed loop.
    pmtest::runUntilIdle();
    return hwnd;
}

// 254 events over the displayed month: every day coloured, some all complete.
void fillTable()
{
    clearEvents();
    // Days wrap after 31: index 31 is on the 1st again. With 254 events, days 1 to 6 get nine each
    // and the others eight.
    for (int i = 0; i < MaxEvents; ++i)
        appendEvent(makeEvent({.completed = i % 3 == 0,
                               .month = 3,
                               .day = 1 + i % 31,
                               .year = 2024,
                               .hour = 9,
                               .reminderOn = 1,
                               .reminderKind = ReminderVisual,
                               .remindByMinutes = 1,
                               .name = "Benchmark event"}));
}

void everyOptionOn()
{
    settings = Settings{};
    settings.LabelDays = 1;
    settings.AbbrvWeekDays = 0;
    settings.AbbrvMonth = 0;
    settings.DayAlign = 3;
    settings.DrwBdrAroundDay = 1;
    settings.Drw3DCal = 1;
    settings.DrwCalBdrLines = 1;
    settings.HighlightToday = 1;
    viewState.dates.today = {2024, 3, 15};
    viewState.dates.displayedYear = 2024;
    viewState.dates.displayedMonth = 3;
}

void paintLoop(benchmark::State& state, HWND hwnd)
{
    for (auto _ : state) {
        // Without a fresh invalid area in each round, WinUpdateWindow would have nothing to paint.
        WinInvalidateRect(hwnd, nullptr, FALSE);
        WinUpdateWindow(hwnd);
    }
}

void BM_MonthViewFullPaint(benchmark::State& state)
{
    pmtest::Session session;
    // Options, dates and events come before the window, which is created visible and may already
    // paint while makeWindow runs the queue.
    everyOptionOn();
    fillTable();
    HWND hwnd = makeWindow(session.layer.hab, "BenchCalendar", calendarProc);
    paintLoop(state, hwnd);
    clearEvents();
}
BENCHMARK(BM_MonthViewFullPaint)->Unit(benchmark::kMicrosecond);

void BM_FloorFillAnd31Texts(benchmark::State& state)
{
    pmtest::Session session;
    HWND hwnd = makeWindow(session.layer.hab, "BenchFloor", floorProc);
    paintLoop(state, hwnd);
}
BENCHMARK(BM_FloorFillAnd31Texts)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // The final 0 keeps a platform already set in the environment. This must precede the
    // benchmarks, whose sessions start the window layer.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
