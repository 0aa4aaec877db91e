// Inside the core: default processing of WM_QUERYACCESSINFO.
#pragma once

#include "platform/pm.h"

namespace pmcore {

// WinDefWindowProc's answer to WM_QUERYACCESSINFO: describes the window from its class, style
// and text (item -1 only); TRUE when described. It knows the dialogs and menus above the API,
// so the layer's start installs it as the message's default processing (services.h).
MRESULT defQueryAccessInfo(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace pmcore
