// The test seam: runs the window layer in-process on Qt's offscreen platform, with a virtual
// clock, modal hooks, input injection and pixel read-back. Linked only into tests.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/pm.h"

namespace pmtest {

// ---- Start and stop ----
// start(): WinInitialize + WinCreateMsgQueue on the offscreen platform with a virtual clock at
// 2024-01-15 09:00:00 (a Monday) unless set otherwise; stop() destroys everything again.
struct Layer {
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
};
Layer start();
void stop();
// RAII form for a test body or fixture.
class Session {
public:
    Session() : layer(start()) {}
    ~Session() { stop(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    Layer layer;
};

// ---- Running the queue ----
// Dispatches every message that is there now (posted, due timers, paints, pending native
// events) until none is left, as the program's loop would. WM_QUIT is left in the queue and
// reported: returns true when a WM_QUIT was seen.
bool runUntilIdle();

// The program's own loop (WinGetMsg) under the virtual clock: each time it has nothing to do,
// the next step registered here runs (advance the clock, send input, post WM_QUIT...). When no
// step is left the test fails and WM_QUIT is posted, so the loop ends instead of waiting for
// ever.
void whenIdle(std::function<void()> step);

// ---- Virtual clock ----
void setClock(USHORT year, UCHAR month, UCHAR day, UCHAR hours, UCHAR minutes, UCHAR seconds,
              UCHAR hundredths = 0);
// Moves the clock forward in steps to each timer's due time in order, running the queue at each
// (timers fire through the queue, also inside a nested modal loop the hook runs in).
void advance(ULONG ms);

// ---- Modal hooks ----
enum class ModalKind {
    MessageBox,
    Dialog,
    FileDialog,
    Track
};
struct ModalInfo {
    ModalKind kind;
    HWND hwnd;  // the box or dialog (NULLHANDLE for a file dialog)
    HWND owner;
    ULONG id;             // dialog template id
    std::string caption;  // message box caption, dialog or file dialog title
    std::string text;     // message box text, file dialog's szFullFile
    ULONG style;          // MB_ style, FDS_ flags, TF_ flags
};
// The answer a handler gives (file dialogs and tracking use it; message boxes and dialogs are
// answered through input, e.g. clickControl, or by WinDismissDlg).
struct ModalAnswer {
    ModalAnswer(bool cancelIt = false, std::string chosenPath = {}, LONG moveX = 0, LONG moveY = 0)
        : cancel(cancelIt), path(std::move(chosenPath)), dx(moveX), dy(moveY)
    {}
    bool cancel;
    std::string path;  // file dialog: the chosen full path
    LONG dx, dy;       // tracking: how far the outline moves
};
using ModalHandler = std::function<ModalAnswer(const ModalInfo&)>;
// Handlers are taken in the order registered, one per modal loop; a loop that finds none
// fails the test and is cancelled, as is a loop the handler leaves unanswered.
void onModal(ModalHandler handler);
void clearModalHandlers();
size_t pendingModalHandlers();
// Every message box shown so far.
struct MessageBoxRecord {
    std::string caption;
    std::string text;
    ULONG style;
    ULONG result;
};
const std::vector<MessageBoxRecord>& messageBoxes();

// ---- Input, through the same translation as real input ----
// Positions are in hwnd's coordinates, PM (y up). button 1 left, 2 right, 3 middle.
void press(HWND hwnd, int button, LONG x, LONG y, USHORT keyFlags = 0);
void release(HWND hwnd, int button, LONG x, LONG y, USHORT keyFlags = 0);
void move(HWND hwnd, LONG x, LONG y, USHORT keyFlags = 0);
void click(HWND hwnd, int button, LONG x, LONG y, USHORT keyFlags = 0);
void doubleClick(HWND hwnd, int button, LONG x, LONG y, USHORT keyFlags = 0);
void drag(HWND hwnd, int button, LONG x0, LONG y0, LONG x1, LONG y1);
// A click in the middle of the child with this id (a push button, a control).
void clickControl(HWND parent, ULONG id);
// Keys to the focus window: a VK_ key, or a text typed character by character.
void key(USHORT vkey, USHORT keyFlags = 0);
void type(const std::string& text);

// ---- Read-back ----
// Pending paints of the window (and its children) run first, as they would on the screen.
ULONG pixel(HWND hwnd, LONG x, LONG y);  // 0xRRGGBB of the window's own pixels, PM coordinates
// The window with its children as shown, rows from the top.
std::vector<ULONG> grab(HWND hwnd, LONG* width, LONG* height);
// From watchDisplay on, whether the display has been given the window's pixels to show (its
// widget has painted itself from them).
void watchDisplay(HWND hwnd);
bool shownOnDisplay(HWND hwnd);
// Whether the display had shown earlier's pixels when later's widget was first shown (both
// watched).
bool shownOnDisplayBefore(HWND earlier, HWND later);
struct BeepRecord {
    ULONG frequency;
    ULONG duration;
};
const std::vector<BeepRecord>& beeps();
const std::vector<ULONG>& alarms();  // WA_ styles

// ---- Faults ----
// Windows of this class are refused at creation until stop(); nullptr refuses none.
void refuseWindowsOfClass(PCSZ className);

}  // namespace pmtest
