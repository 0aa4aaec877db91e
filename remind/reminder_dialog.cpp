// The reminder dialog and the deferral rules.
#include "remind/reminder_dialog.h"

#include "common/frame_controls.h"
#include "common/view_state.h"
#include "edit/event_editor.h"
#include "model/event_table.h"
#include "model/settings.h"
#include "remind/minute_timer.h"
#include "remind/reminder_ids.h"
#include "remind/reminder_notification.h"
#include "remind/sound_playback.h"
#include "todo/todo_list.h"

#include <cstdio>
#include <optional>

// The dialog's user word keeps the suppression flag as it was before the dialog opened.
constexpr LONG SavedSuppressionWord = QWS_USER;

// A deferral stops after this many passes whatever the lead has come to.
constexpr int MaxDeferralPasses = 256;

static void startReplayTimer(HWND dialog)
{
    if (settings.ReplaySound != 0)
        WinStartTimer(viewState.handles.hab, dialog, ReplayTimerId,
                      ULONG(settings.ReplaySound) * 60000);
}

static void repaintAndRefresh()
{
    WinInvalidateRegion(viewState.handles.calendar.client, NULLHANDLE, FALSE);
    refreshToDoList();
}

// Every way out: the replay timer stops, the suppression flag gets its old value back, and
// once the dialog is dismissed the views are brought up to date and the minute clock runs
// again, aligned to the next full minute.
static MRESULT closeReminder(HWND dialog)
{
    WinStopTimer(viewState.handles.hab, dialog, ReplayTimerId);
    WinWithdrawNotification(dialog);
    viewState.clock.remindersSuppressed =
        std::uint8_t(WinQueryWindowUShort(dialog, SavedSuppressionWord));
    WinDismissDlg(dialog, DID_OK);
    repaintAndRefresh();
    startMinuteClock();
    return MRFROMLONG(0);
}

static void labelDeferButton(HWND dialog, const Event& event)
{
    char label[32];
    if (event.remindByMinutes() != 0)
        std::snprintf(label, sizeof label, DeferMinutesLabel, int(settings.SnoozeTime));
    else
        std::snprintf(label, sizeof label, "%s", DeferTomorrowLabel);
    WinSetDlgItemText(dialog, DeferButton, label);
}

static MRESULT openReminder(HWND dialog, MPARAM mp1, MPARAM mp2)
{
    const Event* event = eventAt(viewState.clock.remindedEvent);
    WinSetWindowUShort(dialog, SavedSuppressionWord, viewState.clock.remindersSuppressed);
    viewState.clock.remindersSuppressed = 1;
    WinStopTimer(viewState.handles.hab, viewState.handles.calendar.client,
                 viewState.clock.minuteTimer);
    centreOnDesktop(dialog);
    startReplayTimer(dialog);
    WinSetDlgItemText(dialog, ReminderNameField, event->name() ? event->name()->c_str() : "");
    labelDeferButton(dialog, *event);
    // The first sound comes once the dialog is up and its loop runs.
    if (event->reminderKind() == ReminderBoth)
        WinPostMsg(dialog, WM_TIMER, MPFROMSHORT(ReplayTimerId), MPVOID);
    return WinDefDlgProc(dialog, WM_INITDLG, mp1, mp2);
}

// The desktop notification follows the dialog's first picture on the screen: opening the
// notification module and the session bus must not delay it.
static MRESULT notifyOnceShown(HWND dialog)
{
    notifyReminder(dialog, *eventAt(viewState.clock.remindedEvent));
    return MRFROMLONG(0);
}

// A visual-only reminder stays silent although its replay timer runs. Playing blocks the
// program until the sound has finished.
static MRESULT replaySound()
{
    const Event* event = eventAt(viewState.clock.remindedEvent);
    if (event->reminderKind() == ReminderBoth)
        playReminderSound(event->soundFile());
    return MRFROMLONG(0);
}

static MRESULT markDone(HWND dialog)
{
    eventAt(viewState.clock.remindedEvent)->setCompleted(1);
    tableEventChanged();
    return closeReminder(dialog);
}

static MRESULT eraseEvent(HWND dialog)
{
    const Event* event = eventAt(viewState.clock.remindedEvent);
    if (settings.AskBeforeDelete != 0) {
        // The box runs a nested loop: the event is found again afterwards.
        ULONG answer = WinMessageBox(HWND_DESKTOP, dialog, EraseQuestion, EraseQuestionCaption, 0,
                                     MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE);
        if (answer != MBID_YES)
            return MRFROMLONG(0);  // the dialog stays, its replay timer running
    }
    if (std::optional<std::uint8_t> position = positionOfEvent(event))
        removeEventAt(*position);
    return closeReminder(dialog);
}

// The editor runs a nested loop and re-sorts the table: the event is followed by identity.
// Fields the editor writes at once stay written also after Cancel.
static MRESULT reviseEvent(HWND dialog)
{
    WinStopTimer(viewState.handles.hab, dialog, ReplayTimerId);  // no sound while the editor is up
    const Event* event = eventAt(viewState.clock.remindedEvent);
    const bool confirmed = editEvent(dialog, viewState.clock.remindedEvent);
    if (std::optional<std::uint8_t> position = positionOfEvent(event))
        viewState.clock.remindedEvent = *position;
    if (confirmed)
        return closeReminder(dialog);
    startReplayTimer(dialog);
    repaintAndRefresh();
    return MRFROMLONG(0);
}

static MRESULT deferAndClose(HWND dialog)
{
    deferReminder(viewState.clock.remindedEvent);
    return closeReminder(dialog);
}

static MRESULT onAnswer(HWND dialog, MPARAM mp1)
{
    switch (USHORT(SHORT1FROMMP(mp1))) {
    case MarkDoneButton:
        return markDone(dialog);
    case EraseButton:
        return eraseEvent(dialog);
    case ReviseButton:
        return reviseEvent(dialog);
    case DeferButton:
    case DID_CANCEL:  // Escape, and Close from the system menu, defer
        return deferAndClose(dialog);
    }
    return MRFROMLONG(0);  // the dialog closes only through closeReminder
}

// An action of the dialog's desktop notification is the dialog's button of that name. While
// the dialog waits for a box or the editor over it, its buttons take no input, and neither
// does the notification.
static MRESULT onNotificationAction(HWND dialog, MPARAM mp1)
{
    if (!WinIsWindowEnabled(dialog))
        return MRFROMLONG(0);
    switch (LONGFROMMP(mp1)) {
    case ReminderActionMarkDone:
        return onAnswer(dialog, MPFROMSHORT(MarkDoneButton));
    case ReminderActionDefer:
        return onAnswer(dialog, MPFROMSHORT(DeferButton));
    }
    return MRFROMLONG(0);
}

// A screen reader reads the dialog as an alert, which it announces as it comes up.
static MRESULT describeReminder(HWND dialog, MPARAM mp1, MPARAM mp2)
{
    MRESULT described = WinDefDlgProc(dialog, WM_QUERYACCESSINFO, mp1, mp2);
    if (SHORT(SHORT1FROMMP(mp2)) < 0)
        static_cast<PACCESSINFO>(PVOIDFROMMP(mp1))->role = ACCROLE_ALERT;
    return described;
}

MRESULT reminderDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        return openReminder(hwnd, mp1, mp2);
    case WM_TIMER:
        return replaySound();
    case WM_COMMAND:
        return onAnswer(hwnd, mp1);
    case WM_APPEARED:
        return notifyOnceShown(hwnd);
    case WM_NOTIFICATIONACTION:
        return onNotificationAction(hwnd, mp1);
    case WM_QUERYACCESSINFO:
        return describeReminder(hwnd, mp1, mp2);
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// ---- Deferral --------------------------------------------------------------------------------

namespace {
// A date and time compared field by field, year first, as the event stores them: month 13
// ("every month") is later than any month of its year, year 1 ("every year") earlier than any
// real year.
struct Moment {
    int year, month, day, hour, minute;
};

bool later(const Moment& a, const Moment& b, bool withTime)
{
    if (a.year != b.year)
        return a.year > b.year;
    if (a.month != b.month)
        return a.month > b.month;
    if (a.day != b.day)
        return a.day > b.day;
    if (!withTime)
        return false;
    if (a.hour != b.hour)
        return a.hour > b.hour;
    return a.minute > b.minute;
}
}  // namespace

// Shortens the lead by step at a time, never below 0, until the reminder falls at or after
// now.
template <typename Read, typename Write>
static void shortenLead(Event& event, std::uint32_t now, int step, Read read, Write write)
{
    for (int pass = 0; pass < MaxDeferralPasses; ++pass) {
        int lead = int(read(event)) - step;
        write(event, std::uint8_t(lead > 0 ? lead : 0));
        event.recomputeMinutes();
        if (event.reminderMinute() >= now)
            break;
    }
    tableEventChanged();
}

void deferReminder(std::uint8_t position)
{
    Event* event = eventAt(position);
    DATETIME clock{};
    DosGetDateTime(&clock);
    Moment now{clock.year, clock.month, clock.day, clock.hours, clock.minutes};
    std::uint32_t nowMinute = MinuteNumber(now.year, now.month, now.day, now.hour, now.minute);
    Moment own{event->year(), event->month(), event->day(), event->hour(), event->minute()};
    int snooze = settings.SnoozeTime;

    if (event->remindByMinutes() != 0) {
        if (!later(own, now, true)) {
            // The event itself has come: it moves to SnoozeTime minutes from now.
            event->setMinutesBefore(0);
            setEventDateTime(position, now.year, now.month, now.day, now.hour, now.minute + snooze);
            return;
        }
        int firstLead = event->minutesBefore();
        shortenLead(
            *event, nowMinute, snooze, [](const Event& e) { return e.minutesBefore(); },
            [](Event& e, std::uint8_t v) { e.setMinutesBefore(v); });
        // A lead shorter than one snooze cannot put the reminder off by a whole snooze.
        if (firstLead < snooze)
            setEventDateTime(position, now.year, now.month, now.day, now.hour, now.minute + snooze);
        return;
    }

    if (!later(own, now, false)) {
        // Dated today or earlier: the event moves to tomorrow at its own time of day.
        event->setDaysBefore(0);
        setEventDateTime(position, now.year, now.month, now.day + 1, own.hour, own.minute);
        return;
    }
    shortenLead(
        *event, nowMinute, 1, [](const Event& e) { return e.daysBefore(); },
        [](Event& e, std::uint8_t v) { e.setDaysBefore(v); });
}

void setEventDateTime(std::uint8_t position, int year, int month, int day, int hour, int minute)
{
    while (minute >= 60) {
        minute -= 60;
        ++hour;
    }
    if (hour > 23) {
        hour -= 24;
        ++day;
    }
    if (day > daysInMonth(month, year)) {
        day -= daysInMonth(month, year);
        ++month;
    }
    if (month > 12) {
        month -= 12;
        ++year;
    }
    Event* event = eventAt(position);
    event->setHour(std::uint8_t(hour));
    event->setMinute(std::uint8_t(minute));
    event->setDay(std::uint8_t(day));
    event->setMonth(std::uint8_t(month));
    event->setYear(std::uint16_t(year));
    event->recomputeMinutes();
    tableEventChanged();
}
