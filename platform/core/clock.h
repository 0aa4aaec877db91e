// The layer's clock: monotonic milliseconds for timers and the local date and time for
// DosGetDateTime. Normally the system's; the test seam can replace both with a virtual clock.
#pragma once

#include <cstdint>

#include "platform/pm_types.h"

namespace pmcore {

int64_t clockMs();  // monotonic milliseconds, counting suspend (CLOCK_BOOTTIME)
// Local date and time now; the milliseconds of its second too, when asked for.
DATETIME clockLocalTime(int* milliseconds = nullptr);

// Virtual clock (test seam): time stands still until advanced. The local time moves with the
// milliseconds, so a timer due in 60000 ms fires as the local minute changes.
void setVirtualClock(const DATETIME& localNow);
void advanceVirtualClock(int64_t ms);  // moves time only; the seam then runs the queue
void setRealClock();
bool isVirtualClock();

}  // namespace pmcore
