// The frame window and its controls inside the core: the look's measures, the layout of the
// controls a frame holds, the sizing border, and the minimised / maximised state.
#pragma once

#include "platform/pm.h"

namespace pmcore {

// Measures of the frame look, in pixels.
struct FrameMetrics {
    LONG sizeBorder;   // FS_SIZEBORDER (SV_CXSIZEBORDER)
    LONG dlgBorder;    // FS_DLGBORDER
    LONG thinBorder;   // FS_BORDER
    LONG titleHeight;  // the row of system menu, title bar and min/max buttons
    LONG menuHeight;   // the action bar
    LONG buttonWidth;  // one min/max button, and the system menu box
};
const FrameMetrics& frameMetrics();  // frame_track.cpp

// Registers WC_FRAME, WC_TITLEBAR, WC_MINMAX and WC_MENU once per layer start; every entry
// point of the frame code calls it.
void ensureFrameClasses();

// The width of the frame's border (sizing, dialog or thin border; 0 for none).
LONG frameBorderWidth(HWND frame);
// What the controls present now take from each side of the frame rectangle.
struct FrameInsets {
    LONG left = 0, bottom = 0, right = 0, top = 0;
};
FrameInsets frameInsets(HWND frame);
// Places every frame control the frame holds now, and the client in what is left.
void layoutFrame(HWND frame);
// Draws the frame's border (and the face under its controls) into hps.
void drawFrameBorder(HPS hps, HWND frame);

// ---- frame_track.cpp, below the frame and its controls ----
// Moving or sizing a frame with the pointer: edges TF_MOVE moves it, other TF_ edges size it.
// captor holds the pointer capture and passes its mouse messages to frameTrackMouse; with
// endsOnPress (Move and Size of the system menu) a press ends the track and the frame also
// follows the arrow keys (Enter ends, Esc goes back).
void beginFrameTrack(HWND frame, HWND captor, ULONG edges, POINTL startDesktop, bool endsOnPress);
void endFrameTrack(bool cancel);
bool frameTrackMouse(HWND hwnd, ULONG msg, MPARAM mp1);  // true when the track took it
bool frameTrackKey(HWND frame, MPARAM mp1, MPARAM mp2);
HWND trackedFrame();  // the frame a track moves or sizes now, or NULLHANDLE
// The pointer shape for sizing the given TF_ edges (the arrow for none).
void pointerForEdges(ULONG edges);
// The desktop point of a mouse message's position (mp1) in hwnd.
POINTL mouseToDesktop(HWND hwnd, MPARAM mp1);

// True while the frame is the active top-level window (its title bar shows the active colour).
bool isFrameActive(HWND frame);

// The min/max control's buttons (its style bits).
constexpr ULONG MMS_MINBUTTON = 0x0001;
constexpr ULONG MMS_MAXBUTTON = 0x0002;
// The title bar does not move its frame (a message box without MB_MOVEABLE).
constexpr ULONG TBS_FIXED = 0x0001;

// The frame controls' window procedures (frame_controls.cpp).
MRESULT titleBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT minMaxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace pmcore
