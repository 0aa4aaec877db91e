// Completing the To Do window once the calendar window is on the screen.
#include "app/todo_window.h"

#include "app/calendar_file_io.h"
#include "common/view_state.h"
#include "edit/event_editor.h"
#include "model/settings.h"
#include "todo/todo_list.h"

void completeToDoWindow()
{
    FrameHandles& toDo = viewState.handles.toDo;
    if (toDo.frame == NULLHANDLE || toDo.extra != NULLHANDLE)
        return;
    toDo.extra = createToDoList(toDo, editEvent);
    // What the calendar file said of the list, read before the list was there.
    WinSendMsg(toDo.extra, MLM_SETTEXTCOLOR, MPFROMLONG(settings.ToDoFColor), MPVOID);
    WinSendMsg(toDo.extra, MLM_SETBACKCOLOR, MPFROMLONG(settings.ToDoBColor), MPVOID);
    applyToDoFont();
    refreshToDoList();
    // Active after start, as it was made: the calendar window, shown first, took the
    // activation on the screen meanwhile.
    WinSetWindowPos(toDo.frame, NULLHANDLE, 0, 0, 0, 0,
                    settings.ShwToDo ? SWP_SHOW | SWP_ACTIVATE : SWP_HIDE);
    minimiseToDoAsRead();
}
