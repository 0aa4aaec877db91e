// Whether a stored frame rectangle leaves its title bar on a monitor.
#include "app/window_placement.h"

#include <algorithm>

bool titleBarOnAMonitor(const WindowRect& frame, LONG titleHeight,
                        const std::vector<RECTL>& monitors)
{
    // In 64 bits: the file's numbers may be anything a LONG holds.
    const long long left = frame.x, right = left + frame.cx;
    const long long top = static_cast<long long>(frame.y) + frame.cy;
    const long long bottom = std::max<long long>(frame.y, top - titleHeight);
    if (right <= left || top <= bottom)
        return false;
    for (const RECTL& m : monitors)
        if (left < m.xRight && right > m.xLeft && bottom < m.yTop && top > m.yBottom)
            return true;
    return false;
}

bool titleBarReachable(const WindowRect& frame)
{
    RECTL monitors[16];
    const ULONG count = std::min<ULONG>(WinQueryMonitorRects(HWND_DESKTOP, monitors, 16), 16);
    const LONG strip = WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER) +
                       WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    return titleBarOnAMonitor(frame, strip, std::vector<RECTL>(monitors, monitors + count));
}
