// The calendar file of a full table (254 events, every setting): reading and formatting its
// text, loading and saving it, next to a plain read and write of the same bytes (the floor).
#include "app/calendar_file_io.h"
#include "model/calendar_file.h"
#include "model/calendar_text.h"
#include "model/event_table.h"
#include "model/safe_file.h"
#include "model/settings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct NoWindows : CalendarReadEffects {
    void apply(SettingEffect, const Settings&) override {}
    void badLine(int) override { std::abort(); }
    void moreBadLines(std::size_t) override { std::abort(); }
    void error(const std::string&) override { std::abort(); }
};

// Counts what a damaged file gives instead of showing it.
struct CountingEffects : CalendarReadEffects {
    void apply(SettingEffect, const Settings&) override {}
    void badLine(int) override
    {
        ++badLines;
        ++boxes;
    }
    void moreBadLines(std::size_t count) override
    {
        badLines += count;
        ++boxes;
    }
    void error(const std::string&) override { ++boxes; }
    std::size_t badLines = 0;
    std::size_t boxes = 0;  // message boxes the user would have to close
};

void fillFullCalendar()
{
    clearEvents();
    for (int i = 0; i < MaxEvents; ++i)
        appendEvent(
            makeEvent({.onToDoList = 1,
                       .completed = i % 2,
                       .toDoDaysAhead = 14,
                       .month = 1 + i % 12,
                       .day = 1 + i % 28,
                       .year = 1995 + i % 20,
                       .hour = i % 24,
                       .minute = i % 60,
                       .reminderOn = 1,
                       .reminderKind = 6,
                       .remindByMinutes = i % 2,
                       .minutesBefore = 30,
                       .daysBefore = 3,
                       .soundFile = "/home/user/sounds/reminder.wav",
                       .name = "Meeting with the project team, room " + std::to_string(i)}));
    sortEvents();
    settings = Settings{};
    settings.ToDoWindow = {20, 15, 256, 192};
    settings.CalWindow = {204, 153, 768, 576};
    settings.ToDoFont = "10.Helv";
    settings.CalFont = "12.Tms Rmn Bold";
}

// A directory of the benchmark's own, removed at the end.
struct Scratch {
    Scratch()
    {
        std::string pattern = (fs::temp_directory_path() / "nudgelet-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        dir = pattern;
        path = (dir / "DEFAULT.CAL").string();
    }
    ~Scratch() { fs::remove_all(dir); }
    fs::path dir;
    std::string path;
};

void plainWrite(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    ::close(fd);
}

void BM_FormatCalendar(benchmark::State& state)
{
    fillFullCalendar();
    for (auto _ : state)
        benchmark::DoNotOptimize(formatCalendar(settings, {}));
    state.SetBytesProcessed(state.iterations() * formatCalendar(settings, {}).size());
}
BENCHMARK(BM_FormatCalendar);

void BM_ReadCalendarText(benchmark::State& state)
{
    fillFullCalendar();
    const std::string text = formatCalendar(settings, {});
    NoWindows effects;
    MinimisedFlags minimised;
    for (auto _ : state) {
        readCalendarText(text, settings, minimised, effects);
        benchmark::DoNotOptimize(eventCount());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ReadCalendarText);

// A calendar whose one line after the header holds state.range(0) MB without a line end, as
// a damaged file may: the reader takes it in pieces of 511 characters, each a bad line.
void BM_ReadOneLongLine(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0)) << 20;
    fillFullCalendar();
    std::string text = formatCalendar(settings, {});
    text.resize(text.find("ToDoWindow"));
    text.append(size, 'x');
    Settings read;
    MinimisedFlags minimised;
    for (auto _ : state) {
        CountingEffects effects;
        readCalendarText(text, read, minimised, effects);
        benchmark::DoNotOptimize(effects.badLines);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadOneLongLine)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// A valid header followed by state.range(0) MB of random bytes, as a damaged disk may give;
// without 0x1A, which would end the text at once.
void BM_ReadRandomBytes(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0)) << 20;
    fillFullCalendar();
    std::string text = formatCalendar(settings, {});
    text.resize(text.find("ToDoWindow"));
    std::mt19937 random(12345);
    for (std::size_t i = 0; i < size; ++i) {
        const auto c = static_cast<char>(random() & 0xFF);
        text += c == '\x1A' ? 'x' : c;
    }
    Settings read;
    MinimisedFlags minimised;
    CountingEffects effects;
    for (auto _ : state) {
        effects = {};
        readCalendarText(text, read, minimised, effects);
    }
    state.counters["boxes"] = static_cast<double>(effects.boxes);
    state.counters["bad_lines"] = static_cast<double>(effects.badLines);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadRandomBytes)->Arg(16)->Arg(200)->Unit(benchmark::kMillisecond);

// The fixed-pass exchange sort over a full table, which every load ends with.
void BM_SortFullTable(benchmark::State& state)
{
    fillFullCalendar();
    for (auto _ : state)
        sortEvents();
}
BENCHMARK(BM_SortFullTable);

// Reading the file and its text, as loading does without the windows.
void BM_LoadFromFile(benchmark::State& state)
{
    Scratch scratch;
    fillFullCalendar();
    plainWrite(scratch.path, formatCalendar(settings, {}));
    NoWindows effects;
    MinimisedFlags minimised;
    for (auto _ : state) {
        const auto text = readWholeFile(scratch.path);
        readCalendarText(*text, settings, minimised, effects);
    }
}
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMicrosecond);

// loadCalendar and saveCalendar themselves, with no windows made: the window calls they make go
// to null handles and cost next to nothing.
void BM_LoadCalendar(benchmark::State& state)
{
    Scratch scratch;
    fillFullCalendar();
    plainWrite(scratch.path, formatCalendar(settings, {}));
    replaceText(calendarFileName, scratch.path);
    for (auto _ : state)
        loadCalendar();
    if (eventCount() != MaxEvents)
        std::abort();
    calendarFileName.reset();
}
BENCHMARK(BM_LoadCalendar)->Unit(benchmark::kMicrosecond);

void BM_SaveCalendar(benchmark::State& state)
{
    Scratch scratch;
    fillFullCalendar();
    replaceText(calendarFileName, scratch.path);
    for (auto _ : state) {
        if (!saveCalendar())
            std::abort();
    }
    calendarFileName.reset();
}
BENCHMARK(BM_SaveCalendar)->Unit(benchmark::kMicrosecond);

void BM_ReadFloor(benchmark::State& state)
{
    Scratch scratch;
    fillFullCalendar();
    plainWrite(scratch.path, formatCalendar(settings, {}));
    for (auto _ : state)
        benchmark::DoNotOptimize(readWholeFile(scratch.path));
}
BENCHMARK(BM_ReadFloor)->Unit(benchmark::kMicrosecond);

// Formatting and the careful replacement (new file, flush to disk, rename), as saving does
// without the windows.
void BM_SaveToFile(benchmark::State& state)
{
    Scratch scratch;
    fillFullCalendar();
    for (auto _ : state) {
        if (!replaceFileContents(scratch.path, formatCalendar(settings, {})))
            std::abort();
    }
}
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMicrosecond);

// Open, truncate, write and close: what an unchecked save in place would cost.
void BM_WriteFloor(benchmark::State& state)
{
    Scratch scratch;
    fillFullCalendar();
    const std::string bytes = formatCalendar(settings, {});
    for (auto _ : state)
        plainWrite(scratch.path, bytes);
}
BENCHMARK(BM_WriteFloor)->Unit(benchmark::kMicrosecond);

// The same with the data flushed to the disk before the close, which the careful save also does.
void BM_WriteAndSyncFloor(benchmark::State& state)
{
    Scratch scratch;
    fillFullCalendar();
    const std::string bytes = formatCalendar(settings, {});
    for (auto _ : state) {
        const int fd = ::open(scratch.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 ||
            ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::fsync(fd) != 0)
            std::abort();
        ::close(fd);
    }
}
BENCHMARK(BM_WriteAndSyncFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
