// The minute clock and the due check.
#include "remind/minute_clock.h"

#include "common/view_state.h"
#include "model/event_table.h"
#include "remind/reminder_dialog.h"
#include "remind/reminder_ids.h"
#include "remind/reminder_notification.h"
#include "remind/sound_playback.h"

static bool isDue(const Event& event, std::uint32_t now)
{
    return event.reminderOn() != 0 && event.completed() == 0 && event.reminderMinute() <= now;
}

// Gives the reminder of the event at position; the reminder dialog runs a nested loop and may
// erase, revise (and so re-sort) or defer events before it returns.
static void giveReminder(HWND client, std::uint8_t position)
{
    viewState.clock.remindedEvent = position;
    Event* event = eventAt(position);
    if (event->reminderKind() == ReminderAudible) {
        notifyReminder(NULLHANDLE, *event);
        playReminderSound(event->soundFile());
        event->setCompleted(1);  // also when the sound could not be played
        tableEventChanged();
        return;
    }
    WinDlgBox(HWND_DESKTOP, client, reminderDialogProc, NULLHANDLE, ReminderDialogId, nullptr);
}

// The system has asked the program to end (a WM_QUIT waits in the queue), perhaps while a
// sound played or a reminder dialog was open.
static bool quitRequested()
{
    QMSG msg;
    return WinPeekMsg(viewState.handles.hab, &msg, NULLHANDLE, WM_QUIT, WM_QUIT, PM_NOREMOVE);
}

MRESULT checkDueReminders(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    DATETIME clock{};
    DosGetDateTime(&clock);
    std::uint32_t now =
        MinuteNumber(clock.year, clock.month, clock.day, clock.hours, clock.minutes);

    if (viewState.clock.firstTickPending) {
        WinStopTimer(viewState.handles.hab, hwnd, viewState.clock.minuteTimer);
        viewState.clock.minuteTimer =
            WinStartTimer(viewState.handles.hab, hwnd, MinuteTimerId, MinutePeriodMs);
        viewState.clock.firstTickPending = false;
    }
    // A tick later than the first second of its minute comes after a sleep of the machine,
    // a change of its clock, or a drift of the period: the next one falls on the minute again.
    if (clock.seconds != 0)
        startMinuteClock();

    if (viewState.clock.remindersSuppressed == 0) {
        // The count is read afresh at every position: a reminder dialog may erase events. A
        // request to end stops the scan at once, so that the program saves and ends; the
        // reminders not yet given stay due for its next start.
        for (std::uint8_t i = 0; i < eventCount(); ++i) {
            if (!isDue(*eventAt(i), now))
                continue;
            giveReminder(hwnd, i);
            if (quitRequested())
                break;
        }
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
