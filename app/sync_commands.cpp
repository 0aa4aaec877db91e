// The sync commands.
#include "app/sync_commands.h"

#include "app/calendar_command.h"
#include "model/calendar_file.h"
#include "model/event_identity.h"
#include "sync/caldav.h"
#include "sync/sync_config.h"
#include "sync/sync_engine.h"

#include <cstdio>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr std::size_t MaxPasswordChars = 4096;

// One line of standard input; on a terminal, without echo and after a prompt.
std::optional<std::string> readPassword(const std::string& prompt)
{
    const bool terminal = ::isatty(STDIN_FILENO);
    termios before{};
    if (terminal) {
        std::fputs(prompt.c_str(), stderr);
        std::fflush(stderr);
        if (::tcgetattr(STDIN_FILENO, &before) == 0) {
            termios quiet = before;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            quiet.c_lflag |= ICANON;
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
    }
    std::string line;
    bool ended = false;
    char c;
    while (line.size() <= MaxPasswordChars && ::read(STDIN_FILENO, &c, 1) == 1) {
        if (c == '\n') {
            ended = true;
            break;
        }
        line += c;
    }
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
        std::fputs("\n", stderr);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() > MaxPasswordChars || (line.empty() && !ended))
        return std::nullopt;
    return line;
}

std::string setUpHint(const std::string& calendar)
{
    return "set it up with: nudgelet --sync-setup URL USER " + calendar;
}

}  // namespace

int setUpSync(const std::string& url, const std::string& user, const std::string& calendar)
{
    if (url.compare(0, 8, "https://") != 0 && url.compare(0, 7, "http://") != 0) {
        say(url + ": not an http or https address; nothing was set up");
        return 1;
    }
    SyncConfig config;
    std::string problem;
    if (const std::optional<SyncConfig> before = readSyncConfig(calendar, problem)) {
        config.allowHttp = before->allowHttp;  // kept across a new set-up
        config.timeoutSeconds = before->timeoutSeconds;
    }
    config.url = url;
    config.user = user;
    const std::optional<std::string> password =
        readPassword("Password for " + user + " at " + url + ": ");
    if (!password) {
        say("no password was given; nothing was set up");
        return 1;
    }
    std::string where;
    if (!storeSyncPassword(calendar, config, *password, where, problem)) {
        say(problem + "; nothing was set up");
        return 1;
    }
    if (!writeSyncConfig(calendar, config)) {
        say(syncConfigPath(calendar) + ": cannot be written; nothing was set up");
        return 1;
    }
    say(calendar + " syncs with " + url + " as " + user + "; the password is in " + where);
    return 0;
}

int syncCalendar(const std::string& calendar)
{
    std::string problem;
    const std::optional<SyncConfig> config = readSyncConfig(calendar, problem);
    if (!config) {
        say(problem.empty() ? calendar + ": no sync is set up for this calendar; " +
                                  setUpHint(calendar)
                            : problem);
        return 1;
    }
    const std::optional<std::string> password = syncPassword(*config, problem);
    if (!password) {
        say(problem + "; nothing was sent");
        return 1;
    }
    replaceText(calendarFileName, calendar);
    completeInterruptedSave();
    OpenCalendar open = openCalendar(calendar);
    if (!open.usable) {
        say(calendar + ": not written over; nothing was synced");
        return 1;
    }
    // The UIDs of events new since the last save are kept before any of them is sent: a run
    // killed after a server took an event finds it again under the same UID next time.
    writeIdentities(calendar);
    HttpOptions options;
    options.user = config->user;
    options.password = *password;
    options.timeoutSeconds = config->timeoutSeconds;
    options.allowPlainHttp = config->allowHttp;
    CalDavClient client(options);
    SyncState state = readSyncState(calendar);
    SyncCounts counts;
    try {
        if (state.source != config->url || state.collection.empty()) {
            const std::string collection = client.discover(config->url);
            if (collection != state.collection)
                state = SyncState{};
            state.source = config->url;
            state.collection = collection;
        }
        client.useCollection(state.collection);
        counts = syncEvents(client, state, open.settings.DaysInAdvance, std::time(nullptr));
    } catch (const SyncFailure& failure) {
        say(calendar + ": " + failure.what() + "; the calendar is unchanged");
        return 1;
    }
    // The calendar first, then its identities, then the state: a kill between them leaves a
    // state older than the calendar, which the next sync reconciles by UID and content.
    if (counts.tableChanged && !writeCalendarFile(open.settings, open.minimised)) {
        say(calendar + ": the calendar file cannot be written; what was received is not kept");
        return 1;
    }
    if (!writeSyncState(calendar, state))
        say(syncStatePath(calendar) + ": cannot be written; the next sync compares again");
    std::printf("%s\n", syncSummary(counts).c_str());
    return 0;
}
