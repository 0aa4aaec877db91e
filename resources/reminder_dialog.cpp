// The template of the reminder dialog, dialog 10: the event's name above four answers.
#include "resources/reminder_ids.h"

// Assembles the reminder dialog as a value and returns it to the caller, without registering it.
// The name field fills the upper part and a row of four buttons lies beneath it, made by a helper
// that fixes their shared height and position. The defer button is left blank here, because its
// label depends on the reminder and is set when the dialog opens.
inline constexpr const char* ReminderTitle = "Nudgelet Reminder...";
inline constexpr const char* MarkDoneText = "Mark As Done";
inline constexpr const char* ReviseText = "Revise Event";
inline constexpr const char* EraseText = "Erase";

static DlgControlTemplate pushButton(std::uint16_t id, const char* text, ULONG style, SHORT x,
                                     SHORT cx)
{
    DlgControlTemplate button;
    button.className = WC_BUTTON;
    button.id = id;
    button.text = text;
    button.style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | style;
    button.x = x;
    button.y = 6;
    button.cx = cx;
    button.cy = 14;
    return button;
}

DlgTemplate reminderDialog()
{
    DlgTemplate dialog;
    dialog.id = ReminderDialogId;
    dialog.title = ReminderTitle;
    // System-modal is asked for twice, in the frame flags here and in the dialog style below; keep
    // the two in step.
    dialog.frameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER | FCF_SYSMODAL;
    dialog.style = FS_DLGBORDER | FS_SYSMODAL;
    dialog.cx = 262;
    dialog.cy = 86;

    DlgControlTemplate name;
    name.className = WC_MLE;
    name.id = ReminderNameField;
    name.style = WS_VISIBLE | MLS_READONLY | MLS_WORDWRAP | MLS_BORDER;
    name.x = 6;
    name.y = 26;
    name.cx = 250;
    name.cy = 54;
    dialog.controls.push_back(name);

    // The defer button is wide enough for "Defer until tomorrow" and "Defer 180 minutes".
    dialog.controls.push_back(pushButton(MarkDoneButton, MarkDoneText, BS_DEFAULT | WS_GROUP, 6, 56));
    // The zero style leaves this button in the group that Mark As Done starts with WS_GROUP.
    // Buttons stand 4 units apart: that one ends at 6 + 56 = 62 and this starts at 66.
    dialog.controls.push_back(pushButton(ReviseButton, ReviseText, 0, 66, 56));
    dialog.controls.push_back(pushButton(DeferButton, "", 0, 126, 86));
    dialog.controls.push_back(pushButton(EraseButton, EraseText, 0, 216, 40));
    return dialog;
}
