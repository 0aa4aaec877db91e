// The fixture of the event editing and To Do list tests: the whole program started on a small
// calendar file, events written as their file lines, and the editor and the event list run
// with a handler that drives them.
#pragma once

#include "app/app_fixture.h"
#include "edit/event_editor.h"
#include "edit/event_editor_ids.h"
#include "edit/event_list.h"
#include "platform/seam/dialog_seam.h"

#include <functional>
#include <string>
#include <vector>

namespace edittest {

using namespace apptest;

// An event line: name on month/day/year at hour:minute, on the To Do list daysAhead days
// ahead, reminded visually by days (2 before) unless the fields after the date say more.
inline std::string eventAt(int month, int day, int year, const std::string& name, int daysAhead = 7,
                           int hour = 0, int minute = 0)
{
    return "Event=1,0," + std::to_string(daysAhead) + "," + std::to_string(month) + "," +
           std::to_string(day) + "," + std::to_string(year) + "," + std::to_string(hour) + "," +
           std::to_string(minute) + ",1,4,0,0,2,DEFAULT.WAV," + name;
}

inline std::vector<std::string> eventNames()
{
    std::vector<std::string> names;
    for (std::uint8_t i = 0; i < eventCount(); ++i)
        names.push_back(::eventAt(i)->name().value_or(""));
    return names;
}

inline Event* eventNamed(const std::string& name)
{
    for (std::uint8_t i = 0; i < eventCount(); ++i)
        if (::eventAt(i)->name().value_or("") == name)
            return ::eventAt(i);
    return nullptr;
}

inline int positionNamed(const std::string& name)
{
    for (std::uint8_t i = 0; i < eventCount(); ++i)
        if (::eventAt(i)->name().value_or("") == name)
            return i;
    return -1;
}

// Every field of an event, for comparing one before and after.
inline std::string fieldsOf(const Event& e)
{
    return std::to_string(e.onToDoList()) + "," + std::to_string(e.completed()) + "," +
           std::to_string(e.toDoDaysAhead()) + "," + std::to_string(e.month()) + "," +
           std::to_string(e.day()) + "," + std::to_string(e.year()) + "," +
           std::to_string(e.hour()) + "," + std::to_string(e.minute()) + "," +
           std::to_string(e.reminderOn()) + "," + std::to_string(e.reminderKind()) + "," +
           std::to_string(e.remindByMinutes()) + "," + std::to_string(e.minutesBefore()) + "," +
           std::to_string(e.daysBefore()) + "," + e.soundFile().value_or("-") + "," +
           e.name().value_or("-") + " @" + std::to_string(e.eventMinute()) + "/" +
           std::to_string(e.reminderMinute());
}

inline std::vector<std::string> tableFields()
{
    std::vector<std::string> fields;
    for (std::uint8_t i = 0; i < eventCount(); ++i)
        fields.push_back(fieldsOf(*::eventAt(i)));
    return fields;
}

inline std::pair<LONG, LONG> spinLimits(HWND dialog, ULONG id)
{
    LONG upper = 0, lower = 0;
    WinSendDlgItemMsg(dialog, id, SPBM_QUERYLIMITS, MPFROMP(&upper), MPFROMP(&lower));
    return {lower, upper};
}

class EditTest : public AppTest {
protected:
    // Starts the program on a calendar file holding these event lines (and settings lines).
    void startWith(const std::vector<std::string>& events, std::vector<std::string> lines = {})
    {
        lines.push_back("NumReminders=" + std::to_string(events.size()));
        lines.insert(lines.end(), events.begin(), events.end());
        writeFile("test.cal", calendarText(lines));
        start({"test.cal"});
    }

    // Opens the editor on the event named, drives it with handler, and gives editEvent's
    // answer.
    bool edit(const std::string& name, std::function<void(HWND)> handler)
    {
        int position = positionNamed(name);
        EXPECT_GE(position, 0) << name;
        pmtest::onDialog(EventEditorDialogId, std::move(handler));
        return editEvent(viewState.handles.calendar.client, std::uint8_t(position));
    }

    // The event list of day of the displayed month, driven by handler.
    void openEventList(int day, std::function<void(HWND)> handler)
    {
        viewState.input.selectedDay = std::uint8_t(day);
        pmtest::onDialog(EventListDialogId, std::move(handler));
        WinDlgBox(HWND_DESKTOP, viewState.handles.calendar.client, eventListDialogProc, NULLHANDLE,
                  EventListDialogId, nullptr);
    }

    void showMonth(int month, int year)
    {
        viewState.dates.displayedMonth = std::uint8_t(month);
        viewState.dates.displayedYear = std::int16_t(year);
    }
};

}  // namespace edittest
