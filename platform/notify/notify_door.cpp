// The program's side of the notification room: the first notification opens the notification
// module, so that a start maps no gio. A desktop whose module cannot be opened shows no
// notifications, as one without a notification service; standard error says why, once.
#include "platform/notify/notify_room.h"
#include "platform/pm_module.h"
#include "platform/pm_win.h"

#include <cstdio>

namespace {

const NotifyRoom* opened = nullptr;  // once the module is open
bool failed = false;

const NotifyRoom* room()
{
    if (!opened && !failed) {
        try {
            opened = static_cast<const NotifyRoom*>(
                DosLoadProgramModule("notify", "notification", NotifyRoomVersion));
            opened->start(WinPostMsg);
        } catch (const ModuleUnavailable& unavailable) {
            failed = true;
            std::fprintf(stderr, "nudgelet: %s; reminders show no desktop notification\n",
                         unavailable.what());
        }
    }
    return opened;
}

}  // namespace

void WinShowNotification(HWND hwnd, const NOTIFICATION* notification)
{
    if (const NotifyRoom* notify = room())
        notify->show(hwnd, notification);
}

void WinWithdrawNotification(HWND hwnd)
{
    if (opened)  // nothing was shown before the module was opened
        opened->withdraw(hwnd);
}
