// The event editor: fills its controls from the event, writes the repetition, reminder and
// lead choices into the event as they are clicked, and the rest on OK.
#include "edit/event_editor.h"

#include "common/file_dialog.h"
#include "common/frame_controls.h"
#include "common/view_state.h"
#include "edit/event_editor_ids.h"
#include "model/event_table.h"
#include "model/month_names.h"
#include "model/utf8.h"
#include "todo/todo_list.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

inline constexpr const char* EveryYearText = "----";
inline constexpr const char* EveryMonthText = "--------";

constexpr LONG LowestYear = 1900;
constexpr LONG HighestYear = 2200;
constexpr LONG MaxDaysAhead = 180;
constexpr LONG MaxDaysBefore = 30;
constexpr USHORT MinuteDigits = 2;

static Event* editedEventOf()
{
    return eventAt(viewState.clock.editedEvent);
}

static MRESULT sendItem(HWND hwnd, ULONG id, ULONG msg, MPARAM mp1 = MPVOID, MPARAM mp2 = MPVOID)
{
    return WinSendDlgItemMsg(hwnd, id, msg, mp1, mp2);
}

static void enableItem(HWND hwnd, ULONG id, bool enable)
{
    WinEnableWindow(WinWindowFromID(hwnd, id), enable ? TRUE : FALSE);
}

static void setCheck(HWND hwnd, ULONG id, bool checked)
{
    sendItem(hwnd, id, BM_SETCHECK, MPFROMSHORT(checked ? 1 : 0));
}

static bool isChecked(HWND hwnd, ULONG id)
{
    return SHORT1FROMMR(sendItem(hwnd, id, BM_QUERYCHECK)) != 0;
}

static void setSpinRange(HWND hwnd, ULONG id, LONG lowest, LONG highest)
{
    sendItem(hwnd, id, SPBM_SETLIMITS, MPFROMLONG(highest), MPFROMLONG(lowest));
}

static void setSpinValue(HWND hwnd, ULONG id, LONG value)
{
    sendItem(hwnd, id, SPBM_SETCURRENTVALUE, MPFROMLONG(value));
}

// The list of texts a spin button shows instead of numbers; an empty list gives numbers back.
static void setSpinTexts(HWND hwnd, ULONG id, const std::vector<const char*>& texts)
{
    std::vector<PSZ> array;
    for (const char* text : texts)
        array.push_back(const_cast<PSZ>(text));
    sendItem(hwnd, id, SPBM_SETARRAY, MPFROMP(array.empty() ? nullptr : array.data()),
             MPFROMLONG(LONG(array.size())));
}

// The value a spin button holds: the number, or the index of the text shown. A typed number
// outside its limits counts as the nearest limit; a typed text it does not offer leaves the
// last value. Either way the spin then shows the value given.
static LONG spinValue(HWND hwnd, ULONG id)
{
    LONG value = 0;
    sendItem(hwnd, id, SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_ALWAYSUPDATE));
    return value;
}

static void setItemText(HWND hwnd, ULONG id, const OwnedText& text)
{
    WinSetDlgItemText(hwnd, id, text ? text->c_str() : "");
}

// The field's text cut to at most count characters, never inside a UTF-8 character.
static std::string fieldText(HWND hwnd, ULONG id, std::size_t count)
{
    HWND field = WinWindowFromID(hwnd, id);
    std::string text(std::size_t(WinQueryWindowTextLength(field)) + 1, '\0');
    text.resize(std::size_t(WinQueryWindowText(field, LONG(text.size()), text.data())));
    return std::string(firstCharacters(text, count));
}

// The year the shown date counts its days in: an every-year event's are those of the month
// view's year.
static int dayRangeYear(int year)
{
    return year == EveryYear ? viewState.dates.displayedYear : year;
}

// The day spin offers the days of month in year; a day past the new end moves to the last
// day, so that the editor never makes a date the month does not have.
static void setDayRange(HWND hwnd, int month, int year)
{
    LONG last = daysInMonth(month, dayRangeYear(year));
    LONG day = spinValue(hwnd, EditorDaySpin);
    setSpinRange(hwnd, EditorDaySpin, 1, last);
    if (day > last)
        setSpinValue(hwnd, EditorDaySpin, last);
}

// The month and year the spins and repetition boxes show now.
static void setDayRangeAsShown(HWND hwnd)
{
    int month = isChecked(hwnd, EditorEveryMonthBox) ? EveryMonth
                                                     : int(spinValue(hwnd, EditorMonthSpin)) + 1;
    int year =
        isChecked(hwnd, EditorEveryYearBox) ? EveryYear : int(spinValue(hwnd, EditorYearSpin));
    setDayRange(hwnd, month, year);
}

static void showYearControls(HWND hwnd, const Event& event)
{
    bool everyYear = event.year() == EveryYear;
    if (everyYear) {
        setSpinTexts(hwnd, EditorYearSpin, {EveryYearText});
        setSpinValue(hwnd, EditorYearSpin, 0);
    } else {
        setSpinTexts(hwnd, EditorYearSpin, {});
        setSpinRange(hwnd, EditorYearSpin, LowestYear, HighestYear);
        setSpinValue(hwnd, EditorYearSpin, event.year());
    }
    setCheck(hwnd, EditorEveryYearBox, everyYear);
    enableItem(hwnd, EditorYearSpin, !everyYear);
    enableItem(hwnd, EditorYearLabel, !everyYear);
}

static void showMonthControls(HWND hwnd, const Event& event)
{
    bool everyMonth = event.month() == EveryMonth;
    if (everyMonth) {
        setSpinTexts(hwnd, EditorMonthSpin, {EveryMonthText});
        setSpinValue(hwnd, EditorMonthSpin, 0);
    } else {
        setSpinTexts(hwnd, EditorMonthSpin,
                     std::vector<const char*>(std::begin(MonthNames), std::end(MonthNames)));
        setSpinValue(hwnd, EditorMonthSpin, LONG(event.month()) - 1);
    }
    setCheck(hwnd, EditorEveryMonthBox, everyMonth);
    enableItem(hwnd, EditorMonthSpin, !everyMonth);
    enableItem(hwnd, EditorMonthLabel, !everyMonth);
}

// The controls a reminder that is off leaves disabled.
constexpr std::array<USHORT, 11> ReminderControls = {
    EditorMinutesSpin,  EditorDaysSpin,    EditorByMinutesRadio, EditorByDaysRadio,
    EditorMinutesLabel, EditorDaysLabel,   EditorVisualRadio,    EditorAudibleRadio,
    EditorBothRadio,    EditorSoundButton, EditorSoundField};

// Run again whenever the reminder box is clicked: the leads typed but not stored go back to
// the event's.
static void showReminderControls(HWND hwnd, const Event& event)
{
    for (USHORT kind : {EditorVisualRadio, EditorAudibleRadio, EditorBothRadio})
        setCheck(hwnd, kind, event.reminderKind() == kind);
    setCheck(hwnd, EditorByMinutesRadio, event.remindByMinutes() != 0);
    setCheck(hwnd, EditorByDaysRadio, event.remindByMinutes() == 0);
    setSpinRange(hwnd, EditorMinutesSpin, 0, MaxMinutesBefore);
    setSpinValue(hwnd, EditorMinutesSpin, event.minutesBefore());
    setSpinRange(hwnd, EditorDaysSpin, 0, MaxDaysBefore);
    setSpinValue(hwnd, EditorDaysSpin, event.daysBefore());
    setItemText(hwnd, EditorSoundField, event.soundFile());
    for (USHORT id : ReminderControls)
        enableItem(hwnd, id, event.reminderOn() != 0);
    setCheck(hwnd, EditorReminderBox, event.reminderOn() != 0);
}

static void setHourTexts(HWND hwnd)
{
    static const std::array<std::string, 24> hours = [] {
        std::array<std::string, 24> texts;
        for (int hour = 0; hour < 24; ++hour)
            texts[hour] = std::to_string(hour);
        return texts;
    }();
    std::vector<const char*> texts;
    for (const std::string& hour : hours)
        texts.push_back(hour.c_str());
    setSpinTexts(hwnd, EditorHourSpin, texts);
}

static MRESULT openEditor(HWND hwnd)
{
    Event* event = editedEventOf();
    centreOnDesktop(hwnd);
    WinSetWindowUShort(hwnd, QWS_USER, viewState.clock.remindersSuppressed);
    viewState.clock.remindersSuppressed = 1;
    if (!event)
        return MRFROMLONG(FALSE);

    sendItem(hwnd, EditorNameField, EM_SETTEXTLIMIT, MPFROMSHORT(MaxNameChars));
    setItemText(hwnd, EditorNameField, event->name());
    setCheck(hwnd, EditorCompletedBox, event->completed() != 0);
    setCheck(hwnd, EditorToDoBox, event->onToDoList() != 0);
    setSpinRange(hwnd, EditorDaysAheadSpin, 0, MaxDaysAhead);
    setSpinValue(hwnd, EditorDaysAheadSpin, event->toDoDaysAhead());
    showYearControls(hwnd, *event);
    showMonthControls(hwnd, *event);
    setDayRange(hwnd, event->month(), event->year());
    setSpinValue(hwnd, EditorDaySpin, event->day());
    setHourTexts(hwnd);
    setSpinValue(hwnd, EditorHourSpin, event->hour());
    setSpinRange(hwnd, EditorMinuteSpin, 0, 59);
    sendItem(hwnd, EditorMinuteSpin, SPBM_SETTEXTLIMIT, MPFROMSHORT(MinuteDigits));
    setSpinValue(hwnd, EditorMinuteSpin, event->minute());
    showReminderControls(hwnd, *event);
    return MRFROMLONG(FALSE);
}

// The clicks that change the event at once, before OK or Cancel.
static MRESULT onButtonClicked(HWND hwnd, USHORT id)
{
    Event* event = editedEventOf();
    if (!event)
        return MRVOID;
    switch (id) {
    case EditorVisualRadio:
    case EditorAudibleRadio:
    case EditorBothRadio:
        event->setReminderKind(std::uint8_t(id));
        break;
    case EditorReminderBox:
        event->setReminderOn(event->reminderOn() ? 0 : 1);
        showReminderControls(hwnd, *event);
        break;
    case EditorByMinutesRadio:
        event->setRemindByMinutes(1);
        break;
    case EditorByDaysRadio:
        event->setRemindByMinutes(0);
        break;
    case EditorEveryMonthBox:
        event->setMonth(event->month() == EveryMonth ? viewState.dates.displayedMonth : EveryMonth);
        showMonthControls(hwnd, *event);
        setDayRangeAsShown(hwnd);
        break;
    case EditorEveryYearBox:
        event->setYear(event->year() == EveryYear ? std::uint16_t(viewState.dates.displayedYear)
                                                  : EveryYear);
        showYearControls(hwnd, *event);
        setDayRangeAsShown(hwnd);
        break;
    }
    return MRVOID;
}

static MRESULT onControl(HWND hwnd, USHORT id, USHORT code)
{
    switch (code) {
    case BN_CLICKED:
    case BN_DBLCLICKED:
        return onButtonClicked(hwnd, id);
    case SPBN_UPARROW:
    case SPBN_DOWNARROW:
        if (id == EditorMonthSpin || id == EditorYearSpin)
            setDayRangeAsShown(hwnd);
        break;
    }
    return MRVOID;
}

static void closeEditor(HWND hwnd, bool ok)
{
    viewState.clock.remindersSuppressed = std::uint8_t(WinQueryWindowUShort(hwnd, QWS_USER));
    WinDismissDlg(hwnd, ok ? TRUE : FALSE);
}

static void writeEvent(HWND hwnd, Event& event)
{
    event.setName(fieldText(hwnd, EditorNameField, MaxNameChars));
    event.setOnToDoList(isChecked(hwnd, EditorToDoBox) ? 1 : 0);
    event.setCompleted(isChecked(hwnd, EditorCompletedBox) ? 1 : 0);
    event.setHour(std::uint8_t(spinValue(hwnd, EditorHourSpin) % 24));
    event.setMinute(std::uint8_t(spinValue(hwnd, EditorMinuteSpin) % 60));
    event.setToDoDaysAhead(std::uint8_t(spinValue(hwnd, EditorDaysAheadSpin)));
    event.setMinutesBefore(std::uint8_t(spinValue(hwnd, EditorMinutesSpin)));
    event.setDaysBefore(std::uint8_t(spinValue(hwnd, EditorDaysSpin)));
    event.setYear(isChecked(hwnd, EditorEveryYearBox)
                      ? EveryYear
                      : std::uint16_t(spinValue(hwnd, EditorYearSpin)));
    event.setMonth(isChecked(hwnd, EditorEveryMonthBox)
                       ? EveryMonth
                       : std::uint8_t(spinValue(hwnd, EditorMonthSpin) + 1));
    event.setDay(std::uint8_t(spinValue(hwnd, EditorDaySpin)));
}

// The sound file changes only here, never from what is typed into its field.
static void chooseSound(HWND hwnd)
{
    Event* event = editedEventOf();
    if (!event)
        return;
    if (!showFileDialog(hwnd, FDS_OPEN_DIALOG | FDS_CENTER, SoundDialogTitle, SoundFilter))
        return;
    event = editedEventOf();  // the file dialog ran a nested loop
    if (!event)
        return;
    event->setSoundFile(viewState.fileDialog.szFullFile);
    setItemText(hwnd, EditorSoundField, event->soundFile());
    trimToDirectory();
}

static MRESULT onCommand(HWND hwnd, USHORT id)
{
    switch (id) {
    case EditorOkButton:
        if (Event* event = editedEventOf())
            writeEvent(hwnd, *event);
        closeEditor(hwnd, true);
        break;
    case EditorCancelButton:  // also Escape and the Close command
        closeEditor(hwnd, false);
        break;
    case EditorSoundButton:
        chooseSound(hwnd);
        break;
    }
    return MRVOID;
}

MRESULT eventEditorProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        return openEditor(hwnd);
    case WM_CONTROL:
        return onControl(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    case WM_COMMAND:
        return onCommand(hwnd, SHORT1FROMMP(mp1));
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

bool editEvent(HWND owner, std::uint8_t position)
{
    viewState.clock.editedEvent = position;
    ULONG result =
        WinDlgBox(HWND_DESKTOP, owner, eventEditorProc, NULLHANDLE, EventEditorDialogId, nullptr);
    if (Event* event = eventAt(position))
        event->recomputeMinutes();
    tableEventChanged();
    sortEvents();
    refreshToDoList();
    return result == TRUE;
}
