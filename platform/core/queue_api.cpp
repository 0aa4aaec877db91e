// The API's queue functions: sending and posting, the message loop, timers. Over the queue and
// the window table only, so that every floor above may send and post; the layer's start and
// end, which reach every floor, are in anchor.cpp.
#include "platform/core/clock.h"
#include "platform/core/queue.h"
#include "platform/core/window.h"
#include "platform/pm.h"

using namespace pmcore;

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return sendMessage(hwnd, msg, mp1, mp2);
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (hwnd != NULLHANDLE && !findWindow(hwnd))
        return FALSE;
    postMessage(hwnd, msg, mp1, mp2);
    return TRUE;
}

BOOL WinPostQueueMsg(HMQ, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    postMessage(NULLHANDLE, msg, mp1, mp2);
    return TRUE;
}

BOOL WinGetMsg(HAB, PQMSG qmsg, HWND filter, ULONG first, ULONG last)
{
    QMSG m;
    for (;;) {
        processPendingEvents();
        if (takeMessage(m, filter, first, last)) {
            if (qmsg)
                *qmsg = m;
            return m.msg == WM_QUIT ? FALSE : TRUE;
        }
        waitForWork({});
    }
}

BOOL WinPeekMsg(HAB, PQMSG qmsg, HWND filter, ULONG first, ULONG last, ULONG flags)
{
    processPendingEvents();
    QMSG m;
    if (!takeMessage(m, filter, first, last, (flags & PM_REMOVE) != 0))
        return FALSE;
    if (qmsg)
        *qmsg = m;
    return TRUE;
}

MRESULT WinDispatchMsg(HAB, PQMSG qmsg)
{
    if (!qmsg)
        return MRVOID;
    return dispatchMessage(*qmsg);
}

BOOL WinInSendMsg(HAB)
{
    return inSendMessage() ? TRUE : FALSE;
}

ULONG WinGetCurrentTime(HAB)
{
    return ULONG(clockMs());
}

ULONG WinStartTimer(HAB, HWND hwnd, ULONG id, ULONG timeoutMs)
{
    if (hwnd == NULLHANDLE || !findWindow(hwnd) || id == 0 || id > TID_USERMAX)
        return 0;
    startTimer(hwnd, id, timeoutMs);
    return id;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG id)
{
    return stopTimer(hwnd, id) ? TRUE : FALSE;
}
