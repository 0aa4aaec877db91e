// The dialog manager's inner interface, shared by the dialog code and the controls: the record
// of a running dialog, navigation inside a dialog and the registration of the control classes.
#pragma once

#include <vector>

#include "platform/pm.h"

namespace pmcore {

struct ModalLoop;

// What the dialog manager keeps about one dialog window.
struct DialogRecord {
    HWND hwnd = NULLHANDLE;
    ULONG templateId = 0;
    PFNWP frameProc = nullptr;  // the frame's procedure, under the dialog's own
    ModalLoop* loop = nullptr;  // while WinProcessDlg runs
    bool dismissed = false;
    ULONG result = DID_ERROR;
    bool systemModal = false;
    HWND lastFocus = NULLHANDLE;         // the control that had the focus when it was deactivated
    std::vector<HWND> disabledByDialog;  // top-level windows this dialog disabled
};
DialogRecord* findDialog(HWND hwnd);
bool isDialog(HWND hwnd);

// A control of a dialog (a child that is not a frame control).
bool isDialogControl(HWND hwnd);
// The ids of the frame controls (FID_SYSMENU to FID_CLIENT and the rest of their range).
bool isFrameControlId(ULONG id);
// The controls of the group hwnd belongs to, in tab order; a group starts at WS_GROUP
// (control_group.cpp).
std::vector<HWND> groupOf(HWND hwnd);
// The nearest window upwards from hwnd (hwnd included) that is a dialog, or NULLHANDLE.
HWND dialogOf(HWND hwnd);

// Whether hwnd is, or is owned (through its top-level windows' owners) by, a system-modal
// dialog that is up: a window it owns must come in front of it too.
bool ownedBySystemModal(HWND hwnd);

// A control hands a key it does not use to its owner (the dialog), as PM controls do
// (control_group.cpp).
MRESULT forwardCharToOwner(HWND control, MPARAM mp1, MPARAM mp2);

// The control classes drawn by the layer (buttons, statics, value set); idempotent.
void registerDrawnControlClasses();
// Every control class, the drawn ones and the native ones of the driver; idempotent. Called
// when the layer starts and before a dialog is built (control_classes.cpp).
void registerControlClasses();

// Colour indices of a control from its presentation parameters (own or inherited): an index
// parameter wins over an RGB one, which maps to the nearest index.
LONG controlForeground(HWND hwnd, LONG fallback);
LONG controlBackground(HWND hwnd, LONG fallback);

}  // namespace pmcore
