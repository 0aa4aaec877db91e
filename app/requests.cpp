// The claim on the calendar file and the requests of later starts.
#include "app/requests.h"

#include "app/auto_sync.h"
#include "app/calendar_file_io.h"
#include "app/ical_commands.h"

#include "common/captions.h"
#include "common/view_state.h"
#include "model/calendar_file.h"
#include "model/settings.h"
#include "platform/pm_instance.h"
#include "todo/todo_list.h"

#include <algorithm>
#include <cstdio>
#include <string>

inline constexpr const char* RaiseRequest = "raise";
inline constexpr const char* SyncRequest = "sync";
inline constexpr const char* HandedOverMessage =
    "nudgelet: %s is already open in Nudgelet (process %lu); its windows are brought to the "
    "front.\n";
inline constexpr const char* NoAnswerMessage =
    "nudgelet: %s is already open in Nudgelet (process %lu), which does not answer (%s); no "
    "second copy is started on it.\n";
inline constexpr const char* RefusedMessage =
    "nudgelet: %s is already open in Nudgelet (process %lu), which refused the start: %s\n";
// Shown too, since a start from the desktop's menu has no standard error to read.
inline constexpr const char* NoAnswerBoxText =
    "Nudgelet is already running on the calendar file %s, but it does not answer.  No second "
    "copy is started on this file.";
inline constexpr const char* UnguardedMessage =
    "nudgelet: %s cannot be claimed (%s); a second copy on it would not be stopped.\n";
inline constexpr const char* UnreachableMessage =
    "nudgelet: later starts on %s cannot reach this copy (%s).\n";

static HCLAIM calendarClaim = NULLHANDLE;

// The running program took no request: the box, owned by the (still invisible) calendar frame
// as the start-up's other boxes are.
static void showNoAnswer(const std::string& file)
{
    std::string text(std::snprintf(nullptr, 0, NoAnswerBoxText, file.c_str()) + 1, '\0');
    std::snprintf(text.data(), text.size(), NoAnswerBoxText, file.c_str());
    WinMessageBox(HWND_DESKTOP, viewState.handles.calendar.frame, text.c_str(), ErrorCaption, 0,
                  MB_OK | MB_ERROR);
}

CalendarClaim claimCalendarFile()
{
    const std::string file = calendarFileName.value_or(DefaultCalendarName);
    char answer[512] = "";
    const ULONG found = InstClaimFile(file.c_str(), viewState.handles.calendar.client, RaiseRequest,
                                      ClaimAnswerMs, &calendarClaim, answer, sizeof answer);
    const unsigned long holder = InstQueryHolder(file.c_str());
    switch (found) {
    case CLAIM_HELD:
        if (answer[0])
            std::fprintf(stderr, UnreachableMessage, file.c_str(), answer);
        return CalendarClaim::Held;
    case CLAIM_ANSWERED:
        std::fprintf(stderr, HandedOverMessage, file.c_str(), holder);
        return CalendarClaim::HandedOver;
    case CLAIM_REFUSED:
        std::fprintf(stderr, RefusedMessage, file.c_str(), holder, answer);
        return CalendarClaim::NoAnswer;
    case CLAIM_NOANSWER:
        std::fprintf(stderr, NoAnswerMessage, file.c_str(), holder, answer);
        showNoAnswer(file);
        return CalendarClaim::NoAnswer;
    default:
        std::fprintf(stderr, UnguardedMessage, file.c_str(), answer);
        return CalendarClaim::Held;
    }
}

void stopTakingRequests()
{
    InstStopRequests(calendarClaim);
}

void releaseCalendarFile()
{
    InstReleaseClaim(calendarClaim);
    calendarClaim = NULLHANDLE;
}

// The To Do window, when shown, comes in front of other programs' windows; the calendar
// window in front of it, restored when minimised, and active. While a modal dialog or box
// runs above the calendar window (which is then disabled), the one active comes in front of
// it and keeps the activation.
static void raiseWindows(HREQUEST request)
{
    SWP swp{};
    const HWND toDo = viewState.handles.toDo.frame;
    if (WinQueryWindowPos(toDo, &swp) && (swp.fl & SWP_SHOW) && !(swp.fl & SWP_MINIMIZE))
        WinSetWindowPos(toDo, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    const HWND calendar = viewState.handles.calendar.frame;
    const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    const bool modalAbove = !WinIsWindowEnabled(calendar);
    ULONG flags = SWP_ZORDER | (modalAbove ? 0 : SWP_ACTIVATE);
    if (WinQueryWindowPos(calendar, &swp) && (swp.fl & SWP_MINIMIZE))
        flags |= SWP_RESTORE;
    WinSetWindowPos(calendar, HWND_TOP, 0, 0, 0, 0, flags);
    if (modalAbove && active != NULLHANDLE && active != calendar)
        WinSetWindowPos(active, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
    InstReply(request, TRUE, nullptr);
}

// A later "nudgelet --import FILE" on this calendar: the file is merged into the table, the
// windows show it and the calendar is saved, so that the import is in the file as it would
// be without this program running. Refused while a dialog or a message box is up: it holds
// positions in the table that the merge would move.
static void importFile(HREQUEST request)
{
    if (!WinIsWindowEnabled(viewState.handles.calendar.frame) ||
        !WinIsWindowEnabled(viewState.handles.toDo.frame)) {
        InstReply(request, FALSE,
                  "a dialog is open in it; close it and import again. Nothing was imported");
        return;
    }
    std::string file(std::size_t(std::max<LONG>(InstQueryArgument(request, 0, nullptr), 0)), '\0');
    InstQueryArgument(request, LONG(file.size() + 1), file.data());
    const ImportAnswer answer = importIntoTable(file, settings.DaysInAdvance);
    if (answer.ok) {
        WinInvalidateRegion(viewState.handles.calendar.client, NULLHANDLE, FALSE);
        refreshToDoList();
        saveCalendar();  // shows its own failure
    }
    InstReply(request, answer.ok, answer.text.c_str());
}

// The requests this program takes: a verb and what answers it.
struct RequestRow {
    const char* verb;
    void (*handle)(HREQUEST request);
};
static const RequestRow requestTable[] = {
    {RaiseRequest, raiseWindows},
    {SyncRequest, syncOnRequest},
    {ImportRequest, importFile},
};

MRESULT onInstanceRequest(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const HREQUEST request = LONGFROMMP(mp1);
    char verb[32] = "";
    const bool fits = InstQueryVerb(request, sizeof verb, verb) < LONG(sizeof verb);
    for (const RequestRow& row : requestTable)
        if (fits && std::string(verb) == row.verb) {
            row.handle(request);
            return MRVOID;
        }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
