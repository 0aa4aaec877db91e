// The template of the reminder dialog, dialog 10: the event's name above four answers.
#include "remind/reminder_ids.h"

#include "resources/control_templates.h"

inline constexpr const char* ReminderTitle = "Nudgelet Reminder...";
inline constexpr const char* MarkDoneText = "Mark As Done";
inline constexpr const char* ReviseText = "Revise Event";
inline constexpr const char* EraseText = "Erase";

void registerReminderDialog()
{
    using namespace dialogtemplates;
    DlgTemplate d = dialog(ReminderDialogId, ReminderTitle, 262, 86);
    d.frameFlags |= FCF_SYSMODAL;
    d.style |= FS_SYSMODAL;
    d.controls.push_back(control(WC_MLE, ReminderNameField, "",
                                 MLS_READONLY | MLS_WORDWRAP | MLS_BORDER, 6, 26, 250, 54));
    // The defer button is wide enough for "Defer until tomorrow" and "Defer 180 minutes".
    d.controls.push_back(pushButton(MarkDoneButton, MarkDoneText, 6, 6, 56, BS_DEFAULT | WS_GROUP));
    d.controls.push_back(pushButton(ReviseButton, ReviseText, 66, 6, 56));
    d.controls.push_back(pushButton(DeferButton, "", 126, 6, 86));
    d.controls.push_back(pushButton(EraseButton, EraseText, 216, 6, 40));
    registerDialogTemplate(d);
}
