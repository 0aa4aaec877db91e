// The template of the Calendar Color Options dialog, dialog 11: the group "Calendar" at the
// top left, "Daily Event Highlighting" under it and "Quick Reminder Text" at the bottom left;
// the sample in the right half with "Today's Date Highlight" under it and OK at the bottom
// right.
#include "view/color_options_ids.h"

#include "resources/control_templates.h"

// Builds the dialog as a list of controls and hands it to registerDialogTemplate. The ids are the
// link to colorOptionsDialogProc: it looks a clicked button up by id in CalendarColourButtons and
// turns ColorSample into the sample calendar. The label texts are for display only, but a colour
// button whose id has no table entry would fall through to WinDefDlgProc, as OK does.
inline constexpr const char* ColorOptionsTitle = "Calendar Color Options";
inline constexpr const char* ColorOptionsOkText = "OK";
inline constexpr const char* LightText = "Background Light";
inline constexpr const char* MiddleText = "Background Mid";
inline constexpr const char* DarkText = "Background Dark";
inline constexpr const char* TextText = "Calendar Text";
inline constexpr const char* QuickReminderGroupText = "Quick Reminder Text";
inline constexpr const char* RemindDoneText = "Completed Events";
inline constexpr const char* DoneTextText = "Completed Text";
inline constexpr const char* CalendarGroupText = "Calendar";
inline constexpr const char* HighlightGroupText = "Daily Event Highlighting";
inline constexpr const char* HighlightText = "Uncompleted Bkgnd";
inline constexpr const char* HighTextText = "Uncompleted Text";
inline constexpr const char* DoneHighlightText = "Completed Bkgnd";
inline constexpr const char* DayColorText = "Today's Date Highlight";
inline constexpr const char* ColorSampleCaptionText = "Sample Calendar";

void registerColorOptionsDialog()
{
    using namespace dialogtemplates;
    // Two button columns fit the group boxes, which span 6 to 194: the left runs from 14 to 98,
    // the right from 104 to 188.
    constexpr SHORT Left = 14, Right = 104, Width = 84;
    DlgTemplate d = dialog(ColorOptionsDialogId, ColorOptionsTitle, 370, 196);
    d.controls.push_back(
        pushButton(ColorOptionsOkButton, ColorOptionsOkText, 312, 6, 50, WS_GROUP | BS_DEFAULT));
    // WS_GROUP ends the group that OK opened, so the arrow keys do not move from OK into the
    // colour buttons.
    d.controls.push_back(pushButton(LightButton, LightText, Left, 156, Width, WS_GROUP));
    d.controls.push_back(pushButton(MiddleButton, MiddleText, Left, 138, Width));
    d.controls.push_back(pushButton(DarkButton, DarkText, Right, 156, Width));
    d.controls.push_back(pushButton(TextButton, TextText, Right, 138, Width));
    d.controls.push_back(groupBox(QuickReminderGroup, QuickReminderGroupText, 6, 6, 188, 38));
    d.controls.push_back(pushButton(RemindDoneButton, RemindDoneText, Left, 14, Width));
    d.controls.push_back(pushButton(DoneTextButton, DoneTextText, Left, 62, Width));
    d.controls.push_back(groupBox(CalendarGroup, CalendarGroupText, 6, 132, 188, 58));
    d.controls.push_back(groupBox(HighlightGroup, HighlightGroupText, 6, 54, 188, 70));
    d.controls.push_back(pushButton(HighlightButton, HighlightText, Right, 82, Width));
    d.controls.push_back(pushButton(HighTextButton, HighTextText, Left, 82, Width));
    d.controls.push_back(pushButton(DoneHighlightButton, DoneHighlightText, Right, 62, Width));
    d.controls.push_back(pushButton(DayColorButton, DayColorText, 226, 28, 108));
    // Two units larger than the sample on every side: 202 to 364 around 204 to 362 across, 50 to
    // 178 around 52 to 176 upwards.
    d.controls.push_back(outlineFrame(ColorSampleFrame, 202, 50, 162, 128));
    d.controls.push_back(label(ColorSampleCaption, ColorSampleCaptionText, 204, 182, 158));
    // The id must stay equal to SampleCalendarId, by which ColorPicker finds the sample in its
    // owner to repaint it.
    d.controls.push_back(frame(ColorSample, 204, 52, 158, 124));
    registerDialogTemplate(d);
}
