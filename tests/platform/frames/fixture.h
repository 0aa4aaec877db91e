// The frames tests' fixture: the layer started through the seam, a client class that records
// its messages and paints itself in one colour, and the two frame kinds the program uses.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pm.h"
#include "platform/seam/pmtest.h"

namespace frtest {

inline constexpr const char* ClientClass = "FramesTestClient";
inline constexpr LONG ClientColour = CLR_CYAN;
inline constexpr ULONG MenuId = 2;

// The calendar window's frame and the To Do list's.
inline constexpr ULONG CalendarFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER |
                                       FCF_MINBUTTON | FCF_MAXBUTTON | FCF_BORDER | FCF_TASKLIST |
                                       FCF_ICON | FCF_AUTOICON;
inline constexpr ULONG ToDoFlags =
    FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_ICON | FCF_AUTOICON;

struct Received {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
};
// Every message the test clients got, in order.
std::vector<Received>& received();
std::vector<Received> receivedOf(ULONG msg);

// Menu 2 as the program has it: "~File" (110) and "~Options" (400) with their items.
void registerProgramMenu();

struct Frame {
    HWND frame = NULLHANDLE;
    HWND client = NULLHANDLE;
};

class FramesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A frame with the flags at (x, y, cx, cy), shown; the layer runs until idle.
    Frame makeFrame(ULONG flags, const char* title, LONG x, LONG y, LONG cx, LONG cy,
                    bool activate = true);
    pmtest::Layer layer;
};

// A drag with button 1 from one desktop point to another, as a real pointer makes it: each event
// lands at the point's place in hwnd as hwnd is at that moment (it may move under the pointer).
void dragOnDesktop(HWND hwnd, POINTL from, POINTL to);
POINTL toDesktop(HWND hwnd, LONG x, LONG y);

// The rectangle of a window on the desktop.
RECTL desktopRect(HWND hwnd);
std::string str(const RECTL& r);

// The program's showFrameControls, as it does it (restore and hide, convert to the
// client rectangle, reparent, WM_UPDATEFRAME, convert back, place, maximise again, show).
void showFrameControls(bool show, HWND frame);

}  // namespace frtest
