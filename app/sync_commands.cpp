// The sync commands.
#include "app/sync_commands.h"

#include "app/calendar_command.h"
#include "model/calendar_file.h"
#include "model/event_identity.h"
#include "platform/pm_instance.h"
#include "sync/server_sync.h"
#include "sync/sync_config.h"
#include "sync/sync_engine.h"

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr std::size_t MaxPasswordChars = 4096;
constexpr const char* SyncRequestLine = "sync";
// How long a running Nudgelet may take to sync when asked: its network timeouts and more.
constexpr ULONG RunningSyncWaitMs = 200000;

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
    // A Nudgelet running on the calendar syncs it itself; otherwise this run holds the
    // calendar's claim while it works, so that no program starts on it meanwhile.
    char answer[1024] = "";
    HCLAIM claim = NULLHANDLE;
    switch (InstClaimFile(calendar.c_str(), NULLHANDLE, SyncRequestLine, RunningSyncWaitMs,
                          &claim, answer, sizeof answer)) {
    case CLAIM_ANSWERED:
        std::printf("%s\n", answer);
        return 0;
    case CLAIM_REFUSED:
    case CLAIM_NOANSWER:
        say(calendar + ": the Nudgelet running on it did not sync: " + answer);
        return 1;
    default:
        break;
    }
    struct Release {
        HCLAIM claim;
        ~Release() { InstReleaseClaim(claim); }
    } release{claim};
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
    SyncState state = readSyncState(calendar);
    EventList events = copyOfTable();
    const SyncOutcome outcome =
        syncWithServer(*config, *password, state, events, open.settings.DaysInAdvance);
    if (!outcome.ok) {
        say(calendar + ": " + outcome.error + "; the calendar is unchanged");
        return 1;
    }
    const SyncCounts& counts = outcome.counts;
    if (counts.tableChanged)
        replaceTable(std::move(events));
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
