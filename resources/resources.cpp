// The program's resources: menu 2 (the calendar window's action bar and pop-up menu) and the
// About dialog, dialog 4.
#include "resources/icons.h"
#include "resources/resource_ids.h"

#include "platform/pm.h"

// Builds the calendar window's menu and the About dialog as plain template values and hands them,
// with two icons, to the window layer. registerResources() is the way in: calendarMenu() nests its
// entries with command(), separator() and submenu(), while aboutDialog() stacks its lines of text
// with centredLine() and adds OK. No window is created here.
inline constexpr const char* AboutTitle = "About...";
inline constexpr const char* AboutProgramLine = "Nudgelet for OS/2";
inline constexpr const char* AboutProgramFont = "24.Tms Rmn Bold Italic";
inline constexpr const char* AboutVersionLine = "Version 1.00";
inline constexpr const char* AboutCreditLine1 = "A month calendar, a To Do list and reminders";
inline constexpr const char* AboutCreditLine2 = "made by the Nudgelet developers.";
inline constexpr const char* AboutOkText = "OK";

// A tilde in text marks the next letter as the mnemonic, so ~New is chosen with N.
static MenuItemTemplate command(const char* text, std::uint16_t id)
{
    return MenuItemTemplate{text, id, MIS_TEXT, 0, {}};
}

// A separator can't be chosen, so all of them share id 0.
static MenuItemTemplate separator()
{
    return MenuItemTemplate{"", 0, MIS_SEPARATOR, 0, {}};
}

// items is taken by value and moved into the template, which then owns the whole nested list.
static MenuItemTemplate submenu(const char* text, std::uint16_t id,
                                std::vector<MenuItemTemplate> items)
{
    return MenuItemTemplate{text, id, MIS_TEXT | MIS_SUBMENU, 0, std::move(items)};
}

static MenuTemplate calendarMenu()
{
    return MenuTemplate{
        CalendarResourceId,
        {
            submenu("~File", CmdFile,
                    {command("~New", CmdNew), separator(),
                     command("~Open Calendar File...", CmdOpen), separator(),
                     command("~Save Calendar File", CmdSave),
                     command("~Save Calendar File As...", CmdSaveAs), separator(),
                     command("~About...", CmdAbout), separator(), command("~Exit...", CmdExit)}),
            submenu("~Options", CmdOptions,
                    {command("~Calendar...", CmdCalendarOptions),
                     command("~To Do List...", CmdToDoOptions), separator(),
                     command("~Reminders...", CmdReminderOptions)}),
        },
    };
}

// A line of black text centred across the dialog.
static DlgControlTemplate centredLine(const char* text, SHORT y, SHORT cy, const char* font)
{
    DlgControlTemplate line;
    line.className = WC_STATIC;
    line.id = 0xffff;  // statics that are never addressed share the "no id" id
    line.text = text;
    line.style = WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER;
    line.x = 4;
    line.y = y;
    line.cx = 192;
    line.cy = cy;
    line.presParams.push_back(TemplatePresParam{PP_FOREGROUNDCOLORINDEX, "", CLR_BLACK});
    // A null font adds no parameter, which leaves the line in the font it would have anyway. The
    // font is given as text and the colour above as a number; each entry leaves its other value
    // empty or 0.
    if (font)
        line.presParams.push_back(TemplatePresParam{PP_FONTNAMESIZE, font, 0});
    return line;
}

static DlgTemplate aboutDialog()
{
    DlgTemplate dialog;
    dialog.id = AboutDialogId;
    dialog.title = AboutTitle;
    dialog.frameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    dialog.style = FS_DLGBORDER;
    dialog.cx = 200;
    dialog.cy = 100;
    // With y growing upwards the lines are added from top to bottom: 66 to 92, 54 to 64, 40 to 50
    // and 30 to 40, all above OK at 8 to 22.
    dialog.controls.push_back(centredLine(AboutProgramLine, 66, 26, AboutProgramFont));
    dialog.controls.push_back(centredLine(AboutVersionLine, 54, 10, nullptr));
    dialog.controls.push_back(centredLine(AboutCreditLine1, 40, 10, nullptr));
    dialog.controls.push_back(centredLine(AboutCreditLine2, 30, 10, nullptr));

    DlgControlTemplate ok;
    ok.className = WC_BUTTON;
    ok.id = AboutOkButton;
    ok.text = AboutOkText;
    ok.style = WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT;
    // 75 + 50 / 2 = 100, the middle of the dialog's width of 200.
    ok.x = 75;
    ok.y = 8;
    ok.cx = 50;
    ok.cy = 14;
    ok.presParams.push_back(TemplatePresParam{PP_FOREGROUNDCOLORINDEX, "", CLR_BLACK});
    dialog.controls.push_back(ok);
    return dialog;
}

void registerResources()
{
    registerMenuTemplate(calendarMenu());
    registerDialogTemplate(aboutDialog());
    registerIconTemplate(calendarIcon());
    registerIconTemplate(toDoIcon());
}
