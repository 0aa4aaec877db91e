// The layer's start and end: WinInitialize, WinCreateMsgQueue and their ends. The top floor of
// the core: starting installs what the floors below leave to the ones above them (the control
// classes, the accessibility answer of default processing) and ending resets every floor.
#include "platform/core/access.h"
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

// What the floors below leave to the ones above them, installed at every start: the control
// classes (made in dialogs and outside them, a plain WC_MLE child window), and what
// WinDefWindowProc tells assistive technology.
void installUpperFloors()
{
    registerControlClasses();
    setDefaultProcessing(WM_QUERYACCESSINFO, &defQueryAccessInfo);
}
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
    installUpperFloors();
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
    installUpperFloors();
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
