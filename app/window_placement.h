// Where a frame read from the calendar file may go: a calendar saved on a screen of another
// size, or with a monitor that is gone, must not put a window where its title bar, the handle
// it is moved by, cannot be reached.
#pragma once

#include "model/settings.h"
#include "platform/pm.h"

#include <vector>

// Whether any pixel of the frame's top strip (its sizing border and title bar, titleHeight
// pixels in all) lies on one of the monitors (desktop coordinates, y upwards).
bool titleBarOnAMonitor(const WindowRect& frame, LONG titleHeight,
                        const std::vector<RECTL>& monitors);

// The same for the desktop's monitors and the layer's title bar.
bool titleBarReachable(const WindowRect& frame);
