// The calendar window's procedure: one short case per message.
#include "app/calendar_window.h"

#include "app/commands.h"
#include "common/view_state.h"
#include "remind/minute_clock.h"
#include "view/month_view.h"

MRESULT calendarWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT:
        return paintCalendarWindow(hwnd);
    case WM_TIMER:
        return checkDueReminders(hwnd, msg, mp1, mp2);
    case WM_COMMAND:
        return onCommand(hwnd, mp1, mp2);
    case WM_CLOSE:
        return onClose(hwnd, mp1, mp2);
    case WM_PRESPARAMCHANGED:
        return onPresParamChanged(hwnd, mp1, mp2);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
