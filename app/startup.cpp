// Start-up, the message loop and shutdown.
#include "app/startup.h"

#include "app/auto_sync.h"
#include "app/autostart.h"
#include "app/calendar_file_io.h"
#include "app/calendar_window.h"
#include "app/command_line.h"
#include "app/ical_commands.h"
#include "app/requests.h"
#include "app/sync_commands.h"
#include "app/todo_window.h"
#include "common/frame_controls.h"
#include "common/view_state.h"
#include "edit/dialogs.h"
#include "edit/event_editor.h"
#include "model/calendar_file.h"
#include "model/event_table.h"
#include "model/settings.h"
#include "remind/dialogs.h"
#include "remind/minute_clock.h"
#include "resources/resource_ids.h"
#include "todo/todo_list.h"
#include "view/dialogs.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

inline constexpr const char* CalendarTitle = "Nudgelet";
inline constexpr const char* ToDoTitle = "To Do List";
inline constexpr const char* NoWindowMessage =
    "nudgelet: the %s window could not be created; the program ends.\n";
inline constexpr const char* TooManyArguments =
    "Too many run-time parameters specified!  You may only include a single calendar file to "
    "open.";

constexpr ULONG CalendarFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER |
                                     FCF_MINBUTTON | FCF_MAXBUTTON | FCF_BORDER | FCF_TASKLIST |
                                     FCF_ICON | FCF_AUTOICON;
constexpr ULONG ToDoFrameFlags =
    FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_ICON | FCF_AUTOICON;

// Default placement as fractions of the desktop's width and height.
struct Placement {
    double x, y, cx, cy;
};
constexpr Placement CalendarPlacement{0.2, 0.2, 0.75, 0.75};
constexpr Placement ToDoPlacement{0.02, 0.02, 0.25, 0.25};

static void readToday()
{
    DATETIME now{};
    DosGetDateTime(&now);
    viewState.dates.today = CalendarDate{now.year, now.month, now.day};
    viewState.dates.displayedYear = std::int16_t(now.year);
    viewState.dates.displayedMonth = now.month;
}

static void queryDesktop()
{
    SWP swp{};
    WinQueryWindowPos(HWND_DESKTOP, &swp);
    viewState.handles.desktopPos = DesktopPos{swp.x, swp.y, swp.cx, swp.cy};
}

static FrameHandles createFrame(ULONG flags, PCSZ className, PCSZ title, ULONG resourceId)
{
    FrameHandles handles;
    ULONG createFlags = flags;
    handles.frame = WinCreateStdWindow(HWND_DESKTOP, 0, &createFlags, className, title, 0,
                                       NULLHANDLE, resourceId, &handles.client);
    handles.menu = WinWindowFromID(handles.frame, FID_MENU);
    handles.sysMenu = WinWindowFromID(handles.frame, FID_SYSMENU);
    handles.titleBar = WinWindowFromID(handles.frame, FID_TITLEBAR);
    handles.minMax = WinWindowFromID(handles.frame, FID_MINMAX);
    return handles;
}

// Each product is truncated toward zero.
static void placeByDefault(HWND frame, const Placement& placement, ULONG flags)
{
    const DesktopPos& desktop = viewState.handles.desktopPos;
    WinSetWindowPos(frame, NULLHANDLE, LONG(placement.x * desktop.cx),
                    LONG(placement.y * desktop.cy), LONG(placement.cx * desktop.cx),
                    LONG(placement.cy * desktop.cy), flags);
}

static void takeCommandLine(const std::vector<std::string>& arguments)
{
    if (arguments.size() > 1)
        WinMessageBox(HWND_DESKTOP, viewState.handles.calendar.frame, TooManyArguments,
                      ErrorCaption, 0, MB_OK | MB_ERROR);
    else if (arguments.size() == 1)
        replaceText(calendarFileName, arguments[0]);  // an empty argument leaves it absent
}

// A frame that could not be created ends the start-up: nothing can be shown or saved
// without it. Said on standard error, since no window can carry the message.
static bool created(const FrameHandles& handles, const char* title)
{
    if (handles.frame != NULLHANDLE && handles.client != NULLHANDLE)
        return true;
    std::fprintf(stderr, NoWindowMessage, title);
    return false;
}

void registerTemplates()
{
    registerResources();
    registerViewDialogs();
    registerEditDialogs();
    registerRemindDialogs();
}

StartUpResult startUp(const std::vector<std::string>& arguments)
{
    readToday();
    buildBuiltInCalendar();
    viewState.handles.hab = WinInitialize(0);
    if (viewState.handles.hab == NULLHANDLE)
        return StartUpResult::Failed;  // no display: the layer has said so on standard error
    viewState.handles.hmq = WinCreateMsgQueue(viewState.handles.hab, 0);
    queryDesktop();
    registerTemplates();
    WinRegisterClass(viewState.handles.hab, CalendarClass, calendarWindowProc, CS_SIZEREDRAW, 0);
    WinRegisterClass(viewState.handles.hab, ToDoListClass, toDoClientProc, CS_SIZEREDRAW, 0);

    viewState.handles.calendar =
        createFrame(CalendarFrameFlags, CalendarClass, CalendarTitle, CalendarResourceId);
    if (!created(viewState.handles.calendar, CalendarTitle))
        return StartUpResult::Failed;
    placeByDefault(viewState.handles.calendar.frame, CalendarPlacement, SWP_MOVE | SWP_SIZE);
    viewState.handles.popupMenu = WinLoadMenu(HWND_DESKTOP, NULLHANDLE, CalendarResourceId);

    // The To Do frame now, so that the calendar file places it as it is read; its list, and
    // its showing, once the calendar window is on the screen (completeToDoWindow).
    FrameHandles& toDo = viewState.handles.toDo;
    toDo = createFrame(ToDoFrameFlags, ToDoListClass, ToDoTitle, ToDoResourceId);
    if (!created(toDo, ToDoTitle))
        return StartUpResult::Failed;
    placeByDefault(toDo.frame, ToDoPlacement, SWP_MOVE | SWP_SIZE | SWP_ACTIVATE);

    viewState.fileDialog = FILEDLG{};
    viewState.fileDialog.cbSize = sizeof(FILEDLG);

    takeCommandLine(arguments);
    // Before anything is read or written: a second program on the file would save over the
    // changes of the first, or complete a save the first is making.
    switch (claimCalendarFile()) {
    case CalendarClaim::Held:
        break;
    case CalendarClaim::HandedOver:
        return StartUpResult::HandedOver;
    case CalendarClaim::NoAnswer:
        return StartUpResult::Failed;
    }
    completeInterruptedSave();
    backUpAndLoadCalendar();
    startAutoSync();

    WinInvalidateRegion(viewState.handles.calendar.client, NULLHANDLE, FALSE);
    // The frames take their controls while still hidden: on a visible frame the change hides
    // it and shows it again, which on the screen is a second mapping of the window.
    showFrameControls(settings.ShwToDoCtrls, toDo);
    showFrameControls(settings.ShwCalCtrls, viewState.handles.calendar);
    WinSetWindowPos(viewState.handles.calendar.frame, NULLHANDLE, 0, 0, 0, 0, SWP_SHOW);
    minimiseAsRead();
    // A calendar window that starts minimised is not shown on the screen: nothing to wait for.
    if (viewState.loaded.calMinimised)
        completeToDoWindow();
    startMinuteClock();
    return StartUpResult::Running;
}

void runMessageLoop()
{
    QMSG qmsg{};
    while (WinGetMsg(viewState.handles.hab, &qmsg, NULLHANDLE, 0, 0))
        WinDispatchMsg(viewState.handles.hab, &qmsg);
}

void shutDown()
{
    stopTakingRequests();
    WinStopTimer(viewState.handles.hab, viewState.handles.calendar.client,
                 viewState.clock.minuteTimer);
    stopAutoSync();
    saveCalendar();  // reports its own failure
    WinDestroyWindow(viewState.handles.toDo.frame);
    WinDestroyWindow(viewState.handles.calendar.frame);
    WinDestroyWindow(viewState.handles.popupMenu);
    releaseCalendarFile();
    WinDestroyMsgQueue(viewState.handles.hmq);
    WinTerminate(viewState.handles.hab);
}

int runNudgelet(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Answered before the window layer starts, so they need no display.
    const CommandLine command = readCommandLine(arguments);
    const std::string calendar =
        command.files.empty() ? std::string(DefaultCalendarName) : command.files[0];
    switch (command.action) {
    case CommandLine::Action::Print:
        std::fputs(command.text.c_str(), stdout);
        return 0;
    case CommandLine::Action::Usage:
        std::fputs(command.text.c_str(), stderr);
        return 2;
    case CommandLine::Action::Export:
        return exportCalendar(command.icsFile, calendar);
    case CommandLine::Action::Import:
        return importCalendar(command.icsFile, calendar);
    case CommandLine::Action::SyncSetUp:
        return setUpSync(command.url, command.user, calendar);
    case CommandLine::Action::Sync:
        return syncCalendar(calendar);
    case CommandLine::Action::Autostart: {
        std::error_code noPath;
        const std::string executable = std::filesystem::read_symlink("/proc/self/exe", noPath);
        return runAutostartCommand(arguments, executable).value_or(2);
    }
    case CommandLine::Action::Run:
        break;
    }
    if (const StartUpResult started = startUp(command.files); started != StartUpResult::Running) {
        WinDestroyWindow(viewState.handles.toDo.frame);
        WinDestroyWindow(viewState.handles.calendar.frame);
        WinDestroyWindow(viewState.handles.popupMenu);
        WinDestroyMsgQueue(viewState.handles.hmq);
        WinTerminate(viewState.handles.hab);
        return started == StartUpResult::HandedOver ? 0 : 1;
    }
    runMessageLoop();
    shutDown();
    return 0;
}
