// The To Do List Options dialog. The colours are read from and set on the list control itself.
#include "view/todo_options_dialog.h"

#include "common/frame_controls.h"
#include "common/view_state.h"
#include "model/settings.h"
#include "view/color_picker.h"
#include "view/todo_options_ids.h"

namespace {

MRESULT initToDoOptions(HWND dialog)
{
    centreOnDesktop(dialog);
    WinSendDlgItemMsg(dialog, ShowToDoCheck, BM_SETCHECK, MPFROMSHORT(settings.ShwToDo ? 1 : 0),
                      MPVOID);
    return MRFROMLONG(FALSE);
}

// Runs the picker on one of the list's colours and gives the list the result.
void pickListColour(HWND dialog, const char* title, ULONG query, ULONG set, std::int32_t& setting)
{
    HWND list = viewState.handles.toDo.extra;
    std::int32_t colour = LONGFROMMR(WinSendMsg(list, query, MPVOID, MPVOID));
    ColorPicker(dialog, title, colour);
    WinSendMsg(list, set, MPFROMLONG(colour), MPVOID);
    setting = colour;
}

MRESULT closeWithOk(HWND dialog)
{
    settings.ShwToDo =
        WinSendDlgItemMsg(dialog, ShowToDoCheck, BM_QUERYCHECK, MPVOID, MPVOID) ? 1 : 0;
    WinDismissDlg(dialog, DID_OK);
    // Shown or hidden where it stands in the window order.
    WinSetWindowPos(viewState.handles.toDo.frame, NULLHANDLE, 0, 0, 0, 0,
                    settings.ShwToDo ? SWP_SHOW : SWP_HIDE);
    return MRFROMLONG(0);
}

MRESULT onCommand(HWND dialog, MPARAM mp1, MPARAM mp2)
{
    switch (USHORT(SHORT1FROMMP(mp1))) {
    case ToDoBackgroundButton:
        pickListColour(dialog, ToDoBackgroundTitle, MLM_QUERYBACKCOLOR, MLM_SETBACKCOLOR,
                       settings.ToDoBColor);
        return MRFROMLONG(0);
    case ToDoTextButton:
        pickListColour(dialog, ToDoTextTitle, MLM_QUERYTEXTCOLOR, MLM_SETTEXTCOLOR,
                       settings.ToDoFColor);
        return MRFROMLONG(0);
    case ToDoOptionsOkButton:
        return closeWithOk(dialog);
    }
    return WinDefDlgProc(dialog, WM_COMMAND, mp1, mp2);  // Escape leaves ShwToDo alone
}

}  // namespace

MRESULT toDoOptionsDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        return initToDoOptions(dialog);
    case WM_COMMAND:
        return onCommand(dialog, mp1, mp2);
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}
