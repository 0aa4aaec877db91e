// The calendar window's handling of the mouse, hit-tested against the grid geometry that the
// last paint of the calendar window left in viewState.
#include "app/pointer_input.h"

#include "app/month_navigation.h"
#include "app/quick_reminder.h"
#include "common/frame_controls.h"
#include "common/view_state.h"
#include "model/settings.h"

namespace {

constexpr int Columns = 7;
constexpr int Rows = 6;

// The marks' regions as fractions of the grid's width and of the title line's height, bounds
// included, in the order they are tested.
struct MarkRegion {
    NavigationMark mark;
    double xFrom, xTo;
};
constexpr MarkRegion MarkRegions[] = {
    {NavigationMark::NextMonth, 0.96, 0.97},
    {NavigationMark::PreviousMonth, 0.89, 0.90},
    {NavigationMark::BackToToday, 0.92, 0.94},
};
constexpr double MarkYFrom = 0.1;
constexpr double MarkYTo = 0.9;

ULONG pointerX(MPARAM mp1)
{
    return USHORT(SHORT1FROMMP(mp1));
}
ULONG pointerY(MPARAM mp1)
{
    return USHORT(SHORT2FROMMP(mp1));
}

}  // namespace

int dayUnderPointer(ULONG x, ULONG y)
{
    // A window too small to hold a grid (or one not painted yet with a grid) has no days.
    if (!(viewState.layout.gridWidth > 0) || !(viewState.layout.gridHeight > 0))
        return 0;
    const GridRect& grid = viewState.layout.gridRect;
    double column = (double(x) - grid.left) / (double(viewState.layout.gridWidth) / Columns);
    double row = (double(y) - grid.bottom) / (double(viewState.layout.gridHeight) / Rows);
    // Only the seven columns hold days: a captured pointer beyond the grid's right edge (or
    // left of the window, which arrives as a huge x) is over no day of the next row.
    if (!(column > -1.0 && column < Columns) || !(row > -1.0))
        return 0;
    // Truncated toward zero; the weekday labels above the grid count as its top row.
    int r = row >= Rows - 1 ? Rows - 1 : static_cast<int>(row);
    int day =
        Columns * (Rows - 1 - r) + static_cast<int>(column) + viewState.layout.firstDayOffset + 1;
    return day >= 1 && day <= viewState.layout.daysInDisplayedMonth ? day : 0;
}

NavigationMark markUnderPointer(ULONG x, ULONG y)
{
    double w = viewState.layout.gridWidth;
    double b = viewState.layout.titleBottom;
    double h = viewState.layout.titleHeight;
    double px = x, py = y;
    if (py < b + MarkYFrom * h || py > b + MarkYTo * h)
        return NavigationMark::None;
    for (const MarkRegion& region : MarkRegions)
        if (px >= region.xFrom * w && px <= region.xTo * w)
            return region.mark;
    return NavigationMark::None;
}

MRESULT onMouseMove(HWND client, MPARAM mp1, MPARAM mp2)
{
    ULONG y = pointerY(mp1);
    const GridRect& grid = viewState.layout.gridRect;
    if (settings.UseQckReminder && LONG(y) >= grid.bottom && LONG(y) <= grid.top) {
        int day = dayUnderPointer(pointerX(mp1), y);
        if (day != 0 && day != viewState.input.lastQuickDay) {
            viewState.input.lastQuickDay = static_cast<std::uint8_t>(day);
            drawQuickReminder(client, day);
        }
    }
    return WinDefWindowProc(client, WM_MOUSEMOVE, mp1, mp2);
}

MRESULT onButton1DblClk(HWND client, MPARAM mp1, MPARAM mp2)
{
    ULONG y = pointerY(mp1);
    // On the month title line or above it (or below the window while captured): no day.
    int day = double(y) > viewState.layout.titleBottom ? 0 : dayUnderPointer(pointerX(mp1), y);
    if (day == 0)
        return WinDefWindowProc(client, WM_BUTTON1DBLCLK, mp1, mp2);
    openEventListOf(client, day);
    return MRFROMLONG(0);
}

MRESULT onButton1Click(HWND client, MPARAM mp1, MPARAM mp2)
{
    navigate(markUnderPointer(pointerX(mp1), pointerY(mp1)));
    return WinDefWindowProc(client, WM_BUTTON1CLICK, mp1, mp2);
}

MRESULT onButton2Down(HWND client, MPARAM mp1, MPARAM mp2)
{
    dragWindow(viewState.handles.calendar);
    return WinDefWindowProc(client, WM_BUTTON2DOWN, mp1, mp2);
}

MRESULT onButton2DblClk(HWND client, MPARAM mp1, MPARAM mp2)
{
    settings.ShwCalCtrls = settings.ShwCalCtrls ? 0 : 1;
    showFrameControls(settings.ShwCalCtrls, viewState.handles.calendar);
    return WinDefWindowProc(client, WM_BUTTON2DBLCLK, mp1, mp2);
}

MRESULT onButton3(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2, ULONG popupFlags)
{
    POINTL pointer{};
    WinQueryPointerPos(HWND_DESKTOP, &pointer);
    WinPopupMenu(HWND_DESKTOP, client, viewState.handles.popupMenu, pointer.x, pointer.y, 0,
                 popupFlags);
    return WinDefWindowProc(client, msg, mp1, mp2);
}
