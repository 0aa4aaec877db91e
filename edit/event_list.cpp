// The event list of a day: listing the day's events, adding one, deleting one, and opening
// one in the event editor with the way back on Cancel.
#include "edit/event_list.h"

#include "common/frame_controls.h"
#include "common/new_item.h"
#include "common/view_state.h"
#include "edit/event_editor.h"
#include "model/settings.h"
#include "todo/todo_list.h"

#include <string>

std::array<std::uint8_t, MaxEvents> EventListLineMap{};
std::uint8_t EventListLineCount = 0;

static bool fallsOnSelectedDay(const Event& event)
{
    return (event.year() == viewState.dates.displayedYear || event.year() == EveryYear) &&
           (event.month() == viewState.dates.displayedMonth || event.month() == EveryMonth) &&
           event.day() == viewState.input.selectedDay;
}

static std::string lineOf(const Event& event)
{
    std::string line = event.onToDoList() ? OnToDoPrefix : NotOnToDoPrefix;
    return line + event.name().value_or("");
}

static MRESULT sendList(HWND hwnd, ULONG msg, MPARAM mp1 = MPVOID, MPARAM mp2 = MPVOID)
{
    return WinSendDlgItemMsg(hwnd, EventListBox, msg, mp1, mp2);
}

static void fillEventList(HWND hwnd)
{
    centreOnDesktop(hwnd);
    sendList(hwnd, LM_DELETEALL);
    EventListLineCount = 0;
    for (std::uint8_t position = 0; position < eventCount(); ++position) {
        const Event& event = *eventAt(position);
        if (!fallsOnSelectedDay(event))
            continue;
        EventListLineMap[EventListLineCount++] = position;
        std::string line = lineOf(event);
        sendList(hwnd, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line.c_str()));
    }
    if (EventListLineCount > 0)
        sendList(hwnd, LM_SELECTITEM, MPFROMSHORT(0), MPFROMLONG(TRUE));
    BOOL lines = EventListLineCount > 0 ? TRUE : FALSE;
    WinEnableWindow(WinWindowFromID(hwnd, EventListDeleteButton), lines);
    WinEnableWindow(WinWindowFromID(hwnd, EventListModifyButton), lines);
}

static MRESULT openEventList(HWND hwnd)
{
    WinSetWindowUShort(hwnd, QWS_USER, viewState.clock.remindersSuppressed);
    viewState.clock.remindersSuppressed = 1;
    fillEventList(hwnd);
    return MRFROMLONG(FALSE);
}

// The line selected, or none (negative).
static SHORT selectedLine(HWND hwnd)
{
    SHORT line = SHORT1FROMMR(sendList(hwnd, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST)));
    return line >= 0 && line < EventListLineCount ? line : LIT_NONE;
}

static void addEvent(HWND hwnd)
{
    if (addNewItem(hwnd, viewState.dates.displayedMonth, viewState.input.selectedDay,
                   viewState.dates.displayedYear, editEvent) == NewItemOutcome::Dropped)
        refreshToDoList();
    fillEventList(hwnd);
}

static void deleteEvent(HWND hwnd)
{
    SHORT line = selectedLine(hwnd);
    if (line < 0)
        return;
    if (settings.AskBeforeDelete &&
        WinMessageBox(HWND_DESKTOP, hwnd, DeleteQuestion, DeleteQuestionCaption, 0,
                      MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE) != MBID_YES)
        return;
    // The box ran a nested loop, but the minute clock is stopped and nothing else changes
    // the table while this dialog is up.
    removeEventAt(EventListLineMap[line]);
    sortEvents();
    WinInvalidateRect(viewState.handles.calendar.client, nullptr, FALSE);
    refreshToDoList();
    fillEventList(hwnd);
}

static std::unique_ptr<Event> copyOf(const Event& e)
{
    std::unique_ptr<Event> copy = makeEvent({.onToDoList = e.onToDoList(),
                                             .completed = e.completed(),
                                             .toDoDaysAhead = e.toDoDaysAhead(),
                                             .month = e.month(),
                                             .day = e.day(),
                                             .year = e.year(),
                                             .hour = e.hour(),
                                             .minute = e.minute(),
                                             .reminderOn = e.reminderOn(),
                                             .reminderKind = e.reminderKind(),
                                             .remindByMinutes = e.remindByMinutes(),
                                             .minutesBefore = e.minutesBefore(),
                                             .daysBefore = e.daysBefore(),
                                             .soundFile = e.soundFile(),
                                             .name = e.name()});
    // The copy is the same event: a cancelled edit keeps its identity.
    if (copy)
        copy->setUid(e.uid());
    return copy;
}

// The editor writes some choices into the event as they are clicked; on Cancel the copy
// taken before it opened comes back in the event's place.
static void modifyEvent(HWND hwnd)
{
    SHORT line = selectedLine(hwnd);
    if (line >= 0) {
        std::uint8_t position = EventListLineMap[line];
        const Event* edited = eventAt(position);
        std::unique_ptr<Event> copy = copyOf(*edited);
        // co: the editor re-sorts the table; the event is found again by its identity.
        if (!editEvent(hwnd, position) && copy) {
            if (std::optional<std::uint8_t> now = positionOfEvent(edited)) {
                copy->recomputeMinutes();
                eventTable.slots[*now] = std::move(copy);
                tableEventChanged();
                // Back in its old place in time order, so the table stays sorted.
                sortEvents();
                refreshToDoList();
            }
        }
    }
    fillEventList(hwnd);
}

static void closeEventList(HWND hwnd)
{
    viewState.clock.remindersSuppressed = std::uint8_t(WinQueryWindowUShort(hwnd, QWS_USER));
    WinDismissDlg(hwnd, TRUE);
}

static MRESULT onCommand(HWND hwnd, USHORT id)
{
    switch (id) {
    case EventListDoneButton:
    case DID_CANCEL:  // Escape and the Close command
        closeEventList(hwnd);
        break;
    case EventListNewButton:
        addEvent(hwnd);
        break;
    case EventListDeleteButton:
        deleteEvent(hwnd);
        break;
    case EventListModifyButton:
        modifyEvent(hwnd);
        break;
    }
    return MRVOID;
}

MRESULT eventListDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        return openEventList(hwnd);
    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == EventListBox && SHORT2FROMMP(mp1) == LN_ENTER)
            modifyEvent(hwnd);
        return MRVOID;
    case WM_COMMAND:
        return onCommand(hwnd, SHORT1FROMMP(mp1));
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
