// The modal-loop primitive every modal operation of the layer runs.
#include "platform/core/modal.h"

#include "platform/core/queue.h"
#include "platform/core/window.h"

namespace pmcore {

namespace {
ModalLoop* innermost = nullptr;
ModalObserver* observer = nullptr;
}  // namespace

ULONG runModalLoop(ModalLoop& loop)
{
    loop.ended = false;
    loop.outer = innermost;
    innermost = &loop;
    if (observer)
        observer->entered(loop);
    while (!loop.ended) {
        QMSG msg;
        if (takeMessage(msg)) {
            if (msg.msg == WM_QUIT) {
                // The program is asked to end: this loop ends as cancelled and the request
                // goes on to the loop outside it.
                postMessage(msg.hwnd, WM_QUIT, msg.mp1, msg.mp2);
                endModalLoop(loop, loop.cancelResult);
                break;
            }
            dispatchMessage(msg);
            continue;
        }
        processPendingEvents();
        if (loop.ended || takeMessage(msg, NULLHANDLE, 0, 0, false))
            continue;
        if (observer && !observer->idle(loop)) {
            endModalLoop(loop, loop.cancelResult);
            break;
        }
        waitForWork([&] { return loop.ended; });
    }
    innermost = loop.outer;
    if (observer)
        observer->ended(loop);
    return loop.result;
}

void endModalLoop(ModalLoop& loop, ULONG result)
{
    if (loop.ended)
        return;
    loop.ended = true;
    loop.result = result;
}

ModalLoop* currentModalLoop()
{
    return innermost;
}

namespace {

// Whether topLevel is one of the top-level windows that own the loop's window, directly or
// through their own owners.
bool ownsLoop(HWND topLevel, const ModalLoop& loop)
{
    HWND owner = loop.owner;
    for (int depth = 0; owner && owner != HWND_DESKTOP && owner != HWND_OBJECT && depth < 64;
         ++depth) {
        HWND top = topLevelOf(owner);
        if (!top)
            return false;
        if (top == topLevel)
            return true;
        Window* w = findWindow(top);
        owner = w ? w->owner : NULLHANDLE;
    }
    return false;
}

}  // namespace

ModalLoop* modalLoopInFrontOf(HWND topLevel)
{
    if (Window* w = findWindow(topLevel); w && w->enabledFlag())
        return nullptr;
    for (ModalLoop* loop = innermost; loop; loop = loop->outer) {
        bool up = false;
        if (loop->kind == ModalKind::FileDialog) {
            up = bool(loop->bringToFront);
        } else if (loop->kind == ModalKind::Dialog || loop->kind == ModalKind::MessageBox) {
            Window* w = findWindow(loop->hwnd);
            up = w && !w->destroying && w->visibleFlag() && w->enabledFlag();
        }
        if (up && (loop->systemModal || ownsLoop(topLevel, *loop)))
            return loop;
    }
    return nullptr;
}

void setModalObserver(ModalObserver* o)
{
    observer = o;
}

ModalObserver* modalObserver()
{
    return observer;
}

}  // namespace pmcore
