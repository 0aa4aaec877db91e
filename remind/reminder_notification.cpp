// The reminder's desktop notification.
#include "remind/reminder_notification.h"

#include "model/month_names.h"
#include "model/program_config.h"

#include <cstdio>

// The program's icon and desktop entry, as installed.
constexpr const char* ProgramIconName = "nudgelet";
constexpr const char* ProgramDesktopEntry = "org.nudgelet.Nudgelet";
constexpr const char* ProgramName = "Nudgelet";

std::string reminderNotificationBody(const Event& event)
{
    char when[96];
    const int month = event.month(), year = event.year();
    // This test comes first because MonthNames[month - 1] would index outside the table for any
    // other month. It also wins over the year test, so month 0, day 5, 9:05 gives "Day 5 of every
    // month at 09:05" whatever the year.
    if (month < 1 || month > 12)
        std::snprintf(when, sizeof when, "Day %d of every month at %02d:%02d", event.day(),
                      event.hour(), event.minute());
    else if (year == 1)
        std::snprintf(when, sizeof when, "%s %d, every year, at %02d:%02d", MonthNames[month - 1],
                      event.day(), event.hour(), event.minute());
    else
        std::snprintf(when, sizeof when, "%s %d, %d at %02d:%02d", MonthNames[month - 1],
                      event.day(), year, event.hour(), event.minute());
    // When name() is null the result is the date line alone, with no newline in front.
    return (event.name() ? *event.name() + "\n" : std::string{}) + when;
}

void notifyReminder(HWND dialog, const Event& event)
{
    if (!readProgramConfig().notifications)
        return;
    // Kept in a named local because the notification holds only a pointer into it, which must stay
    // valid through WinShowNotification.
    const std::string body = reminderNotificationBody(event);
    // The order must match ReminderAction, since the index of the chosen label is what comes back
    // in mp1.
    static const PCSZ actions[] = {NotificationMarkDoneLabel, NotificationDeferLabel};
    NOTIFICATION notification{};
    notification.appName = ProgramName;
    notification.summary = ReminderNotificationSummary;
    notification.body = body.c_str();
    notification.icon = ProgramIconName;
    notification.desktopEntry = ProgramDesktopEntry;
    notification.critical = dialog != NULLHANDLE;
    notification.actions = actions;
    // With no dialog there is no window to take WM_NOTIFICATIONACTION, so no actions are offered.
    notification.actionCount = dialog != NULLHANDLE ? 2 : 0;
    WinShowNotification(dialog, &notification);
}
