// The layer on a real X server: a frameless window is exactly its rectangle, titled with its
// text, is painted before it is shown, shows its painted pixels with PM's origin at the lower
// left, and of two windows shown together the second appears once the first is on the screen;
// each window shown is told once, by WM_APPEARED, when the display has its pixels;
// SIGTERM ends the program's loop cleanly. The program is this test executable, started
// again on the display.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <set>
#include <unistd.h>

#include "platform/pm.h"
#include "platform/seam/pmtest.h"
#include "platform/seam/xdisplay.h"

namespace {

constexpr const char* ChildFlag = "NUDGELET_REAL_DISPLAY_CHILD";
constexpr const char* ProbeTitle = "Layer probe";
constexpr const char* QuietTitle = "Layer probe shown without activating";
constexpr const char* FollowerTitle = "Layer probe shown after it";
constexpr LONG ProbeX = 100, ProbeY = 120, ProbeCx = 200, ProbeCy = 150;

HWND quietWindow = NULLHANDLE;
// Shown together with the quiet window: it appears once the display has shown that one, so
// that making and painting it does not delay the other's first picture.
HWND followerWindow = NULLHANDLE;
constexpr int AppearedTogether = 4;  // the child's exit status when it did not
// A window is painted as it appears, before the display is first given its pixels: its first
// look on the screen is its content, not an empty window.
std::set<HWND> painted;
bool shownUnpainted = false;
constexpr int ShownUnpainted = 3;  // the child's exit status when a window was not
// WM_APPEARED comes once a show, when the display has the window's pixels (or, on a display
// too slow to show them, once the layer's wait for them is over).
std::map<HWND, int> appearances;
std::map<HWND, std::chrono::steady_clock::time_point> shownAt;
bool appearedUnshown = false;
constexpr int AppearedUnshown = 5;    // the child's exit status when one came before that
constexpr int AppearedNotOnce = 6;    // or a window shown had none, or more than one

MRESULT probeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_TIMER) {
        // Shown a while after the first window took the activation.
        WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, 1);
        shownAt[quietWindow] = shownAt[followerWindow] = std::chrono::steady_clock::now();
        WinSetWindowPos(quietWindow, NULLHANDLE, 0, 0, 0, 0, SWP_SHOW);
        WinSetWindowPos(followerWindow, NULLHANDLE, 0, 0, 0, 0, SWP_SHOW);
        return MRVOID;
    }
    if (msg == WM_APPEARED) {
        ++appearances[hwnd];
        const auto waited = std::chrono::steady_clock::now() - shownAt[hwnd];
        if (!pmtest::shownOnDisplay(hwnd) && waited < std::chrono::milliseconds(AppearedWaitMs))
            appearedUnshown = true;
        return MRVOID;
    }
    if (msg == WM_PAINT) {
        if (painted.insert(hwnd).second && pmtest::shownOnDisplay(hwnd))
            shownUnpainted = true;
        RECTL r;
        HPS ps = WinBeginPaint(hwnd, NULLHANDLE, &r);
        RECTL all{0, 0, ProbeCx, ProbeCy};
        WinFillRect(ps, &all, CLR_RED);
        RECTL corner{0, 0, 20, 20};  // the PM origin: the lower left
        WinFillRect(ps, &corner, CLR_BLUE);
        WinEndPaint(ps);
        return MRVOID;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

// Runs only as the child the test below starts.
TEST(RealDisplayChild, ShowsAPaintedWindowUntilTerminated)
{
    if (!std::getenv(ChildFlag))
        GTEST_SKIP() << "runs only on the display RealDisplay starts";
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_TRUE(WinRegisterClass(hab, "Probe", probeProc, CS_SIZEREDRAW, 0));
    HWND w = WinCreateWindow(HWND_DESKTOP, "Probe", ProbeTitle, 0, ProbeX, ProbeY, ProbeCx, ProbeCy,
                             NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(w, NULLHANDLE);
    pmtest::watchDisplay(w);
    shownAt[w] = std::chrono::steady_clock::now();
    WinSetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE);
    // The activation has it shown at once, so it is painted at once.
    if (!painted.count(w))
        shownUnpainted = true;
    HWND quiet = WinCreateWindow(HWND_DESKTOP, "Probe", QuietTitle, 0, 500, 300, 100, 100,
                                 NULLHANDLE, HWND_TOP, 2, nullptr, nullptr);
    quietWindow = quiet;
    pmtest::watchDisplay(quiet);
    followerWindow = WinCreateWindow(HWND_DESKTOP, "Probe", FollowerTitle, 0, 650, 300, 100, 100,
                                     NULLHANDLE, HWND_TOP, 3, nullptr, nullptr);
    pmtest::watchDisplay(followerWindow);
    WinStartTimer(hab, w, 1, 700);
    QMSG q;
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0))
        WinDispatchMsg(hab, &q);
    const bool appearedTogether = !pmtest::shownOnDisplayBefore(quiet, followerWindow);
    const bool appearedOnce = appearances == std::map<HWND, int>{{w, 1}, {quiet, 1},
                                                                 {followerWindow, 1}};
    WinDestroyWindow(followerWindow);
    WinDestroyWindow(quiet);
    WinDestroyWindow(w);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    // The loop ended through WM_QUIT: a clean exit.
    std::_Exit(shownUnpainted     ? ShownUnpainted
               : appearedTogether ? AppearedTogether
               : appearedUnshown  ? AppearedUnshown
               : !appearedOnce    ? AppearedNotOnce
                                  : 0);
}

TEST(RealDisplay, FramelessWindowShowsItsPixelsAtItsPmRectangle)
{
    if (!pmtest::XDisplay::xvfbInstalled())
        GTEST_SKIP() << "Xvfb is not installed";
    pmtest::XDisplay display;
    ASSERT_TRUE(display.start(800, 600)) << "Xvfb did not start";

    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    pid_t child = display.run({self, "--gtest_filter=RealDisplayChild.*"},
                              {std::string(ChildFlag) + "=1", "QT_QPA_PLATFORM=xcb"});
    ASSERT_GT(child, 0);

    int x = 0, y = 0, cx = 0, cy = 0;
    bool found = display.findWindow(ProbeTitle, 15000, &x, &y, &cx, &cy);
    if (!found) {
        kill(child, SIGKILL);
        display.wait(child, 2000);
        FAIL() << "no X window titled \"" << ProbeTitle << "\" appeared";
    }
    // The X window is exactly the PM rectangle, flipped: y counts from the top of the screen.
    EXPECT_EQ(cx, ProbeCx);
    EXPECT_EQ(cy, ProbeCy);
    EXPECT_EQ(x, ProbeX);
    EXPECT_EQ(y, 600 - ProbeY - ProbeCy);

    pmtest::Screenshot shot;
    for (int attempt = 0; attempt < 30; ++attempt) {
        shot = display.screenshot();
        if (shot.valid() && shot.pmPixel(ProbeX + 100, ProbeY + 100) == 0xFF0000)
            break;
        usleep(100000);
    }
    ASSERT_TRUE(shot.valid()) << "no screenshot";
    EXPECT_EQ(shot.pmPixel(ProbeX + 100, ProbeY + 100), 0xFF0000u) << "the window's red";
    EXPECT_EQ(shot.pmPixel(ProbeX + 5, ProbeY + 5), 0x0000FFu)
        << "the window's PM origin block sits at its lower left on the screen";
    EXPECT_NE(shot.pmPixel(ProbeX + 5, ProbeY + ProbeCy - 5), 0x0000FFu);
    EXPECT_NE(shot.pmPixel(ProbeX - 3, ProbeY + 50), 0xFF0000u) << "nothing outside it";

    if (display.hasWindowManager()) {
        ASSERT_TRUE(display.findWindow(QuietTitle, 5000, nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(display.findWindow(FollowerTitle, 5000, nullptr, nullptr, nullptr, nullptr));
        usleep(300000);
        EXPECT_EQ(display.activeWindowTitle(), ProbeTitle)
            << "a window shown with SWP_SHOW alone does not take the activation";
    }

    kill(child, SIGTERM);
    int status = display.wait(child, 10000);
    EXPECT_NE(status, ShownUnpainted) << "the display showed the window before it was painted";
    EXPECT_NE(status, AppearedTogether)
        << "a window shown with another appeared before the display had shown the other";
    EXPECT_NE(status, AppearedUnshown)
        << "WM_APPEARED came before the display had the window's pixels";
    EXPECT_NE(status, AppearedNotOnce) << "each window shown gets WM_APPEARED once";
    EXPECT_EQ(status, 0) << "SIGTERM ends the loop through WM_QUIT";
}
