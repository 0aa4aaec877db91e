// Taking frame controls off a top-level window and putting them back.
#pragma once

#include "app/view_state.h"

// Shows (show non-zero) or hides the title bar, system menu, minimise/maximise buttons and
// action bar of h.frame, keeping the client where it is. A minimised frame comes back
// restored, a maximised one is maximised again, a hidden one stays hidden.
void showFrameControls(ULONG show, FrameHandles h);
