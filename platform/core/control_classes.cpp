// The registration of the control classes: the layer's own drawn ones (each control's file
// holds its procedure) and the native ones of the driver.
#include "platform/core/dialog.h"
#include "platform/core/driver.h"
#include "platform/core/window.h"

namespace pmcore {

MRESULT buttonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);    // control_button.cpp
MRESULT staticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);    // control_static.cpp
MRESULT valueSetProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);  // control_valueset.cpp

// The layer's own control classes.
void registerDrawnControlClasses()
{
    // The class table is emptied when the layer stops, so look rather than remember.
    if (findClass(WC_BUTTON))
        return;
    registerClass(WindowClass{WC_BUTTON, buttonProc, CS_PARENTCLIP | CS_SYNCPAINT, 0});
    registerClass(WindowClass{WC_STATIC, staticProc, CS_PARENTCLIP | CS_SYNCPAINT, 0});
    registerClass(WindowClass{WC_VALUESET, valueSetProc, CS_PARENTCLIP | CS_SYNCPAINT, 0});
}

void registerControlClasses()
{
    registerDrawnControlClasses();
    if (hasDriver())
        driver().registerNativeClasses();
}

}  // namespace pmcore
