// The template of the reminder options dialog, dialog 12: three spin buttons with their
// labels beside them, and OK.
#include "resources/reminder_options_ids.h"

// Builds the template of a dialog with three numeric spin buttons, each beside its label, and an
// OK button. reminderOptionsDialog() makes the statics with label() and the spin buttons with
// spin(), which fix sizes, columns and styles so that the caller chooses only the id, the height
// and a label's text. Positions are dialog units with y growing upwards, so larger y values lie
// nearer the title bar.
inline constexpr const char* ReminderOptionsTitle = "Reminder Options...";
inline constexpr const char* SnoozeLabel = "Number of minutes a reminder should snooze";
inline constexpr const char* ReplayLabel1 = "Number of minutes between playing reminder";
inline constexpr const char* ReplayLabel2 = "sound due to inactivity (0 = don't replay)";
inline constexpr const char* DaysLabel1 = "Default number of days in advance to";
inline constexpr const char* DaysLabel2 = "display a todo item on the todo list";
inline constexpr const char* OkText = "OK";

// The spin buttons end at 8 + 38 = 46, so the labels start 6 units to their right and end at 52 +
// 196 = 248, 6 short of the dialog's width of 254.
constexpr SHORT LabelX = 52;
constexpr SHORT LabelWidth = 196;
constexpr SHORT LineHeight = 9;

static DlgControlTemplate label(std::uint16_t id, const char* text, SHORT y)
{
    DlgControlTemplate line;
    line.className = WC_STATIC;
    line.id = id;
    line.text = text;
    line.style = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;
    line.x = LabelX;
    line.y = y;
    line.cx = LabelWidth;
    line.cy = LineHeight;
    return line;
}

static DlgControlTemplate spin(std::uint16_t id, SHORT y)
{
    DlgControlTemplate control;
    control.className = WC_SPINBUTTON;
    control.id = id;
    // SPBS_MASTER gives the button its own entry field, and SPBS_NUMERICONLY limits that field to
    // digits.
    control.style = WS_VISIBLE | WS_TABSTOP | WS_GROUP | SPBS_MASTER | SPBS_NUMERICONLY |
                    SPBS_JUSTLEFT;
    control.x = 8;
    control.y = y;
    control.cx = 38;
    control.cy = 12;
    return control;
}

DlgTemplate reminderOptionsDialog()
{
    DlgTemplate dialog;
    dialog.id = ReminderOptionsDialogId;
    dialog.title = ReminderOptionsTitle;
    dialog.frameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    dialog.style = FS_DLGBORDER;
    dialog.cx = 254;
    dialog.cy = 112;

    // Each spin button sits level with its label, or between its two lines.
    dialog.controls.push_back(label(104, SnoozeLabel, 90));
    dialog.controls.push_back(spin(SnoozeTimeSpin, 88));
    dialog.controls.push_back(label(105, ReplayLabel1, 66));
    dialog.controls.push_back(label(101, ReplayLabel2, 57));
    // The two label lines cover 57 to 66 and 66 to 75, and this button 60 to 72, so both are
    // centred on 66.
    dialog.controls.push_back(spin(ReplaySoundSpin, 60));
    dialog.controls.push_back(label(106, DaysLabel1, 38));
    dialog.controls.push_back(label(102, DaysLabel2, 29));
    dialog.controls.push_back(spin(DaysInAdvanceSpin, 32));

    DlgControlTemplate ok;
    ok.className = WC_BUTTON;
    ok.id = ReminderOptionsOkButton;
    ok.text = OkText;
    ok.style = WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT;
    ok.x = 102;
    ok.y = 6;
    ok.cx = 50;
    ok.cy = 14;
    dialog.controls.push_back(ok);
    return dialog;
}
