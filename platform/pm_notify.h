// Desktop notifications: a note shown through the desktop's notification service
// (org.freedesktop.Notifications on the session bus) beside a window of the program, whose
// buttons come back to that window as messages. Nothing here ever waits for the service: a
// desktop without one, or one that does not answer within NotificationTimeoutMs, shows
// nothing and posts nothing.
#pragma once

#include "platform/pm_types.h"

// Posted to the window of a notification when the user chooses one of its actions.
// mp1: the action's index in NOTIFICATION::actions; mp2: 0.
constexpr ULONG WM_NOTIFICATIONACTION = 0x0F80;

constexpr ULONG NotificationTimeoutMs = 250;

struct NOTIFICATION {
    PCSZ appName;         // who sends it ("Nudgelet")
    PCSZ summary;         // the heading
    PCSZ body;            // plain text; the layer escapes it for a service that reads markup
    PCSZ icon;            // an icon name of the desktop's icon theme, or null
    PCSZ desktopEntry;    // the program's desktop entry, without .desktop, or null
    BOOL critical;        // urgency critical (stays until answered), else normal
    const PCSZ* actions;  // the labels of its buttons, offered where the service has actions
    ULONG actionCount;
};

// Shows the notification for hwnd, replacing hwnd's earlier one; with hwnd NULLHANDLE it
// belongs to no window and offers no actions. Returns at once.
void WinShowNotification(HWND hwnd, const NOTIFICATION* notification);

// Takes hwnd's notification off the desktop (also one whose showing is still under way); no
// action of it is posted any more.
void WinWithdrawNotification(HWND hwnd);
