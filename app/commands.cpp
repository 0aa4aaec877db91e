// The calendar window's commands (menu 2), WM_CLOSE and WM_PRESPARAMCHANGED.
#include "app/commands.h"

#include "app/about_dialog.h"
#include "app/calendar_file_io.h"
#include "common/file_dialog.h"
#include "common/view_state.h"
#include "model/calendar_file.h"
#include "model/event_table.h"
#include "remind/reminder_options_dialog.h"
#include "resources/resource_ids.h"
#include "todo/todo_list.h"
#include "view/calendar_options_dialog.h"
#include "view/calendar_options_ids.h"
#include "view/todo_options_dialog.h"
#include "view/todo_options_ids.h"

#include <cstdio>
#include <cstring>
#include <string>

// Carries out the calendar window's menu commands on the calendar in memory and on its file.
// onCommand picks a handler by command id, and ids it does not know go to default processing. The
// handlers share calendarFileName, which the saving code and the message boxes both use, and
// viewState, whose fileDialog brings the chosen path back from showFileDialog. New, Open and the
// calendar options end by repainting the month view and refreshing the To Do list. Exit only posts
// WM_CLOSE, so that leaving by the menu goes through the save in onClose as well.
inline constexpr const char* OpenTitle = "Open a new calendar file...";
inline constexpr const char* SaveAsTitle = "Save a calendar file as...";
inline constexpr const char* CalendarFilter = "*.CAL";

static void invalidateCalendar()
{
    WinInvalidateRegion(viewState.handles.calendar.client, NULLHANDLE, FALSE);
}

// The name shown in messages: the calendar file in use.
static std::string shownFileName()
{
    return calendarFileName.value_or(DefaultCalendarName);
}

// The format must hold exactly one %s and no other conversion, since the name is the only argument
// passed.
static std::string withFileName(const char* format)
{
    std::string name = shownFileName();
    // The two characters of %s are not subtracted, so the result fits with two bytes to spare: a
    // 10-character format and a 5-character name get 16 bytes and need 14.
    std::string text(std::strlen(format) + name.size() + 1, '\0');
    int length = std::snprintf(text.data(), text.size(), format, name.c_str());
    // snprintf's count leaves out the terminator, so this cuts the padding off; a negative count,
    // its error result, gives an empty text.
    text.resize(length > 0 ? std::size_t(length) : 0);
    return text;
}

static MRESULT newCalendar(HWND client)
{
    ULONG answer = WinMessageBox(HWND_DESKTOP, client, NewQuestion, ProgramCaption, 0,
                                 MB_YESNO | MB_QUERY | MB_MOVEABLE);
    if (answer == MBID_YES) {
        // calendarFileName is not changed here, so a later Save writes the new calendar under the
        // old name; NewHint tells the user so.
        buildBuiltInCalendar();
        invalidateCalendar();
        refreshToDoList();
        WinMessageBox(HWND_DESKTOP, client, NewHint, ProgramCaption, 0, MB_OK | MB_INFORMATION);
    }
    return MRFROMLONG(0);
}

static MRESULT openCalendar(HWND client)
{
    if (showFileDialog(client, FDS_OPEN_DIALOG | FDS_CENTER, OpenTitle, CalendarFilter)) {
        // Comes before the name is replaced: the calendar still in memory belongs in the old file,
        // and saveCalendar takes its target from calendarFileName.
        saveCalendar();  // reports its own failure
        replaceText(calendarFileName, viewState.fileDialog.szFullFile);
        trimToDirectory();
        // Before the backup and the load, so that both work from the completed file.
        completeInterruptedSave();
        backUpAndLoadCalendar();
        minimiseAsRead();
        invalidateCalendar();
        refreshToDoList();
    }
    return MRFROMLONG(0);
}

// After saveCalendar: the success message, or the second box after saveCalendar's own.
static void reportSave(bool saved, HWND failureOwner)
{
    if (saved)
        WinMessageBox(HWND_DESKTOP, viewState.handles.calendar.client,
                      withFileName(SavedMessage).c_str(), SavedCaption, 0, MB_OK | MB_INFORMATION);
    else
        WinMessageBox(HWND_DESKTOP, failureOwner, withFileName(SaveFailedMessage).c_str(),
                      ProgramCaption, 0, MB_OK | MB_ERROR);
}

static MRESULT saveCommand(HWND client, MPARAM mp1, MPARAM mp2)
{
    reportSave(saveCalendar(), viewState.handles.calendar.frame);
    // Save alone among the handled commands also goes on to default processing, which is why its
    // handler takes both message parameters.
    return WinDefWindowProc(client, WM_COMMAND, mp1, mp2);
}

static MRESULT saveCalendarAs(HWND client)
{
    if (showFileDialog(client, FDS_SAVEAS_DIALOG | FDS_CENTER, SaveAsTitle, CalendarFilter)) {
        // The new name stays the calendar's name even when the save fails.
        replaceText(calendarFileName, viewState.fileDialog.szFullFile);
        // The name is already replaced, so the save and the %s of either message use the new one.
        reportSave(saveCalendar(), client);
        trimToDirectory();
    }
    return MRFROMLONG(0);
}

static MRESULT showAbout(HWND client)
{
    return MRFROMLONG(
        WinDlgBox(HWND_DESKTOP, client, aboutDialogProc, NULLHANDLE, AboutDialogId, nullptr));
}

static MRESULT calendarOptions(HWND client)
{
    WinDlgBox(HWND_DESKTOP, client, calendarOptionsDialogProc, NULLHANDLE, CalendarOptionsDialogId,
              nullptr);
    // However the dialog was closed, what it changed is in the settings already.
    invalidateCalendar();
    refreshToDoList();
    return MRFROMLONG(0);
}

static MRESULT toDoOptions(HWND client)
{
    return MRFROMLONG(WinDlgBox(HWND_DESKTOP, client, toDoOptionsDialogProc, NULLHANDLE,
                                ToDoOptionsDialogId, nullptr));
}

static MRESULT showReminderOptions(HWND client)
{
    showReminderOptionsDialog(client);
    return MRFROMLONG(0);
}

static MRESULT exitProgram()
{
    // Posted rather than sent: this command returns first, and the close is handled when the
    // message loop reaches it.
    WinPostMsg(viewState.handles.calendar.frame, WM_CLOSE, MPVOID, MPVOID);
    return MRFROMLONG(0);
}

MRESULT onCommand(HWND client, MPARAM mp1, MPARAM mp2)
{
    // WM_COMMAND carries the command id in the low 16 bits of mp1.
    switch (USHORT(SHORT1FROMMP(mp1))) {
    case CmdNew:
        return newCalendar(client);
    case CmdOpen:
        return openCalendar(client);
    case CmdSave:
        return saveCommand(client, mp1, mp2);
    case CmdSaveAs:
        return saveCalendarAs(client);
    case CmdAbout:
        return showAbout(client);
    case CmdExit:
        return exitProgram();
    case CmdReminderOptions:
        return showReminderOptions(client);
    case CmdCalendarOptions:
        return calendarOptions(client);
    case CmdToDoOptions:
        return toDoOptions(client);
    }
    return WinDefWindowProc(client, WM_COMMAND, mp1, mp2);
}

MRESULT onClose(HWND client, MPARAM mp1, MPARAM mp2)
{
    // Default processing of WM_CLOSE posts WM_QUIT, so a failed save has to return before reaching
    // it or the unsaved changes would be lost.
    if (!saveCalendar())
        return MRFROMLONG(0);  // the user has seen saveCalendar's box; the program stays
    return WinDefWindowProc(client, WM_CLOSE, mp1, mp2);
}

MRESULT onPresParamChanged(HWND client, MPARAM mp1, MPARAM mp2)
{
    // mp1 names the parameter that changed. Only a font repaints the month view, while the To Do
    // list is refreshed for other parameters too, such as a colour.
    if (LONGFROMMP(mp1) == PP_FONTNAMESIZE)
        invalidateCalendar();
    refreshToDoList();
    return WinDefWindowProc(client, WM_PRESPARAMCHANGED, mp1, mp2);
}
