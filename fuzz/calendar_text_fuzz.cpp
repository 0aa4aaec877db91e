// Fuzzes the calendar file's text: any bytes are read, the result written, that read and
// written again; the two writes must be the same, or a save would not read back as written.
#include "model/calendar_text.h"
#include "model/event_table.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string readAndWrite(std::string_view text, Settings& settings, MinimisedFlags& minimised)
{
    NoReadEffects effects;
    readCalendarText(text, settings, minimised, effects);
    return formatCalendar(settings, minimised);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Each input starts from the state of a fresh start: the built-in calendar, the defaults.
    buildBuiltInCalendar();
    Settings settings;
    MinimisedFlags minimised;
    const std::string first = readAndWrite(
        std::string_view(reinterpret_cast<const char*>(data), size), settings, minimised);
    const std::string second = readAndWrite(first, settings, minimised);
    if (first != second) {
        std::fprintf(stderr, "written:\n%s\nread back and written:\n%s\n", first.c_str(),
                     second.c_str());
        std::abort();
    }
    return 0;
}
