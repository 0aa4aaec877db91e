// The calendar window's procedure: one short case per message.
#include "app/calendar_window.h"

#include "app/auto_sync.h"
#include "app/commands.h"
#include "app/keyboard_input.h"
#include "app/pointer_input.h"
#include "app/requests.h"
#include "app/todo_window.h"
#include "common/view_state.h"
#include "platform/pm_instance.h"
#include "remind/minute_clock.h"
#include "view/month_view.h"

// Routes the calendar window's messages to the modules that do the work, and keeps no state of its
// own. Each case returns its handler's result directly, so a handled message never reaches
// WinDefWindowProc; whatever has no case goes there unchanged. WM_APPEARED is answered with 0 once
// completeToDoWindow has run. Both button 3 messages share one handler and differ only in the
// pop-up flags passed to it.
MRESULT calendarWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT:
        return paintCalendarWindow(hwnd);
    case WM_APPEARED:
        completeToDoWindow();
        return MRFROMLONG(0);
    case WM_QUERYACCESSINFO:
        return describeMonthView(hwnd, static_cast<PACCESSINFO>(PVOIDFROMMP(mp1)),
                                 SHORT(SHORT1FROMMP(mp2)));
    case WM_TIMER:
        // Two clocks share WM_TIMER, told apart by the timer id in the low half of mp1. Ticks with
        // any id but SyncTimerId go to the reminder check.
        if (SHORT1FROMMP(mp1) == SyncTimerId)
            return onSyncTimer(hwnd);
        return checkDueReminders(hwnd, msg, mp1, mp2);
    case WM_COMMAND:
        return onCommand(hwnd, mp1, mp2);
    case WM_CLOSE:
        return onClose(hwnd, mp1, mp2);
    case WM_PRESPARAMCHANGED:
        return onPresParamChanged(hwnd, mp1, mp2);
    case WM_CHAR:
        return onChar(hwnd, mp1, mp2);
    case WM_MOUSEMOVE:
        return onMouseMove(hwnd, mp1, mp2);
    case WM_BUTTON1CLICK:
        return onButton1Click(hwnd, mp1, mp2);
    case WM_BUTTON1DBLCLK:
        return onButton1DblClk(hwnd, mp1, mp2);
    case WM_BUTTON2DOWN:
        return onButton2Down(hwnd, mp1, mp2);
    case WM_BUTTON2DBLCLK:
        return onButton2DblClk(hwnd, mp1, mp2);
    case WM_BUTTON3MOTIONSTART:
        return onButton3(hwnd, msg, mp1, mp2, PopupFlagsWhileDragged);
    case WM_BUTTON3CLICK:
        return onButton3(hwnd, msg, mp1, mp2, PopupFlagsOnClick);
    case WM_INSTANCEREQUEST:
        return onInstanceRequest(hwnd, msg, mp1, mp2);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
