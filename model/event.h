// One calendar entry, its minute numbers, and the rule by which owned texts are stored.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// An owned text: absent, or a non-empty copy held by its owner.
using OwnedText = std::optional<std::string>;

// Stores text in slot; an absent or empty text leaves the slot absent.
void replaceText(OwnedText& slot, std::optional<std::string_view> text);

// Minutes from 1 January 1900 00:00, counting 31-day months and 372-day years. The sum is
// formed in signed arithmetic and kept modulo 2^32, so year 1 ("every year") lands above 2^31
// and orders after every dated event. Always compare these numbers unsigned.
std::uint32_t MinuteNumber(int year, int month, int day, int hour, int minute);

// Days of a month 0-13 of year (month 13, "every month", counts 31; month 0 counts 0).
int daysInMonth(int month, int year);

// Reminder kinds, the ids of the editor's radio buttons, stored as they are.
constexpr std::uint8_t ReminderVisual = 4;
constexpr std::uint8_t ReminderAudible = 5;
constexpr std::uint8_t ReminderBoth = 6;

// Month 13 repeats the event every month of its year; year 1 repeats it every year.
constexpr std::uint8_t EveryMonth = 13;
constexpr std::uint16_t EveryYear = 1;

// The fifteen values of an event line of the calendar file, in the line's order, each by its
// name, so that a month cannot stand where the day belongs:
//     makeEvent({.onToDoList = 1, .month = 7, .day = 3, .year = 2024, .name = "Dentist"})
// What is not named is 0, or absent for the texts.
struct EventFields {
    long onToDoList = 0;
    long completed = 0;
    long toDoDaysAhead = 0;
    long month = 0;
    long day = 0;
    long year = 0;
    long hour = 0;
    long minute = 0;
    long reminderOn = 0;
    long reminderKind = 0;
    long remindByMinutes = 0;
    long minutesBefore = 0;
    long daysBefore = 0;
    std::optional<std::string_view> soundFile = std::nullopt;
    std::optional<std::string_view> name = std::nullopt;
};

class Event {
public:
    // The numbers are kept in their field widths (low 8 bits, the year its low 16 bits),
    // unchecked.
    explicit Event(const EventFields& fields);

    std::uint8_t month() const { return month_; }
    std::uint8_t day() const { return day_; }
    std::uint8_t hour() const { return hour_; }
    std::uint8_t minute() const { return minute_; }
    std::uint8_t onToDoList() const { return onToDoList_; }
    std::uint8_t completed() const { return completed_; }
    std::uint8_t reminderOn() const { return reminderOn_; }
    std::uint8_t reminderKind() const { return reminderKind_; }
    std::uint8_t remindByMinutes() const { return remindByMinutes_; }
    std::uint8_t daysBefore() const { return daysBefore_; }
    std::uint8_t minutesBefore() const { return minutesBefore_; }
    std::uint8_t toDoDaysAhead() const { return toDoDaysAhead_; }
    std::uint16_t year() const { return year_; }
    std::uint32_t eventMinute() const { return eventMinute_; }
    std::uint32_t reminderMinute() const { return reminderMinute_; }
    const OwnedText& name() const { return name_; }
    const OwnedText& soundFile() const { return soundFile_; }
    // The event's identity, an iCalendar UID; empty until one is given (model/event_identity.h).
    // It stays with the event through every edit, sort and deferral.
    const std::string& uid() const { return uid_; }
    void setUid(std::string value) { uid_ = std::move(value); }

    // Write accessors store and nothing else: callers that change the date, the time or the
    // lead call recomputeMinutes afterwards.
    void setMonth(std::uint8_t value) { month_ = value; }
    void setDay(std::uint8_t value) { day_ = value; }
    void setHour(std::uint8_t value) { hour_ = value; }
    void setMinute(std::uint8_t value) { minute_ = value; }
    void setOnToDoList(std::uint8_t value) { onToDoList_ = value; }
    void setCompleted(std::uint8_t value) { completed_ = value; }
    void setReminderOn(std::uint8_t value) { reminderOn_ = value; }
    void setReminderKind(std::uint8_t value) { reminderKind_ = value; }
    void setRemindByMinutes(std::uint8_t value) { remindByMinutes_ = value; }
    void setDaysBefore(std::uint8_t value) { daysBefore_ = value; }
    void setMinutesBefore(std::uint8_t value) { minutesBefore_ = value; }
    void setToDoDaysAhead(std::uint8_t value) { toDoDaysAhead_ = value; }
    void setYear(std::uint16_t value) { year_ = value; }
    void setName(std::optional<std::string_view> text) { replaceText(name_, text); }
    void setSoundFile(std::optional<std::string_view> text) { replaceText(soundFile_, text); }

    // Recomputes reminderMinute, then eventMinute, from the fields.
    void recomputeMinutes();

private:
    std::uint32_t computeReminderMinute() const;

    std::uint8_t month_ = 0;
    std::uint8_t day_ = 0;
    std::uint8_t hour_ = 0;
    std::uint8_t minute_ = 0;
    std::uint8_t onToDoList_ = 0;
    std::uint8_t completed_ = 0;
    std::uint8_t reminderOn_ = 0;
    std::uint8_t reminderKind_ = 0;
    std::uint8_t remindByMinutes_ = 0;
    std::uint8_t daysBefore_ = 0;
    std::uint8_t minutesBefore_ = 0;
    std::uint8_t toDoDaysAhead_ = 0;
    std::uint16_t year_ = 0;
    std::uint32_t eventMinute_ = 0;
    std::uint32_t reminderMinute_ = 0;
    OwnedText name_;
    OwnedText soundFile_;
    std::string uid_;
};

// A new event on the heap, or none when memory cannot be obtained.
std::unique_ptr<Event> makeEvent(const EventFields& fields);
