// The To Do window completed after the calendar window's first picture.
#pragma once

// The To Do window's list, filled, and the window shown or hidden and minimised as the
// calendar file says: once the calendar window is on the screen (its WM_APPEARED), or at
// once by startUp when the calendar window starts minimised, so that nothing of it delays the
// calendar window's first picture. Does nothing after the first time.
void completeToDoWindow();

