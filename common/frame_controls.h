// Taking a top-level window's frame controls off and putting them back, dragging a window by
// its outline, and centring a dialog on the desktop.
#pragma once

#include "common/view_state.h"
#include "model/settings.h"

// Any non-zero show puts the controls on the frame, zero moves them to the object window. The
// client keeps its place and size on the screen; a maximised frame is maximised again, a hidden
// one stays hidden, a minimised one comes back restored.
void showFrameControls(int show, FrameHandles handles);

// The frame's place and size in its normal position (the one a minimised or maximised frame is
// restored to) with all its controls on, whether they are on now or not. Measured without
// moving, hiding or showing anything; a size that reaches beyond LONG's range stays as set.
WindowRect normalPlaceWithControls(FrameHandles handles);

// Lets the user move the frame's outline with the pointer; Esc leaves the frame where it was.
void dragWindow(FrameHandles handles);

// Moves w so that its centre is the desktop's centre (a window larger than the desktop goes to
// a negative position).
void centreOnDesktop(HWND w);
