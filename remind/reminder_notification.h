// The desktop notification given beside each reminder: for the reminder dialog, critical and
// with the dialog's two main answers as actions, which come back to the dialog as
// WM_NOTIFICATIONACTION; for a sound-only reminder, a plain note. Off with Notifications=0 in
// the program's configuration file.
#pragma once

#include "model/event.h"
#include "platform/pm.h"
#include "platform/pm_notify.h"

#include <string>

inline constexpr const char* ReminderNotificationSummary = "Nudgelet Reminder";
inline constexpr const char* NotificationMarkDoneLabel = "Mark As Done";
inline constexpr const char* NotificationDeferLabel = "Defer";

// The notification's actions, by their index in WM_NOTIFICATIONACTION's mp1.
enum ReminderAction : ULONG {
    ReminderActionMarkDone = 0,
    ReminderActionDefer = 1
};

// The event's name, then its date and time on a line of their own ("June 10, 2026 at
// 10:30"; an every-month or every-year event says so in place of its month or year).
std::string reminderNotificationBody(const Event& event);

// Shows the notification of the reminder of event; dialog is the reminder dialog, or
// NULLHANDLE for a reminder that is only heard.
void notifyReminder(HWND dialog, const Event& event);
