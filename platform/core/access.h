// Inside the core: default processing of WM_QUERYACCESSINFO.
#pragma once

#include "platform/pm.h"

namespace pmcore {

// Describes the window from its class, style and text (item -1 only); TRUE when described.
MRESULT defQueryAccessInfo(HWND hwnd, PACCESSINFO info, SHORT item);

}  // namespace pmcore
