// Windows, classes, messages, the queue, timers, window words, positions, the pointer, system
// values, presentation parameters and the system services of the window layer.
#pragma once

#include "platform/pm_types.h"

// ---- Special windows -----------------------------------------------------------------------
constexpr HWND HWND_DESKTOP = 1;  // parent of every top-level window; its rectangle is the screen
constexpr HWND HWND_OBJECT = 2;   // parent of windows kept alive off the screen
constexpr HWND HWND_TOP = 3;      // for SWP_ZORDER
constexpr HWND HWND_BOTTOM = 4;

// ---- Start and end ---------------------------------------------------------------------------
HAB WinInitialize(ULONG options);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG queueSize);
BOOL WinDestroyMsgQueue(HMQ hmq);
HAB WinQueryAnchorBlock(HWND hwnd);

// ---- Window styles (class-specific styles use the low 16 bits) ------------------------------
constexpr ULONG WS_VISIBLE = 0x80000000;
constexpr ULONG WS_DISABLED = 0x40000000;
constexpr ULONG WS_CLIPCHILDREN = 0x20000000;
constexpr ULONG WS_CLIPSIBLINGS = 0x10000000;
constexpr ULONG WS_PARENTCLIP = 0x08000000;
constexpr ULONG WS_SAVEBITS = 0x04000000;
constexpr ULONG WS_SYNCPAINT = 0x02000000;
constexpr ULONG WS_MINIMIZED = 0x01000000;
constexpr ULONG WS_MAXIMIZED = 0x00800000;
constexpr ULONG WS_TABSTOP = 0x00020000;
constexpr ULONG WS_GROUP = 0x00010000;

// Class styles.
constexpr ULONG CS_MOVENOTIFY = 0x0001;
constexpr ULONG CS_SIZEREDRAW = 0x0004;  // a change of size invalidates the whole window
constexpr ULONG CS_HITTEST = 0x0008;
constexpr ULONG CS_PUBLIC = 0x0010;
constexpr ULONG CS_FRAME = 0x0020;
constexpr ULONG CS_CLIPCHILDREN = 0x20000000;
constexpr ULONG CS_CLIPSIBLINGS = 0x10000000;
constexpr ULONG CS_PARENTCLIP = 0x08000000;
constexpr ULONG CS_SAVEBITS = 0x04000000;
constexpr ULONG CS_SYNCPAINT = 0x02000000;

// ---- Classes and windows ---------------------------------------------------------------------
// cbWindowData: bytes of window words beyond the user word every window has (QWL_USER).
BOOL WinRegisterClass(HAB hab, PCSZ className, PFNWP proc, ULONG classStyle, ULONG cbWindowData);
HWND WinCreateWindow(HWND parent, PCSZ className, PCSZ text, ULONG style, LONG x, LONG y, LONG cx,
                     LONG cy, HWND owner, HWND insertBehind, ULONG id, PVOID ctlData,
                     PVOID presParams);
BOOL WinDestroyWindow(HWND hwnd);  // children first, each gets WM_DESTROY
BOOL WinIsWindow(HAB hab, HWND hwnd);
HWND WinWindowFromID(HWND parent, ULONG id);
LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCH buffer);
PFNWP WinSubclassWindow(HWND hwnd, PFNWP proc);  // returns the procedure it replaces
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// WinQueryWindow relations.
constexpr LONG QW_NEXT = 0;    // next sibling below in z-order
constexpr LONG QW_PREV = 1;    // next sibling above
constexpr LONG QW_TOP = 2;     // topmost child
constexpr LONG QW_BOTTOM = 3;  // bottommost child
constexpr LONG QW_OWNER = 4;
constexpr LONG QW_PARENT = 5;
constexpr LONG QW_FRAMEOWNER = 7;
HWND WinQueryWindow(HWND hwnd, LONG relation);
BOOL WinIsChild(HWND hwnd, HWND parent);  // hwnd is parent or a descendant of it
HWND WinSetOwner(HWND hwnd, HWND owner);

// ---- Messages --------------------------------------------------------------------------------
constexpr ULONG WM_NULL = 0x0000;
constexpr ULONG WM_CREATE = 0x0001;  // mp1 control data, mp2 CREATESTRUCT*; TRUE aborts
constexpr ULONG WM_DESTROY = 0x0002;
constexpr ULONG WM_ENABLE = 0x0004;  // mp1 new state
constexpr ULONG WM_SHOW = 0x0005;    // mp1 new state
constexpr ULONG WM_MOVE = 0x0006;
constexpr ULONG WM_SIZE = 0x0007;             // mp1 old cx, cy; mp2 new cx, cy
constexpr ULONG WM_ADJUSTWINDOWPOS = 0x0008;  // mp1 SWP* about to be applied
constexpr ULONG WM_CALCVALIDRECTS = 0x0009;
constexpr ULONG WM_SETWINDOWPARAMS = 0x000A;    // mp1 WNDPARAMS*
constexpr ULONG WM_QUERYWINDOWPARAMS = 0x000B;  // mp1 WNDPARAMS*
constexpr ULONG WM_ACTIVATE = 0x000D;           // mp1 TRUE when activated, mp2 the window
constexpr ULONG WM_SETFOCUS = 0x000F;           // mp1 the other window, mp2 TRUE when gaining
constexpr ULONG WM_SETSELECTION = 0x0010;
constexpr ULONG WM_COMMAND = 0x0020;  // mp1 command id (low 16 bits); mp2 source, pointer flag
constexpr ULONG WM_SYSCOMMAND = 0x0021;
constexpr ULONG WM_HELP = 0x0022;
constexpr ULONG WM_PAINT = 0x0023;
constexpr ULONG WM_TIMER = 0x0024;  // mp1 timer id
constexpr ULONG WM_CLOSE = 0x0029;
constexpr ULONG WM_QUIT = 0x002A;
constexpr ULONG WM_ERASEBACKGROUND = 0x004F;
constexpr ULONG WM_CONTROL = 0x0030;           // mp1 id (low), notification code (high); mp2 data
constexpr ULONG WM_PRESPARAMCHANGED = 0x0036;  // mp1 the presentation parameter's id
constexpr ULONG WM_MOUSEMOVE = 0x0070;
constexpr ULONG WM_BUTTON1DOWN = 0x0071;
constexpr ULONG WM_BUTTON1UP = 0x0072;
constexpr ULONG WM_BUTTON1DBLCLK = 0x0073;
constexpr ULONG WM_BUTTON2DOWN = 0x0074;
constexpr ULONG WM_BUTTON2UP = 0x0075;
constexpr ULONG WM_BUTTON2DBLCLK = 0x0076;
constexpr ULONG WM_BUTTON3DOWN = 0x0077;
constexpr ULONG WM_BUTTON3UP = 0x0078;
constexpr ULONG WM_BUTTON3DBLCLK = 0x0079;
constexpr ULONG WM_CHAR = 0x007A;
constexpr ULONG WM_BUTTON1MOTIONSTART = 0x0411;
constexpr ULONG WM_BUTTON1MOTIONEND = 0x0412;
constexpr ULONG WM_BUTTON1CLICK = 0x0413;
constexpr ULONG WM_BUTTON2MOTIONSTART = 0x0414;
constexpr ULONG WM_BUTTON2MOTIONEND = 0x0415;
constexpr ULONG WM_BUTTON2CLICK = 0x0416;
constexpr ULONG WM_BUTTON3MOTIONSTART = 0x0417;
constexpr ULONG WM_BUTTON3MOTIONEND = 0x0418;
constexpr ULONG WM_BUTTON3CLICK = 0x0419;
constexpr ULONG WM_USER = 0x1000;
// Posted to a top-level window once it has appeared: shown, and its first picture gone to the
// display (where the display does not say so, AppearedWaitMs after the show). Work that must
// not delay that picture (opening a module, a desktop notification) waits for it. mp1, mp2: 0.
constexpr ULONG WM_APPEARED = 0x0F90;
constexpr ULONG AppearedWaitMs = 250;

// Mouse messages: mp1 is the position in the window (x low 16 bits, y high 16 bits, y up),
// mp2's high 16 bits the KC_ shift state.

// Creation record passed with WM_CREATE.
struct CREATESTRUCT {
    PVOID pPresParams;
    PVOID pCtlData;
    ULONG id;
    HWND hwndInsertBehind;
    HWND hwndOwner;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    ULONG flStyle;
    PCSZ pszText;
    PCSZ pszClass;
    HWND hwndParent;
};

// Window parameters exchanged with WM_SETWINDOWPARAMS / WM_QUERYWINDOWPARAMS.
constexpr ULONG WPM_TEXT = 0x0001;
constexpr ULONG WPM_CCHTEXT = 0x0008;
struct WNDPARAMS {
    ULONG fsStatus;  // WPM_ flags: which fields are set or asked for
    ULONG cchText;   // text length (query: buffer size including the terminating zero)
    PSZ pszText;
};

// WM_CHAR: mp1 = KC_ flags (low 16), repeat count (byte 2), scan code (byte 3);
//          mp2 = character (low 16), VK_ key (high 16).
constexpr USHORT KC_CHAR = 0x0001;
constexpr USHORT KC_VIRTUALKEY = 0x0002;
constexpr USHORT KC_SCANCODE = 0x0004;
constexpr USHORT KC_SHIFT = 0x0008;
constexpr USHORT KC_CTRL = 0x0010;
constexpr USHORT KC_ALT = 0x0020;
constexpr USHORT KC_KEYUP = 0x0040;
constexpr USHORT KC_PREVDOWN = 0x0080;
constexpr USHORT KC_LONEKEY = 0x0100;
constexpr USHORT KC_DEADKEY = 0x0200;
constexpr USHORT KC_COMPOSITE = 0x0400;

constexpr USHORT VK_BUTTON1 = 0x01;
constexpr USHORT VK_BUTTON2 = 0x02;
constexpr USHORT VK_BUTTON3 = 0x03;
constexpr USHORT VK_BREAK = 0x04;
constexpr USHORT VK_BACKSPACE = 0x05;
constexpr USHORT VK_TAB = 0x06;
constexpr USHORT VK_BACKTAB = 0x07;
constexpr USHORT VK_NEWLINE = 0x08;  // the main Enter key
constexpr USHORT VK_SHIFT = 0x09;
constexpr USHORT VK_CTRL = 0x0A;
constexpr USHORT VK_ALT = 0x0B;
constexpr USHORT VK_ALTGRAF = 0x0C;
constexpr USHORT VK_PAUSE = 0x0D;
constexpr USHORT VK_CAPSLOCK = 0x0E;
constexpr USHORT VK_ESC = 0x0F;
constexpr USHORT VK_SPACE = 0x10;
constexpr USHORT VK_PAGEUP = 0x11;
constexpr USHORT VK_PAGEDOWN = 0x12;
constexpr USHORT VK_END = 0x13;
constexpr USHORT VK_HOME = 0x14;
constexpr USHORT VK_LEFT = 0x15;
constexpr USHORT VK_UP = 0x16;
constexpr USHORT VK_RIGHT = 0x17;
constexpr USHORT VK_DOWN = 0x18;
constexpr USHORT VK_PRINTSCRN = 0x19;
constexpr USHORT VK_INSERT = 0x1A;
constexpr USHORT VK_DELETE = 0x1B;
constexpr USHORT VK_SCRLLOCK = 0x1C;
constexpr USHORT VK_NUMLOCK = 0x1D;
constexpr USHORT VK_ENTER = 0x1E;  // Enter on the numeric keypad
constexpr USHORT VK_SYSRQ = 0x1F;
constexpr USHORT VK_F1 = 0x20;
constexpr USHORT VK_F2 = 0x21;
constexpr USHORT VK_F3 = 0x22;
constexpr USHORT VK_F4 = 0x23;
constexpr USHORT VK_F5 = 0x24;
constexpr USHORT VK_F6 = 0x25;
constexpr USHORT VK_F7 = 0x26;
constexpr USHORT VK_F8 = 0x27;
constexpr USHORT VK_F9 = 0x28;
constexpr USHORT VK_F10 = 0x29;
constexpr USHORT VK_F11 = 0x2A;
constexpr USHORT VK_F12 = 0x2B;
constexpr USHORT VK_MENU = VK_F10;

// The state of a key or button now: 0x8000 set while it is down.
LONG WinGetKeyState(HWND desktop, LONG vk);

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);  // runs the procedure now
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);     // queues the message
BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);  // a message with no window
// Waits until a message is there: posted messages first, then WM_TIMER, then WM_PAINT.
// FALSE when the message is WM_QUIT.
BOOL WinGetMsg(HAB hab, PQMSG qmsg, HWND filter, ULONG first, ULONG last);
constexpr ULONG PM_REMOVE = 0x0001;
constexpr ULONG PM_NOREMOVE = 0x0000;
BOOL WinPeekMsg(HAB hab, PQMSG qmsg, HWND filter, ULONG first, ULONG last, ULONG flags);
MRESULT WinDispatchMsg(HAB hab, PQMSG qmsg);
BOOL WinInSendMsg(HAB hab);
ULONG WinGetCurrentTime(HAB hab);  // milliseconds of the layer's clock

// ---- Window words ----------------------------------------------------------------------------
// Every window has an 8-byte user area at index 0 (QWL_USER / QWS_USER); a class's
// cbWindowData extends it. Negative indices read the window's own fields.
constexpr LONG QWL_USER = 0;
constexpr LONG QWS_USER = 0;
constexpr LONG QWS_ID = -1;
constexpr LONG QWL_STYLE = -2;
constexpr LONG QWP_PFNWP = -3;
// A frame's normal rectangle, as 16-bit values (x and y signed): while it is minimised or
// maximised the rectangle it is restored to, else its own. Read only.
constexpr LONG QWS_XRESTORE = -8;
constexpr LONG QWS_YRESTORE = -9;
constexpr LONG QWS_CXRESTORE = -10;
constexpr LONG QWS_CYRESTORE = -11;
BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT value);
USHORT WinQueryWindowUShort(HWND hwnd, LONG index);
BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG value);
ULONG WinQueryWindowULong(HWND hwnd, LONG index);
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);  // a pointer takes 8 bytes here
PVOID WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL WinSetWindowBits(HWND hwnd, LONG index, ULONG data, ULONG mask);

// ---- Text, enabling, visibility --------------------------------------------------------------
BOOL WinSetWindowText(HWND hwnd, PCSZ text);
LONG WinQueryWindowText(HWND hwnd, LONG cchBuffer, PCH buffer);  // returns the length copied
LONG WinQueryWindowTextLength(HWND hwnd);
BOOL WinEnableWindow(HWND hwnd, BOOL enable);
BOOL WinIsWindowEnabled(HWND hwnd);
BOOL WinIsWindowVisible(HWND hwnd);  // the window and all its parents are visible
BOOL WinShowWindow(HWND hwnd, BOOL show);
BOOL WinEnableWindowUpdate(HWND hwnd, BOOL enable);

// ---- Parent, position, size, z-order ---------------------------------------------------------
BOOL WinSetParent(HWND hwnd, HWND newParent, BOOL redraw);  // a null hwnd does nothing

constexpr ULONG SWP_SIZE = 0x0001;
constexpr ULONG SWP_MOVE = 0x0002;
constexpr ULONG SWP_ZORDER = 0x0004;
constexpr ULONG SWP_SHOW = 0x0008;
constexpr ULONG SWP_HIDE = 0x0010;
constexpr ULONG SWP_NOREDRAW = 0x0020;
constexpr ULONG SWP_NOADJUST = 0x0040;
constexpr ULONG SWP_ACTIVATE = 0x0080;
constexpr ULONG SWP_DEACTIVATE = 0x0100;
constexpr ULONG SWP_MINIMIZE = 0x0400;
constexpr ULONG SWP_MAXIMIZE = 0x0800;
constexpr ULONG SWP_RESTORE = 0x1000;
constexpr ULONG SWP_FOCUSACTIVATE = 0x2000;

// Positions are relative to the parent; SWP_SHOW, SWP_MOVE and SWP_SIZE neither raise nor
// activate, only SWP_ACTIVATE and SWP_ZORDER do. WinQueryWindowPos's fl carries SWP_MINIMIZE
// or SWP_MAXIMIZE for a minimised or maximised frame.
BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinQueryWindowPos(HWND hwnd, PSWP swp);
BOOL WinQueryWindowRect(HWND hwnd, PRECTL rect);  // (0, 0, cx, cy)
BOOL WinMapWindowPoints(HWND from, HWND to, PPOINTL points, LONG count);
HWND WinWindowFromPoint(HWND parent, PPOINTL point, BOOL children);

// ---- Activation, focus, capture ---------------------------------------------------------------
BOOL WinSetActiveWindow(HWND desktop, HWND hwnd);
HWND WinQueryActiveWindow(HWND desktop);
BOOL WinSetFocus(HWND desktop, HWND hwnd);
HWND WinQueryFocus(HWND desktop);
BOOL WinSetCapture(HWND desktop, HWND hwnd);  // NULLHANDLE releases
HWND WinQueryCapture(HWND desktop);

// ---- Timers ----------------------------------------------------------------------------------
// Starting a running id of the same window restarts it with the new interval. At most one
// WM_TIMER of a timer waits in the queue.
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG id, ULONG timeoutMs);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG id);
constexpr ULONG TID_USERMAX = 0x7fff;

// ---- Pointer ---------------------------------------------------------------------------------
constexpr LONG SPTR_ARROW = 1;
constexpr LONG SPTR_TEXT = 2;
constexpr LONG SPTR_WAIT = 3;
constexpr LONG SPTR_SIZE = 4;
constexpr LONG SPTR_MOVE = 5;
constexpr LONG SPTR_SIZENWSE = 6;
constexpr LONG SPTR_SIZENESW = 7;
constexpr LONG SPTR_SIZEWE = 8;
constexpr LONG SPTR_SIZENS = 9;
constexpr LONG SPTR_APPICON = 10;
constexpr LONG SPTR_ILLEGAL = 18;
HPOINTER WinQuerySysPointer(HWND desktop, LONG id, BOOL copy);
BOOL WinSetPointer(HWND desktop, HPOINTER pointer);
HPOINTER WinQueryPointer(HWND desktop);
BOOL WinQueryPointerPos(HWND desktop, PPOINTL point);  // desktop coordinates
BOOL WinSetPointerPos(HWND desktop, LONG x, LONG y);

// The rectangles of the monitors that make up the desktop, in desktop coordinates: up to
// count of them into rects; returns how many there are.
ULONG WinQueryMonitorRects(HWND desktop, PRECTL rects, ULONG count);

// ---- System values ---------------------------------------------------------------------------
constexpr LONG SV_DBLCLKTIME = 2;
constexpr LONG SV_CXDBLCLK = 3;
constexpr LONG SV_CYDBLCLK = 4;
constexpr LONG SV_CXSIZEBORDER = 5;
constexpr LONG SV_CYSIZEBORDER = 6;
constexpr LONG SV_ALARM = 7;
constexpr LONG SV_CXBORDER = 11;
constexpr LONG SV_CYBORDER = 12;
constexpr LONG SV_CXDLGFRAME = 13;
constexpr LONG SV_CYDLGFRAME = 14;
constexpr LONG SV_CXSCREEN = 20;
constexpr LONG SV_CYSCREEN = 21;
constexpr LONG SV_CXVSCROLL = 22;
constexpr LONG SV_CYHSCROLL = 23;
constexpr LONG SV_CYTITLEBAR = 30;
constexpr LONG SV_CYMENU = 31;
constexpr LONG SV_CXMINMAXBUTTON = 32;
constexpr LONG SV_CYMINMAXBUTTON = 33;
constexpr LONG SV_CXICON = 38;
constexpr LONG SV_CYICON = 39;
constexpr LONG SV_CXPOINTER = 40;
constexpr LONG SV_CYPOINTER = 41;
constexpr LONG SV_CXMOTIONSTART = 46;
constexpr LONG SV_CYMOTIONSTART = 47;
LONG WinQuerySysValue(HWND desktop, LONG index);

// ---- Presentation parameters -----------------------------------------------------------------
constexpr ULONG PP_FOREGROUNDCOLOR = 1;       // an RGB value 0xRRGGBB
constexpr ULONG PP_FOREGROUNDCOLORINDEX = 2;  // a colour index
constexpr ULONG PP_BACKGROUNDCOLOR = 3;
constexpr ULONG PP_BACKGROUNDCOLORINDEX = 4;
constexpr ULONG PP_HILITEFOREGROUNDCOLOR = 5;
constexpr ULONG PP_HILITEBACKGROUNDCOLOR = 7;
constexpr ULONG PP_DISABLEDFOREGROUNDCOLOR = 9;
constexpr ULONG PP_BORDERCOLOR = 13;
constexpr ULONG PP_FONTNAMESIZE = 15;  // text such as "10.Helv" or "24.Tms Rmn Bold"
constexpr ULONG PP_USER = 0x8000;
constexpr ULONG QPF_NOINHERIT = 0x0001;  // look at this window only, not its owners
constexpr ULONG QPF_ID1COLORINDEX = 0x0002;
constexpr ULONG QPF_ID2COLORINDEX = 0x0004;
constexpr ULONG QPF_PURERGBCOLOR = 0x0008;
// Sets the value, kept byte for byte, and sends WM_PRESPARAMCHANGED with the id.
BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID value);
// Copies the first of id1 or id2 the window (or, without QPF_NOINHERIT, its owner chain)
// holds; returns the bytes copied, 0 when none. A font text comes back as set.
ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG idFound, ULONG cbBuffer,
                        PVOID buffer, ULONG flags);
BOOL WinRemovePresParam(HWND hwnd, ULONG id);

// Presentation parameters at creation: WinCreateWindow's presParams points to a PRESPARAMS.
struct PARAM {
    ULONG id;
    ULONG cb;
    BYTE ab[1];
};
struct PRESPARAMS {
    ULONG cb;  // bytes of the PARAM entries that follow
    PARAM aparam[1];
};

// ---- System services -------------------------------------------------------------------------
APIRET DosGetDateTime(PDATETIME dateTime);  // local date and time (the test seam can set it)
// The layer's own (PM's time of day ends at hundredths): DosGetDateTime with the milliseconds
// of its second (0-999) from the same reading of the clock.
APIRET DosGetDateTimeMs(PDATETIME dateTime, PULONG milliseconds);
APIRET DosBeep(ULONG frequency, ULONG durationMs);
APIRET DosSleep(ULONG ms);
constexpr ULONG WA_WARNING = 0;
constexpr ULONG WA_NOTE = 1;
constexpr ULONG WA_ERROR = 2;
BOOL WinAlarm(HWND desktop, ULONG style);
