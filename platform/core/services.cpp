// System services: date and time, tones and alarms, system values, the pointer's shape and
// its placing.
#include "platform/core/services.h"

#include <chrono>
#include <map>
#include <thread>

#include "platform/core/clock.h"
#include "platform/core/driver.h"
#include "platform/core/window.h"

namespace pmcore {

namespace {
ServiceObserver* serviceObserver = nullptr;
ToneFunction toneFunction = nullptr;
HPOINTER currentPointer = SPTR_ARROW;
}  // namespace

void setServiceObserver(ServiceObserver* observer)
{
    serviceObserver = observer;
}

void setToneFunction(ToneFunction tone)
{
    toneFunction = tone;
}

bool watchDescriptor(int fd, std::function<void()> onReadable)
{
    if (!hasDriver())
        return false;
    driver().watchDescriptor(fd, std::move(onReadable));
    return true;
}

void unwatchDescriptor(int fd)
{
    if (hasDriver())
        driver().unwatchDescriptor(fd);
}

namespace {
std::map<ULONG, DefaultProcessing>& defaultProcessings()
{
    // Built on first use, so a static object of another file can register its processing before
    // this file's own statics exist.
    static std::map<ULONG, DefaultProcessing> table;
    return table;
}
}  // namespace

void setDefaultProcessing(ULONG msg, DefaultProcessing processing)
{
    defaultProcessings()[msg] = processing;
}

DefaultProcessing defaultProcessingOf(ULONG msg)
{
    auto it = defaultProcessings().find(msg);
    // nullptr tells WinDefWindowProc that nobody registered the message, and it then answers
    // MRVOID.
    return it == defaultProcessings().end() ? nullptr : it->second;
}

}  // namespace pmcore

using namespace pmcore;

APIRET DosGetDateTime(PDATETIME dateTime)
{
    if (!dateTime)
        return 87;  // invalid parameter
    *dateTime = clockLocalTime();
    return 0;
}

APIRET DosGetDateTimeMs(PDATETIME dateTime, PULONG milliseconds)
{
    if (!dateTime || !milliseconds)
        return 87;  // invalid parameter
    int ms = 0;
    *dateTime = clockLocalTime(&ms);
    *milliseconds = ULONG(ms);
    return 0;
}

// A tone on the sound output when the sound code has installed one, else the display's bell.
APIRET DosBeep(ULONG frequency, ULONG durationMs)
{
    // An observer takes the place of the sound: neither the tone function nor the driver is called
    // while one is set.
    if (serviceObserver) {
        serviceObserver->beep(frequency, durationMs);
        return 0;
    }
    // A tone function that returns false falls through to the driver's beep. Without a driver the
    // call still reports success.
    if (toneFunction && toneFunction(frequency, durationMs))
        return 0;
    if (hasDriver())
        driver().beep(frequency, durationMs);
    return 0;
}

APIRET DosSleep(ULONG ms)
{
    // Under the virtual clock a sleep moves the time on by ms and does not hold up the thread.
    if (isVirtualClock())
        advanceVirtualClock(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return 0;
}

BOOL WinAlarm(HWND, ULONG style)
{
    if (serviceObserver) {
        serviceObserver->alarm(style);
        return TRUE;
    }
    // An error sounds lower (440) than every other style (880), each for 100 ms.
    if (hasDriver())
        driver().beep(style == WA_ERROR ? 440 : 880, 100);
    return TRUE;
}

// The layer's system values: the sizes its frames and controls are drawn with and the
// thresholds of the mouse translation.
LONG WinQuerySysValue(HWND, LONG index)
{
    switch (index) {
    case SV_DBLCLKTIME:
        return 500;
    case SV_CXDBLCLK:
        return 4;
    case SV_CYDBLCLK:
        return 4;
    case SV_CXMOTIONSTART:
        return 4;
    case SV_CYMOTIONSTART:
        return 4;
    case SV_CXSIZEBORDER:
        return 4;
    case SV_CYSIZEBORDER:
        return 4;
    case SV_CXBORDER:
        return 1;
    case SV_CYBORDER:
        return 1;
    case SV_CXDLGFRAME:
        return 3;
    case SV_CYDLGFRAME:
        return 3;
    case SV_CXVSCROLL:
        return 16;
    case SV_CYHSCROLL:
        return 16;
    case SV_CYTITLEBAR:
        return 20;
    case SV_CYMENU:
        return 20;
    case SV_CXMINMAXBUTTON:
        return 20;
    case SV_CYMINMAXBUTTON:
        return 20;
    case SV_CXICON:
        return 32;
    case SV_CYICON:
        return 32;
    case SV_CXPOINTER:
        return 32;
    case SV_CYPOINTER:
        return 32;
    case SV_ALARM:
        return 1;
    // The screen size is read from the desktop window at each call, so it follows that record; the
    // values above are constants.
    case SV_CXSCREEN: {
        Window& d = desktopWindow();
        return d.cx();
    }
    case SV_CYSCREEN: {
        Window& d = desktopWindow();
        return d.cy();
    }
    }
    // An index not listed gives 0, which a caller cannot tell from a real value of zero.
    return 0;
}

HPOINTER WinQuerySysPointer(HWND, LONG id, BOOL)
{
    if (id < SPTR_ARROW || id > SPTR_ILLEGAL)
        return NULLHANDLE;
    // The handle is the SPTR_ number itself, which lets WinSetPointer switch on it. Nothing is
    // allocated, so there is nothing to free.
    return HPOINTER(id);
}

BOOL WinSetPointer(HWND, HPOINTER pointer)
{
    // WinDefWindowProc sets the arrow on every WM_MOUSEMOVE it handles; this test keeps those
    // repeats from reaching the driver.
    if (pointer == currentPointer)
        return TRUE;
    currentPointer = pointer;
    // The arrow also stands in for any handle the switch does not name, while WinQueryPointer goes
    // on returning the handle that was set.
    PointerShape shape = PointerShape::Arrow;
    switch (LONG(pointer)) {
    case SPTR_TEXT:
        shape = PointerShape::Text;
        break;
    case SPTR_WAIT:
        shape = PointerShape::Wait;
        break;
    case SPTR_MOVE:
    case SPTR_SIZE:
        shape = PointerShape::Move;
        break;
    case SPTR_SIZENWSE:
        shape = PointerShape::SizeNWSE;
        break;
    case SPTR_SIZENESW:
        shape = PointerShape::SizeNESW;
        break;
    case SPTR_SIZEWE:
        shape = PointerShape::SizeWE;
        break;
    case SPTR_SIZENS:
        shape = PointerShape::SizeNS;
        break;
    case SPTR_ILLEGAL:
        shape = PointerShape::Illegal;
        break;
    }
    if (hasDriver())
        driver().setPointer(shape);
    return TRUE;
}

HPOINTER WinQueryPointer(HWND)
{
    return currentPointer;
}

BOOL WinSetPointerPos(HWND, LONG x, LONG y)
{
    if (hasDriver())
        driver().setPointerPos(POINTL{x, y});
    return TRUE;
}
