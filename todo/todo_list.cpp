// The To Do list window.
#include "todo/todo_list.h"

#include "common/frame_controls.h"
#include "common/new_item.h"
#include "common/view_state.h"
#include "model/settings.h"
#include "model/utf8.h"

#include <string>

std::array<std::uint8_t, MaxEvents> ToDoLineMap{};
std::uint8_t ToDoLineCount = 0;

// The list control's own procedure, and the editor createToDoList was given.
static PFNWP previousEntryFieldProc = nullptr;
static EventEditor toDoEventEditor = nullptr;

inline constexpr const char* ToDoLinePrefix = "* ";
constexpr std::size_t ToDoLinePrefixChars = 2;
// The text starts in a buffer this large, growing by half each time it is full.
constexpr std::size_t InitialTextBytes = 256;

// The minute number of 23:59 on the last day an event with daysAhead is listed, from today.
static std::uint32_t lastListedMinute(int daysAhead)
{
    int year = viewState.dates.today.year;
    int month = viewState.dates.today.month;
    int day = viewState.dates.today.day + daysAhead;
    while (day > daysInMonth(month, year)) {
        day -= daysInMonth(month, year);
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return MinuteNumber(year, month, day, 23, 59);
}

static void makeRoom(std::string& text, std::size_t more)
{
    while (text.capacity() <= text.size() + more)
        text.reserve(text.capacity() + text.capacity() / 2);
}

// There is no lower limit: an overdue event stays listed until it is completed or taken off.
// An every-year event's minute number lies above every limit, so it is never listed.
void refreshToDoList()
{
    std::string text;
    text.reserve(InitialTextBytes);
    ToDoLineCount = 0;
    for (std::uint8_t i = 0; i < eventCount(); ++i) {
        const Event* event = eventAt(i);
        if (!event->onToDoList() || event->completed())
            continue;
        if (event->eventMinute() > lastListedMinute(event->toDoDaysAhead()))
            continue;
        const std::string& name = event->name() ? *event->name() : std::string();
        makeRoom(text, name.size() + 4);
        text += ToDoLinePrefix;
        text += name;
        text += '\n';
        ToDoLineMap[ToDoLineCount++] = i;
    }
    if (!text.empty())
        text.pop_back();
    WinSetWindowText(viewState.handles.toDo.extra, text.c_str());
}

MRESULT toDoClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_SIZE:
        WinSetWindowPos(viewState.handles.toDo.extra, NULLHANDLE, 0, 0, SHORT1FROMMP(mp2),
                        SHORT2FROMMP(mp2), SWP_SIZE);
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A "New item" for today, opened in the editor; removed again when the editor is cancelled.
static void addTodaysNewItem(HWND list)
{
    const CalendarDate& today = viewState.dates.today;
    const NewItemOutcome outcome =
        addNewItem(list, today.month, today.day, today.year, toDoEventEditor);
    if (outcome == NewItemOutcome::NotAdded)
        return;
    if (outcome == NewItemOutcome::Kept)
        WinInvalidateRect(viewState.handles.calendar.client, nullptr, FALSE);
    refreshToDoList();
}

// The line's event selected while its editor is open.
static void editListedEvent(HWND list, LONG line)
{
    std::uint8_t position = ToDoLineMap[line];
    const Event* event = eventAt(position);
    LONG first = LONGFROMMR(WinSendMsg(list, MLM_CHARFROMLINE, MPFROMLONG(line), MPVOID));
    LONG end = first + LONG(ToDoLinePrefixChars) + LONG(characterCount(event->name().value_or("")));
    WinSendMsg(list, MLM_SETSEL, MPFROMLONG(end), MPFROMLONG(first));
    if (toDoEventEditor(list, position))
        WinInvalidateRect(viewState.handles.calendar.client, nullptr, FALSE);
    refreshToDoList();
    WinSendMsg(list, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(0));
}

// The control's own handling of the button press before has put the cursor at the pointer.
static MRESULT onListDoubleClick(HWND list)
{
    LONG cursor = LONGFROMMR(WinSendMsg(list, MLM_QUERYSEL, MPFROMLONG(MLFQS_CURSORSEL), MPVOID));
    LONG line = LONGFROMMR(WinSendMsg(list, MLM_LINEFROMCHAR, MPFROMLONG(cursor), MPVOID));
    LONG length = LONGFROMMR(WinSendMsg(list, MLM_QUERYTEXTLENGTH, MPVOID, MPVOID));
    if (!toDoEventEditor)
        return MRFROMLONG(TRUE);
    if (cursor == length)
        addTodaysNewItem(list);
    else if (line >= 0 && line < ToDoLineCount)
        editListedEvent(list, line);
    // A line the user typed lists no event: nothing happens.
    return MRFROMLONG(TRUE);
}

static void storeColours(HWND list)
{
    settings.ToDoBColor = LONGFROMMR(WinSendMsg(list, MLM_QUERYBACKCOLOR, MPVOID, MPVOID));
    settings.ToDoFColor = LONGFROMMR(WinSendMsg(list, MLM_QUERYTEXTCOLOR, MPVOID, MPVOID));
    WinSendMsg(list, MLM_SETTEXTCOLOR, MPFROMLONG(settings.ToDoFColor), MPVOID);
    WinSendMsg(list, MLM_SETBACKCOLOR, MPFROMLONG(settings.ToDoBColor), MPVOID);
}

MRESULT toDoEntryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_BUTTON1DBLCLK:
        return onListDoubleClick(hwnd);
    case WM_PRESPARAMCHANGED:
        WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(CmdStoreToDoColours), MPVOID);
        break;
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == CmdStoreToDoColours)
            storeColours(hwnd);
        break;
    case WM_BUTTON2DOWN:
        dragWindow(viewState.handles.toDo);
        return MRFROMLONG(TRUE);
    case WM_BUTTON2DBLCLK:
        settings.ShwToDoCtrls = settings.ShwToDoCtrls ? 0 : 1;
        showFrameControls(settings.ShwToDoCtrls, viewState.handles.toDo);
        return MRFROMLONG(TRUE);
    }
    return previousEntryFieldProc(hwnd, msg, mp1, mp2);
}

HWND createToDoList(const FrameHandles& toDo, EventEditor editor)
{
    // As large as the client is already; the client's WM_SIZE keeps it so from now on.
    RECTL area{};
    WinQueryWindowRect(toDo.client, &area);
    HWND field =
        WinCreateWindow(toDo.client, WC_MLE, "", WS_VISIBLE, 0, 0, area.xRight - area.xLeft,
                        area.yTop - area.yBottom, toDo.frame, HWND_TOP, 0, nullptr, nullptr);
    previousEntryFieldProc = WinSubclassWindow(field, toDoEntryFieldProc);
    toDoEventEditor = editor;
    return field;
}
