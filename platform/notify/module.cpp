// The notification module's entry: the room over GDBus, as its table.
#include "platform/notify/notify_room.h"
#include "platform/pm_module.h"

namespace {

const NotifyRoom room = {
    [](PostMessage post) { postToProgram = post; },
    WinShowNotification,
    WinWithdrawNotification,
};

}  // namespace

NUDGELET_MODULE(notify, room, NotifyRoomVersion)
