// The modal-loop primitive that message boxes, dialogs, pop-up menus, outline tracking and
// the file dialog run, and the observer through which the test seam answers them.
//
// A modal operation fills a ModalLoop, shows its window and calls runModalLoop, which
// dispatches messages (input, posted messages, timers, paints) until endModalLoop is called.
// WM_QUIT taken inside the loop ends it with loop.cancelResult and is posted again, so every
// loop up to the program's own ends.
#pragma once

#include <functional>
#include <string>

#include "platform/pm.h"

namespace pmcore {

enum class ModalKind {
    MessageBox,
    Dialog,
    FileDialog,
    Track,
    Menu
};

struct ModalLoop {
    ModalKind kind = ModalKind::Dialog;
    HWND hwnd = NULLHANDLE;  // the box, dialog or menu window (NULLHANDLE for a native one)
    HWND owner = NULLHANDLE;
    ULONG id = 0;              // dialog template id
    std::string caption;       // message box caption / dialog or file dialog title
    std::string text;          // message box text / file dialog szFullFile
    ULONG style = 0;           // MB_ style / FDS_ flags / TF_ flags
    void* data = nullptr;      // the FILEDLG or TRACKINFO the loop works on
    ULONG cancelResult = 0;    // result when WM_QUIT or the seam ends the loop
    bool systemModal = false;  // it keeps every other top-level window from input
    // A native dialog (hwnd NULLHANDLE) raises and activates itself through this.
    std::function<void()> bringToFront;
    // Set by endModalLoop.
    bool ended = false;
    ULONG result = 0;
    ModalLoop* outer = nullptr;
};

// Runs the loop until endModalLoop(loop) or WM_QUIT; returns loop.result.
ULONG runModalLoop(ModalLoop& loop);
void endModalLoop(ModalLoop& loop, ULONG result);
ModalLoop* currentModalLoop();  // innermost running loop, or null

// The loop whose window takes the activation asked of the top-level window topLevel while a
// modal box or dialog keeps topLevel from input: the topmost such loop that is up, of its chain
// of owners or system-modal. Null while topLevel takes input. A disabled window never comes in
// front of the dialog that disabled it.
ModalLoop* modalLoopInFrontOf(HWND topLevel);

// The test seam's view of modal loops. entered is called inside the loop once it runs (the
// window shown); it answers through input or ends the loop itself. idle is called when the
// loop has nothing left to do and has not ended: return false to end it with cancelResult
// (nothing would ever answer it), true to wait for real events. ended is called as the loop
// returns.
class ModalObserver {
public:
    virtual ~ModalObserver() = default;
    virtual void entered(ModalLoop& loop) = 0;
    virtual bool idle(ModalLoop& loop) = 0;
    virtual void ended(ModalLoop& loop) = 0;  // after the loop, with loop.result
};
void setModalObserver(ModalObserver* observer);
ModalObserver* modalObserver();

}  // namespace pmcore
