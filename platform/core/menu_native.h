// What the menus need from the display driver beyond the core/driver contract: a pull-down or
// pop-up menu is a top-level window the window manager must leave alone (no decoration, no
// placement, no focus). Implemented in platform/qt/menu_popup.cpp.
#pragma once

#include "platform/pm_types.h"

namespace pmcore {

// Makes the native window of a top-level menu window a pop-up before it is first shown.
void preparePopupWindow(HWND menu);

}  // namespace pmcore
