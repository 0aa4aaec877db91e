// The reminder tests' fixture: the whole program under the test seam's virtual clock, with a
// calendar of events written as they would stand in the calendar file.
#pragma once

#include "app/app_fixture.h"
#include "platform/core/clock.h"

#include "platform/seam/dialog_seam.h"
#include "remind/reminder_ids.h"

#include <cstdio>
#include <string>

namespace remindtest {

// One event line; dates and times as the calendar file holds them.
struct EventSpec {
    std::string name;
    int year, month, day, hour, minute;
    int kind = ReminderVisual;
    int byMinutes = 1;
    int minutesBefore = 0;
    int daysBefore = 0;
    int completed = 0;
    int reminderOn = 1;
};

inline std::string eventLine(const EventSpec& e)
{
    char line[256];
    std::snprintf(line, sizeof line, "Event=0,%d,7,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,DEFAULT.WAV,%s",
                  e.completed, e.month, e.day, e.year, e.hour, e.minute, e.reminderOn, e.kind,
                  e.byMinutes, e.minutesBefore, e.daysBefore, e.name.c_str());
    return line;
}

// The event as the calendar file would give it, added last to the table.
inline void appendSpec(const EventSpec& e)
{
    appendEvent(makeEvent({.completed = e.completed,
                           .toDoDaysAhead = 7,
                           .month = e.month,
                           .day = e.day,
                           .year = e.year,
                           .hour = e.hour,
                           .minute = e.minute,
                           .reminderOn = e.reminderOn,
                           .reminderKind = e.kind,
                           .remindByMinutes = e.byMinutes,
                           .minutesBefore = e.minutesBefore,
                           .daysBefore = e.daysBefore,
                           .soundFile = "DEFAULT.WAV",
                           .name = e.name}));
}

// "hh:mm:ss" of the layer's clock.
inline std::string clockText()
{
    DATETIME now{};
    DosGetDateTime(&now);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hours, now.minutes, now.seconds);
    return text;
}

// The event named name, or null.
inline Event* findEvent(const std::string& name)
{
    for (std::uint8_t i = 0; i < eventCount(); ++i)
        if (eventAt(i)->name() && *eventAt(i)->name() == name)
            return eventAt(i);
    return nullptr;
}

class RemindTest : public apptest::AppTest {
protected:
    // Writes DEFAULT.CAL with the events (and setting lines), sets the clock and starts the
    // program in it.
    void startAt(const std::vector<EventSpec>& events, int hour, int minute, int second,
                 const std::vector<std::string>& settingLines = {}, int year = 2026, int month = 6,
                 int day = 10, int hundredths = 0, int milliseconds = 0)
    {
        std::vector<std::string> lines = settingLines;
        lines.push_back("NumReminders=" + std::to_string(events.size()));
        for (const EventSpec& e : events)
            lines.push_back(eventLine(e));
        apptest::writeFile("DEFAULT.CAL", apptest::calendarText(lines));
        pmtest::setClock(USHORT(year), UCHAR(month), UCHAR(day), UCHAR(hour), UCHAR(minute),
                         UCHAR(second), UCHAR(hundredths));
        pmcore::advanceVirtualClock(milliseconds);  // within the hundredth
        start();
    }

    // The next reminder dialog: records the event's name and the time it opened, lets see
    // look at it, then presses button (or, with 0, leaves it to see).
    void answerReminder(ULONG button, std::function<void(HWND)> see = nullptr)
    {
        pmtest::onDialog(ReminderDialogId, [this, button, see](HWND dialog) {
            reminders.push_back(pmtest::mleText(pmtest::control(dialog, ReminderNameField)) +
                                " at " + clockText());
            if (see)
                see(dialog);
            if (button) {
                pmtest::clickItem(dialog, button);
                pmtest::runUntilIdle();
            }
        });
    }

    std::vector<std::string> reminders;  // "name at hh:mm:ss", in the order given
};

}  // namespace remindtest
