// Frames and their controls, menus and menu templates, message boxes.
#pragma once

#include <string>
#include <vector>

#include "platform/pm_types.h"
#include "platform/pm_win.h"

// ---- Window classes --------------------------------------------------------------------------
inline constexpr PCSZ WC_FRAME = "#1";
inline constexpr PCSZ WC_MENU = "#4";
inline constexpr PCSZ WC_TITLEBAR = "#9";
inline constexpr PCSZ WC_MINMAX = "#11";
inline constexpr PCSZ WC_SIZEBORDER = "#12";

// ---- Frame creation flags --------------------------------------------------------------------
constexpr ULONG FCF_TITLEBAR = 0x00000001;
constexpr ULONG FCF_SYSMENU = 0x00000002;
constexpr ULONG FCF_MENU = 0x00000004;
constexpr ULONG FCF_SIZEBORDER = 0x00000008;
constexpr ULONG FCF_MINBUTTON = 0x00000010;
constexpr ULONG FCF_MAXBUTTON = 0x00000020;
constexpr ULONG FCF_MINMAX = 0x00000030;
constexpr ULONG FCF_VERTSCROLL = 0x00000040;
constexpr ULONG FCF_HORZSCROLL = 0x00000080;
constexpr ULONG FCF_DLGBORDER = 0x00000100;
constexpr ULONG FCF_BORDER = 0x00000200;
constexpr ULONG FCF_SHELLPOSITION = 0x00000400;
constexpr ULONG FCF_TASKLIST = 0x00000800;
constexpr ULONG FCF_NOBYTEALIGN = 0x00001000;
constexpr ULONG FCF_NOMOVEWITHOWNER = 0x00002000;
constexpr ULONG FCF_ICON = 0x00004000;
constexpr ULONG FCF_ACCELTABLE = 0x00008000;
constexpr ULONG FCF_SYSMODAL = 0x00010000;
constexpr ULONG FCF_AUTOICON = 0x40000000;
constexpr ULONG FCF_STANDARD = 0x0000CC3F;

// Frame styles (the low 16 bits of a WC_FRAME window's style; dialogs use them too).
constexpr ULONG FS_ICON = 0x0001;
constexpr ULONG FS_ACCELTABLE = 0x0002;
constexpr ULONG FS_SHELLPOSITION = 0x0004;
constexpr ULONG FS_TASKLIST = 0x0008;
constexpr ULONG FS_NOBYTEALIGN = 0x0010;
constexpr ULONG FS_NOMOVEWITHOWNER = 0x0020;
constexpr ULONG FS_SYSMODAL = 0x0040;
constexpr ULONG FS_DLGBORDER = 0x0080;
constexpr ULONG FS_BORDER = 0x0100;
constexpr ULONG FS_SCREENALIGN = 0x0200;
constexpr ULONG FS_MOUSEALIGN = 0x0400;
constexpr ULONG FS_SIZEBORDER = 0x0800;
constexpr ULONG FS_AUTOICON = 0x1000;

// Frame control ids.
constexpr ULONG FID_SYSMENU = 0x8002;
constexpr ULONG FID_TITLEBAR = 0x8003;
constexpr ULONG FID_MINMAX = 0x8004;
constexpr ULONG FID_MENU = 0x8005;
constexpr ULONG FID_VERTSCROLL = 0x8006;
constexpr ULONG FID_HORZSCROLL = 0x8007;
constexpr ULONG FID_CLIENT = 0x8008;

// Frame messages.
constexpr ULONG WM_QUERYTRACKINFO = 0x0041;
constexpr ULONG WM_UPDATEFRAME = 0x0042;  // mp1 FCF_ flags: lay out the controls present now
constexpr ULONG WM_FOCUSCHANGE = 0x0043;
constexpr ULONG WM_TRACKFRAME = 0x0047;
constexpr ULONG WM_MINMAXFRAME = 0x0046;
constexpr ULONG WM_SETICON = 0x0044;
constexpr ULONG WM_QUERYICON = 0x0045;
constexpr ULONG WM_FORMATFRAME = 0x0048;
constexpr ULONG WM_QUERYFRAMECTLCOUNT = 0x0049;
constexpr ULONG WM_INITMENU = 0x0031;
constexpr ULONG WM_MENUSELECT = 0x0034;
constexpr ULONG WM_MENUEND = 0x0035;

// WM_SYSCOMMAND commands (mp1's low 16 bits).
constexpr USHORT SC_SIZE = 0x8000;
constexpr USHORT SC_MOVE = 0x8001;
constexpr USHORT SC_MINIMIZE = 0x8002;
constexpr USHORT SC_MAXIMIZE = 0x8003;
constexpr USHORT SC_CLOSE = 0x8004;
constexpr USHORT SC_RESTORE = 0x8008;

// WM_COMMAND's mp2 low 16 bits: where the command came from.
constexpr USHORT CMDSRC_PUSHBUTTON = 1;
constexpr USHORT CMDSRC_MENU = 2;
constexpr USHORT CMDSRC_ACCELERATOR = 3;
constexpr USHORT CMDSRC_OTHER = 0;

// Creates a frame (WC_FRAME) and, when className is given, its client (FID_CLIENT) of that
// class. flCreate (FCF_ flags) chooses the frame controls; resourceId names the menu and icon.
HWND WinCreateStdWindow(HWND parent, ULONG frameStyle, PULONG flCreate, PCSZ className, PCSZ title,
                        ULONG clientStyle, HMODULE resources, ULONG resourceId, PHWND client);
// clientFromFrame TRUE: rect holds a frame rectangle and becomes its client rectangle;
// FALSE: the other way. Uses the frame controls present at the time of the call.
BOOL WinCalcFrameRect(HWND frame, PRECTL rect, BOOL clientFromFrame);
// The same as if the frame held just the frame controls frameControls names (FCF_TITLEBAR,
// FCF_SYSMENU, FCF_MINBUTTON / FCF_MAXBUTTON, FCF_MENU), whichever it holds now: the rectangle
// a frame would have with controls it has put away, without moving any of them.
BOOL calcFrameRectWith(HWND frame, PRECTL rect, BOOL clientFromFrame, ULONG frameControls);
// The frame's normal place and size (x, y, cx, cy): where it stands now, or, while it is
// minimised or maximised, where a restore puts it, the size as set (as WinQueryWindowPos gives
// it, also one that reaches beyond LONG's range). The QWS_*RESTORE words give the same in 16
// bits.
BOOL queryNormalPos(HWND frame, PSWP swp);

// ---- Menus -----------------------------------------------------------------------------------
constexpr ULONG MIS_TEXT = 0x0001;
constexpr ULONG MIS_SUBMENU = 0x0010;
constexpr ULONG MIS_SEPARATOR = 0x0004;
constexpr ULONG MIS_SYSCOMMAND = 0x0040;
constexpr ULONG MIS_BREAK = 0x0400;
constexpr ULONG MIA_CHECKED = 0x2000;
constexpr ULONG MIA_DISABLED = 0x4000;
constexpr ULONG MIA_HILITED = 0x8000;
// Menu window styles.
constexpr ULONG MS_ACTIONBAR = 0x0001;    // items side by side: a frame's action bar
constexpr ULONG MS_TITLEBUTTON = 0x0002;  // one item drawn as a button: the system menu
constexpr ULONG MIT_END = 0xffff;         // MENUITEM.iPosition: after the last item
constexpr ULONG MIT_NONE = 0xffff;        // no such item
constexpr ULONG MIT_ERROR = 0xffff;
constexpr ULONG MIT_MEMERROR = 0xfffe;
constexpr ULONG MM_INSERTITEM = 0x0180;
constexpr ULONG MM_DELETEITEM = 0x0181;
constexpr ULONG MM_QUERYITEM = 0x0182;
constexpr ULONG MM_SETITEMATTR = 0x0192;
constexpr ULONG MM_QUERYITEMATTR = 0x0193;
constexpr ULONG MM_SETITEMTEXT = 0x018E;
constexpr ULONG MM_QUERYITEMCOUNT = 0x0184;
constexpr ULONG MM_SELECTITEM = 0x018A;
constexpr ULONG MM_ITEMPOSITIONFROMID = 0x0190;
constexpr ULONG MM_ITEMIDFROMPOSITION = 0x0191;
constexpr ULONG MM_QUERYITEMTEXT = 0x018B;
constexpr ULONG MM_QUERYITEMTEXTLENGTH = 0x018C;
constexpr ULONG MM_QUERYITEMRECT = 0x0194;  // mp1 id, TRUE for submenus; mp2 RECTL* in the menu

// One menu item, as MM_INSERTITEM (mp1 the item, mp2 its text) and MM_QUERYITEM (mp1 id and
// TRUE to look in submenus, mp2 the item to fill) exchange it.
struct MENUITEM {
    SHORT iPosition;
    USHORT afStyle;      // MIS_
    USHORT afAttribute;  // MIA_
    USHORT id;
    HWND hwndSubMenu;
    ULONG hItem;
};
typedef MENUITEM* PMENUITEM;

// An item the layer adds to every system menu, after Close; choosing it calls action with the
// frame (the font and colour palettes hook in here).
using SystemMenuAction = void (*)(HWND frame);
void addSystemMenuItem(const std::string& text, USHORT id, SystemMenuAction action);

// A menu template: items with "~" before the mnemonic letter, submenus and separators.
struct MenuItemTemplate {
    std::string text;                       // "~File"; empty for a separator
    USHORT id = 0;                          // WM_COMMAND id
    ULONG style = MIS_TEXT;                 // MIS_ flags
    ULONG attributes = 0;                   // MIA_ flags
    std::vector<MenuItemTemplate> submenu;  // MIS_SUBMENU items
};
struct MenuTemplate {
    ULONG id = 0;
    std::vector<MenuItemTemplate> items;
};
// Makes a menu template known under its id, for WinLoadMenu and frames created with FCF_MENU.
void registerMenuTemplate(const MenuTemplate& menu);
const MenuTemplate* findMenuTemplate(ULONG id);

// An icon drawn beforehand from its SVG document at each size a desktop shows a window's icon
// at (platform/tools/render_icon.cpp, when the program is built), compressed as Qt's qCompress
// keeps data: for each size in turn, the size as a 32-bit big-endian word, then its
// premultiplied 0xAARRGGBB pixels, rows from the top.
struct IconPictures {
    const unsigned char* bytes = nullptr;
    ULONG length = 0;
};

// An icon resource: rows from the top, 0xAARRGGBB pixels; and, where the icon has a scalable
// form, its pictures at every size, from which the desktop's icon is taken (on a high-density
// screen the pixels would be scaled up).
struct IconTemplate {
    ULONG id = 0;
    LONG width = 0;
    LONG height = 0;
    std::vector<ULONG> pixels;
    IconPictures drawn;
};
void registerIconTemplate(const IconTemplate& icon);
// The same from an image file's bytes (PNG, BMP, ...); FALSE when they are no image.
BOOL registerIconImage(ULONG id, const void* data, ULONG size);
const IconTemplate* findIconTemplate(ULONG id);

// A menu built from template id: free-standing (a hidden pop-up menu for WinPopupMenu) when
// owner is HWND_DESKTOP or a window that is no frame; a frame's action bar (FID_MENU) when
// owner is a frame.
HWND WinLoadMenu(HWND owner, HMODULE resources, ULONG id);

constexpr ULONG PU_POSITIONONITEM = 0x0001;
constexpr ULONG PU_HCONSTRAIN = 0x0002;  // kept inside the screen horizontally
constexpr ULONG PU_VCONSTRAIN = 0x0004;  // and vertically
constexpr ULONG PU_NONE = 0x0000;
constexpr ULONG PU_MOUSEBUTTON1DOWN = 0x0008;  // the menu comes up with that button held
constexpr ULONG PU_MOUSEBUTTON2DOWN = 0x0010;
constexpr ULONG PU_MOUSEBUTTON3DOWN = 0x0018;
constexpr ULONG PU_SELECTITEM = 0x0020;
constexpr ULONG PU_MOUSEBUTTON1 = 0x0040;  // buttons that may choose an item
constexpr ULONG PU_MOUSEBUTTON2 = 0x0080;
constexpr ULONG PU_MOUSEBUTTON3 = 0x0100;
constexpr ULONG PU_KEYBOARD = 0x0200;  // items may be chosen from the keyboard
// Shows menu with its lower left corner at (x, y) in parent's coordinates and returns at once;
// the item chosen later reaches owner as a posted WM_COMMAND (id in mp1's low 16 bits, mp2
// CMDSRC_MENU). PU_HCONSTRAIN / PU_VCONSTRAIN keep it on the screen.
BOOL WinPopupMenu(HWND parent, HWND owner, HWND menu, LONG x, LONG y, LONG idItem, ULONG flags);

// ---- Message boxes ---------------------------------------------------------------------------
constexpr ULONG MB_OK = 0x0000;
constexpr ULONG MB_OKCANCEL = 0x0001;
constexpr ULONG MB_RETRYCANCEL = 0x0002;
constexpr ULONG MB_ABORTRETRYIGNORE = 0x0003;
constexpr ULONG MB_YESNO = 0x0004;
constexpr ULONG MB_YESNOCANCEL = 0x0005;
constexpr ULONG MB_CANCEL = 0x0006;
constexpr ULONG MB_ENTER = 0x0007;
constexpr ULONG MB_NOICON = 0x0000;
constexpr ULONG MB_QUERY = 0x0010;
constexpr ULONG MB_ICONQUESTION = 0x0010;
constexpr ULONG MB_WARNING = 0x0020;
constexpr ULONG MB_ICONEXCLAMATION = 0x0020;
constexpr ULONG MB_INFORMATION = 0x0030;
constexpr ULONG MB_ICONASTERISK = 0x0030;
constexpr ULONG MB_ERROR = 0x0040;
constexpr ULONG MB_ICONHAND = 0x0040;
constexpr ULONG MB_CRITICAL = 0x0040;
constexpr ULONG MB_DEFBUTTON1 = 0x0000;
constexpr ULONG MB_DEFBUTTON2 = 0x0100;
constexpr ULONG MB_DEFBUTTON3 = 0x0200;
constexpr ULONG MB_APPLMODAL = 0x0000;
constexpr ULONG MB_SYSTEMMODAL = 0x1000;
constexpr ULONG MB_HELP = 0x2000;
constexpr ULONG MB_MOVEABLE = 0x4000;

constexpr ULONG MBID_OK = 1;
constexpr ULONG MBID_CANCEL = 2;
constexpr ULONG MBID_ABORT = 3;
constexpr ULONG MBID_RETRY = 4;
constexpr ULONG MBID_IGNORE = 5;
constexpr ULONG MBID_YES = 6;
constexpr ULONG MBID_NO = 7;
constexpr ULONG MBID_HELP = 8;
constexpr ULONG MBID_ENTER = 9;
constexpr ULONG MBID_ERROR = 0xffff;

// Modal: the owner's frame takes no input while the box is up. Returns the MBID_ pressed.
ULONG WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, ULONG windowId, ULONG style);
