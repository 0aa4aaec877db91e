// Kills in-place saves of a calendar at random moments and counts what is left: the driver of
// bench/save_kills.sh. Each round puts the old calendar in place, starts a process that saves
// the new one, kills it (SIGKILL) a random time after the save began, then does what the next
// start does (completes an interrupted save, reads the calendar) and tells whether the file
// holds the old text, the new text, or a mix of both.
//
//   save_kills grow|shrink KILLS CALENDAR
//
// The calendar's folder must take no new file (so that the save writes in place); where the
// journals go is XDG_STATE_HOME's, as for the program.
#include "model/calendar_file.h"
#include "model/calendar_text.h"
#include "model/event_table.h"
#include "model/safe_file.h"
#include "model/settings.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Counts the message boxes a read would show instead of showing them.
struct CountingEffects : CalendarReadEffects {
    void apply(SettingEffect, const Settings&) override {}
    void badLine(int) override { ++boxes; }
    void moreBadLines(std::size_t) override { ++boxes; }
    void error(const std::string&) override { ++boxes; }
    std::size_t boxes = 0;
};

std::string calendarOf(int events, const std::string& name)
{
    clearEvents();
    for (int i = 0; i < events; ++i)
        appendEvent(makeEvent({.onToDoList = 1,
                               .completed = i % 2,
                               .toDoDaysAhead = 14,
                               .month = 1 + i % 12,
                               .day = 1 + i % 28,
                               .year = 2000 + i % 27,
                               .hour = i % 24,
                               .minute = i % 60,
                               .reminderOn = 1,
                               .reminderKind = 6,
                               .remindByMinutes = i % 2,
                               .minutesBefore = 30,
                               .daysBefore = 3,
                               .soundFile = "DEFAULT.WAV",
                               .name = name + " " + std::to_string(i)}));
    sortEvents();
    settings = Settings{};
    return formatCalendar(settings, MinimisedFlags{});
}

// A save of text in a child process; the child writes a byte to ready as it begins.
pid_t startSave(const std::string& calendar, const std::string& text, int ready)
{
    const pid_t child = ::fork();
    if (child == 0) {
        (void)!::write(ready, "s", 1);
        _exit(replaceFileContents(calendar, text) ? 0 : 1);
    }
    return child;
}

void waitReady(int ready)
{
    char byte;
    while (::read(ready, &byte, 1) < 0) {
    }
}

struct Tally {
    int old = 0, saved = 0, mixed = 0;
    void count(const std::string& text, const std::string& oldText, const std::string& newText)
    {
        if (text == oldText)
            ++old;
        else if (text == newText)
            ++saved;
        else
            ++mixed;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || (std::string(argv[1]) != "grow" && std::string(argv[1]) != "shrink")) {
        std::fprintf(stderr, "usage: %s grow|shrink KILLS CALENDAR\n", argv[0]);
        return 2;
    }
    const bool growing = std::string(argv[1]) == "grow";
    const int kills = std::atoi(argv[2]);
    const std::string calendar = argv[3];
    replaceText(calendarFileName, calendar);
    const int fewer = 198;
    const std::string oldText = calendarOf(growing ? fewer : MaxEvents, "Old event");
    const std::string newText = calendarOf(growing ? MaxEvents : fewer, "Saved event");
    const int newEvents = growing ? MaxEvents : fewer;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return 1;

    // How long one save takes, from its beginning: the kills fall within that span.
    std::vector<Clock::duration> spans;
    for (int i = 0; i < 9; ++i) {
        if (!replaceFileContents(calendar, oldText))
            return std::fprintf(stderr, "cannot write %s\n", calendar.c_str()), 1;
        const pid_t child = startSave(calendar, newText, pipeFds[1]);
        waitReady(pipeFds[0]);
        const Clock::time_point began = Clock::now();
        int status = 0;
        ::waitpid(child, &status, 0);
        spans.push_back(Clock::now() - began);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return std::fprintf(stderr, "the save failed\n"), 1;
    }
    std::sort(spans.begin(), spans.end());
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(spans[4]);

    std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<long> delay(0, span.count());
    Tally left, read;
    int boxes = 0;
    int worstLost = 0;  // of the saved calendar's events, missing at the next load
    int landed = 0;
    for (int round = 0; landed < kills && round < 20 * kills; ++round) {
        completeInterruptedSave();
        if (!replaceFileContents(calendar, oldText))
            return std::fprintf(stderr, "cannot write %s\n", calendar.c_str()), 1;
        const pid_t child = startSave(calendar, newText, pipeFds[1]);
        waitReady(pipeFds[0]);
        const Clock::time_point at = Clock::now() + std::chrono::microseconds(delay(random));
        while (Clock::now() < at) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFSIGNALED(status))
            continue;  // the save had ended: not a kill during it
        ++landed;
        left.count(readWholeFile(calendar).value_or(""), oldText, newText);
        // The next start: the interrupted save completed, then the calendar read.
        completeInterruptedSave();
        const std::string text = readWholeFile(calendar).value_or("");
        read.count(text, oldText, newText);
        if (text != oldText && text != newText) {
            CountingEffects effects;
            MinimisedFlags minimised;
            readCalendarText(text, settings, minimised, effects);
            boxes += static_cast<int>(effects.boxes);
            worstLost = std::max(worstLost, newEvents - static_cast<int>(eventCount()));
        }
    }
    std::printf("%s calendar (%s events), %d kills within %lld us of the save's beginning:\n",
                growing ? "growing" : "shrinking", growing ? "198 -> 254" : "254 -> 198", landed,
                static_cast<long long>(span.count()));
    std::printf("  left by the kill:       old %3d  new %3d  mixed %3d\n", left.old, left.saved,
                left.mixed);
    std::printf("  read at the next start: old %3d  new %3d  mixed %3d", read.old, read.saved,
                read.mixed);
    if (read.mixed > 0)
        std::printf("  (%d message boxes; up to %d of %d saved events lost)", boxes, worstLost,
                    newEvents);
    std::printf("\n");
    return 0;
}
