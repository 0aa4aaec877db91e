// System services of the layer: sounds and the observer through which the test seam records
// them, the system values, and what the layer's other rooms ask of the core (a descriptor
// watched by the message loop, default processing of their own messages).
#pragma once

#include <functional>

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

// While a descriptor is watched, the message loop (the program's and every modal one) calls
// onReadable whenever it can be read without blocking; onReadable may unwatch it. Needs a
// driver (after WinInitialize); false without one.
bool watchDescriptor(int fd, std::function<void()> onReadable);
void unwatchDescriptor(int fd);

// A room of the layer that defines a message of its own says what WinDefWindowProc does
// with it (the instance room answers a request no procedure took).
using DefaultProcessing = MRESULT (*)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void setDefaultProcessing(ULONG msg, DefaultProcessing processing);
DefaultProcessing defaultProcessingOf(ULONG msg);

}  // namespace pmcore
