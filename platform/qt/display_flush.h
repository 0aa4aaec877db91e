// Sends what the driver has asked of the X server so far, without handling any event: for a
// change that must show before the program's thread blocks (the wait pointer).
#pragma once

namespace pmqt {
void flushDisplay();
}
