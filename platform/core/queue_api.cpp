// The API's queue functions: start and end, sending and posting, the message loop, timers.
#include "platform/core/clock.h"
#include "platform/core/dialog.h"
#include "platform/core/driver.h"
#include "platform/core/input.h"
#include "platform/core/paint.h"
#include "platform/core/queue.h"
#include "platform/core/services.h"
#include "platform/core/startup.h"
#include "platform/core/window.h"
#include "platform/pm.h"

using namespace pmcore;

namespace {
constexpr HAB TheAnchorBlock = 1;
constexpr HMQ TheQueue = 1;
bool queueExists = false;
}  // namespace

// NULLHANDLE when the display cannot be opened (the driver has said why on standard error).
HAB WinInitialize(ULONG)
{
    if (!hasDriver()) {
        Driver* made = makeDefaultDriver();
        if (!made)
            return NULLHANDLE;
        setDriver(made);
    }
    desktopWindow();
    objectWindow();
    runStartupHooks();
    return TheAnchorBlock;
}

BOOL WinTerminate(HAB)
{
    if (queueExists)
        WinDestroyMsgQueue(TheQueue);
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB, LONG)
{
    if (!hasDriver() && WinInitialize(0) == NULLHANDLE)
        return NULLHANDLE;
    if (!queueExists)
        driver().watchQuitSignals();
    queueExists = true;
    registerControlClasses();
    return TheQueue;
}

BOOL WinDestroyMsgQueue(HMQ)
{
    if (!queueExists)
        return FALSE;
    // Every window of the thread goes with its queue, top-level windows first.
    std::vector<HWND> all = allWindows();
    for (HWND h : all)
        if (Window* w = findWindow(h); w && (w->parent == HWND_DESKTOP || w->parent == HWND_OBJECT))
            destroyWindow(h);
    for (HWND h : allWindows())
        destroyWindow(h);
    resetQueue();
    resetPresentationSpaces();
    resetInput();
    resetWindowTable();
    queueExists = false;
    return TRUE;
}

HAB WinQueryAnchorBlock(HWND)
{
    return TheAnchorBlock;
}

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
