// System services of the layer: sounds and the observer through which the test seam records
// them, and the system values.
#pragma once

#include "platform/pm.h"

namespace pmcore {

class ServiceObserver {
public:
    virtual ~ServiceObserver() = default;
    virtual void beep(ULONG frequency, ULONG durationMs) = 0;
    virtual void alarm(ULONG style) = 0;
};
void setServiceObserver(ServiceObserver* observer);

// A tone generator the sound code can install (DosBeep falls back to the display's bell when
// none is installed or it fails). Returns false when it could not play.
using ToneFunction = bool (*)(ULONG frequency, ULONG durationMs);
void setToneFunction(ToneFunction tone);

}  // namespace pmcore
