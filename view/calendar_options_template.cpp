// The template of the Calendar Options dialog, dialog 3: the date placement picture at the top
// left (a day cell with its two top corners, a radio button in each corner and one in the
// middle), the check boxes under it, the sample with its caption at the right, and "Change
// Colors" and OK at the bottom right.
#include "view/calendar_options_ids.h"

#include "resources/control_templates.h"

inline constexpr const char* CalendarOptionsTitle = "Calendar Options...";
inline constexpr const char* CalendarOptionsOkText = "OK";
inline constexpr const char* PlacementCaptionText = "Date Placement";
inline constexpr const char* Draw3DText = "Draw 3D Calendar";
inline constexpr const char* LinesText = "Draw Lines Between Days";
inline constexpr const char* BorderAroundDayText = "Draw Border Around Day #";
inline constexpr const char* QuickReminderText = "Use Quick Reminder";
inline constexpr const char* LabelDaysText = "Label the Days of the Week";
inline constexpr const char* AbbreviateDaysText = "Abbreviate Days of Week";
inline constexpr const char* HighlightTodayText = "Highlight current date";
inline constexpr const char* AbbreviateMonthText = "Abbreviate Month Name";
inline constexpr const char* RemindIfDoneText = "Remind for completed events";
inline constexpr const char* CalendarSampleCaptionText = "Current Calendar:";
inline constexpr const char* ChangeColorsText = "Change Colors";

namespace {

// The rows of the check boxes, top to bottom, as the dialog shows them.
constexpr SHORT RowTop = 114;
constexpr SHORT RowStep = 11;
constexpr SHORT row(int n)
{
    return static_cast<SHORT>(RowTop - RowStep * n);
}

DlgControlTemplate radio(ULONG id, SHORT x, SHORT y, ULONG style = 0)
{
    return dialogtemplates::control(WC_BUTTON, id, "", BS_AUTORADIOBUTTON | style, x, y, 10, 10);
}

}  // namespace

void registerCalendarOptionsDialog()
{
    using namespace dialogtemplates;
    constexpr SHORT Left = 8, Indent = 20, CheckWidth = 136;
    DlgTemplate d = dialog(CalendarOptionsDialogId, CalendarOptionsTitle, 340, 200);
    // Controls in this order: the first is the first in tab order.
    d.controls.push_back(pushButton(CalendarOptionsOkButton, CalendarOptionsOkText, 282, 6, 50,
                                    WS_GROUP | BS_DEFAULT));
    d.controls.push_back(label(PlacementCaption, PlacementCaptionText, Left, 186, 96));
    d.controls.push_back(
        checkBox(Draw3DCheck, Draw3DText, Left, row(0), CheckWidth, WS_TABSTOP | WS_GROUP));
    d.controls.push_back(groupBox(TopLeftCorner, "", 14, 154, 24, 24));
    d.controls.push_back(groupBox(TopRightCorner, "", 70, 154, 24, 24));
    d.controls.push_back(groupBox(DayCellPicture, "", Left, 132, 92, 52));
    d.controls.push_back(radio(TopLeftRadio, 21, 161, WS_GROUP | WS_TABSTOP));
    d.controls.push_back(radio(TopRightRadio, 77, 161));
    d.controls.push_back(radio(CentredRadio, 49, 146));
    d.controls.push_back(
        checkBox(LinesCheck, LinesText, Left, row(2), CheckWidth, WS_TABSTOP | WS_GROUP));
    d.controls.push_back(label(PlacementBlankLine, "", Left, 124, 92));
    d.controls.push_back(
        checkBox(BorderAroundDayCheck, BorderAroundDayText, Left, row(1), CheckWidth, WS_TABSTOP));
    d.controls.push_back(
        checkBox(QuickReminderCheck, QuickReminderText, Left, row(7), CheckWidth, WS_TABSTOP));
    d.controls.push_back(frame(CalendarSample, 166, 36, 166, 144));
    d.controls.push_back(outlineFrame(CalendarSampleFrame, 164, 34, 170, 148));
    d.controls.push_back(
        checkBox(LabelDaysCheck, LabelDaysText, Left, row(5), CheckWidth, WS_TABSTOP));
    d.controls.push_back(checkBox(AbbreviateDaysCheck, AbbreviateDaysText, Indent, row(6),
                                  CheckWidth - (Indent - Left), WS_TABSTOP));
    d.controls.push_back(
        checkBox(HighlightTodayCheck, HighlightTodayText, Left, row(3), CheckWidth, WS_TABSTOP));
    d.controls.push_back(
        checkBox(AbbreviateMonthCheck, AbbreviateMonthText, Left, row(4), CheckWidth, WS_TABSTOP));
    d.controls.push_back(checkBox(RemindIfDoneCheck, RemindIfDoneText, Indent, row(8),
                                  CheckWidth - (Indent - Left), WS_TABSTOP));
    d.controls.push_back(label(CalendarSampleCaption, CalendarSampleCaptionText, 166, 186, 166));
    d.controls.push_back(pushButton(ChangeColorsButton, ChangeColorsText, 202, 6, 72, WS_GROUP));
    registerDialogTemplate(d);
}
