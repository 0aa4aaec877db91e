// The template of the reminder options dialog, dialog 12: three spin buttons with their
// labels beside them, and OK.
#include "remind/reminder_options_ids.h"

#include "resources/control_templates.h"

// Builds the dialog's layout in one pass and hands it to registerDialogTemplate, which must happen
// before the dialog is opened by its id. Two small helpers fix the label column and the spin
// button column, so a row is given only by its height. No range or value is set here; the dialog
// procedure sends those to the spin buttons at WM_INITDLG.
inline constexpr const char* ReminderOptionsTitle = "Reminder Options...";
inline constexpr const char* SnoozeLabel = "Number of minutes a reminder should snooze";
inline constexpr const char* ReplayLabel1 = "Number of minutes between playing reminder";
inline constexpr const char* ReplayLabel2 = "sound due to inactivity (0 = don't replay)";
inline constexpr const char* DaysLabel1 = "Default number of days in advance to";
inline constexpr const char* DaysLabel2 = "display a todo item on the todo list";
inline constexpr const char* OkText = "OK";

// Spin buttons end at 8 + 38 = 46, so labels start 6 units clear of them and end at 52 + 196 =
// 248, inside the width of 254.
constexpr SHORT LabelX = 52;
constexpr SHORT LabelWidth = 196;
constexpr SHORT LineHeight = 9;

static DlgControlTemplate label(std::uint16_t id, const char* text, SHORT y)
{
    return dialogtemplates::control(WC_STATIC, id, text, SS_TEXT | DT_LEFT | DT_VCENTER, LabelX, y,
                                    LabelWidth, LineHeight);
}

static DlgControlTemplate spin(std::uint16_t id, SHORT y)
{
    return dialogtemplates::spinButton(id, SPBS_NUMERICONLY | SPBS_JUSTLEFT, 8, y, 38);
}

void registerReminderOptionsDialog()
{
    using dialogtemplates::pushButton;
    DlgTemplate d =
        dialogtemplates::dialog(ReminderOptionsDialogId, ReminderOptionsTitle, 254, 112);
    // Each spin button sits level with its label, or between its two lines.
    d.controls.push_back(label(104, SnoozeLabel, 90));
    d.controls.push_back(spin(SnoozeTimeSpin, 88));
    d.controls.push_back(label(105, ReplayLabel1, 66));
    d.controls.push_back(label(101, ReplayLabel2, 57));
    // Heights count upward from the bottom: this button covers 60 to 72, and its middle, 66, is
    // where the two label lines meet.
    d.controls.push_back(spin(ReplaySoundSpin, 60));
    d.controls.push_back(label(106, DaysLabel1, 38));
    d.controls.push_back(label(102, DaysLabel2, 29));
    d.controls.push_back(spin(DaysInAdvanceSpin, 32));
    // Centred: (254 - 50) / 2 = 102.
    d.controls.push_back(
        pushButton(ReminderOptionsOkButton, OkText, 102, 6, 50, WS_GROUP | BS_DEFAULT));
    registerDialogTemplate(d);
}
