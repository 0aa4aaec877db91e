// Opening the event editor on an event, on a real X display: WinDlgBox of dialog 7 from the
// call until the dialog and every one of its controls has had its first paint and the queue has
// come back to the program once more (by then the pixels have been handed to the X server),
// then dismissed. Its floor is bench/floor/editor_dialog_floor.cpp, a plain Qt dialog with
// the same widgets; bench/event_editor.sh runs the two on one display.
//
// The display: NUDGELET_BENCH_DISPLAY (":N") when set, otherwise an Xvfb of its own.
#include "edit/event_editor.h"
#include "app/startup.h"
#include "common/view_state.h"
#include "edit/event_editor_ids.h"
#include "model/event.h"
#include "model/event_table.h"
#include "model/settings.h"
#include "platform/pm.h"
#include "platform/seam/xdisplay.h"
#include "resources/resource_ids.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr ULONG WM_CHECKPAINTED = WM_USER + 1;

struct Open {
    HWND dialog = NULLHANDLE;
    bool checkPending = false;
    bool painted = false;
    Clock::time_point paintedAt;
    std::map<HWND, PFNWP> controlProcs;
    int windows = 0;
    LONG width = 0, height = 0;
};
Open* current = nullptr;

void descendants(HWND parent, std::vector<HWND>& out)
{
    for (HWND c = WinQueryWindow(parent, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT)) {
        out.push_back(c);
        descendants(c, out);
    }
}

bool allPainted(HWND dialog)
{
    std::vector<HWND> windows{dialog};
    descendants(dialog, windows);
    for (HWND h : windows)
        if (WinIsWindowVisible(h) && WinQueryUpdateRect(h, nullptr))
            return false;
    return true;
}

// After any paint of the dialog or a control: one check, taken from the queue after the
// paint has been counted and the driver's pending events (the flush to the screen) have run.
void paintSeen()
{
    if (current && !current->checkPending && !current->painted) {
        current->checkPending = true;
        WinPostMsg(current->dialog, WM_CHECKPAINTED, MPVOID, MPVOID);
    }
}

MRESULT controlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    PFNWP old = current->controlProcs.at(hwnd);
    MRESULT r = old(hwnd, msg, mp1, mp2);
    if (msg == WM_PAINT)
        paintSeen();
    return r;
}

MRESULT timedEditorProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: {
        current->dialog = hwnd;
        MRESULT r = eventEditorProc(hwnd, msg, mp1, mp2);
        std::vector<HWND> windows;
        descendants(hwnd, windows);
        current->windows = int(windows.size());
        RECTL rect{};
        WinQueryWindowRect(hwnd, &rect);
        current->width = rect.xRight;
        current->height = rect.yTop;
        for (HWND h : windows)
            current->controlProcs[h] = WinSubclassWindow(h, controlProc);
        return r;
    }
    case WM_PAINT: {
        MRESULT r = eventEditorProc(hwnd, msg, mp1, mp2);
        paintSeen();
        return r;
    }
    case WM_CHECKPAINTED:
        current->checkPending = false;
        if (allPainted(hwnd)) {
            current->painted = true;
            current->paintedAt = Clock::now();
            WinDismissDlg(hwnd, DID_CANCEL);
        }
        return MRVOID;
    }
    return eventEditorProc(hwnd, msg, mp1, mp2);
}

// The layer on the display, the program's resources and one event to edit.
struct Layer {
    Layer()
    {
        if (const char* given = std::getenv("NUDGELET_BENCH_DISPLAY")) {
            displayName = given;
        } else if (pmtest::XDisplay::xvfbInstalled() && server.start(1280, 1024)) {
            displayName = server.name();
        } else {
            return;
        }
        setenv("DISPLAY", displayName.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        unsetenv("WAYLAND_DISPLAY");
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        viewState.handles.hab = hab;
        viewState.handles.hmq = hmq;
        registerTemplates();
        settings = Settings{};
        clearEvents();
        appendEvent(makeEvent({.onToDoList = 1,
                               .toDoDaysAhead = 7,
                               .month = 3,
                               .day = 12,
                               .year = 2024,
                               .hour = 9,
                               .minute = 30,
                               .reminderOn = 1,
                               .reminderKind = ReminderVisual,
                               .remindByMinutes = 1,
                               .minutesBefore = 15,
                               .soundFile = "DEFAULT.WAV",
                               .name = "Dentist at half past nine"}));
        eventAt(0)->recomputeMinutes();
    }
    pmtest::XDisplay server;
    std::string displayName;
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
};

void BM_OpenEventEditor(benchmark::State& state)
{
    static Layer layer;
    if (!layer.hab) {
        state.SkipWithError("no X display: Xvfb is not installed and NUDGELET_BENCH_DISPLAY unset");
        return;
    }
    Open last;
    for (auto _ : state) {
        Open open;
        current = &open;
        viewState.clock.editedEvent = 0;
        Clock::time_point start = Clock::now();
        WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, timedEditorProc, NULLHANDLE, EventEditorDialogId,
                  nullptr);
        current = nullptr;
        if (!open.painted) {
            state.SkipWithError("the editor closed before it was painted");
            return;
        }
        last.windows = open.windows;
        last.width = open.width;
        last.height = open.height;
        state.SetIterationTime(std::chrono::duration<double>(open.paintedAt - start).count());
    }
    state.counters["windows"] = last.windows;
    state.counters["width"] = last.width;
    state.counters["height"] = last.height;
}
BENCHMARK(BM_OpenEventEditor)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
