// The calendar file for the commands that run without a display.
#include "app/calendar_command.h"

#include "model/calendar_file.h"
#include "model/event_identity.h"
#include "model/event_table.h"
#include "model/safe_file.h"

#include <cstdio>

namespace {

// The calendar file's messages, on standard error; a wrong version is remembered, since
// writing over such a file would lose it.
class StderrEffects : public CalendarReadEffects {
public:
    explicit StderrEffects(std::string calendar) : calendar_(std::move(calendar)) {}
    void apply(SettingEffect, const Settings&) override {}
    void badLine(int lineNumber) override { say(calendar_ + ": " + lineMessage(lineNumber)); }
    void moreBadLines(std::size_t count) override
    {
        say(calendar_ + ": " + moreBadLinesMessage(count));
    }
    void error(const std::string& text) override
    {
        const std::string_view version(VersionMessage);
        if (text.compare(0, version.find('('), version.substr(0, version.find('('))) == 0)
            wrongVersion = true;
        say(calendar_ + ": " + text);
    }
    bool wrongVersion = false;

private:
    std::string calendar_;
};

}  // namespace

void say(const std::string& line)
{
    std::fputs(("nudgelet: " + line + "\n").c_str(), stderr);
}

OpenCalendar openCalendar(const std::string& calendar)
{
    OpenCalendar open;
    replaceText(calendarFileName, calendar);
    clearEvents();
    const std::optional<std::string> text = readWholeFile(calendar);
    if (!text)
        return open;
    open.exists = true;
    StoredIdentities identities(readIdentities(calendar));
    StderrEffects effects(calendar);
    readCalendarText(*text, open.settings, open.minimised, effects, &identities);
    open.usable = !effects.wrongVersion;
    return open;
}
