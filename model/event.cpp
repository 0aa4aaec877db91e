// The event record, its minute numbers and the owned-text rule.
#include "model/event.h"

#include <new>

namespace {

constexpr std::int64_t MinutesPerDay = 1440;
constexpr std::int64_t MinutesPerMonth = 31 * MinutesPerDay;
constexpr std::int64_t MinutesPerYear = 12 * MinutesPerMonth;

bool isLeapYear(int year)
{
    // The year is taken as a signed 16-bit value: year 0 is a leap year, year 1 is not.
    const int y = static_cast<std::int16_t>(year);
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

}  // namespace

void replaceText(OwnedText& slot, std::optional<std::string_view> text)
{
    if (!text || text->empty()) {
        slot.reset();
        return;
    }
    try {
        slot.emplace(*text);
    } catch (const std::bad_alloc&) {
        // No copy to be had: the slot holds no text rather than a stale one.
        slot.reset();
    }
}

std::uint32_t MinuteNumber(int year, int month, int day, int hour, int minute)
{
    // Formed wide and reduced modulo 2^32, which is what the 32-bit sum gives.
    const std::int64_t sum =
        (std::int64_t{year} - 1900) * MinutesPerYear + (std::int64_t{month} - 1) * MinutesPerMonth +
        (std::int64_t{day} - 1) * MinutesPerDay + std::int64_t{hour} * 60 + minute;
    return static_cast<std::uint32_t>(sum);
}

int daysInMonth(int month, int year)
{
    static constexpr int Days[14] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 31};
    if (month == 2 && isLeapYear(year))
        return 29;
    if (month < 0 || month > 13)
        return 0;
    return Days[month];
}

Event::Event(const EventFields& f)
    : month_(static_cast<std::uint8_t>(f.month)), day_(static_cast<std::uint8_t>(f.day)),
      hour_(static_cast<std::uint8_t>(f.hour)), minute_(static_cast<std::uint8_t>(f.minute)),
      onToDoList_(static_cast<std::uint8_t>(f.onToDoList)),
      completed_(static_cast<std::uint8_t>(f.completed)),
      reminderOn_(static_cast<std::uint8_t>(f.reminderOn)),
      reminderKind_(static_cast<std::uint8_t>(f.reminderKind)),
      remindByMinutes_(static_cast<std::uint8_t>(f.remindByMinutes)),
      daysBefore_(static_cast<std::uint8_t>(f.daysBefore)),
      minutesBefore_(static_cast<std::uint8_t>(f.minutesBefore)),
      toDoDaysAhead_(static_cast<std::uint8_t>(f.toDoDaysAhead)),
      year_(static_cast<std::uint16_t>(f.year))
{
    replaceText(soundFile_, f.soundFile);
    replaceText(name_, f.name);
    eventMinute_ = MinuteNumber(year_, month_, day_, hour_, minute_);
    reminderMinute_ = computeReminderMinute();
}

void Event::recomputeMinutes()
{
    reminderMinute_ = computeReminderMinute();
    eventMinute_ = MinuteNumber(year_, month_, day_, hour_, minute_);
}

// Each borrow is taken once only; a value left out of range still enters the linear formula,
// which keeps the result exact (tests/model/event_test.cpp, "MinutesBefore200").
std::uint32_t Event::computeReminderMinute() const
{
    int year = year_;
    int month = month_;
    int day = day_;
    int hour = hour_;
    int minute = minute_;

    if (remindByMinutes_ != 0)
        minute -= minutesBefore_;
    else
        day -= daysBefore_;

    if (minute < 0) {
        minute += 60;
        hour -= 1;
    }
    if (hour < 0) {
        hour += 24;
        day -= 1;
    }
    if (day < 1) {
        month -= 1;
        if (month < 1) {
            month += 12;
            year -= 1;
        }
        day += daysInMonth(month, year);
    }
    return MinuteNumber(year, month, day, hour, minute);
}

std::unique_ptr<Event> makeEvent(const EventFields& fields)
{
    try {
        return std::make_unique<Event>(fields);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
