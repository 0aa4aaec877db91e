// The modal-loop primitive every modal operation of the layer runs.
#include "platform/core/modal.h"

#include "platform/core/queue.h"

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

void setModalObserver(ModalObserver* o)
{
    observer = o;
}

ModalObserver* modalObserver()
{
    return observer;
}

}  // namespace pmcore
