// A small program built from the window layer alone: a calendar-style frame (title bar, system
// menu, minimise and maximise buttons, action bar, sizing border) with a painted client, a second
// frame with only a title bar and a minimise button, a pop-up copy of the menu on button 3, and
// a message box from the menu (or at start with --message-box). The real-display tests take
// screenshots of it.
#include <cstring>

#include "platform/pm.h"

namespace {

constexpr ULONG DemoMenuId = 2;
constexpr ULONG SecondIconId = 8;
constexpr USHORT CmdNew = 116;
constexpr USHORT CmdAbout = 4;
constexpr USHORT CmdExit = 109;
constexpr USHORT CmdOptions = 112;

constexpr const char* MainTitle = "Layer Demo";
constexpr const char* SecondTitle = "Second Frame";
constexpr const char* AboutText =
    "A frame, its controls, a menu and this message box, all drawn by the window layer.";
constexpr const char* AboutCaption = "About the demo";
constexpr const char* MainClass = "DemoClient";
constexpr const char* SecondClass = "DemoSecond";

// Where the frames go, as fractions of the desktop: side by side, not overlapping.
constexpr double MainX = 0.3, MainY = 0.25, MainSize = 0.6;
constexpr double SecondXY = 0.02, SecondSize = 0.25;

// The client's colours: a band of each so a screenshot can find them.
constexpr LONG ClientBackground = CLR_CYAN;
constexpr LONG ClientBand = CLR_YELLOW;
constexpr LONG SecondBackground = CLR_GREEN;

void registerResources()
{
    MenuTemplate menu;
    menu.id = DemoMenuId;
    MenuItemTemplate file{"~File", 110, MIS_TEXT | MIS_SUBMENU, 0, {}};
    file.submenu = {{"~New", CmdNew, MIS_TEXT, 0, {}},
                    {"", 0, MIS_SEPARATOR, 0, {}},
                    {"~About...", CmdAbout, MIS_TEXT, 0, {}},
                    {"", 0, MIS_SEPARATOR, 0, {}},
                    {"~Exit...", CmdExit, MIS_TEXT, 0, {}}};
    MenuItemTemplate options{"~Options", 400, MIS_TEXT | MIS_SUBMENU, 0, {}};
    options.submenu = {{"~Calendar...", CmdOptions, MIS_TEXT, 0, {}}};
    menu.items = {file, options};
    registerMenuTemplate(menu);

    // Two painted icons: a page with a red header, and a green check box.
    for (ULONG id : {DemoMenuId, SecondIconId}) {
        IconTemplate icon;
        icon.id = id;
        icon.width = icon.height = 32;
        icon.pixels.assign(32 * 32, 0);
        for (int y = 2; y < 30; ++y)
            for (int x = 3; x < 29; ++x) {
                bool edge = x == 3 || x == 28 || y == 2 || y == 29;
                ULONG fill = id == DemoMenuId ? (y < 10 ? 0xffc00000u : 0xffffffffu)
                                              : ((x + y) % 7 == 0 ? 0xff008000u : 0xffffffffu);
                icon.pixels[size_t(y * 32 + x)] = edge ? 0xff000000u : fill;
            }
        registerIconTemplate(icon);
    }
}

MRESULT paintClient(HWND hwnd, LONG background, bool band)
{
    RECTL update;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    WinFillRect(hps, &r, background);
    if (band) {
        RECTL b{r.xLeft, r.yBottom, r.xRight, r.yBottom + (r.yTop - r.yBottom) / 4};
        WinFillRect(hps, &b, ClientBand);
        RECTL t{r.xLeft, r.yTop / 2 - 10, r.xRight, r.yTop / 2 + 10};
        WinDrawText(hps, -1, "Painted by the client", &t, CLR_BLACK, background,
                    DT_CENTER | DT_VCENTER);
    }
    WinEndPaint(hps);
    return MRVOID;
}

MRESULT onCommand(HWND hwnd, USHORT id)
{
    switch (id) {
    case CmdAbout:
        WinMessageBox(HWND_DESKTOP, hwnd, AboutText, AboutCaption, 0,
                      MB_OK | MB_INFORMATION | MB_MOVEABLE);
        break;
    case CmdExit:
        WinPostMsg(WinQueryWindow(hwnd, QW_PARENT), WM_CLOSE, MPVOID, MPVOID);
        break;
    default:
        break;
    }
    return MRVOID;
}

HWND popupMenu = NULLHANDLE;

// Button 3 brings up a copy of the menu where the pointer is.
MRESULT onButton3(HWND hwnd, ULONG flags)
{
    POINTL p{};
    WinQueryPointerPos(HWND_DESKTOP, &p);
    WinPopupMenu(HWND_DESKTOP, hwnd, popupMenu, p.x, p.y, 0, flags);
    return MRFROMLONG(TRUE);
}

MRESULT mainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_BUTTON3MOTIONSTART:
        return onButton3(hwnd,
                         PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON3DOWN | PU_MOUSEBUTTON3);
    case WM_BUTTON3CLICK:
        return onButton3(hwnd, PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 |
                                   PU_MOUSEBUTTON3 | PU_KEYBOARD);
    case WM_PAINT:
        return paintClient(hwnd, ClientBackground, true);
    case WM_COMMAND:
        return onCommand(hwnd, USHORT(SHORT1FROMMP(mp1)));
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT secondProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT:
        return paintClient(hwnd, SecondBackground, false);
    case WM_CLOSE:
        return MRVOID;  // only the main window ends the demo
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

int main(int argc, char** argv)
{
    bool messageBoxAtStart = argc > 1 && std::strcmp(argv[1], "--message-box") == 0;
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    registerResources();
    WinRegisterClass(hab, MainClass, mainProc, CS_SIZEREDRAW, 0);
    WinRegisterClass(hab, SecondClass, secondProc, CS_SIZEREDRAW, 0);

    SWP desk{};
    WinQueryWindowPos(HWND_DESKTOP, &desk);
    ULONG mainFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON |
                      FCF_MAXBUTTON | FCF_BORDER | FCF_TASKLIST | FCF_ICON | FCF_AUTOICON;
    HWND mainClient = NULLHANDLE;
    HWND mainFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &mainFlags, MainClass, MainTitle, 0,
                                        NULLHANDLE, DemoMenuId, &mainClient);
    WinSetWindowPos(mainFrame, NULLHANDLE, LONG(desk.cx * MainX), LONG(desk.cy * MainY),
                    LONG(desk.cx * MainSize), LONG(desk.cy * MainSize), SWP_MOVE | SWP_SIZE);

    popupMenu = WinLoadMenu(HWND_DESKTOP, NULLHANDLE, DemoMenuId);

    ULONG secondFlags = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_ICON | FCF_AUTOICON;
    HWND secondClient = NULLHANDLE;
    HWND secondFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &secondFlags, SecondClass, SecondTitle,
                                          0, NULLHANDLE, SecondIconId, &secondClient);
    WinSetWindowPos(secondFrame, NULLHANDLE, LONG(desk.cx * SecondXY), LONG(desk.cy * SecondXY),
                    LONG(desk.cx * SecondSize), LONG(desk.cy * SecondSize),
                    SWP_MOVE | SWP_SIZE | SWP_SHOW);
    WinSetWindowPos(mainFrame, NULLHANDLE, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE);

    if (messageBoxAtStart)
        WinPostMsg(mainClient, WM_COMMAND, MPFROMSHORT(CmdAbout),
                   MPFROM2SHORT(CMDSRC_OTHER, FALSE));

    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
        WinDispatchMsg(hab, &qmsg);

    WinDestroyWindow(secondFrame);
    WinDestroyWindow(mainFrame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
