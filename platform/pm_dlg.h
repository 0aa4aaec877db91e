// Dialogs from templates, the controls, the standard file dialog and outline tracking.
#pragma once

#include <string>
#include <vector>

#include "platform/pm_types.h"
#include "platform/pm_win.h"

// ---- Dialogs ---------------------------------------------------------------------------------
constexpr ULONG WM_INITDLG = 0x003B;  // mp1 focus window, mp2 the creation data
constexpr ULONG WM_MATCHMNEMONIC = 0x003C;
constexpr ULONG WM_QUERYDLGCODE = 0x003A;
constexpr ULONG DID_OK = 1;
constexpr ULONG DID_CANCEL = 2;
constexpr ULONG DID_ERROR = 0xffff;

// WM_QUERYDLGCODE answers: what kind of control a window is and which keys it keeps for
// itself, so that the dialog manager leaves those keys to it.
constexpr ULONG DLGC_ENTRYFIELD = 0x0001;
constexpr ULONG DLGC_BUTTON = 0x0002;
constexpr ULONG DLGC_RADIOBUTTON = 0x0004;
constexpr ULONG DLGC_STATIC = 0x0008;
constexpr ULONG DLGC_DEFAULT = 0x0010;  // a push button with BS_DEFAULT
constexpr ULONG DLGC_PUSHBUTTON = 0x0020;
constexpr ULONG DLGC_CHECKBOX = 0x0040;
constexpr ULONG DLGC_SCROLLBAR = 0x0080;
constexpr ULONG DLGC_MENU = 0x0100;
constexpr ULONG DLGC_TABONCLICK = 0x0200;
constexpr ULONG DLGC_MLE = 0x0400;
constexpr ULONG DLGC_WANTENTER = 0x0800;   // Enter stays with the control (list box, MLE)
constexpr ULONG DLGC_WANTARROWS = 0x1000;  // arrow keys stay with the control

// Builds dialog id from the registered templates, sends WM_INITDLG, shows it, disables the
// owner's top-level window and runs a nested loop until WinDismissDlg; returns its value.
// DID_ERROR when the template is unknown. A dialog is a frame window (WC_FRAME) with the
// template's frame controls; its procedure is proc and WinDefDlgProc passes on to the frame's.
ULONG WinDlgBox(HWND parent, HWND owner, PFNWP proc, HMODULE resources, ULONG id,
                PVOID createParams);
HWND WinLoadDlg(HWND parent, HWND owner, PFNWP proc, HMODULE resources, ULONG id,
                PVOID createParams);
ULONG WinProcessDlg(HWND dialog);
BOOL WinDismissDlg(HWND dialog, ULONG result);
MRESULT WinDefDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinSetDlgItemText(HWND dialog, ULONG id, PCSZ text);
ULONG WinQueryDlgItemText(HWND dialog, ULONG id, LONG cchBuffer, PSZ buffer);
BOOL WinSetDlgItemShort(HWND dialog, ULONG id, USHORT value, BOOL isSigned);
BOOL WinQueryDlgItemShort(HWND dialog, ULONG id, SHORT* result, BOOL isSigned);

// ---- Control classes -------------------------------------------------------------------------
inline constexpr PCSZ WC_BUTTON = "#3";
inline constexpr PCSZ WC_STATIC = "#5";
inline constexpr PCSZ WC_ENTRYFIELD = "#6";
inline constexpr PCSZ WC_LISTBOX = "#7";
inline constexpr PCSZ WC_SCROLLBAR = "#8";
inline constexpr PCSZ WC_MLE = "#10";
inline constexpr PCSZ WC_SPINBUTTON = "#32";
inline constexpr PCSZ WC_VALUESET = "#39";

// Buttons.
constexpr ULONG BS_PUSHBUTTON = 0x0000;
constexpr ULONG BS_CHECKBOX = 0x0001;
constexpr ULONG BS_AUTOCHECKBOX = 0x0002;
constexpr ULONG BS_RADIOBUTTON = 0x0003;
constexpr ULONG BS_AUTORADIOBUTTON = 0x0004;
constexpr ULONG BS_3STATE = 0x0005;
constexpr ULONG BS_AUTO3STATE = 0x0006;
constexpr ULONG BS_USERBUTTON = 0x0007;
constexpr ULONG BS_HELP = 0x0100;
constexpr ULONG BS_DEFAULT = 0x0400;
constexpr ULONG BS_NOPOINTERFOCUS = 0x0800;
constexpr ULONG BM_CLICK = 0x0120;
constexpr ULONG BM_QUERYCHECKINDEX = 0x0121;
constexpr ULONG BM_QUERYHILITE = 0x0122;
constexpr ULONG BM_SETHILITE = 0x0123;
constexpr ULONG BM_QUERYCHECK = 0x0124;
constexpr ULONG BM_SETCHECK = 0x0125;
constexpr ULONG BM_SETDEFAULT = 0x0126;
constexpr USHORT BN_CLICKED = 1;
constexpr USHORT BN_DBLCLICKED = 2;
constexpr USHORT BN_PAINT = 3;

// Statics: SS_TEXT combines with DT_ alignment flags.
constexpr ULONG SS_TEXT = 0x0001;
constexpr ULONG SS_GROUPBOX = 0x0002;
constexpr ULONG SS_ICON = 0x0003;
constexpr ULONG SS_BITMAP = 0x0004;
constexpr ULONG SS_FGNDRECT = 0x0005;
constexpr ULONG SS_HALFTONERECT = 0x0006;
constexpr ULONG SS_BKGNDRECT = 0x0007;
constexpr ULONG SS_FGNDFRAME = 0x0008;
constexpr ULONG SS_HALFTONEFRAME = 0x0009;
constexpr ULONG SS_BKGNDFRAME = 0x000A;
constexpr ULONG SS_SYSICON = 0x000B;
constexpr ULONG SS_AUTOSIZE = 0x0040;

// Entry fields. They hold a whole path (CCHMAXPATH - 1 bytes) until EM_SETTEXTLIMIT says less.
constexpr ULONG ES_LEFT = 0x0000;
constexpr ULONG ES_CENTER = 0x0001;
constexpr ULONG ES_RIGHT = 0x0002;
constexpr ULONG ES_AUTOSCROLL = 0x0004;
constexpr ULONG ES_MARGIN = 0x0008;
constexpr ULONG ES_AUTOTAB = 0x0010;
constexpr ULONG ES_READONLY = 0x0020;
constexpr ULONG ES_COMMAND = 0x0040;
constexpr ULONG ES_UNREADABLE = 0x0080;
constexpr ULONG EM_QUERYCHANGED = 0x0140;
constexpr ULONG EM_QUERYSEL = 0x0141;
constexpr ULONG EM_SETSEL = 0x0142;
constexpr ULONG EM_SETTEXTLIMIT = 0x0143;
constexpr ULONG EM_SETREADONLY = 0x014C;
constexpr ULONG EM_QUERYREADONLY = 0x014D;
constexpr USHORT EN_SETFOCUS = 0x0001;
constexpr USHORT EN_KILLFOCUS = 0x0002;
constexpr USHORT EN_CHANGE = 0x0004;

// Multi-line entry fields. Positions count characters (code points); lines end with "\n".
constexpr ULONG MLS_WORDWRAP = 0x0001;
constexpr ULONG MLS_BORDER = 0x0002;
constexpr ULONG MLS_VSCROLL = 0x0004;
constexpr ULONG MLS_HSCROLL = 0x0008;
constexpr ULONG MLS_READONLY = 0x0010;
constexpr ULONG MLS_IGNORETAB = 0x0020;
constexpr ULONG MLM_SETTEXTLIMIT = 0x01B0;
constexpr ULONG MLM_QUERYTEXTLIMIT = 0x01B1;
constexpr ULONG MLM_SETREADONLY = 0x01B8;
constexpr ULONG MLM_QUERYREADONLY = 0x01B9;
constexpr ULONG MLM_SETTEXTCOLOR = 0x01CE;  // mp1 colour index
constexpr ULONG MLM_QUERYTEXTCOLOR = 0x01CF;
constexpr ULONG MLM_SETBACKCOLOR = 0x01D0;
constexpr ULONG MLM_QUERYBACKCOLOR = 0x01D1;
constexpr ULONG MLM_QUERYSEL = 0x01D2;      // mp1 MLFQS_
constexpr ULONG MLM_SETSEL = 0x01D3;        // mp1 anchor, mp2 cursor
constexpr ULONG MLM_LINEFROMCHAR = 0x01D4;  // mp1 position: line number from 0
constexpr ULONG MLM_CHARFROMLINE = 0x01D5;  // mp1 line (-1 the cursor's): its first position
constexpr ULONG MLM_QUERYTEXTLENGTH = 0x01D6;
constexpr ULONG MLM_QUERYLINECOUNT = 0x01D7;
constexpr ULONG MLM_INSERT = 0x01D8;
constexpr ULONG MLM_DELETE = 0x01D9;
constexpr ULONG MLFQS_MINMAXSEL = 0;
constexpr ULONG MLFQS_MINSEL = 1;
constexpr ULONG MLFQS_MAXSEL = 2;
constexpr ULONG MLFQS_ANCHORSEL = 3;
constexpr ULONG MLFQS_CURSORSEL = 4;
constexpr USHORT MLN_CHANGE = 0x0005;
constexpr USHORT MLN_SETFOCUS = 0x0006;
constexpr USHORT MLN_KILLFOCUS = 0x0007;

// List boxes.
constexpr ULONG LS_MULTIPLESEL = 0x0001;
constexpr ULONG LS_OWNERDRAW = 0x0002;
constexpr ULONG LS_NOADJUSTPOS = 0x0004;
constexpr ULONG LS_HORZSCROLL = 0x0008;
constexpr ULONG LM_QUERYITEMCOUNT = 0x0160;
constexpr ULONG LM_INSERTITEM = 0x0161;  // mp1 LIT_END or a position, mp2 the text
constexpr ULONG LM_SETTOPINDEX = 0x0162;
constexpr ULONG LM_DELETEITEM = 0x0163;
constexpr ULONG LM_SELECTITEM = 0x0164;      // mp1 position (LIT_NONE), mp2 TRUE to select
constexpr ULONG LM_QUERYSELECTION = 0x0165;  // mp1 LIT_FIRST; LIT_NONE when none
constexpr ULONG LM_SETITEMTEXT = 0x0166;
constexpr ULONG LM_QUERYITEMTEXTLENGTH = 0x0167;
constexpr ULONG LM_QUERYITEMTEXT = 0x0168;  // mp1 position (low) and buffer size (high)
constexpr ULONG LM_QUERYTOPINDEX = 0x016C;
constexpr ULONG LM_DELETEALL = 0x016E;
constexpr SHORT LIT_MEMERROR = -2;
constexpr SHORT LIT_ERROR = -3;
constexpr SHORT LIT_NONE = -1;
constexpr SHORT LIT_FIRST = -1;
constexpr SHORT LIT_END = -1;
constexpr SHORT LIT_SORTASCENDING = -2;
constexpr SHORT LIT_SORTDESCENDING = -3;
constexpr USHORT LN_SELECT = 1;
constexpr USHORT LN_SETFOCUS = 2;
constexpr USHORT LN_KILLFOCUS = 3;
constexpr USHORT LN_SCROLL = 4;
constexpr USHORT LN_ENTER = 5;

// Spin buttons: numbers between limits (0 to 100 until SPBM_SETLIMITS) or a list of texts,
// wrapping round at either end. A value outside the limits is brought inside them (and
// SPBM_SETCURRENTVALUE answers FALSE). SPBS_PADWITHZEROS pads to the text limit, or to the
// upper limit's digits without one. With a list, values are indices.
constexpr ULONG SPBS_ALLCHARACTERS = 0x0000;
constexpr ULONG SPBS_NUMERICONLY = 0x0001;
constexpr ULONG SPBS_READONLY = 0x0002;
constexpr ULONG SPBS_JUSTDEFAULT = 0x0000;
constexpr ULONG SPBS_JUSTRIGHT = 0x0004;
constexpr ULONG SPBS_JUSTLEFT = 0x0008;
constexpr ULONG SPBS_JUSTCENTER = 0x000C;
constexpr ULONG SPBS_SERVANT = 0x0000;
constexpr ULONG SPBS_MASTER = 0x0010;
constexpr ULONG SPBS_NOBORDER = 0x0020;
constexpr ULONG SPBS_PADWITHZEROS = 0x0080;
constexpr ULONG SPBS_FASTSPIN = 0x0100;
constexpr ULONG SPBM_OVERRIDESETLIMITS = 0x0200;
constexpr ULONG SPBM_QUERYLIMITS = 0x0201;
constexpr ULONG SPBM_SETTEXTLIMIT = 0x0202;
constexpr ULONG SPBM_SPINUP = 0x0203;
constexpr ULONG SPBM_SPINDOWN = 0x0204;
constexpr ULONG SPBM_QUERYVALUE = 0x0205;  // mp1 LONG* (or buffer), mp2 size (low), SPBQ_ (high)
constexpr ULONG SPBM_SETARRAY = 0x0206;    // mp1 PSZ*, mp2 count; count 0 back to numbers
constexpr ULONG SPBM_SETLIMITS = 0x0207;   // mp1 upper, mp2 lower
constexpr ULONG SPBM_SETCURRENTVALUE = 0x0208;
constexpr ULONG SPBM_SETMASTER = 0x0209;
constexpr USHORT SPBQ_UPDATEIFVALID = 0;
constexpr USHORT SPBQ_ALWAYSUPDATE = 1;
constexpr USHORT SPBQ_DONOTUPDATE = 3;
constexpr USHORT SPBN_UPARROW = 0x020A;
constexpr USHORT SPBN_DOWNARROW = 0x020B;
constexpr USHORT SPBN_ENDSPIN = 0x020C;
constexpr USHORT SPBN_CHANGE = 0x020D;
constexpr USHORT SPBN_SETFOCUS = 0x020E;
constexpr USHORT SPBN_KILLFOCUS = 0x020F;

// Value sets. Rows and columns count from 1.
constexpr ULONG VS_BITMAP = 0x0001;
constexpr ULONG VS_ICON = 0x0002;
constexpr ULONG VS_TEXT = 0x0004;
constexpr ULONG VS_RGB = 0x0008;
constexpr ULONG VS_COLORINDEX = 0x0010;
constexpr ULONG VS_BORDER = 0x0020;
constexpr ULONG VS_ITEMBORDER = 0x0040;
constexpr ULONG VS_SCALEBITMAPS = 0x0080;
constexpr ULONG VS_RIGHTTOLEFT = 0x0100;
constexpr ULONG VS_OWNERDRAW = 0x0200;
constexpr ULONG VM_QUERYITEM = 0x0375;
constexpr ULONG VM_QUERYITEMATTR = 0x0376;
constexpr ULONG VM_QUERYMETRICS = 0x0377;
constexpr ULONG VM_QUERYSELECTEDITEM = 0x0378;  // result: row (low), column (high)
constexpr ULONG VM_SELECTITEM = 0x0379;         // mp1 row (low), column (high)
constexpr ULONG VM_SETITEM = 0x037A;            // mp1 row, column; mp2 the colour index
constexpr ULONG VM_SETITEMATTR = 0x037B;
constexpr ULONG VM_SETMETRICS = 0x037C;
constexpr USHORT VN_SELECT = 120;
constexpr USHORT VN_ENTER = 121;
constexpr USHORT VN_HELP = 123;
constexpr USHORT VN_SETFOCUS = 124;
constexpr USHORT VN_KILLFOCUS = 125;
constexpr USHORT VIA_COLORINDEX = 0x0008;
// A value set's creation data: its rows and columns.
struct VSCDATA {
    ULONG cbSize;
    USHORT usRowCount;
    USHORT usColumnCount;
};

// Dialog navigation as the dialog manager does it (controls only, never frame controls).
constexpr ULONG EDI_FIRSTTABITEM = 0;
constexpr ULONG EDI_LASTTABITEM = 1;
constexpr ULONG EDI_NEXTTABITEM = 2;
constexpr ULONG EDI_PREVTABITEM = 3;
constexpr ULONG EDI_FIRSTGROUPITEM = 4;
constexpr ULONG EDI_LASTGROUPITEM = 5;
constexpr ULONG EDI_NEXTGROUPITEM = 6;
constexpr ULONG EDI_PREVGROUPITEM = 7;
HWND WinEnumDlgItem(HWND dialog, HWND item, ULONG code);

// ---- Dialog templates ------------------------------------------------------------------------
// A presentation parameter of a template: a font text (PP_FONTNAMESIZE) or a colour value.
struct TemplatePresParam {
    ULONG id = 0;
    std::string text;  // for PP_FONTNAMESIZE
    LONG value = 0;    // for colours (an index for the ...INDEX ids, else 0xRRGGBB)
};
// One control. Positions and sizes are in dialog units, y upwards from the lower left of the
// dialog's inner area (inside its border, below its title bar); a dialog unit is a quarter of
// the dialog font's average character width across and an eighth of its height up. Controls
// are created in template order: the first is the first in tab order. Static text aligns with
// DT_LEFT, DT_CENTER or DT_RIGHT (and DT_VCENTER, DT_WORDBREAK, DT_MNEMONIC) in its style.
struct DlgControlTemplate {
    PCSZ className = nullptr;  // WC_BUTTON, WC_STATIC, ...
    ULONG id = 0;
    std::string text;
    ULONG style = WS_VISIBLE;  // WS_ and class styles (WS_GROUP, WS_TABSTOP, WS_DISABLED)
    SHORT x = 0;
    SHORT y = 0;
    SHORT cx = 0;
    SHORT cy = 0;
    std::vector<TemplatePresParam> presParams;
    const void* ctlData = nullptr;  // class creation data, such as a VSCDATA
};
struct DlgTemplate {
    ULONG id = 0;
    std::string title;
    ULONG frameFlags = 0;  // FCF_TITLEBAR, FCF_SYSMENU, FCF_DLGBORDER, FCF_SYSMODAL, ...
    ULONG style = 0;       // FS_ and WS_ styles of the dialog frame
    SHORT x = 0;
    SHORT y = 0;
    SHORT cx = 0;  // the inner area in dialog units; the frame controls come outside
    SHORT cy = 0;
    std::string font;  // the dialog's PP_FONTNAMESIZE; empty for the layer's default
    std::vector<DlgControlTemplate> controls;
};
// Makes a dialog template known under its id for WinDlgBox and WinLoadDlg.
void registerDialogTemplate(const DlgTemplate& dialog);
const DlgTemplate* findDialogTemplate(ULONG id);
// Dialog units to pixels in a font (a PP_FONTNAMESIZE text; empty: the layer's default).
LONG dialogUnitsToPixelsX(const std::string& font, LONG units);
LONG dialogUnitsToPixelsY(const std::string& font, LONG units);

// ---- Palettes of fonts and colours -----------------------------------------------------------
// The layer's font palette (every installed family in a point size, as PM font texts) and
// colour palette (the colour table). The system menu of every frame offers them; dragging an
// entry onto a window of the program sets its PP_FONTNAMESIZE or, for a colour, its
// PP_BACKGROUNDCOLORINDEX (PP_FOREGROUNDCOLORINDEX with Ctrl held), which sends the window
// WM_PRESPARAMCHANGED.
constexpr USHORT SC_FONTPALETTE = 0x8101;   // WM_SYSCOMMAND: open the font palette
constexpr USHORT SC_COLORPALETTE = 0x8102;  // WM_SYSCOMMAND: open the colour palette
inline constexpr PCSZ SZ_FONTPALETTEITEM = "~Fonts...";
inline constexpr PCSZ SZ_COLORPALETTEITEM = "Co~lors...";  // "C" is Close's
// Opens (or raises) the palette; FALSE when it cannot be shown.
BOOL WinOpenFontPalette(HWND owner);
BOOL WinOpenColorPalette(HWND owner);

// ---- The standard file dialog ----------------------------------------------------------------
constexpr ULONG CCHMAXPATH = 4096;  // this system's longest path, with its terminating zero
constexpr ULONG FDS_CENTER = 0x00000001;
constexpr ULONG FDS_CUSTOM = 0x00000002;
constexpr ULONG FDS_FILTERUNION = 0x00000004;
constexpr ULONG FDS_HELPBUTTON = 0x00000008;
constexpr ULONG FDS_APPLYBUTTON = 0x00000010;
constexpr ULONG FDS_PRELOAD_VOLINFO = 0x00000020;
constexpr ULONG FDS_MODELESS = 0x00000040;
constexpr ULONG FDS_INCLUDE_EAS = 0x00000080;
constexpr ULONG FDS_OPEN_DIALOG = 0x00000100;
constexpr ULONG FDS_SAVEAS_DIALOG = 0x00000200;
constexpr ULONG FDS_MULTIPLESEL = 0x00000400;
constexpr ULONG FDS_ENABLEFILELB = 0x00000800;
struct FILEDLG {
    ULONG cbSize;  // sizeof(FILEDLG)
    ULONG fl;      // FDS_ flags
    ULONG ulUser;
    LONG lReturn;  // DID_OK or DID_CANCEL
    LONG lSRC;
    PSZ pszTitle;
    PSZ pszOKButton;
    PFNWP pfnDlgProc;
    HMODULE hMod;
    LONG x;
    LONG y;
    CHAR szFullFile[CCHMAXPATH];  // in: directory and filter ("/home/me/*.CAL"); out: the path
};
typedef FILEDLG* PFILEDLG;
// Runs the dialog in the layer's modal loop, the owner's window disabled meanwhile; NULLHANDLE
// when it could not be shown (no record, cbSize other than sizeof(FILEDLG), another file dialog
// up). Filters match without regard to case. lReturn is DID_OK with szFullFile the chosen full
// path, or DID_CANCEL with szFullFile as it was.
HWND WinFileDlg(HWND parent, HWND owner, PFILEDLG fileDialog);

// ---- Outline tracking ------------------------------------------------------------------------
constexpr ULONG TF_LEFT = 0x0001;
constexpr ULONG TF_TOP = 0x0002;
constexpr ULONG TF_RIGHT = 0x0004;
constexpr ULONG TF_BOTTOM = 0x0008;
constexpr ULONG TF_MOVE = 0x000F;  // all four edges together: the outline moves, never resizes
constexpr ULONG TF_SETPOINTERPOS = 0x0010;
constexpr ULONG TF_GRID = 0x0020;
constexpr ULONG TF_STANDARD = 0x0040;
constexpr ULONG TF_ALLINBOUNDARY = 0x0080;
struct TRACKINFO {
    LONG cxBorder;
    LONG cyBorder;
    LONG cxGrid;
    LONG cyGrid;
    LONG cxKeyboard;
    LONG cyKeyboard;
    RECTL rclTrack;
    RECTL rclBoundary;
    POINTL ptlMinTrackSize;
    POINTL ptlMaxTrackSize;
    ULONG fs;
};
typedef TRACKINFO* PTRACKINFO;
// TRUE with rclTrack moved when the button is released (or Enter pressed); FALSE when Escape
// cancels. The arrow keys move the outline by the keyboard step. With TF_MOVE the outline stays
// inside rclBoundary as a whole. Coordinates are parent's (HWND_DESKTOP: the screen's).
BOOL WinTrackRect(HWND parent, HPS hps, PTRACKINFO trackInfo);
