// Fuzzes the iCalendar import: any bytes are read through libical and our mapping into an
// empty table; what that gives is exported, and the export must read back into an empty table
// as the same event lines, or an exported calendar would not import as it was.
#include "ical/icalendar.h"
#include "model/calendar_text.h"
#include "model/event_table.h"
#include "model/icalendar_merge.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::time_t Now = 1798200000;  // 25 December 2026 12:00 UTC

std::vector<std::string> importIntoEmptyTable(std::string_view text, bool mustRead)
{
    clearEvents();
    const ICalReading reading = readICalendar(text, Now);
    if (reading.error && mustRead) {
        std::fprintf(stderr, "the export was refused: %s\n", reading.error->c_str());
        std::abort();
    }
    mergeEntries(reading.entries, 7);
    std::vector<std::string> lines;
    for (unsigned p = 0; p < eventCount(); ++p)
        lines.push_back(formatEventLine(*eventAt(static_cast<std::uint8_t>(p))));
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("TZ", "America/New_York", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> first =
        importIntoEmptyTable(std::string_view(reinterpret_cast<const char*>(data), size), false);
    std::vector<ICalEntry> entries;
    for (unsigned p = 0; p < eventCount(); ++p)
        entries.push_back(entryOf(*eventAt(static_cast<std::uint8_t>(p))));
    const std::string exported = formatICalendar(entries);
    const std::vector<std::string> second = importIntoEmptyTable(exported, true);
    if (first != second) {
        std::fprintf(stderr, "imported:\n");
        for (const std::string& line : first)
            std::fprintf(stderr, "%s\n", line.c_str());
        std::fprintf(stderr, "exported:\n%s\nand imported again:\n", exported.c_str());
        for (const std::string& line : second)
            std::fprintf(stderr, "%s\n", line.c_str());
        std::abort();
    }
    return 0;
}
