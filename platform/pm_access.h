// What assistive technology (a screen reader) sees of the windows: each window's role, name,
// value and state, and the items a window draws itself (the days of a month, a menu's items).
// PM has no such interface; the messages and types here are the layer's own, in its manner.
#pragma once

#include "platform/pm_types.h"

// The roles a window or an item plays for a screen reader.
constexpr ULONG ACCROLE_NONE = 0;  // no role of its own: its children stand in its place
constexpr ULONG ACCROLE_CLIENT = 1;
constexpr ULONG ACCROLE_FRAME = 2;
constexpr ULONG ACCROLE_DIALOG = 3;
constexpr ULONG ACCROLE_ALERT = 4;
constexpr ULONG ACCROLE_TITLEBAR = 5;
constexpr ULONG ACCROLE_MENUBAR = 6;
constexpr ULONG ACCROLE_MENU = 7;  // a pull-down or pop-up menu, or a menu bar entry opening one
constexpr ULONG ACCROLE_MENUITEM = 8;
constexpr ULONG ACCROLE_SEPARATOR = 9;
constexpr ULONG ACCROLE_PUSHBUTTON = 10;
constexpr ULONG ACCROLE_CHECKBOX = 11;
constexpr ULONG ACCROLE_RADIOBUTTON = 12;
constexpr ULONG ACCROLE_STATICTEXT = 13;
constexpr ULONG ACCROLE_GROUPING = 14;
constexpr ULONG ACCROLE_GRAPHIC = 15;
constexpr ULONG ACCROLE_TABLE = 16;
constexpr ULONG ACCROLE_CELL = 17;
constexpr ULONG ACCROLE_LIST = 18;
constexpr ULONG ACCROLE_LISTITEM = 19;
constexpr ULONG ACCROLE_TEXT = 20;  // an entry field or multi-line field
constexpr ULONG ACCROLE_SPINBUTTON = 21;

// States.
constexpr ULONG ACCS_FOCUSED = 0x0001;
constexpr ULONG ACCS_CHECKED = 0x0002;
constexpr ULONG ACCS_SELECTED = 0x0004;
constexpr ULONG ACCS_READONLY = 0x0008;
constexpr ULONG ACCS_DISABLED = 0x0010;
constexpr ULONG ACCS_FOCUSABLE = 0x0020;
constexpr ULONG ACCS_DEFAULT = 0x0040;     // the push button Enter presses
constexpr ULONG ACCS_HASPOPUP = 0x0080;    // a menu item that opens a submenu
constexpr ULONG ACCS_CHECKABLE = 0x0100;   // a check box, radio button or checkable menu item
constexpr ULONG ACCS_SELECTABLE = 0x0200;  // a list's or a table's item

constexpr LONG ACCESS_NAME_SIZE = 1024;
constexpr LONG ACCESS_VALUE_SIZE = 256;

struct ACCESSINFO {
    ULONG role;
    ULONG state;
    LONG items;       // of the window itself (item -1): how many items it draws, 0 for none
    HWND itemWindow;  // of an item: the window whose items are the item's own (a submenu)
    RECTL rect;       // of an item: its rectangle in the window, PM coordinates
    CHAR name[ACCESS_NAME_SIZE];
    CHAR value[ACCESS_VALUE_SIZE];
};
typedef ACCESSINFO* PACCESSINFO;

// WM_QUERYACCESSINFO: mp1 the ACCESSINFO to fill (zeroed by the sender), mp2 the item (SHORT):
// -1 for the window itself, 0 up to its item count for one of its items. A window procedure
// that describes itself, or its items, fills what it knows and returns TRUE; default
// processing describes the window from its class, style and text (a control without text of
// its own is named by the static text just before it, its label).
constexpr ULONG WM_QUERYACCESSINFO = 0x0FE0;

// Asks window hwnd for its description or one item's; FALSE when hwnd is no window.
BOOL WinQueryAccessInfo(HWND hwnd, SHORT item, PACCESSINFO info);

// Tells assistive technology what changed in a window or one of its items (-1 the window).
constexpr ULONG ACCN_FOCUS = 1;        // the item has the keyboard's focus within the window
constexpr ULONG ACCN_NAMECHANGE = 2;   // its name or its items changed
constexpr ULONG ACCN_STATECHANGE = 3;  // its state changed
constexpr ULONG ACCN_ALERT = 4;        // the window came up to alert the user
void WinNotifyAccessible(HWND hwnd, SHORT item, ULONG event);
