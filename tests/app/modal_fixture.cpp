// The modal display tests' fixture.
#include "app/modal_fixture.h"

#include "app/startup.h"
#include "platform/seam/pmtest.h"
#include "resources/resource_ids.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace modaltest {

namespace {

// Runs the program on a private X display under a faked clock and lets the tests observe and steer
// its windows. SetUp prepares the display and the clock file's path, and startOn has to follow
// before any window can be looked up. Questions about windows go out as xprop and xdotool
// commands, and their text answers are turned into ids. As the window manager acts in its own
// time, states are polled for and, where it matters, must also last.
constexpr const char* FakeTimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

// The window ids after the '#' of an xprop line ("... # 0x400007, 0x600003").
std::vector<unsigned long> idsOf(const std::string& line)
{
    std::vector<unsigned long> ids;
    std::size_t at = line.find('#');
    if (at == std::string::npos)
        return ids;
    std::stringstream s(line.substr(at + 1));
    std::string item;
    // Base 16 takes the leading blank and the 0x, so "# 0x400007, 0x600003" gives 4194311 and
    // 6291459. An id of 0x0, which means no window, is dropped.
    while (std::getline(s, item, ','))
        if (unsigned long id = std::strtoul(item.c_str(), nullptr, 16))
            ids.push_back(id);
    return ids;
}

}  // namespace

void ModalDisplayTest::SetUp()
{
    startDisplay(1280, 1024, "modal", {"xprop", "xlogo"});
    // A skip or fatal failure inside startDisplay only leaves that function, so it has to be
    // checked for here.
    if (IsSkipped() || HasFatalFailure())
        return;
    if (!std::filesystem::exists(FakeTimeLibrary))
        GTEST_SKIP() << "libfaketime is not installed";
    clockFile = (directory / "clock").string();
}

void ModalDisplayTest::setClock(const std::string& time)
{
    // Written whole and renamed, so that the program never reads half a time.
    const std::string part = clockFile + ".new";
    apptest::writeFile(part, "2026-12-22 " + time + "\n");
    std::filesystem::rename(part, clockFile);
}

void ModalDisplayTest::startOn(const std::vector<std::string>& lines, const std::string& time)
{
    apptest::writeFile(directory / "work.cal", apptest::calendarText(lines));
    // The clock file must exist before the program starts, as the preloaded library takes the time
    // from it.
    setClock(time);
    // NO_CACHE makes the library read the file again at each time call, so a later setClock takes
    // effect at once. The monotonic clock stays real, so that timeouts and timers measured on it
    // still run while the date stands still.
    startProgram({"work.cal"},
                 {std::string("LD_PRELOAD=") + FakeTimeLibrary,
                  "FAKETIME_TIMESTAMP_FILE=" + clockFile, "FAKETIME_NO_CACHE=1",
                  "FAKETIME_DONT_FAKE_MONOTONIC=1",
                  // faketime comes before the sanitizers' runtime in a sanitized build.
                  "ASAN_OPTIONS=verify_asan_link_order=0"});
    ASSERT_GT(program, 0);
    ASSERT_TRUE(apptest::waitUntil([&] { return shown("Nudgelet"); }, std::chrono::seconds(20)))
        << "no calendar window";
    ASSERT_TRUE(activate("Nudgelet")) << windows();
}

unsigned long ModalDisplayTest::windowId(const std::string& title)
{
    // Read as decimal, unlike the hexadecimal ids of xprop. Text without a number gives 0, which
    // counts as no window.
    return std::strtoul(window(title).c_str(), nullptr, 10);
}

unsigned long ModalDisplayTest::activeWindow()
{
    std::vector<unsigned long> ids = idsOf(x("xprop -root _NET_ACTIVE_WINDOW"));
    return ids.empty() ? 0 : ids.front();
}

std::vector<unsigned long> ModalDisplayTest::stacking()
{
    return idsOf(x("xprop -root _NET_CLIENT_LIST_STACKING"));
}

bool ModalDisplayTest::activeAbove(const std::string& front, const std::string& behind)
{
    const unsigned long f = windowId(front), b = windowId(behind);
    // Without the test for 0, a missing window would match the 0 that activeWindow returns when
    // nothing is active.
    if (!f || !b || activeWindow() != f)
        return false;
    std::vector<unsigned long> order = stacking();
    auto at = [&](unsigned long id) { return std::find(order.begin(), order.end(), id); };
    // The list runs from bottom to top, so the later position is the higher window. Both must be
    // found first, since end() would compare as above everything.
    return at(f) != order.end() && at(b) != order.end() && at(f) > at(b);
}

bool ModalDisplayTest::settles(const std::function<bool()>& done, std::chrono::milliseconds within)
{
    return apptest::waitUntil(
        [&] {
            // The inner wait looks for done() failing within half a second. If it does fail, this
            // round counts as false and the outer wait tries again.
            return done() &&
                   !apptest::waitUntil([&] { return !done(); }, std::chrono::milliseconds(500));
        },
        within);
}

bool ModalDisplayTest::activate(const std::string& title)
{
    return apptest::waitUntil([&] {
        // Looked up anew in each round, as the window may not be there yet.
        const unsigned long id = windowId(title);
        if (!id)
            return false;
        x("xdotool windowactivate --sync " + std::to_string(id));
        // Active, and still so a moment later: no activation of the program's is on its way.
        return settles([&] { return activeWindow() == id; }, std::chrono::milliseconds(0));
    });
}

ScreenPoint ModalDisplayTest::buttonOnScreen(const std::string& title, ULONG dialogId,
                                             USHORT buttonId)
{
    SWP dialog{}, button{};
    POINTL middle{};
    {
        // The layer lives only for this block; the sizes and the button's middle are copied out
        // before it ends.
        pmtest::Session layer;
        registerTemplates();
        // The default dialog procedure stands in for the program's own, so only the template
        // decides the layout.
        HWND d =
            WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, dialogId, nullptr);
        HWND b = WinWindowFromID(d, buttonId);
        WinQueryWindowPos(d, &dialog);
        WinQueryWindowPos(b, &button);
        middle = POINTL{button.x + button.cx / 2, button.y + button.cy / 2};
        // From the button's parent to the dialog window itself, so that the point counts from the
        // dialog's lower left corner.
        WinMapWindowPoints(WinQueryWindow(b, QW_PARENT), d, &middle, 1);
        WinDestroyWindow(d);
    }
    int x = 0, y = 0, width = 0, height = 0;
    EXPECT_TRUE(server.findWindow(title, 5000, &x, &y, &width, &height)) << title;
    EXPECT_EQ(width, dialog.cx) << title << " on the screen is the one measured";
    EXPECT_EQ(height, dialog.cy) << title << " on the screen is the one measured";
    // Turns y over: in a dialog 200 high, a middle 20 above the bottom row lies 200 - 1 - 20 = 179
    // below the top.
    return ScreenPoint{x + int(middle.x), y + int(dialog.cy - 1 - middle.y)};
}

void ModalDisplayTest::click(ScreenPoint at)
{
    // Not --sync: xdotool waits for ever for a move to where the pointer already is. The move
    // and the click reach the server in order all the same.
    x("xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
}

std::string ModalDisplayTest::windows()
{
    std::string text = "active " + x("xprop -root _NET_ACTIVE_WINDOW") + "\nstacking " +
                       x("xprop -root _NET_CLIENT_LIST_STACKING") + "\n";
    // These ids are printed in decimal, while the two xprop lines above show them in hexadecimal.
    for (unsigned long id : stacking())
        text += std::to_string(id) + " " + x("xdotool getwindowname " + std::to_string(id)) + "\n";
    return text;
}

}  // namespace modaltest
