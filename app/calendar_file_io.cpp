// Loading and saving the calendar file with the windows it reads into and measures.
#include "app/calendar_file_io.h"

#include "app/auto_sync.h"
#include "app/window_placement.h"

#include "common/frame_controls.h"
#include "common/view_state.h"
#include "model/calendar_file.h"
#include "model/calendar_text.h"
#include "model/event_identity.h"
#include "model/settings.h"

#include <cstring>
#include <string>

namespace {

// Every message of the calendar file goes through here; the calendar window owns the box.
void showFileMessage(const std::string& text, ULONG icon)
{
    WinMessageBox(HWND_DESKTOP, viewState.handles.calendar.client, text.c_str(), ErrorCaption, 0,
                  MB_OK | icon);
}

void setFont(HWND hwnd, const OwnedText& font)
{
    if (!font)
        return;
    WinSetPresParam(hwnd, PP_FONTNAMESIZE, static_cast<ULONG>(font->size() + 1),
                    const_cast<char*>(font->c_str()));
}

// A frame whose stored rectangle would put its title bar off every monitor stays where it is
// (at start-up, its default placement); while it stays there, a save writes the stored
// rectangle back as it was read, so that the calendar keeps its place on the screen it came
// from.
struct SetAside {
    HWND frame = NULLHANDLE;
    WindowRect stored;
    WindowRect shownAt;
};
SetAside setAside[2];

SetAside* setAsideFor(HWND frame)
{
    for (SetAside& s : setAside)
        if (s.frame == frame)
            return &s;
    return nullptr;
}

void placeFrame(HWND frame, const WindowRect& r)
{
    SetAside* previous = setAsideFor(frame);
    if (previous)
        *previous = SetAside{};
    if (titleBarReachable(r)) {
        WinSetWindowPos(frame, NULLHANDLE, r.x, r.y, r.cx, r.cy, SWP_MOVE | SWP_SIZE);
        return;
    }
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    for (SetAside& s : setAside)
        if (s.frame == NULLHANDLE) {
            s = SetAside{frame, r, WindowRect{swp.x, swp.y, swp.cx, swp.cy}};
            break;
        }
}

// Applies what the reader has just stored to the windows, as soon as it is read.
class WindowEffects : public CalendarReadEffects {
public:
    void apply(SettingEffect effect, const Settings& s) override
    {
        const FrameHandles& toDo = viewState.handles.toDo;
        switch (effect) {
        case SettingEffect::ToDoTextColour:
            WinSendMsg(toDo.extra, MLM_SETTEXTCOLOR, MPFROMLONG(s.ToDoFColor), MPVOID);
            break;
        case SettingEffect::ToDoBackColour:
            WinSendMsg(toDo.extra, MLM_SETBACKCOLOR, MPFROMLONG(s.ToDoBColor), MPVOID);
            break;
        case SettingEffect::ToDoFont:
            setFont(toDo.extra, s.ToDoFont);
            break;
        case SettingEffect::CalFont:
            setFont(viewState.handles.calendar.client, s.CalFont);
            break;
        case SettingEffect::ToDoPlacement:
            placeFrame(toDo.frame, s.ToDoWindow);
            break;
        case SettingEffect::CalPlacement:
            placeFrame(viewState.handles.calendar.frame, s.CalWindow);
            break;
        case SettingEffect::None:
            break;
        }
    }
    void badLine(int lineNumber) override { reportLineError(lineNumber); }
    void moreBadLines(std::size_t count) override
    {
        showFileMessage(moreBadLinesMessage(count), MB_NOICON);
    }
    void error(const std::string& text) override { showFileMessage(text, MB_ERROR); }
};

bool isMinimised(HWND frame)
{
    SWP swp{};
    return WinQueryWindowPos(frame, &swp) && (swp.fl & SWP_MINIMIZE) != 0;
}

void minimise(HWND frame)
{
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
}

bool isMaximised(HWND frame)
{
    SWP swp{};
    return WinQueryWindowPos(frame, &swp) && (swp.fl & SWP_MAXIMIZE) != 0;
}

bool controlsShown(const FrameHandles& h)
{
    return h.titleBar != NULLHANDLE && WinQueryWindow(h.titleBar, QW_PARENT) == h.frame;
}

// The frame's rectangle with all its controls on and, for a minimised window, restored; a
// maximised one is stored as it stands. Measured without hiding or showing the frame, so that
// a save leaves the stacking and the activation alone. Then the controls as the user wants
// them, which only a calendar read since the last save can have changed. Without a window
// the stored rectangle stays.
void measureFrame(const FrameHandles& h, ULONG showControls, WindowRect& rect)
{
    if (h.frame == NULLHANDLE)
        return;
    SWP swp{};
    if (isMaximised(h.frame) && WinQueryWindowPos(h.frame, &swp)) {
        rect = {swp.x, swp.y, swp.cx, swp.cy};
    } else {
        rect = normalPlaceWithControls(h);
    }
    if (const SetAside* kept = setAsideFor(h.frame); kept && rect == kept->shownAt)
        rect = kept->stored;
    if (controlsShown(h) != (showControls != 0))
        showFrameControls(showControls, h);
}

// The window's own font, or none. The buffer holds 127 characters of any width.
void queryFont(HWND hwnd, OwnedText& font)
{
    if (hwnd == NULLHANDLE)
        return;
    char buffer[MaxFontChars * 4 + 1] = {};
    const ULONG copied = WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, sizeof buffer - 1,
                                           buffer, QPF_NOINHERIT);
    if (copied == 0) {
        font.reset();
        return;
    }
    replaceText(font, std::string_view(buffer, ::strnlen(buffer, copied)));
}

}  // namespace

void reportLineError(int lineNumber)
{
    showFileMessage(lineMessage(lineNumber), MB_NOICON);
}

void loadCalendar()
{
    loadCalendar(readCalendarFile());
}

void backUpAndLoadCalendar()
{
    const CalendarFileText read = readCalendarFile();
    backupCalendar(read);
    loadCalendar(read);
}

void loadCalendar(const CalendarFileText& read)
{
    for (SetAside& s : setAside)
        s = SetAside{};  // the placements of this file are its own
    viewState.loaded.toDoMinimised = 0;
    viewState.loaded.calMinimised = 0;

    if (read.namedUnreadable)
        showFileMessage(OpenNamedMessage, MB_ERROR);
    if (!read.text) {
        showFileMessage(OpenDefaultMessage, MB_ERROR);
        return;
    }

    MinimisedFlags minimised;
    WindowEffects effects;
    StoredIdentities identities(read.identities);
    readCalendarText(*read.text, settings, minimised, effects, &identities);
    viewState.loaded.toDoMinimised = minimised.toDo;
    viewState.loaded.calMinimised = minimised.cal;
}

bool saveCalendar()
{
    const FrameHandles cal = viewState.handles.calendar;
    const FrameHandles toDo = viewState.handles.toDo;
    const bool calWasMinimised = isMinimised(cal.frame);
    // A To Do window whose list is not made yet is not shown yet: as the file said.
    const bool toDoWasMinimised =
        toDo.extra != NULLHANDLE ? isMinimised(toDo.frame) : viewState.loaded.toDoMinimised != 0;

    measureFrame(toDo, settings.ShwToDoCtrls, settings.ToDoWindow);
    measureFrame(cal, settings.ShwCalCtrls, settings.CalWindow);
    queryFont(toDo.extra, settings.ToDoFont);
    queryFont(cal.client, settings.CalFont);

    const MinimisedFlags minimised{static_cast<std::uint8_t>(toDoWasMinimised),
                                   static_cast<std::uint8_t>(calWasMinimised)};
    const bool saved = writeCalendarFile(settings, minimised);
    if (!saved)
        showFileMessage(WriteMessage, MB_ERROR);
    else
        saveSyncState();  // the sync's state goes with the file it describes
    if (calWasMinimised)
        minimise(cal.frame);
    if (toDoWasMinimised)
        minimise(toDo.frame);
    return saved;
}

void minimiseToDoAsRead()
{
    if (viewState.loaded.toDoMinimised)
        minimise(viewState.handles.toDo.frame);
}

void applyToDoFont()
{
    setFont(viewState.handles.toDo.extra, settings.ToDoFont);
}

void minimiseAsRead()
{
    if (viewState.handles.toDo.extra != NULLHANDLE)  // else when its list is made
        minimiseToDoAsRead();
    if (viewState.loaded.calMinimised)
        minimise(viewState.handles.calendar.frame);
}
