// iCalendar export and import of a full table (254 events of every repetition and reminder
// kind): formatting the VCALENDAR, reading it back through libical and merging it into an
// empty table, and merging it again into the table that holds it (a re-import: all updates).
#include "ical/icalendar.h"
#include "model/event_table.h"
#include "model/icalendar_merge.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

// A fixed moment handed to the reader, so that its input does not change with the day of the run.
constexpr std::time_t Now = 1798200000;  // 25 December 2026 12:00 UTC

// The fields cycle with different periods, so the kinds mix: event 35 gets month 13 (35 % 7 is 0),
// year 1 (35 % 5 is 0), day 8 and reminder kind 6. The number in the name keeps the events
// distinct.
void fillFullTable()
{
    clearEvents();
    for (int i = 0; i < MaxEvents; ++i)
        appendEvent(
            makeEvent({.onToDoList = i % 2,
                       .completed = i % 3 == 0,
                       .toDoDaysAhead = 14,
                       .month = i % 7 == 0 ? 13 : 1 + i % 12,
                       .day = 1 + i % 28,
                       .year = i % 5 == 0 ? 1 : 1995 + i % 20,
                       .hour = i % 24,
                       .minute = i % 60,
                       .reminderOn = i % 2,
                       .reminderKind = 4 + i % 3,
                       .remindByMinutes = i % 2,
                       .minutesBefore = 30,
                       .daysBefore = 3,
                       .soundFile = i % 4 ? "DEFAULT.WAV" : "/home/user/sounds/bell.wav",
                       .name = "Meeting with the project team, room " + std::to_string(i)}));
    sortEvents();
}

std::string exportTable()
{
    std::vector<ICalEntry> entries;
    entries.reserve(eventCount());
    // The cast to a byte loses nothing, as 254 events end at index 253.
    for (unsigned p = 0; p < eventCount(); ++p)
        entries.push_back(entryOf(*eventAt(static_cast<std::uint8_t>(p))));
    return formatICalendar(entries);
}

void BM_Export254(benchmark::State& state)
{
    fillFullTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(exportTable());
    // One more export after the loop, outside the measured time, just for the size.
    state.counters["bytes"] = double(exportTable().size());
}
BENCHMARK(BM_Export254)->Unit(benchmark::kMillisecond);

void BM_Import254IntoEmptyTable(benchmark::State& state)
{
    fillFullTable();
    // The text has to be made before the loop, whose first step empties the table.
    const std::string text = exportTable();
    for (auto _ : state) {
        // Part of the measured time. Without it, each pass after the first would merge into a
        // table already filled.
        clearEvents();
        const ICalReading reading = readICalendar(text, Now);
        benchmark::DoNotOptimize(mergeEntries(reading.entries, 7));
    }
    // Looks at what the last pass left; a short table turns the result into an error.
    if (eventCount() != MaxEvents)
        state.SkipWithError("not every event came back");
}
BENCHMARK(BM_Import254IntoEmptyTable)->Unit(benchmark::kMillisecond);

void BM_Reimport254(benchmark::State& state)
{
    fillFullTable();
    const std::string text = exportTable();
    // Nothing is cleared here: the table still holds the events the text was made from, so each
    // pass merges into a full table.
    for (auto _ : state) {
        const ICalReading reading = readICalendar(text, Now);
        benchmark::DoNotOptimize(mergeEntries(reading.entries, 7));
    }
}
BENCHMARK(BM_Reimport254)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
