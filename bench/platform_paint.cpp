// How long the window layer takes for a month-view-sized paint (42 cells with fills, boxes and
// word-broken text through WM_PAINT) and for sending and posting messages.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/pm.h"

namespace {

// The benchmarks share one lazily built layer that holds the anchor block, the message queue and a
// visible month window. The paint benchmark invalidates that window and forces WM_PAINT, which
// monthProc answers with a fixed drawing. The two message benchmarks create a small hidden window
// of their own on the same layer and drive countingProc, one by a direct send, the other through
// the queue.
constexpr LONG Width = 700, Height = 480;

MRESULT monthProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg != WM_PAINT)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    RECTL update;
    HPS ps = WinBeginPaint(hwnd, NULLHANDLE, &update);
    WinFillRect(ps, &update, CLR_PALEGRAY);
    // Whole pixels: 700 / 7 = 100 wide and 440 / 6 = 73 high, the remainder dropped.
    LONG cw = Width / 7, rh = (Height - 40) / 6;
    for (int cell = 0; cell < 42; ++cell) {
        // Row 0 is the top one, and y grows upwards, hence 5 minus the row. Cell 8 starts at x
        // 100, y 292, and its box runs from (101, 293) to (198, 363).
        LONG x0 = (cell % 7) * cw, y0 = (5 - cell / 7) * rh;
        POINTL from{x0 + 1, y0 + 1}, to{x0 + cw - 2, y0 + rh - 2};
        GpiSetColor(ps, CLR_WHITE);
        GpiMove(ps, &from);
        GpiBox(ps, DRO_FILL, &to, 0, 0);
        GpiSetColor(ps, CLR_DARKGRAY);
        GpiBox(ps, DRO_OUTLINE, &to, 0, 0);
        RECTL line{x0 + 2, y0 + rh - 18, x0 + cw - 2, y0 + rh - 2};
        for (const char* text : {"Dentist at ten", "Call the plumber about the sink", "Birthday"}) {
            WinDrawText(ps, -1, text, &line, CLR_BLACK, CLR_WHITE, DT_WORDBREAK | DT_TOP);
            // Moves the 16-pixel text band down by 14, so neighbouring lines overlap by two
            // pixels.
            line.yTop -= 14;
            line.yBottom -= 14;
        }
    }
    WinEndPaint(ps);
    return MRVOID;
}

struct Layer {
    Layer()
    {
        // Set here because BENCHMARK_MAIN leaves no room for it, and it must come before
        // WinInitialize.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "BenchMonth", monthProc, CS_SIZEREDRAW, 0);
        hwnd = WinCreateWindow(HWND_DESKTOP, "BenchMonth", "bench", WS_VISIBLE, 0, 0, Width, Height,
                               NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    }
    HAB hab;
    HMQ hmq;
    HWND hwnd;
};

Layer& layer()
{
    // Built on the first call and then reused, also when the library runs a benchmark function
    // again with more iterations.
    static Layer l;
    return l;
}

void BM_MonthSizedPaint(benchmark::State& state)
{
    Layer& l = layer();
    for (auto _ : state) {
        WinInvalidateRect(l.hwnd, nullptr, FALSE);
        WinUpdateWindow(l.hwnd);
    }
}
BENCHMARK(BM_MonthSizedPaint)->Unit(benchmark::kMillisecond);

MRESULT countingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_USER)
        return MRFROMLONG(LONGFROMMP(mp1) + 1);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void BM_SendMessage(benchmark::State& state)
{
    Layer& l = layer();
    WinRegisterClass(l.hab, "BenchCount", countingProc, 0, 0);
    HWND w = WinCreateWindow(HWND_DESKTOP, "BenchCount", "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP,
                             2, nullptr, nullptr);
    LONG n = 0;
    // Each reply is the next argument, so n ends as the number of sends: 0 gives 1, 1 gives 2.
    for (auto _ : state)
        n = LONG(LONGFROMMR(WinSendMsg(w, WM_USER, MPFROMLONG(n), MPVOID)));
    benchmark::DoNotOptimize(n);
    WinDestroyWindow(w);
}
BENCHMARK(BM_SendMessage);

void BM_PostAndGetMessage(benchmark::State& state)
{
    Layer& l = layer();
    WinRegisterClass(l.hab, "BenchCount", countingProc, 0, 0);
    HWND w = WinCreateWindow(HWND_DESKTOP, "BenchCount", "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP,
                             2, nullptr, nullptr);
    QMSG q;
    for (auto _ : state) {
        // Posting first gives WinGetMsg something to return; on an empty queue it would wait.
        WinPostMsg(w, WM_USER, MPVOID, MPVOID);
        WinGetMsg(l.hab, &q, NULLHANDLE, 0, 0);
        WinDispatchMsg(l.hab, &q);
    }
    // The layer outlives this run, so the window has to be destroyed here or one would pile up per
    // run.
    WinDestroyWindow(w);
}
BENCHMARK(BM_PostAndGetMessage);

}  // namespace

BENCHMARK_MAIN();
