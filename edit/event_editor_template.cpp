// Dialog 7, the event editor: the event's name and completed mark, its date and time, its
// repetition, its To Do list options and its reminder, in that order down the dialog.
#include "edit/event_editor_ids.h"

#include "resources/control_templates.h"

using namespace dialogtemplates;

inline constexpr const char* EditorTitle = "Enter/Modify Event...";
inline constexpr const char* NameLabelText = "Event Name:";
inline constexpr const char* CompletedText = "Mark item as completed";
// The captions for date and time are each cut in two because they stand as two labels, one above
// the other, in the narrow label column.
inline constexpr const char* DateText = "Date ";
inline constexpr const char* DateText2 = "of Event:";
inline constexpr const char* MonthText = "month";
inline constexpr const char* DayText = "day";
inline constexpr const char* YearText = "year";
inline constexpr const char* TimeText = "Time ";
inline constexpr const char* TimeText2 = "of Event:";
inline constexpr const char* HourText = "hour";
inline constexpr const char* MinuteText = "min";
inline constexpr const char* RepetitionText = "Repetition Options";
inline constexpr const char* EveryMonthText =
    "Display this event every month for the year specified";
inline constexpr const char* EveryYearText = "Display this event for every year";
inline constexpr const char* ToDoGroupText = "To-Do List";
inline constexpr const char* ToDoBoxText = "Show event on to-do list";
inline constexpr const char* DaysAheadText = "Show # of days in advance:";
inline constexpr const char* ReminderGroupText = "Reminder At Time of Event";
inline constexpr const char* ReminderBoxText = "Event reminder";
inline constexpr const char* MinutesBeforeText = "minutes before";
inline constexpr const char* DaysBeforeText = "days before";
inline constexpr const char* VisualText = "Visually";
inline constexpr const char* AudibleText = "Audibly";
inline constexpr const char* BothText = "Both";
inline constexpr const char* OkText = "OK";
inline constexpr const char* CancelText = "Cancel";
inline constexpr const char* SoundButtonText = "Reminder Sound";

// The grid: a label column, then the fields; rows 14 units apart.
constexpr SHORT Margin = 8;
constexpr SHORT FieldColumn = 64;
constexpr SHORT DialogWidth = 356;
// Positions count from the lower left corner, so y falls on the way down the dialog: the name
// stands at 234, the OK button at 6.
constexpr SHORT DialogHeight = 252;

// Builds the template as a value, control by control. The order of the add calls matters as much
// as the positions: Tab and the arrow keys follow it, and a group runs from one WS_GROUP control
// to the next.
static DlgTemplate eventEditorDialog()
{
    DlgTemplate d = dialog(EventEditorDialogId, EditorTitle, DialogWidth, DialogHeight);
    auto add = [&d](DlgControlTemplate c) { d.controls.push_back(std::move(c)); };

    // Name and completed mark.
    add(label(EditorNameLabel, NameLabelText, Margin, 234, FieldColumn - Margin - 2));
    // The width is what the column and the right margin leave: 356 - 64 - 8 = 284, so the field
    // ends at 348.
    add(entryField(EditorNameField, WS_TABSTOP | WS_GROUP, FieldColumn, 233,
                   DialogWidth - FieldColumn - Margin));
    add(checkBox(EditorCompletedBox, CompletedText, FieldColumn, 219, 140));

    // Date: month, day and year, each with its label below.
    add(label(EditorDateLabel, DateText, Margin, 204, FieldColumn - Margin - 2));
    add(label(EditorDateLabel2, DateText2, Margin, 196, FieldColumn - Margin - 2));
    // The three date spins are read-only, so a month or year changes only by turning the spin or
    // through the repetition boxes. The editor refits the day range on just those events; typed
    // input would get past it.
    add(spinButton(EditorMonthSpin, SPBS_READONLY | SPBS_JUSTRIGHT, FieldColumn, 198, 76));
    add(spinButton(EditorDaySpin, SPBS_READONLY | SPBS_JUSTRIGHT, 146, 198, 36));
    add(spinButton(EditorYearSpin, SPBS_READONLY | SPBS_JUSTRIGHT, 188, 198, 44));
    add(label(EditorMonthLabel, MonthText, FieldColumn, 188, 76, DT_CENTER));
    add(label(EditorDayLabel, DayText, 146, 188, 36, DT_CENTER));
    add(label(EditorYearLabel, YearText, 188, 188, 44, DT_CENTER));

    // Time: hour and minute.
    add(label(EditorTimeLabel, TimeText, Margin, 172, FieldColumn - Margin - 2));
    add(label(EditorTimeLabel2, TimeText2, Margin, 164, FieldColumn - Margin - 2));
    // The editor fills this spin with the texts 0 to 23 and reads back the index as the hour. The
    // minute spin holds a plain number from 0 to 59 instead, and with the editor's limit of two
    // characters the padding shows 5 as 05.
    add(spinButton(EditorHourSpin, SPBS_JUSTRIGHT, FieldColumn, 166, 36));
    add(spinButton(EditorMinuteSpin, SPBS_JUSTRIGHT | SPBS_NUMERICONLY | SPBS_PADWITHZEROS, 106,
                   166, 36));
    add(label(EditorHourLabel, HourText, FieldColumn, 156, 36, DT_CENTER));
    add(label(EditorMinuteLabel, MinuteText, 106, 156, 36, DT_CENTER));

    // To Do list options, to the right of the date and time.
    add(groupBox(EditorToDoGroup, ToDoGroupText, 240, 154, DialogWidth - 240 - 6, 60));
    add(checkBox(EditorToDoBox, ToDoBoxText, 246, 192, 104));
    add(label(EditorDaysAheadLabel, DaysAheadText, 246, 178, 104));
    add(spinButton(EditorDaysAheadSpin, SPBS_JUSTLEFT | SPBS_NUMERICONLY, 246, 162, 40));

    // Repetition.
    add(groupBox(EditorRepetitionGroup, RepetitionText, 6, 112, DialogWidth - 12, 36));
    add(checkBox(EditorEveryMonthBox, EveryMonthText, 12, 129, DialogWidth - 24));
    add(checkBox(EditorEveryYearBox, EveryYearText, 12, 117, DialogWidth - 24));

    // Reminder: on or off, the lead in minutes or days, the kind and the sound. The two lead
    // radio buttons and their spins are one group, the three kinds the next.
    add(groupBox(EditorReminderGroup, ReminderGroupText, 6, 26, DialogWidth - 12, 80));
    add(checkBox(EditorReminderBox, ReminderBoxText, 12, 88, 100));
    // The radio button has no text of its own because the spin stands between it and its caption,
    // so the row reads as button, number, "minutes before".
    add(radio(EditorByMinutesRadio, "", 12, 74, 10, WS_GROUP | WS_TABSTOP));
    // The 0 adds no WS_GROUP to the spin. A group starting here would part the two lead radio
    // buttons, and choosing one would no longer clear the other.
    add(spinButton(EditorMinutesSpin, SPBS_JUSTLEFT | SPBS_NUMERICONLY, 26, 73, 40, 0));
    add(label(EditorMinutesLabel, MinutesBeforeText, 70, 75, 64));
    add(radio(EditorByDaysRadio, "", 12, 59, 10));
    add(spinButton(EditorDaysSpin, SPBS_JUSTLEFT | SPBS_NUMERICONLY, 26, 58, 40, 0));
    add(label(EditorDaysLabel, DaysBeforeText, 70, 60, 64));
    // WS_GROUP ends the lead group, so choosing a kind leaves the choice between minutes and days
    // as it was.
    add(radio(EditorVisualRadio, VisualText, 146, 88, 60, WS_GROUP | WS_TABSTOP));
    add(radio(EditorAudibleRadio, AudibleText, 146, 74, 60));
    add(radio(EditorBothRadio, BothText, 146, 60, 60));
    add(pushButton(EditorSoundButton, SoundButtonText, 12, 34, 76, WS_GROUP));
    add(entryField(EditorSoundField, WS_TABSTOP | WS_GROUP, 96, 36, DialogWidth - 96 - 14));

    // BS_DEFAULT lets Enter press OK, which writes the fields into the event before the dialog
    // closes.
    add(pushButton(EditorOkButton, OkText, 6, 6, 56, WS_GROUP | BS_DEFAULT));
    add(pushButton(EditorCancelButton, CancelText, 68, 6, 56));
    return d;
}

// Must run before the editor is first opened: editEvent passes WinDlgBox only the dialog's id, not
// a template.
void registerEventEditorDialog()
{
    registerDialogTemplate(eventEditorDialog());
}
