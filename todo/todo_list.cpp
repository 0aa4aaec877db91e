// The To Do list window.
#include "todo/todo_list.h"

#include "common/frame_controls.h"
#include "common/view_state.h"
#include "model/event_table.h"
#include "model/settings.h"

#include <string>

std::array<std::uint8_t, MaxEvents> ToDoLineMap{};
std::uint8_t ToDoLineCount = 0;
PFNWP previousEntryFieldProc = nullptr;

inline constexpr const char* ToDoLinePrefix = "* ";

// The minute number of 23:59 on the last day an event with daysAhead is listed, from today.
static std::uint32_t lastListedMinute(int daysAhead)
{
    int year = viewState.today.year;
    int month = viewState.today.month;
    int day = viewState.today.day + daysAhead;
    while (day > daysInMonth(month, year)) {
        day -= daysInMonth(month, year);
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return MinuteNumber(year, month, day, 23, 59);
}

void refreshToDoList()
{
    std::string text;
    ToDoLineCount = 0;
    for (std::uint8_t i = 0; i < eventCount(); ++i) {
        const Event* event = eventAt(i);
        if (!event->onToDoList() || event->completed())
            continue;
        if (event->eventMinute() > lastListedMinute(event->toDoDaysAhead()))
            continue;
        text += ToDoLinePrefix;
        text += event->name().value_or("");
        text += '\n';
        ToDoLineMap[ToDoLineCount++] = i;
    }
    if (!text.empty())
        text.pop_back();
    WinSetWindowText(viewState.toDoHandles.extra, text.c_str());
}

MRESULT toDoClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_SIZE:
        WinSetWindowPos(viewState.toDoHandles.extra, NULLHANDLE, 0, 0, SHORT1FROMMP(mp2),
                        SHORT2FROMMP(mp2), SWP_SIZE);
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT toDoEntryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_BUTTON2DOWN:
        dragWindow(viewState.toDoHandles);
        return MRFROMLONG(TRUE);
    case WM_BUTTON2DBLCLK:
        settings.ShwToDoCtrls = settings.ShwToDoCtrls ? 0 : 1;
        showFrameControls(settings.ShwToDoCtrls, viewState.toDoHandles);
        return MRFROMLONG(TRUE);
    }
    return previousEntryFieldProc(hwnd, msg, mp1, mp2);
}
