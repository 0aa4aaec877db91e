// A system-modal dialog (the reminder) on a real X server with openbox reaches the user
// though its owner is minimised and the program's other window hidden: it is mapped, has the
// keyboard focus, stays above every window on every workspace and carries the urgency hint.
// The test runs itself again on the display as the program that opens the dialog.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/pm.h"
#include "platform/seam/xdisplay.h"
#include "tests/platform/dialogs/dialog_templates.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* ChildVariable = "NUDGELET_SYSTEM_MODAL_CHILD";
constexpr const char* OwnerTitle = "Owner calendar";
constexpr const char* HiddenTitle = "Hidden list";
constexpr const char* DialogTitle = "Reminder due";
constexpr ULONG ReminderDialog = 310;

// Set by SIGUSR1: the test has minimised the owner, and the dialog comes up.
volatile std::sig_atomic_t ownerMinimised = 0;
HWND ownerFrame = NULLHANDLE;

MRESULT clientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_TIMER && ownerMinimised) {
        WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, 1);
        WinDlgBox(HWND_DESKTOP, ownerFrame, WinDefDlgProc, NULLHANDLE, ReminderDialog, nullptr);
        return MRVOID;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

std::string selfPath()
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    self[n > 0 ? n : 0] = '\0';
    return self;
}

}  // namespace

// Runs only as the child the test below starts: the owner shown, the other window never; once
// the test has minimised the owner, the system-modal dialog until SIGTERM ends it.
TEST(SystemModalChild, ShowsTheDialogOverAMinimisedOwner)
{
    if (!std::getenv(ChildVariable))
        GTEST_SKIP() << "runs only on the display the test below starts";
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_TRUE(WinRegisterClass(hab, "ModalOwner", clientProc, CS_SIZEREDRAW, 0));
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_TASKLIST;
    HWND client = NULLHANDLE;
    HWND owner = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "ModalOwner", OwnerTitle, 0,
                                    NULLHANDLE, 0, &client);
    ULONG hiddenFlags = FCF_TITLEBAR;
    HWND hiddenClient = NULLHANDLE;
    HWND hidden = WinCreateStdWindow(HWND_DESKTOP, 0, &hiddenFlags, "ModalOwner", HiddenTitle, 0,
                                     NULLHANDLE, 0, &hiddenClient);
    ASSERT_NE(owner, NULLHANDLE);
    WinSetWindowPos(owner, HWND_TOP, 100, 100, 400, 300,
                    SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
    registerDialogTemplate(dlgtest::dialogTemplate(
        ReminderDialog, DialogTitle,
        {dlgtest::ctl(WC_BUTTON, DID_OK, "OK", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP, 8, 8, 40,
                      14)},
        FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER | FCF_SYSMODAL));
    ownerFrame = owner;
    std::signal(SIGUSR1, [](int) { ownerMinimised = 1; });
    WinStartTimer(hab, client, 1, 100);
    QMSG q;
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0))
        WinDispatchMsg(hab, &q);
    WinDestroyWindow(hidden);
    WinDestroyWindow(owner);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    std::_Exit(0);
}

TEST(SystemModalDialog, ReachesTheUserOverAMinimisedOwner)
{
    if (!pmtest::XDisplay::xvfbInstalled())
        GTEST_SKIP() << "Xvfb is not installed";
    pmtest::XDisplay display;
    ASSERT_TRUE(display.start(1024, 768)) << "Xvfb did not start";
    ASSERT_TRUE(display.hasWindowManager()) << "openbox did not start";
    pid_t child = display.run({selfPath(), "--gtest_filter=SystemModalChild.*"},
                              {std::string(ChildVariable) + "=1", "QT_QPA_PLATFORM=xcb"});
    ASSERT_GT(child, 0);
    auto x = [&](const std::string& command) {
        std::string text;
        if (FILE* pipe = popen(
                ("DISPLAY=" + display.name() + " " + command + " 2>/dev/null").c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe))
                text += buffer;
            pclose(pipe);
        }
        return text;
    };
    auto within = [](std::chrono::milliseconds limit, const std::function<bool()>& condition) {
        for (auto until = std::chrono::steady_clock::now() + limit;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(100ms))
            if (condition())
                return true;
        return condition();
    };
    const std::string dialog = "-name '" + std::string(DialogTitle) + "'";
    const std::string owner = "-name '" + std::string(OwnerTitle) + "'";

    ASSERT_TRUE(display.findWindow(OwnerTitle, 15000, nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(within(10s, [&] {
        x("xdotool search --name '^" + std::string(OwnerTitle) + "$' windowminimize");
        return x("xprop " + owner + " WM_STATE").find("Iconic") != std::string::npos;
    })) << "the owner was not minimised";
    kill(child, SIGUSR1);

    EXPECT_TRUE(display.findWindow(DialogTitle, 15000, nullptr, nullptr, nullptr, nullptr))
        << "the dialog was never mapped";
    EXPECT_TRUE(within(10s,
                       [&] {
                           return x("xdotool getwindowfocus getwindowname") ==
                                  std::string(DialogTitle) + "\n";
                       }))
        << "the focus is in " << x("xdotool getwindowfocus getwindowname");
    std::string states;
    EXPECT_TRUE(within(5s, [&] {
        states = x("xprop " + dialog + " _NET_WM_STATE");
        return states.find("_NET_WM_STATE_ABOVE") != std::string::npos;
    })) << states;
    // Sticky: openbox keeps no _NET_WM_STATE_STICKY, its sticky windows are on desktop "all".
    EXPECT_NE(x("xprop " + dialog + " _NET_WM_DESKTOP").find("4294967295"), std::string::npos)
        << "on every workspace";
    x("xdotool set_desktop 1");
    EXPECT_TRUE(within(5s, [&] {
        return x("xdotool get_desktop") == "1\n" &&
               x("xwininfo " + dialog).find("IsViewable") != std::string::npos;
    })) << "the dialog follows the switch to another workspace";
    // WM_HINTS as numbers: the first is the flags, the urgency bit 256.
    std::string hints = x("xprop " + dialog + " -f WM_HINTS 32c WM_HINTS");
    unsigned long hintFlags = 0;
    if (auto at = hints.find("= "); at != std::string::npos)
        hintFlags = std::strtoul(hints.c_str() + at + 2, nullptr, 0);
    EXPECT_TRUE(hintFlags & 256) << hints;
    EXPECT_NE(x("xprop " + owner + " WM_STATE").find("Iconic"), std::string::npos)
        << "the owner stays minimised";

    kill(child, SIGTERM);
    EXPECT_EQ(display.wait(child, 10000), 0) << "SIGTERM ends the dialog and the program";
}
