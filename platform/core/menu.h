// Menus inside the core: menu windows (WC_MENU) built from templates, the action bar, pull-down
// and pop-up menus (PM-drawn top-level windows), the system menu, and the one menu session
// that tracks the pointer and the keyboard while a menu is open.
#pragma once

#include "platform/pm.h"

namespace pmcore {

void registerMenuClasses();

// A menu window from a template: an action bar (MS_ACTIONBAR) as a child of parent, or a
// free-standing pop-up menu (parent HWND_DESKTOP); each submenu becomes a hidden pop-up menu
// window owned by the menu that holds it.
HWND createMenuWindow(HWND parent, HWND owner, const MenuTemplate& menu, ULONG style, ULONG id);
// The frame's system menu (FID_SYSMENU): Restore, Move, Size, Minimize, Maximize, Close and
// the extra items installed with addSystemMenuItem.
HWND createSystemMenu(HWND frame);

// The frame's keyboard interface to its menus: F10 or a lone Alt selects the action bar,
// Alt with a mnemonic opens that item, Alt+Space the system menu, Alt+F4 closes; while a
// menu is open its keys go to it. True when the key was taken.
bool menuFrameKey(HWND frame, MPARAM mp1, MPARAM mp2);
// True while a menu is open or the action bar is selected.
bool menuSessionActive();
// True when the open menu is the frame's action bar or system menu.
bool menuSessionBelongsTo(HWND frame);
// Closes whatever menu is open, choosing nothing.
void cancelMenuSession();

}  // namespace pmcore
