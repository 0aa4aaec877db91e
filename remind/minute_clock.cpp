// The minute clock and the due check.
#include "remind/minute_clock.h"

#include "common/view_state.h"
#include "model/event_table.h"
#include "remind/reminder_dialog.h"
#include "remind/reminder_ids.h"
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
        playReminderSound(event->soundFile());
        event->setCompleted(1);  // also when the sound could not be played
        return;
    }
    WinDlgBox(HWND_DESKTOP, client, reminderDialogProc, NULLHANDLE, ReminderDialogId, nullptr);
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
        // The count is read afresh at every position: a reminder dialog may erase events.
        for (std::uint8_t i = 0; i < eventCount(); ++i) {
            if (isDue(*eventAt(i), now))
                giveReminder(hwnd, i);
        }
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
