// The live preview control of the calendar and colour options dialogs.
#include "view/sample_calendar.h"

#include "view/month_view.h"

namespace {

// The procedure each attached control had before. A dialog with a sample can open another
// one (the colour options from the calendar options), so a few can be attached at once.
struct AttachedSample {
    HWND control;
    PFNWP previous;
};
constexpr int MaxSamples = 4;
AttachedSample attachedSamples[MaxSamples];

AttachedSample* findSample(HWND control)
{
    for (AttachedSample& sample : attachedSamples)
        if (sample.control == control)
            return &sample;
    return nullptr;
}

MRESULT onPaint(HWND hwnd, PFNWP previous, MPARAM mp1, MPARAM mp2)
{
    HPS hps = WinGetPS(hwnd);
    RECTL rect;
    WinQueryWindowRect(hwnd, &rect);
    paintMonthView(hps, hwnd, &rect, FALSE);
    WinReleasePS(hps);
    // The frame control fills an invalid face before its outline; with the face validated
    // it draws only the outline over the picture.
    WinValidateRect(hwnd, nullptr, FALSE);
    return previous(hwnd, WM_PAINT, mp1, mp2);
}

MRESULT onDestroy(AttachedSample* sample, HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    PFNWP previous = sample->previous;
    *sample = {NULLHANDLE, nullptr};
    return previous(hwnd, WM_DESTROY, mp1, mp2);
}

}  // namespace

MRESULT SampleCalendar(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    AttachedSample* sample = findSample(hwnd);
    if (!sample)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_PAINT:
        return onPaint(hwnd, sample->previous, mp1, mp2);
    case WM_DESTROY:
        return onDestroy(sample, hwnd, mp1, mp2);
    default:
        return sample->previous(hwnd, msg, mp1, mp2);
    }
}

BOOL attachSampleCalendar(HWND control)
{
    if (control == NULLHANDLE)
        return FALSE;
    PFNWP previous = WinSubclassWindow(control, SampleCalendar);
    if (previous == SampleCalendar)
        return TRUE;  // attached already
    if (!previous)
        return FALSE;
    // A window that went without its WM_DESTROY may have left its handle here: take it over.
    AttachedSample* slot = findSample(control);
    if (!slot)
        slot = findSample(NULLHANDLE);
    if (!slot) {
        WinSubclassWindow(control, previous);
        return FALSE;
    }
    *slot = {control, previous};
    return TRUE;
}
