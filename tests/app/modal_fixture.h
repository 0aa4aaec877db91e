// The fixture of the tests of modal windows on a real X display (Xvfb with openbox): the
// program runs on a clock the test holds still and moves (a frozen faketime read from a file),
// so that a reminder comes up exactly when the test has put the windows in place; the window
// manager's view is read from the root window's _NET_ACTIVE_WINDOW and
// _NET_CLIENT_LIST_STACKING; a button is clicked where the dialog's template puts it.
#pragma once

#include "app/display_fixture.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace modaltest {

// A point on the screen, X coordinates (y down from the top).
struct ScreenPoint {
    int x = 0, y = 0;
};

class ModalDisplayTest : public apptest::ProgramDisplayTest {
protected:
    void SetUp() override;

    // Sets the program's clock to that time of 22 December 2026 ("10:14:59"), where it stays.
    // With the seconds at 59, the minute clock ticks every second.
    void setClock(const std::string& time);
    // Starts the program on a calendar of these lines with its clock at time, and waits until
    // the calendar window is shown and active.
    void startOn(const std::vector<std::string>& lines, const std::string& time);

    // The X window id of the visible window of that title, 0 when there is none.
    unsigned long windowId(const std::string& title);
    bool shown(const std::string& title) { return windowId(title) != 0; }
    // The window the window manager says is active (_NET_ACTIVE_WINDOW), or 0.
    unsigned long activeWindow();
    // The managed windows, bottom first (_NET_CLIENT_LIST_STACKING).
    std::vector<unsigned long> stacking();
    // Whether the window titled front is active and stacked above the window titled behind.
    bool activeAbove(const std::string& front, const std::string& behind);
    // Whether done() comes to hold within the time and then keeps holding for half a second,
    // so that nothing on its way to the display undoes it.
    bool settles(const std::function<bool()>& done,
                 std::chrono::milliseconds within = std::chrono::seconds(5));
    // Activates the window of that title through the window manager until it stays active.
    bool activate(const std::string& title);

    // Where the button buttonId of the dialog (template dialogId) titled title is on the
    // screen: measured on the dialog built in-process from its template, carried over through
    // the dialog's place on the screen.
    ScreenPoint buttonOnScreen(const std::string& title, ULONG dialogId, USHORT buttonId);
    void click(ScreenPoint at);
    // The window manager's view, for failure messages.
    std::string windows();

    std::string clockFile;
};

}  // namespace modaltest
